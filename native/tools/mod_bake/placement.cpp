#include "tools/mod_bake/placement.h"

#include <system_error>

#include "assets/asset_writer.h"
#include "assets/fs_error.h"
#include "tools/common/tree_paths.h"

namespace orvek {

namespace fs = std::filesystem;

namespace {

// The target's full path; its parent directories exist afterwards, and a
// temporary file left by an earlier bake is gone.
fs::path prepare_target(const fs::path& tree, const fs::path& rel, fs::path& temporary) {
  require_plain_relative(rel);
  const fs::path target = tree / rel;
  fs_create_directories(target.parent_path());
  temporary = target;
  temporary += ".bake-tmp";
  std::error_code ec;
  fs::remove(temporary, ec);
  if (ec) throw_fs_error("remove", temporary, ec);
  return target;
}

// Runs fill (which creates the temporary file) and renames the temporary over
// the target. Whatever fails, no temporary file stays behind.
template <typename Fill>
void replace_through(const fs::path& temporary, const fs::path& target, Fill&& fill) {
  try {
    fill();
    fs_rename(temporary, target);
  } catch (...) {
    fs_remove_quietly(temporary);
    throw;
  }
}

}  // namespace

void place_bytes(const fs::path& tree, const fs::path& rel, const Bytes& bytes) {
  fs::path temporary;
  const fs::path target = prepare_target(tree, rel, temporary);
  replace_through(temporary, target, [&] { write_new_asset(temporary, bytes); });
}

void place_copy(const fs::path& tree, const fs::path& rel, const fs::path& source) {
  fs::path temporary;
  const fs::path target = prepare_target(tree, rel, temporary);
  replace_through(temporary, target, [&] {
    std::error_code ec;
    fs::copy_file(source, temporary, fs::copy_options::none, ec);
    if (ec) throw fs::filesystem_error("copy_file", source, temporary, ec);
  });
}

}  // namespace orvek

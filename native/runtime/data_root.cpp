#include "runtime/data_root.h"

#include <optional>
#include <stdexcept>

#include "assets/fs_error.h"
#include "platform/executable_path.h"

namespace orvek {

namespace {

bool has_marker(const std::filesystem::path& tree) {
  return std::filesystem::is_regular_file(fs_status(tree / kDataTreeMarker));
}

}  // namespace

void resolve_data_root(RuntimeOptions& options) {
  if (options.data_given || has_marker(options.data)) return;
  const std::optional<std::filesystem::path> exe = executable_path();
  if (!exe) return;
  const std::filesystem::path exe_dir = exe->parent_path();
  for (const std::filesystem::path& candidate : {exe_dir / "data", exe_dir.parent_path() / "data"}) {
    if (has_marker(candidate)) {
      options.data = candidate;
      return;
    }
  }
}

void check_data_tree(const RuntimeOptions& options) {
  if (has_marker(options.data) && std::filesystem::is_directory(fs_status(options.data / kDataTreeRooms))) return;
  throw std::runtime_error("exported native data missing in " + options.data.string() +
                           ": run orvek-assets on the extracted disc, or use --preview for archive inspection");
}

}  // namespace orvek

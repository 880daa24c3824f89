#include "assets/asset_writer.h"

#include <stdexcept>
#include <system_error>

#include "assets/fs_error.h"
#include "assets/new_file.h"
#include "assets/tga.h"

namespace orvek {

void write_new_asset(const std::filesystem::path& path, const Bytes& bytes) {
  // Any entry counts, a dangling link included: symlink_status does not follow it.
  std::error_code ec;
  const auto st = std::filesystem::symlink_status(path, ec);
  if (ec && st.type() != std::filesystem::file_type::not_found) throw_fs_error("exists", path, ec);
  if (std::filesystem::exists(st)) throw std::runtime_error("asset output already exists: " + path.string());

  const std::filesystem::path parent = path.parent_path();
  if (!parent.empty()) {
    std::filesystem::create_directories(parent, ec);
    if (ec) throw_fs_error("create_directories", parent, ec);
  }

  // Created exclusively, so a file that appeared after the test above is not
  // overwritten; a failed write leaves nothing at the path.
  switch (write_whole_new_file(path, bytes)) {
    case NewFileResult::written: return;
    case NewFileResult::exists:
    case NewFileResult::cannot_create: throw std::runtime_error("cannot create asset: " + path.string());
    case NewFileResult::cannot_write: throw std::runtime_error("cannot write asset: " + path.string());
  }
}

void write_texture_asset(const std::filesystem::path& path, const SceneTexture& texture) {
  write_new_asset(path, encode_tga_texture(texture));
}

}  // namespace orvek

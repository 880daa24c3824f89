#include "assets/asset_writer.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "assets/fs_error.h"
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

  // "x": exclusive creation, the open fails rather than truncate a file that
  // appeared after the test above.
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (!file) throw std::runtime_error("cannot create asset: " + path.string());
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) throw std::runtime_error("cannot write asset: " + path.string());
}

void write_texture_asset(const std::filesystem::path& path, const SceneTexture& texture) {
  write_new_asset(path, encode_tga_texture(texture));
}

}  // namespace orvek

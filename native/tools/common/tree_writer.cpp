/*
 * Checks each relative path before joining it, because appending an absolute path with the /
 * operator would discard the root.
 */
#include "tools/common/tree_writer.h"

#include "assets/asset_writer.h"
#include "tools/common/tree_paths.h"

namespace orvek {

void write_tree_asset(const std::filesystem::path& root, const std::filesystem::path& rel, const Bytes& bytes) {
  require_plain_relative(rel);
  write_new_asset(root / rel, bytes);
}

void write_tree_texture(const std::filesystem::path& root, const std::filesystem::path& rel,
                        const SceneTexture& texture) {
  require_plain_relative(rel);
  write_texture_asset(root / rel, texture);
}

}  // namespace orvek

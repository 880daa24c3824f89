#pragma once
// New files of a data tree, addressed by a path relative to the tree's root.
// The relative path must consist of plain names, so the write stays inside
// the tree (links that are part of the tree are followed); the file itself is
// written with write_new_asset and never overwrites anything.
#include <filesystem>

#include "assets/asset_view.h"

namespace orvek {

struct SceneTexture;

void write_tree_asset(const std::filesystem::path& root, const std::filesystem::path& rel, const Bytes& bytes);
void write_tree_texture(const std::filesystem::path& root, const std::filesystem::path& rel,
                        const SceneTexture& texture);

}  // namespace orvek

#pragma once
// How the baker puts a file into a data tree: written or copied under the
// target's name with ".bake-tmp" appended, then renamed over the target in one
// step, so the target is always either the old file or the whole new one.
#include <filesystem>

#include "assets/asset_view.h"

namespace orvek {

// rel is the target's path relative to the tree root; it must be made of
// plain names. Directories of the tree that are links are followed.
void place_bytes(const std::filesystem::path& tree, const std::filesystem::path& rel, const Bytes& bytes);
void place_copy(const std::filesystem::path& tree, const std::filesystem::path& rel,
                const std::filesystem::path& source);

}  // namespace orvek

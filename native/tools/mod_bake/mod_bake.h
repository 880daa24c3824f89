#pragma once
// Applies a directory of user mods to a complete native data tree in place.
#include <cstdint>
#include <filesystem>

namespace orvek {

class Progress;

struct BakeCounts {
  std::uint64_t per_asset_textures = 0;
  std::uint64_t hd_replaced_textures = 0;
  std::uint64_t hd_files = 0;
  std::uint64_t other_files = 0;
};

struct BakeOptions {
  bool compress = false;  // store baked textures RLE-compressed
  unsigned workers = 1;   // threads for hashing and baking textures
};

// The mods directory must exist (the caller reports a missing one). Textures
// first (per-asset files, then HD files matched by the MD5 of the tree's
// textures), baked on worker threads; then rooms, player, weapon, door and
// item members, movies and the system sound pack, copied in that order.
BakeCounts bake_mods(const std::filesystem::path& tree, const std::filesystem::path& mods, const BakeOptions& options,
                     Progress& progress);

}  // namespace orvek

#pragma once
// Which texture files of a tree the mods replace, and with what.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace orvek {

class Progress;

struct TexturePlan {
  // Target, relative to the tree (textures/...), to the mod file that
  // replaces it; in path order, which is the order of the full target paths.
  std::map<std::filesystem::path, std::filesystem::path> targets;
  std::uint64_t per_asset = 0;
  std::uint64_t hd_replaced = 0;
  std::uint64_t hd_files = 0;
};

// Per-asset textures: every .tga below mods/textures except below
// mods/textures/hd, at the same path below tree/textures.
void plan_per_asset_textures(const std::filesystem::path& mods, TexturePlan& plan);

// HD textures: the .tga files directly in mods/textures/hd, by name (an MD5 in
// lower-case hexadecimal), replace every tree texture whose uncompressed form
// has that digest and that no per-asset texture replaces. The digests are
// computed on `workers` threads.
void plan_hd_textures(const std::filesystem::path& tree, const std::filesystem::path& mods, unsigned workers,
                      TexturePlan& plan, Progress& progress);

}  // namespace orvek

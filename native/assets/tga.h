#pragma once
// TGA files as the native data tree and mods hold them: true colour of 24 or
// 32 bits and 8-bit colour-mapped, each raw or run-length encoded. Every
// accepted kind normalises to one uncompressed true-colour form, whose bytes
// also name HD replacement textures (texture_overrides.h).
#include <cstdint>
#include <filesystem>
#include <string>

#include "assets/asset_view.h"
#include "assets/scene_texture.h"

namespace orvek {

inline constexpr std::uint32_t kTgaMaxDimension = 8192;
inline constexpr std::uint64_t kTgaHeaderSize = 18;

// An uncompressed true-colour TGA made from any accepted input. `bytes` is a
// whole file: the input's header and image ID (with the type set to 2, the
// colour map fields cleared and the depth set to bytes_per_pixel * 8), then the
// width * height pixels in the input's order and orientation.
struct DecodedTga {
  Bytes bytes;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bytes_per_pixel = 0;  // 3 or 4
  std::uint32_t descriptor = 0;       // header byte 17 of the input
  std::uint64_t pixel_offset = 0;     // 18 + image ID length
};

DecodedTga decode_tga(const Bytes& bytes, const std::filesystem::path& path);

// Expands TGA run-length packets starting at `start` into exactly output_size
// bytes of values of value_size bytes each.
Bytes tga_rle_decode(AssetView view, std::uint64_t start, std::uint64_t output_size, std::uint32_t value_size,
                     const std::filesystem::path& path);

// The file as an uncompressed true-colour TGA; a type-2 file comes back as it is.
Bytes read_tga_uncompressed(const std::filesystem::path& path);

// The file as a texture, turned upright: top row first, left to right.
SceneTexture load_tga_texture(const std::filesystem::path& path);

// The texture as the data tools write it: 32-bit, uncompressed, top-left origin.
Bytes encode_tga_texture(const SceneTexture& texture);

// One line for the start-up summary: what kind of TGA the data tree's
// textures/ holds, judged by the first .tga file in path order.
std::string check_texture_directory(const std::filesystem::path& data_root);

}  // namespace orvek

#pragma once
// Stage texture bundles: a chain of records, each a palette list ("PLI") or
// one TIM2 picture of 4-bit or 8-bit indices with a 32-bit colour table,
// ended by the tag 0xFFFFFFFF. Pictures become 0xAARRGGBB textures with the
// console's alpha range (0 to 128) stretched to 0 to 255; alternative
// palettes of one picture become palette banks of its texture.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "assets/asset_reader.h"
#include "assets/scene.h"

namespace orvek {

// Largest bundle file read by load_texture_bundle_file.
inline constexpr std::uint64_t kMaxTextureBundleBytes = 0x800000;

// Texels one bundle may decode, palette banks included (128 MiB of pixels).
// Every bank of a picture is a full copy of its texels, so a few large
// pictures behind a long palette list would otherwise decode into gigabytes;
// real bundles stay far below it.
inline constexpr std::uint64_t kMaxBundleTexels = std::uint64_t(32) << 20;

// Appends the textures of the bundle at `offset` to reader.scene.textures.
// Throws "stage texture bundle exceeds texel limit" before decoding a picture
// whose banks would take the bundle past kMaxBundleTexels.
void decode_stage_texture_bundle(AssetReader& reader, std::uint64_t offset);

// The textures of the bundle at `offset` of bytes.
std::vector<SceneTexture> decode_texture_bundle(const Bytes& bytes, std::uint64_t offset);

// The bundle file at offset 0, passed through the texture overrides of the set
// (texture_overrides.h) with the given data and mods roots.
std::vector<SceneTexture> load_texture_bundle_file(const std::filesystem::path& path,
                                                   const std::filesystem::path& data_root,
                                                   const std::filesystem::path& mods_root,
                                                   const std::filesystem::path& set);

}  // namespace orvek

#pragma once
// Textures of a Scene. Pixels are 0xAARRGGBB words held behind a shared
// pointer: copying a texture (and so a Scene) shares them, and the only
// writer, texture_pixels_mut, copies them first when anyone else holds them.
// Holders of a copy therefore never see later writes, and the raster's render
// threads can read published pixels without locks.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace orvek {

using TexturePixels = std::vector<std::uint32_t>;

// Wraps a pixel vector for a texture or palette bank. Pixel vectors are always
// allocated as mutable objects so that texture_pixels_mut may write a vector
// it holds alone.
inline std::shared_ptr<const TexturePixels> make_texture_pixels(TexturePixels pixels) {
  return std::make_shared<TexturePixels>(std::move(pixels));
}

// The same image under another palette; its pixels are shared like a texture's.
struct TexturePaletteBank {
  std::shared_ptr<const TexturePixels> pixels;
  std::uint64_t revision = 0;
};

// What the raster derives from a texture's pixels for filtered sampling,
// shared by every copy of the texture. Built on the frame pass's thread
// before any render thread starts and only read while they run; a rebuild
// makes a fresh cache, so copies taken before keep the one they had.
// One sampling kind of a texture as a GPU backend uploaded it: the backend's
// view (freed through its API when the last holder lets go), the
// texture_key_hash of the pixels it holds and the token of the backend that
// made it. A view is reused only when both still match.
struct GpuTextureSlot {
  std::shared_ptr<void> view;
  std::uint64_t key = 0;
  std::shared_ptr<const void> owner;
};

// One mip chain laid out for the raster's eight-lane filter: every level's
// rows one after another, each with one more texel at both ends (where the
// texture is clamped in u: its edge texels; where it repeats: the far
// side's), and each level with one more row above and below (where it is
// clamped in v: its edge rows; where it repeats: the far side's), so that
// the four texels of a bilinear sample are always two pairs of neighbours,
// one row apart; with, per level, where its texel (0, 0) lies, its row
// stride, its last column and row and its size.
struct FilterLevelTable {
  static constexpr std::int32_t max_levels = 16;
  std::uint8_t ready = 0;            // built for the chain the cache holds now
  std::int32_t levels = 0;           // below level 0
  std::uint8_t power_of_two_u = 0;   // every level's width is a power of two
  std::uint8_t power_of_two_v = 0;   // and every height
  std::vector<std::uint32_t> texels;
  std::array<std::int32_t, max_levels> origin{}, stride{}, last_column{}, last_row{};
  std::array<float, max_levels> width{}, height{};
};

struct TextureFilterCache {
  std::uint8_t built = 0;           // the fields below describe the pixels of `key`
  std::uint64_t key = 0;            // texture_key_hash of those pixels
  std::uint32_t max_alpha = 0;      // largest texel alpha
  std::uint8_t cutout = 0;          // some texel has alpha 0 and some more
  std::uint8_t uniform_alpha = 0;   // every texel has one alpha, and it is not 0
  std::vector<TexturePixels> chain;        // alpha-weighted mip levels 1, 2, ... down to 1 x 1
  std::vector<TexturePixels> plain_chain;  // the same levels plainly averaged (cut-out textures)
  std::uint64_t builds = 0;         // how often this texture's cache was built
  // The chains as the eight-lane filter reads them: [punch][clamped in
  // u][clamped in v] (alpha-weighted or plain chain; repeating or clamped in
  // each axis), each built when a setup first needs it.
  std::array<std::array<std::array<FilterLevelTable, 2>, 2>, 2> level_tables;
  // GPU views by sampling kind (point, straight, premultiplied, punch), so
  // that copies of a texture share one upload. Written on the main thread
  // while no render thread runs.
  std::array<GpuTextureSlot, 4> gpu_views;
};

struct SceneTexture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::shared_ptr<const TexturePixels> pixels;  // width * height texels, row by row; may be null
  std::uint64_t revision = 0;                   // grows on every writable access to the pixels
  std::map<std::uint32_t, TexturePaletteBank> palette_banks;
  // Replaced (not changed) by the raster when the pixels change, also in a
  // texture it only reads: hence mutable.
  mutable std::shared_ptr<TextureFilterCache> filter_cache = std::make_shared<TextureFilterCache>();
  std::uint8_t clamp_u = 0;  // does not repeat in u
  std::uint8_t clamp_v = 0;  // does not repeat in v
};

// The texture's pixels, or one shared empty vector when it has none.
const TexturePixels& texture_pixels(const SceneTexture& texture);

inline bool texture_pixels_empty(const SceneTexture& texture) { return texture_pixels(texture).empty(); }

// The one way to write pixels: counts a revision and returns a vector that this
// texture holds alone, copying the pixels first when they are shared (or making
// an empty vector when there are none).
TexturePixels& texture_pixels_mut(SceneTexture& texture);

}  // namespace orvek

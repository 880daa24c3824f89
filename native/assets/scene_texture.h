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
#include <mutex>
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

// What the raster derives from a texture and keeps with it. Copies of a
// texture share one cache; the raster fills it and guards it with `lock`.
struct TextureFilterCache {
  std::uint8_t valid = 0;          // the fields below describe `source_revision`
  std::uint8_t has_cutout = 0;     // some texel would be dropped by a cut-out test
  std::uint8_t uniform_alpha = 0;  // every texel has the same alpha
  std::uint8_t reserved = 0;
  std::uint32_t alpha = 0;         // that alpha, when uniform
  std::uint64_t source_revision = 0;
  std::uint64_t builds = 0;        // how often the derived data was rebuilt
  std::array<std::shared_ptr<const TexturePixels>, 5> levels;
  std::array<std::shared_ptr<const TexturePixels>, 5> bank_levels;
  std::mutex lock;
};

struct SceneTexture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::shared_ptr<const TexturePixels> pixels;  // width * height texels, row by row; may be null
  std::uint64_t revision = 0;                   // grows on every writable access to the pixels
  std::map<std::uint32_t, TexturePaletteBank> palette_banks;
  std::shared_ptr<TextureFilterCache> filter_cache = std::make_shared<TextureFilterCache>();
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

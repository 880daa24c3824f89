#pragma once
// The picture every 2D screen draws on: the frame image's width, height and
// 0xAARRGGBB pixels in rows from the top, seen without owning them. The
// operations clip per pixel, so a screen may place sprites partly or wholly
// outside the picture; they write alpha 0xFF and never read the canvas's
// alpha. Nothing here allocates or fails.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "assets/scene_texture.h"

namespace orvek {

class SceneRaster;

// A corner of a textured quad: canvas position, texture coordinates in 0..1
// of the texture's size, the colour the texel is multiplied with (its alpha
// the opacity), the colour added after that (its alpha unused) and a depth
// the drawing does not use (the status screen sorts its quads by it).
struct QuadVertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  std::uint32_t colour = 0xFFFFFFFFu;
  std::uint32_t offset = 0;
  float depth = 0;
};

// One fade of fade_toward_each: the colour and the amount 0..255.
struct MenuFade {
  std::uint32_t argb = 0;
  std::uint32_t amount = 0;
};

struct MenuCanvas {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t* pixels = nullptr;  // width * height

  MenuCanvas() = default;
  MenuCanvas(std::int32_t w, std::int32_t h, std::uint32_t* p) : width(w), height(h), pixels(p) {}
  // The frame raster's colour image.
  explicit MenuCanvas(SceneRaster& raster);

  // Writes argb unchanged into [x, x+w) x [y, y+h), clipped to the canvas.
  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t argb);
  // A quarter of each channel over the rectangle, clipped like fill_rect.
  void darken_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  // Every pixel mixed toward argb by min(amount, 255) / 255; 0 changes nothing.
  void fade_toward(std::uint32_t argb, std::uint32_t amount);
  // fade_toward for each fade in turn, in one pass over the pixels (the same
  // pixels as the calls one after another).
  void fade_toward_each(std::span<const MenuFade> fades);
  // The source rectangle (sx, sy, sw, sh) stretched over (x, y, w, h), each
  // destination pixel from one texel (clamped to the texture), blended with
  // the colour; a colour of alpha 0, or a texture with fewer texels than its
  // size, draws nothing.
  void blit_scaled(const SceneTexture& texture, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                   std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh, std::uint32_t argb);

  // The texture's rectangle from (left, top) to (right, bottom) (texels,
  // right and bottom exclusive) drawn into a w x h rectangle at (x, y),
  // mirrored left to right when asked, turned `angle` degrees clockwise about
  // (x, y), each destination pixel from one texel (no filtering) blended
  // with the colour. A rectangle outside the texture draws nothing.
  void blit_rotated(const SceneTexture& texture, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::uint32_t argb,
                    bool mirror, std::int32_t angle);
  // The same with the corners given in 1/256 of the texture's size.
  void blit_rotated_256(const SceneTexture& texture, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                        std::uint32_t argb, bool mirror, std::int32_t angle);
  // A textured quad filled as the box around its corners, every attribute
  // interpolated bilinearly between the corners (the first vertex of each
  // quarter of the box is that corner), in floats; a box thinner than half a
  // pixel or a texture without texels draws nothing.
  void draw_quad(const SceneTexture& texture, const QuadVertex (&quad)[4]);
};

// (int(alpha x 255) << 24) | red << 16 | green << 8 | blue, each float
// clamped to [0, 1] first (a NaN counts as 0).
std::uint32_t argb_from_color4(float alpha, float red, float green, float blue);

// x / 255 for 0 <= x <= 255 * 255, without a division.
inline constexpr std::uint32_t div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// The red, green and blue bytes of an 0x..RRGGBB value in three 16-bit lanes
// of a 64-bit word, and back: a lane holds a product of two bytes, so the
// blend below mixes the three channels in one multiply and one div255.
inline std::uint64_t menu_blend_lanes(std::uint32_t rgb) {
  return std::uint64_t(rgb & 0xFF0000u) << 16 | std::uint64_t(rgb & 0xFF00u) << 8 | (rgb & 0xFFu);
}
inline std::uint32_t menu_blend_bytes(std::uint64_t lanes) {
  return std::uint32_t(lanes >> 16 & 0xFF0000u) | std::uint32_t(lanes >> 8 & 0xFF00u) | std::uint32_t(lanes & 0xFFu);
}

// The blend of the blits: coverage k = texel alpha x colour alpha / 255;
// each channel becomes ((texel x colour / 255) x k + canvas x (255 - k)) / 255.
inline std::uint32_t menu_blend(std::uint32_t canvas, std::uint32_t texel, std::uint32_t colour) {
  const std::uint32_t k = div255((texel >> 24) * (colour >> 24));
  if (k == 0) return canvas;
  // Under white, texel x 255 / 255 is the texel's own channel.
  const bool white = (colour & 0xFFFFFFu) == 0xFFFFFFu;
  std::uint32_t tinted = texel & 0xFFFFFFu;
  if (!white)
    tinted = div255((texel >> 16 & 0xFF) * (colour >> 16 & 0xFF)) << 16 |
             div255((texel >> 8 & 0xFF) * (colour >> 8 & 0xFF)) << 8 | div255((texel & 0xFF) * (colour & 0xFF));
  // Full coverage: the tinted texel.
  if (k == 255) return tinted | 0xFF000000u;
  // Each lane's sum is at most 255 x 255 and div255 adds at most 255 to it,
  // so no lane carries into the next.
  const std::uint64_t mixed = menu_blend_lanes(tinted) * k + menu_blend_lanes(canvas) * (255 - k);
  constexpr std::uint64_t kLaneBytes = 0x00FF00FF00FFull;
  return 0xFF000000u | menu_blend_bytes((mixed + 0x000100010001ull + (mixed >> 8 & kLaneBytes)) >> 8 & kLaneBytes);
}

// row[i] = menu_blend(row[i], texels[i], colour) for i < n, four pixels at a time.
void menu_blend_span(std::uint32_t* row, const std::uint32_t* texels, std::size_t n, std::uint32_t colour);

}  // namespace orvek

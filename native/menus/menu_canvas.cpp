#include "menus/menu_canvas.h"

#include <algorithm>
#include <cmath>

#include "render/scene_raster.h"

namespace orvek {

MenuCanvas::MenuCanvas(SceneRaster& raster) : width(raster.width), height(raster.height), pixels(raster.color.data()) {}

void MenuCanvas::fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t argb) {
  const std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(x) + w, width);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(y) + h, height);
  for (std::int64_t row = y0; row < y1; ++row)
    std::fill(pixels + row * width + x0, pixels + row * width + std::max(x0, x1), argb);
}

void MenuCanvas::blit_rotated(const SceneTexture& texture, std::int32_t x, std::int32_t y, std::int32_t w,
                              std::int32_t h, std::int32_t left, std::int32_t top, std::int32_t right,
                              std::int32_t bottom, std::uint32_t argb, bool mirror, std::int32_t angle) {
  if (w < 1 || h < 1 || left < 0 || top < 0 || right < left || bottom < top) return;
  if (std::uint32_t(right) > texture.width || std::uint32_t(bottom) > texture.height) return;
  const TexturePixels& texels = texture_pixels(texture);
  if (texels.size() < std::size_t(texture.width) * texture.height) return;
  const std::int64_t span_x = std::int64_t(right) - left, span_y = std::int64_t(bottom) - top;
  if (angle == 0) {
    // Unturned: whole rows, the clipping done once per row and column range,
    // the source columns stepped without a division per pixel. Source
    // positions stay below right and bottom, so inside the texture.
    const std::int32_t j0 = std::max(0, -x), j1 = std::min(w, width - x);
    const std::int32_t i0 = std::max(0, -y), i1 = std::min(h, height - y);
    if (j0 >= j1) return;
    const std::int64_t tex_w = texture.width, canvas_w = width;
    const std::uint32_t colour = argb;
    std::uint32_t* const canvas_pixels = pixels;
    const std::int64_t step = span_x / w, rest = span_x % w;
    for (std::int32_t i = i0; i < i1; ++i) {
      const std::uint32_t* src = texels.data() + (top + span_y * i / h) * tex_w + left;
      std::uint32_t* row = canvas_pixels + std::int64_t(y + i) * canvas_w + x;
      // Source column of destination column j: span_x * k / w with k = j, or
      // w - 1 - j mirrored; q and r hold that quotient and remainder.
      const std::int64_t k = mirror ? w - 1 - j0 : j0;
      std::int64_t q = span_x * k / w, r = span_x * k % w;
      if (mirror) {
        for (std::int32_t j = j0; j < j1; ++j) {
          row[j] = menu_blend(row[j], src[q], colour);
          q -= step;
          r -= rest;
          if (r < 0) {
            r += w;
            --q;
          }
        }
      } else {
        for (std::int32_t j = j0; j < j1; ++j) {
          row[j] = menu_blend(row[j], src[q], colour);
          q += step;
          r += rest;
          if (r >= w) {
            r -= w;
            ++q;
          }
        }
      }
    }
    return;
  }
  const float a = float(angle) * 3.1415927f / 180.0f;
  const float c = std::cos(a), s = std::sin(a);
  for (std::int32_t i = 0; i < h; ++i) {
    const std::int64_t sy = top + span_y * i / h;
    if (sy >= texture.height) continue;
    for (std::int32_t j = 0; j < w; ++j) {
      const std::int64_t px = x + std::int64_t(std::roundf(float(j) * c - float(i) * s));
      const std::int64_t py = y + std::int64_t(std::roundf(float(j) * s + float(i) * c));
      if (px < 0 || py < 0 || px >= width || py >= height) continue;
      const std::int64_t k = mirror ? w - 1 - j : j;
      const std::int64_t sx = left + span_x * k / w;
      if (sx >= texture.width) continue;
      std::uint32_t& d = pixels[py * width + px];
      d = menu_blend(d, texels[sy * texture.width + sx], argb);
    }
  }
}

void MenuCanvas::blit_rotated_256(const SceneTexture& texture, std::int32_t x, std::int32_t y, std::int32_t w,
                                  std::int32_t h, std::int32_t left, std::int32_t top, std::int32_t right,
                                  std::int32_t bottom, std::uint32_t argb, bool mirror, std::int32_t angle) {
  auto across = [&](std::int32_t v) { return std::int32_t(std::int64_t(v) * texture.width / 256); };
  auto down = [&](std::int32_t v) { return std::int32_t(std::int64_t(v) * texture.height / 256); };
  blit_rotated(texture, x, y, w, h, across(left), down(top), across(right), down(bottom), argb, mirror, angle);
}

}  // namespace orvek

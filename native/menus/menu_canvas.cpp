#include "menus/menu_canvas.h"

#include <algorithm>
#include <climits>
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

void MenuCanvas::darken_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  const std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(x) + w, width);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(y) + h, height);
  for (std::int64_t row = y0; row < y1; ++row)
    for (std::int64_t col = x0; col < x1; ++col) {
      std::uint32_t& p = pixels[row * width + col];
      p = ((p >> 2) & 0x3F3F3Fu) | 0xFF000000u;
    }
}

void MenuCanvas::fade_toward(std::uint32_t argb, std::uint32_t amount) {
  if (amount == 0) return;
  const std::uint32_t m = std::min<std::uint32_t>(amount, 255);
  const std::uint32_t r = (argb >> 16 & 0xFF) * m, g = (argb >> 8 & 0xFF) * m, b = (argb & 0xFF) * m;
  const std::uint32_t keep = 255 - m;
  const std::size_t n = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t p = pixels[i];
    pixels[i] = 0xFF000000u | div255((p >> 16 & 0xFF) * keep + r) << 16 | div255((p >> 8 & 0xFF) * keep + g) << 8 |
                div255((p & 0xFF) * keep + b);
  }
}

void MenuCanvas::blit_scaled(const SceneTexture& texture, std::int32_t x, std::int32_t y, std::int32_t w,
                             std::int32_t h, std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh,
                             std::uint32_t argb) {
  if ((argb >> 24) == 0 || w < 1 || h < 1 || texture.width == 0 || texture.height == 0) return;
  const TexturePixels& texels = texture_pixels(texture);
  if (texels.size() < std::size_t(texture.width) * texture.height) return;
  const std::int64_t tex_w = texture.width, tex_h = texture.height;
  // A source position past either edge reads the edge texel.
  auto clamp_to = [](std::int64_t v, std::int64_t size) { return v < 0 ? 0 : v >= size ? size - 1 : v; };
  const std::int64_t j0 = std::max<std::int64_t>(0, -std::int64_t(x)), j1 = std::min<std::int64_t>(w, std::int64_t(width) - x);
  const std::int64_t i0 = std::max<std::int64_t>(0, -std::int64_t(y)), i1 = std::min<std::int64_t>(h, std::int64_t(height) - y);
  for (std::int64_t i = i0; i < i1; ++i) {
    const std::int64_t row = clamp_to(sy + std::int64_t(sh) * i / h, tex_h);
    const std::uint32_t* src = texels.data() + row * tex_w;
    const std::int64_t line = (y + i) * width + x;
    for (std::int64_t j = j0; j < j1; ++j)
      pixels[line + j] = menu_blend(pixels[line + j], src[clamp_to(sx + std::int64_t(sw) * j / w, tex_w)], argb);
  }
}

void MenuCanvas::blit_rotated(const SceneTexture& texture, std::int32_t x, std::int32_t y, std::int32_t w,
                              std::int32_t h, std::int32_t left, std::int32_t top, std::int32_t right,
                              std::int32_t bottom, std::uint32_t argb, bool mirror, std::int32_t angle) {
  if (w < 1 || h < 1 || left < 0 || top < 0 || right < left || bottom < top) return;
  if (std::uint32_t(right) > texture.width || std::uint32_t(bottom) > texture.height) return;
  // An empty source span at the texture's far edge reads only positions past
  // it, which are skipped: nothing is drawn.
  if (std::uint32_t(left) >= texture.width || std::uint32_t(top) >= texture.height) return;
  const TexturePixels& texels = texture_pixels(texture);
  if (texels.size() < std::size_t(texture.width) * texture.height) return;
  const std::int64_t span_x = std::int64_t(right) - left, span_y = std::int64_t(bottom) - top;
  if (angle == 0) {
    // Unturned: whole rows, the clipping done once per row and column range,
    // the source columns stepped without a division per pixel. Source
    // positions stay below right and bottom, so inside the texture.
    const std::int32_t j0 = std::int32_t(std::min<std::int64_t>(std::max<std::int64_t>(0, -std::int64_t(x)), w));
    const std::int32_t j1 = std::int32_t(std::min<std::int64_t>(w, std::int64_t(width) - x));
    const std::int32_t i0 = std::int32_t(std::min<std::int64_t>(std::max<std::int64_t>(0, -std::int64_t(y)), h));
    const std::int32_t i1 = std::int32_t(std::min<std::int64_t>(h, std::int64_t(height) - y));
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

namespace {

// ceil(v) as a 32-bit integer; outside that range (or NaN) the most negative one.
std::int32_t quad_ceil(float v) {
  const float c = std::ceil(v);
  if (!(c >= -2147483648.0f && c < 2147483648.0f)) return INT32_MIN;
  return std::int32_t(c);
}

float quad_lerp(float a, float b, float f) { return a + (b - a) * f; }

// Texel index of a texture coordinate: int(max(0, t x size)) limited to size - 1.
std::uint32_t quad_texel(float t, std::uint32_t size) {
  const float scaled = std::max(0.0f, t * float(size));
  return scaled < float(size) ? std::min(std::uint32_t(scaled), size - 1) : size - 1;
}

}  // namespace

void MenuCanvas::draw_quad(const SceneTexture& texture, const QuadVertex (&quad)[4]) {
  for (const QuadVertex& q : quad)
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
  float xmin = quad[0].x, xmax = quad[0].x, ymin = quad[0].y, ymax = quad[0].y;
  for (const QuadVertex& q : quad) {
    xmin = std::min(xmin, q.x);
    xmax = std::max(xmax, q.x);
    ymin = std::min(ymin, q.y);
    ymax = std::max(ymax, q.y);
  }
  if (xmax - xmin < 0.5f || ymax - ymin < 0.5f) return;
  if (texture.width == 0 || texture.height == 0) return;
  const TexturePixels& texels = texture_pixels(texture);
  if (texels.size() < std::size_t(texture.width) * texture.height) return;

  const float cx = (xmin + xmax) / 2, cy = (ymin + ymax) / 2;
  auto corner = [&](bool right, bool below) -> const QuadVertex& {
    for (const QuadVertex& q : quad)
      if ((right ? q.x > cx : q.x <= cx) && (below ? q.y > cy : q.y <= cy)) return q;
    return quad[0];
  };
  const QuadVertex &tl = corner(false, false), &tr = corner(true, false);
  const QuadVertex &bl = corner(false, true), &br = corner(true, true);

  // The attributes interpolated: u, v, the colour's a, r, g, b, the offset's r, g, b.
  constexpr int kAttributes = 9;
  auto attributes = [](const QuadVertex& q, float (&out)[kAttributes]) {
    out[0] = q.u;
    out[1] = q.v;
    for (int k = 0; k < 4; ++k) out[2 + k] = float(q.colour >> (24 - 8 * k) & 0xFF);
    for (int k = 0; k < 3; ++k) out[6 + k] = float(q.offset >> (16 - 8 * k) & 0xFF);
  };
  float a_tl[kAttributes], a_tr[kAttributes], a_bl[kAttributes], a_br[kAttributes];
  attributes(tl, a_tl);
  attributes(tr, a_tr);
  attributes(bl, a_bl);
  attributes(br, a_br);

  const std::int32_t row0 = std::max(0, quad_ceil(ymin)), row1 = std::min(quad_ceil(ymax), height);
  const std::int32_t col0 = std::max(0, quad_ceil(xmin)), col1 = std::min(quad_ceil(xmax), width);
  const float box_w = xmax - xmin, box_h = ymax - ymin;
  for (std::int32_t i = row0; i < row1; ++i) {
    const float fy = (float(i) + 0.5f - ymin) / box_h;
    for (std::int32_t j = col0; j < col1; ++j) {
      const float fx = (float(j) + 0.5f - xmin) / box_w;
      float at[kAttributes];
      for (int k = 0; k < kAttributes; ++k) {
        const float top = quad_lerp(a_tl[k], a_tr[k], fx), bottom = quad_lerp(a_bl[k], a_br[k], fx);
        at[k] = quad_lerp(top, bottom, fy);
      }
      const std::uint32_t t = texels[std::size_t(quad_texel(at[1], texture.height)) * texture.width +
                                     quad_texel(at[0], texture.width)];
      const float a = at[2] * (float(t >> 24) / 255.0f) / 255.0f;
      if (!(a > 0.0f)) continue;
      std::uint32_t& d = pixels[std::size_t(i) * std::size_t(width) + std::size_t(j)];
      std::uint32_t out = 0xFF000000u;
      for (int k = 0; k < 3; ++k) {
        const int shift = 16 - 8 * k;
        const float value = std::min(255.0f, at[3 + k] * float(t >> shift & 0xFF) / 255.0f + at[6 + k]);
        const float mixed = value * a + float(d >> shift & 0xFF) * (1.0f - a);
        const float clamped = mixed > 0.0f ? (mixed < 255.0f ? mixed : 255.0f) : 0.0f;
        out |= std::uint32_t(clamped) << shift;
      }
      d = out;
    }
  }
}

std::uint32_t argb_from_color4(float alpha, float red, float green, float blue) {
  auto level = [](float v) {
    const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return std::uint32_t(c * 255.0f);
  };
  return level(alpha) << 24 | level(red) << 16 | level(green) << 8 | level(blue);
}

}  // namespace orvek

#include "menus/menu_canvas.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ORVEK_MENU_BLEND_AVX2 1
#endif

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
  const MenuFade fade{argb, amount};
  fade_toward_each(std::span<const MenuFade>(&fade, 1));
}

void MenuCanvas::fade_toward_each(std::span<const MenuFade> fades) {
  if (std::all_of(fades.begin(), fades.end(), [](const MenuFade& f) { return f.amount == 0; })) return;
  // With the colours and amounts fixed, each channel's result depends on its
  // own value only: one table of 256 results per channel, the fades applied
  // to every value in turn, then one pass over the pixels.
  std::array<std::uint32_t, 256> red, green, blue;
  for (std::uint32_t v = 0; v < 256; ++v) {
    std::uint32_t r = v, g = v, b = v;
    for (const MenuFade& f : fades) {
      if (f.amount == 0) continue;
      const std::uint32_t m = std::min<std::uint32_t>(f.amount, 255), keep = 255 - m;
      r = div255(r * keep + (f.argb >> 16 & 0xFF) * m);
      g = div255(g * keep + (f.argb >> 8 & 0xFF) * m);
      b = div255(b * keep + (f.argb & 0xFF) * m);
    }
    red[v] = r << 16;
    green[v] = g << 8;
    blue[v] = b;
  }
  const std::size_t n = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t p = pixels[i];
    pixels[i] = 0xFF000000u | red[p >> 16 & 0xFF] | green[p >> 8 & 0xFF] | blue[p & 0xFF];
  }
}

#if defined(__SSE2__)
namespace {

// x / 255 in each 16-bit lane, for lanes up to 255 x 255.
inline __m128i menu_div255_lanes(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Each 16-bit lane set to its pixel's alpha lane (two pixels of four lanes).
inline __m128i menu_alpha_lanes(__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF); }

// Coverage (texel alpha x colour alpha / 255) of two pixels in every lane.
inline __m128i menu_coverage_lanes(__m128i texel, __m128i colour_alpha) {
  return menu_div255_lanes(_mm_mullo_epi16(menu_alpha_lanes(texel), colour_alpha));
}

// menu_blend of two pixels of coverage k, each channel in a 16-bit lane; the
// alpha lane of the result is left for the caller to set.
inline __m128i menu_mix_lanes(__m128i canvas, __m128i texel, __m128i k, __m128i colour, bool white) {
  const __m128i tinted = white ? texel : menu_div255_lanes(_mm_mullo_epi16(texel, colour));
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), k);
  return menu_div255_lanes(_mm_add_epi16(_mm_mullo_epi16(tinted, k), _mm_mullo_epi16(canvas, keep)));
}

}  // namespace
#endif

#if defined(ORVEK_MENU_BLEND_AVX2)
namespace {

// The same blend eight pixels at a time, on processors that have AVX2.
#define ORVEK_AVX2 __attribute__((target("avx2")))

ORVEK_AVX2 inline __m256i menu_div255_lanes8(__m256i x) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

ORVEK_AVX2 inline __m256i menu_alpha_lanes8(__m256i x) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0xFF), 0xFF);
}

ORVEK_AVX2 inline __m256i menu_mix_lanes8(__m256i canvas, __m256i texel, __m256i k, __m256i colour, bool white) {
  const __m256i tinted = white ? texel : menu_div255_lanes8(_mm256_mullo_epi16(texel, colour));
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), k);
  return menu_div255_lanes8(_mm256_add_epi16(_mm256_mullo_epi16(tinted, k), _mm256_mullo_epi16(canvas, keep)));
}

// Blends the first multiple of eight pixels of the span; returns how many.
ORVEK_AVX2 std::size_t menu_blend_span_avx2(std::uint32_t* row, const std::uint32_t* texels, std::size_t n,
                                            std::uint32_t colour) {
  const bool white = (colour & 0xFFFFFFu) == 0xFFFFFFu;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi32(std::int32_t(0xFF000000u));
  const __m256i colour_lanes = _mm256_unpacklo_epi8(_mm256_set1_epi32(std::int32_t(colour)), zero);
  const __m256i colour_alpha = menu_alpha_lanes8(colour_lanes);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i texel = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(texel, opaque), zero)) == -1) continue;
    const __m256i texel_lo = _mm256_unpacklo_epi8(texel, zero), texel_hi = _mm256_unpackhi_epi8(texel, zero);
    const __m256i k_lo = menu_div255_lanes8(_mm256_mullo_epi16(menu_alpha_lanes8(texel_lo), colour_alpha));
    const __m256i k_hi = menu_div255_lanes8(_mm256_mullo_epi16(menu_alpha_lanes8(texel_hi), colour_alpha));
    const __m256i untouched = _mm256_cmpeq_epi32(_mm256_srli_epi32(_mm256_packus_epi16(k_lo, k_hi), 24), zero);
    if (_mm256_movemask_epi8(untouched) == -1) continue;
    const __m256i canvas = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
    const __m256i lo = menu_mix_lanes8(_mm256_unpacklo_epi8(canvas, zero), texel_lo, k_lo, colour_lanes, white);
    const __m256i hi = menu_mix_lanes8(_mm256_unpackhi_epi8(canvas, zero), texel_hi, k_hi, colour_lanes, white);
    const __m256i blended = _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), _mm256_blendv_epi8(blended, canvas, untouched));
  }
  return i;
}

#undef ORVEK_AVX2

const bool menu_blend_has_avx2 = __builtin_cpu_supports("avx2");

}  // namespace
#endif

void menu_blend_span(std::uint32_t* row, const std::uint32_t* texels, std::size_t n, std::uint32_t colour) {
  std::size_t i = 0;
#if defined(ORVEK_MENU_BLEND_AVX2)
  if (menu_blend_has_avx2 && n >= 8) i = menu_blend_span_avx2(row, texels, n, colour);
#endif
#if defined(__SSE2__)
  const bool white = (colour & 0xFFFFFFu) == 0xFFFFFFu;
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour_lanes = _mm_unpacklo_epi8(_mm_set1_epi32(std::int32_t(colour)), zero);
  const __m128i colour_alpha = menu_alpha_lanes(colour_lanes);
  const __m128i opaque = _mm_set1_epi32(std::int32_t(0xFF000000u));
  for (; i + 4 <= n; i += 4) {
    const __m128i texel = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
    // Four clear texels (the common case around glyphs) cover nothing.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(texel, opaque), zero)) == 0xFFFF) continue;
    const __m128i texel_lo = _mm_unpacklo_epi8(texel, zero), texel_hi = _mm_unpackhi_epi8(texel, zero);
    const __m128i k_lo = menu_coverage_lanes(texel_lo, colour_alpha), k_hi = menu_coverage_lanes(texel_hi, colour_alpha);
    // Coverage 0 leaves the canvas pixel as it was, its alpha included.
    const __m128i untouched = _mm_cmpeq_epi32(_mm_srli_epi32(_mm_packus_epi16(k_lo, k_hi), 24), zero);
    if (_mm_movemask_epi8(untouched) == 0xFFFF) continue;
    const __m128i canvas = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    const __m128i lo = menu_mix_lanes(_mm_unpacklo_epi8(canvas, zero), texel_lo, k_lo, colour_lanes, white);
    const __m128i hi = menu_mix_lanes(_mm_unpackhi_epi8(canvas, zero), texel_hi, k_hi, colour_lanes, white);
    const __m128i blended = _mm_or_si128(_mm_packus_epi16(lo, hi), opaque);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i),
                     _mm_or_si128(_mm_and_si128(untouched, canvas), _mm_andnot_si128(untouched, blended)));
  }
#endif
  for (; i < n; ++i) row[i] = menu_blend(row[i], texels[i], colour);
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
    if (sw < 0) {
      for (std::int64_t j = j0; j < j1; ++j)
        pixels[line + j] = menu_blend(pixels[line + j], src[clamp_to(sx + std::int64_t(sw) * j / w, tex_w)], argb);
      continue;
    }
    // sw * j / w stepped as quotient q and remainder r, without a division
    // per pixel.
    const std::int64_t step = sw / w, rest = sw % w;
    std::int64_t q = std::int64_t(sw) * j0 / w, r = std::int64_t(sw) * j0 % w;
    for (std::int64_t j = j0; j < j1; ++j) {
      pixels[line + j] = menu_blend(pixels[line + j], src[clamp_to(sx + q, tex_w)], argb);
      q += step;
      r += rest;
      if (r >= w) {
        r -= w;
        ++q;
      }
    }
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
    // Source row of destination row i, top + span_y * i / h, stepped from
    // row to row by its quotient and remainder.
    const std::int64_t row_step = span_y / h, row_rest = span_y % h;
    auto for_each_row = [&](auto&& draw) {
      std::int64_t q = span_y * i0 / h, r = span_y * i0 % h;
      for (std::int32_t i = i0; i < i1; ++i) {
        draw(texels.data() + (top + q) * tex_w + left, canvas_pixels + std::int64_t(y + i) * canvas_w + x);
        q += row_step;
        r += row_rest;
        if (r >= h) {
          r -= h;
          ++q;
        }
      }
    };
    if (!mirror && step == 1 && rest == 0) {
      // One texel per pixel: each source row is read in place.
      for_each_row([&](const std::uint32_t* src, std::uint32_t* row) {
        menu_blend_span(row + j0, src + j0, std::size_t(j1 - j0), colour);
      });
      return;
    }
    // Otherwise the source column of each destination column is found once
    // per blit (for a run of columns), and each row gathers its texels by it.
    constexpr std::int32_t kRun = 1024;
    std::uint32_t columns[kRun], gathered[kRun];
    for (std::int32_t run = j0; run < j1; run += kRun) {
      const std::int32_t n = std::min(kRun, j1 - run);
      // Source column of destination column j: span_x * k / w with k = j, or
      // w - 1 - j mirrored; q and r hold that quotient and remainder.
      const std::int64_t k = mirror ? w - 1 - run : run;
      std::int64_t q = span_x * k / w, r = span_x * k % w;
      for (std::int32_t t = 0; t < n; ++t) {
        columns[t] = std::uint32_t(q);
        if (mirror) {
          q -= step;
          r -= rest;
          if (r < 0) {
            r += w;
            --q;
          }
        } else {
          q += step;
          r += rest;
          if (r >= w) {
            r -= w;
            ++q;
          }
        }
      }
      const std::uint32_t* gathered_from = nullptr;
      for_each_row([&](const std::uint32_t* src, std::uint32_t* row) {
        // A picture drawn taller than its source repeats rows: gather once.
        if (src != gathered_from)
          for (std::int32_t t = 0; t < n; ++t) gathered[t] = src[columns[t]];
        gathered_from = src;
        menu_blend_span(row + run, gathered, std::size_t(n), colour);
      });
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

// The widest span of a quad whose column texels are looked up once.
constexpr std::int32_t kQuadSpanLimit = 2048;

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
  // The blend of one texel with the attributes of its pixel.
  auto blend = [&](std::uint32_t& d, std::uint32_t t, const float (&at)[kAttributes]) {
    const float a = at[2] * (float(t >> 24) / 255.0f) / 255.0f;
    if (!(a > 0.0f)) return;
    std::uint32_t out = 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
      const int shift = 16 - 8 * k;
      const float value = std::min(255.0f, at[3 + k] * float(t >> shift & 0xFF) / 255.0f + at[6 + k]);
      const float mixed = value * a + float(d >> shift & 0xFF) * (1.0f - a);
      const float clamped = mixed > 0.0f ? (mixed < 255.0f ? mixed : 255.0f) : 0.0f;
      out |= std::uint32_t(clamped) << shift;
    }
    d = out;
  };

  // A quad whose u follows the columns alone, v the rows alone and whose
  // colour and offset are the same at every corner (every sprite and glyph):
  // the interpolation of each pixel reduces, exactly, to one of its column
  // and one of its row, and an opaque texel under full coverage to a table.
  bool separable = a_tl[0] == a_bl[0] && a_tr[0] == a_br[0] && a_tl[1] == a_tr[1] && a_bl[1] == a_br[1] &&
                   col1 - col0 <= kQuadSpanLimit;
  for (int k = 2; k < kAttributes && separable; ++k)
    separable = a_tl[k] == a_tr[k] && a_tl[k] == a_bl[k] && a_tl[k] == a_br[k];
  if (separable) {
    std::array<std::uint32_t, kQuadSpanLimit> column_texel;
    for (std::int32_t j = col0; j < col1; ++j) {
      const float fx = (float(j) + 0.5f - xmin) / box_w;
      column_texel[std::size_t(j - col0)] = quad_texel(quad_lerp(a_tl[0], a_tr[0], fx), texture.width);
    }
    const bool full = a_tl[2] * (255.0f / 255.0f) / 255.0f == 1.0f;
    std::array<std::array<std::uint32_t, 256>, 3> opaque{};
    for (int k = 0; full && k < 3; ++k)
      for (std::uint32_t c = 0; c < 256; ++c) {
        const float value = std::min(255.0f, a_tl[3 + k] * float(c) / 255.0f + a_tl[6 + k]);
        opaque[std::size_t(k)][c] = std::uint32_t(value > 0.0f ? (value < 255.0f ? value : 255.0f) : 0.0f)
                                    << (16 - 8 * k);
      }
    for (std::int32_t i = row0; i < row1; ++i) {
      const float fy = (float(i) + 0.5f - ymin) / box_h;
      const std::uint32_t* row = texels.data() + std::size_t(quad_texel(quad_lerp(a_tl[1], a_bl[1], fy), texture.height)) * texture.width;
      std::uint32_t* line = pixels + std::size_t(i) * std::size_t(width);
      for (std::int32_t j = col0; j < col1; ++j) {
        const std::uint32_t t = row[column_texel[std::size_t(j - col0)]];
        if (full && (t >> 24) == 0xFF)
          line[j] = 0xFF000000u | opaque[0][t >> 16 & 0xFF] | opaque[1][t >> 8 & 0xFF] | opaque[2][t & 0xFF];
        else
          blend(line[j], t, a_tl);
      }
    }
    return;
  }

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
      blend(pixels[std::size_t(i) * std::size_t(width) + std::size_t(j)], t, at);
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

#undef ORVEK_MENU_BLEND_AVX2

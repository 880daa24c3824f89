// One setup's pixels: the exact coverage test with the fill rule, then depth,
// alpha, light, texture, fog and blend, in the console's order; weights,
// depths, interpolations and Gouraud light four pixels of a row at a time,
// and filtered texels, their modulation and fog up to four pixels of one
// footprint at a time.
#include "render/software_raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "render/chunk_blend.h"
#include "render/filter_cache.h"
#include "render/raster_lanes.h"
#include "render/raster_math.h"

namespace orvek {

namespace {

// A covered pixel on its way: where it is, its weights and depth, its fog
// factor, material alpha and colour so far.
struct RasterPixel {
  std::size_t at = 0;
  float z = 0, w0 = 0, w1 = 0, w2 = 0, m = 0;
  std::int32_t fog = 0;
  std::uint32_t c = 0;
};

// Filtered pixels of one footprint waiting to be sampled together, with
// their colours and fog factors as lanes.
struct RasterFilterBatch {
  FilterFootprint footprint;
  int count = 0;
  alignas(16) float u[4] = {}, v[4] = {};
  alignas(16) std::uint32_t c[4] = {};
  alignas(16) std::int32_t fog[4] = {};
  RasterPixel pixels[4];
};

// An edge counts pixels exactly on it when it runs upwards, or horizontally
// to the right: of two triangles sharing an edge exactly one does.
[[gnu::always_inline]] inline bool raster_inclusive(const SetupVertex& from, const SetupVertex& to) {
  return to.y < from.y || (to.y == from.y && to.x > from.x);
}

// The columns a row's sample height may cover: from the crossings of the
// edges spanning it, widened by one pixel on both sides for the exact test.
bool raster_row_span(const TriangleSetup& s, float sample_y, std::int32_t& first, std::int32_t& last) {
  double lowest = HUGE_VAL, highest = -HUGE_VAL;
  for (int e = 0; e < 3; ++e) {
    const SetupVertex& a = s.p[e];
    const SetupVertex& b = s.p[(e + 1) % 3];
    if (sample_y < std::min(a.y, b.y) || sample_y > std::max(a.y, b.y)) continue;
    if (a.y == b.y) {
      lowest = std::min({lowest, double(a.x), double(b.x)});
      highest = std::max({highest, double(a.x), double(b.x)});
      continue;
    }
    const double x = double(a.x) + (double(sample_y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  }
  if (!std::isfinite(lowest) || !std::isfinite(highest)) return false;
  // Crossings far outside the box (a corner far off the screen) leave the
  // row empty before they are converted.
  const double from = std::max<double>(s.min_x, std::floor(lowest - 0.5) - 1.0);
  const double to = std::min<double>(s.max_x, std::ceil(highest - 0.5) + 1.0);
  if (!(from <= to)) return false;
  first = static_cast<std::int32_t>(from);
  last = static_cast<std::int32_t>(to);
  return true;
}

// Point sampling: the texel under (u, v) of level 0, wrapped or clamped.
[[gnu::always_inline]] inline std::uint32_t raster_point_texel(const TriangleSetup& s, float u, float v) {
  const SceneTexture& t = *s.texture;
  u = s.clamp_u ? raster_clamp(u, 0.0f, 1.0f) : u - raster_floor(u);
  v = s.clamp_v ? raster_clamp(v, 0.0f, 1.0f) : v - raster_floor(v);
  const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
  const auto column = static_cast<std::uint32_t>(raster_clamp(u * w, 0.0f, w - 1.0f));
  const auto row = static_cast<std::uint32_t>(raster_clamp(v * h, 0.0f, h - 1.0f));
  return texture_pixels(t)[std::size_t(row) * t.width + column];
}

// The corner lights of one channel and that channel of the setup colour,
// each as four equal lanes.
struct RasterLightChannel {
  __m128 corner[3];
  __m128 color;
};

// One channel of four pixels: the colour's channel times the light
// interpolated with the pixels' weights, rounded and limited to a byte (NaN
// gives 0).
[[gnu::always_inline]] inline __m128i raster_lit_channel(__m128 w0, __m128 w1, __m128 w2, const RasterLightChannel& l) {
  const __m128 light = _mm_add_ps(_mm_add_ps(_mm_mul_ps(w0, l.corner[0]), _mm_mul_ps(w1, l.corner[1])),
                                  _mm_mul_ps(w2, l.corner[2]));
  const __m128 v = _mm_add_ps(_mm_mul_ps(light, l.color), _mm_set1_ps(0.5f));
  return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f)));  // max picks 0 for NaN
}

// Gouraud light of four pixels: red, green and blue of the setup colour each
// times its interpolated light; the colour's alpha kept.
[[gnu::always_inline]] inline __m128i raster_gouraud_lanes(__m128 w0, __m128 w1, __m128 w2,
                                                           const RasterLightChannel (&channels)[3], __m128i alpha) {
  const __m128i blue = raster_lit_channel(w0, w1, w2, channels[0]);
  const __m128i green = raster_lit_channel(w0, w1, w2, channels[1]);
  const __m128i red = raster_lit_channel(w0, w1, w2, channels[2]);
  return _mm_or_si128(_mm_or_si128(blue, _mm_slli_epi32(green, 8)), _mm_or_si128(_mm_slli_epi32(red, 16), alpha));
}

// Fog factor f of 255 keeps the colour, 0 gives the fog colour; alpha kept.
[[gnu::always_inline]] inline std::uint32_t raster_fog(std::uint32_t c, __m128i fog_color16, std::uint32_t f) {
  const __m128i kept = _mm_mullo_epi16(lanes_bytes16(c), _mm_set1_epi16(static_cast<short>(f)));
  const __m128i fog = _mm_mullo_epi16(fog_color16, _mm_set1_epi16(static_cast<short>(255u - f)));
  const std::uint32_t mixed = lanes_pack16(_mm_srli_epi16(_mm_add_epi16(kept, fog), 8));
  return (mixed & 0x00FFFFFFu) | (c & 0xFF000000u);
}

[[gnu::always_inline]] inline std::uint32_t raster_mix(std::uint32_t destination, std::uint32_t source, float t) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float d = static_cast<float>((destination >> shift) & 0xFFu);
    const float s = static_cast<float>((source >> shift) & 0xFFu);
    out |= raster_byte(d * (1.0f - t) + s * t + 0.5f) << shift;
  }
  return out;
}

[[gnu::always_inline]] inline std::uint32_t raster_add(std::uint32_t destination, std::uint32_t source, float k) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t d = (destination >> shift) & 0xFFu;
    const std::uint32_t add = raster_byte(static_cast<float>((source >> shift) & 0xFFu) * k + 0.5f);
    out |= std::min(255u, d + add) << shift;
  }
  return out;
}

[[gnu::always_inline]] inline std::uint32_t raster_modulate(std::uint32_t texel, std::uint32_t color,
                                                        std::uint32_t divisor) {
  if (divisor == 0 || divisor == 255) {
    // The products fit 16 bits, and (p * 0x8081) >> 23 is p / 255 for every
    // p below 65536.
    const __m128i product = _mm_mullo_epi16(lanes_bytes16(texel), lanes_bytes16(color));
    const __m128i quotient = _mm_srli_epi16(_mm_mulhi_epu16(product, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
    return (lanes_pack16(quotient) & 0x00FFFFFFu) | 0xFF000000u;
  }
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t product = ((color >> shift) & 0xFFu) * ((texel >> shift) & 0xFFu);
    out |= std::min<std::uint32_t>(255, product / divisor) << shift;
  }
  return out;
}

// raster_modulate with a divisor of 0 or 255 for four pixels.
[[gnu::always_inline]] inline __m128i raster_modulate_lanes(__m128i texels, __m128i colors) {
  const __m128i zero = _mm_setzero_si128(), reciprocal = _mm_set1_epi16(static_cast<short>(0x8081));
  const auto two = [&](__m128i t, __m128i c) {
    return _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(t, c), reciprocal), 7);
  };
  const __m128i low = two(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(colors, zero));
  const __m128i high = two(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(colors, zero));
  return _mm_or_si128(_mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF)),
                      _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// raster_fog for four pixels with their factors f (0 to 255).
[[gnu::always_inline]] inline __m128i raster_fog_lanes(__m128i c, __m128i fog_color16, __m128i f) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  const __m128i f16 = _mm_packs_epi32(f, f);                // f0 f1 f2 f3 f0 f1 f2 f3
  const __m128i doubled = _mm_unpacklo_epi16(f16, f16);     // f0 f0 f1 f1 f2 f2 f3 f3
  const __m128i fog = _mm_unpacklo_epi64(fog_color16, fog_color16);
  const auto two = [&](__m128i c16, __m128i f4) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(c16, f4), _mm_mullo_epi16(fog, _mm_sub_epi16(full, f4))), 8);
  };
  const __m128i low = two(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi32(doubled, doubled));
  const __m128i high = two(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi32(doubled, doubled));
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  return _mm_or_si128(_mm_andnot_si128(alpha, _mm_packus_epi16(low, high)), _mm_and_si128(c, alpha));
}

}  // namespace

std::uint32_t modulate(std::uint32_t texel, std::uint32_t color, std::uint32_t divisor) {
  return raster_modulate(texel, color, divisor);
}

void raster_setup(const RasterTargets& targets, const TriangleSetup& s, std::int32_t first_row, std::int32_t end_row) {
  // Everything the pixels read is copied to locals first: the target writes
  // could otherwise alias the setup's floats and force reloads.
  const SetupVertex p0 = s.p[0], p1 = s.p[1], p2 = s.p[2];
  const bool inc0 = raster_inclusive(p1, p2), inc1 = raster_inclusive(p2, p0), inc2 = raster_inclusive(p0, p1);
  const float dx21 = p2.x - p1.x, dy21 = p2.y - p1.y;
  const float dx02 = p0.x - p2.x, dy02 = p0.y - p2.y;
  const float dx10 = p1.x - p0.x, dy10 = p1.y - p0.y;
  const float dz10 = p1.inv_z - p0.inv_z, dz20 = p2.inv_z - p0.inv_z;
  const float material_alpha = static_cast<float>(s.color >> 24) / 255.0f;
  const __m128i fog_color16 = lanes_bytes16(s.fog_color_set ? s.fog_color : targets.fog_color);
  const std::uint64_t gs_alpha = s.blend == 3 ? s.gs_alpha : 0x44;
  const SceneTexture* const texture = s.texture;
  const bool filtered = texture && s.filtered;
  const std::uint32_t setup_color = s.color, divisor = s.modulate_divisor;
  const std::int32_t blend = s.blend;
  const bool gouraud = s.gouraud != 0, vertex_alpha = s.vertex_alpha != 0, fogged = s.fogged != 0;
  const bool depth_write = s.depth_write != 0, depth_only = s.depth_only != 0, general_water = s.general_water != 0;
  const float alpha0 = s.alpha[0], alpha1 = s.alpha[1], alpha2 = s.alpha[2];
  const float fog0 = s.fog[0], fog1 = s.fog[1], fog2 = s.fog[2];
  // Blue, green and red: the setup light's channels 2, 1 and 0.
  RasterLightChannel light[3];
  for (int k = 0; k < 3; ++k) {
    for (int corner = 0; corner < 3; ++corner) light[k].corner[corner] = _mm_set1_ps(s.light[corner][2 - k]);
    light[k].color = _mm_set1_ps(static_cast<float>(setup_color >> (8 * k) & 0xFFu));
  }
  const __m128i setup_alpha = _mm_set1_epi32(static_cast<int>(setup_color & 0xFF000000u));
  std::uint32_t* const color = targets.color;
  float* const depth = targets.depth;
  float* const transported = targets.transported;
  const bool wireframe = targets.wireframe;
  const std::uint32_t clear_color = targets.clear_color;
  const std::size_t stride = std::size_t(targets.stride);
  FilterFootprint footprint;

  // Four pixels of a row at a time: their weights, coverage and depth.
  const __m128 area = _mm_set1_ps(s.area);
  const __m128 x0 = _mm_set1_ps(p0.x), x1 = _mm_set1_ps(p1.x), x2 = _mm_set1_ps(p2.x);
  const __m128 ey21 = _mm_set1_ps(dy21), ey02 = _mm_set1_ps(dy02), ey10 = _mm_set1_ps(dy10);
  const __m128 z0 = _mm_set1_ps(p0.inv_z), ez10 = _mm_set1_ps(dz10), ez20 = _mm_set1_ps(dz20);
  const __m128 zero = _mm_setzero_ps();
  const __m128 all = _mm_castsi128_ps(_mm_set1_epi32(-1));
  const __m128 on_edge0 = inc0 ? all : zero, on_edge1 = inc1 ? all : zero, on_edge2 = inc2 ? all : zero;
  const __m128 centres = _mm_setr_ps(0.5f, 1.5f, 2.5f, 3.5f);
  const __m128 u0 = _mm_set1_ps(p0.u_over_z), u1 = _mm_set1_ps(p1.u_over_z), u2 = _mm_set1_ps(p2.u_over_z);
  const __m128 v0 = _mm_set1_ps(p0.v_over_z), v1 = _mm_set1_ps(p1.v_over_z), v2 = _mm_set1_ps(p2.v_over_z);
  const __m128 f0 = _mm_set1_ps(fog0), f1 = _mm_set1_ps(fog1), f2 = _mm_set1_ps(fog2);
  const __m128 a0 = _mm_set1_ps(alpha0), a1 = _mm_set1_ps(alpha1), a2 = _mm_set1_ps(alpha2);
  alignas(16) float w0s[4], w1s[4], w2s[4], zs[4], us[4], vs[4], corner_alphas[4];
  alignas(16) std::int32_t fogs[4] = {};
  alignas(16) std::uint32_t lits[4];

  // The rest of a pixel once its fogged colour c and coverage t are known:
  // blend and the writes.
  const auto finish = [&](const RasterPixel& pixel, std::uint32_t c, float t) __attribute__((always_inline)) {
    const std::size_t at = pixel.at;
    const float z = pixel.z, w0 = pixel.w0, w1 = pixel.w1, w2 = pixel.w2;
    std::uint32_t& destination = color[at];
    const float k = t * pixel.m;
    if (blend == 1) {
      destination = raster_add(destination, c, k);
      return;
    }
    if (blend == 2 || blend == 3) {
      destination = blend_gs(gs_alpha, c, destination, k);
      if (depth_write && (general_water ? k > 0.0f : k >= 0.5f)) depth[at] = z;
      return;
    }
    if (depth_only) {
      if (t >= 0.5f) depth[at] = z;
      return;
    }
    if (t < 0.999f) {
      const std::uint32_t mixed = raster_mix(destination, c, t);
      if (t < 0.5f) {
        destination = mixed;
        return;
      }
      c = mixed;
    }
    if (depth_write) {
      depth[at] = z;
      if (transported) transported[at] = w0 * p0.transported_depth + w1 * p1.transported_depth + w2 * p2.transported_depth;
    }
    if (wireframe && std::min({w0, w1, w2}) > 0.025f) c = clear_color;
    destination = c;
  };
  // Filtered pixels waiting for their texels: up to four of one footprint,
  // and, where eight lanes can be sampled at once, a full batch before them
  // that waits for a partner of its levels and sample count. The pixels of
  // both are distinct pixels of one row, so the order they finish in is free.
  RasterFilterBatch batches[2];
  RasterFilterBatch* batch = &batches[0];  // filling
  RasterFilterBatch* held = &batches[1];   // full and waiting while its count is not 0
  const bool pairs = filtered && filter_pairs_supported();
  // The drawn lanes of a sampled batch: texel times colour and the fog for
  // all four lanes at once (lanes past the count hold earlier pixels' values
  // and are not written), then each pixel's blend and writes.
  const auto finish_lanes = [&](RasterFilterBatch& b, std::int32_t drawn, const std::uint32_t* texels,
                                const float* coverages) __attribute__((always_inline)) {
    b.count = 0;
    if (drawn == 0) return;
    alignas(16) std::uint32_t colors[4];
    if (divisor == 0 || divisor == 255) {
      __m128i c = raster_modulate_lanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texels)),
                                        _mm_load_si128(reinterpret_cast<const __m128i*>(b.c)));
      if (fogged) c = raster_fog_lanes(c, fog_color16, _mm_load_si128(reinterpret_cast<const __m128i*>(b.fog)));
      _mm_store_si128(reinterpret_cast<__m128i*>(colors), c);
    } else {
      for (int k = 0; k < 4; ++k) {
        colors[k] = raster_modulate(texels[k], b.c[k], divisor);
        if (fogged) colors[k] = raster_fog(colors[k], fog_color16, static_cast<std::uint32_t>(b.fog[k]));
      }
    }
    for (; drawn != 0; drawn &= drawn - 1) {
      const int k = __builtin_ctz(static_cast<unsigned>(drawn));
      finish(b.pixels[k], colors[k], coverages[k]);
    }
  };
  const auto sample_batch = [&](RasterFilterBatch& b) {
    std::uint32_t texels[4];
    float coverages[4];
    const std::int32_t drawn =
        sample_filtered_lanes(s, *texture, b.footprint, (1 << b.count) - 1, b.u, b.v, texels, coverages);
    finish_lanes(b, drawn, texels, coverages);
  };
  const auto sample_pair = [&] {
    alignas(32) float u[8], v[8];
    std::copy_n(held->u, 4, u);
    std::copy_n(batch->u, 4, u + 4);
    std::copy_n(held->v, 4, v);
    std::copy_n(batch->v, 4, v + 4);
    std::uint32_t texels[8];
    float coverages[8];
    const std::int32_t lanes = 0xF | ((1 << batch->count) - 1) << 4;
    const std::int32_t drawn =
        sample_filtered_pairs(s, *texture, held->footprint, batch->footprint, lanes, u, v, texels, coverages);
    finish_lanes(*held, drawn & 0xF, texels, coverages);
    finish_lanes(*batch, drawn >> 4, texels + 4, coverages + 4);
  };
  // `row_end`: nothing may wait any longer.
  const auto flush = [&](bool row_end) {
    if (held->count != 0) {
      if (batch->count != 0 && filter_footprints_pair(held->footprint, batch->footprint)) {
        sample_pair();
        return;
      }
      sample_batch(*held);
    }
    if (batch->count == 0) return;
    if (pairs && batch->count == 4 && !row_end) {
      std::swap(batch, held);
      return;
    }
    sample_batch(*batch);
  };

  const std::int32_t y_first = std::max(s.min_y, first_row), y_last = std::min(s.max_y, end_row - 1);
  for (std::int32_t y = y_first; y <= y_last; ++y) {
    const float sample_y = static_cast<float>(y) + 0.5f;
    std::int32_t x_first = 0, x_last = -1;
    if (!raster_row_span(s, sample_y, x_first, x_last)) continue;
    const __m128 r0 = _mm_set1_ps((sample_y - p1.y) * dx21), r1 = _mm_set1_ps((sample_y - p2.y) * dx02),
                 r2 = _mm_set1_ps((sample_y - p0.y) * dx10);
    const std::size_t row = std::size_t(y) * stride;
    for (std::int32_t x4 = x_first; x4 <= x_last; x4 += 4) {
      // x + 0.5 for the four columns (exact: the columns are far below 2^22).
      const __m128 sample_x = _mm_add_ps(_mm_set1_ps(static_cast<float>(x4)), centres);
      const __m128 w0v = _mm_div_ps(_mm_sub_ps(r0, _mm_mul_ps(_mm_sub_ps(sample_x, x1), ey21)), area);
      const __m128 w1v = _mm_div_ps(_mm_sub_ps(r1, _mm_mul_ps(_mm_sub_ps(sample_x, x2), ey02)), area);
      const __m128 w2v = _mm_div_ps(_mm_sub_ps(r2, _mm_mul_ps(_mm_sub_ps(sample_x, x0), ey10)), area);
      // A weight below 0 rejects the pixel (NaN does not); one of exactly 0
      // keeps it only on an inclusive edge.
      __m128 keep = _mm_and_ps(_mm_and_ps(_mm_cmpnlt_ps(w0v, zero), _mm_cmpnlt_ps(w1v, zero)), _mm_cmpnlt_ps(w2v, zero));
      keep = _mm_and_ps(keep, _mm_or_ps(_mm_cmpneq_ps(w0v, zero), on_edge0));
      keep = _mm_and_ps(keep, _mm_or_ps(_mm_cmpneq_ps(w1v, zero), on_edge1));
      keep = _mm_and_ps(keep, _mm_or_ps(_mm_cmpneq_ps(w2v, zero), on_edge2));
      int lanes = _mm_movemask_ps(keep);
      if (x_last - x4 < 3) lanes &= (1 << (x_last - x4 + 1)) - 1;
      if (lanes == 0) continue;
      _mm_store_ps(w0s, w0v);
      _mm_store_ps(w1s, w1v);
      _mm_store_ps(w2s, w2v);
      const __m128 zv = _mm_add_ps(_mm_add_ps(z0, _mm_mul_ps(w1v, ez10)), _mm_mul_ps(w2v, ez20));
      _mm_store_ps(zs, zv);
      // The interpolations, as the scalar rules write them: ((w0 a0 + w1 a1) + w2 a2).
      const auto mix3 = [&](__m128 c0, __m128 c1, __m128 c2) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(w0v, c0), _mm_mul_ps(w1v, c1)), _mm_mul_ps(w2v, c2));
      };
      if (texture) {
        const __m128 rz = _mm_div_ps(_mm_set1_ps(1.0f), zv);
        _mm_store_ps(us, _mm_mul_ps(mix3(u0, u1, u2), rz));
        _mm_store_ps(vs, _mm_mul_ps(mix3(v0, v1, v2), rz));
      }
      if (vertex_alpha)
        _mm_store_ps(corner_alphas, _mm_min_ps(_mm_max_ps(mix3(a0, a1, a2), zero), _mm_set1_ps(1.0f)));
      if (fogged)
        _mm_store_si128(reinterpret_cast<__m128i*>(fogs),
                        _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(mix3(f0, f1, f2), zero), _mm_set1_ps(255.0f))));
      if (gouraud)
        _mm_store_si128(reinterpret_cast<__m128i*>(lits), raster_gouraud_lanes(w0v, w1v, w2v, light, setup_alpha));

      for (; lanes != 0; lanes &= lanes - 1) {
        const int lane = __builtin_ctz(static_cast<unsigned>(lanes));
        const std::int32_t x = x4 + lane;
        RasterPixel pixel;
        pixel.at = row + std::size_t(x);
        pixel.z = zs[lane];
        if (depth[pixel.at] > pixel.z) continue;
        pixel.m = material_alpha;
        if (vertex_alpha) pixel.m = pixel.m * corner_alphas[lane];
        if (!(pixel.m > 0.0f)) continue;
        pixel.w0 = w0s[lane];
        pixel.w1 = w1s[lane];
        pixel.w2 = w2s[lane];
        pixel.fog = fogs[lane];
        pixel.c = gouraud ? lits[lane] : setup_color;
        if (filtered) {
          // The pixel waits for the others of its footprint (kept over up
          // to four columns of a row), which are sampled together.
          // (A linear-only setup keeps the empty footprint it starts with.)
          const bool fresh = s.linear_only ? batch->count == 4 : (footprint.row != y || x - footprint.column > 3);
          if (fresh) {
            if (!s.linear_only) update_filter_footprint(s, *texture, us[lane], vs[lane], pixel.z, y, x, footprint);
            flush(false);
          }
          if (batch->count == 0) batch->footprint = footprint;
          batch->u[batch->count] = us[lane];
          batch->v[batch->count] = vs[lane];
          batch->c[batch->count] = pixel.c;
          batch->fog[batch->count] = pixel.fog;
          batch->pixels[batch->count++] = pixel;
          continue;
        }
        float t = 1.0f;
        if (texture) {
          const std::uint32_t texel = raster_point_texel(s, us[lane], vs[lane]);
          if ((texel >> 24) == 0) continue;
          pixel.c = raster_modulate(texel, pixel.c, divisor);
          if (blend != 0) t = static_cast<float>(texel >> 24) / 255.0f;
        }
        finish(pixel, fogged ? raster_fog(pixel.c, fog_color16, static_cast<std::uint32_t>(pixel.fog)) : pixel.c, t);
      }
    }
    flush(true);
  }
}

}  // namespace orvek

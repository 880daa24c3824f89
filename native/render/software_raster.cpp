// One setup's pixels: the exact coverage test with the fill rule, then depth,
// alpha, light, texture, fog and blend, in the console's order. A row is
// drawn in spans of up to 64 columns, each in passes over all its pixels:
// coverage, depth, alpha, interpolations and Gouraud light four pixels at a
// time, eight where the processor has AVX2; then the filtered texels, eight
// pixels at a time where the processor has AVX2 (each pixel with the
// footprint computed once at the pixel where it was set), else the
// footprints and texels four at a time; then modulation, fog and the writes
// four pixels at a time, or eight for opaque pixels on processors with
// AVX2. Every pixel gets the bits the rules give it one by one.
#include "render/software_raster.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <utility>

#include "render/blend_lanes.h"
#include "render/chunk_blend.h"
#include "render/filter_cache.h"
#include "render/raster_lanes.h"
#include "render/raster_math.h"

namespace orvek {

namespace {

// Off only in tests: the baseline code, the coverage test at every pixel and
// the writes one pixel at a time.
std::atomic<bool> raster_fast_paths{true};

// The pixels of one span of a row that pass coverage, depth and alpha
// (bit k of `live`: column first + k), with what the later passes read,
// column k at entry k. The eight entries past the end keep the reads and
// writes of a group of columns that starts in the span inside.
constexpr std::int32_t raster_span_columns = 64;
constexpr std::int32_t raster_span_entries = raster_span_columns + 8;
struct RasterSpan {
  std::int32_t first = 0;
  std::uint64_t live = 0;
  alignas(32) float z[raster_span_entries];
  alignas(32) float m[raster_span_entries];
  alignas(32) float u[raster_span_entries], v[raster_span_entries];
  alignas(32) float w0[raster_span_entries], w1[raster_span_entries], w2[raster_span_entries];
  alignas(32) std::int32_t fog[raster_span_entries];
  alignas(32) std::uint32_t c[raster_span_entries];
  alignas(32) std::uint32_t texel[raster_span_entries];
  alignas(32) float t[raster_span_entries];
  // For the eight-pixel filter: the u, v and 1/z of the pixels the span's
  // new footprints are computed at (from entry 1 on), those footprints
  // (entry 0: the one carried from the span before), and the entry of each
  // column's.
  static constexpr std::int32_t origin_entries = 32;
  alignas(32) float origin_u[origin_entries], origin_v[origin_entries], origin_z[origin_entries];
  FilterFootprintColumns origin_footprints;
  alignas(32) std::int32_t origin_of[raster_span_entries];
  // For the other filter paths: the new footprints of a span.
  std::array<FilterFootprint, raster_span_columns / 4 + 1> fresh_footprints;
};

// The span of the thread's setups, kept from one to the next: its numbers
// are all set (to 0) once, so that no lane of a group of columns ever reads
// unset ones, and no setup pays for setting them.
RasterSpan& raster_thread_span() {
  thread_local RasterSpan span{};
  return span;
}

// Up to four pixels of a span that share one footprint: entries base to
// base + 3, those of `lanes` (bit k: entry base + k).
struct RasterSpanBatch {
  const FilterFootprint* footprint;
  std::int32_t base, lanes;
};

// An edge counts pixels exactly on it when it runs upwards, or horizontally
// to the right: of two triangles sharing an edge exactly one does.
[[gnu::always_inline]] inline bool raster_inclusive(const SetupVertex& from, const SetupVertex& to) {
  return to.y < from.y || (to.y == from.y && to.x > from.x);
}

// One edge of a setup as the row spans read it: its first corner and
// inverse slope in doubles, and how far a crossing computed from the slope
// may lie from the one of the exact quotient.
struct RasterRowEdge {
  double x = 0, y = 0, slope = 0, error = 0;
};

[[gnu::always_inline]] inline RasterRowEdge raster_row_edge(const SetupVertex& a, const SetupVertex& b) {
  RasterRowEdge e;
  e.x = a.x;
  e.y = a.y;
  e.slope = a.y == b.y ? 0.0 : (double(b.x) - a.x) / (double(b.y) - a.y);
  // Three roundings of at most 2^-53 of terms below |a.x| + 2 |b.x - a.x|
  // apart from the quotient's own: 2^-48 of the corners' sizes bounds them
  // all. A vertical edge's crossing is its column exactly.
  e.error = b.x == a.x ? 0.0 : 0x1p-48 * (3.0 * (std::fabs(double(a.x)) + std::fabs(double(b.x))) + 1.0);
  return e;
}

// The edges of a setup as the row spans read them, with its corners ordered
// by height: a row between the top and the bottom one crosses the long edge
// from the top to the bottom corner, and one of the two others: the upper
// one above the middle corner, else the lower one (both cross at the middle
// corner's height, where either gives its column; a horizontal lower edge
// at the bottom crosses at its first corner, the long edge at the other).
// With the top and bottom at one height (`level`), the row at that height
// spans the three corners.
struct RasterRowEdges {
  float top, middle, bottom;
  bool level;
  double left, right;  // the columns of a level setup's corners
  RasterRowEdge longest;
  RasterRowEdge other[2];  // the upper and the lower edge
};

[[gnu::always_inline]] inline RasterRowEdges raster_row_edges(const TriangleSetup& s) {
  RasterRowEdges e;
  const SetupVertex* c[3] = {&s.p[0], &s.p[1], &s.p[2]};
  if (c[1]->y < c[0]->y) std::swap(c[0], c[1]);
  if (c[2]->y < c[1]->y) std::swap(c[1], c[2]);
  if (c[1]->y < c[0]->y) std::swap(c[0], c[1]);
  e.top = c[0]->y;
  e.middle = c[1]->y;
  e.bottom = c[2]->y;
  e.level = !(c[0]->y < c[2]->y);
  e.left = std::min({double(c[0]->x), double(c[1]->x), double(c[2]->x)});
  e.right = std::max({double(c[0]->x), double(c[1]->x), double(c[2]->x)});
  e.longest = raster_row_edge(*c[0], *c[2]);
  e.other[0] = raster_row_edge(*c[0], *c[1]);
  e.other[1] = raster_row_edge(*c[1], *c[2]);
  // At the middle corner's height the upper edge's crossing, computed
  // otherwise, may be the one that reaches furthest: the two edges share
  // the larger error.
  e.other[0].error = e.other[1].error = std::max(e.other[0].error, e.other[1].error);
  return e;
}

// The columns a row's sample height may cover: from the crossings of the
// edges spanning it, widened by one pixel on both sides for the exact test
// (and by the crossings' possible error, so that the span holds every
// column the exact quotients' would).
[[gnu::always_inline]] inline bool raster_row_span(const TriangleSetup& s, const RasterRowEdges& e, float sample_y,
                                                   std::int32_t& first, std::int32_t& last) {
  if (!(sample_y >= e.top && sample_y <= e.bottom)) return false;
  double lowest = e.left, highest = e.right;
  if (!e.level) {
    const RasterRowEdge& other = e.other[sample_y >= e.middle];
    const double x0 = e.longest.x + (double(sample_y) - e.longest.y) * e.longest.slope;
    const double x1 = other.x + (double(sample_y) - other.y) * other.slope;
    lowest = std::min(x0 - e.longest.error, x1 - other.error);
    highest = std::max(x0 + e.longest.error, x1 + other.error);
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

[[gnu::always_inline]] inline std::uint32_t raster_mix(std::uint32_t destination, std::uint32_t source, float t) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float d = static_cast<float>((destination >> shift) & 0xFFu);
    const float s = static_cast<float>((source >> shift) & 0xFFu);
    out |= raster_byte(d * (1.0f - t) + s * t + 0.5f) << shift;
  }
  return out;
}

// raster_mix of four pixels, lane k mixed by t[k].
[[gnu::always_inline]] inline __m128i raster_mix_lanes(__m128i destination, __m128i source, __m128 t) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128 rest = _mm_sub_ps(_mm_set1_ps(1.0f), t);
  __m128i out = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const auto channel = [&](__m128i d, __m128i s) {
    const __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(d, byte)), rest),
                                           _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(s, byte)), t)),
                                _mm_set1_ps(0.5f));
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f)));  // max picks 0 for NaN
  };
  out = _mm_or_si128(out, channel(destination, source));
  out = _mm_or_si128(out, _mm_slli_epi32(channel(_mm_srli_epi32(destination, 8), _mm_srli_epi32(source, 8)), 8));
  out = _mm_or_si128(out, _mm_slli_epi32(channel(_mm_srli_epi32(destination, 16), _mm_srli_epi32(source, 16)), 16));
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

// raster_modulate with any other divisor for four pixels. A product p is
// below 2^16, so the float quotient p / d is within 2^-8 / d of the exact
// one and never crosses the next integer: its truncation is p / d in integers.
[[gnu::always_inline]] inline __m128i raster_modulate_lanes_by(__m128i texels, __m128i colors, __m128 divisor) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  __m128i out = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (int shift = 0; shift <= 16; shift += 8) {
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m128i product = _mm_mullo_epi16(_mm_and_si128(_mm_srl_epi32(texels, count), byte),
                                            _mm_and_si128(_mm_srl_epi32(colors, count), byte));
    const __m128 quotient = _mm_min_ps(_mm_div_ps(_mm_cvtepi32_ps(product), divisor), _mm_set1_ps(255.0f));
    out = _mm_or_si128(out, _mm_sll_epi32(_mm_cvttps_epi32(quotient), count));
  }
  return out;
}

// raster_modulate with a divisor of 2^shift for four pixels: the float
// quotient of such a divisor is exact, so its truncation is the product
// shifted down.
[[gnu::always_inline]] inline __m128i raster_modulate_lanes_shifted(__m128i texels, __m128i colors, __m128i shift) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  // The unsigned minimum with 255: v less what v exceeds 255 by.
  const auto two = [&](__m128i t, __m128i c) {
    const __m128i v = _mm_srl_epi16(_mm_mullo_epi16(t, c), shift);
    return _mm_sub_epi16(v, _mm_subs_epu16(v, full));
  };
  const __m128i low = two(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(colors, zero));
  const __m128i high = two(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(colors, zero));
  return _mm_or_si128(_mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF)),
                      _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// The lane masks of the 16 four-bit lane sets.
alignas(16) constexpr std::int32_t raster_lane_masks[16][4] = {
    {0, 0, 0, 0},   {-1, 0, 0, 0},   {0, -1, 0, 0},   {-1, -1, 0, 0},   {0, 0, -1, 0},   {-1, 0, -1, 0},
    {0, -1, -1, 0}, {-1, -1, -1, 0}, {0, 0, 0, -1},   {-1, 0, 0, -1},   {0, -1, 0, -1},  {-1, -1, 0, -1},
    {0, 0, -1, -1}, {-1, 0, -1, -1}, {0, -1, -1, -1}, {-1, -1, -1, -1}};

// Fog of four pixels with their factors f (0 to 255): 255 keeps the colour,
// 0 gives the fog colour; alpha kept.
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

namespace {

// Code of eight lanes (AVX2) inside the rasteriser's pixels: only the AVX2
// form calls it.
#define ORVEK_RASTER_WIDE_LAMBDA __attribute__((target("avx2"), always_inline))

// The whole of raster_setup, compiled into each of the forms below; the
// AVX2 form (`wide`) covers eight pixels at a time.
template <bool wide>
[[gnu::always_inline]] inline void raster_setup_pixels(const RasterTargets& targets, const TriangleSetup& s,
                                                       std::int32_t first_row, std::int32_t end_row) {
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
  const GsBlendLanes gs_lanes = gs_blend_lanes(gs_alpha);
  const SceneTexture* const texture = s.texture;
  const bool filtered = texture && s.filtered;
  const bool linear_only = s.linear_only != 0;
  const std::uint32_t setup_color = s.color, divisor = s.modulate_divisor;
  const bool byte_divisor = divisor == 0 || divisor == 255;
  // The products are below 2^16: a divisor of 2^16 or more leaves 0 either way.
  const bool shifted_divisor = !byte_divisor && (divisor & (divisor - 1)) == 0 && divisor <= 0x8000u;
  const __m128i divisor_shift = _mm_cvtsi32_si128(shifted_divisor ? __builtin_ctz(divisor) : 0);
  const __m128 divided_by = _mm_set1_ps(static_cast<float>(divisor));
  const std::int32_t blend = s.blend;
  const bool gouraud = s.gouraud != 0, vertex_alpha = s.vertex_alpha != 0, fogged = s.fogged != 0;
  const bool depth_write = s.depth_write != 0, depth_only = s.depth_only != 0, general_water = s.general_water != 0;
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
  const std::int32_t stride = targets.stride;
  // The weights are kept only for what reads them after the first pass.
  const bool keep_weights = transported != nullptr || wireframe;
  // The fast paths (off only in tests, which then draw by the rules one
  // pixel at a time).
  const bool fast_paths = raster_fast_paths.load(std::memory_order_relaxed);
  // Opaque pixels are written four at a time (those of partial coverage
  // mixed with what lies below).
  const bool plain_writes = fast_paths && blend != 1 && blend != 2 && blend != 3 && !depth_only && !wireframe;
  const __m128 td0 = _mm_set1_ps(p0.transported_depth), td1 = _mm_set1_ps(p1.transported_depth),
               td2 = _mm_set1_ps(p2.transported_depth);
  const bool gs_blend = fast_paths && (blend == 2 || blend == 3);
  const bool pairs = filtered && fast_paths && filter_pairs_supported();
  // Eight pixels at once whatever their footprints, where the chain is laid out for it.
  const bool octets = pairs && filter_octets_ready(s, *texture);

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
  const __m128 f0 = _mm_set1_ps(s.fog[0]), f1 = _mm_set1_ps(s.fog[1]), f2 = _mm_set1_ps(s.fog[2]);
  const __m128 a0 = _mm_set1_ps(s.alpha[0]), a1 = _mm_set1_ps(s.alpha[1]), a2 = _mm_set1_ps(s.alpha[2]);
  const __m128 material = _mm_set1_ps(material_alpha);
  const __m128i plain_color = _mm_set1_epi32(static_cast<int>(setup_color));

  RasterSpan& span = raster_thread_span();
  span.first = 0;
  span.live = 0;
  // The footprint of the last filtered pixel: it serves the next pixels of
  // its row up to three columns on, in this span or the next.
  FilterFootprint footprint;
  const FilterFootprint linear_footprint;  // what a linear-only setup samples with
  RasterSpanBatch batches[raster_span_columns];
  // For the eight-pixel filter: where the footprint of the last filtered
  // pixel was computed.
  std::int32_t origin_row = -1, origin_column = 0;

  // The rest of a pixel once its fogged colour c and coverage t are known:
  // blend and the writes.
  const auto finish = [&](std::size_t at, std::int32_t k, std::uint32_t c, float t) __attribute__((always_inline)) {
    const float z = span.z[k];
    std::uint32_t& destination = color[at];
    const float alpha = t * span.m[k];
    if (blend == 1) {
      destination = raster_add(destination, c, alpha);
      return;
    }
    if (blend == 2 || blend == 3) {
      destination = blend_gs(gs_alpha, c, destination, alpha);
      if (depth_write && (general_water ? alpha > 0.0f : alpha >= 0.5f)) depth[at] = z;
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
      if (transported)
        transported[at] = span.w0[k] * p0.transported_depth + span.w1[k] * p1.transported_depth +
                          span.w2[k] * p2.transported_depth;
    }
    if (wireframe && std::min({span.w0[k], span.w1[k], span.w2[k]}) > 0.025f) c = clear_color;
    destination = c;
  };

  // The weights of the four columns from x4 on of the row whose edge terms
  // are r0, r1 and r2.
  const auto weights = [&](std::int32_t x4, __m128 r0, __m128 r1, __m128 r2, __m128& w0v, __m128& w1v,
                           __m128& w2v) __attribute__((always_inline)) {
    // x + 0.5 for the four columns (exact: the columns are far below 2^22).
    const __m128 sample_x = _mm_add_ps(_mm_set1_ps(static_cast<float>(x4)), centres);
    w0v = _mm_div_ps(_mm_sub_ps(r0, _mm_mul_ps(_mm_sub_ps(sample_x, x1), ey21)), area);
    w1v = _mm_div_ps(_mm_sub_ps(r1, _mm_mul_ps(_mm_sub_ps(sample_x, x2), ey02)), area);
    w2v = _mm_div_ps(_mm_sub_ps(r2, _mm_mul_ps(_mm_sub_ps(sample_x, x0), ey10)), area);
  };

  // The weights of the four columns from x4 on, and the lanes the coverage
  // test keeps.
  const auto coverage = [&](std::int32_t x4, __m128 r0, __m128 r1, __m128 r2, __m128& w0v, __m128& w1v,
                            __m128& w2v) __attribute__((always_inline)) {
    weights(x4, r0, r1, r2, w0v, w1v, w2v);
    // A weight below 0 rejects the pixel (NaN does not); one of exactly 0
    // keeps it only on an inclusive edge.
    __m128 keep = _mm_and_ps(_mm_and_ps(_mm_cmpnlt_ps(w0v, zero), _mm_cmpnlt_ps(w1v, zero)), _mm_cmpnlt_ps(w2v, zero));
    keep = _mm_and_ps(keep, _mm_or_ps(_mm_cmpneq_ps(w0v, zero), on_edge0));
    keep = _mm_and_ps(keep, _mm_or_ps(_mm_cmpneq_ps(w1v, zero), on_edge1));
    keep = _mm_and_ps(keep, _mm_or_ps(_mm_cmpneq_ps(w2v, zero), on_edge2));
    return _mm_movemask_ps(keep);
  };

  // The first pass over columns [first, last] of row y (at most a span):
  // which pixels pass coverage, depth and alpha, with their depth, alpha,
  // texture coordinates, fog factor and colour. With `by_run` the row's
  // covered pixels are the columns [run_first, run_last], found before:
  // the weights are computed without the test.
  const auto cover = [&](std::int32_t y, std::int32_t first, std::int32_t last, __m128 r0, __m128 r1, __m128 r2,
                         bool by_run, std::int32_t run_first, std::int32_t run_last) {
    span.first = first;
    span.live = 0;
    const std::size_t row = std::size_t(y) * std::size_t(stride);
    std::uint64_t run = 0;
    if (by_run) {
      const std::int32_t from = std::max(first, run_first), to = std::min(last, run_last);
      const std::int32_t count = to - from + 1;
      if (count > 0) run = (count >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << count) - 1) << (from - first);
    }
    std::int32_t k4 = 0;
    for (; first + k4 <= last; k4 += 4) {
      const std::int32_t x4 = first + k4;
      __m128 w0v, w1v, w2v;
      int lanes;
      if (by_run) {
        lanes = static_cast<int>(run >> k4 & 0xF);
        if (lanes != 0) weights(x4, r0, r1, r2, w0v, w1v, w2v);
      } else {
        lanes = coverage(x4, r0, r1, r2, w0v, w1v, w2v);
        if (last - x4 < 3) lanes &= (1 << (last - x4 + 1)) - 1;
      }
      if (lanes != 0) {
        // Depth: a stored depth greater than the pixel's stops it (the test
        // passes on equal, and on NaN).
        const __m128 zv = _mm_add_ps(_mm_add_ps(z0, _mm_mul_ps(w1v, ez10)), _mm_mul_ps(w2v, ez20));
        if (x4 + 3 < stride) {
          lanes &= ~_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(depth + row + std::size_t(x4)), zv));
        } else {
          alignas(16) float zs[4];
          _mm_store_ps(zs, zv);
          for (int k = 0; k < 4; ++k)
            if ((lanes >> k & 1) && depth[row + std::size_t(x4 + k)] > zs[k]) lanes &= ~(1 << k);
        }
        // The interpolations, as the scalar rules write them: ((w0 a0 + w1 a1) + w2 a2).
        const auto mix3 = [&](__m128 c0, __m128 c1, __m128 c2) {
          return _mm_add_ps(_mm_add_ps(_mm_mul_ps(w0v, c0), _mm_mul_ps(w1v, c1)), _mm_mul_ps(w2v, c2));
        };
        // Material alpha, times the corner alphas' where the setup has them;
        // 0 or NaN stops the pixel.
        __m128 m = material;
        if (vertex_alpha) m = _mm_mul_ps(m, _mm_min_ps(_mm_max_ps(mix3(a0, a1, a2), zero), _mm_set1_ps(1.0f)));
        lanes &= _mm_movemask_ps(_mm_cmpgt_ps(m, zero));
        if (lanes != 0) {
          span.live |= std::uint64_t(lanes) << k4;
          _mm_store_ps(span.z + k4, zv);
          _mm_store_ps(span.m + k4, m);
          if (keep_weights) {
            _mm_store_ps(span.w0 + k4, w0v);
            _mm_store_ps(span.w1 + k4, w1v);
            _mm_store_ps(span.w2 + k4, w2v);
          }
          if (texture) {
            const __m128 rz = _mm_div_ps(_mm_set1_ps(1.0f), zv);
            _mm_store_ps(span.u + k4, _mm_mul_ps(mix3(u0, u1, u2), rz));
            _mm_store_ps(span.v + k4, _mm_mul_ps(mix3(v0, v1, v2), rz));
            _mm_store_si128(reinterpret_cast<__m128i*>(span.texel + k4), _mm_setzero_si128());
            _mm_store_ps(span.t + k4, zero);
          }
          if (fogged)
            _mm_store_si128(reinterpret_cast<__m128i*>(span.fog + k4),
                            _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(mix3(f0, f1, f2), zero), _mm_set1_ps(255.0f))));
          _mm_store_si128(reinterpret_cast<__m128i*>(span.c + k4),
                          gouraud ? raster_gouraud_lanes(w0v, w1v, w2v, light, setup_alpha) : plain_color);
          continue;
        }
      }
      if (texture) {
        // A footprint's other columns may read these (and not use them).
        _mm_store_ps(span.u + k4, zero);
        _mm_store_ps(span.v + k4, zero);
      }
    }
    if (texture) {
      _mm_store_ps(span.u + k4, zero);
      _mm_store_ps(span.v + k4, zero);
    }
  };

  // cover for eight columns at a time (the AVX2 form), each lane doing
  // what cover's lanes do. The row's edge terms come as numbers.
  const auto cover_wide = [&](std::int32_t y, std::int32_t first, std::int32_t last, float row0, float row1,
                              float row2, bool by_run, std::int32_t run_first,
                              std::int32_t run_last) __attribute__((target("avx2"))) {
    span.first = first;
    span.live = 0;
    const std::size_t row = std::size_t(y) * std::size_t(stride);
    std::uint64_t run = 0;
    if (by_run) {
      const std::int32_t from = std::max(first, run_first), to = std::min(last, run_last);
      const std::int32_t count = to - from + 1;
      if (count > 0) run = (count >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << count) - 1) << (from - first);
    }
    const __m256 zero8 = _mm256_setzero_ps(), one8 = _mm256_set1_ps(1.0f);
    const __m256 r0 = _mm256_set1_ps(row0), r1 = _mm256_set1_ps(row1), r2 = _mm256_set1_ps(row2);
    const __m256 area8 = _mm256_set1_ps(s.area);
    const __m256 px0 = _mm256_set1_ps(p0.x), px1 = _mm256_set1_ps(p1.x), px2 = _mm256_set1_ps(p2.x);
    const __m256 dy21v = _mm256_set1_ps(dy21), dy02v = _mm256_set1_ps(dy02), dy10v = _mm256_set1_ps(dy10);
    const __m256 centres8 = _mm256_setr_ps(0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f);
    const __m256 all8 = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    const __m256 edge0 = inc0 ? all8 : zero8, edge1 = inc1 ? all8 : zero8, edge2 = inc2 ? all8 : zero8;
    std::int32_t k8 = 0;
    for (; first + k8 <= last; k8 += 8) {
      const std::int32_t x8 = first + k8;
      int lanes = by_run ? static_cast<int>(run >> k8 & 0xFF) : 0xFF;
      __m256 w0v = zero8, w1v = zero8, w2v = zero8;
      if (lanes != 0) {
        // x + 0.5 for the eight columns (exact: the columns are far below 2^22).
        const __m256 sample_x = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(x8)), centres8);
        w0v = _mm256_div_ps(_mm256_sub_ps(r0, _mm256_mul_ps(_mm256_sub_ps(sample_x, px1), dy21v)), area8);
        w1v = _mm256_div_ps(_mm256_sub_ps(r1, _mm256_mul_ps(_mm256_sub_ps(sample_x, px2), dy02v)), area8);
        w2v = _mm256_div_ps(_mm256_sub_ps(r2, _mm256_mul_ps(_mm256_sub_ps(sample_x, px0), dy10v)), area8);
      }
      if (!by_run) {
        // A weight below 0 rejects the pixel (NaN does not); one of exactly 0
        // keeps it only on an inclusive edge.
        __m256 keep = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(w0v, zero8, _CMP_NLT_US),
                                                  _mm256_cmp_ps(w1v, zero8, _CMP_NLT_US)),
                                    _mm256_cmp_ps(w2v, zero8, _CMP_NLT_US));
        keep = _mm256_and_ps(keep, _mm256_or_ps(_mm256_cmp_ps(w0v, zero8, _CMP_NEQ_UQ), edge0));
        keep = _mm256_and_ps(keep, _mm256_or_ps(_mm256_cmp_ps(w1v, zero8, _CMP_NEQ_UQ), edge1));
        keep = _mm256_and_ps(keep, _mm256_or_ps(_mm256_cmp_ps(w2v, zero8, _CMP_NEQ_UQ), edge2));
        lanes = _mm256_movemask_ps(keep);
        // The row's last group keeps its columns up to `last` (without a
        // branch: where a row ends varies from row to row).
        lanes &= 0xFF >> std::max(0, 7 - (last - x8));
      }
      if (lanes != 0) {
        const __m256 zv = _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(p0.inv_z), _mm256_mul_ps(w1v, _mm256_set1_ps(dz10))),
                                        _mm256_mul_ps(w2v, _mm256_set1_ps(dz20)));
        if (x8 + 7 < stride) {
          lanes &= ~_mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(depth + row + std::size_t(x8)), zv, _CMP_GT_OS));
        } else {
          alignas(32) float zs[8];
          _mm256_store_ps(zs, zv);
          for (int k = 0; k < 8; ++k)
            if ((lanes >> k & 1) && depth[row + std::size_t(x8 + k)] > zs[k]) lanes &= ~(1 << k);
        }
        const auto mix3 = [&](float c0, float c1, float c2) ORVEK_RASTER_WIDE_LAMBDA {
          return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(w0v, _mm256_set1_ps(c0)), _mm256_mul_ps(w1v, _mm256_set1_ps(c1))),
                               _mm256_mul_ps(w2v, _mm256_set1_ps(c2)));
        };
        __m256 m = _mm256_set1_ps(material_alpha);
        if (vertex_alpha)
          m = _mm256_mul_ps(m, _mm256_min_ps(_mm256_max_ps(mix3(s.alpha[0], s.alpha[1], s.alpha[2]), zero8), one8));
        lanes &= _mm256_movemask_ps(_mm256_cmp_ps(m, zero8, _CMP_GT_OS));
        if (lanes != 0) {
          span.live |= std::uint64_t(lanes) << k8;
          _mm256_store_ps(span.z + k8, zv);
          _mm256_store_ps(span.m + k8, m);
          if (keep_weights) {
            _mm256_store_ps(span.w0 + k8, w0v);
            _mm256_store_ps(span.w1 + k8, w1v);
            _mm256_store_ps(span.w2 + k8, w2v);
          }
          if (texture) {
            const __m256 rz = _mm256_div_ps(one8, zv);
            _mm256_store_ps(span.u + k8, _mm256_mul_ps(mix3(p0.u_over_z, p1.u_over_z, p2.u_over_z), rz));
            _mm256_store_ps(span.v + k8, _mm256_mul_ps(mix3(p0.v_over_z, p1.v_over_z, p2.v_over_z), rz));
            _mm256_store_si256(reinterpret_cast<__m256i*>(span.texel + k8), _mm256_setzero_si256());
            _mm256_store_ps(span.t + k8, zero8);
          }
          const __m256 byte_top = _mm256_set1_ps(255.0f);
          if (fogged)
            _mm256_store_si256(reinterpret_cast<__m256i*>(span.fog + k8),
                               _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(mix3(s.fog[0], s.fog[1], s.fog[2]), zero8), byte_top)));
          __m256i c = _mm256_set1_epi32(static_cast<int>(setup_color));
          if (gouraud) {
            // Each channel of the colour times its light interpolated with
            // the weights, rounded and limited to a byte (NaN gives 0).
            const auto lit = [&](int k) ORVEK_RASTER_WIDE_LAMBDA {
              const __m256 light = mix3(s.light[0][2 - k], s.light[1][2 - k], s.light[2][2 - k]);
              const __m256 value = _mm256_add_ps(
                  _mm256_mul_ps(light, _mm256_set1_ps(static_cast<float>(setup_color >> (8 * k) & 0xFFu))),
                  _mm256_set1_ps(0.5f));
              return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(value, zero8), byte_top));
            };
            c = _mm256_or_si256(_mm256_or_si256(lit(0), _mm256_slli_epi32(lit(1), 8)),
                                _mm256_or_si256(_mm256_slli_epi32(lit(2), 16),
                                                _mm256_set1_epi32(static_cast<int>(setup_color & 0xFF000000u))));
          }
          _mm256_store_si256(reinterpret_cast<__m256i*>(span.c + k8), c);
          continue;
        }
      }
      if (texture) {
        // A footprint's other columns may read these (and not use them).
        _mm256_store_ps(span.u + k8, zero8);
        _mm256_store_ps(span.v + k8, zero8);
      }
    }
    if (texture) {
      _mm256_store_ps(span.u + k8, zero8);
      _mm256_store_ps(span.v + k8, zero8);
    }
  };

  // Covered runs: where the area is at least 1 and the corners lie within
  // 2^24 pixels every weight is finite, and the coverage test of each edge
  // is monotonic along a row (the rounded differences, products and
  // quotients all are), so a row's covered pixels are one run of columns:
  // the test is made only where the run starts and ends, and the pixels
  // between are taken as covered.
  const auto within = [](float c) { return std::fabs(c) <= 16777216.0f; };
  const bool runs = fast_paths && s.area >= 1.0f && within(p0.x) &&
                    within(p0.y) && within(p1.x) && within(p1.y) && within(p2.x) && within(p2.y);
  // A flat setup: one depth over the whole triangle, one colour and alpha,
  // nothing interpolated. Its weights being finite, each pixel's depth is
  // the first corner's exactly: the other terms add weights times 0.
  const bool flat = runs && !texture && !gouraud && !vertex_alpha && !fogged && !keep_weights && dz10 == 0.0f &&
                    dz20 == 0.0f && p0.inv_z > 0.0f && material_alpha > 0.0f;
  const __m128 flat_z = z0;
  if (flat) {
    for (std::int32_t k = 0; k < raster_span_columns + 4; k += 4) {
      _mm_store_ps(span.z + k, flat_z);
      _mm_store_ps(span.m + k, material);
      _mm_store_si128(reinterpret_cast<__m128i*>(span.c + k), plain_color);
    }
  }

  // The covered run [run_first, run_last] of row y's columns [first, last];
  // false when the row has none.
  const auto covered_run = [&](std::int32_t first, std::int32_t last, __m128 r0, __m128 r1, __m128 r2,
                            std::int32_t& run_first, std::int32_t& run_last) {
    __m128 w0v, w1v, w2v;
    std::int32_t x4 = first;
    for (;; x4 += 4) {
      if (x4 > last) return false;
      int lanes = coverage(x4, r0, r1, r2, w0v, w1v, w2v);
      if (last - x4 < 3) lanes &= (1 << (last - x4 + 1)) - 1;
      if (lanes != 0) {
        run_first = x4 + __builtin_ctz(static_cast<unsigned>(lanes));
        break;
      }
    }
    // From the right: the first covered column bounds the search.
    for (x4 = last - 3;; x4 -= 4) {
      int lanes = coverage(x4, r0, r1, r2, w0v, w1v, w2v);
      if (run_first > x4) lanes &= ~((1 << (run_first - x4)) - 1);
      if (lanes != 0) {
        run_last = x4 + 31 - __builtin_clz(static_cast<unsigned>(lanes));
        return true;
      }
    }
  };

  // The live pixels of the flat setup's span [first, last] of row y whose
  // covered run is [run_first, run_last]: the run's pixels that pass depth.
  const auto flat_cover = [&](std::int32_t y, std::int32_t first, std::int32_t last, std::int32_t run_first,
                              std::int32_t run_last) {
    span.first = first;
    span.live = 0;
    const std::int32_t from = std::max(first, run_first), to = std::min(last, run_last);
    if (from > to) return;
    const std::size_t row = std::size_t(y) * std::size_t(stride);
    const std::int32_t count = to - from + 1;
    const std::uint64_t run = (count >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << count) - 1) << (from - first);
    for (std::int32_t k4 = (from - first) & ~3; k4 <= to - first; k4 += 4) {
      const std::int32_t x4 = first + k4;
      int lanes = static_cast<int>(run >> k4 & 0xF);
      if (x4 + 3 < stride) {
        lanes &= ~_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(depth + row + std::size_t(x4)), flat_z));
      } else {
        for (int k = 0; k < 4; ++k)
          if ((lanes >> k & 1) && depth[row + std::size_t(x4 + k)] > p0.inv_z) lanes &= ~(1 << k);
      }
      span.live |= std::uint64_t(lanes) << k4;
    }
  };

  // Filtered texels of the live pixels of row y's span, whose footprints
  // are each computed at the first pixel more than three columns past the
  // last one's: eight pixels at a time, each with the u, v and 1/z of where
  // its footprint is computed; or (without the eight-pixel filter) the new
  // footprints four at a time, then the texels of two footprints of equal
  // levels at once. Gives the drawn pixels.
  const auto sample_span = [&](std::int32_t y) -> std::uint64_t {
    if (octets) {
      std::int32_t origins = 0;  // new this span
      if (!linear_only) {
        // Each pixel's footprint origin, as below: the first pixel more than
        // three columns past the last origin becomes the next. Each origin's
        // footprint is computed once; the four columns from each origin are
        // given its entry. The pixels the carried footprint serves (up to
        // three columns past its origin) take entry 0; then each run of live
        // pixels past them takes origins every four columns from its first,
        // the last of which may serve the next run's first pixels too.
        std::int32_t row_of = origin_row, column_of = origin_column;
        std::uint64_t rest = span.live;
        if (row_of == y) {
          const std::int32_t reach = column_of + 3 - span.first;  // 2 at most
          if (reach >= 0) {
            rest &= ~std::uint64_t(0) << (reach + 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(span.origin_of), _mm_setzero_si128());
          }
        }
        while (rest != 0) {
          const auto from = static_cast<std::int32_t>(__builtin_ctzll(rest));
          const std::uint64_t ahead = ~(rest >> from);
          const std::int32_t length = ahead == 0 ? raster_span_columns - from
                                                 : static_cast<std::int32_t>(__builtin_ctzll(ahead));
          const std::int32_t end = from + ((length + 3) & ~3);  // past the last origin's columns
          for (std::int32_t k = from; k < end; k += 4) {
            ++origins;
            span.origin_u[origins] = span.u[k];
            span.origin_v[origins] = span.v[k];
            span.origin_z[origins] = span.z[k];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(span.origin_of + k), _mm_set1_epi32(origins));
          }
          row_of = y;
          column_of = span.first + end - 4;
          rest = end >= raster_span_columns ? 0 : rest & ~std::uint64_t(0) << end;
        }
        origin_row = row_of;
        origin_column = column_of;
        if (origins != 0)
          filter_octet_footprints(s, *texture, origins, span.origin_u + 1, span.origin_v + 1, span.origin_z + 1,
                                  span.origin_footprints, 1);
      }
      std::uint64_t drawn = 0;
      for (std::int32_t k8 = 0; k8 < raster_span_columns; k8 += 8) {
        const auto lanes = static_cast<std::int32_t>(span.live >> k8 & 0xFF);
        if (lanes == 0) continue;
        const std::int32_t got =
            sample_filtered_octet(s, *texture, span.origin_footprints, span.origin_of + k8, lanes, span.u + k8,
                                  span.v + k8, span.texel + k8, span.t + k8);
        drawn |= std::uint64_t(got) << k8;
      }
      if (origins != 0) {
        // The last origin's footprint serves the next span's first pixels.
        FilterFootprintColumns& from = span.origin_footprints;
        from.samples[0] = from.samples[origins];
        from.level[0] = from.level[origins];
        from.second_level[0] = from.second_level[origins];
        from.trilinear[0] = from.trilinear[origins];
        from.du[0] = from.du[origins];
        from.dv[0] = from.dv[origins];
        from.fraction[0] = from.fraction[origins];
      }
      return drawn;
    }
    std::int32_t batch_count = 0, fresh_count = 0;
    FilterFootprint* const fresh = span.fresh_footprints.data();
    alignas(16) float fresh_u[raster_span_columns / 4 + 1], fresh_v[raster_span_columns / 4 + 1],
        fresh_z[raster_span_columns / 4 + 1];
    // The footprint each batch takes is known once the new ones are
    // computed: one of `fresh`, or the one carried from before.
    const FilterFootprint carried = footprint;
    if (linear_only) {
      for (std::int32_t k4 = 0; k4 < raster_span_columns; k4 += 4) {
        const auto lanes = static_cast<std::int32_t>(span.live >> k4 & 0xF);
        if (lanes != 0) batches[batch_count++] = {&linear_footprint, k4, lanes};
      }
    } else {
      std::int32_t fresh_of[raster_span_columns];
      for (std::uint64_t rest = span.live; rest != 0;) {
        const auto k = static_cast<std::int32_t>(__builtin_ctzll(rest));
        const std::int32_t x = span.first + k;
        if (!(footprint.row == y && x - footprint.column <= 3)) {
          fresh_u[fresh_count] = span.u[k];
          fresh_v[fresh_count] = span.v[k];
          fresh_z[fresh_count] = span.z[k];
          footprint.row = y;
          footprint.column = x;
          ++fresh_count;
        }
        const std::int32_t reach = footprint.column + 3 - x;  // 0 to 3
        const auto lanes = static_cast<std::int32_t>(rest >> k) & ((2 << reach) - 1);
        rest &= ~(std::uint64_t(lanes) << k);
        fresh_of[batch_count] = fresh_count - 1;
        batches[batch_count++] = {nullptr, k, lanes};
      }
      if (fresh_count != 0) {
        filter_footprints(s, *texture, fresh_count, fresh_u, fresh_v, fresh_z, fresh);
        const FilterFootprint& last = fresh[fresh_count - 1];
        const std::int32_t row = footprint.row, column = footprint.column;
        footprint = last;
        footprint.row = row;
        footprint.column = column;
      }
      for (std::int32_t b = 0; b < batch_count; ++b)
        batches[b].footprint = fresh_of[b] < 0 ? &carried : &fresh[fresh_of[b]];
    }
    std::uint64_t drawn = 0;
    for (std::int32_t b = 0; b < batch_count; ++b) {
      const RasterSpanBatch& one = batches[b];
      if (pairs && b + 1 < batch_count && filter_footprints_pair(*one.footprint, *batches[b + 1].footprint)) {
        const RasterSpanBatch& two = batches[b + 1];
        alignas(32) float u[8], v[8];
        _mm_store_ps(u, _mm_loadu_ps(span.u + one.base));
        _mm_store_ps(u + 4, _mm_loadu_ps(span.u + two.base));
        _mm_store_ps(v, _mm_loadu_ps(span.v + one.base));
        _mm_store_ps(v + 4, _mm_loadu_ps(span.v + two.base));
        alignas(32) std::uint32_t texels[8];
        alignas(32) float coverages[8];
        const std::int32_t lanes = one.lanes | two.lanes << 4;
        const std::int32_t got =
            sample_filtered_pairs(s, *texture, *one.footprint, *two.footprint, lanes, u, v, texels, coverages);
        ++b;
        if (got == 0) continue;
        // In base order: a later batch's unused entries land on its own
        // columns or later ones, which their own batch then writes.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(span.texel + one.base), _mm_load_si128(reinterpret_cast<const __m128i*>(texels)));
        _mm_storeu_ps(span.t + one.base, _mm_load_ps(coverages));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(span.texel + two.base),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(texels + 4)));
        _mm_storeu_ps(span.t + two.base, _mm_load_ps(coverages + 4));
        drawn |= std::uint64_t(got & 0xF) << one.base | std::uint64_t(got >> 4 & 0xF) << two.base;
        continue;
      }
      const std::int32_t got = sample_filtered_lanes(s, *texture, *one.footprint, one.lanes, span.u + one.base,
                                                     span.v + one.base, span.texel + one.base, span.t + one.base);
      drawn |= std::uint64_t(got) << one.base;
    }
    return drawn;
  };

  // Point-sampled texels of the live pixels; a texel of alpha 0 stops its pixel.
  const auto point_span = [&]() -> std::uint64_t {
    std::uint64_t drawn = 0;
    for (std::uint64_t rest = span.live; rest != 0; rest &= rest - 1) {
      const auto k = static_cast<std::int32_t>(__builtin_ctzll(rest));
      const std::uint32_t texel = raster_point_texel(s, span.u[k], span.v[k]);
      if ((texel >> 24) == 0) continue;
      span.texel[k] = texel;
      span.t[k] = blend != 0 ? static_cast<float>(texel >> 24) / 255.0f : 1.0f;
      drawn |= std::uint64_t(1) << k;
    }
    return drawn;
  };

  // The last pass over the drawn pixels of row y's span, four at a time:
  // texel times colour, fog, then blend and the writes.
  // Eight opaque pixels from entry k8 on (bit k of `lanes`: entry k8 + k) as
  // the four-pixel writes below do them, for the AVX2 form: texel times
  // colour by a divisor of 0 or 255, fog, the mix of partial coverage and
  // the writes.
  const auto write_wide = [&](std::size_t row, std::int32_t k8, std::int32_t lanes) __attribute__((target("avx2"))) {
    const __m256i zero8 = _mm256_setzero_si256(), byte8 = _mm256_set1_epi32(0xFF);
    const __m256i alpha8 = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    __m256i c = _mm256_load_si256(reinterpret_cast<const __m256i*>(span.c + k8));
    __m256 t = _mm256_set1_ps(1.0f);
    if (texture) {
      t = _mm256_load_ps(span.t + k8);
      const __m256i texels = _mm256_load_si256(reinterpret_cast<const __m256i*>(span.texel + k8));
      const __m256i reciprocal = _mm256_set1_epi16(static_cast<short>(0x8081));
      const auto two = [&](__m256i a, __m256i b) ORVEK_RASTER_WIDE_LAMBDA {
        return _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(a, b), reciprocal), 7);
      };
      const __m256i low = two(_mm256_unpacklo_epi8(texels, zero8), _mm256_unpacklo_epi8(c, zero8));
      const __m256i high = two(_mm256_unpackhi_epi8(texels, zero8), _mm256_unpackhi_epi8(c, zero8));
      c = _mm256_or_si256(_mm256_andnot_si256(alpha8, _mm256_packus_epi16(low, high)), alpha8);
    }
    if (fogged) {
      const __m256i f = _mm256_load_si256(reinterpret_cast<const __m256i*>(span.fog + k8));
      const __m256i full = _mm256_set1_epi16(255);
      const __m256i f16 = _mm256_packs_epi32(f, f);
      const __m256i doubled = _mm256_unpacklo_epi16(f16, f16);
      const __m256i fog = _mm256_broadcastsi128_si256(_mm_unpacklo_epi64(fog_color16, fog_color16));
      const auto two = [&](__m256i c16, __m256i f4) ORVEK_RASTER_WIDE_LAMBDA {
        return _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(c16, f4), _mm256_mullo_epi16(fog, _mm256_sub_epi16(full, f4))), 8);
      };
      const __m256i low = two(_mm256_unpacklo_epi8(c, zero8), _mm256_unpacklo_epi32(doubled, doubled));
      const __m256i high = two(_mm256_unpackhi_epi8(c, zero8), _mm256_unpackhi_epi32(doubled, doubled));
      c = _mm256_or_si256(_mm256_andnot_si256(alpha8, _mm256_packus_epi16(low, high)), _mm256_and_si256(c, alpha8));
    }
    const std::size_t at = row + std::size_t(span.first + k8);
    const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i mask = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(lanes), bits), bits);
    __m256i* const out = reinterpret_cast<__m256i*>(color + at);
    const __m256 partial = _mm256_cmp_ps(t, _mm256_set1_ps(0.999f), _CMP_LT_OS);
    const __m256i below = _mm256_loadu_si256(out);
    __m256 deep = _mm256_castsi256_ps(mask);
    if (_mm256_movemask_ps(partial) & lanes) {
      // raster_mix of each lane.
      const __m256 rest = _mm256_sub_ps(_mm256_set1_ps(1.0f), t);
      const auto channel = [&](__m256i d, __m256i src) ORVEK_RASTER_WIDE_LAMBDA {
        const __m256 v = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(d, byte8)), rest),
                                                     _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(src, byte8)), t)),
                                       _mm256_set1_ps(0.5f));
        return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
      };
      __m256i mixed = _mm256_or_si256(alpha8, channel(below, c));
      mixed = _mm256_or_si256(mixed, _mm256_slli_epi32(channel(_mm256_srli_epi32(below, 8), _mm256_srli_epi32(c, 8)), 8));
      mixed =
          _mm256_or_si256(mixed, _mm256_slli_epi32(channel(_mm256_srli_epi32(below, 16), _mm256_srli_epi32(c, 16)), 16));
      c = _mm256_blendv_epi8(c, mixed, _mm256_castps_si256(partial));
      deep = _mm256_andnot_ps(_mm256_cmp_ps(t, _mm256_set1_ps(0.5f), _CMP_LT_OS), deep);
    }
    _mm256_storeu_si256(out, _mm256_blendv_epi8(below, c, mask));
    if (depth_write) {
      const __m256 z = _mm256_load_ps(span.z + k8);
      _mm256_storeu_ps(depth + at, _mm256_blendv_ps(_mm256_loadu_ps(depth + at), z, deep));
      if (transported) {
        // As the scalar rule adds them: ((w0 d0 + w1 d1) + w2 d2).
        const __m256 d = _mm256_add_ps(
            _mm256_add_ps(_mm256_mul_ps(_mm256_load_ps(span.w0 + k8), _mm256_set1_ps(p0.transported_depth)),
                          _mm256_mul_ps(_mm256_load_ps(span.w1 + k8), _mm256_set1_ps(p1.transported_depth))),
            _mm256_mul_ps(_mm256_load_ps(span.w2 + k8), _mm256_set1_ps(p2.transported_depth)));
        _mm256_storeu_ps(transported + at, _mm256_blendv_ps(_mm256_loadu_ps(transported + at), d, deep));
      }
    }
  };
  const bool wide_writes = wide && plain_writes && (!texture || byte_divisor);

  // The four pixels from entry k4 on of row `row` (bit k of `lanes`: entry
  // k4 + k, some set).
  const auto write_quad = [&](std::size_t row, std::int32_t k4, std::int32_t lanes) {
    __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(span.c + k4));
    __m128 t = _mm_set1_ps(1.0f);
    if (texture) {
      t = _mm_load_ps(span.t + k4);
      if (byte_divisor) {
        c = raster_modulate_lanes(_mm_load_si128(reinterpret_cast<const __m128i*>(span.texel + k4)), c);
      } else if (shifted_divisor) {
        c = raster_modulate_lanes_shifted(_mm_load_si128(reinterpret_cast<const __m128i*>(span.texel + k4)), c,
                                          divisor_shift);
      } else {
        c = raster_modulate_lanes_by(_mm_load_si128(reinterpret_cast<const __m128i*>(span.texel + k4)), c,
                                     divided_by);
      }
    }
    if (fogged) c = raster_fog_lanes(c, fog_color16, _mm_load_si128(reinterpret_cast<const __m128i*>(span.fog + k4)));
    const std::int32_t x4 = span.first + k4;
    const std::size_t at = row + std::size_t(x4);
    const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(raster_lane_masks[lanes]));
    __m128i* const out = reinterpret_cast<__m128i*>(color + at);
    if (gs_blend && x4 + 3 < stride) {
      // Coverage times alpha k for the blend; the depth where k reaches
      // the switch's limit.
      const __m128 k = _mm_mul_ps(t, _mm_load_ps(span.m + k4));
      const __m128i destination = _mm_loadu_si128(out);
      const __m128i blended = blend_gs_lanes(gs_lanes, c, destination, k);
      _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(mask, blended), _mm_andnot_si128(mask, destination)));
      if (depth_write) {
        const __m128 deep = _mm_and_ps(_mm_castsi128_ps(mask), general_water ? _mm_cmpgt_ps(k, zero)
                                                                              : _mm_cmpge_ps(k, _mm_set1_ps(0.5f)));
        const __m128 z = _mm_load_ps(span.z + k4);
        _mm_storeu_ps(depth + at, _mm_or_ps(_mm_and_ps(deep, z), _mm_andnot_ps(deep, _mm_loadu_ps(depth + at))));
      }
      return;
    }
    if (plain_writes && x4 + 3 < stride) {
      // Full coverage (t not below 0.999) writes the colour as it is;
      // less mixes it with the destination, and below 0.5 writes no depth.
      const __m128 partial = _mm_cmplt_ps(t, _mm_set1_ps(0.999f));
      const __m128i below = _mm_loadu_si128(out);
      __m128 deep = _mm_castsi128_ps(mask);
      if (_mm_movemask_ps(partial) & lanes) {
        c = _mm_or_si128(_mm_and_si128(_mm_castps_si128(partial), raster_mix_lanes(below, c, t)),
                         _mm_andnot_si128(_mm_castps_si128(partial), c));
        deep = _mm_andnot_ps(_mm_cmplt_ps(t, _mm_set1_ps(0.5f)), deep);
      }
      _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(mask, c), _mm_andnot_si128(mask, below)));
      if (depth_write) {
        const __m128 z = _mm_load_ps(span.z + k4);
        _mm_storeu_ps(depth + at, _mm_or_ps(_mm_and_ps(deep, z), _mm_andnot_ps(deep, _mm_loadu_ps(depth + at))));
        if (transported) {
          // As the scalar rule adds them: ((w0 d0 + w1 d1) + w2 d2).
          const __m128 d = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(span.w0 + k4), td0),
                                                 _mm_mul_ps(_mm_load_ps(span.w1 + k4), td1)),
                                      _mm_mul_ps(_mm_load_ps(span.w2 + k4), td2));
          _mm_storeu_ps(transported + at,
                        _mm_or_ps(_mm_and_ps(deep, d), _mm_andnot_ps(deep, _mm_loadu_ps(transported + at))));
        }
      }
      return;
    }
    alignas(16) std::uint32_t colors[4];
    alignas(16) float coverages[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(colors), c);
    _mm_store_ps(coverages, t);
    for (int bits = lanes; bits != 0; bits &= bits - 1) {
      const int k = __builtin_ctz(static_cast<unsigned>(bits));
      finish(at + std::size_t(k), k4 + k, colors[k], coverages[k]);
    }
  };

  const auto write_span = [&](std::int32_t y, std::uint64_t drawn) {
    const std::size_t row = std::size_t(y) * std::size_t(stride);
    if constexpr (wide) {
      if (wide_writes) {
        // Eight columns at a time, but for a group running past the row's end.
        for (std::int32_t k8 = 0; k8 < raster_span_columns && (drawn >> k8) != 0; k8 += 8) {
          const auto lanes = static_cast<std::int32_t>(drawn >> k8 & 0xFF);
          if (lanes == 0) continue;
          if (span.first + k8 + 7 < stride) {
            write_wide(row, k8, lanes);
            continue;
          }
          if ((lanes & 0xF) != 0) write_quad(row, k8, lanes & 0xF);
          if ((lanes >> 4) != 0) write_quad(row, k8 + 4, lanes >> 4);
        }
        return;
      }
    }
    for (std::int32_t k4 = 0; k4 < raster_span_columns && (drawn >> k4) != 0; k4 += 4) {
      const auto lanes = static_cast<std::int32_t>(drawn >> k4 & 0xF);
      if (lanes != 0) write_quad(row, k4, lanes);
    }
  };

  const std::int32_t y_first = std::max(s.min_y, first_row), y_last = std::min(s.max_y, end_row - 1);
  const RasterRowEdges row_edges = raster_row_edges(s);
  for (std::int32_t y = y_first; y <= y_last; ++y) {
    const float sample_y = static_cast<float>(y) + 0.5f;
    std::int32_t x_first = 0, x_last = -1;
    if (!raster_row_span(s, row_edges, sample_y, x_first, x_last)) continue;
    const float row0 = (sample_y - p1.y) * dx21, row1 = (sample_y - p2.y) * dx02, row2 = (sample_y - p0.y) * dx10;
    const __m128 r0 = _mm_set1_ps(row0), r1 = _mm_set1_ps(row1), r2 = _mm_set1_ps(row2);
    // Rows of more than two groups of columns take the run; the eight-wide
    // cover tests coverage as it goes, as cheaply as it would take a run's
    // weights, but for the flat setups' rows.
    std::int32_t run_first = 0, run_last = -1;
    const bool by_run = runs && x_last - x_first >= 8 && (flat || !wide);
    if (by_run && !covered_run(x_first, x_last, r0, r1, r2, run_first, run_last)) continue;
    for (std::int32_t first = x_first; first <= x_last; first += raster_span_columns) {
      const std::int32_t last = std::min(x_last, first + raster_span_columns - 1);
      if (by_run && flat)
        flat_cover(y, first, last, run_first, run_last);
      else if constexpr (wide)
        cover_wide(y, first, last, row0, row1, row2, by_run, run_first, run_last);
      else
        cover(y, first, last, r0, r1, r2, by_run, run_first, run_last);
      if (span.live == 0) continue;
      const std::uint64_t drawn = !texture ? span.live : filtered ? sample_span(y) : point_span();
      write_span(y, drawn);
    }
  }
}

// The pixels' code for the x86-64 baseline, and again for processors with
// AVX2, where the same operations take the three-operand forms (no fused
// multiply-add: every product and sum is rounded as before, so the pictures
// are the same). Everything the setup's pixels call is inlined into each.
[[gnu::flatten]] void raster_setup_baseline(const RasterTargets& targets, const TriangleSetup& s,
                                            std::int32_t first_row, std::int32_t end_row) {
  raster_setup_pixels<false>(targets, s, first_row, end_row);
}

[[gnu::flatten]] __attribute__((target("avx2"))) void raster_setup_avx2(const RasterTargets& targets,
                                                                       const TriangleSetup& s, std::int32_t first_row,
                                                                       std::int32_t end_row) {
  raster_setup_pixels<true>(targets, s, first_row, end_row);
}

#undef ORVEK_RASTER_WIDE_LAMBDA

}  // namespace

void set_raster_fast_paths(bool allowed) { raster_fast_paths.store(allowed, std::memory_order_relaxed); }

void raster_setup(const RasterTargets& targets, const TriangleSetup& s, std::int32_t first_row, std::int32_t end_row) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && raster_fast_paths.load(std::memory_order_relaxed))
    raster_setup_avx2(targets, s, first_row, end_row);
  else
    raster_setup_baseline(targets, s, first_row, end_row);
}

}  // namespace orvek

// The screen-space rasterisers. All four share the triangle walk: the signed
// area, the pixel bounds, the sample point at the pixel centre in screen
// units, the three weights (a pixel with any negative weight is left out) and
// the blend over the frame. Everything is single-precision, each expression
// in the order written, so that an independent reference gets the same bytes.
// A colour's four channels travel as the four lanes of one SSE2 vector in
// memory order (blue, green, red, alpha); each lane does the scalar rule's
// operations in its order, so the lanes change nothing but the speed. On a
// processor with AVX2 the rows are walked eight pixels at a time, one pixel
// a lane, again with every operation of the rule in its order (and the
// conversions' out-of-range rule), so the bytes are the same; the texture
// lookups that wrap by a modulo of a size that is no power of two stay on
// the pixel-at-a-time walk.
#include "render/screen_raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

#include <immintrin.h>

#include "render/raster_lanes.h"
#include "render/scene_raster.h"
#include "render/software_raster.h"

namespace orvek {
namespace {

constexpr float kScreenUnitsX = 640.0f, kScreenUnitsY = 480.0f;
constexpr std::int64_t kScreenBandPixels = 16384;  // bounding boxes this large go to workers
constexpr std::int32_t kScreenBandRows = 8;
constexpr float kScreenPage = 256.0f;
// Equal corner alphas interpolate a hair below the integer; this lifts them
// back before the floor so that a uniform triangle keeps its alpha.
constexpr float kScreenAlphaLift = 1.0f / 1024.0f;

// A float as the console converts it: out of the 32-bit range, or NaN, gives
// the smallest integer.
std::int32_t screen_to_int(float v) {
  if (!(v >= -2147483648.0f && v < 2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// floor as an integer, with the conversion rule above; without the library
// call that a plain floor costs on the base instruction set.
std::int32_t screen_floor_int(float v) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
  const auto t = static_cast<std::int32_t>(v);
  return static_cast<float>(t) > v ? t - 1 : t;
}

// floor of a value known to lie within the 32-bit range.
float screen_floor(float v) { return static_cast<float>(screen_floor_int(v)); }

// The channels of 0xAARRGGBB as float lanes (blue, green, red, alpha).
[[gnu::always_inline]] inline __m128 screen_lanes(std::uint32_t c) {
  const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c)), _mm_setzero_si128());
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(bytes, _mm_setzero_si128()));
}

[[gnu::always_inline]] inline float screen_lane_alpha(__m128 v) { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, 0xFF)); }

// w0 * a + w1 * b + w2 * c in each lane.
[[gnu::always_inline]] inline __m128 screen_lerp_lanes(float w0, float w1, float w2, __m128 a, __m128 b, __m128 c) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(w0), a), _mm_mul_ps(_mm_set1_ps(w1), b)),
                    _mm_mul_ps(_mm_set1_ps(w2), c));
}

// floor in each lane with screen_floor's rule: the truncating conversion
// gives the smallest integer out of range, as screen_floor_int does.
[[gnu::always_inline]] inline __m128 screen_floor_lanes(__m128 v) {
  const __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
  return _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, v), _mm_set1_ps(1.0f)));
}

float screen_lerp(float w0, float w1, float w2, float a, float b, float c) { return w0 * a + w1 * b + w2 * c; }

// The console's coverage alpha of an interpolated alpha byte value, 0..1.
float screen_console_alpha(float a) { return screen_floor((a + 1.0f) * 0.5f + kScreenAlphaLift) / 128.0f; }

// Blends the source lanes over the pixel with `alpha` (clamped to 0..1).
// A NaN, which only out-of-range input makes, counts as 0.
[[gnu::always_inline]] inline void screen_blend(std::uint32_t& pixel, float alpha, __m128 source) {
  alpha = alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f;
  const __m128 v = _mm_add_ps(_mm_mul_ps(screen_lanes(pixel), _mm_set1_ps(1.0f - alpha)),
                              _mm_mul_ps(source, _mm_set1_ps(alpha)));
  const __m128 clamped = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  const __m128i words = _mm_cvttps_epi32(clamped);
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), _mm_setzero_si128());
  pixel = 0xFF000000u | static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
}

// A texel index wrapped into 0..n-1: a power of two by masking, any other
// size by ((n + i mod n) mod n).
std::int32_t screen_wrap(std::int32_t i, std::int32_t n) {
  if ((n & (n - 1)) == 0) return i & (n - 1);
  return (n + i % n) % n;
}

bool screen_walk_setup(const ScreenTarget& target, const float (&x)[3], const float (&y)[3], ScreenWalk& walk) {
  for (int k = 0; k < 3; ++k) walk.x[k] = x[k], walk.y[k] = y[k];
  walk.area = (y[2] - y[0]) * (x[1] - x[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  if (walk.area == 0 || !target.pixels || target.width <= 0 || target.height <= 0) return false;
  const float min_x = std::min({x[0], x[1], x[2]}), max_x = std::max({x[0], x[1], x[2]});
  const float min_y = std::min({y[0], y[1], y[2]}), max_y = std::max({y[0], y[1], y[2]});
  walk.column0 = std::max(0, screen_floor_int(target.x_scale * min_x));
  walk.column1 = std::min(target.width - 1, screen_to_int(std::ceil(target.x_scale * max_x)));
  walk.row0 = std::max(0, screen_floor_int(target.y_scale * min_y));
  walk.row1 = std::min(target.height - 1, screen_to_int(std::ceil(target.y_scale * max_y)));
  return walk.column0 <= walk.column1 && walk.row0 <= walk.row1;
}

// Calls shade(pixel, w0, w1, w2) for each covered pixel of rows first..last.
template <typename Shade>
void screen_walk_rows(const ScreenTarget& target, const ScreenWalk& t, std::int32_t first, std::int32_t last,
                      Shade&& shade) {
  for (std::int32_t j = first; j <= last; ++j) {
    const float py = (float(j) + 0.5f) / target.y_scale;
    std::uint32_t* row = target.pixels + std::size_t(j) * std::size_t(target.width);
    for (std::int32_t i = t.column0; i <= t.column1; ++i) {
      const float px = (float(i) + 0.5f) / target.x_scale;
      const float w0 = ((t.x[1] - px) * (t.y[2] - py) - (t.y[1] - py) * (t.x[2] - px)) / t.area;
      if (w0 < 0) continue;
      const float w1 = ((t.y[0] - py) * (t.x[2] - px) - (t.x[0] - px) * (t.y[2] - py)) / t.area;
      if (w1 < 0) continue;
      const float w2 = 1.0f - w0 - w1;
      if (w2 < 0) continue;
      shade(row[i], w0, w1, w2);
    }
  }
}

// The canvas triangle's nearest texel: truncated, clamped to the texture.
std::uint32_t canvas_nearest(const SceneTexture& texture, const TexturePixels& texels, float u, float v) {
  const float max_u = float(texture.width - 1), max_v = float(texture.height - 1);
  const auto column = static_cast<std::uint32_t>(std::isnan(u) ? 0.0f : std::clamp(u, 0.0f, max_u));
  const auto row = static_cast<std::uint32_t>(std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, max_v));
  return texels[std::size_t(row) * texture.width + column];
}

// A bilinear index: clamped when the axis does not repeat, else wrapped.
std::int32_t canvas_index(std::int32_t i, std::int32_t n, bool clamp) {
  return clamp ? std::clamp(i, 0, n - 1) : screen_wrap(i, n);
}

// The four texels' bilinear mix with weights k00, k10, k01, k11, in the
// order k00 t00 + k10 t10 + k01 t01 + k11 t11.
[[gnu::always_inline]] inline __m128 screen_mix_lanes(float k00, float k10, float k01, float k11, std::uint32_t t00,
                                                      std::uint32_t t10, std::uint32_t t01, std::uint32_t t11) {
  const __m128 a = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(k00), screen_lanes(t00)), _mm_mul_ps(_mm_set1_ps(k10), screen_lanes(t10)));
  return _mm_add_ps(_mm_add_ps(a, _mm_mul_ps(_mm_set1_ps(k01), screen_lanes(t01))),
                    _mm_mul_ps(_mm_set1_ps(k11), screen_lanes(t11)));
}

// The plain bilinear mix of the four texels around (u, v), alpha included.
__m128 canvas_bilinear(const SceneTexture& texture, const TexturePixels& texels, float u, float v) {
  const auto w = std::int32_t(texture.width), h = std::int32_t(texture.height);
  const float su = u - 0.5f, sv = v - 0.5f;
  const std::int32_t x0 = screen_floor_int(su), y0 = screen_floor_int(sv);
  const float fu = su - float(x0), fv = sv - float(y0);
  const std::int32_t c0 = canvas_index(x0, w, texture.clamp_u), c1 = canvas_index(x0 + 1, w, texture.clamp_u);
  const std::int32_t r0 = canvas_index(y0, h, texture.clamp_v), r1 = canvas_index(y0 + 1, h, texture.clamp_v);
  const float k00 = (1.0f - fu) * (1.0f - fv), k10 = fu * (1.0f - fv), k01 = (1.0f - fu) * fv, k11 = fu * fv;
  return screen_mix_lanes(k00, k10, k01, k11, texels[std::size_t(r0) * w + c0], texels[std::size_t(r0) * w + c1],
                          texels[std::size_t(r1) * w + c0], texels[std::size_t(r1) * w + c1]);
}

bool screen_texture_usable(const SceneTexture* texture) {
  if (!texture || texture->width == 0 || texture->height == 0) return false;
  return texture_pixels(*texture).size() >= std::size_t(texture->width) * texture->height;
}

// The coverage sampler's texel at normalised (u, v): colour lanes and its
// alpha (0..255).
__m128 coverage_sample(const SceneTexture& texture, const TexturePixels& texels, bool point, float u, float v,
                       float& alpha) {
  const auto w = std::int32_t(texture.width), h = std::int32_t(texture.height);
  const float fw = float(w), fh = float(h);
  if (point) {
    const std::int32_t c = screen_wrap(screen_floor_int(fw * u), w);
    const std::int32_t r = screen_wrap(screen_floor_int(fh * v), h);
    const std::uint32_t t = texels[std::size_t(r) * w + c];
    alpha = float(t >> 24);
    return screen_lanes(t);
  }
  const float fx = fw * u - 0.5f, fy = fh * v - 0.5f;
  const std::int32_t x0 = screen_floor_int(fx), y0 = screen_floor_int(fy);
  const float fu = fx - float(x0), fv = fy - float(y0);
  const std::int32_t c0 = screen_wrap(x0, w), c1 = screen_wrap(x0 + 1, w);
  const std::int32_t r0 = screen_wrap(y0, h), r1 = screen_wrap(y0 + 1, h);
  const std::uint32_t t00 = texels[std::size_t(r0) * w + c0], t10 = texels[std::size_t(r0) * w + c1];
  const std::uint32_t t01 = texels[std::size_t(r1) * w + c0], t11 = texels[std::size_t(r1) * w + c1];
  const float k00 = (1.0f - fu) * (1.0f - fv) * float(t00 >> 24), k10 = fu * (1.0f - fv) * float(t10 >> 24);
  const float k01 = (1.0f - fu) * fv * float(t01 >> 24), k11 = fu * fv * float(t11 >> 24);
  alpha = k00 + k10 + k01 + k11;
  if (!(alpha > 0)) return _mm_setzero_ps();
  return _mm_div_ps(screen_mix_lanes(k00, k10, k01, k11, t00, t10, t01, t11), _mm_set1_ps(alpha));
}

// A page texel corner as texture coordinates: (t + 0.5) * size / 256.
CanvasVertex canvas_corner(const OverlayCanvas& canvas, float x, float y, float tu, float tv, std::uint32_t colour) {
  const float w = canvas.texture ? float(canvas.texture->width) : 0.0f;
  const float h = canvas.texture ? float(canvas.texture->height) : 0.0f;
  return {x, y, (tu + 0.5f) * w / kScreenPage, (tv + 0.5f) * h / kScreenPage, colour};
}

void canvas_two_triangles(const OverlayCanvas& canvas, const CanvasVertex& tl, const CanvasVertex& tr,
                          const CanvasVertex& br, const CanvasVertex& bl) {
  draw_canvas_triangle(canvas, tl, tr, br, true);
  draw_canvas_triangle(canvas, tl, br, bl, true);
}

// ---- Eight pixels at a time (AVX2) ----

#define ORVEK_SCREEN_WIDE [[gnu::always_inline]] inline __attribute__((target("avx2")))
#define ORVEK_SCREEN_WIDE_LAMBDA __attribute__((target("avx2"), always_inline))

// Dividing by 128 and multiplying by 2^-7 round the same exact value: the
// same float.
constexpr float kWideEighth = 1.0f / 128.0f;

std::atomic<bool> screen_wide_allowed{true};

bool screen_has_avx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 && screen_wide_allowed.load(std::memory_order_relaxed);
}

// Textures whose texel indices fit the 32-bit lanes of a gather.
bool wide_texture(const SceneTexture& texture) {
  return std::uint64_t(texture.width) * texture.height < (std::uint64_t(1) << 31);
}

// floor with screen_floor's rule of an interpolated channel: in a covered
// lane no weight is below 0 (or it is NaN) and no corner's channel is, so the
// value is 0 or more, infinite or NaN. There floor is the truncation, and
// the out-of-range rule gives the smallest integer to both.
ORVEK_SCREEN_WIDE __m256 wide_floor_channel(__m256 v) { return _mm256_cvtepi32_ps(_mm256_cvttps_epi32(v)); }

// floor as integers with screen_floor_int's rule: out of range or NaN gives
// the smallest integer.
ORVEK_SCREEN_WIDE __m256i wide_floor_int(__m256 v) {
  const __m256i t = _mm256_cvttps_epi32(v);
  const __m256 back = _mm256_cvtepi32_ps(t);
  const __m256i below = _mm256_castps_si256(_mm256_cmp_ps(back, v, _CMP_GT_OQ));  // all ones: subtract 1
  const __m256 in_range = _mm256_and_ps(_mm256_cmp_ps(v, _mm256_set1_ps(-2147483648.0f), _CMP_GT_OQ),
                                        _mm256_cmp_ps(v, _mm256_set1_ps(2147483648.0f), _CMP_LT_OQ));
  return _mm256_blendv_epi8(_mm256_set1_epi32(std::numeric_limits<std::int32_t>::min()), _mm256_add_epi32(t, below),
                            _mm256_castps_si256(in_range));
}

ORVEK_SCREEN_WIDE __m256 wide_channel(__m256i p, int shift) {
  return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, shift), _mm256_set1_epi32(0xFF)));
}

// Eight colours as planes blue, green, red, alpha.
struct WidePlanes {
  __m256 c[4];
};

ORVEK_SCREEN_WIDE WidePlanes wide_planes(__m256i p) {
  return {{wide_channel(p, 0), wide_channel(p, 8), wide_channel(p, 16), wide_channel(p, 24)}};
}

ORVEK_SCREEN_WIDE WidePlanes wide_planes_of(std::uint32_t colour) { return wide_planes(_mm256_set1_epi32(int(colour))); }

// w0 * a + w1 * b + w2 * c.
ORVEK_SCREEN_WIDE __m256 wide_lerp(__m256 w0, __m256 w1, __m256 w2, __m256 a, __m256 b, __m256 c) {
  return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(w0, a), _mm256_mul_ps(w1, b)), _mm256_mul_ps(w2, c));
}

ORVEK_SCREEN_WIDE WidePlanes wide_lerp_planes(__m256 w0, __m256 w1, __m256 w2, const WidePlanes& a, const WidePlanes& b,
                                              const WidePlanes& c) {
  WidePlanes out;
  for (int k = 0; k < 4; ++k) out.c[k] = wide_lerp(w0, w1, w2, a.c[k], b.c[k], c.c[k]);
  return out;
}

ORVEK_SCREEN_WIDE __m256 wide_console_alpha(__m256 a) {
  return _mm256_mul_ps(wide_floor_channel(_mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(a, _mm256_set1_ps(1.0f)), _mm256_set1_ps(0.5f)),
                                                _mm256_set1_ps(kScreenAlphaLift))),
                       _mm256_set1_ps(kWideEighth));
}

// screen_blend of eight pixels: `dst` blended with the source planes.
ORVEK_SCREEN_WIDE __m256i wide_blend(__m256i dst, __m256 alpha, const WidePlanes& source) {
  const __m256 zero = _mm256_setzero_ps();
  alpha = _mm256_and_ps(_mm256_cmp_ps(alpha, zero, _CMP_GT_OQ), _mm256_min_ps(alpha, _mm256_set1_ps(1.0f)));
  const __m256 keep = _mm256_sub_ps(_mm256_set1_ps(1.0f), alpha);
  const WidePlanes d = wide_planes(dst);
  __m256i out = _mm256_set1_epi32(int(0xFF000000u));
  for (int k = 0; k < 3; ++k) {
    const __m256 v = _mm256_add_ps(_mm256_mul_ps(d.c[k], keep), _mm256_mul_ps(source.c[k], alpha));
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(v, zero), _mm256_set1_ps(255.0f));
    out = _mm256_or_si256(out, _mm256_slli_epi32(_mm256_cvttps_epi32(clamped), 8 * k));
  }
  return out;
}

// One walk step: the weights of pixels i .. i + 7 of a row and which of them
// are covered (no weight below 0, tested as the scalar walk does, so that a
// NaN counts as covered; and within the box).
struct WideStep {
  __m256 w0, w1, w2;
  __m256i covered;
};

// The weights of pixels i .. i + 7 at sample points x `px` on the row at
// `py`. A run whose first or second weight is below 0 at every pixel is
// known from the weights' numerators alone, without dividing: with a finite
// area and a numerator of at least 2^-60 of the area, the quotient is a
// normal number of the sign the two give; such a run comes back uncovered.
ORVEK_SCREEN_WIDE WideStep wide_step(const ScreenWalk& t, float py, std::int32_t i, __m256 px, bool quick_reject) {
  const __m256i index = _mm256_add_epi32(_mm256_set1_epi32(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256i boxed = _mm256_cmpgt_epi32(_mm256_set1_epi32(t.column1 + 1), index);
  const __m256 x0 = _mm256_sub_ps(_mm256_set1_ps(t.x[0]), px), x1 = _mm256_sub_ps(_mm256_set1_ps(t.x[1]), px);
  const __m256 x2 = _mm256_sub_ps(_mm256_set1_ps(t.x[2]), px);
  const __m256 y0 = _mm256_set1_ps(t.y[0] - py), y1 = _mm256_set1_ps(t.y[1] - py), y2 = _mm256_set1_ps(t.y[2] - py);
  const __m256 n0 = _mm256_sub_ps(_mm256_mul_ps(x1, y2), _mm256_mul_ps(y1, x2));
  const __m256 n1 = _mm256_sub_ps(_mm256_mul_ps(y0, x2), _mm256_mul_ps(x0, y2));
  WideStep s;
  if (quick_reject) {
    const __m256 sign = _mm256_set1_ps(t.area > 0 ? 1.0f : -1.0f);
    const __m256 limit = _mm256_set1_ps(-std::fabs(t.area) * 0x1p-60f);
    const __m256 outside = _mm256_or_ps(_mm256_cmp_ps(_mm256_mul_ps(n0, sign), limit, _CMP_LT_OQ),
                                        _mm256_cmp_ps(_mm256_mul_ps(n1, sign), limit, _CMP_LT_OQ));
    s.covered = _mm256_andnot_si256(_mm256_castps_si256(outside), boxed);
    if (_mm256_testz_si256(s.covered, s.covered)) return s;
  }
  const __m256 area = _mm256_set1_ps(t.area);
  s.w0 = _mm256_div_ps(n0, area);
  s.w1 = _mm256_div_ps(n1, area);
  s.w2 = _mm256_sub_ps(_mm256_sub_ps(_mm256_set1_ps(1.0f), s.w0), s.w1);
  const __m256 zero = _mm256_setzero_ps();
  const __m256 inside = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(s.w0, zero, _CMP_NLT_UQ), _mm256_cmp_ps(s.w1, zero, _CMP_NLT_UQ)),
                                      _mm256_cmp_ps(s.w2, zero, _CMP_NLT_UQ));
  s.covered = _mm256_and_si256(_mm256_castps_si256(inside), boxed);
  return s;
}

// The sample points' x of pixels i .. i + 7 of a row: float(i) + lane is
// float(i + lane) exactly, so a table filled from any column holds the same
// values as the pixel walk's.
ORVEK_SCREEN_WIDE __m256 wide_sample_x(const ScreenTarget& target, std::int32_t i) {
  const __m256 at = _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_set1_epi32(i)), _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7));
  return _mm256_div_ps(_mm256_add_ps(at, _mm256_set1_ps(0.5f)), _mm256_set1_ps(target.x_scale));
}

__attribute__((target("avx2"))) void wide_fill_sample_table(const ScreenTarget& target, std::int32_t column0,
                                                            std::int32_t column1, float* xs) {
  for (std::int32_t i = column0; i <= column1; i += 8) _mm256_storeu_ps(xs + i, wide_sample_x(target, i));
}

// Boxes narrower than this many columns are walked whole.
constexpr std::int32_t kSpanColumns = 128;

// The columns of the row at `py` outside of which the pixel test keeps no
// pixel, within the box: [first, last], empty when first > last. Along a row
// each weight is an affine function of the sample point's x (with the area
// as computed), and the weight the test computes in single precision lies
// within a few units of rounding of it: for the first two a relative error
// of at most 5 * 2^-24 of |x1 - px| |y2 - py| + |y1 - py| |x2 - px| (and its
// like) over |area|, plus what underflow loses; for the third the two
// others' errors and the rounding of its two subtractions. Where an exact
// weight lies below minus twice its bound (and a margin for evaluating it
// in double precision) the computed one is below 0, so the pixel is left
// out; the bounds are convex along the row, their largest at the box's
// ends. The span's own pixels still go through the test. Corners beyond
// 2^60, weights that could overflow and columns past 2^22 keep the box.
// (Evaluated in double precision with a reciprocal of the area: its
// rounding lies far inside the margin.)
void screen_row_span(const ScreenTarget& target, const ScreenWalk& t, float py, std::int32_t& first,
                     std::int32_t& last) {
  first = t.column0, last = t.column1;
  // A box of a few runs has little to narrow.
  if (t.column1 - t.column0 < kSpanColumns) return;
  if (!std::isfinite(t.area) || t.area == 0 || t.column0 < 0 || t.column1 >= (1 << 22)) return;
  if (!(target.x_scale > 0 && std::isfinite(target.x_scale))) return;
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(t.x[k]) <= 0x1p60f && std::fabs(t.y[k]) <= 0x1p60f)) return;
  const double u = 0x1p-24, area = t.area, size = std::fabs(area), inverse = 1 / area, inverse_size = 1 / size;
  const double x0 = t.x[0], x1 = t.x[1], x2 = t.x[2];
  const double y0 = double(t.y[0]) - py, y1 = double(t.y[1]) - py, y2 = double(t.y[2]) - py;
  const auto sample = [&](std::int32_t i) { return double((float(i) + 0.5f) / target.x_scale); };
  const double left = sample(t.column0), right = sample(t.column1);
  // Weight k at px is a[k] + b[k] px.
  double a[3] = {(x1 * y2 - y1 * x2) * inverse, (y0 * x2 - x0 * y2) * inverse, 0};
  double b[3] = {(y1 - y2) * inverse, (y2 - y0) * inverse, 0};
  a[2] = 1 - a[0] - a[1], b[2] = -b[0] - b[1];
  const auto spread0 = [&](double p) { return std::fabs(x1 - p) * std::fabs(y2) + std::fabs(y1) * std::fabs(x2 - p); };
  const auto spread1 = [&](double p) { return std::fabs(y0) * std::fabs(x2 - p) + std::fabs(x0 - p) * std::fabs(y2); };
  const double s0 = std::max(spread0(left), spread0(right)) * inverse_size;
  const double s1 = std::max(spread1(left), spread1(right)) * inverse_size;
  if (!(s0 < 0x1p100 && s1 < 0x1p100)) return;
  const auto largest = [&](double ak, double bk) { return std::max(std::fabs(ak + bk * left), std::fabs(ak + bk * right)); };
  const double lost = 0x1p-140 * inverse_size + 0x1p-140;
  const double e0 = 10 * u * s0 + lost, e1 = 10 * u * s1 + lost;
  const double e2 = e0 + e1 + 10 * u * (1 + largest(a[0], b[0]) + largest(a[1], b[1]) + e0 + e1);
  const double margins[3] = {e0, e1, e2};
  double lo = left, hi = right;
  for (int k = 0; k < 3; ++k) {
    const double m = margins[k] + 0x1p-40 * (std::fabs(a[k]) + std::fabs(b[k]) * right + 1);
    if (!std::isfinite(m)) return;
    if (b[k] == 0) {
      if (a[k] < -m) lo = right + 1;
      continue;
    }
    const double at = (-m - a[k]) / b[k];  // the weight is -m here
    if (b[k] > 0)
      lo = std::max(lo, at);
    else
      hi = std::min(hi, at);
  }
  if (!(lo <= hi)) {
    first = 1, last = 0;
    return;
  }
  // Columns whose sample points lie surely below lo or above hi: a sample
  // point is (i + 0.5) / scale rounded once.
  const double scale = target.x_scale;
  if (lo > left) first = std::max(first, std::int32_t(std::floor(lo * scale / (1 + 4 * u) - 0.5)));
  if (hi < right) last = std::min(last, std::int32_t(std::ceil(hi * scale / (1 - 4 * u) - 0.5)));
}

// Calls shade(pixels, step) -> new pixels for each run of eight pixels of
// rows first..last with a covered one; only covered pixels change. `xs`,
// when given, holds the sample points' x of the box's columns by column.
template <typename Shade>
ORVEK_SCREEN_WIDE void wide_walk_rows(const ScreenTarget& target, const ScreenWalk& t, std::int32_t first,
                                      std::int32_t last, const float* xs, Shade&& shade) {
  const bool quick_reject = std::isfinite(t.area);
  // A row's runs are walked in two passes over up to kRuns runs: first
  // their weights, then their shading. Each pass is a short chain of
  // operations of its own per run, so the processor keeps several runs in
  // flight where one long chain per run would leave it waiting.
  constexpr int kRuns = 16;
  WideStep steps[kRuns];
  std::int32_t columns[kRuns];
  for (std::int32_t j = first; j <= last; ++j) {
    const float py = (float(j) + 0.5f) / target.y_scale;
    std::uint32_t* row = target.pixels + std::size_t(j) * std::size_t(target.width);
    std::int32_t span_first = 0, span_last = 0;
    screen_row_span(target, t, py, span_first, span_last);
    if (span_first > span_last) continue;
    for (std::int32_t i = t.column0 + (span_first - t.column0) / 8 * 8; i <= span_last;) {
      int runs = 0;
      for (; runs < kRuns && i <= span_last; i += 8) {
        const __m256 px = xs ? _mm256_loadu_ps(xs + i) : wide_sample_x(target, i);
        steps[runs] = wide_step(t, py, i, px, quick_reject);
        columns[runs] = i;
        runs += _mm256_testz_si256(steps[runs].covered, steps[runs].covered) ? 0 : 1;
      }
      for (int k = 0; k < runs; ++k) {
        const WideStep& step = steps[k];
        int* at = reinterpret_cast<int*>(row + columns[k]);
        // Eight pixels inside the row are read and written whole, the
        // uncovered ones written back as they were (a row is only ever in
        // one thread's band, and a masked store costs several times a plain
        // one); past the row's end only the covered ones.
        if (columns[k] + 7 < target.width) {
          const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_blendv_epi8(dst, shade(dst, step), step.covered));
        } else {
          _mm256_maskstore_epi32(at, step.covered, shade(_mm256_maskload_epi32(at, step.covered), step));
        }
      }
    }
  }
}

// The untextured triangle of fill_screen_triangle and draw_canvas_triangle.
__attribute__((target("avx2"))) void wide_flat_rows(const ScreenTarget& target, const ScreenTriangle& triangle,
                                                    std::int32_t first, std::int32_t last, const float* xs) {
  const WidePlanes p0 = wide_planes_of(triangle.corner[0].colour), p1 = wide_planes_of(triangle.corner[1].colour);
  const WidePlanes p2 = wide_planes_of(triangle.corner[2].colour);
  wide_walk_rows(target, triangle.walk, first, last, xs, [&](__m256i dst, const WideStep& s) ORVEK_SCREEN_WIDE_LAMBDA {
    const WidePlanes c = wide_lerp_planes(s.w0, s.w1, s.w2, p0, p1, p2);
    return wide_blend(dst, wide_console_alpha(c.c[3]), c);
  });
}

// A texel index wrapped into 0..n-1 for a power of two n, or clamped.
ORVEK_SCREEN_WIDE __m256i wide_index(__m256i i, std::int32_t n, bool clamp) {
  if (clamp) return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), _mm256_set1_epi32(n - 1));
  return _mm256_and_si256(i, _mm256_set1_epi32(n - 1));
}

ORVEK_SCREEN_WIDE __m256i wide_gather(const std::uint32_t* texels, std::int32_t width, __m256i column, __m256i row,
                                     __m256i covered) {
  const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(row, _mm256_set1_epi32(width)), column);
  return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(texels), at, covered, 4);
}

// Whether all eight lanes hold the same value.
ORVEK_SCREEN_WIDE bool wide_same_lanes(__m256i v) {
  const __m256i first = _mm256_permutevar8x32_epi32(v, _mm256_setzero_si256());
  return _mm256_movemask_epi8(_mm256_cmpeq_epi32(v, first)) == -1;
}

// The first column of a run of eight texels of a row that holds every
// lane's column of `a` and of `b` (columns within the row); false when they
// spread wider or the row is shorter than eight.
ORVEK_SCREEN_WIDE bool wide_texel_run(std::int32_t width, __m256i a, __m256i b, __m256i& start) {
  if (width < 8) return false;
  __m256i low = _mm256_min_epi32(a, b);
  low = _mm256_min_epi32(low, _mm256_permute2x128_si256(low, low, 1));
  low = _mm256_min_epi32(low, _mm256_shuffle_epi32(low, 0x4E));
  low = _mm256_min_epi32(low, _mm256_shuffle_epi32(low, 0xB1));
  start = _mm256_min_epi32(low, _mm256_set1_epi32(width - 8));
  const __m256i spread = _mm256_or_si256(_mm256_sub_epi32(a, start), _mm256_sub_epi32(b, start));
  return _mm256_testz_si256(spread, _mm256_set1_epi32(~7));
}

// The eight texels of `row` (the same in every lane) from column `start` on.
ORVEK_SCREEN_WIDE __m256i wide_texel_row(const std::uint32_t* texels, std::int32_t width, __m256i row, __m256i start) {
  const std::size_t at = std::size_t(std::uint32_t(_mm256_cvtsi256_si32(row))) * std::size_t(width) +
                         std::size_t(std::uint32_t(_mm256_cvtsi256_si32(start)));
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + at));
}

// The texels at (column, row) of the lanes, every index within the texture.
// Eight neighbouring pixels mostly read a few neighbouring texels of one
// row: those come from one load of the row's eight texels, picked per lane;
// others are gathered. Uncovered lanes read a texel (or 0) never shown.
ORVEK_SCREEN_WIDE __m256i wide_texel(const std::uint32_t* texels, std::int32_t width, __m256i column, __m256i row,
                                    __m256i covered) {
  __m256i start;
  if (wide_same_lanes(row) && wide_texel_run(width, column, column, start))
    return _mm256_permutevar8x32_epi32(wide_texel_row(texels, width, row, start), _mm256_sub_epi32(column, start));
  return wide_gather(texels, width, column, row, covered);
}

// The four texels of a bilinear sample: (c0, r0), (c1, r0), (c0, r1),
// (c1, r1), as planes.
struct WideQuad {
  WidePlanes t00, t10, t01, t11;
};

ORVEK_SCREEN_WIDE WideQuad wide_texel_quad(const std::uint32_t* texels, std::int32_t width, __m256i c0, __m256i c1,
                                           __m256i r0, __m256i r1, __m256i covered) {
  __m256i start;
  if (wide_same_lanes(r0) && wide_same_lanes(r1) && wide_texel_run(width, c0, c1, start)) {
    const __m256i top = wide_texel_row(texels, width, r0, start), bottom = wide_texel_row(texels, width, r1, start);
    const __m256i d0 = _mm256_sub_epi32(c0, start), d1 = _mm256_sub_epi32(c1, start);
    return {wide_planes(_mm256_permutevar8x32_epi32(top, d0)), wide_planes(_mm256_permutevar8x32_epi32(top, d1)),
            wide_planes(_mm256_permutevar8x32_epi32(bottom, d0)), wide_planes(_mm256_permutevar8x32_epi32(bottom, d1))};
  }
  return {wide_planes(wide_gather(texels, width, c0, r0, covered)), wide_planes(wide_gather(texels, width, c1, r0, covered)),
          wide_planes(wide_gather(texels, width, c0, r1, covered)), wide_planes(wide_gather(texels, width, c1, r1, covered))};
}

// ((k00 t00 + k10 t10) + k01 t01) + k11 t11 per plane.
ORVEK_SCREEN_WIDE WidePlanes wide_mix(__m256 k00, __m256 k10, __m256 k01, __m256 k11, const WidePlanes& t00,
                                      const WidePlanes& t10, const WidePlanes& t01, const WidePlanes& t11) {
  WidePlanes out;
  for (int k = 0; k < 4; ++k)
    out.c[k] = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(k00, t00.c[k]), _mm256_mul_ps(k10, t10.c[k])),
                                           _mm256_mul_ps(k01, t01.c[k])),
                             _mm256_mul_ps(k11, t11.c[k]));
  return out;
}

// What a triangle of one colour (as every quad of a panel is) keeps the
// same at all its covered pixels. With its corners finite and within 2^60,
// every weight's numerator and the area are finite, so a covered pixel's
// weights are finite, none below 0, and sum to 1 within 2^-23; a channel a
// then interpolates to within 2^-13 of a. A floor of it whose argument lies
// half a unit from an integer at a gives that integer: the console alpha
// always (its lift keeps odd channels off the integer), floor(c / 2) for an
// odd channel or 0, floor((c + 1) / 2) for an even one.
struct WideUniform {
  bool alpha = false;
  float console_alpha = 0;
  bool half[3] = {}, half_up[3] = {};
  float half_value[3] = {}, half_up_value[3] = {};
};

WideUniform wide_uniform(const ScreenTriangle& triangle) {
  WideUniform u;
  const CanvasVertex* p = triangle.corner;
  if (p[0].colour != p[1].colour || p[1].colour != p[2].colour) return u;
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(p[k].x) <= 0x1p60f && std::fabs(p[k].y) <= 0x1p60f)) return u;
  const std::uint32_t colour = p[0].colour;
  u.alpha = true;
  u.console_alpha = screen_console_alpha(float(colour >> 24));
  for (int k = 0; k < 3; ++k) {
    const std::uint32_t a = colour >> (8 * k) & 0xFFu;
    u.half[k] = (a & 1u) != 0 || a == 0;
    u.half_value[k] = float(a / 2);
    u.half_up[k] = (a & 1u) == 0;
    u.half_up_value[k] = float(a / 2);
  }
  return u;
}

// The textured canvas triangle, nearest or bilinear. False when the texture
// wraps by a size that is no power of two (left to the scalar walk).
__attribute__((target("avx2"))) bool wide_canvas_rows(const ScreenTarget& canvas, const ScreenTriangle& triangle,
                                                      std::int32_t first, std::int32_t last, const float* xs) {
  const SceneTexture& texture = *triangle.texture;
  const CanvasVertex &p0 = triangle.corner[0], &p1 = triangle.corner[1], &p2 = triangle.corner[2];
  const bool bilinear = triangle.sampling;
  const auto w = std::int32_t(texture.width), h = std::int32_t(texture.height);
  const bool pow2_w = (w & (w - 1)) == 0, pow2_h = (h & (h - 1)) == 0;
  if (bilinear && ((!texture.clamp_u && !pow2_w) || (!texture.clamp_v && !pow2_h))) return false;
  const WidePlanes q0 = wide_planes_of(p0.colour), q1 = wide_planes_of(p1.colour), q2 = wide_planes_of(p2.colour);
  const __m256 u0 = _mm256_set1_ps(p0.u), u1 = _mm256_set1_ps(p1.u), u2 = _mm256_set1_ps(p2.u);
  const __m256 v0 = _mm256_set1_ps(p0.v), v1 = _mm256_set1_ps(p1.v), v2 = _mm256_set1_ps(p2.v);
  const std::uint32_t* data = triangle.texels->data();
  const __m256 half = _mm256_set1_ps(0.5f), one = _mm256_set1_ps(1.0f);
  const WideUniform same = wide_uniform(triangle);
  wide_walk_rows(canvas, triangle.walk, first, last, xs, [&](__m256i dst, const WideStep& s) ORVEK_SCREEN_WIDE_LAMBDA {
    __m256 alpha = same.alpha ? _mm256_set1_ps(same.console_alpha)
                              : wide_console_alpha(wide_lerp(s.w0, s.w1, s.w2, q0.c[3], q1.c[3], q2.c[3]));
    const __m256 u = wide_lerp(s.w0, s.w1, s.w2, u0, u1, u2), v = wide_lerp(s.w0, s.w1, s.w2, v0, v1, v2);
    WidePlanes tex;
    if (bilinear) {
      const __m256 su = _mm256_sub_ps(u, half), sv = _mm256_sub_ps(v, half);
      const __m256i x0 = wide_floor_int(su), y0 = wide_floor_int(sv);
      const __m256 fu = _mm256_sub_ps(su, _mm256_cvtepi32_ps(x0)), fv = _mm256_sub_ps(sv, _mm256_cvtepi32_ps(y0));
      const __m256i ones = _mm256_set1_epi32(1);
      const __m256i c0 = wide_index(x0, w, texture.clamp_u), c1 = wide_index(_mm256_add_epi32(x0, ones), w, texture.clamp_u);
      const __m256i r0 = wide_index(y0, h, texture.clamp_v), r1 = wide_index(_mm256_add_epi32(y0, ones), h, texture.clamp_v);
      const __m256 gu = _mm256_sub_ps(one, fu), gv = _mm256_sub_ps(one, fv);
      const WideQuad q = wide_texel_quad(data, w, c0, c1, r0, r1, s.covered);
      tex = wide_mix(_mm256_mul_ps(gu, gv), _mm256_mul_ps(fu, gv), _mm256_mul_ps(gu, fv), _mm256_mul_ps(fu, fv), q.t00,
                     q.t10, q.t01, q.t11);
    } else {
      // NaN samples column or row 0; the clamp then truncates.
      const __m256 zero = _mm256_setzero_ps();
      const __m256 cu = _mm256_and_ps(_mm256_cmp_ps(u, u, _CMP_ORD_Q), u), cv = _mm256_and_ps(_mm256_cmp_ps(v, v, _CMP_ORD_Q), v);
      const __m256i column = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(cu, zero), _mm256_set1_ps(float(w - 1))));
      const __m256i row = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(cv, zero), _mm256_set1_ps(float(h - 1))));
      tex = wide_planes(wide_texel(data, w, column, row, s.covered));
    }
    WidePlanes c;
    for (int k = 0; k < 3; ++k) {
      const __m256 floored =
          same.half[k] ? _mm256_set1_ps(same.half_value[k])
                       : wide_floor_channel(_mm256_mul_ps(wide_lerp(s.w0, s.w1, s.w2, q0.c[k], q1.c[k], q2.c[k]), half));
      c.c[k] = _mm256_mul_ps(_mm256_mul_ps(floored, tex.c[k]), _mm256_set1_ps(kWideEighth));
    }
    alpha = _mm256_div_ps(_mm256_mul_ps(alpha, tex.c[3]), _mm256_set1_ps(255.0f));
    return wide_blend(dst, alpha, c);
  });
  return true;
}

// Rows first..last of a coverage triangle. False when a texture size is no
// power of two (left to the scalar walk).
__attribute__((target("avx2"))) bool wide_coverage_rows(const ScreenTarget& target, const ScreenTriangle& triangle,
                                                        std::int32_t first, std::int32_t last, const float* xs) {
  const SceneTexture& texture = *triangle.texture;
  const CanvasVertex &p0 = triangle.corner[0], &p1 = triangle.corner[1], &p2 = triangle.corner[2];
  const bool point_sampling = triangle.sampling;
  const auto w = std::int32_t(texture.width), h = std::int32_t(texture.height);
  if ((w & (w - 1)) != 0 || (h & (h - 1)) != 0) return false;
  const WidePlanes q0 = wide_planes_of(p0.colour), q1 = wide_planes_of(p1.colour), q2 = wide_planes_of(p2.colour);
  const __m256 u0 = _mm256_set1_ps(p0.u), u1 = _mm256_set1_ps(p1.u), u2 = _mm256_set1_ps(p2.u);
  const __m256 v0 = _mm256_set1_ps(p0.v), v1 = _mm256_set1_ps(p1.v), v2 = _mm256_set1_ps(p2.v);
  const __m256 fw = _mm256_set1_ps(float(w)), fh = _mm256_set1_ps(float(h));
  const std::uint32_t* data = triangle.texels->data();
  const __m256 half = _mm256_set1_ps(0.5f), one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
  const WideUniform same = wide_uniform(triangle);
  wide_walk_rows(target, triangle.walk, first, last, xs, [&](__m256i dst, const WideStep& s) ORVEK_SCREEN_WIDE_LAMBDA {
    const __m256 u = wide_lerp(s.w0, s.w1, s.w2, u0, u1, u2), v = wide_lerp(s.w0, s.w1, s.w2, v0, v1, v2);
    WidePlanes tex;
    __m256 texel_alpha;
    if (point_sampling) {
      const __m256i column = wide_index(wide_floor_int(_mm256_mul_ps(fw, u)), w, false);
      const __m256i row = wide_index(wide_floor_int(_mm256_mul_ps(fh, v)), h, false);
      tex = wide_planes(wide_texel(data, w, column, row, s.covered));
      texel_alpha = tex.c[3];
    } else {
      const __m256 fx = _mm256_sub_ps(_mm256_mul_ps(fw, u), half), fy = _mm256_sub_ps(_mm256_mul_ps(fh, v), half);
      const __m256i x0 = wide_floor_int(fx), y0 = wide_floor_int(fy);
      const __m256 fu = _mm256_sub_ps(fx, _mm256_cvtepi32_ps(x0)), fv = _mm256_sub_ps(fy, _mm256_cvtepi32_ps(y0));
      const __m256i ones = _mm256_set1_epi32(1);
      const __m256i c0 = wide_index(x0, w, false), c1 = wide_index(_mm256_add_epi32(x0, ones), w, false);
      const __m256i r0 = wide_index(y0, h, false), r1 = wide_index(_mm256_add_epi32(y0, ones), h, false);
      const WideQuad q = wide_texel_quad(data, w, c0, c1, r0, r1, s.covered);
      const WidePlanes &t00 = q.t00, &t10 = q.t10, &t01 = q.t01, &t11 = q.t11;
      const __m256 gu = _mm256_sub_ps(one, fu), gv = _mm256_sub_ps(one, fv);
      const __m256 k00 = _mm256_mul_ps(_mm256_mul_ps(gu, gv), t00.c[3]), k10 = _mm256_mul_ps(_mm256_mul_ps(fu, gv), t10.c[3]);
      const __m256 k01 = _mm256_mul_ps(_mm256_mul_ps(gu, fv), t01.c[3]), k11 = _mm256_mul_ps(_mm256_mul_ps(fu, fv), t11.c[3]);
      texel_alpha = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(k00, k10), k01), k11);
      const __m256 some = _mm256_cmp_ps(texel_alpha, zero, _CMP_GT_OQ);
      tex = wide_mix(k00, k10, k01, k11, t00, t10, t01, t11);
      for (int k = 0; k < 3; ++k) tex.c[k] = _mm256_and_ps(some, _mm256_div_ps(tex.c[k], texel_alpha));
    }
    const __m256 console_alpha = same.alpha
                                     ? _mm256_set1_ps(same.console_alpha)
                                     : wide_console_alpha(wide_lerp(s.w0, s.w1, s.w2, q0.c[3], q1.c[3], q2.c[3]));
    const __m256 alpha =
        _mm256_min_ps(_mm256_div_ps(_mm256_mul_ps(console_alpha, texel_alpha), _mm256_set1_ps(255.0f)), one);
    WidePlanes source;
    for (int k = 0; k < 3; ++k) {
      const __m256 floored =
          same.half_up[k]
              ? _mm256_set1_ps(same.half_up_value[k])
              : wide_floor_channel(_mm256_mul_ps(_mm256_add_ps(wide_lerp(s.w0, s.w1, s.w2, q0.c[k], q1.c[k], q2.c[k]), one), half));
      source.c[k] = _mm256_mul_ps(_mm256_mul_ps(floored, _mm256_set1_ps(kWideEighth)), tex.c[k]);
    }
    // A pixel of alpha 0 or less (or NaN) is left alone.
    const __m256i shown = _mm256_castps_si256(_mm256_cmp_ps(alpha, zero, _CMP_GT_OQ));
    return _mm256_blendv_epi8(dst, wide_blend(dst, alpha, source), shown);
  });
  return true;
}

#undef ORVEK_SCREEN_WIDE
#undef ORVEK_SCREEN_WIDE_LAMBDA

// Rows first..last of the triangle, eight pixels at a time where the
// processor and the texture allow, else pixel by pixel.
void screen_triangle_rows(const ScreenTarget& target, const ScreenTriangle& triangle, std::int32_t first,
                          std::int32_t last, const float* xs) {
  const bool wide = screen_has_avx2();
  const CanvasVertex &p0 = triangle.corner[0], &p1 = triangle.corner[1], &p2 = triangle.corner[2];
  const __m128 c0 = screen_lanes(p0.colour), c1 = screen_lanes(p1.colour), c2 = screen_lanes(p2.colour);
  const ScreenWalk& walk = triangle.walk;
  switch (triangle.shade) {
    case ScreenTriangle::Shade::flat:
      if (wide) return wide_flat_rows(target, triangle, first, last, xs);
      screen_walk_rows(target, walk, first, last, [&](std::uint32_t& pixel, float w0, float w1, float w2) {
        const __m128 c = screen_lerp_lanes(w0, w1, w2, c0, c1, c2);
        screen_blend(pixel, screen_console_alpha(screen_lane_alpha(c)), c);
      });
      return;
    case ScreenTriangle::Shade::canvas: {
      const SceneTexture& texture = *triangle.texture;
      const TexturePixels& texels = *triangle.texels;
      if (wide && wide_texture(texture) && wide_canvas_rows(target, triangle, first, last, xs)) return;
      screen_walk_rows(target, walk, first, last, [&](std::uint32_t& pixel, float w0, float w1, float w2) {
        __m128 c = screen_lerp_lanes(w0, w1, w2, c0, c1, c2);
        float alpha = screen_console_alpha(screen_lane_alpha(c));
        const float u = screen_lerp(w0, w1, w2, p0.u, p1.u, p2.u), v = screen_lerp(w0, w1, w2, p0.v, p1.v, p2.v);
        const __m128 t = triangle.sampling ? canvas_bilinear(texture, texels, u, v)
                                           : screen_lanes(canvas_nearest(texture, texels, u, v));
        c = _mm_div_ps(_mm_mul_ps(screen_floor_lanes(_mm_mul_ps(c, _mm_set1_ps(0.5f))), t), _mm_set1_ps(128.0f));
        alpha = alpha * screen_lane_alpha(t) / 255.0f;
        screen_blend(pixel, alpha, c);
      });
      return;
    }
    case ScreenTriangle::Shade::coverage: {
      const SceneTexture& texture = *triangle.texture;
      const TexturePixels& texels = *triangle.texels;
      if (wide && wide_texture(texture) && wide_coverage_rows(target, triangle, first, last, xs)) return;
      screen_walk_rows(target, walk, first, last, [&](std::uint32_t& pixel, float w0, float w1, float w2) {
        const float u = screen_lerp(w0, w1, w2, p0.u, p1.u, p2.u), v = screen_lerp(w0, w1, w2, p0.v, p1.v, p2.v);
        float texel_alpha = 0;
        const __m128 t = coverage_sample(texture, texels, triangle.sampling, u, v, texel_alpha);
        const __m128 c = screen_lerp_lanes(w0, w1, w2, c0, c1, c2);
        const float alpha = std::min(1.0f, screen_console_alpha(screen_lane_alpha(c)) * texel_alpha / 255.0f);
        if (!(alpha > 0)) return;
        // floor((channel + 1) * 0.5) / 128 * texel channel.
        const __m128 scale = _mm_div_ps(
            screen_floor_lanes(_mm_mul_ps(_mm_add_ps(c, _mm_set1_ps(1.0f)), _mm_set1_ps(0.5f))), _mm_set1_ps(128.0f));
        screen_blend(pixel, alpha, _mm_mul_ps(scale, t));
      });
      return;
    }
  }
}

// Columns whose sample points a walk keeps in a table.
constexpr std::int32_t kWideColumns = 4096;
using SampleTable = float[kWideColumns + 8];

// The sample points' x of columns column0..column1 in `table` by column, or
// null when the walk goes pixel by pixel or the columns pass the table.
const float* screen_sample_table(const ScreenTarget& target, std::int32_t column0, std::int32_t column1,
                                 SampleTable& table) {
  if (!screen_has_avx2() || column0 < 0 || column1 >= kWideColumns) return nullptr;
  wide_fill_sample_table(target, column0, column1, table);
  return table;
}

// Draws rows row0..row1 through draw_rows(first, last) in bands of
// `band_rows` rows handed out to `workers` workers by one counter.
template <typename Rows>
void screen_run_bands(const ScreenTarget& target, std::int32_t row0, std::int32_t row1, std::int32_t workers,
                      std::int32_t band_rows, Rows&& draw_rows) {
  if (workers <= 1) {
    draw_rows(row0, row1);
    return;
  }
  std::atomic<std::int32_t> next{row0};
  auto bands = [&] {
    for (;;) {
      const std::int32_t first = next.fetch_add(band_rows);
      if (first > row1) return;
      draw_rows(first, std::min(first + band_rows - 1, row1));
    }
  };
  // One reference: small enough for the function to hold without allocating.
  const std::function<void()> work = [&bands] { bands(); };
  run_render_workers(work, workers, target.raster ? target.raster->start_thread : RasterThreadStarter{});
}

std::int32_t screen_thread_setting(const ScreenTarget& target) {
  return target.raster ? target.raster->render_threads : 0;
}

std::uint32_t screen_hardware(const ScreenTarget& target) {
  return target.hardware_threads ? target.hardware_threads : hardware_thread_count();
}

// One triangle on its own: the calling thread alone, or for a box of
// kScreenBandPixels or more the workers.
void screen_draw_alone(const ScreenTarget& target, const ScreenTriangle& triangle) {
  const ScreenWalk& walk = triangle.walk;
  const std::int64_t columns = std::int64_t(walk.column1) - walk.column0 + 1;
  const std::int64_t rows = std::int64_t(walk.row1) - walk.row0 + 1;
  const std::int32_t workers =
      columns * rows < kScreenBandPixels
          ? 1
          : coverage_worker_count(screen_thread_setting(target), screen_hardware(target), columns, rows);
  alignas(32) SampleTable table;
  const float* xs = screen_sample_table(target, walk.column0, walk.column1, table);
  screen_run_bands(target, walk.row0, walk.row1, workers, kScreenBandRows, [&](std::int32_t first, std::int32_t last) {
    screen_triangle_rows(target, triangle, first, last, xs);
  });
}

// The triangle into the target's batch, or drawn now.
void screen_draw(const ScreenTarget& target, const ScreenTriangle& triangle) {
  if (target.batch && target.batch->hold(target, triangle)) return;
  screen_draw_alone(target, triangle);
}

bool screen_same_frame(const ScreenTarget& a, const ScreenTarget& b) {
  return a.pixels == b.pixels && a.width == b.width && a.height == b.height && a.x_scale == b.x_scale &&
         a.y_scale == b.y_scale;
}

}  // namespace

void set_screen_wide_walk(bool allowed) { screen_wide_allowed.store(allowed, std::memory_order_relaxed); }

ScreenTarget screen_target(SceneRaster& raster) {
  ScreenTarget t;
  t.pixels = raster.color.data();
  t.width = raster.width;
  t.height = raster.height;
  t.x_scale = float(raster.width) / kScreenUnitsX;
  t.y_scale = float(raster.height) / kScreenUnitsY;
  t.raster = &raster;
  return t;
}

OverlayCanvas overlay_canvas(SceneRaster& raster, const SceneTexture* texture, bool bilinear) {
  OverlayCanvas canvas;
  static_cast<ScreenTarget&>(canvas) = screen_target(raster);
  canvas.texture = texture;
  canvas.bilinear = bilinear;
  return canvas;
}

ScreenBatch::ScreenBatch(const ScreenTarget& frame) : frame_(frame) { frame_.batch = nullptr; }

ScreenBatch::ScreenBatch(SceneRaster& raster) : frame_(screen_target(raster)) {}

ScreenTarget ScreenBatch::target() {
  ScreenTarget t = frame_;
  t.batch = this;
  return t;
}

OverlayCanvas ScreenBatch::canvas(const SceneTexture* texture, bool bilinear) {
  OverlayCanvas canvas;
  static_cast<ScreenTarget&>(canvas) = target();
  canvas.texture = texture;
  canvas.bilinear = bilinear;
  return canvas;
}

bool ScreenBatch::hold(const ScreenTarget& target, const ScreenTriangle& triangle) {
  // Another frame's triangle is drawn at once, after the held ones.
  if (!screen_same_frame(target, frame_)) {
    draw();
    return false;
  }
  if (size_ == kCapacity) draw();
  held_[size_++] = triangle;
  return true;
}

void ScreenBatch::draw() {
  const std::size_t count = size_;
  size_ = 0;
  if (count == 0) return;
  std::int32_t row0 = std::numeric_limits<std::int32_t>::max(), row1 = std::numeric_limits<std::int32_t>::min();
  std::int32_t column0 = row0, column1 = row1;
  std::int64_t pixels = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const ScreenWalk& w = held_[k].walk;
    row0 = std::min(row0, w.row0), row1 = std::max(row1, w.row1);
    column0 = std::min(column0, w.column0), column1 = std::max(column1, w.column1);
    pixels += (std::int64_t(w.column1) - w.column0 + 1) * (std::int64_t(w.row1) - w.row0 + 1);
  }
  const std::int32_t workers = batch_worker_count(screen_thread_setting(frame_), screen_hardware(frame_), pixels,
                                                  std::int64_t(row1) - row0 + 1);
  alignas(32) SampleTable table;
  const float* xs = screen_sample_table(frame_, column0, column1, table);
  screen_run_bands(frame_, row0, row1, workers, kScreenBandRows, [&](std::int32_t first, std::int32_t last) {
    for (std::size_t k = 0; k < count; ++k) {
      const ScreenTriangle& triangle = held_[k];
      const std::int32_t from = std::max(first, triangle.walk.row0), to = std::min(last, triangle.walk.row1);
      if (from <= to) screen_triangle_rows(frame_, triangle, from, to, xs);
    }
  });
}

void draw_canvas_triangle(const OverlayCanvas& canvas, const CanvasVertex& p0, const CanvasVertex& p1,
                          const CanvasVertex& p2, bool textured) {
  if (textured && !screen_texture_usable(canvas.texture)) return;
  ScreenTriangle triangle;
  if (!screen_walk_setup(canvas, {p0.x, p1.x, p2.x}, {p0.y, p1.y, p2.y}, triangle.walk)) return;
  triangle.shade = textured ? ScreenTriangle::Shade::canvas : ScreenTriangle::Shade::flat;
  triangle.sampling = canvas.bilinear;
  if (textured) triangle.texture = canvas.texture, triangle.texels = &texture_pixels(*canvas.texture);
  triangle.corner[0] = p0, triangle.corner[1] = p1, triangle.corner[2] = p2;
  screen_draw(canvas, triangle);
}

void emit_textured_quad(const OverlayCanvas& canvas, const OverlayQuad& quad, std::uint32_t colour) {
  const float px = quad.position[0], py = quad.position[1];
  auto corner = [&](float x, float y, std::uint32_t texel) {
    return canvas_corner(canvas, px + x, py + y, float(texel & 0xFFFFu), float(texel >> 16), colour);
  };
  canvas_two_triangles(canvas, corner(quad.x0, quad.y0, quad.texels[0]), corner(quad.x1, quad.y0, quad.texels[1]),
                       corner(quad.x1, quad.y1, quad.texels[2]), corner(quad.x0, quad.y1, quad.texels[3]));
}

void draw_canvas_rect(const OverlayCanvas& canvas, float x, float y, float w, float h, float tx, float ty, float tw,
                      float th, std::uint32_t colour) {
  canvas_two_triangles(canvas, canvas_corner(canvas, x, y, tx, ty, colour),
                       canvas_corner(canvas, x + w, y, tx + tw, ty, colour),
                       canvas_corner(canvas, x + w, y + h, tx + tw, ty + th, colour),
                       canvas_corner(canvas, x, y + h, tx, ty + th, colour));
}

void fill_screen_triangle(const ScreenTarget& target, const ScreenVertex& p0, const ScreenVertex& p1,
                          const ScreenVertex& p2) {
  ScreenTriangle triangle;
  if (!screen_walk_setup(target, {p0.x, p1.x, p2.x}, {p0.y, p1.y, p2.y}, triangle.walk)) return;
  triangle.corner[0] = {p0.x, p0.y, 0, 0, p0.colour};
  triangle.corner[1] = {p1.x, p1.y, 0, 0, p1.colour};
  triangle.corner[2] = {p2.x, p2.y, 0, 0, p2.colour};
  screen_draw(target, triangle);
}

namespace {

// min(T, max(1, rows / 8)) with T the setting or max(4, hardware - 2).
std::int32_t screen_band_workers(std::int32_t setting, std::uint32_t hardware, std::int64_t rows) {
  std::int32_t threads = setting;
  if (threads <= 0) {
    const std::int64_t h = std::max<std::int64_t>(1, hardware);
    threads = static_cast<std::int32_t>(std::max<std::int64_t>(4, h <= 2 ? 1 : h - 2));
  }
  const std::int64_t bands = std::max<std::int64_t>(1, rows / kScreenBandRows);
  return static_cast<std::int32_t>(std::min<std::int64_t>(threads, bands));
}

}  // namespace

std::int32_t coverage_worker_count(std::int32_t setting, std::uint32_t hardware, std::int64_t columns,
                                   std::int64_t rows) {
  if (columns * rows < kScreenBandPixels) return 1;
  return screen_band_workers(setting, hardware, rows);
}

std::int32_t batch_worker_count(std::int32_t setting, std::uint32_t hardware, std::int64_t pixels, std::int64_t rows) {
  if (pixels < kScreenBandPixels) return 1;
  return screen_band_workers(setting, hardware, rows);
}

void coverage_raster_triangle(const CoverageTarget& target, const CanvasVertex& p0, const CanvasVertex& p1,
                              const CanvasVertex& p2) {
  if (!screen_texture_usable(target.texture)) return;
  ScreenTriangle triangle;
  if (!screen_walk_setup(target, {p0.x, p1.x, p2.x}, {p0.y, p1.y, p2.y}, triangle.walk)) return;
  triangle.shade = ScreenTriangle::Shade::coverage;
  triangle.sampling = target.point_sampling;
  triangle.texture = target.texture;
  triangle.texels = &texture_pixels(*target.texture);
  triangle.corner[0] = p0, triangle.corner[1] = p1, triangle.corner[2] = p2;
  screen_draw(target, triangle);
}

}  // namespace orvek

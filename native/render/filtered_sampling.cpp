// The footprint filter of filtered setups: up to four bilinear samples along
// the pixel's major screen axis, on one mip level or mixed between two. The
// rasteriser samples up to four pixels of one footprint together, a lane per
// pixel, each lane doing the scalar rule's float operations in its order; on
// processors with AVX2 eight pixels go together, each with a footprint of its
// own, over the chains laid out with an edge texel at both ends of each row
// and an edge row above and below each level (or two footprints of equal
// levels and sample count, for chains not laid out).
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

#include "render/filter_cache.h"
#include "render/raster_lanes.h"
#include "render/raster_math.h"
#include "render/triangle_setup.h"

namespace orvek {

namespace {

// One mip level of the chain a setup samples: level 0 is the texture itself.
struct FilterLevel {
  const std::uint32_t* texels = nullptr;
  std::int32_t width = 1, height = 1;
};

FilterLevel filter_level(const SceneTexture& texture, const std::vector<TexturePixels>& chain, std::int32_t k) {
  if (k == 0)
    return {texture_pixels(texture).data(), static_cast<std::int32_t>(texture.width),
            static_cast<std::int32_t>(texture.height)};
  return {chain[static_cast<std::size_t>(k - 1)].data(), std::max(1, static_cast<std::int32_t>(texture.width >> k)),
          std::max(1, static_cast<std::int32_t>(texture.height >> k))};
}

// The level of detail of a footprint length x: log2 through a quadratic in
// the mantissa.
float filter_lod(float x) {
  // x = m * 2^e with m in [1, 2), read from the bits for the normal numbers
  // the footprint gives (at least 1e-6); frexp for anything else.
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t biased = bits >> 23 & 0xFFu;
  float m = 0.0f, e = 0.0f;
  if (biased != 0 && biased != 0xFFu && !(bits >> 31)) {
    m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    e = static_cast<float>(static_cast<std::int32_t>(biased) - 127);
  } else {
    int exponent = 0;
    const float fraction = std::frexp(x, &exponent);  // x = fraction * 2^exponent, fraction in [0.5, 1)
    m = fraction * 2.0f;
    e = static_cast<float>(exponent - 1);
  }
  return (2.0246658f - m * 0.34484842f) * m + e - 0.6748776f;
}

// Lanes of v limited to [low, high], as raster_clamp (NaN gives low).
[[gnu::always_inline]] inline __m128 filter_clamp_lanes(__m128 v, float low, float high) {
  const __m128 lo = _mm_set1_ps(low), hi = _mm_set1_ps(high);
  const __m128 below_high = _mm_cmple_ps(v, hi);
  const __m128 upper = _mm_or_ps(_mm_and_ps(below_high, v), _mm_andnot_ps(below_high, hi));
  const __m128 above_low = _mm_cmpge_ps(v, lo);
  return _mm_or_ps(_mm_and_ps(above_low, upper), _mm_andnot_ps(above_low, lo));
}

// Lanes of mask ? a : b.
[[gnu::always_inline]] inline __m128 filter_select(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
[[gnu::always_inline]] inline __m128i filter_select_int(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// The footprints of four pixels at once, a lane per pixel, each lane doing
// the scalar rule's float operations in its order: the derivatives, the
// sample count and the levels (not where they were computed). The divisions
// and square roots of four footprints then overlap instead of forming one
// long chain each.
void filter_footprint_lanes(const TriangleSetup& setup, const SceneTexture& texture, std::int32_t levels, __m128 u,
                            __m128 v, __m128 inv_z, FilterFootprint* fp, std::int32_t count) {
  const __m128 rz = _mm_div_ps(_mm_set1_ps(1.0f), inv_z);
  const float* g = setup.grad;
  const __m128 gx = _mm_set1_ps(g[4]), gy = _mm_set1_ps(g[5]);
  const __m128 dux = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(g[0]), _mm_mul_ps(gx, u)), rz);
  const __m128 dvx = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(g[2]), _mm_mul_ps(gx, v)), rz);
  const __m128 duy = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(g[1]), _mm_mul_ps(gy, u)), rz);
  const __m128 dvy = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(g[3]), _mm_mul_ps(gy, v)), rz);
  const float tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
  const __m128 tw2 = _mm_set1_ps(tw * tw), th2 = _mm_set1_ps(th * th);
  const auto length = [&](__m128 du, __m128 dv) {
    return _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(du, du), tw2), _mm_mul_ps(_mm_mul_ps(dv, dv), th2)));
  };
  const __m128 fx = length(dux, dvx), fy = length(duy, dvy);
  const __m128 along_x = _mm_cmpge_ps(fx, fy);
  const __m128 major = filter_select(along_x, fx, fy), minor = filter_select(along_x, fy, fx);
  const __m128 du = filter_select(along_x, dux, duy), dv = filter_select(along_x, dvx, dvy);
  // Both lengths above 1e-6: the ratio's count; else 4 with a major length, 1 without.
  const __m128 tiny = _mm_set1_ps(1e-6f);
  const __m128 has_major = _mm_cmpgt_ps(major, tiny);
  const __m128 both = _mm_and_ps(has_major, _mm_cmpgt_ps(minor, tiny));
  const __m128i ratio = _mm_cvttps_epi32(filter_clamp_lanes(_mm_add_ps(_mm_div_ps(major, minor), _mm_set1_ps(0.99f)), 1.0f, 4.0f));
  const __m128i alone = filter_select_int(_mm_castps_si128(has_major), _mm_set1_epi32(4), _mm_set1_epi32(1));
  const __m128i samples = filter_select_int(_mm_castps_si128(both), ratio, alone);
  // The level of detail of max(1e-6, major / n): the footprint's lengths
  // give normal numbers here, or infinity, which takes the scalar rule.
  const __m128 x = _mm_max_ps(_mm_div_ps(major, _mm_cvtepi32_ps(samples)), tiny);
  const __m128i bits = _mm_castps_si128(x);
  const __m128i biased = _mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xFF));
  const __m128 m = _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x007FFFFF)), _mm_set1_epi32(0x3F800000)));
  const __m128 e = _mm_cvtepi32_ps(_mm_sub_epi32(biased, _mm_set1_epi32(127)));
  __m128 lambda = _mm_sub_ps(
      _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(2.0246658f), _mm_mul_ps(m, _mm_set1_ps(0.34484842f))), m), e),
      _mm_set1_ps(0.6748776f));
  const int odd = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(biased, _mm_set1_epi32(0xFF))));
  if (odd != 0) {
    alignas(16) float xs[4], lambdas[4];
    _mm_store_ps(xs, x);
    _mm_store_ps(lambdas, lambda);
    for (int k = 0; k < 4; ++k)
      if (odd >> k & 1) lambdas[k] = filter_lod(xs[k]);
    lambda = _mm_load_ps(lambdas);
  }
  lambda = filter_clamp_lanes(lambda, 0.0f, static_cast<float>(levels));
  const __m128i level = _mm_cvttps_epi32(lambda);
  const __m128 fraction = _mm_sub_ps(lambda, _mm_cvtepi32_ps(level));
  const __m128i next = _mm_add_epi32(level, _mm_set1_epi32(1)), last = _mm_set1_epi32(levels);
  const __m128i second = filter_select_int(_mm_cmpgt_epi32(next, last), last, next);
  const __m128 trilinear = _mm_andnot_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(second, level)),
                                         _mm_cmpgt_ps(fraction, _mm_set1_ps(0.001f)));
  alignas(16) float dus[4], dvs[4], fractions[4];
  alignas(16) std::int32_t counts[4], firsts[4], seconds[4];
  _mm_store_ps(dus, du);
  _mm_store_ps(dvs, dv);
  _mm_store_ps(fractions, fraction);
  _mm_store_si128(reinterpret_cast<__m128i*>(counts), samples);
  _mm_store_si128(reinterpret_cast<__m128i*>(firsts), level);
  _mm_store_si128(reinterpret_cast<__m128i*>(seconds), second);
  const int mixed = _mm_movemask_ps(trilinear);
  for (std::int32_t k = 0; k < count; ++k) {
    FilterFootprint& f = fp[k];
    f.samples = counts[k];
    f.du = dus[k];
    f.dv = dvs[k];
    f.level = firsts[k];
    f.second_level = seconds[k];
    f.fraction = fractions[k];
    f.trilinear = (mixed >> k & 1) != 0;
  }
}

// The number of levels below level 0 in the chain the setup samples.
std::int32_t filter_levels(const TriangleSetup& setup, const SceneTexture& texture) {
  const TextureFilterCache& cache = *texture.filter_cache;
  return static_cast<std::int32_t>((setup.punch != 0 ? cache.plain_chain : cache.chain).size());
}

// The small steps of the per-pixel filter are forced inline: they run up to
// eight times a pixel, and unoptimised builds would call each.
#define ORVEK_FILTER_INLINE [[gnu::always_inline]] inline

// Four lanes of floor(v): exact for every float, like raster_floor.
ORVEK_FILTER_INLINE __m128 filter_floor_lanes(__m128 v) {
  const __m128 big = _mm_set1_ps(8388608.0f);
  const __m128 inside = _mm_and_ps(_mm_cmplt_ps(v, big), _mm_cmpgt_ps(v, _mm_sub_ps(_mm_setzero_ps(), big)));
  const __m128 keep = _mm_or_ps(_mm_andnot_ps(inside, _mm_castsi128_ps(_mm_set1_epi32(-1))),
                                _mm_cmpeq_ps(v, _mm_setzero_ps()));
  __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_and_ps(v, inside)));
  t = _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, v), _mm_set1_ps(1.0f)));
  return _mm_or_ps(_mm_and_ps(keep, v), _mm_andnot_ps(keep, t));
}

// Texel indices of four lanes on one axis: clamped to the edge, or wrapped
// around it (a mask for a power-of-two size, else the remainder).
ORVEK_FILTER_INLINE __m128i filter_axis_lanes(__m128i i, std::int32_t size, bool clamp) {
  const __m128i last = _mm_set1_epi32(size - 1);
  if (clamp) {
    i = _mm_andnot_si128(_mm_cmpgt_epi32(_mm_setzero_si128(), i), i);
    const __m128i over = _mm_cmpgt_epi32(i, last);
    return _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, i));
  }
  if ((size & (size - 1)) == 0) return _mm_and_si128(i, last);
  alignas(16) std::int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), i);
  for (std::int32_t& k : lanes) {
    const std::int32_t r = k % size;
    k = r < 0 ? r + size : r;
  }
  return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}

// The integer part of four lanes, one lower for negative values, and their
// fractions; the values are bounded first so that the conversion is defined
// (NaN takes the low bound).
ORVEK_FILTER_INLINE __m128i filter_floor_split(__m128 x, __m128& fraction) {
  x = _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(-16777216.0f)), _mm_set1_ps(16777216.0f));
  const __m128i i = _mm_add_epi32(_mm_cvttps_epi32(x), _mm_castps_si128(_mm_cmplt_ps(x, _mm_setzero_ps())));
  fraction = _mm_sub_ps(x, _mm_cvtepi32_ps(i));
  return i;
}

enum class FilterMode { punch, uniform, weighted };

// The running sums of four pixels, a vector per sum (a lane per pixel):
// colour sums of blue, green and red; the alpha sum; for punch setups the
// weight sum.
struct FilterSums {
  __m128 blue = _mm_setzero_ps(), green = _mm_setzero_ps(), red = _mm_setzero_ps();
  __m128 alpha = _mm_setzero_ps(), weight = _mm_setzero_ps();
};

// Lanes of 32-bit integers, for the vector operators of filter_add.
typedef std::int32_t FilterInt4 __attribute__((vector_size(16)));
typedef std::uint32_t FilterUint4 __attribute__((vector_size(16)));
typedef std::int32_t FilterInt8 __attribute__((vector_size(32)));
typedef std::uint32_t FilterUint8 __attribute__((vector_size(32)));

// One texel of each lane with its weight, added as the scalar rule adds it,
// for four lanes (FilterSums, __m128i, __m128) or eight (the AVX2 sums below).
// It is written with the compiler's vector operators, not instructions, so
// that one body serves both: it is always inlined, and each caller compiles
// it for its own target. No target offers fused multiply-add here, so every
// product and sum is rounded on its own, as the scalar rule rounds it.
template <FilterMode mode, class Sums, class Texels, class Float>
ORVEK_FILTER_INLINE void filter_add(Sums& sums, const Texels& texels, const Float& w) {
  constexpr bool wide = sizeof(Texels) == 32;
  using Int = std::conditional_t<wide, FilterInt8, FilterInt4>;
  using Uint = std::conditional_t<wide, FilterUint8, FilterUint4>;
  const Int t = __builtin_bit_cast(Int, texels);
  const Float b = __builtin_convertvector(t & 0xFF, Float);
  const Float g = __builtin_convertvector((t >> 8) & 0xFF, Float);
  const Float r = __builtin_convertvector((t >> 16) & 0xFF, Float);
  const Float a = __builtin_convertvector(__builtin_bit_cast(Int, __builtin_bit_cast(Uint, t) >> 24), Float);
  if constexpr (mode == FilterMode::weighted) {
    // channel * alpha * w; alpha * w.
    sums.blue = sums.blue + (b * a) * w;
    sums.green = sums.green + (g * a) * w;
    sums.red = sums.red + (r * a) * w;
    sums.alpha = sums.alpha + a * w;
  } else {
    // channel * w * 255; w * 255 (the alpha sum of uniform textures, the
    // weight sum of punch setups, whose alpha sum is alpha * w).
    sums.blue = sums.blue + (b * w) * 255.0f;
    sums.green = sums.green + (g * w) * 255.0f;
    sums.red = sums.red + (r * w) * 255.0f;
    if constexpr (mode == FilterMode::punch) {
      sums.weight = sums.weight + w * 255.0f;
      sums.alpha = sums.alpha + a * w;
    } else {
      sums.alpha = sums.alpha + w * 255.0f;
    }
  }
}

// The four taps of each lane on one level (top left, top right, bottom left,
// bottom right) added with their bilinear weights (1 - fx)(1 - fy) w,
// fx (1 - fy) w, (1 - fx) fy w and fx fy w: for four lanes or eight, as
// filter_add.
template <FilterMode mode, class Sums, class Texels, class Float>
ORVEK_FILTER_INLINE void filter_add_taps(Sums& sums, const Texels (&taps)[4], const Float& fx, const Float& fy,
                                         const Float& w) {
  const Float gx = 1.0f - fx, gy = 1.0f - fy;
  filter_add<mode>(sums, taps[0], (gx * gy) * w);
  filter_add<mode>(sums, taps[1], (fx * gy) * w);
  filter_add<mode>(sums, taps[2], (gx * fy) * w);
  filter_add<mode>(sums, taps[3], (fx * fy) * w);
}

// The four texels of `index` (row-major positions on `level`) of each lane.
ORVEK_FILTER_INLINE __m128i filter_gather(const FilterLevel& level, __m128i index) {
  alignas(16) std::int32_t at[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
  const std::uint32_t* t = level.texels;
  return _mm_setr_epi32(static_cast<int>(t[at[0]]), static_cast<int>(t[at[1]]), static_cast<int>(t[at[2]]),
                        static_cast<int>(t[at[3]]));
}

// The texels at `index` and index + 1 of each lane, as two vectors.
ORVEK_FILTER_INLINE void filter_gather_pairs(const FilterLevel& level, __m128i index, __m128i& left, __m128i& right) {
  alignas(16) std::int32_t at[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
  const std::uint32_t* t = level.texels;
  const __m128i first = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + at[0])),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + at[1])));
  const __m128i second = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + at[2])),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + at[3])));
  left = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(first), _mm_castsi128_ps(second), _MM_SHUFFLE(2, 0, 2, 0)));
  right = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(first), _mm_castsi128_ps(second), _MM_SHUFFLE(3, 1, 3, 1)));
}

// Row starts row * width of four lanes (the products fit 31 bits: levels
// are at most 4096 on a side).
ORVEK_FILTER_INLINE __m128i filter_row_starts(__m128i row, std::int32_t width) {
  const __m128i w = _mm_set1_epi32(width);
  const __m128i even = _mm_shuffle_epi32(_mm_mul_epu32(row, w), 0x08);                      // lanes 0, 2
  const __m128i odd = _mm_shuffle_epi32(_mm_mul_epu32(_mm_srli_epi64(row, 32), w), 0x08);  // lanes 1, 3
  return _mm_unpacklo_epi32(even, odd);
}

// The four taps of four lanes (top left, top right, bottom left, bottom
// right) from the row starts and columns of their texels.
ORVEK_FILTER_INLINE void filter_taps(const FilterLevel& level, __m128i top, __m128i bottom, __m128i c0, __m128i c1,
                                     __m128i (&taps)[4]) {
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(c1, _mm_add_epi32(c0, _mm_set1_epi32(1)))) == 0xFFFF) {
    // Every lane's right column follows its left one: each row's two texels
    // of a lane are one 64-bit load.
    filter_gather_pairs(level, _mm_add_epi32(top, c0), taps[0], taps[1]);
    filter_gather_pairs(level, _mm_add_epi32(bottom, c0), taps[2], taps[3]);
    return;
  }
  const __m128i rows[2] = {top, bottom}, columns[2] = {c0, c1};
  for (int k = 0; k < 4; ++k) taps[k] = filter_gather(level, _mm_add_epi32(rows[k / 2], columns[k % 2]));
}

// One bilinear sample of each lane on one level, of weight w.
template <FilterMode mode>
ORVEK_FILTER_INLINE void filter_sample_level(const FilterLevel& level, bool clamp_u, bool clamp_v, __m128 su,
                                             __m128 sv, float w, FilterSums& sums) {
  __m128 fx, fy;
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128i i0 = filter_floor_split(_mm_sub_ps(_mm_mul_ps(_mm_set1_ps(static_cast<float>(level.width)), su), half), fx);
  const __m128i j0 = filter_floor_split(_mm_sub_ps(_mm_mul_ps(_mm_set1_ps(static_cast<float>(level.height)), sv), half), fy);
  const __m128i one = _mm_set1_epi32(1);
  const __m128i c0 = filter_axis_lanes(i0, level.width, clamp_u);
  const __m128i c1 = filter_axis_lanes(_mm_add_epi32(i0, one), level.width, clamp_u);
  const __m128i r0 = filter_axis_lanes(j0, level.height, clamp_v);
  const __m128i r1 = filter_axis_lanes(_mm_add_epi32(j0, one), level.height, clamp_v);
  __m128i taps[4];
  filter_taps(level, filter_row_starts(r0, level.width), filter_row_starts(r1, level.width), c0, c1, taps);
  filter_add_taps<mode>(sums, taps, fx, fy, _mm_set1_ps(w));
}

// The footprint's samples of four lanes on its one or two levels.
template <FilterMode mode>
FilterSums filter_samples(const FilterFootprint& fp, const FilterLevel& first, const FilterLevel& second, bool clamp_u,
                          bool clamp_v, __m128 u, __m128 v) {
  FilterSums sums;
  const float per_sample = 1.0f / static_cast<float>(fp.samples);
  const float w_first = per_sample * (1.0f - fp.fraction), w_second = per_sample * fp.fraction;
  for (std::int32_t j = 0; j < fp.samples; ++j) {
    const float s = (static_cast<float>(j) + 0.5f) * per_sample - 0.5f;
    const __m128 su = _mm_add_ps(_mm_set1_ps(s * fp.du), u), sv = _mm_add_ps(_mm_set1_ps(s * fp.dv), v);
    filter_sample_level<mode>(first, clamp_u, clamp_v, su, sv, w_first, sums);
    if (fp.trilinear) filter_sample_level<mode>(second, clamp_u, clamp_v, su, sv, w_second, sums);
  }
  return sums;
}

#undef ORVEK_FILTER_INLINE

// The eight-lane forms of the steps above (AVX2): lanes 0 to 3 are the
// pixels of one footprint, 4 to 7 those of another of the same levels and
// sample count. Each lane does what the four-lane step does, so the bits are
// the same. They are compiled for AVX2 alone and only called after the
// processor was asked.
#define ORVEK_FILTER_WIDE [[gnu::always_inline]] inline __attribute__((target("avx2")))
#define ORVEK_FILTER_WIDE_LAMBDA __attribute__((target("avx2"), always_inline))

ORVEK_FILTER_WIDE __m256 filter_floor_wide(__m256 v) {
  const __m256 big = _mm256_set1_ps(8388608.0f);
  const __m256 inside = _mm256_and_ps(_mm256_cmp_ps(v, big, _CMP_LT_OS),
                                      _mm256_cmp_ps(v, _mm256_sub_ps(_mm256_setzero_ps(), big), _CMP_GT_OS));
  const __m256 keep = _mm256_or_ps(_mm256_andnot_ps(inside, _mm256_castsi256_ps(_mm256_set1_epi32(-1))),
                                   _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_EQ_OQ));
  __m256 t = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(_mm256_and_ps(v, inside)));
  t = _mm256_sub_ps(t, _mm256_and_ps(_mm256_cmp_ps(t, v, _CMP_GT_OS), _mm256_set1_ps(1.0f)));
  return _mm256_or_ps(_mm256_and_ps(keep, v), _mm256_andnot_ps(keep, t));
}

ORVEK_FILTER_WIDE __m256i filter_axis_wide(__m256i i, std::int32_t size, bool clamp) {
  const __m256i last = _mm256_set1_epi32(size - 1);
  if (clamp) return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), last);
  if ((size & (size - 1)) == 0) return _mm256_and_si256(i, last);
  alignas(32) std::int32_t lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), i);
  for (std::int32_t& k : lanes) {
    const std::int32_t r = k % size;
    k = r < 0 ? r + size : r;
  }
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
}

ORVEK_FILTER_WIDE __m256i filter_floor_split_wide(__m256 x, __m256& fraction) {
  x = _mm256_min_ps(_mm256_max_ps(x, _mm256_set1_ps(-16777216.0f)), _mm256_set1_ps(16777216.0f));
  const __m256i i = _mm256_add_epi32(_mm256_cvttps_epi32(x),
                                     _mm256_castps_si256(_mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_LT_OS)));
  fraction = _mm256_sub_ps(x, _mm256_cvtepi32_ps(i));
  return i;
}

// (No member initialisers: a constructor would be compiled without AVX2.)
struct FilterWideSums {
  __m256 blue, green, red, alpha, weight;
};

ORVEK_FILTER_WIDE void filter_clear_wide(FilterWideSums& sums) {
  sums.blue = sums.green = sums.red = sums.alpha = sums.weight = _mm256_setzero_ps();
}

// A channel's sum over the divisor, rounded and limited to a byte (NaN gives 0).
ORVEK_FILTER_WIDE __m256i filter_channel_wide(__m256 sum, __m256 inverse) {
  const __m256 x = _mm256_add_ps(_mm256_mul_ps(sum, inverse), _mm256_set1_ps(0.5f));
  return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(x, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

// The texels at `index` and index + 1 of each of eight lanes, as two
// vectors: one 64-bit load a lane (a gather instruction is slower on many
// processors).
ORVEK_FILTER_WIDE void filter_gather_pairs_wide(const FilterLevel& level, __m256i index, __m256i& left, __m256i& right) {
  alignas(32) std::int32_t at[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
  const std::uint32_t* t = level.texels;
  const auto pairs = [&](int k) {  // lanes k and k + 1: left, right, left, right
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + at[k])),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + at[k + 1])));
  };
  // Lanes 0, 1 | 4, 5 and 2, 3 | 6, 7: each half's shuffle takes four lanes in order.
  const __m256 first = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pairs(0)), pairs(4), 1));
  const __m256 second = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pairs(2)), pairs(6), 1));
  left = _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
  right = _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The four taps of each of eight lanes whose texels are a 2 x 2 block at
// `index` (top left): each row's two texels are one 64-bit load, the bottom
// row's a level width further on.
ORVEK_FILTER_WIDE void filter_gather_blocks_wide(const FilterLevel& level, __m256i index, __m256i (&taps)[4]) {
  filter_gather_pairs_wide(level, index, taps[0], taps[1]);
  const FilterLevel below{level.texels + level.width, level.width, level.height};
  filter_gather_pairs_wide(below, index, taps[2], taps[3]);
}

// The taps of eight lanes, as filter_taps gives those of four: where every
// lane's right column follows its left one, both rows' pairs; otherwise
// (a lane wraps or is clamped at the edge) each half by filter_taps.
ORVEK_FILTER_WIDE void filter_taps_wide(const FilterLevel& level, __m256i top, __m256i bottom, __m256i c0, __m256i c1,
                                        __m256i (&taps)[4]) {
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(c1, _mm256_add_epi32(c0, _mm256_set1_epi32(1)))) == -1) {
    filter_gather_pairs_wide(level, _mm256_add_epi32(top, c0), taps[0], taps[1]);
    filter_gather_pairs_wide(level, _mm256_add_epi32(bottom, c0), taps[2], taps[3]);
    return;
  }
  __m128i low[4], high[4];
  filter_taps(level, _mm256_castsi256_si128(top), _mm256_castsi256_si128(bottom), _mm256_castsi256_si128(c0),
              _mm256_castsi256_si128(c1), low);
  filter_taps(level, _mm256_extracti128_si256(top, 1), _mm256_extracti128_si256(bottom, 1),
              _mm256_extracti128_si256(c0, 1), _mm256_extracti128_si256(c1, 1), high);
  for (int k = 0; k < 4; ++k) taps[k] = _mm256_inserti128_si256(_mm256_castsi128_si256(low[k]), high[k], 1);
}

// One bilinear sample of each lane on one level, lane k weighing w[k].
template <FilterMode mode>
ORVEK_FILTER_WIDE void filter_sample_level_wide(const FilterLevel& level, bool clamp_u, bool clamp_v, __m256 su,
                                                __m256 sv, __m256 weight, FilterWideSums& sums) {
  __m256 fx, fy;
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256i i0 =
      filter_floor_split_wide(_mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(static_cast<float>(level.width)), su), half), fx);
  const __m256i j0 =
      filter_floor_split_wide(_mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(static_cast<float>(level.height)), sv), half), fy);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i c0 = filter_axis_wide(i0, level.width, clamp_u);
  const __m256i c1 = filter_axis_wide(_mm256_add_epi32(i0, one), level.width, clamp_u);
  const __m256i r0 = filter_axis_wide(j0, level.height, clamp_v);
  const __m256i r1 = filter_axis_wide(_mm256_add_epi32(j0, one), level.height, clamp_v);
  const __m256i w = _mm256_set1_epi32(level.width);
  const __m256i top = _mm256_mullo_epi32(r0, w);
  __m256i taps[4];
  // Mostly every lane's texels are a 2 x 2 block (no edge between its columns or rows).
  const __m256i next = _mm256_and_si256(_mm256_cmpeq_epi32(c1, _mm256_add_epi32(c0, one)),
                                        _mm256_cmpeq_epi32(r1, _mm256_add_epi32(r0, one)));
  if (_mm256_movemask_epi8(next) == -1)
    filter_gather_blocks_wide(level, _mm256_add_epi32(top, c0), taps);
  else
    filter_taps_wide(level, top, _mm256_mullo_epi32(r1, w), c0, c1, taps);
  filter_add_taps<mode>(sums, taps, fx, fy, weight);
}

// Lanes 0 to 3 take the value of footprint a, 4 to 7 that of b.
ORVEK_FILTER_WIDE __m256 filter_halves(float a, float b) { return _mm256_setr_ps(a, a, a, a, b, b, b, b); }

template <FilterMode mode>
__attribute__((target("avx2"))) FilterWideSums filter_samples_wide(const FilterFootprint& a, const FilterFootprint& b,
                                                                  const FilterLevel& first, const FilterLevel& second,
                                                                  bool clamp_u, bool clamp_v, __m256 u, __m256 v) {
  FilterWideSums sums;
  filter_clear_wide(sums);
  const float per_sample = 1.0f / static_cast<float>(a.samples);
  const __m256 w_first = filter_halves(per_sample * (1.0f - a.fraction), per_sample * (1.0f - b.fraction));
  const __m256 w_second = filter_halves(per_sample * a.fraction, per_sample * b.fraction);
  const __m256 du = filter_halves(a.du, b.du), dv = filter_halves(a.dv, b.dv);
  for (std::int32_t j = 0; j < a.samples; ++j) {
    const __m256 s = _mm256_set1_ps((static_cast<float>(j) + 0.5f) * per_sample - 0.5f);
    const __m256 su = _mm256_add_ps(_mm256_mul_ps(s, du), u), sv = _mm256_add_ps(_mm256_mul_ps(s, dv), v);
    filter_sample_level_wide<mode>(first, clamp_u, clamp_v, su, sv, w_first, sums);
    if (a.trilinear) filter_sample_level_wide<mode>(second, clamp_u, clamp_v, su, sv, w_second, sums);
  }
  return sums;
}

// The drawn lanes of eight sums, with their coverage and texels, as
// sample_filtered_lanes finishes four.
ORVEK_FILTER_WIDE std::int32_t filter_finish_wide(const TriangleSetup& setup, const TextureFilterCache& cache,
                                                 FilterMode mode, const FilterWideSums& sums, std::int32_t lanes,
                                                 std::uint32_t* texel, float* coverage) {
  const bool punch = setup.punch != 0;
  const __m256 one = _mm256_set1_ps(1.0f);
  __m256 drawn_lanes = _mm256_cmp_ps(sums.alpha, _mm256_setzero_ps(), _CMP_GT_OS);
  __m256 t = one;
  if (setup.blend != 0) {
    const __m256 alpha = mode == FilterMode::uniform ? _mm256_set1_ps(static_cast<float>(cache.max_alpha)) : sums.alpha;
    t = _mm256_min_ps(_mm256_div_ps(alpha, _mm256_set1_ps(255.0f)), one);
  } else if (cache.cutout && !punch) {
    t = _mm256_min_ps(_mm256_div_ps(sums.alpha, _mm256_set1_ps(static_cast<float>(cache.max_alpha))), one);
    drawn_lanes = _mm256_and_ps(drawn_lanes, _mm256_cmp_ps(t, _mm256_set1_ps(1.0f / 32.0f), _CMP_NLT_US));
  }
  const std::int32_t drawn = _mm256_movemask_ps(drawn_lanes) & lanes;
  if (drawn == 0) return 0;
  _mm256_storeu_ps(coverage, t);
  const __m256 inverse = _mm256_div_ps(one, punch ? sums.weight : sums.alpha);
  const __m256i packed = _mm256_or_si256(
      _mm256_or_si256(_mm256_set1_epi32(static_cast<int>(0xFF000000u)),
                      _mm256_slli_epi32(filter_channel_wide(sums.red, inverse), 16)),
      _mm256_or_si256(_mm256_slli_epi32(filter_channel_wide(sums.green, inverse), 8),
                      filter_channel_wide(sums.blue, inverse)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(texel), packed);
  return drawn;
}

__attribute__((target("avx2"))) std::int32_t filter_pairs_avx2(const TriangleSetup& setup, const SceneTexture& texture,
                                                              const FilterFootprint& a, const FilterFootprint& b,
                                                              std::int32_t lanes, const float* u, const float* v,
                                                              std::uint32_t* texel, float* coverage) {
  const TextureFilterCache& cache = *texture.filter_cache;
  const bool punch = setup.punch != 0;
  const std::vector<TexturePixels>& chain = punch ? cache.plain_chain : cache.chain;
  const bool clamp_u = setup.clamp_u != 0, clamp_v = setup.clamp_v != 0;
  __m256 lane_u = _mm256_loadu_ps(u), lane_v = _mm256_loadu_ps(v);
  if (!clamp_u) lane_u = _mm256_sub_ps(lane_u, filter_floor_wide(lane_u));
  if (!clamp_v) lane_v = _mm256_sub_ps(lane_v, filter_floor_wide(lane_v));

  const FilterMode mode = punch ? FilterMode::punch : (cache.uniform_alpha ? FilterMode::uniform : FilterMode::weighted);
  const FilterLevel first = filter_level(texture, chain, a.level);
  const FilterLevel second = a.trilinear ? filter_level(texture, chain, a.second_level) : first;
  FilterWideSums sums;
  if (mode == FilterMode::weighted) {
    sums = filter_samples_wide<FilterMode::weighted>(a, b, first, second, clamp_u, clamp_v, lane_u, lane_v);
  } else if (mode == FilterMode::uniform) {
    sums = filter_samples_wide<FilterMode::uniform>(a, b, first, second, clamp_u, clamp_v, lane_u, lane_v);
  } else {
    sums = filter_samples_wide<FilterMode::punch>(a, b, first, second, clamp_u, clamp_v, lane_u, lane_v);
  }
  return filter_finish_wide(setup, cache, mode, sums, lanes, texel, coverage);
}

// The eight-lane filter over a level table (FilterLevelTable), each lane
// with its own footprint: what a lane's level is (where its texel (0, 0)
// lies in the table, its stride, last column and row, its size) is looked up
// per lane. `below` is the table one row further on when every lane samples
// one level (one stride for all), else null.
struct FilterLaneLevel {
  __m256 width, height;
  __m256i origin, stride, last_column, last_row;
  const std::uint32_t* below;
};

// Lane k of the result: entry index[k] (0 to 15) of the table's array.
ORVEK_FILTER_WIDE __m256i filter_lookup_wide(const std::int32_t* table, __m256i index) {
  const __m256i low = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(table)), index);
  const __m256i high =
      _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(table + 8)), index);
  return _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(index, _mm256_set1_epi32(7)));
}
ORVEK_FILTER_WIDE __m256 filter_lookup_wide(const float* table, __m256i index) {
  const __m256 low = _mm256_permutevar8x32_ps(_mm256_loadu_ps(table), index);
  const __m256 high = _mm256_permutevar8x32_ps(_mm256_loadu_ps(table + 8), index);
  return _mm256_blendv_ps(low, high, _mm256_castsi256_ps(_mm256_cmpgt_epi32(index, _mm256_set1_epi32(7))));
}

ORVEK_FILTER_WIDE FilterLaneLevel filter_lane_level(const FilterLevelTable& table, __m256i level) {
  FilterLaneLevel l;
  const std::int32_t one = _mm256_cvtsi256_si32(level);
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(level, _mm256_set1_epi32(one))) == -1) {
    // Mostly all lanes sample one level.
    const auto k = static_cast<std::size_t>(one);
    l.width = _mm256_set1_ps(table.width[k]);
    l.height = _mm256_set1_ps(table.height[k]);
    l.origin = _mm256_set1_epi32(table.origin[k]);
    l.stride = _mm256_set1_epi32(table.stride[k]);
    l.last_column = _mm256_set1_epi32(table.last_column[k]);
    l.last_row = _mm256_set1_epi32(table.last_row[k]);
    l.below = table.texels.data() + table.stride[k];
    return l;
  }
  l.width = filter_lookup_wide(table.width.data(), level);
  l.height = filter_lookup_wide(table.height.data(), level);
  l.origin = filter_lookup_wide(table.origin.data(), level);
  l.stride = filter_lookup_wide(table.stride.data(), level);
  l.last_column = filter_lookup_wide(table.last_column.data(), level);
  l.last_row = filter_lookup_wide(table.last_row.data(), level);
  l.below = nullptr;
  return l;
}

// Lanes of i wrapped into [0, size) by the remainder (sizes that are no
// power of two).
ORVEK_FILTER_WIDE __m256i filter_wrap_wide(__m256i i, __m256i last) {
  alignas(32) std::int32_t lanes[8], sizes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), i);
  _mm256_store_si256(reinterpret_cast<__m256i*>(sizes), _mm256_add_epi32(last, _mm256_set1_epi32(1)));
  for (int k = 0; k < 8; ++k) {
    const std::int32_t r = lanes[k] % sizes[k];
    lanes[k] = r < 0 ? r + sizes[k] : r;
  }
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
}

// The taps of eight lanes, each lane's 2 x 2 block being two texel pairs of
// the table: at position top[k] of `texels` and at bottom[k] of `below`
// (one row further on; with one stride for all lanes, `below` is the table
// a row on and the positions are the top ones, taken out of the vector once).
// Each pair is one 64-bit load. Top left, top right, bottom left, bottom
// right.
template <bool one_stride>
ORVEK_FILTER_WIDE void filter_gather_blocks(const std::uint32_t* texels, const std::uint32_t* below, __m256i top,
                                            __m256i bottom, __m256i (&taps)[4]) {
  // The positions come out two at a time, as 64-bit halves.
  const auto two = [](__m128i v, int half) ORVEK_FILTER_WIDE_LAMBDA {
    return static_cast<std::uint64_t>(half == 0 ? _mm_cvtsi128_si64(v) : _mm_extract_epi64(v, 1));
  };
  // Two lanes: left, right, left, right.
  const auto pairs = [](const std::uint32_t* from, std::uint64_t at) ORVEK_FILTER_WIDE_LAMBDA {
    const __m128d low = _mm_load_sd(reinterpret_cast<const double*>(from + static_cast<std::uint32_t>(at)));
    return _mm_loadh_pd(low, reinterpret_cast<const double*>(from + (at >> 32)));
  };
  const auto row = [&](const std::uint32_t* from, std::uint64_t a01, std::uint64_t a23, std::uint64_t a45,
                       std::uint64_t a67, __m256i& left, __m256i& right) ORVEK_FILTER_WIDE_LAMBDA {
    // Lanes 0, 1 | 4, 5 and 2, 3 | 6, 7: each half's shuffle takes four lanes in order.
    const __m256 first =
        _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(pairs(from, a01)), pairs(from, a45), 1));
    const __m256 second =
        _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(pairs(from, a23)), pairs(from, a67), 1));
    left = _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
  };
  {
    const __m128i low = _mm256_castsi256_si128(top), high = _mm256_extracti128_si256(top, 1);
    const std::uint64_t a01 = two(low, 0), a23 = two(low, 1), a45 = two(high, 0), a67 = two(high, 1);
    row(texels, a01, a23, a45, a67, taps[0], taps[1]);
    if constexpr (one_stride) {
      row(below, a01, a23, a45, a67, taps[2], taps[3]);
      return;
    }
  }
  const __m128i low = _mm256_castsi256_si128(bottom), high = _mm256_extracti128_si256(bottom, 1);
  row(below, two(low, 0), two(low, 1), two(high, 0), two(high, 1), taps[2], taps[3]);
}

// One bilinear sample of each lane on its level: the taps and the
// fractions fx, fy. A lane's 2 x 2 block is the table's texels at its left
// column and top row and the ones right of and below them: the column and
// row are clamped to the level's edge texel before the first (-1) and the
// last, or wrapped; the edge texels and rows around each level hold what
// clamping or wrapping the next one gives.
template <bool clamp_u, bool clamp_v>
ORVEK_FILTER_WIDE void filter_octet_level(const std::uint32_t* texels, const FilterLaneLevel& level, bool power_u,
                                          bool power_v, __m256 su, __m256 sv, __m256i (&taps)[4], __m256& fx,
                                          __m256& fy) {
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256i i0 = filter_floor_split_wide(_mm256_sub_ps(_mm256_mul_ps(level.width, su), half), fx);
  const __m256i j0 = filter_floor_split_wide(_mm256_sub_ps(_mm256_mul_ps(level.height, sv), half), fy);
  const __m256i before = _mm256_set1_epi32(-1);
  __m256i column, row;
  if constexpr (clamp_u)
    column = _mm256_min_epi32(_mm256_max_epi32(i0, before), level.last_column);
  else
    column = power_u ? _mm256_and_si256(i0, level.last_column) : filter_wrap_wide(i0, level.last_column);
  if constexpr (clamp_v)
    row = _mm256_min_epi32(_mm256_max_epi32(j0, before), level.last_row);
  else
    row = power_v ? _mm256_and_si256(j0, level.last_row) : filter_wrap_wide(j0, level.last_row);
  const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(row, level.stride), _mm256_add_epi32(column, level.origin));
  if (level.below)
    filter_gather_blocks<true>(texels, level.below, at, at, taps);
  else
    filter_gather_blocks<false>(texels, texels, at, _mm256_add_epi32(at, level.stride), taps);
}

// The footprints of eight pixels, a lane each, as filter_footprint_lanes
// computes four: the same float operations in the same order.
struct FilterWideFootprint {
  __m256i samples, level, second_level;
  __m256 du, dv, fraction, trilinear;  // trilinear: a lane mask
};

ORVEK_FILTER_WIDE __m256 filter_clamp_wide(__m256 v, float low, float high) {
  const __m256 lo = _mm256_set1_ps(low), hi = _mm256_set1_ps(high);
  const __m256 upper = _mm256_blendv_ps(hi, v, _mm256_cmp_ps(v, hi, _CMP_LE_OQ));
  return _mm256_blendv_ps(lo, upper, _mm256_cmp_ps(v, lo, _CMP_GE_OQ));
}

// sqrt(du^2 tw^2 + dv^2 th^2) of eight lanes.
ORVEK_FILTER_WIDE __m256 filter_length_wide(__m256 du, __m256 dv, __m256 tw2, __m256 th2) {
  return _mm256_sqrt_ps(
      _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(du, du), tw2), _mm256_mul_ps(_mm256_mul_ps(dv, dv), th2)));
}

__attribute__((target("avx2"))) FilterWideFootprint filter_footprint_wide(const TriangleSetup& setup,
                                                                         const SceneTexture& texture,
                                                                         std::int32_t levels, __m256 u, __m256 v,
                                                                         __m256 inv_z) {
  const __m256 rz = _mm256_div_ps(_mm256_set1_ps(1.0f), inv_z);
  const float* g = setup.grad;
  const __m256 gx = _mm256_set1_ps(g[4]), gy = _mm256_set1_ps(g[5]);
  const __m256 dux = _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(g[0]), _mm256_mul_ps(gx, u)), rz);
  const __m256 dvx = _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(g[2]), _mm256_mul_ps(gx, v)), rz);
  const __m256 duy = _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(g[1]), _mm256_mul_ps(gy, u)), rz);
  const __m256 dvy = _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(g[3]), _mm256_mul_ps(gy, v)), rz);
  const float tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
  const __m256 tw2 = _mm256_set1_ps(tw * tw), th2 = _mm256_set1_ps(th * th);
  const __m256 fx = filter_length_wide(dux, dvx, tw2, th2), fy = filter_length_wide(duy, dvy, tw2, th2);
  const __m256 along_x = _mm256_cmp_ps(fx, fy, _CMP_GE_OS);
  const __m256 major = _mm256_blendv_ps(fy, fx, along_x), minor = _mm256_blendv_ps(fx, fy, along_x);
  FilterWideFootprint f;
  f.du = _mm256_blendv_ps(duy, dux, along_x);
  f.dv = _mm256_blendv_ps(dvy, dvx, along_x);
  const __m256 tiny = _mm256_set1_ps(1e-6f);
  const __m256 has_major = _mm256_cmp_ps(major, tiny, _CMP_GT_OS);
  const __m256 both = _mm256_and_ps(has_major, _mm256_cmp_ps(minor, tiny, _CMP_GT_OS));
  const __m256i ratio = _mm256_cvttps_epi32(
      filter_clamp_wide(_mm256_add_ps(_mm256_div_ps(major, minor), _mm256_set1_ps(0.99f)), 1.0f, 4.0f));
  const __m256i alone = _mm256_blendv_epi8(_mm256_set1_epi32(1), _mm256_set1_epi32(4), _mm256_castps_si256(has_major));
  f.samples = _mm256_blendv_epi8(alone, ratio, _mm256_castps_si256(both));
  const __m256 x = _mm256_max_ps(_mm256_div_ps(major, _mm256_cvtepi32_ps(f.samples)), tiny);
  const __m256i bits = _mm256_castps_si256(x);
  const __m256i biased = _mm256_and_si256(_mm256_srli_epi32(bits, 23), _mm256_set1_epi32(0xFF));
  const __m256 m = _mm256_castsi256_ps(
      _mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi32(0x007FFFFF)), _mm256_set1_epi32(0x3F800000)));
  const __m256 e = _mm256_cvtepi32_ps(_mm256_sub_epi32(biased, _mm256_set1_epi32(127)));
  __m256 lambda = _mm256_sub_ps(
      _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(2.0246658f), _mm256_mul_ps(m, _mm256_set1_ps(0.34484842f))), m),
                    e),
      _mm256_set1_ps(0.6748776f));
  const int odd = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(biased, _mm256_set1_epi32(0xFF))));
  if (odd != 0) {
    alignas(32) float xs[8], lambdas[8];
    _mm256_store_ps(xs, x);
    _mm256_store_ps(lambdas, lambda);
    for (int k = 0; k < 8; ++k)
      if (odd >> k & 1) lambdas[k] = filter_lod(xs[k]);
    lambda = _mm256_load_ps(lambdas);
  }
  lambda = filter_clamp_wide(lambda, 0.0f, static_cast<float>(levels));
  f.level = _mm256_cvttps_epi32(lambda);
  f.fraction = _mm256_sub_ps(lambda, _mm256_cvtepi32_ps(f.level));
  f.second_level = _mm256_min_epi32(_mm256_add_epi32(f.level, _mm256_set1_epi32(1)), _mm256_set1_epi32(levels));
  f.trilinear = _mm256_andnot_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(f.second_level, f.level)),
                                 _mm256_cmp_ps(f.fraction, _mm256_set1_ps(0.001f), _CMP_GT_OS));
  return f;
}

template <FilterMode mode, bool clamp_u, bool clamp_v>
ORVEK_FILTER_WIDE FilterWideSums filter_octet_samples(const FilterLevelTable& table, const FilterWideFootprint& fp,
                                                      std::int32_t lanes, __m256 u, __m256 v) {
  const __m256i live = _mm256_cmpgt_epi32(
      _mm256_and_si256(_mm256_set1_epi32(lanes), _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128)), _mm256_setzero_si256());
  const __m256 trilinear = _mm256_and_ps(_mm256_castsi256_ps(live), fp.trilinear);
  // 1 / n of the sample counts 1 to 4, the quotients as the division rounds
  // them (entries of lanes that are not drawn may hold other counts: their
  // results are not used).
  const __m256 per_sample = _mm256_permutevar8x32_ps(
      _mm256_setr_ps(1.0f, 1.0f, 1.0f / 2.0f, 1.0f / 3.0f, 1.0f / 4.0f, 1.0f, 1.0f, 1.0f), fp.samples);
  const __m256 w_first = _mm256_mul_ps(per_sample, _mm256_sub_ps(_mm256_set1_ps(1.0f), fp.fraction));
  const __m256 w_second = _mm256_and_ps(trilinear, _mm256_mul_ps(per_sample, fp.fraction));
  const bool mixed = _mm256_movemask_ps(trilinear) != 0;
  // The most samples of a drawn lane: a lane with fewer adds weights of 0
  // after its own, which leave its sums as they are (they are not negative).
  __m256i most_lanes = _mm256_and_si256(live, fp.samples);
  most_lanes = _mm256_max_epi32(most_lanes, _mm256_permute2x128_si256(most_lanes, most_lanes, 1));
  most_lanes = _mm256_max_epi32(most_lanes, _mm256_shuffle_epi32(most_lanes, _MM_SHUFFLE(1, 0, 3, 2)));
  most_lanes = _mm256_max_epi32(most_lanes, _mm256_shuffle_epi32(most_lanes, _MM_SHUFFLE(2, 3, 0, 1)));
  const std::int32_t most = _mm256_cvtsi256_si32(most_lanes);
  // The lanes that are not drawn take the first drawn lane's levels, so
  // that one level for all is seen as such.
  const __m256i first_drawn = _mm256_set1_epi32(__builtin_ctz(static_cast<unsigned>(lanes)));
  const FilterLaneLevel first =
      filter_lane_level(table, _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(fp.level, first_drawn), fp.level, live));
  FilterLaneLevel second = first;
  if (mixed)
    second = filter_lane_level(
        table, _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(fp.second_level, first_drawn), fp.second_level, live));
  const std::uint32_t* texels = table.texels.data();
  const bool power_u = table.power_of_two_u != 0, power_v = table.power_of_two_v != 0;
  // Every sample's texels are fetched first, then added in order: the
  // fetches, each a long chain of index arithmetic and loads, then overlap.
  struct Fetched {
    __m256i taps[4];
    __m256 fx, fy, weight;
  } fetched[8];
  std::int32_t count = 0;
  for (std::int32_t j = 0; j < most; ++j) {
    const __m256 s = _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(static_cast<float>(j) + 0.5f), per_sample), _mm256_set1_ps(0.5f));
    const __m256 su = _mm256_add_ps(_mm256_mul_ps(s, fp.du), u), sv = _mm256_add_ps(_mm256_mul_ps(s, fp.dv), v);
    const __m256 active = _mm256_castsi256_ps(_mm256_cmpgt_epi32(fp.samples, _mm256_set1_epi32(j)));
    Fetched& f = fetched[count++];
    filter_octet_level<clamp_u, clamp_v>(texels, first, power_u, power_v, su, sv, f.taps, f.fx, f.fy);
    f.weight = _mm256_and_ps(active, w_first);
    if (mixed) {
      Fetched& g = fetched[count++];
      filter_octet_level<clamp_u, clamp_v>(texels, second, power_u, power_v, su, sv, g.taps, g.fx, g.fy);
      g.weight = _mm256_and_ps(active, w_second);
    }
  }
  FilterWideSums sums;
  filter_clear_wide(sums);
  for (std::int32_t k = 0; k < count; ++k)
    filter_add_taps<mode>(sums, fetched[k].taps, fetched[k].fx, fetched[k].fy, fetched[k].weight);
  return sums;
}

// The chain a setup samples, laid out: the plain one for punch setups that
// are not linear-only (those sample level 0 alone, which both hold).
const FilterLevelTable& filter_table(const TriangleSetup& setup, const SceneTexture& texture) {
  return texture.filter_cache
      ->level_tables[setup.punch != 0 && setup.linear_only == 0][setup.clamp_u != 0][setup.clamp_v != 0];
}

__attribute__((target("avx2"))) void filter_octet_footprints_avx2(const TriangleSetup& setup,
                                                                 const SceneTexture& texture, std::int32_t count,
                                                                 const float* u, const float* v, const float* inv_z,
                                                                 FilterFootprintColumns& out, std::int32_t at) {
  const std::int32_t levels = filter_table(setup, texture).levels;
  for (std::int32_t k = 0; k < count; k += 8) {
    const FilterWideFootprint f = filter_footprint_wide(setup, texture, levels, _mm256_loadu_ps(u + k),
                                                        _mm256_loadu_ps(v + k), _mm256_loadu_ps(inv_z + k));
    const std::int32_t to = at + k;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.samples + to), f.samples);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.level + to), f.level);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.second_level + to), f.second_level);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.trilinear + to), _mm256_castps_si256(f.trilinear));
    _mm256_storeu_ps(out.du + to, f.du);
    _mm256_storeu_ps(out.dv + to, f.dv);
    _mm256_storeu_ps(out.fraction + to, f.fraction);
  }
}

// The eight-lane filter of one mode and one u and v mode: the footprints
// of the lanes looked up, the samples added, the sums finished; each
// instance has all of it inline, so that the footprints and sums stay in
// registers.
template <FilterMode mode, bool clamp_u, bool clamp_v>
__attribute__((target("avx2"))) std::int32_t filter_octet_kind(const TriangleSetup& setup, const SceneTexture& texture,
                                                              const FilterFootprintColumns& footprints,
                                                              const std::int32_t* entry, std::int32_t lanes,
                                                              const float* u, const float* v, std::uint32_t* texel,
                                                              float* coverage) {
  const FilterLevelTable& table = filter_table(setup, texture);
  FilterWideFootprint fp;
  if (setup.linear_only) {
    fp.samples = _mm256_set1_epi32(1);
    fp.level = fp.second_level = _mm256_setzero_si256();
    fp.du = fp.dv = fp.fraction = fp.trilinear = _mm256_setzero_ps();
  } else {
    // The eight entries from the first drawn lane's, each lane picking its own.
    const std::int32_t at = entry[__builtin_ctz(static_cast<unsigned>(lanes))];
    const __m256i pick = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(entry)), _mm256_set1_epi32(at));
    const auto lookup = [&](const std::int32_t* field) ORVEK_FILTER_WIDE_LAMBDA {
      return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(field + at)), pick);
    };
    const auto lookup_float = [&](const float* field) ORVEK_FILTER_WIDE_LAMBDA {
      return _mm256_permutevar8x32_ps(_mm256_loadu_ps(field + at), pick);
    };
    fp.samples = lookup(footprints.samples);
    fp.level = lookup(footprints.level);
    fp.second_level = lookup(footprints.second_level);
    fp.trilinear = _mm256_castsi256_ps(lookup(footprints.trilinear));
    fp.du = lookup_float(footprints.du);
    fp.dv = lookup_float(footprints.dv);
    fp.fraction = lookup_float(footprints.fraction);
  }
  __m256 lane_u = _mm256_loadu_ps(u), lane_v = _mm256_loadu_ps(v);
  if constexpr (!clamp_u) lane_u = _mm256_sub_ps(lane_u, filter_floor_wide(lane_u));
  if constexpr (!clamp_v) lane_v = _mm256_sub_ps(lane_v, filter_floor_wide(lane_v));
  const FilterWideSums sums = filter_octet_samples<mode, clamp_u, clamp_v>(table, fp, lanes, lane_u, lane_v);
  return filter_finish_wide(setup, *texture.filter_cache, mode, sums, lanes, texel, coverage);
}

__attribute__((target("avx2"))) std::int32_t filter_octet_avx2(const TriangleSetup& setup, const SceneTexture& texture,
                                                              const FilterFootprintColumns& footprints,
                                                              const std::int32_t* entry, std::int32_t lanes,
                                                              const float* u, const float* v, std::uint32_t* texel,
                                                              float* coverage) {
  if ((lanes & 0xFF) == 0) return 0;
  using Kind = std::int32_t (*)(const TriangleSetup&, const SceneTexture&, const FilterFootprintColumns&,
                                const std::int32_t*, std::int32_t, const float*, const float*, std::uint32_t*, float*);
  // [mode][clamped in u][clamped in v]
#define ORVEK_FILTER_KINDS(mode)                                                    \
  {                                                                                 \
    {filter_octet_kind<mode, false, false>, filter_octet_kind<mode, false, true>},  \
        {filter_octet_kind<mode, true, false>, filter_octet_kind<mode, true, true>} \
  }
  static constexpr Kind kinds[3][2][2] = {ORVEK_FILTER_KINDS(FilterMode::punch),
                                          ORVEK_FILTER_KINDS(FilterMode::uniform),
                                          ORVEK_FILTER_KINDS(FilterMode::weighted)};
#undef ORVEK_FILTER_KINDS
  const FilterMode mode = setup.punch != 0 ? FilterMode::punch
                         : texture.filter_cache->uniform_alpha ? FilterMode::uniform
                                                               : FilterMode::weighted;
  const Kind kind = kinds[static_cast<int>(mode)][setup.clamp_u != 0][setup.clamp_v != 0];
  return kind(setup, texture, footprints, entry, lanes, u, v, texel, coverage);
}

#undef ORVEK_FILTER_WIDE
#undef ORVEK_FILTER_WIDE_LAMBDA

}  // namespace

void update_filter_footprint(const TriangleSetup& setup, const SceneTexture& texture, float u, float v, float inv_z,
                             std::int32_t row, std::int32_t column, FilterFootprint& fp) {
  if (setup.linear_only) {
    fp = FilterFootprint{};
    return;
  }
  if (fp.row == row && column - fp.column <= 3) return;
  filter_footprint_lanes(setup, texture, filter_levels(setup, texture), _mm_set1_ps(u), _mm_set1_ps(v),
                         _mm_set1_ps(inv_z), &fp, 1);
  fp.row = row;
  fp.column = column;
}

void filter_footprints(const TriangleSetup& setup, const SceneTexture& texture, std::int32_t count, const float* u,
                       const float* v, const float* inv_z, FilterFootprint* fp) {
  const std::int32_t levels = filter_levels(setup, texture);
  std::int32_t first = 0;
  for (; first + 4 <= count; first += 4)
    filter_footprint_lanes(setup, texture, levels, _mm_loadu_ps(u + first), _mm_loadu_ps(v + first),
                           _mm_loadu_ps(inv_z + first), fp + first, 4);
  if (first == count) return;
  alignas(16) float lane_u[4] = {}, lane_v[4] = {}, lane_z[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (std::int32_t k = first; k < count; ++k) {
    lane_u[k - first] = u[k];
    lane_v[k - first] = v[k];
    lane_z[k - first] = inv_z[k];
  }
  filter_footprint_lanes(setup, texture, levels, _mm_load_ps(lane_u), _mm_load_ps(lane_v), _mm_load_ps(lane_z),
                         fp + first, count - first);
}

std::int32_t sample_filtered_lanes(const TriangleSetup& setup, const SceneTexture& texture, const FilterFootprint& fp,
                                   std::int32_t lanes, const float* u, const float* v, std::uint32_t* texel,
                                   float* coverage) {
  const TextureFilterCache& cache = *texture.filter_cache;
  const bool punch = setup.punch != 0;
  const std::vector<TexturePixels>& chain = punch ? cache.plain_chain : cache.chain;
  const bool clamp_u = setup.clamp_u != 0, clamp_v = setup.clamp_v != 0;
  __m128 lane_u = _mm_loadu_ps(u), lane_v = _mm_loadu_ps(v);
  if (!clamp_u) lane_u = _mm_sub_ps(lane_u, filter_floor_lanes(lane_u));
  if (!clamp_v) lane_v = _mm_sub_ps(lane_v, filter_floor_lanes(lane_v));

  const FilterMode mode = punch ? FilterMode::punch : (cache.uniform_alpha ? FilterMode::uniform : FilterMode::weighted);
  const FilterLevel first = filter_level(texture, chain, fp.level);
  const FilterLevel second = fp.trilinear ? filter_level(texture, chain, fp.second_level) : first;
  // Lanes outside `lanes` sample too (their coordinates are read, whatever
  // they hold, and land on texels inside the level); their results are not used.
  FilterSums sums;
  if (mode == FilterMode::weighted) {
    sums = filter_samples<FilterMode::weighted>(fp, first, second, clamp_u, clamp_v, lane_u, lane_v);
  } else if (mode == FilterMode::uniform) {
    sums = filter_samples<FilterMode::uniform>(fp, first, second, clamp_u, clamp_v, lane_u, lane_v);
  } else {
    sums = filter_samples<FilterMode::punch>(fp, first, second, clamp_u, clamp_v, lane_u, lane_v);
  }
  // A lane is drawn when its alpha sum is above 0, and for cut-out textures
  // without blending when its coverage t reaches 1/32; t is min(1, ...) of
  // the alpha over 255 or over the texture's largest alpha.
  const __m128 one = _mm_set1_ps(1.0f);
  __m128 drawn_lanes = _mm_cmpgt_ps(sums.alpha, _mm_setzero_ps());
  __m128 t = one;
  if (setup.blend != 0) {
    const __m128 a = mode == FilterMode::uniform ? _mm_set1_ps(static_cast<float>(cache.max_alpha)) : sums.alpha;
    t = _mm_min_ps(_mm_div_ps(a, _mm_set1_ps(255.0f)), one);
  } else if (cache.cutout && !punch) {
    t = _mm_min_ps(_mm_div_ps(sums.alpha, _mm_set1_ps(static_cast<float>(cache.max_alpha))), one);
    drawn_lanes = _mm_and_ps(drawn_lanes, _mm_cmpnlt_ps(t, _mm_set1_ps(1.0f / 32.0f)));
  }
  const std::int32_t drawn = _mm_movemask_ps(drawn_lanes) & lanes;
  if (drawn == 0) return 0;
  _mm_storeu_ps(coverage, t);
  // The divisor: the weight sum for punch setups, the alpha sum otherwise;
  // each channel rounded and limited to a byte (NaN gives 0).
  const __m128 inverse = _mm_div_ps(one, punch ? sums.weight : sums.alpha);
  const auto channel = [&](__m128 sum) {
    const __m128 v = _mm_add_ps(_mm_mul_ps(sum, inverse), _mm_set1_ps(0.5f));
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
  };
  const __m128i packed = _mm_or_si128(
      _mm_or_si128(_mm_set1_epi32(static_cast<int>(0xFF000000u)), _mm_slli_epi32(channel(sums.red), 16)),
      _mm_or_si128(_mm_slli_epi32(channel(sums.green), 8), channel(sums.blue)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(texel), packed);
  return drawn;
}

bool filter_pairs_supported() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

bool filter_footprints_pair(const FilterFootprint& a, const FilterFootprint& b) {
  return a.samples == b.samples && a.level == b.level && a.second_level == b.second_level && a.trilinear == b.trilinear;
}

std::int32_t sample_filtered_pairs(const TriangleSetup& setup, const SceneTexture& texture, const FilterFootprint& a,
                                   const FilterFootprint& b, std::int32_t lanes, const float* u,
                                   const float* v, std::uint32_t* texel, float* coverage) {
  return filter_pairs_avx2(setup, texture, a, b, lanes, u, v, texel, coverage);
}

bool filter_octets_ready(const TriangleSetup& setup, const SceneTexture& texture) {
  return filter_pairs_supported() && filter_table(setup, texture).ready != 0;
}

void filter_octet_footprints(const TriangleSetup& setup, const SceneTexture& texture, std::int32_t count,
                             const float* u, const float* v, const float* inv_z, FilterFootprintColumns& out,
                             std::int32_t at) {
  filter_octet_footprints_avx2(setup, texture, count, u, v, inv_z, out, at);
}

std::int32_t sample_filtered_octet(const TriangleSetup& setup, const SceneTexture& texture,
                                   const FilterFootprintColumns& footprints, const std::int32_t* entry,
                                   std::int32_t lanes, const float* u, const float* v, std::uint32_t* texel,
                                   float* coverage) {
  return filter_octet_avx2(setup, texture, footprints, entry, lanes, u, v, texel, coverage);
}

bool sample_filtered(const TriangleSetup& setup, const SceneTexture& texture, float u, float v, float inv_z,
                     std::int32_t row, std::int32_t column, FilterFootprint& fp, std::uint32_t& texel,
                     float& coverage) {
  update_filter_footprint(setup, texture, u, v, inv_z, row, column, fp);
  const float us[4] = {u, u, u, u}, vs[4] = {v, v, v, v};
  std::uint32_t texels[4];
  float coverages[4];
  if (!(sample_filtered_lanes(setup, texture, fp, 1, us, vs, texels, coverages) & 1)) return false;
  texel = texels[0];
  coverage = coverages[0];
  return true;
}

}  // namespace orvek

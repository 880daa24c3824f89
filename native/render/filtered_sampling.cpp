// The footprint filter of filtered setups: up to four bilinear samples along
// the pixel's major screen axis, on one mip level or mixed between two.
#include <algorithm>
#include <cmath>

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
  int exponent = 0;
  const float fraction = std::frexp(x, &exponent);  // x = fraction * 2^exponent, fraction in [0.5, 1)
  const float m = fraction * 2.0f;
  const float e = static_cast<float>(exponent - 1);
  return (2.0246658f - m * 0.34484842f) * m + e - 0.6748776f;
}

void filter_footprint(const TriangleSetup& setup, const SceneTexture& texture, std::int32_t levels, float u, float v,
                      float inv_z, FilterFootprint& fp) {
  const float rz = 1.0f / inv_z;
  const float* g = setup.grad;
  const float dux = (g[0] - g[4] * u) * rz, dvx = (g[2] - g[4] * v) * rz;
  const float duy = (g[1] - g[5] * u) * rz, dvy = (g[3] - g[5] * v) * rz;
  const float tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
  const float tw2 = tw * tw, th2 = th * th;
  const float fx = std::sqrt(dux * dux * tw2 + dvx * dvx * th2);
  const float fy = std::sqrt(duy * duy * tw2 + dvy * dvy * th2);
  const bool along_x = fx >= fy;
  const float major = along_x ? fx : fy, minor = along_x ? fy : fx;
  fp.du = along_x ? dux : duy;
  fp.dv = along_x ? dvx : dvy;
  if (major > 1e-6f && minor > 1e-6f) {
    const float ratio = raster_clamp(major / minor + 0.99f, 1.0f, 4.0f);
    fp.samples = static_cast<std::int32_t>(ratio);
  } else {
    fp.samples = major > 1e-6f ? 4 : 1;
  }
  float lambda = filter_lod(std::max(1e-6f, major / static_cast<float>(fp.samples)));
  lambda = raster_clamp(lambda, 0.0f, static_cast<float>(levels));
  fp.level = static_cast<std::int32_t>(lambda);
  fp.fraction = lambda - static_cast<float>(fp.level);
  fp.second_level = std::min(fp.level + 1, levels);
  fp.trilinear = fp.fraction > 0.001f && fp.second_level != fp.level;
}

// The small steps of the per-pixel filter are forced inline: they run up to
// 32 times a pixel, and unoptimised builds would call each.
#define ORVEK_FILTER_INLINE [[gnu::always_inline]] inline

// The texel index of a coordinate on one axis: clamped to the edge, or
// wrapped around it (a mask for a power-of-two size).
ORVEK_FILTER_INLINE std::int32_t filter_axis(std::int32_t i, std::int32_t size, bool clamp) {
  if (clamp) return i < 0 ? 0 : (i >= size ? size - 1 : i);
  if ((size & (size - 1)) == 0) return i & (size - 1);
  const std::int32_t r = i % size;
  return r < 0 ? r + size : r;
}

// The integer part, one lower for negative values, and the fraction; the
// value is bounded first so that the conversion is defined.
ORVEK_FILTER_INLINE std::int32_t filter_floor(float x, float& fraction) {
  x = raster_clamp(x, -16777216.0f, 16777216.0f);
  const std::int32_t i = static_cast<std::int32_t>(x) - (x < 0.0f ? 1 : 0);
  fraction = x - static_cast<float>(i);
  return i;
}

enum class FilterMode { punch, uniform, weighted };

// The running sums of one pixel. `lanes` holds the colour sums (blue, green,
// red) and, in its alpha lane, the alpha sum, or for punch setups the weight
// sum; punch setups keep their alpha sum apart.
struct FilterSums {
  __m128 lanes = _mm_setzero_ps();
  float punch_alpha = 0;
};

template <FilterMode mode>
ORVEK_FILTER_INLINE void filter_add(FilterSums& sums, std::uint32_t texel, float w) {
  const __m128 channels = lanes_channels_one(texel);
  if constexpr (mode == FilterMode::weighted) {
    // channel * alpha * w, and (1 * alpha) * w for the alpha sum.
    const __m128 alpha = _mm_set1_ps(static_cast<float>(texel >> 24));
    sums.lanes = _mm_add_ps(sums.lanes, _mm_mul_ps(_mm_mul_ps(channels, alpha), _mm_set1_ps(w)));
  } else {
    // channel * w * 255, and (1 * w) * 255 for the alpha or weight sum.
    sums.lanes = _mm_add_ps(sums.lanes, _mm_mul_ps(_mm_mul_ps(channels, _mm_set1_ps(w)), _mm_set1_ps(255.0f)));
    if constexpr (mode == FilterMode::punch) sums.punch_alpha += static_cast<float>(texel >> 24) * w;
  }
}

template <FilterMode mode>
ORVEK_FILTER_INLINE void filter_sample_level(const FilterLevel& level, bool clamp_u, bool clamp_v, float su, float sv,
                                             float w, FilterSums& sums) {
  float fx = 0, fy = 0;
  const std::int32_t i0 = filter_floor(static_cast<float>(level.width) * su - 0.5f, fx);
  const std::int32_t j0 = filter_floor(static_cast<float>(level.height) * sv - 0.5f, fy);
  const std::int32_t c0 = filter_axis(i0, level.width, clamp_u), c1 = filter_axis(i0 + 1, level.width, clamp_u);
  const std::int32_t r0 = filter_axis(j0, level.height, clamp_v), r1 = filter_axis(j0 + 1, level.height, clamp_v);
  const std::uint32_t* row0 = level.texels + std::size_t(r0) * std::size_t(level.width);
  const std::uint32_t* row1 = level.texels + std::size_t(r1) * std::size_t(level.width);
  filter_add<mode>(sums, row0[c0], (1.0f - fx) * (1.0f - fy) * w);
  filter_add<mode>(sums, row0[c1], fx * (1.0f - fy) * w);
  filter_add<mode>(sums, row1[c0], (1.0f - fx) * fy * w);
  filter_add<mode>(sums, row1[c1], fx * fy * w);
}

// The footprint's samples on its one or two levels.
template <FilterMode mode>
FilterSums filter_samples(const FilterFootprint& fp, const FilterLevel& first, const FilterLevel& second, bool clamp_u,
                          bool clamp_v, float u, float v) {
  FilterSums sums;
  const float per_sample = 1.0f / static_cast<float>(fp.samples);
  const float w_first = per_sample * (1.0f - fp.fraction), w_second = per_sample * fp.fraction;
  for (std::int32_t j = 0; j < fp.samples; ++j) {
    const float s = (static_cast<float>(j) + 0.5f) * per_sample - 0.5f;
    const float su = s * fp.du + u, sv = s * fp.dv + v;
    filter_sample_level<mode>(first, clamp_u, clamp_v, su, sv, w_first, sums);
    if (fp.trilinear) filter_sample_level<mode>(second, clamp_u, clamp_v, su, sv, w_second, sums);
  }
  return sums;
}

#undef ORVEK_FILTER_INLINE

}  // namespace

bool sample_filtered(const TriangleSetup& setup, const SceneTexture& texture, float u, float v, float inv_z,
                     std::int32_t row, std::int32_t column, FilterFootprint& fp, std::uint32_t& texel,
                     float& coverage) {
  const TextureFilterCache& cache = *texture.filter_cache;
  const bool punch = setup.punch != 0;
  const std::vector<TexturePixels>& chain = punch ? cache.plain_chain : cache.chain;
  const std::int32_t levels = static_cast<std::int32_t>(chain.size());
  if (setup.linear_only) {
    fp = FilterFootprint{};
  } else if (fp.row != row || column - fp.column > 3) {
    filter_footprint(setup, texture, levels, u, v, inv_z, fp);
    fp.row = row;
    fp.column = column;
  }
  const bool clamp_u = setup.clamp_u != 0, clamp_v = setup.clamp_v != 0;
  if (!clamp_u) u = u - raster_floor(u);
  if (!clamp_v) v = v - raster_floor(v);

  const FilterMode mode = punch ? FilterMode::punch : (cache.uniform_alpha ? FilterMode::uniform : FilterMode::weighted);
  const FilterLevel first = filter_level(texture, chain, fp.level);
  const FilterLevel second = fp.trilinear ? filter_level(texture, chain, fp.second_level) : first;
  FilterSums sums;
  if (mode == FilterMode::weighted) {
    sums = filter_samples<FilterMode::weighted>(fp, first, second, clamp_u, clamp_v, u, v);
  } else if (mode == FilterMode::uniform) {
    sums = filter_samples<FilterMode::uniform>(fp, first, second, clamp_u, clamp_v, u, v);
  } else {
    sums = filter_samples<FilterMode::punch>(fp, first, second, clamp_u, clamp_v, u, v);
  }
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, sums.lanes);
  const float alpha = punch ? sums.punch_alpha : lanes[3];
  if (!(alpha > 0.0f)) return false;

  if (setup.blend != 0) {
    coverage = std::min(1.0f, (mode == FilterMode::uniform ? static_cast<float>(cache.max_alpha) : alpha) / 255.0f);
  } else if (cache.cutout && !punch) {
    coverage = std::min(1.0f, alpha / static_cast<float>(cache.max_alpha));
    if (coverage < 1.0f / 32.0f) return false;
  } else {
    coverage = 1.0f;
  }
  // The divisor: the weight sum for punch setups (the alpha lane), the alpha
  // sum otherwise.
  const float inverse = 1.0f / lanes[3];
  const std::uint32_t channels =
      lanes_pack_bytes(_mm_add_ps(_mm_mul_ps(sums.lanes, _mm_set1_ps(inverse)), _mm_set1_ps(0.5f)));
  texel = 0xFF000000u | (channels & 0x00FFFFFFu);
  return true;
}

}  // namespace orvek

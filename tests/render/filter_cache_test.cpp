// The texture filter cache: level sizes, the alpha properties, the texels of
// both chains, the rebuild when the pixels change (copies keep theirs), the
// coverage of a filtered cut-out texel, footprints of several pixels at once,
// eight-lane sampling giving the bits of two four-lane calls, and eight lanes
// of as many footprints giving each lane's bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "render/filter_cache.h"
#include "render/triangle_setup.h"

namespace {

using namespace orvek;

SceneTexture texture_of(std::uint32_t w, std::uint32_t h, std::vector<std::uint32_t> pixels) {
  SceneTexture t;
  t.width = w;
  t.height = h;
  t.pixels = make_texture_pixels(std::move(pixels));
  return t;
}

// A w x h texture of random colours: opaque, all of alpha 128 or of any
// alphas (cut-outs among them), chosen at random too.
SceneTexture random_texture(std::mt19937& random, std::uint32_t w, std::uint32_t h) {
  const int alphas = static_cast<int>(random() % 3);  // 0 opaque, 1 uniform 128, 2 any (cut-outs)
  std::vector<std::uint32_t> pixels(std::size_t(w) * h);
  for (std::uint32_t& p : pixels) {
    const std::uint32_t rgb = random() & 0xFFFFFFu;
    const std::uint32_t a = alphas == 0 ? 0xFF : alphas == 1 ? 0x80 : (random() % 4 == 0 ? 0 : random() & 0xFF);
    p = a << 24 | rgb;
  }
  return texture_of(w, h, std::move(pixels));
}

TEST(FilterCache, LevelSizesHalveWithAFloorOfOne) {
  struct Case {
    std::uint32_t w, h;
    std::vector<std::pair<std::size_t, std::size_t>> levels;  // texel counts only: width * height
  };
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{3, 2}, {4, 4}, {1, 1}, {8, 2}, {5, 7}};
  const std::vector<std::size_t> expected[] = {{1}, {4, 1}, {}, {4, 2, 1}, {6, 1}};
  for (std::size_t k = 0; k < std::size(sizes); ++k) {
    const auto [w, h] = sizes[k];
    const SceneTexture t = texture_of(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, 0xFF808080u));
    build_filter_cache(t);
    std::vector<std::size_t> got;
    for (const TexturePixels& level : t.filter_cache->chain) got.push_back(level.size());
    EXPECT_EQ(got, expected[k]) << w << "x" << h;
  }
}

TEST(FilterCache, AlphaPropertiesAndTheTexelsOfBothChains) {
  struct Case {
    std::vector<std::uint32_t> pixels;
    bool cutout, uniform;
    std::uint32_t max_alpha;
  };
  for (const Case& c : {Case{{0x00000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}, true, false, 255},
                        Case{{0x80102030u, 0x80405060u, 0x80000000u, 0x80FFFFFFu}, false, true, 128},
                        Case{{0x00000000u, 0x00FFFFFFu, 0x00000000u, 0x00000000u}, false, false, 0}}) {
    const SceneTexture t = texture_of(2, 2, c.pixels);
    build_filter_cache(t);
    EXPECT_EQ(bool(t.filter_cache->cutout), c.cutout);
    EXPECT_EQ(bool(t.filter_cache->uniform_alpha), c.uniform);
    EXPECT_EQ(t.filter_cache->max_alpha, c.max_alpha);
  }
  // One opaque red texel among three transparent ones.
  const SceneTexture red = texture_of(2, 2, {0xFFFF0000u, 0x00000000u, 0x00000000u, 0x00000000u});
  build_filter_cache(red);
  build_plain_chain(red);
  EXPECT_EQ(red.filter_cache->chain.at(0), (TexturePixels{0x3FFF0000u}));
  EXPECT_EQ(red.filter_cache->plain_chain.at(0), (TexturePixels{0x3F400000u}));
}

TEST(FilterCache, AChangedTexelRebuildsAndCopiesKeepTheirCache) {
  SceneTexture t = texture_of(2, 2, {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u});
  prepare_filter_cache(t, false, false, false, false);
  const std::shared_ptr<TextureFilterCache> first = t.filter_cache;
  prepare_filter_cache(t, false, false, false, false);
  EXPECT_EQ(t.filter_cache, first);  // same pixels: no rebuild
  EXPECT_EQ(first->builds, 1u);
  const SceneTexture copy = t;
  texture_pixels_mut(t)[0] = 0xFFFFFFFFu;
  prepare_filter_cache(t, true, false, false, false);
  EXPECT_NE(t.filter_cache, first);
  EXPECT_EQ(copy.filter_cache, first);
  EXPECT_EQ(t.filter_cache->builds, 2u);
  EXPECT_EQ(t.filter_cache->plain_chain.size(), t.filter_cache->chain.size());  // punch setups get the plain chain
  EXPECT_EQ(first->chain.at(0), (TexturePixels{0xFF000000u}));
}

TEST(FilteredSampling, CutoutCoverageOfAnOpaqueSetup) {
  // Alphas 0 and 128 side by side, clamped: between the texel centres the
  // filtered alpha runs from 0 to 128.
  SceneTexture t = texture_of(2, 1, {0x00000000u, 0x80FFFFFFu});
  t.clamp_u = t.clamp_v = 1;
  build_filter_cache(t);
  TriangleSetup s;
  s.texture = &t;
  s.filtered = s.linear_only = 1;
  s.clamp_u = s.clamp_v = 1;
  struct Case {
    float u;
    bool drawn;
    float coverage;
  };
  for (const Case& c : {Case{0.625f, true, 0.75f}, Case{0.255859375f, false, 0}, Case{0.75f, true, 1.0f}}) {
    FilterFootprint fp;
    std::uint32_t texel = 0;
    float coverage = -1;
    EXPECT_EQ(sample_filtered(s, t, c.u, 0.5f, 1.0f, 0, 0, fp, texel, coverage), c.drawn) << c.u;
    if (c.drawn) {
      EXPECT_FLOAT_EQ(coverage, c.coverage) << c.u;
      EXPECT_EQ(texel, 0xFFFFFFFFu) << c.u;
    }
  }
}

// Footprints of five pixels at once (four lanes and one more) on a 64 x 64
// texture whose u/z grows 1/32 a column and v/z 1/64 a row: the sample
// count of the axes' ratio, the level of the major length over it, the
// trilinear switch; a reciprocal depth of 0 (NaN derivatives) and one so
// small that both lengths overflow (infinite level of detail) give one
// sample on level 0.
TEST(FilteredSampling, FootprintsOfSeveralPixelsAtOnce) {
  const SceneTexture t = texture_of(64, 64, std::vector<std::uint32_t>(64 * 64, 0xFF404040u));
  build_filter_cache(t);
  TriangleSetup s;
  s.texture = &t;
  s.filtered = 1;
  s.grad[0] = 1.0f / 32;
  s.grad[3] = 1.0f / 64;
  struct Case {
    float inv_z;
    std::int32_t samples, level, second_level;
    bool trilinear;
    float du;  // dv is 0 along x; NaN: neither is compared
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{1.0f, 2, 1, 2, true, 1.0f / 32}, {2.0f, 2, 0, 1, true, 1.0f / 64},
                        {0.0f, 1, 0, 1, false, nan},      {1e-30f, 1, 0, 1, false, nan},
                        {4.0f, 2, 0, 1, false, 1.0f / 128}};
  float u[5], v[5], inv_z[5];
  for (int k = 0; k < 5; ++k) {
    u[k] = 0.25f;
    v[k] = 0.5f;
    inv_z[k] = cases[k].inv_z;
  }
  FilterFootprint fp[5];
  filter_footprints(s, t, 5, u, v, inv_z, fp);
  for (int k = 0; k < 5; ++k) {
    const Case& c = cases[k];
    EXPECT_EQ(fp[k].samples, c.samples) << c.inv_z;
    EXPECT_EQ(fp[k].level, c.level) << c.inv_z;
    EXPECT_EQ(fp[k].second_level, c.second_level) << c.inv_z;
    EXPECT_EQ(fp[k].trilinear, c.trilinear) << c.inv_z;
    if (std::isnan(c.du)) continue;
    EXPECT_EQ(fp[k].du, c.du) << c.inv_z;
    EXPECT_EQ(fp[k].dv, 0.0f) << c.inv_z;
  }
  // One pixel alone gives what it gives among others.
  FilterFootprint single;
  update_filter_footprint(s, t, u[1], v[1], inv_z[1], 0, 0, single);
  EXPECT_EQ(single.samples, fp[1].samples);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(single.fraction), std::bit_cast<std::uint32_t>(fp[1].fraction));
}

// Two footprints of equal levels and sample count sampled as eight lanes
// give what two four-lane calls give, lane for lane: every filter mode
// (alpha-weighted, uniform alpha, punch), cut-outs and blends, wrapped and
// clamped power-of-two and other sizes, one or two levels, and coordinates
// far out, infinite or NaN.
TEST(FilteredSampling, EightLanesAreTwoFourLaneCalls) {
  if (!filter_pairs_supported()) GTEST_SKIP() << "no AVX2";
  std::mt19937 random(67);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e9f, 3e7f};
  int compared = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::uint32_t w = 1 + random() % 9, h = 1 + random() % 9;
    SceneTexture t = random_texture(random, w, h);
    build_filter_cache(t);
    build_plain_chain(t);
    TriangleSetup s;
    s.texture = &t;
    s.filtered = 1;
    s.punch = random() % 4 == 0;
    s.blend = random() % 3 == 0 ? 1 : 0;
    s.clamp_u = random() & 1;
    s.clamp_v = random() & 1;
    const auto levels = static_cast<std::int32_t>((s.punch ? t.filter_cache->plain_chain : t.filter_cache->chain).size());
    FilterFootprint a, b;
    a.samples = b.samples = 1 + static_cast<std::int32_t>(random() % 4);
    a.level = b.level = static_cast<std::int32_t>(random() % (levels + 1));
    a.second_level = b.second_level = std::min(a.level + 1, levels);
    a.trilinear = b.trilinear = a.second_level != a.level && random() % 2;
    for (FilterFootprint* f : {&a, &b}) {
      f->fraction = uniform(0.0f, 1.0f);
      f->du = uniform(-0.5f, 0.5f);
      f->dv = uniform(-0.5f, 0.5f);
    }
    alignas(32) float u[8], v[8];
    for (int k = 0; k < 8; ++k) {
      u[k] = random() % 50 == 0 ? odd[random() % 4] : uniform(-3.0f, 3.0f);
      v[k] = random() % 50 == 0 ? odd[random() % 4] : uniform(-3.0f, 3.0f);
    }
    const std::int32_t lanes = static_cast<std::int32_t>(random() & 0xFF) | 1;
    std::uint32_t wide_texels[8];
    float wide_coverage[8];
    const std::int32_t wide = sample_filtered_pairs(s, t, a, b, lanes, u, v, wide_texels, wide_coverage);
    for (int half = 0; half < 2; ++half) {
      float hu[4], hv[4];
      std::copy_n(u + 4 * half, 4, hu);
      std::copy_n(v + 4 * half, 4, hv);
      std::uint32_t texels[4];
      float coverage[4];
      const std::int32_t narrow =
          sample_filtered_lanes(s, t, half ? b : a, (lanes >> (4 * half)) & 0xF, hu, hv, texels, coverage);
      ASSERT_EQ((wide >> (4 * half)) & 0xF, narrow) << "round " << round << " half " << half;
      for (int k = 0; k < 4; ++k) {
        if (!(narrow >> k & 1)) continue;
        EXPECT_EQ(wide_texels[4 * half + k], texels[k]) << "round " << round << " lane " << 4 * half + k;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(wide_coverage[4 * half + k]), std::bit_cast<std::uint32_t>(coverage[k]))
            << "round " << round << " lane " << 4 * half + k;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 5000);
}

// Eight lanes, each with the footprint of a pixel of its own (levels,
// sample counts and the trilinear switch differing from lane to lane, as
// the derivatives and depths of the pixels do), give each lane the bits of
// a four-lane call with that pixel's footprint: every filter mode, cut-outs
// and blends, wrapped and clamped sizes of powers of two and others,
// linear-only setups, and coordinates and depths far out, infinite or NaN.
TEST(FilteredSampling, EightLanesOfTheirOwnFootprints) {
  if (!filter_pairs_supported()) GTEST_SKIP() << "no AVX2";
  std::mt19937 random(6716);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e9f, 3e7f};
  const auto coordinate = [&] { return random() % 50 == 0 ? odd[random() % 4] : uniform(-3.0f, 3.0f); };
  int compared = 0, trilinear = 0, counts[5] = {};
  for (int round = 0; round < 2000; ++round) {
    const std::uint32_t w = 1 + random() % 40, h = 1 + random() % 40;
    SceneTexture t = random_texture(random, w, h);
    TriangleSetup s;
    s.texture = &t;
    s.filtered = 1;
    s.punch = random() % 4 == 0;
    s.linear_only = random() % 5 == 0;
    s.blend = random() % 3 == 0 ? 1 : 0;
    s.clamp_u = random() & 1;
    s.clamp_v = random() & 1;
    for (float& g : s.grad) g = uniform(-0.3f, 0.3f);
    prepare_filter_cache(t, s.punch, s.linear_only, s.clamp_u, s.clamp_v);
    ASSERT_TRUE(filter_octets_ready(s, t));
    // Lanes in runs of one origin, as a row's pixels share them.
    alignas(32) float origin_u[8], origin_v[8], origin_z[8], u[8], v[8];
    for (int k = 0; k < 8; ++k) {
      if (k > 0 && random() % 3 != 0) {
        origin_u[k] = origin_u[k - 1];
        origin_v[k] = origin_v[k - 1];
        origin_z[k] = origin_z[k - 1];
      } else {
        origin_u[k] = coordinate();
        origin_v[k] = coordinate();
        origin_z[k] = random() % 50 == 0 ? odd[random() % 4] : uniform(0.02f, 4.0f);
      }
      u[k] = coordinate();
      v[k] = coordinate();
    }
    const std::int32_t lanes = static_cast<std::int32_t>(random() & 0xFF) | 1;
    std::uint32_t wide_texels[8];
    float wide_coverage[8];
    // Each lane's footprint computed at its origin, from entry 3 on.
    FilterFootprintColumns footprints;
    if (!s.linear_only) filter_octet_footprints(s, t, 8, origin_u, origin_v, origin_z, footprints, 3);
    const std::int32_t entries[8] = {3, 4, 5, 6, 7, 8, 9, 10};
    const std::int32_t wide =
        sample_filtered_octet(s, t, footprints, entries, lanes, u, v, wide_texels, wide_coverage);
    for (int k = 0; k < 8; ++k) {
      if (!(lanes >> k & 1)) continue;
      FilterFootprint fp;
      if (!s.linear_only) filter_footprints(s, t, 1, origin_u + k, origin_v + k, origin_z + k, &fp);
      trilinear += fp.trilinear;
      ++counts[fp.samples];
      const float lane_u[4] = {u[k], u[k], u[k], u[k]}, lane_v[4] = {v[k], v[k], v[k], v[k]};
      std::uint32_t texels[4];
      float coverage[4];
      const std::int32_t narrow = sample_filtered_lanes(s, t, fp, 1, lane_u, lane_v, texels, coverage);
      ASSERT_EQ(wide >> k & 1, narrow) << "round " << round << " lane " << k;
      if (narrow == 0) continue;
      EXPECT_EQ(wide_texels[k], texels[0]) << "round " << round << " lane " << k;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(wide_coverage[k]), std::bit_cast<std::uint32_t>(coverage[0]))
          << "round " << round << " lane " << k;
      ++compared;
    }
  }
  EXPECT_GT(compared, 4000);
  // The footprints took every sample count and both level modes.
  EXPECT_GT(trilinear, 500);
  for (int n = 1; n <= 4; ++n) EXPECT_GT(counts[n], 200) << n;
}

}  // namespace

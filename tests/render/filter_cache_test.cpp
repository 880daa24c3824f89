// The texture filter cache: level sizes, the alpha properties, the texels of
// both chains, the rebuild when the pixels change (copies keep theirs), and
// the coverage of a filtered cut-out texel.
#include <gtest/gtest.h>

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
  prepare_filter_cache(t, false, false);
  const std::shared_ptr<TextureFilterCache> first = t.filter_cache;
  prepare_filter_cache(t, false, false);
  EXPECT_EQ(t.filter_cache, first);  // same pixels: no rebuild
  EXPECT_EQ(first->builds, 1u);
  const SceneTexture copy = t;
  texture_pixels_mut(t)[0] = 0xFFFFFFFFu;
  prepare_filter_cache(t, true, false);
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

}  // namespace

// The rasteriser's fast paths (the AVX2 form of its code, covered runs
// found at each row's ends) give the bits of the baseline code that tests
// every pixel's coverage: random scenes of perspective triangles with every
// kind of setup (textured point and filtered, wrapped and clamped, cut-out,
// punch and uniform-alpha textures, Gouraud light, corner alphas, fog, each
// blend with any ALPHA value, divisors that are powers of two and others,
// depth-only and depth-writing ones), at supersampling 1 and 2, drawn both
// ways on a target whose width is no multiple of four; and the same setups
// into targets that keep the transported depth.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "render/scene_raster.h"
#include "render/software_raster.h"

namespace {

using namespace orvek;

constexpr std::int32_t kPathsWidth = 150, kPathsHeight = 97;

// Texel alphas of the four kinds of texture the filter tells apart: opaque,
// cut out (0 or 255), uniform (all 128) and varied.
SceneTexture paths_texture(std::mt19937& random, std::uint32_t size, int alphas, bool clamp) {
  SceneTexture t;
  t.width = t.height = size;
  t.clamp_u = t.clamp_v = clamp;
  TexturePixels pixels(std::size_t(size) * size);
  for (std::uint32_t& p : pixels) {
    const std::uint32_t rgb = static_cast<std::uint32_t>(random()) & 0xFFFFFFu;
    const std::uint32_t alpha = alphas == 0   ? 255u
                                : alphas == 1 ? (random() % 3 == 0 ? 0u : 255u)
                                : alphas == 2 ? 128u
                                              : static_cast<std::uint32_t>(random() % 256);
    p = alpha << 24 | rgb;
  }
  t.pixels = make_texture_pixels(std::move(pixels));
  return t;
}

Scene paths_scene(std::mt19937& random) {
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  Scene scene;
  scene.clear_color = 0xFF203040u;
  scene.fog_enabled = 1;
  scene.fog_scale = 0.5f;
  scene.fog_color = 0x808890u;
  for (std::size_t k = 0; k < std::size(scene.fog_table); ++k)
    scene.fog_table[k] = 255.0f - static_cast<float>(k) * 1.5f;
  for (int k = 0; k < 6; ++k)
    scene.textures.push_back(paths_texture(random, k == 5 ? 3u : 16u << (k % 3), k % 4, k % 2 == 1));
  for (int n = 0; n < 160; ++n) {
    SceneTriangle t;
    // Nearer triangles over farther ones, some wide and some leaving the
    // view, slanted in depth so that the filter's levels and counts vary.
    const float cx = uniform(-1.2f, 1.2f), cy = uniform(-1.0f, 1.0f), z = uniform(1.5f, 6.0f);
    const float reach = n % 5 == 0 ? 3.0f : uniform(0.05f, 0.8f);
    for (SceneVertex& v : t.v) {
      v.z = z + uniform(-1.2f, 1.2f);
      v.x = (cx + uniform(-reach, reach)) * v.z;
      v.y = (cy + uniform(-reach, reach)) * v.z;
      v.u = uniform(-2.0f, 3.0f);
      v.v = uniform(-2.0f, 3.0f);
      v.light_r = uniform(0.0f, 1.5f);
      v.light_g = uniform(0.0f, 1.5f);
      v.light_b = uniform(0.0f, 1.5f);
      v.alpha = uniform(-0.2f, 1.2f);
    }
    const std::uint32_t bits = static_cast<std::uint32_t>(random());
    t.room = 0;
    t.lit = 1;
    t.color = (bits % 4 == 0 ? 0xFF000000u : static_cast<std::uint32_t>(random()) & 0xFF000000u) |
              (static_cast<std::uint32_t>(random()) & 0xFFFFFFu);
    t.textured = (bits >> 2) % 4 != 0;
    t.texture = static_cast<std::uint16_t>(random() % scene.textures.size());
    t.gouraud = (bits >> 4) & 1;
    t.vertex_alpha = (bits >> 5) % 4 == 0;
    const std::uint32_t blends[] = {0, 0, 1, 2, 3, 3};
    t.blend_mode = blends[(bits >> 7) % 6];
    t.gs_alpha = (bits >> 10) % 2 == 0 ? 0x44u : (random() & 0xFFu) | std::uint64_t(random() & 0xFF) << 32;
    t.depth_write = (bits >> 11) % 5 != 0;
    t.depth_only = (bits >> 14) % 16 == 0;
    t.punch = (bits >> 18) % 4 == 0;
    t.fogged = (bits >> 20) & 1;
    t.filter_mode = (bits >> 21) % 3;
    t.general_water = (bits >> 23) % 8 == 0;
    const std::uint32_t divisors[] = {255, 255, 0, 128, 64, 7, 200};
    t.divisor = divisors[(bits >> 26) % 7];
    t.clamp_uv = (bits >> 29) % 4 == 0;
    scene.triangles.push_back(t);
  }
  return scene;
}

struct PathsFrame {
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
};

PathsFrame draw_paths(const Scene& scene, std::int32_t scale, bool fast_paths) {
  set_raster_fast_paths(fast_paths);
  SceneRaster raster(kPathsWidth, kPathsHeight);
  raster.supersampling = scale;
  raster.render_threads = 1;
  raster.render_view(scene, kIdentityMatrix16, 60.0f, 60.0f, false, {}, 0.5f, 0.0f, kPathsWidth / 2.0f, kPathsHeight / 2.0f);
  set_raster_fast_paths(true);
  return {raster.color, raster.depth};
}

// The setups of a frame drawn straight into targets that also keep the
// transported depth (as frames with shadow casters do), starting from a
// picture of random colours and depths.
struct PathsTargets {
  std::vector<std::uint32_t> color;
  std::vector<float> depth, transported;
};

PathsTargets draw_setups(const std::vector<TriangleSetup>& setups, std::int32_t width, std::int32_t height,
                         bool fast_paths) {
  std::mt19937 random(86);
  PathsTargets p;
  const std::size_t size = std::size_t(width) * std::size_t(height);
  p.color.resize(size);
  p.depth.resize(size);
  p.transported.assign(size, 0.0f);
  for (std::size_t k = 0; k < size; ++k) {
    p.color[k] = static_cast<std::uint32_t>(random());
    p.depth[k] = random() % 2 == 0 ? 0.0f : std::uniform_real_distribution<float>(0.1f, 0.4f)(random);
  }
  RasterTargets targets;
  targets.color = p.color.data();
  targets.depth = p.depth.data();
  targets.transported = p.transported.data();
  targets.stride = width;
  targets.height = height;
  targets.fog_color = 0xFF405060u;
  set_raster_fast_paths(fast_paths);
  for (const TriangleSetup& s : setups)
    if (s.min_x <= s.max_x && s.min_y <= s.max_y) raster_setup(targets, s, 0, height);
  set_raster_fast_paths(true);
  return p;
}

TEST(RasterPaths, TheFastPathsDrawTheBitsOfTheBaselineCode) {
  std::mt19937 random(67);
  for (int round = 0; round < 6; ++round) {
    const Scene scene = paths_scene(random);
    for (const std::int32_t scale : {1, 2}) {
      const PathsFrame fast = draw_paths(scene, scale, true), baseline = draw_paths(scene, scale, false);
      ASSERT_EQ(fast.color.size(), baseline.color.size());
      std::size_t differing = 0, uncleared = 0;
      for (std::size_t k = 0; k < fast.color.size(); ++k) {
        differing += fast.color[k] != baseline.color[k] ||
                     std::memcmp(&fast.depth[k], &baseline.depth[k], sizeof(float)) != 0;
        uncleared += baseline.color[k] != scene.clear_color;
      }
      EXPECT_EQ(differing, 0u) << "round " << round << ", supersampling " << scale;
      EXPECT_GT(uncleared, fast.color.size() * 3 / 4) << "the scene covers most of the frame";
    }
  }
}

TEST(RasterPaths, WithATransportedDepthTargetToo) {
  std::mt19937 random(1120);
  for (int round = 0; round < 4; ++round) {
    const Scene scene = paths_scene(random);
    SceneRaster raster(kPathsWidth, kPathsHeight);
    raster.supersampling = 1;
    raster.render_threads = 1;
    raster.render_view(scene, kIdentityMatrix16, 60.0f, 60.0f, false, {}, 0.5f, 0.0f, kPathsWidth / 2.0f,
                       kPathsHeight / 2.0f);
    std::vector<TriangleSetup> setups = raster.setups().setups;
    for (TriangleSetup& s : setups)
      for (SetupVertex& v : s.p) v.transported_depth = v.inv_z * 0.75f + 0.125f;
    const PathsTargets fast = draw_setups(setups, kPathsWidth, kPathsHeight, true);
    const PathsTargets baseline = draw_setups(setups, kPathsWidth, kPathsHeight, false);
    std::size_t differing = 0, transported = 0;
    for (std::size_t k = 0; k < fast.color.size(); ++k) {
      differing += fast.color[k] != baseline.color[k] ||
                   std::memcmp(&fast.depth[k], &baseline.depth[k], sizeof(float)) != 0 ||
                   std::memcmp(&fast.transported[k], &baseline.transported[k], sizeof(float)) != 0;
      transported += baseline.transported[k] != 0.0f;
    }
    EXPECT_EQ(differing, 0u) << "round " << round;
    EXPECT_GT(transported, fast.color.size() / 2) << "most pixels were drawn with a depth";
  }
}

}  // namespace

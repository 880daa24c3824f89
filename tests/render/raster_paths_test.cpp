// The rasteriser's fast paths (the AVX2 form of its code, covered runs
// found at each row's ends) give the bits of the baseline code that tests
// every pixel's coverage: random scenes of perspective triangles with every
// kind of setup (textured point and filtered, wrapped and clamped, cut-out,
// punch and uniform-alpha textures, Gouraud light, corner alphas, fog, each
// blend with any ALPHA value, divisors that are powers of two and others,
// depth-only and depth-writing ones), at supersampling 1 and 2, drawn both
// ways on a target whose width is no multiple of four; the same setups
// into targets that keep the transported depth; and rows that are drawn
// over every pixel the weights cover, set against the weights themselves.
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

// Whether the pixel whose centre is (sx, sy) is covered, by the weights and
// the fill rule as the rasteriser's rules compute them, one float operation
// at a time.
bool covered_by_rule(const TriangleSetup& s, float sx, float sy) {
  const SetupVertex &p0 = s.p[0], &p1 = s.p[1], &p2 = s.p[2];
  const auto inclusive = [](const SetupVertex& from, const SetupVertex& to) {
    return to.y < from.y || (to.y == from.y && to.x > from.x);
  };
  const float r0 = (sy - p1.y) * (p2.x - p1.x), r1 = (sy - p2.y) * (p0.x - p2.x), r2 = (sy - p0.y) * (p1.x - p0.x);
  const float w[3] = {(r0 - (sx - p1.x) * (p2.y - p1.y)) / s.area, (r1 - (sx - p2.x) * (p0.y - p2.y)) / s.area,
                      (r2 - (sx - p0.x) * (p1.y - p0.y)) / s.area};
  const bool on[3] = {inclusive(p1, p2), inclusive(p2, p0), inclusive(p0, p1)};
  for (int k = 0; k < 3; ++k)
    if (w[k] < 0.0f || (w[k] == 0.0f && !on[k])) return false;
  return true;
}

// A lit, untextured, opaque setup of the three corners over the whole
// target, wound as the setup stage winds them.
TriangleSetup span_setup(float x0, float y0, float x1, float y1, float x2, float y2, std::int32_t width,
                         std::int32_t height) {
  TriangleSetup s;
  s.p[0].x = x0, s.p[0].y = y0, s.p[1].x = x1, s.p[1].y = y1, s.p[2].x = x2, s.p[2].y = y2;
  for (SetupVertex& v : s.p) v.inv_z = 0.5f;
  float area = (s.p[2].y - s.p[0].y) * (s.p[1].x - s.p[0].x) - (s.p[2].x - s.p[0].x) * (s.p[1].y - s.p[0].y);
  if (area < 0.0f) {
    std::swap(s.p[1], s.p[2]);
    area = -area;
  }
  s.area = area;
  s.min_x = 0, s.max_x = width - 1, s.min_y = 0, s.max_y = height - 1;
  s.color = 0xFF80C040u;
  s.gouraud = 1;
  for (auto& corner : s.light) corner[0] = corner[1] = corner[2] = 1.0f;
  return s;
}

// A row is drawn only over the columns its edges' crossings allow: they must
// hold every pixel the weights cover, however the corners lie: on pixel
// centres and edges, in slivers, far off the screen (beyond 2^24 too), and
// at random quarter-pixel positions.
TEST(RasterPaths, TheRowSpansHoldEveryCoveredPixel) {
  constexpr std::int32_t width = 150, height = 97;
  std::vector<TriangleSetup> setups = {
      span_setup(10.5f, 5.5f, 40.5f, 5.5f, 10.5f, 30.5f, width, height),
      span_setup(12.0f, 40.0f, 60.0f, 40.0f, 36.0f, 88.0f, width, height),
      span_setup(3.25f, 2.0f, 140.75f, 3.0f, 70.0f, 2.6f, width, height),
      span_setup(50.5f, 0.0f, 50.75f, 96.0f, 50.6f, 48.3f, width, height),
      span_setup(-3000.3f, -1500.7f, 80.2f, 40.1f, 90.7f, 95.9f, width, height),
      span_setup(-3.0e7f, 10.0f, 3.0e7f, 20.5f, 75.0f, 90.0f, width, height),
      span_setup(149.5f, -0.5f, 149.5f, 96.5f, -0.5f, 48.0f, width, height),
  };
  std::mt19937 random(1410);
  const auto quarter = [&](std::int32_t size) {
    return static_cast<float>(static_cast<std::int32_t>(random() % std::uint32_t(4 * size + 160)) - 80) * 0.25f;
  };
  for (int n = 0; n < 300; ++n) {
    const float x0 = quarter(width), y0 = quarter(height);
    // Every third one a sliver: its last corner near the line of the first two.
    const float x1 = quarter(width), y1 = quarter(height);
    const float x2 = n % 3 == 0 ? (x0 + x1) * 0.5f + 0.25f : quarter(width);
    const float y2 = n % 3 == 0 ? (y0 + y1) * 0.5f : quarter(height);
    setups.push_back(span_setup(x0, y0, x1, y1, x2, y2, width, height));
  }
  std::size_t drawn = 0;
  for (const bool fast_paths : {true, false}) {
    for (std::size_t index = 0; index < setups.size(); ++index) {
      const TriangleSetup& s = setups[index];
      if (!(s.area > 0.0f)) continue;
      std::vector<std::uint32_t> color(std::size_t(width) * height, 0u);
      std::vector<float> depth(color.size(), 0.0f);
      RasterTargets targets;
      targets.color = color.data();
      targets.depth = depth.data();
      targets.stride = width;
      targets.height = height;
      set_raster_fast_paths(fast_paths);
      raster_setup(targets, s, 0, height);
      set_raster_fast_paths(true);
      std::size_t differing = 0;
      for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
          const bool expected = covered_by_rule(s, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
          const bool got = color[std::size_t(y) * width + std::size_t(x)] != 0u;
          differing += expected != got;
          drawn += got;
        }
      EXPECT_EQ(differing, 0u) << "setup " << index << (fast_paths ? ", fast paths" : ", baseline");
    }
  }
  EXPECT_GT(drawn, std::size_t(2) * width * height) << "the setups cover pixels";
}

}  // namespace

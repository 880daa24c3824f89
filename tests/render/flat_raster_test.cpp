// Flat setups (one depth, one colour, nothing interpolated) take the
// rasteriser's covered-run path. Drawn again with its fast paths off and a
// transported-depth target, which sends every setup through the per-pixel
// coverage test and does not change their colour or depth, they must give
// the same bits:
// opaque and GS-blended setups over a depth buffer holding nearer, equal and
// farther values, with corners on pixel centres and edges, slivers, wide
// triangles that leave the target and rows whose run starts or ends in the
// last columns.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "render/software_raster.h"

namespace {

using namespace orvek;

constexpr std::int32_t kWidth = 150, kHeight = 97;  // a width that is no multiple of four

TriangleSetup flat_setup(std::array<std::array<float, 2>, 3> corners, float inv_z, std::uint32_t color,
                         std::int32_t blend) {
  TriangleSetup s;
  for (int k = 0; k < 3; ++k) {
    s.p[k].x = corners[k][0];
    s.p[k].y = corners[k][1];
    s.p[k].inv_z = inv_z;
  }
  float area = (s.p[2].y - s.p[0].y) * (s.p[1].x - s.p[0].x) - (s.p[2].x - s.p[0].x) * (s.p[1].y - s.p[0].y);
  if (area < 0.0f) {
    std::swap(s.p[1], s.p[2]);
    area = -area;
  }
  s.area = area;
  const auto box = [](float lo, float hi, std::int32_t size, std::int32_t& first, std::int32_t& last) {
    first = static_cast<std::int32_t>(std::clamp(lo, 0.0f, static_cast<float>(size)));
    last = static_cast<std::int32_t>(std::clamp(hi, -1.0f, static_cast<float>(size - 1)));
  };
  box(std::min({s.p[0].x, s.p[1].x, s.p[2].x}), std::max({s.p[0].x, s.p[1].x, s.p[2].x}), kWidth, s.min_x, s.max_x);
  box(std::min({s.p[0].y, s.p[1].y, s.p[2].y}), std::max({s.p[0].y, s.p[1].y, s.p[2].y}), kHeight, s.min_y, s.max_y);
  s.color = color;
  s.blend = blend;
  return s;
}

struct Picture {
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  std::vector<float> transported;
};

// Draws the setups in order over `start`, through the covered-run path or,
// with `per_pixel`, the per-pixel one.
Picture draw(const Picture& start, const std::vector<TriangleSetup>& setups, bool per_pixel) {
  Picture p = start;
  p.transported.assign(p.depth.size(), 0.0f);
  RasterTargets targets;
  targets.color = p.color.data();
  targets.depth = p.depth.data();
  targets.transported = per_pixel ? p.transported.data() : nullptr;
  targets.stride = kWidth;
  targets.height = kHeight;
  set_raster_fast_paths(!per_pixel);
  for (const TriangleSetup& s : setups)
    if (s.min_x <= s.max_x && s.min_y <= s.max_y) raster_setup(targets, s, 0, kHeight);
  set_raster_fast_paths(true);
  return p;
}

TEST(FlatRaster, TheCoveredRunDrawsThePixelsOfThePerPixelTest) {
  std::mt19937 random(86);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  // Corners anywhere, on whole pixels (edges through pixel corners) or on
  // pixel centres (edges through samples, where the fill rule decides).
  const auto corner = [&](float lo, float hi) {
    const float v = uniform(lo, hi);
    switch (random() % 3) {
      case 0: return std::floor(v);
      case 1: return std::floor(v) + 0.5f;
      default: return v;
    }
  };
  const float depths[] = {0.25f, 0.5f, 0.75f};
  Picture start;
  start.color.resize(std::size_t(kWidth) * kHeight);
  start.depth.resize(start.color.size());
  for (std::size_t k = 0; k < start.color.size(); ++k) {
    start.color[k] = static_cast<std::uint32_t>(random()) | 0xFF000000u;
    start.depth[k] = random() % 4 == 0 ? 0.0f : depths[random() % 3];
  }

  std::vector<TriangleSetup> setups;
  for (int n = 0; n < 400; ++n) {
    const float reach = n % 4 == 0 ? 400.0f : 60.0f;  // some leave the target on every side
    const float cx = uniform(0, kWidth), cy = uniform(0, kHeight);
    std::array<std::array<float, 2>, 3> c;
    for (auto& p : c) p = {corner(cx - reach, cx + reach), corner(cy - reach, cy + reach)};
    if (n % 7 == 0) c[2] = {c[0][0] + 0.75f, c[1][1]};  // a sliver
    if (n % 11 == 0) c[1][0] = c[2][0] = static_cast<float>(kWidth) - corner(0, 6);  // runs ending in the last columns
    const std::int32_t blend = n % 3 == 0 ? 2 : 0;
    const std::uint32_t alpha = blend == 2 ? static_cast<std::uint32_t>(random() % 256) << 24 : 0xFF000000u;
    TriangleSetup s = flat_setup(c, depths[random() % 3], alpha | (static_cast<std::uint32_t>(random()) & 0xFFFFFFu),
                                 blend);
    s.depth_write = n % 5 != 0;
    setups.push_back(s);
  }

  const Picture by_run = draw(start, setups, false), per_pixel = draw(start, setups, true);
  std::size_t changed = 0;
  for (std::size_t k = 0; k < start.color.size(); ++k) {
    ASSERT_EQ(by_run.color[k], per_pixel.color[k]) << "pixel " << k % kWidth << ", " << k / kWidth;
    ASSERT_EQ(std::memcmp(&by_run.depth[k], &per_pixel.depth[k], sizeof(float)), 0)
        << "depth " << k % kWidth << ", " << k / kWidth;
    changed += by_run.color[k] != start.color[k];
  }
  EXPECT_GT(changed, start.color.size() / 2);  // the setups drew most of the picture
}

}  // namespace

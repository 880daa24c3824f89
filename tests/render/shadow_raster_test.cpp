// The shadow pass: casters projected to GS space, their masks over the
// receiver's transported depths, soft edges and the darkening they give.
#include "render/shadow_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using orvek::NJS_VECTOR;
using orvek::ShadowCaster;
using orvek::ShadowGeometry;
using ShadowTestFace = std::array<std::uint32_t, 3>;

// A caster whose points are given in camera space (identity matrices).
struct ShadowTestCaster {
  std::vector<NJS_VECTOR> points;
  std::vector<ShadowTestFace> faces;
  std::uint8_t mirror = 0;

  ShadowCaster attachment() const {
    auto g = std::make_shared<ShadowGeometry>();
    g->vertices = points;
    g->triangles = faces;
    const float unit[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return orvek::make_shadow_caster(std::move(g), unit, mirror);
  }
};

constexpr float kShadowTestUnit[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kShadowTestScale = 100.0f;  // GS units per unit of x / z

// A window-space triangle at camera depth 10 (window x = 320 + 10 x): front
// faces are wound one way, back faces the other.
void add_shadow_test_face(ShadowTestCaster& c, float x0, float y0, float x1, float y1, float x2, float y2, bool front) {
  const auto first = static_cast<std::uint32_t>(c.points.size());
  const auto at = [](float wx, float wy) { return NJS_VECTOR{(wx - 320.0f) / 10.0f, (wy - 240.0f) / 10.0f, 10.0f}; };
  c.points.push_back(at(x0, y0));
  c.points.push_back(at(x1, y1));
  c.points.push_back(at(x2, y2));
  // With y growing downwards in window space, this winding has s < 0.
  if (front) c.faces.push_back({first, first + 2, first + 1});
  else c.faces.push_back({first, first + 1, first + 2});
}

orvek::TransformedCaster shadow_test_transform(const ShadowTestCaster& c) {
  return orvek::shadow_transform(c.attachment(), kShadowTestUnit, 1.0f, kShadowTestScale, kShadowTestScale);
}

struct ShadowTestReceiver {
  std::vector<float> depth = std::vector<float>(640 * 480, 0.0f);
  orvek::TransportedDepths view() const { return {depth.data(), 640, 480}; }
};

std::uint8_t shadow_test_cell(const std::vector<std::uint8_t>& mask, int x, int y) {
  return mask[std::size_t(y) * 640 + std::size_t(x)];
}

const orvek::DepthTransport kShadowTestTransport = orvek::depth_transport(1.0f, 1000.0f);

TEST(ShadowTransform, DropsOrRefusesCastersItCannotDraw) {
  ShadowTestCaster c;
  add_shadow_test_face(c, 100, 100, 200, 100, 100, 200, true);
  EXPECT_TRUE(shadow_test_transform(c).valid);
  EXPECT_EQ(shadow_test_transform(c).faces.size(), 1u);
  // One point at z 0.5 drops the whole caster, whatever the others.
  ShadowTestCaster near = c;
  near.points.push_back({0.0f, 0.0f, 0.5f});
  const orvek::TransformedCaster dropped = shadow_test_transform(near);
  EXPECT_FALSE(dropped.valid);
  EXPECT_TRUE(dropped.faces.empty());
  // A box reaching GS x 2560 (512 right of the centre) is not valid.
  ShadowTestCaster wide;
  wide.points = {{0.0f, 0.0f, 10.0f}, {51.2f, 0.0f, 10.0f}, {0.0f, 1.0f, 10.0f}};
  wide.faces = {{0, 2, 1}};
  EXPECT_FALSE(shadow_test_transform(wide).valid);
  wide.points[1].x = 51.1f;
  EXPECT_TRUE(shadow_test_transform(wide).valid);
  // An index past the points, a caster without geometry.
  ShadowTestCaster bad = c;
  bad.faces.push_back({0, 1, 3});
  EXPECT_THROW(
      {
        try {
          shadow_test_transform(bad);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "shadow: unloaded modifier vertex");
          throw;
        }
      },
      std::runtime_error);
  ShadowCaster empty;
  EXPECT_THROW(orvek::shadow_transform(empty, kShadowTestUnit, 1.0f, 1.0f, 1.0f), std::runtime_error);
}

TEST(ShadowMask, FrontFacesAddAndBackFacesTakeAwayWhereTheyAreNearer) {
  // Two front faces over x 100..300, one back face over x 200..400, all
  // over y 100..300 (right triangles with the right angle at the top left).
  ShadowTestCaster c;
  add_shadow_test_face(c, 100, 100, 300, 100, 100, 300, true);
  add_shadow_test_face(c, 100, 100, 300, 100, 100, 300, true);
  add_shadow_test_face(c, 200, 100, 400, 100, 200, 300, false);
  ShadowTestReceiver receiver;
  const std::vector<std::uint8_t> mask =
      orvek::raster_shadow_mask(shadow_test_transform(c), kShadowTestTransport, receiver.view(), 1);
  ASSERT_EQ(mask.size(), 640u * 480u);
  EXPECT_EQ(shadow_test_cell(mask, 150, 120), 64);  // both front faces
  EXPECT_EQ(shadow_test_cell(mask, 210, 120), 32);  // both front faces and the back face
  EXPECT_EQ(shadow_test_cell(mask, 350, 120), 0);   // the back face alone
  EXPECT_EQ(shadow_test_cell(mask, 50, 50), 0);
  for (std::uint8_t cell : mask) EXPECT_EQ(cell % 8, 0);

  // A receiver nearer than the faces keeps its cells.
  std::fill(receiver.depth.begin(), receiver.depth.end(), 70000.0f);
  const std::vector<std::uint8_t> hidden =
      orvek::raster_shadow_mask(shadow_test_transform(c), kShadowTestTransport, receiver.view(), 1);
  EXPECT_EQ(shadow_test_cell(hidden, 150, 120), 0);

  // Eight front faces fill a cell to 248; mask scales 1..4 only.
  ShadowTestCaster full;
  for (int i = 0; i < 9; ++i) add_shadow_test_face(full, 100, 100, 300, 100, 100, 300, true);
  std::fill(receiver.depth.begin(), receiver.depth.end(), 0.0f);
  EXPECT_EQ(shadow_test_cell(orvek::raster_shadow_mask(shadow_test_transform(full), kShadowTestTransport,
                                                        receiver.view(), 1),
                             150, 120),
            248);
  EXPECT_THROW(orvek::raster_shadow_mask(shadow_test_transform(full), kShadowTestTransport, receiver.view(), 5),
               std::runtime_error);
  // A scale of 2 samples cells at half-pixel steps.
  const std::vector<std::uint8_t> fine =
      orvek::raster_shadow_mask(shadow_test_transform(c), kShadowTestTransport, receiver.view(), 2);
  ASSERT_EQ(fine.size(), 1280u * 960u);
  EXPECT_EQ(fine[std::size_t(240) * 1280 + 300], 64);
}

TEST(ShadowSoftValue, AveragesNeighboursOfAboutTheSameDepth) {
  std::vector<std::uint8_t> mask(640 * 480, 0);
  mask[std::size_t(200) * 640 + 300] = 248;
  ShadowTestReceiver receiver;
  // Without a receiver depth the cell stays as it is.
  EXPECT_EQ(orvek::shadow_soft_value(mask, receiver.view(), 300, 200, 640, 480, 1), 248u);
  // All at one depth: 64 x 64 of the weight 236 x 236 carries the cell.
  std::fill(receiver.depth.begin(), receiver.depth.end(), 1000.0f);
  EXPECT_EQ(orvek::shadow_soft_value(mask, receiver.view(), 300, 200, 640, 480, 1),
            (64u * 64u * 248u + 236u * 236u / 2u) / (236u * 236u));
  // Neighbours much farther or nearer do not count.
  for (int y = 190; y <= 210; ++y)
    for (int x = 290; x <= 310; ++x) receiver.depth[std::size_t(y) * 640 + std::size_t(x)] = 5000.0f;
  receiver.depth[std::size_t(200) * 640 + 300] = 1000.0f;
  EXPECT_EQ(orvek::shadow_soft_value(mask, receiver.view(), 300, 200, 640, 480, 1), 248u);
}

TEST(ShadowComposite, FullMaskWithoutFogTakesNinetyOneFromEachChannel) {
  orvek::Scene scene;
  ShadowTestCaster full;
  for (int i = 0; i < 8; ++i) add_shadow_test_face(full, 100, 100, 300, 100, 100, 300, true);
  scene.shadow_casters.push_back(full.attachment());
  orvek::ShadowFrame frame;
  frame.scene = &scene;
  frame.view = kShadowTestUnit;
  frame.gs_scale_x = frame.gs_scale_y = kShadowTestScale;
  frame.transport = kShadowTestTransport;
  ShadowTestReceiver receiver;
  std::vector<std::uint32_t> color(640 * 480, 0x80808080u);
  orvek::composite_shadows(frame, false, receiver.view(), color.data());
  EXPECT_EQ(color[std::size_t(120) * 640 + 150], 0x80252525u);  // 0x80 - 248 * 47 / 128
  EXPECT_EQ(color[std::size_t(50) * 640 + 50], 0x80808080u);
  // The mirror pass draws only mirror casters, and needs the mirror view.
  orvek::composite_shadows(frame, true, receiver.view(), color.data());
  EXPECT_EQ(color[std::size_t(120) * 640 + 150], 0x80252525u);
  scene.shadow_casters[0].mirror = 1;
  EXPECT_THROW(orvek::composite_shadows(frame, true, receiver.view(), color.data()), std::runtime_error);
}

// The fog factor from the logarithmic table T[k] = 2k: 16 entries to a
// doubling of q = density / depth, q kept within 1 .. 255.9999, T[127] from
// 248 on; the depth equal to the density is T[0].
TEST(FogSample, TheLogarithmicTableAndItsEnds) {
  orvek::Scene scene;
  for (std::size_t k = 0; k < scene.fog_table.size(); ++k) scene.fog_table[k] = 2.0f * float(k);
  scene.fog_scale = 100.0f;
  EXPECT_EQ(orvek::fog_sample(scene, 100.0f), 255.0f);  // fog off
  scene.fog_enabled = 1;
  const struct {
    float depth, factor;
  } cases[] = {
      {100.0f, 0.0f},          // q = 1: T[0]
      {1000.0f, 0.0f},         // q below 1 is 1
      {-0.0f, 0.0f},           // -inf is 1
      {100.0f / 1.5f, 16.0f},  // q = 1.5: i = 8, T[8]
      {50.0f, 32.0f},          // q = 2: i = 16
      {100.0f / 1.03125f, 1.0f},  // half way from T[0] to T[1] (step 1/16)
      {100.0f / 3.0f, 48.0f},  // q = 3: i = 24, e = 0 (step 1/8)
      {100.0f / 200.0f, 242.0f},  // q = 200: i = 121 (128 x (1 + 9/16)), e = 0
      {100.0f / 204.0f, 243.0f},  // q = 204: e = 4 / 8 = 0.5 (step 8 from 128 on)
      {100.0f / 248.0f, 254.0f},  // 248 and above: T[127]
      {0.0f, 254.0f},          // +0: 255.9999
      {-5.0f, 254.0f},         // negative depth: 255.9999
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(orvek::fog_sample(scene, c.depth), c.factor) << c.depth;
  for (const float bad : {std::nanf(""), INFINITY}) {
    EXPECT_THROW(
        {
          try {
            (void)orvek::fog_sample(scene, bad);
          } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "fog sample: invalid depth or uninstalled density");
            throw;
          }
        },
        std::runtime_error);
  }
  scene.fog_scale = 0.0f;
  EXPECT_THROW((void)orvek::fog_sample(scene, 10.0f), std::runtime_error);
}

TEST(ShadowWorkList, FrontThenBackFacesInWindowSpace) {
  orvek::Scene scene;
  ShadowTestCaster c;
  add_shadow_test_face(c, 200, 100, 400, 100, 200, 300, false);
  add_shadow_test_face(c, 100, 100, 300, 100, 100, 300, true);
  scene.shadow_casters.push_back(c.attachment());
  orvek::ShadowFrame frame;
  frame.scene = &scene;
  frame.view = kShadowTestUnit;
  frame.gs_scale_x = frame.gs_scale_y = kShadowTestScale;
  frame.transport = kShadowTestTransport;
  const std::vector<orvek::raster::ShadowWork> works = orvek::shadow_work_list(frame, false);
  ASSERT_EQ(works.size(), 1u);
  ASSERT_EQ(works[0].triangles.size(), 2u);
  const orvek::raster::ShadowTriangle& first = works[0].triangles[0];
  EXPECT_EQ(first.subtract, 0);
  EXPECT_FLOAT_EQ(first.x[0], 100.0f);
  EXPECT_GT(first.area, 0.0f);
  EXPECT_EQ(first.min_x, 100);
  EXPECT_EQ(first.max_y, 300);
  EXPECT_EQ(works[0].triangles[1].subtract, 1);
  EXPECT_FLOAT_EQ(works[0].rect[0], 100.0f);
  EXPECT_FLOAT_EQ(works[0].rect[2], 400.0f);
  EXPECT_EQ(works[0].fog, 255u);
  EXPECT_TRUE(orvek::shadow_work_list(frame, true).empty());
}

// The compositor's masks, one caster at a time, each kept to the cells its
// faces reach: the same cells as the whole mask of the caster, at scales 1
// and 2, for faces reaching past the window's edges and for a face
// entirely outside it; and a caster that cannot be drawn stops the pass
// before any mask is handed on.
TEST(ShadowMaskWindow, HoldsTheWholeMasksCellsAndNothingOutside) {
  orvek::Scene scene;
  ShadowTestCaster edges;  // over the left and bottom edges of the window
  add_shadow_test_face(edges, -40, 300, 200, 300, -40, 520, true);
  add_shadow_test_face(edges, 100, 100, 300, 140, 150, 330, true);
  add_shadow_test_face(edges, 120, 200, 400, 200, 120, 470, false);
  ShadowTestCaster outside;  // one face beyond the right edge, one inside
  add_shadow_test_face(outside, 660, 10, 700, 10, 660, 60, true);
  add_shadow_test_face(outside, 600, 10, 630, 10, 600, 40, true);
  ShadowTestCaster beyond;  // all its cells beyond the window
  add_shadow_test_face(beyond, 650, 10, 700, 10, 650, 60, true);
  for (const ShadowTestCaster* c : {&edges, &outside, &beyond}) scene.shadow_casters.push_back(c->attachment());
  orvek::ShadowFrame frame;
  frame.scene = &scene;
  frame.view = kShadowTestUnit;
  frame.gs_scale_x = frame.gs_scale_y = kShadowTestScale;
  frame.transport = kShadowTestTransport;
  ShadowTestReceiver receiver;
  for (std::size_t i = 0; i < receiver.depth.size(); i += 7) receiver.depth[i] = 60000.0f;  // some cells nearer
  for (const std::int32_t k : {1, 2}) {
    SCOPED_TRACE(k);
    frame.mask_scale = k;
    const std::vector<orvek::raster::ShadowComposite> whole = orvek::shadow_composite_list(frame, false, receiver.view());
    std::size_t n = 0;
    orvek::shadow_each_composite(frame, false, receiver.view(), [&](const orvek::raster::ShadowMaskWindow& w) {
      ASSERT_LT(n, whole.size());
      const orvek::raster::ShadowComposite& c = whole[n++];
      EXPECT_EQ(w.scale, k);
      EXPECT_EQ(w.fog, c.fog);
      for (int e = 0; e < 4; ++e) EXPECT_EQ(w.rect[e], c.rect[e]);
      std::size_t set = 0, differing = 0;
      for (std::int32_t j = 0; j < 480 * k; ++j)
        for (std::int32_t i = 0; i < 640 * k; ++i) {
          const std::uint8_t cell = c.mask[std::size_t(j) * std::size_t(640 * k) + std::size_t(i)];
          set += cell != 0;
          differing += w.at(i, j) != cell;
        }
      EXPECT_EQ(differing, 0u) << "caster " << n - 1;
      EXPECT_EQ(set == 0, n == 3) << "caster " << n - 1;
    });
    EXPECT_EQ(n, 3u);
  }

  ShadowTestCaster broken = edges;
  broken.faces.push_back({0, 1, 99});
  scene.shadow_casters.push_back(broken.attachment());
  std::size_t handed = 0;
  EXPECT_THROW(orvek::shadow_each_composite(frame, false, receiver.view(),
                                            [&](const orvek::raster::ShadowMaskWindow&) { ++handed; }),
               std::runtime_error);
  EXPECT_EQ(handed, 0u);
  std::vector<std::uint32_t> color(640 * 480, 0x80808080u);
  EXPECT_THROW(orvek::composite_shadows(frame, false, receiver.view(), color.data()), std::runtime_error);
  EXPECT_EQ(std::count(color.begin(), color.end(), 0x80808080u), 640 * 480);
}

}  // namespace

#include "assets/widescreen_release.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "assets/matrix.h"
#include "assets/put_model_draw_type.h"

namespace {

using namespace orvek;

// A triangle of object `object` (bank `bank`) at depth `z` (in front of the
// camera below is z < 0) with its corners at the given x.
SceneTriangle triangle(std::uint16_t object, float x0, float x1, float x2, float z, std::uint8_t bank = 0) {
  SceneTriangle t;
  t.object = object;
  t.object_bank = bank;
  const float xs[3] = {x0, x1, x2};
  for (int i = 0; i < 3; ++i) {
    t.v[i].x = xs[i];
    t.v[i].y = static_cast<float>(i);
    t.v[i].z = z;
  }
  return t;
}

void hide(SceneCamera& camera, std::uint32_t id) { camera.object_mask[id >> 5] |= 0x80000000u >> (id & 31); }

class WidescreenRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    init_sine_table();
    set_projection_aspect(true);
    // At the origin looking down -z with a 45 degree view: the 4:3 half-width
    // at depth 1 is tan(22.5 degrees) / 1.174, about 0.35.
    camera.fov = 8192;
    for (std::uint32_t id : {0u, 1u, 2u, 3u, 5u, 6u, 7u, 8u, 33u, 511u}) hide(camera, id);
  }
  void TearDown() override { set_projection_aspect(false); }
  SceneCamera camera;
};

TEST_F(WidescreenRelease, ListsObjectsWhollyBesideTheView) {
  Scene scene;
  scene.triangles = {
      triangle(0, -20, -30, -25, -10),            // 0: wholly left
      triangle(1, -20, -30, -25, -10),            // 1: left, then
      triangle(1, -20, 0, -25, -10),              //    one corner inside the view
      triangle(2, -20, -30, -25, 10),             // 2: behind the camera
      triangle(3, -20, -30, -25, -10),            // 3: left and
      triangle(3, 20, 30, 25, -10),               //    right
      triangle(4, 20, 30, 25, -10),               // 4: not hidden by the cut
      triangle(5, 20, 30, 25, -10),               // 5: not room geometry
      triangle(6, 20, 30, 25, -10),               // 6: mirror view without a mirror
      triangle(8, 3, 4, 5, -10),                  // 8: right at the view's edge (0.3 < 0.35 < 0.4)
      triangle(1, 20, 30, 25, -10, 1),            // 33: wholly right
      triangle(31, 20, 30, 25, -10, 15),          // 511: wholly right
      triangle(32 * 15, 20, 30, 25, -10, 1),      // bank pushes past the mask: ignored
  };
  scene.triangles[7].room = 0;
  scene.triangles[8].view = 1;
  EXPECT_EQ(cull_scene_objects(scene, camera), (std::vector<std::uint32_t>{0, 33, 511}));

  set_projection_aspect(false);
  EXPECT_TRUE(cull_scene_objects(scene, camera).empty());
}

TEST_F(WidescreenRelease, MirrorViewTriangles) {
  Scene scene;
  // Object 7 lies right of the view, but is drawn through a mirror in x = 0.
  scene.triangles = {triangle(7, 20, 30, 25, -10)};
  scene.triangles[0].view = 1;
  scene.mirror = 1;
  scene.mirror_matrix = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(cull_scene_objects(scene, camera), (std::vector<std::uint32_t>{7}));
  // With a mirror, camera-view triangles still use the camera view.
  scene.triangles[0].view = 0;
  EXPECT_EQ(cull_scene_objects(scene, camera), (std::vector<std::uint32_t>{7}));
}

TEST(ClearMaskBits, BitsOfListedIds) {
  std::uint32_t mask[16];
  for (std::uint32_t& w : mask) w = 0xffffffffu;
  const auto out = clear_mask_bits(mask, {0, 511, 512, 40, 0xffffffffu});
  EXPECT_EQ(out[0], 0x7fffffffu);
  EXPECT_EQ(out[1], 0xffffffffu & ~(0x80000000u >> 8));
  EXPECT_EQ(out[15], 0xfffffffeu);
  for (int i = 2; i < 15; ++i) EXPECT_EQ(out[i], 0xffffffffu);
  EXPECT_EQ(mask[0], 0xffffffffu);
}

TEST(PutModelDrawType, StripFlags) {
  struct Case {
    std::uint32_t draw_type;
    std::int16_t strip_flags;
    std::uint8_t normal_cull;
    std::uint8_t clamp_uv;
  };
  const Case cases[] = {
      {1, 0x08, 1, 0}, {1, 0x18, 0, 1}, {0, 0x08, 0, 1}, {0, 0x18, 0, 1}, {1, 0x00, 1, 0}, {0, 0x00, 0, 0},
      {3, 0x08, 1, 0}, {3, 0x18, 0, 1}, {2, 0x08, 0, 1}, {1, 0x10, 0, 0}, {1, 0xff, 0, 1},
  };
  for (const Case& c : cases) {
    Scene scene;
    scene.triangles.resize(2);
    scene.triangles[0].strip_flags = c.strip_flags;
    scene.triangles[0].clamp_uv = 7;
    scene.triangles[1].normal_cull = 9;  // no strip flags: untouched
    set_put_model_draw_type(scene, c.draw_type);
    EXPECT_EQ(scene.triangles[0].normal_cull, c.normal_cull) << c.draw_type << " " << c.strip_flags;
    EXPECT_EQ(scene.triangles[0].clamp_uv, c.clamp_uv) << c.draw_type << " " << c.strip_flags;
    EXPECT_EQ(scene.triangles[1].normal_cull, 9);
    EXPECT_EQ(scene.triangles[1].clamp_uv, 0);
  }
}

TEST(PutModelDrawType, OutsideTheJumpTable) {
  Scene scene;
  scene.triangles.resize(1);
  scene.triangles[0].strip_flags = 0x08;
  for (std::uint32_t draw_type : {4u, 0xffffffffu}) {
    try {
      set_put_model_draw_type(scene, draw_type);
      ADD_FAILURE() << "no error for " << draw_type;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "gkPutModel draw_tp outside jump table");
    }
    EXPECT_EQ(scene.triangles[0].clamp_uv, 0);
  }
}

}  // namespace

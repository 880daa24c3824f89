#include "assets/scene_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "assets/matrix.h"
#include "fixtures/expect.h"

namespace {

using namespace orvek;

SceneCameraArea area(std::uint64_t camera, std::int8_t floor, std::int32_t shape, float x0, float z0, float x1,
                     float z1, std::int32_t target) {
  SceneCameraArea a;
  a.camera = camera;
  a.floor = floor;
  a.shape = shape;
  a.x0 = x0;
  a.z0 = z0;
  a.x1 = x1;
  a.z1 = z1;
  a.target = target;
  return a;
}

SceneCamera camera_at(float x, float y, float z) {
  SceneCamera c;
  c.x = x;
  c.y = y;
  c.z = z;
  c.fov = 8192;
  return c;
}

using fixtures::error_of;

class SceneCameraTest : public ::testing::Test {
 protected:
  void SetUp() override { init_sine_table(); }
};

TEST_F(SceneCameraTest, FindCameraArea) {
  Scene scene;
  scene.cameras.resize(4);
  // Camera 3 (disabled) covers everything first, camera 1 half of [0,10]x[0,10]
  // (shape 1), camera 2 a rectangle on floor 1, camera 0 the rest of floor 0.
  scene.camera_areas = {area(3, 0, 0, -100, -100, 100, 100, 0), area(1, 0, 1, 0, 0, 10, 10, 0),
                        area(2, 1, 0, 0, 0, 10, 10, 0), area(0, 0, 0, -100, -100, 100, 100, 0)};
  scene.camera_enabled = {true, true, true, false};
  struct Case {
    NJS_VECTOR position;
    std::int8_t floor;
    std::optional<std::uint64_t> camera;
  };
  const Case cases[] = {
      {{9, 0, 9}, 0, 1},
      {{1, 0, 1}, 0, 0},               // the other half of the shape
      {{10, 0, 10}, 0, 1},             // shapes include their far edges
      {{5, 0, 5}, 1, 2},
      {{10, 0, 10}, 1, std::nullopt},  // a plain rectangle does not
      {{500, 0, 0}, 0, std::nullopt},
      {{5, 0, 5}, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_camera_area(scene, c.position, c.floor), c.camera)
        << c.position.x << "," << c.position.z << " floor " << int(c.floor);
  }
  // A camera beyond the enabled vector counts as enabled.
  scene.camera_enabled = {true};
  EXPECT_EQ(find_camera_area(scene, {1, 0, 1}, 0), 3u);
}

TEST_F(SceneCameraTest, DiagonalShapesKeepOneHalf) {
  // Each of shapes 1 to 4 over [0,10]x[0,10]: which of the four points near the
  // corners it holds.
  struct Case {
    std::int32_t shape;
    bool holds[4];  // near (0,0), (10,0), (0,10), (10,10)
  };
  const Case cases[] = {
      {1, {false, false, false, true}},
      {2, {false, false, true, false}},
      {3, {true, false, false, false}},
      {4, {false, true, false, false}},
  };
  const NJS_VECTOR points[4] = {{1, 0, 1}, {9, 0, 1}, {1, 0, 9}, {9, 0, 9}};
  for (const Case& c : cases) {
    Scene scene;
    scene.cameras.resize(1);
    scene.camera_areas = {area(0, 0, c.shape, 0, 0, 10, 10, 0)};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(find_camera_area(scene, points[i], 0).has_value(), c.holds[i]) << "shape " << c.shape << " point " << i;
    }
  }
}

TEST_F(SceneCameraTest, AreaSwitch) {
  Scene scene;
  scene.cameras.resize(3);
  scene.camera_areas = {area(0, 0, 1, 0, 0, 10, 10, 2), area(0, 1, 0, 0, 0, 10, 10, 1), area(1, 0, 0, 0, 0, 10, 10, 0)};
  scene.camera_enabled = {true, false};
  struct Case {
    std::uint64_t camera;
    float x, z;
    std::int8_t floor;
    std::int32_t result;
  };
  const Case cases[] = {
      {0, 9, 1, 0, 2},    // rectangle test whatever the shape
      {0, 5, 5, 1, 1},    // floor 1 area
      {0, 10, 5, 0, 77},  // open far edge
      {1, 5, 5, 0, 77},   // disabled camera
      {2, 5, 5, 0, 77},   // no area
  };
  for (const Case& c : cases) EXPECT_EQ(camera_area_switch(scene, c.camera, c.x, c.z, c.floor, 77), c.result);
}

TEST_F(SceneCameraTest, ResolveFailures) {
  Scene scene;
  scene.cameras.resize(1);
  EXPECT_EQ(error_of([&] { resolve_scene_camera(scene, 1, {0, 0, 0}, 0, nullptr, nullptr, nullptr); }),
            "active camera outside table");
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (NJS_VECTOR bad : {NJS_VECTOR{inf, 0, 0}, NJS_VECTOR{0, nan, 0}, NJS_VECTOR{0, 0, -inf}}) {
    EXPECT_EQ(error_of([&] { resolve_scene_camera(scene, 0, bad, 0, nullptr, nullptr, nullptr); }),
              "invalid camera target");
  }
}

TEST_F(SceneCameraTest, YawLimitAndDeadZone) {
  // Stored yaw 0x8000 looks along +z from the pivot (0x8000 - atan2(dx, dz));
  // a target whose aimed yaw is 0x1800 past it.
  const double past = 0x1800 / 10430.378350470453;
  const NJS_VECTOR target{static_cast<float>(-std::sin(past) * 1000.0), 0, static_cast<float>(std::cos(past) * 1000.0)};
  struct Case {
    std::uint16_t flags;
    std::int32_t limit;
    std::int32_t yaw;
  };
  const Case cases[] = {
      {1, 0x1000, 0x8000 + 0x800},
      {0, 0x1000, 0x8000 + 0x1000},
      {1, -0x1000, 0x8000 + 0x800},  // the limit counts by its magnitude
      {1, 0x2000, 0x8000},           // inside the dead zone: no turn
      {0, 0x2000, 0x8000 + 0x1800},  // inside the clamp: the aimed yaw
      {4, 0x10, 0x8000 + 0x1800},    // free aim ignores the limits
      {5, 0, 0x8000 + 0x1800},
      {0, 0, 0x8000},                // no limit and no free aim: yaw untouched
  };
  for (const Case& c : cases) {
    Scene scene;
    SceneCamera cam = camera_at(0, 0, 0);
    cam.angle_y = 0x8000;
    cam.flags = c.flags;
    cam.limit_y = c.limit;
    scene.cameras = {cam};
    const SceneCamera r = resolve_scene_camera(scene, 0, target, 0, nullptr, nullptr, nullptr);
    EXPECT_NEAR(r.angle_y, c.yaw, 1) << "flags " << c.flags << " limit " << c.limit;
    EXPECT_GE(r.angle_y, 0);
    EXPECT_LE(r.angle_y, 0xffff);
  }
}

TEST_F(SceneCameraTest, FreeAimPointsAtTheTarget) {
  Scene scene;
  SceneCamera cam = camera_at(0, 0, 0);
  cam.flags = kCameraFreeAim;
  cam.limit_x = 1;
  cam.limit_y = 1;
  cam.angle_x = 0x1234;
  scene.cameras = {cam};
  // Straight ahead along +z and level: yaw 0x8000 - 0, pitch 0.
  SceneCamera r = resolve_scene_camera(scene, 0, {0, 0, 100}, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(r.angle_y, 0x8000);
  EXPECT_EQ(r.angle_x, 0);
  // Along +x and 45 degrees up: yaw 0x8000 - 0x4000, pitch -0x2000 (as 16 bits).
  r = resolve_scene_camera(scene, 0, {100, 100, 0}, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(r.angle_y, 0x4000);
  EXPECT_NEAR(r.angle_x, 0x10000 - 0x2000, 1);
  // Aimed from a given eye instead of the pivot.
  const NJS_VECTOR eye{0, 0, 200};
  r = resolve_scene_camera(scene, 0, {0, 0, 100}, 0, &eye, nullptr, nullptr);
  EXPECT_EQ(r.angle_y, 0x8000 - 0x8000);
}

TEST_F(SceneCameraTest, AimMaskAndTracking) {
  Scene scene;
  SceneCamera cam = camera_at(50, 10, 50);
  cam.track_x0 = 0;
  cam.track_z0 = 0;
  cam.track_w = 100;
  cam.track_d = 100;
  cam.track_x = 50;  // the pivot follows half the box
  cam.track_z = 100;
  cam.track_y[0] = 0;
  cam.track_y[1] = 10;
  cam.track_y[2] = 20;
  cam.track_y[3] = 30;
  scene.cameras = {cam};
  // A plain area of camera 0 that does not aim x (its target lacks bit 32).
  scene.camera_areas = {area(0, 0, 0, 60, 0, 80, 100, 0)};
  NJS_VECTOR aim{};
  const NJS_VECTOR target{70, 5, 40};

  const std::int32_t none = 0;
  SceneCamera r = resolve_scene_camera(scene, 0, target, 0, nullptr, &aim, &none);
  // x = 50 * ((70 - 0) * 0.01) + (50 - 50 * (100 * 0.01) * 0.5) = 35 + 25
  EXPECT_EQ(r.x, 50.0f * ((70.0f - 0.0f) * 0.01f) + (50.0f - 50.0f * (100.0f * 0.01f) * 0.5f));
  EXPECT_EQ(r.z, 100.0f * (0.01f * 40.0f) + (50.0f - 100.0f * (0.01f * 100.0f) * 0.5f));
  // Bilinear height at (70, 40): a = 20/100*40 + 0 = 8, b = 20/100*40 + 10 = 18, (18 - 8)/100*70 + 8 = 15.
  EXPECT_FLOAT_EQ(r.y, 10.0f + 15.0f);
  EXPECT_EQ(aim.x, target.x);
  EXPECT_EQ(aim.y, target.y);
  EXPECT_EQ(aim.z, target.z);

  // With x in the mask, x aims at the nearest edge midpoint of the plain area:
  // (60, 50), (80, 50), (70, 0), (70, 100) -> (60, 50) at distance ~14.1.
  const std::int32_t aim_x = kAimX;
  r = resolve_scene_camera(scene, 0, target, 0, nullptr, &aim, &aim_x);
  EXPECT_EQ(r.x, 50.0f * ((60.0f - 0.0f) * 0.01f) + (50.0f - 50.0f * (100.0f * 0.01f) * 0.5f));
  // The height (used after x) aimed at the target itself, and it is the last one used.
  EXPECT_EQ(aim.x, target.x);
  EXPECT_EQ(aim.z, target.z);
  EXPECT_FLOAT_EQ(r.y, 25.0f);

  // Without a given mask the first area of the camera holding the target
  // supplies it: target 32 | 16 makes both x and the height aim at midpoints.
  scene.camera_areas = {area(0, 0, 0, 60, 0, 80, 100, kAimX | kAimHeight), area(0, 0, 0, 0, 30, 20, 50, 0)};
  r = resolve_scene_camera(scene, 0, target, 0, nullptr, &aim, nullptr);
  // Nearest midpoint of the second area (the first aims both itself): (20, 40).
  EXPECT_EQ(r.x, 50.0f * ((20.0f - 0.0f) * 0.01f) + (50.0f - 50.0f * (100.0f * 0.01f) * 0.5f));
  EXPECT_EQ(aim.x, 20.0f);
  EXPECT_EQ(aim.y, target.y);
  EXPECT_EQ(aim.z, 40.0f);
  // A disabled camera aims everything at the target.
  scene.camera_enabled = {false};
  r = resolve_scene_camera(scene, 0, target, 0, nullptr, &aim, nullptr);
  EXPECT_EQ(r.x, 50.0f * ((70.0f - 0.0f) * 0.01f) + (50.0f - 50.0f * (100.0f * 0.01f) * 0.5f));
}

TEST_F(SceneCameraTest, FieldOfViewAndRoll) {
  struct Case {
    std::int32_t fov;
    std::int32_t result;
  };
  const Case cases[] = {{0, 8192}, {1, 1}, {0x7fff, 0x7fff}, {0x8000, 8192}, {0x8001, 8192}, {-5, 8192}, {4000, 4000}};
  for (const Case& c : cases) {
    Scene scene;
    SceneCamera cam = camera_at(0, 0, 0);
    cam.fov = c.fov;
    scene.cameras = {cam};
    EXPECT_EQ(resolve_scene_camera(scene, 0, {1, 1, 1}, 0, nullptr, nullptr, nullptr).fov, c.result) << c.fov;
  }
  Scene scene;
  SceneCamera cam = camera_at(0, 0, 0);
  cam.flags = kCameraTrackFov;
  cam.track_w = 0;  // a flat box uses the first corner
  for (float& v : cam.fov_track) v = 6000.7f;
  cam.angle_z = 0xfff0;
  for (float& v : cam.track_roll) v = 0x20;
  scene.cameras = {cam};
  const SceneCamera r = resolve_scene_camera(scene, 0, {1, 1, 1}, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(r.fov, 6000);
  EXPECT_EQ(r.angle_z, 0x10);
}

TEST_F(SceneCameraTest, EyeAndViewMatrix) {
  SceneCamera cam = camera_at(1, 2, 3);
  cam.distance = 10;
  NJS_VECTOR eye = scene_camera_eye(cam);
  EXPECT_EQ(eye.x, 1.0f);
  EXPECT_EQ(eye.y, 2.0f);
  EXPECT_EQ(eye.z, 3.0f - 10.0f);
  // A quarter turn of yaw swings the eye from -z to -x of the pivot.
  cam.angle_y = 0x4000;
  eye = scene_camera_eye(cam);
  EXPECT_EQ(eye.x, 1.0f - 10.0f);
  EXPECT_EQ(eye.y, 2.0f);
  EXPECT_EQ(eye.z, 3.0f);

  cam.angle_y = 0;
  float view[16];
  scene_camera_view_matrix(cam, view);
  NJS_VECTOR p;
  njCalcPoint(view, {1, 2, 3}, p);  // the pivot lies distance ahead on the view axis
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_EQ(p.z, 10.0f);
  njCalcPoint(view, {2, 3, 3}, p);  // y points down on the screen
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.y, -1.0f);
  // A null matrix builds the view in the current matrix.
  scene_camera_view_matrix(cam, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(current_matrix[i], view[i]);
  matrix_unit(nullptr);
}

TEST_F(SceneCameraTest, InitAndBlendState) {
  CameraState state;
  state.spare_word = 9;
  SceneCamera a = camera_at(0, 0, 0);
  a.angle_y = 100;
  SceneCamera b = camera_at(40, 80, 120);
  b.angle_y = 500;
  b.distance = 4;

  blend_camera_state(state, a, 3, false);  // invalid state: shows a at once
  EXPECT_EQ(state.valid, 1);
  EXPECT_EQ(state.cut, 3u);
  EXPECT_EQ(state.spare_word, 0u);
  EXPECT_EQ(state.blending, 0);
  blend_camera_state(state, b, 3, false);  // same cut: nothing
  EXPECT_EQ(state.camera.x, 0.0f);
  blend_camera_state(state, b, 4, false);  // neither camera blends: a plain cut
  EXPECT_EQ(state.camera.x, 40.0f);
  EXPECT_EQ(state.blending, 0);

  b.flags = kCameraBlendIn;
  init_camera_state(state, a, 3);
  blend_camera_state(state, b, 4, false);
  EXPECT_EQ(state.blending, 1);
  EXPECT_EQ(state.cut, 4u);
  EXPECT_EQ(state.camera.x, 0.0f);  // the blend starts from the old view
  EXPECT_EQ(state.camera.angle_y, 100);
  EXPECT_EQ(state.camera.flags, kCameraBlendIn);  // the rest is the new camera's
  blend_camera_state(state, b, 5, true);          // force: at once
  EXPECT_EQ(state.blending, 0);
  EXPECT_EQ(state.camera.x, 40.0f);
}

TEST_F(SceneCameraTest, BlendStepsAQuarterAtATime) {
  SceneCamera from = camera_at(0, 0, 0);
  SceneCamera to = camera_at(100, 200, -400);
  to.flags = kCameraBlendIn;
  to.blend_frames = 3;
  to.distance = 8;
  CameraState state;
  init_camera_state(state, from, 0);
  blend_camera_state(state, to, 1, false);
  ASSERT_EQ(state.blending, 1);
  // Each step moves by step/4 of what remains: 0, 1/4, 2/4, 3/4.
  float x = 0;
  const float fractions[] = {0.0f, 0.25f, 0.5f, 0.75f};
  for (int step = 0; step < 4; ++step) {
    EXPECT_EQ(state.blending, 1) << step;
    step_camera_blend(state, to);
    x = x + (100.0f - x) * fractions[step];
    EXPECT_EQ(state.camera.x, x) << step;
    EXPECT_EQ(state.blend_step, step + 1);
  }
  EXPECT_EQ(state.blending, 0);
  EXPECT_FLOAT_EQ(state.camera.x, 100.0f * (1 - 0.75f * 0.5f * 0.25f));

  // Not blending: positions follow at follow_rate, angles at turn_percent.
  to.follow_rate = 0.5f;
  to.turn_percent = 50;
  to.angle_y = 0x1000;
  init_camera_state(state, from, 0);
  step_camera_blend(state, to);
  EXPECT_EQ(state.camera.x, 50.0f);
  EXPECT_NEAR(state.camera.angle_y, 0x800, 1);
  // The shorter way round: from 0xF000 towards 0x1000 passes through 0.
  state.camera.angle_y = 0xF000;
  step_camera_blend(state, to);
  EXPECT_NEAR(state.camera.angle_y, 0, 1);
  // An invalid state does not move.
  state.valid = 0;
  state.camera.x = 1;
  step_camera_blend(state, to);
  EXPECT_EQ(state.camera.x, 1.0f);
}

TEST_F(SceneCameraTest, BlendOfMinusOneFramesStaysFinite) {
  SceneCamera to = camera_at(100, 0, 0);
  to.flags = kCameraBlendIn;
  to.blend_frames = -1;
  CameraState state;
  init_camera_state(state, camera_at(0, 0, 0), 0);
  blend_camera_state(state, to, 1, false);
  step_camera_blend(state, to);
  EXPECT_EQ(state.camera.x, 0.0f);
  EXPECT_EQ(state.blending, 0);
}

}  // namespace

// The eye camera's three states: moving in (n = 1 snaps, a negative blend
// length counts as one frame), holding on the head with the aim pitch, and
// the way out to the cut aimed at the player's ground point. The moves are
// cross-checked against an int16 model in camera_crosscheck.py.
#include <gtest/gtest.h>

#include "room_world.h"
#include "world/eye_camera.h"

namespace {

using namespace orvek;

struct CameraEyeRoom : world_test::RoomWorld {
  Scene scene;
  explicit CameraEyeRoom(std::int32_t blend_frames) {
    SceneCamera cut = default_scene_camera();
    cut.blend_frames = blend_frames;
    cut.x = 50;
    cut.y = 30;
    cut.z = -40;
    cut.distance = 7;
    scene.cameras = {cut};
    world->player_matrices.resize(6);
    world->player_matrices[5].m[12] = 1;
    world->player_matrices[5].m[13] = 15;
    world->player_matrices[5].m[14] = 2;
    world->eye_camera.active = true;
    world->eye_camera.position = {10, 10, 10};
    world->eye_camera.fov = 8192;
    pose.word = 0x1000;
  }
  void frame(bool stay = true) { gkControlPlEyeCamera(*world, scene, 0, stay); }
};

TEST(EyeCamera, OneFrameMoveSnapsAndNegativeBlendCountsAsOne) {
  for (std::int32_t blend : {0, -1, -100}) {
    CameraEyeRoom w(blend);
    w.frame();
    const EyeCamera& eye = w->eye_camera;
    EXPECT_EQ(eye.state, 1u) << blend;
    EXPECT_EQ(eye.position.y, 15.0f) << blend;
    EXPECT_EQ(eye.angles[1], -0x1000) << blend;
    EXPECT_EQ(eye.distance, -2.2f) << blend;
    EXPECT_EQ(eye.fov, 0x2e38) << blend;
  }
}

TEST(EyeCamera, FirstFrameMovesNothingThenAShare) {
  CameraEyeRoom w(3);  // n = 4
  w.frame();
  EXPECT_EQ(w->eye_camera.position.x, 10.0f);  // k = 0
  EXPECT_EQ(w->eye_camera.tick, 1);
  w.frame();
  EXPECT_EQ(w->eye_camera.position.x, 10.0f + (1.0f - 10.0f) * 0.25f);
  EXPECT_EQ(w->eye_camera.angles[1], -0x1000 / 4);
}

TEST(EyeCamera, HoldsOnTheHeadWithTheAimPitch) {
  CameraEyeRoom w(0);
  w.frame();
  w->eye_camera.aim_enabled = 1;
  w->eye_camera.aim_flags = 4;
  w.frame();
  EXPECT_EQ(w->eye_camera.angles[0], static_cast<std::int16_t>(0xe000) / 4);
  w->eye_camera.aim_flags = 0xC;  // 8 wins
  w->eye_camera.angles[0] = 0;
  w.frame();
  EXPECT_EQ(w->eye_camera.angles[0], 0x1c71 / 4);
  EXPECT_EQ(w->eye_camera.state, 1u);
}

TEST(EyeCamera, WayOutAimsTheCutAtTheGroundPoint) {
  CameraEyeRoom w(1);  // n = 2
  w->eye_camera.state = 1;
  w.pose = {3, 0, 4};
  w.frame(false);
  const EyeCamera& eye = w->eye_camera;
  EXPECT_EQ(eye.state, 2u);
  EXPECT_EQ(eye.tick, 0);
  EXPECT_EQ(eye.target_position.x, 50.0f);
  EXPECT_EQ(eye.target_distance, 7.0f);
  EXPECT_EQ(w->camera_flags.saved_position.x, 3.0f);
  EXPECT_EQ(w->camera_flags.aim_set, 1);
  // Node matrices without node 1's height are reported once.
  EXPECT_EQ(w->diagnostics.count("cut:682 gkInitActiveCamera: plp->gpy (owP[1]) ohne nativen Knoten"), 0u);
  w.frame();
  w.frame();
  EXPECT_FALSE(eye.active);
  EXPECT_EQ(eye.position.x, 50.0f);
  EXPECT_EQ(w->camera_flags.reset, 1);
}

TEST(EyeCamera, ReportsWithoutCutOrHead) {
  CameraEyeRoom w(0);
  gkControlPlEyeCamera(*w, w.scene, 1, true);
  EXPECT_EQ(w->diagnostics.count("gkControlPlEyeCamera: cam.ncut ausserhalb der Schnitttabelle"), 1u);
  EXPECT_EQ(w->eye_camera.tick, 0);
  w->player_matrices.resize(3);
  w.frame();
  EXPECT_EQ(w->eye_camera.tick, 0);
  EXPECT_EQ(w->diagnostics.count("Augenkamera: plp->mlwP->owP[5] nicht verfuegbar"), 1u);
}

}  // namespace

// The camera of each frame over its sources, and the back colour of a cut.
#include <gtest/gtest.h>

#include "bridge/back_color.h"
#include "room_world.h"

namespace {

using namespace orvek;

SceneCamera camera_at(float x) {
  SceneCamera c = default_scene_camera();
  c.x = x;
  c.fov = 1000 + static_cast<std::int32_t>(x);
  c.object_mask[0] = 0xF0F0F0F0u;
  return c;
}

struct CameraRoom : world_test::RoomWorld {
  Scene scene;
  CameraRoom() {
    scene.cameras = {camera_at(10), camera_at(11)};
    world->room_cameras = {camera_at(20), camera_at(21), camera_at(22)};
    world->event_pose_camera = camera_at(30);
    world->camera_state.camera = camera_at(40);
  }
  SceneCamera pick() const { return world->active_camera_of(scene, camera_at(50)); }
};

TEST(ActiveCamera, SourcesInOrder) {
  CameraRoom w;
  EXPECT_EQ(w.pick().x, 50.0f);  // the current camera
  w->camera_state.valid = 1;
  EXPECT_EQ(w.pick().x, 40.0f);
  w->fixed_camera_on = 1;
  w->fixed_camera_index = 1;
  EXPECT_EQ(w.pick().x, 11.0f);
  w->event_camera_on = 1;
  EXPECT_EQ(w.pick().x, 30.0f);

  // The forced cut replaces every source but a playing event camera.
  w->cut_override.active = 1;
  w->cut_override.cut = 2;
  w->cut_override.position[0] = 5.0f;
  w->cut_override.angles[1] = 0x1234;
  w->cut_override.fov = 777;
  w->cut_override.distance = 3.5f;
  EXPECT_EQ(w.pick().x, 30.0f);
  w->event_camera_on = 0;
  const SceneCamera forced = w.pick();
  EXPECT_EQ(forced.x, 5.0f);
  EXPECT_EQ(forced.angle_y, 0x1234);
  EXPECT_EQ(forced.fov, 777);
  EXPECT_EQ(forced.distance, 3.5f);
  EXPECT_EQ(forced.object_mask[0], 0xF0F0F0F0u);  // the rest is the room cut's
  w->cut_override.cut = 3;
  EXPECT_THROW(w.pick(), std::out_of_range);

  // A fixed cut outside the scene's cameras.
  w->cut_override.active = 0;
  w->fixed_camera_index = 2;
  try {
    w.pick();
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "fixed camera outside room cut table");
  }
}

TEST(ActiveCamera, EyeCameraAndShake) {
  CameraRoom w;
  EyeCamera& eye = w->eye_camera;
  eye.active = true;
  eye.position = {1, 2, 3};
  eye.angles[0] = 7;
  eye.fov = 11832;
  eye.distance = -2.2f;
  const SceneCamera seen = w.pick();
  EXPECT_EQ(seen.y, 2.0f);
  EXPECT_EQ(seen.angle_x, 7);
  EXPECT_EQ(seen.fov, 11832);
  EXPECT_EQ(seen.distance, -2.2f);
  EXPECT_EQ(seen.object_mask[0], 0u);
  w->fixed_camera_on = 1;  // a held cut hides the eye camera
  EXPECT_EQ(w.pick().x, 10.0f);

  NJS_VECTOR shake{0, 2, 0};
  w->camera_offset = &shake;
  EXPECT_EQ(w.pick().y, 2.0f);
  w->fixed_camera_on = 0;
  EXPECT_EQ(w.pick().y, 4.0f);
}

TEST(ActiveCamera, ApplyRecordsTheFrame) {
  CameraRoom w;
  w->event_camera_on = 1;
  w->cut_state.keyframe_tick = 9;
  w->cut_state.restart = true;
  w->apply_active_camera(w.scene, camera_at(50));
  EXPECT_EQ(w->active_camera.x, 30.0f);
  EXPECT_EQ(w->camera_valid, 1);
  EXPECT_EQ(w->camera_word.frame_seen, 9u);
  EXPECT_EQ(w->camera_word.restart_seen, 1);

  // With the eye camera requested the bridge aims it first: here at a head
  // the player has no matrix for.
  w->event_camera_on = 0;
  w->eye_camera.active = true;
  w.attach_vm();
  w.bank(11) = 0x40;
  w.bank(6) = 0x40;
  w.bank(5) = 0;
  w->apply_active_camera(w.scene, camera_at(50));
  EXPECT_EQ(w->diagnostics.count("Augenkamera: plp->mlwP->owP[5] nicht verfuegbar"), 1u);
  EXPECT_EQ(w->camera_word.restart_seen, 0);
}

TEST(BackColour, NeedsACutUnlessForced) {
  CameraRoom w;
  set_back_color(0x11223344u);
  w->change_back_color(false);  // not enabled yet
  w->background_enabled = 1;
  w->change_back_color(false);  // no interpreter
  w.attach_vm();
  try {
    w->change_back_color(false);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "gkChangeBackColor without native cam.ncut");
  }
  w->back_colour[0] = 0x80102030u;
  w->change_back_color(true);
  EXPECT_EQ(back_color(), 0x80102030u);  // the rule's default for an unlisted cut
  EXPECT_EQ(w->diagnostics.count("back_color_rule: not built yet"), 0u);
}

}  // namespace

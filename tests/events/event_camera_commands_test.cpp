// Event commands on the camera: event camera keys and the end of the
// override (19), pausing (41) and looping (130) the event camera, room cuts
// with their back colour (42) and the hand-back to the eye camera (206).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "../world/room_world.h"
#include "bridge/back_color.h"
#include "events/event_records.h"
#include "world/cut_clip_tables.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

EventCameraKey key_at(float x, std::uint32_t frames) {
  EventCameraKey key;
  key.x = x;
  key.angle_y = 0x1000;
  key.fov = 0x2000;
  key.key_word_b = frames;
  return key;
}

// Two event cameras (three keys, one key) and three room cuts.
struct CameraCommands : world_test::RoomWorld {
  CameraCommands() {
    EventCamera first, second;
    first.keys = {key_at(0, 4), key_at(10, 4), key_at(20, 4)};
    second.keys = {key_at(-5, 2)};
    world->event_cameras = {first, second};
    SceneCamera cut = default_scene_camera();
    for (int i = 0; i < 3; ++i) {
      cut.x = 100.0f * float(i);
      world->room_cameras.push_back(cut);
    }
  }
  bool run(std::vector<std::uint8_t> bytes) {
    EventCommand c;
    c.code = bytes[0];
    c.bytes = std::move(bytes);
    return world->execute_event_command(c);
  }
};

TEST(EventCameraCommands, SwitchingToAKeyAimsItAndEndingTheOverrideRestartsTheCut) {
  CameraCommands w;
  w->fixed_camera_on = 1;
  EventCameraKey& locked = w->event_cameras[1].keys[0];
  locked.key_colour[0] = 6;  // looks at lock point 0 straight ahead
  w->lock_points = {{-5, 0, 100}};
  ASSERT_TRUE(w.run({19, 0, 1, 0}));
  EXPECT_EQ(w->fixed_camera_on, 0);
  EXPECT_EQ(w->event_camera_on, 1);
  EXPECT_EQ(w->event_camera_index, 1);
  EXPECT_EQ(w->active_camera.angle_x, 0);
  EXPECT_EQ(w->active_camera.angle_y, -0x8000);  // aimed: along +z

  ASSERT_TRUE(w.run({19, 1}));  // b1 = 1 reads nothing more
  EXPECT_EQ(w->event_camera_on, 0);
  EXPECT_EQ(w->cut_reapply, 1);

  try {
    w.run({19, 2, 2, 0});
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "event camera outside table");
  }
  EXPECT_THROW(w.run({19, 0, 1}), std::runtime_error);  // the key byte is missing
}

TEST(EventCameraCommands, PauseAndResume) {
  struct Case {
    bool camera_on;
    std::uint8_t b1;
    bool paused_before, finished_before;
    bool paused, finished, reported;
  };
  const Case cases[] = {
      {true, 0, false, false, true, false, false},  {true, 1, true, true, false, false, false},
      {true, 2, true, true, true, true, false},     {false, 2, true, false, true, false, false},
      {false, 0, false, false, false, false, true}, {false, 1, true, false, true, false, true},
  };
  for (const Case& c : cases) {
    CameraCommands w;
    w->event_camera_on = c.camera_on;
    w->cut_state.paused = c.paused_before;
    w->cut_state.finished = c.finished_before;
    EXPECT_TRUE(w.run({41, c.b1}));
    EXPECT_EQ(w->cut_state.paused, c.paused) << c.camera_on << int(c.b1);
    EXPECT_EQ(w->cut_state.finished, c.finished) << c.camera_on << int(c.b1);
    EXPECT_EQ(w->diagnostics.count("gkCamPauseSet: cam.mode0 of gkControlActiveCamera (no event camera active)"),
              c.reported ? 1u : 0u);
  }
}

TEST(EventCameraCommands, RoomCutsTakeTheCutOrEndTheEventCamera) {
  CameraCommands w;
  EventVm& vm = w.attach_vm();
  vm.values[0] = 6;  // stage 6, room 6: cut 2 has its own back colour
  vm.values[1] = 6;
  w.bank(kTsFlg) = kCutClipFlag;
  w->background_enabled = 1;
  w->fixed_camera_on = 1;
  w->event_camera_on = 1;
  set_back_color(0);
  ASSERT_TRUE(w.run({42, 0, 2}));
  EXPECT_EQ(w->fixed_camera_on, 0);
  EXPECT_EQ(w->event_camera_on, 0);
  EXPECT_EQ(w->current_cut, 2u);
  EXPECT_EQ(w->cut_set, 1);
  EXPECT_EQ(w->camera_state.camera.x, 200.0f);
  EXPECT_EQ(back_color(), 0x304D50u);
  set_back_color(0);
  EXPECT_THROW(w.run({42, 0, 3}), std::out_of_range);

  w->event_camera_on = 1;
  ASSERT_TRUE(w.run({42, 1, 0}));
  EXPECT_EQ(w->event_camera_on, 0);
  EXPECT_EQ(w->cut_set, 0);

  w->fixed_camera_on = 1;
  try {
    w.run({42, 2, 0});
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "invalid fixed camera mode");
  }
  EXPECT_EQ(w->fixed_camera_on, 0);  // turned off before the throw
}

TEST(EventCameraCommands, TheLoopNeedsARunningEventCamera) {
  CameraCommands w;
  w.attach_vm();
  EXPECT_FALSE(w.run({130, 0, 30, 0}));
  EXPECT_EQ(w->diagnostics.count("gkSetDebugLoopEx: keine laufende Ereigniskamera (cam.evc_no/keyf_no undefiniert)"),
            1u);

  w->cut_lights.resize(2);
  w->event_cameras[0].keys[1].light_mask[0] = 0x40000000u;  // light 1
  w->set_event_camera(0, 1, false);
  w->cut_state.paused = w->cut_state.finished = true;
  w.bank(kGmFlg) = 0x20;
  w.bank(kStFlg) = 0;
  ASSERT_TRUE(w.run({130, 0, 0x2C, 0x01}));
  EXPECT_EQ(w->cut_state.loop_frames, 300u);
  EXPECT_FALSE(w->cut_state.paused || w->cut_state.finished);
  EXPECT_EQ(w.bank(kStFlg) & 0x10u, 0x10u);
  EXPECT_EQ(w.bank(kGmFlg) & 0x30u, 0x10u);
  EXPECT_EQ(w->event_pose_camera.x, 10.0f);  // posed at the start of key 1
  EXPECT_EQ(w->cut_lights[0].flags & 0x2u, 0x2u);
  EXPECT_EQ(w->cut_lights[1].flags & 0x2u, 0u);
}

TEST(EventCameraCommands, HandBackToTheEyeCamera) {
  CameraCommands w;
  EXPECT_FALSE(w.run({206, 0}));  // no interpreter

  w.attach_vm();
  w.bank(kGmFlg) = 0x10000C0u;
  ASSERT_TRUE(w.run({206, 1}));
  EXPECT_EQ(w.bank(kGmFlg), 0x800u);

  w.bank(kGmFlg) = 0;
  w.bank(kStFlg) = 0x3;
  w->camera_state.camera.distance = 9.0f;
  w->view_angle = 4000;
  w->eye_pitch = 300;
  w->eye_camera.aim_word = 7;
  ASSERT_TRUE(w.run({206, 0}));
  EXPECT_EQ(w.bank(kGmFlg), 0x1002000u);
  EXPECT_EQ(w.bank(kStFlg), 0x2u);
  EXPECT_EQ(w->camera_state.camera.distance, 0.0f);
  EXPECT_EQ(w->view_angle, 11832u);
  EXPECT_EQ(w->eye_pitch, 0);
  EXPECT_EQ(w->eye_camera.aim_word, 0u);
}

}  // namespace
}  // namespace orvek

// The event side's camera switches: event camera keys with their aim, the
// object mask of a key, room cuts chosen by scripts with their back colour,
// the override cut camera, the eye camera at the head and the render cut of
// the small screens. Aim angles, the eye pitch run and the projection bounds
// were computed with numpy (float32 differences, arctan2, int16 wrap, the
// view matrix diag(1, -1, -1) of an unrotated camera at the origin).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "../world/room_world.h"
#include "bridge/back_color.h"
#include "bridge/event_cameras.h"
#include "world/camera_cut_view.h"
#include "world/world_flags.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kCamerasCutSwitched = 0x20;  // gm_flg
constexpr std::uint32_t kRenderCutsOn = 0x200;  // gm_flg

EventCameraKey key_at(float x, float y, float z, std::uint32_t angle_x, std::uint32_t angle_y) {
  EventCameraKey key;
  key.x = x;
  key.y = y;
  key.z = z;
  key.angle_x = angle_x;
  key.angle_y = angle_y;
  key.angle_z = 0xFFFF;
  key.fov = 0xC000;
  key.key_word_b = 10;
  return key;
}

// A room with two event cameras (two keys, one key) and three room cuts.
struct CameraRoom : world_test::RoomWorld {
  CameraRoom() {
    EventCamera first, second;
    first.keys = {key_at(10, -5, 20, 0xF000, 0x1000), key_at(0, 0, 0, 0x0100, 0x8001)};
    second.keys = {key_at(1, 2, 3, 0, 0)};
    world->event_cameras = {first, second};
    SceneCamera cut = default_scene_camera();
    for (int i = 0; i < 3; ++i) {
      cut.x = 100.0f * float(i);
      cut.fog_color = 0x010203u * std::uint32_t(i + 1);
      world->room_cameras.push_back(cut);
    }
  }
};

TEST(EventCameras, SwitchingToAKeyTakesItsCameraWordsAndFlags) {
  CameraRoom w;
  EventVm& vm = w.attach_vm();
  EventCameraKey& key = w->event_cameras[0].keys[1];
  key.key_word_c = 0xAB123456u;
  key.key_value_a = 7.5f;
  key.key_value_b = -2.0f;
  key.key_word_a = 0x8;  // the key has fog
  w.bank(kStFlg) = kFogOn;
  w->cut_fog_mode = 7;
  w->cut_state.paused = true;
  w->cut_state.finished = true;
  w->cut_state.keyframe_tick = 9;

  w->set_event_camera(0, 1, true);  // aim word 0: the key's own angles
  EXPECT_EQ(w->event_camera_on, 1);
  EXPECT_EQ(w->event_camera_index, 0);
  EXPECT_EQ(w->cut_state.keyframe, 1u);
  EXPECT_EQ(w->cut_state.keyframe_tick, 0u);
  EXPECT_TRUE(w->cut_state.restart);
  EXPECT_FALSE(w->cut_state.paused || w->cut_state.finished);
  EXPECT_EQ(w->active_camera.angle_x, 0x0100);
  EXPECT_EQ(w->active_camera.angle_y, -0x7FFF);  // sign-extended
  EXPECT_EQ(w->active_camera.angle_z, -1);
  EXPECT_EQ(w->active_camera.fov, -0x4000);
  EXPECT_EQ(w->event_pose_camera.angle_y, -0x7FFF);
  EXPECT_EQ(w->event_key_colour, 0x123456u);
  EXPECT_EQ(w->event_key_values[0], 7.5f);
  EXPECT_EQ(w->event_key_values[1], -2.0f);
  EXPECT_EQ(w->fog_state.fog_countdown, 3);
  EXPECT_EQ(vm.flags.word0(kGmFlg) & (kCamerasCutSwitched | kFogRefresh), kCamerasCutSwitched | kFogRefresh);
  EXPECT_EQ(vm.flags.word0(kStFlg) & 1u, 1u);

  // Without the fog switch the key's fog starts at once.
  w.bank(kStFlg) = 0;
  w->set_event_camera(0, 1, false);
  EXPECT_EQ(w->fog_state.fog_countdown, 0);
}

TEST(EventCameras, AimedKeysLookAtTheirLockPoint) {
  // (camera, lock point, pitch, yaw): numpy's arctan2 of the float32 offsets.
  struct Case {
    NJS_VECTOR from, to;
    std::int32_t pitch, yaw;
  };
  const Case cases[] = {{{10, -5, 20}, {13, 7.5f, -40}, -2139, 522}, {{0, 0, 0}, {-30, -20, -5}, 6067, -14662}};
  for (const Case& c : cases) {
    CameraRoom w;
    EventCameraKey& key = w->event_cameras[1].keys[0];
    key.x = c.from.x;
    key.y = c.from.y;
    key.z = c.from.z;
    key.key_colour[0] = 6;  // looks at lock point 0
    w->lock_points = {c.to};
    w->set_event_camera(1, 0, true);
    EXPECT_EQ(w->active_camera.angle_x, c.pitch) << c.to.x;
    EXPECT_EQ(w->active_camera.angle_y, c.yaw) << c.to.x;
    // The interpreter's switch does not aim.
    w->set_event_camera(1, 0, false);
    EXPECT_EQ(w->active_camera.angle_x, 0);
  }
}

TEST(EventCameras, KeysOutsideTheirTablesThrowTheirTexts) {
  struct Case {
    std::uint32_t camera, key;
    const char* text;
  };
  const Case cases[] = {{2, 0, "event camera outside table"}, {0, 2, "event camera key outside table"},
                        {1, 1, "event camera key outside table"}};
  for (const Case& c : cases) {
    CameraRoom w;
    try {
      w->set_event_camera(c.camera, c.key, true);
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.text);
    }
    EXPECT_EQ(w->event_camera_on, 0);
  }
}

TEST(EventCameras, TheObjectMaskShowsTheKeysObjectsAndLeavesObjectsPastItShown) {
  CameraRoom w;
  w->cut_lights.resize(131);
  for (RoomLight& light : w->cut_lights) light.flags = 0x1;
  EventCameraKey& key = w->event_cameras[0].keys[1];
  key.light_mask[0] = 0x80000000u;  // object 0
  key.light_mask[1] = 0x40000000u;  // object 33
  key.light_mask[3] = 0x00000001u;  // object 127
  key.key_word_a = 0xFFFFFFFFu;     // the flag and colour words are no mask bits
  key.key_word_c = 0xFFFFFFFFu;
  w->set_event_camera(0, 1, false);
  EXPECT_EQ(w->cut_state.mask_keyframe, 1u);
  for (std::size_t i = 0; i < w->cut_lights.size(); ++i) {
    const bool shown = i == 0 || i == 33 || i == 127 || i >= 128;
    EXPECT_EQ(w->cut_lights[i].flags, shown ? 0x1u : 0x3u) << i;
  }
  w->event_camera_index = 5;
  EXPECT_THROW(w->apply_cut_object_mask(), std::out_of_range);
}

TEST(EventCameras, ScriptedCutsTakeTheCutAndItsBackColour) {
  CameraRoom w;
  EventVm& vm = w.attach_vm();
  w->event_camera_on = 1;
  EXPECT_THROW(gkChangeBackColor(*w, 3), std::out_of_range);

  // Stage 6, room 6: cut 2 reads event flags 297, 292 and 291.
  vm.values[0] = 6;
  vm.values[1] = 6;
  w->background_enabled = 1;
  w->back_colour[0] = 0x777777;
  w.bank(kTsFlg) = kCutClipFlag;
  set_back_color(0);
  gkChangeBackColor(*w, 2);
  EXPECT_EQ(w->current_cut, 2u);
  EXPECT_EQ(w->cut_set, 1);
  EXPECT_EQ(w->event_camera_on, 0);
  EXPECT_EQ(w->camera_state.camera.x, 200.0f);
  EXPECT_EQ(w->fog_state.fog_color, 0x030609u);
  EXPECT_EQ(back_color(), 0x304D50u);
  EXPECT_EQ(vm.flags.word0(kGmFlg) & kCamerasCutSwitched, kCamerasCutSwitched);
  EXPECT_EQ(vm.flags.word0(kStFlg) & 1u, 1u);

  vm.flags.word(kEvFlg, 9) = 0x80000000u >> (297 & 31) | 0x80000000u >> (292 & 31);
  gkChangeBackColor(*w, 2);
  EXPECT_EQ(back_color(), 0x889850u);
  vm.flags.word(kEvFlg, 9) = 0x80000000u >> (297 & 31);
  gkChangeBackColor(*w, 2);
  EXPECT_EQ(back_color(), 0x5A8781u);
  gkChangeBackColor(*w, 1);  // a selector-1 row: flag 297 gives its colour B
  EXPECT_EQ(back_color(), 0x49716Eu);
  // A room the table does not list takes the default.
  vm.values[1] = 7;
  gkChangeBackColor(*w, 1);
  EXPECT_EQ(back_color(), 0x777777u);
  // Without the per-cut clip flag the back colour is left alone.
  w.bank(kTsFlg) = 0;
  set_back_color(0x11);
  gkChangeBackColor(*w, 0);
  EXPECT_EQ(back_color(), 0x11u);
  set_back_color(0);
}

// The player's head at (4, 50, -6), facing +z rotated by the player's yaw.
struct HeadRoom : CameraRoom {
  HeadRoom() {
    world->player_matrices.resize(6);
    for (BoneMatrix& m : world->player_matrices) m = BoneMatrix{};
    float* h = world->player_matrices[5].m;
    for (int i = 0; i < 16; ++i) h[i] = i % 5 == 0 ? 1.0f : 0.0f;
    h[12] = 4;
    h[13] = 50;
    h[14] = -6;
    pose.word = 0x1000;
    attach_vm();
  }
};

TEST(EventCameras, TheEyePitchSettlesAQuarterOfTheRestEachFrame) {
  HeadRoom w;
  EyeCamera& eye = w->eye_camera;
  eye.fov = 8000;
  eye.target_fov = 12000;
  eye.look_offset = 99;
  // numpy: p += int16(2048 - p) / 4, truncated, from 0.
  const std::vector<std::int32_t> want = {512,  896,  1184, 1400, 1562, 1683, 1774, 1842,
                                          1893, 1931, 1960, 1982, 1998, 2010, 2019, 2026};
  std::vector<std::int32_t> seen;
  std::vector<std::int32_t> fovs;
  for (std::size_t i = 0; i < want.size(); ++i) {
    w->eye_camera_target();
    seen.push_back(eye.angles[0]);
    fovs.push_back(eye.fov);
  }
  EXPECT_EQ(seen, want);
  EXPECT_GE(seen[11], 2048 * 96 / 100);  // a dozen frames
  EXPECT_EQ(eye.angles[1], -0x1000);
  EXPECT_EQ(eye.angles[2], 0);
  EXPECT_EQ(eye.look_offset, 0);
  EXPECT_EQ(eye.position.x, 4.0f);
  EXPECT_EQ(eye.position.y, 51.5f);
  EXPECT_EQ(eye.position.z, -7.0f);
  // The view angle follows a quarter of its rest once the pitch was within a
  // degree before the step (frame 10: rest 155).
  EXPECT_EQ(fovs[8], 8000);
  EXPECT_EQ(fovs[9], 9000);
  EXPECT_EQ(fovs[10], 9750);

  // The player's own look: the pitch goes toward the negated look angle.
  eye.look_mode = 1;
  eye.look_switch = true;
  w->eye_pitch = 400;
  w->eye_camera_target();
  EXPECT_EQ(eye.pitch_offset, -400);
  EXPECT_EQ(eye.angles[0], 2026 + (-400 - 2026) / 4);

  // An event hand-over: the pitch is the look angle at once, the view angle
  // moves two degrees a frame.
  w.bank(kStFlg) = 0x800000;
  eye.fov = 8000;
  w->eye_camera_target();
  EXPECT_EQ(eye.angles[0], -400);
  EXPECT_EQ(eye.fov, 8364);
  eye.fov = 11900;
  w->eye_camera_target();
  EXPECT_EQ(eye.fov, 12000);
}

TEST(EventCameras, TheEyeCameraWaitsForTheHead) {
  CameraRoom w;
  w.attach_vm();
  w->eye_camera.angles[0] = 5;
  w->eye_camera_target();
  EXPECT_EQ(w->eye_camera.angles[0], 5);
  EXPECT_EQ(w->diagnostics.count("Augenkamera: plp->mlwP->owP[5] nicht verfuegbar"), 1u);
}

// A small screen: effect slot 3 of cut 2 seen from an unrotated camera at
// the origin with a 90-degree view (focal 320).
struct ScreenRoom : CameraRoom {
  SceneCamera active = default_scene_camera();
  ScreenRoom() {
    attach_vm();
    bank(kGmFlg) = kRenderCutsOn;
    bank(kStFlg) = 1;
    world->ren_idx = {3};
    world->eff.resize(4);
    world->eff[3].sprite.type = 2;
    active.x = active.y = active.z = 0;
    active.angle_x = active.angle_y = active.angle_z = 0;
    active.distance = 0;
    active.fov = 16384;
    active.projection_a = 1.25f;
    active.center_y = 77.0f;
  }
  RenderCut at(float x, float y, float z) {
    world->eff[3].sprite.px = x;
    world->eff[3].sprite.py = y;
    world->eff[3].sprite.pz = z;
    return gkDrawSmallScreenRenderTexture(*world, active);
  }
};

TEST(EventCameras, TheRenderCutIsShownOnlyInsideTheView) {
  // (point, shown): numpy's sx = 1.174 x k / z and sy = y k / z in view space.
  struct Case {
    float x, y, z;
    bool shown;
  };
  const Case cases[] = {{153, 0, -100, true},  {154, 0, -100, false}, {-153, 0, -100, true}, {-154, 0, -100, false},
                        {0, -179, -100, true}, {0, -181, -100, false}, {0, 129, -100, true}, {0, 131, -100, false},
                        {0, 0, 0.5f, true},    {0, 0, 2, false},       {0, 0, 0, false}};
  for (const Case& c : cases) {
    ScreenRoom w;
    EXPECT_EQ(w.at(c.x, c.y, c.z).valid, c.shown) << c.x << " " << c.y << " " << c.z;
  }

  ScreenRoom w;
  NJS_VECTOR shake{1, 2, 3};
  w->camera_offset = &shake;
  const RenderCut cut = w.at(0, 0, -100);
  ASSERT_TRUE(cut.valid);
  EXPECT_EQ(cut.slot, 3u);
  EXPECT_EQ(cut.cut, 2u);
  EXPECT_EQ(cut.camera.x, 201.0f);
  EXPECT_EQ(cut.camera.z, 3.0f);
  EXPECT_EQ(cut.camera.projection_a, 1.25f);
  EXPECT_EQ(cut.camera.center_y, 77.0f);
  EXPECT_EQ(cut.vertical_scale, w->render_scale);
}

TEST(EventCameras, RenderCutRefusals) {
  struct Case {
    const char* name;
    void (*setup)(ScreenRoom&);
    const char* report;
  };
  const Case cases[] = {
      {"render cuts off", [](ScreenRoom& r) { r.bank(kGmFlg) = 0; }, nullptr},
      {"no switch yet", [](ScreenRoom& r) { r.bank(kStFlg) = 0; }, nullptr},
      {"effect kept out", [](ScreenRoom& r) { r->eff[3].sprite.flg = 0x10; }, nullptr},
      {"excluded slot", [](ScreenRoom& r) { r->render_cut_excluded.insert(3); }, nullptr},
      {"no screen", [](ScreenRoom& r) { r->ren_idx.clear(); }, "gkDrawSmallScreenRenderTexture: eff[sys->ren_idx[0]] fehlt"},
      {"screen past the table", [](ScreenRoom& r) { r->ren_idx = {4}; },
       "gkDrawSmallScreenRenderTexture: eff[sys->ren_idx[0]] fehlt"},
      {"cut past the table", [](ScreenRoom& r) { r->eff[3].sprite.type = 3; },
       "gkSetRenderCut: rom->cutp[op->type] ausserhalb"},
  };
  for (const Case& c : cases) {
    ScreenRoom w;
    c.setup(w);
    EXPECT_FALSE(w.at(0, 0, -100).valid) << c.name;
    if (c.report) EXPECT_EQ(w->diagnostics.count(c.report), 1u) << c.name;
    else EXPECT_TRUE(w->diagnostics.empty()) << c.name;
  }

  // A cut switch starts the render and the latch keeps it going.
  ScreenRoom w;
  w.bank(kStFlg) = 0;
  w.bank(kGmFlg) = kRenderCutsOn | kCamerasCutSwitched;
  EXPECT_TRUE(w.at(0, 0, -100).valid);
  w.bank(kGmFlg) = kRenderCutsOn;
  EXPECT_TRUE(w.at(0, 0, -100).valid);
}

TEST(EventCameras, TheOverrideCutKeepsItsLookPointAndViewAngle) {
  CameraRoom w;
  w->event_camera_on = 1;
  w->cut_set = 1;
  try {
    w->set_cut_camera(3, {0, 10, 35}, 0, 0, 0, 0, 11832);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cam.flg 0x40: cam.ncut outside room cut table");
  }
  EXPECT_EQ(w->event_camera_on, 1);
  EXPECT_EQ(w->cut_override.active, 0);

  w->set_cut_camera(1, {0, 10, 35}, 2.5f, 100, -200, 300, 11832);
  EXPECT_EQ(w->event_camera_on, 0);
  EXPECT_EQ(w->cut_set, 0);
  EXPECT_EQ(w->cut_override.active, 1);
  EXPECT_EQ(w->cut_override.cut, 1u);
  EXPECT_EQ(w->cut_override.position[1], 10.0f);
  EXPECT_EQ(w->cut_override.position[2], 35.0f);
  EXPECT_EQ(w->cut_override.angles[1], -200);
  EXPECT_EQ(w->cut_override.distance, 2.5f);
  EXPECT_EQ(w->cut_override.fov, 11832);
  const SceneCamera shown = w->active_camera_of(Scene{}, default_scene_camera());
  EXPECT_EQ(shown.x, 0.0f);
  EXPECT_EQ(shown.z, 35.0f);
  EXPECT_EQ(shown.fov, 11832);
}

}  // namespace

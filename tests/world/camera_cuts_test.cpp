// Camera cuts: the built-in clip tables' edge rows, selecting a cut, the eye
// camera's entry and exit, the delayed back colour and the event camera key
// arrays. Every table row is cross-checked in camera_crosscheck.py.
#include <gtest/gtest.h>

#include "room_world.h"
#include "world/camera_cut_view.h"
#include "world/cut_clip_tables.h"

namespace {

using namespace orvek;

// Checks how camera state is chosen and written: depth ranges and screen rectangles looked up by
// key, cuts applied to fog and clip values, the eye camera's entry and exit, and event keys spread
// over a history array. The fixtures build a small room, and the tests then set flag banks, call
// one world method and read back the fields it changed. The cases share a pattern of starting from
// non-default values, so that a field left alone can be told from one rewritten. Failing input
// must either throw, leave a diagnostic or return an invalid result.
TEST(CutClipTables, EdgeRows) {
  EXPECT_EQ(cut_depth_range_for_row(9, 28, 34, false), (ClipRange{2.0f, 20000.0f}));  // only an event key
  EXPECT_EQ(cut_screen_rect2(9, 28, 34), (CutScreenRect{320, 240, 2047, 2047}));
  EXPECT_EQ(cut_screen_rect2(0, 15, 0), (CutScreenRect{1740, 1740, 2047, 2047}));
  EXPECT_EQ(cut_screen_rect(3, 15, 0, 3), (CutScreenRect{320, 240, 160, 120}));
  EXPECT_EQ(cut_depth_range_for_row(0, 10, 1, false), (ClipRange{8.72f, 20000.0f}));
  // The same key as the line before: the last argument alone moves the first value from 8.72 to 1.
  EXPECT_EQ(cut_depth_range_for_row(0, 10, 1, true), (ClipRange{1.0f, 20000.0f}));
  EXPECT_EQ(cut_depth_range_for_row(10, 0, 1, false), (ClipRange{2.0f, 20000.0f}));
  // The two flag words combine: 0x40 alone gives a fixed range, 0x200 alone passes the given range
  // through, and both together give a third result.
  EXPECT_EQ(cut_depth_range({7.0f, 70.0f}, 0, 0x40), (ClipRange{1.0f, 99.0f}));
  EXPECT_EQ(cut_depth_range({7.0f, 70.0f}, 0x200, 0), (ClipRange{7.0f, 70.0f}));
  EXPECT_EQ(cut_depth_range({7.0f, 70.0f}, 0x200, 0x40), (ClipRange{1.0f, 20000.0f}));
  EXPECT_EQ(event_camera_depth_range(5, 0, 1, 11, 0), (ClipRange{60.0f, 20000.0f}));
  // A key without a row falls back to a range chosen by the last argument, as this line and the
  // next show.
  EXPECT_EQ(event_camera_depth_range(5, 0, 0, 11, 0), (ClipRange{1.0f, 99.0f}));     // third key differs
  EXPECT_EQ(event_camera_depth_range(5, 0, 0, 11, 0x200), (ClipRange{2.0f, 20000.0f}));
}

// Three cuts whose fog tells them apart: the multiplier puts k + 1 in each colour byte, so cut 1
// reads back as 0x020202.
struct CutRoom : world_test::RoomWorld {
  CutRoom() {
    for (std::uint32_t k = 0; k < 3; ++k) {
      SceneCamera cut;
      cut.flags = 0x8;
      cut.fog_color = 0x010101u * (k + 1);
      cut.fog_param_b = -100.0f * float(k + 1);
      world->room_cameras.push_back(cut);
    }
  }
};

TEST(CameraCut, SelectsTheCutWithItsFogAndClipValues) {
  CutRoom w;
  EventVm& vm = w.attach_vm();
  vm.values[0] = 0;  // stage 0, room 10
  vm.values[1] = 10;
  w.bank(12) = 0x200;
  w->set_camera_cut(1, true);
  EXPECT_EQ(w->current_cut, 1u);
  EXPECT_EQ(w->cut_set, 1);
  EXPECT_EQ(w->fog_state.fog_color, 0x020202u);
  // Stage 0, room 10, cut 1 is the 8.72 row of the table test. Selecting a cut writes the range in
  // use and the saved one alike.
  EXPECT_EQ(cut_view_range(w->cut_view_values, kCutClipRange), (ClipRange{8.72f, 20000.0f}));
  EXPECT_EQ(cut_view_range(w->cut_view_values, kCutSavedRange), (ClipRange{8.72f, 20000.0f}));
  EXPECT_EQ(w->cut_view_values[kCutScreenRect], 320.0f);

  // Without the cut-clip flag the clip values stay.
  w.bank(12) = 0;
  w->set_camera_cut(2, true);
  EXPECT_EQ(w->fog_state.fog_color, 0x030303u);
  EXPECT_EQ(cut_view_range(w->cut_view_values, kCutClipRange), (ClipRange{8.72f, 20000.0f}));
}

// With three cuts the valid numbers are 0 to 2. The range check has to come before the first
// write, or a throw would leave the cut number and fog out of step.
TEST(CameraCut, ABadCutWithApplyChangesNothing) {
  CutRoom w;
  w->set_camera_cut(1, true);
  const std::uint32_t colour = w->fog_state.fog_color;
  EXPECT_THROW(w->set_camera_cut(3, true), std::out_of_range);
  EXPECT_EQ(w->current_cut, 1u);
  EXPECT_EQ(w->fog_state.fog_color, colour);
  // Code that reads current_cut can therefore not assume that it indexes room_cameras.
  w->set_camera_cut(7, false);  // without apply the number is kept as given
  EXPECT_EQ(w->current_cut, 7u);
}

// A room in which the eye camera can start: matrix 5 supplies the head position in m[12] to m[14],
// and fog far lies below near, as the negative fog distances require. The angles and lights get
// values that the tests can recognise afterwards.
struct EyeRoom : world_test::RoomWorld {
  EyeRoom() {
    attach_vm();
    bank(5) = 0;
    bank(11) = 0;
    bank(13) = 0;
    world->player_matrices.resize(6);
    BoneMatrix& head = world->player_matrices[5];
    head.m[12] = 1.0f;
    head.m[13] = 15.0f;
    head.m[14] = -3.0f;
    pose.word = 0x4000;
    world->eye_pitch = 0x100;
    world->view_angle = 9000;
    world->room_lights.resize(6);
    for (RoomLight& light : world->room_lights) light.flags = 3;
    world->eye_camera.fog_color = 0x445566;
    world->eye_camera.fog_near = -2.0f;
    world->eye_camera.fog_far = -300.0f;
  }
};

TEST(EyeCamera, EntersFromTheHead) {
  EyeRoom w;
  w.bank(5) = 0x3;
  w->cut_fog_mode = 7;
  w->current_weapon = 19;
  w->eye_camera_from_head();
  const EyeCamera& eye = w->eye_camera;
  EXPECT_TRUE(eye.active);
  EXPECT_EQ(eye.position.y, 15.0f);
  EXPECT_EQ(eye.target_position.z, -3.0f);
  EXPECT_EQ(eye.angles[0], 0x100);
  EXPECT_EQ(eye.target_angles[1], 0x4000);
  // The view starts at 11832 and has the room's view_angle, 9000 here, as its target.
  EXPECT_EQ(eye.fov, 11832);
  EXPECT_EQ(eye.target_fov, 9000);
  EXPECT_EQ(w.bank(11), 0xE0u | 0x10u);
  EXPECT_EQ(w.bank(5), 0x2u);
  // Lights from index 4 on lose bit 0x2; the first four keep their flags.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(w->room_lights[i].flags, i < 4 ? 3u : 1u) << i;
  EXPECT_EQ(w->fog_state.fog_color, 0x445566u);
  EXPECT_EQ(w->fog_state.fog_value_b, -300.0f);
  EXPECT_EQ(w->fog_state.fog_countdown, 3);
  // Unlike a cut change, entry gives the range in use and the saved range different values.
  EXPECT_EQ(cut_view_range(w->cut_view_values, kCutClipRange), (ClipRange{1.1f, 20000.0f}));
  EXPECT_EQ(cut_view_range(w->cut_view_values, kCutSavedRange), (ClipRange{2.0f, 20000.0f}));
}

TEST(EyeCamera, RefusedByTheRoomShowsThePlayer) {
  EyeRoom w;
  w.bank(13) = 0x4;
  w.bank(11) = 0x20E0 | 0x80000;
  w.bank(5) = 0x800000;
  w->ts_flg = 0;
  w->eye_camera_from_head();
  EXPECT_FALSE(w->eye_camera.active);
  // From 0x820E0 the refusal clears 0x80000, 0x2000, 0x80 and 0x40, keeps 0x20 and sets 0x800.
  EXPECT_EQ(w.bank(11), 0x820u);
  EXPECT_EQ(w.bank(5), 0u);
  EXPECT_EQ(w->ts_flg, 1u);
  // A view kept by the eye camera keeps its bits.
  w.bank(11) = 0x10000C0;
  w->eye_camera_from_head();
  EXPECT_EQ(w.bank(11), 0x10000C0u);
}

TEST(EyeCamera, WithoutAHeadNothingMoves) {
  EyeRoom w;
  // Five matrices end at index 4, so the head at index 5 is just missing. The method must give up
  // before it touches the flags.
  w->player_matrices.resize(5);
  w->eye_camera_from_head();
  EXPECT_FALSE(w->eye_camera.active);
  EXPECT_EQ(w.bank(11), 0u);
  EXPECT_EQ(w->diagnostics.count("Augenkamera: plp->mlwP->owP[5] nicht verfuegbar"), 1u);
}

TEST(EyeCamera, EndingAnOverrideReentersTheEyeCamera) {
  EyeRoom w;
  w.bank(6) = 0x40;
  w.bank(11) = 0x40 | 0x800;
  w.bank(5) = 0x800000;
  w->ts_flg = 0;
  w->eye_camera.fog_far = 5.0f;  // not below near: the eye fog is reset
  w->end_camera_override();
  EXPECT_TRUE(w->eye_camera.active);
  EXPECT_EQ(w->eye_camera.fog_far, -100.0f);
  EXPECT_EQ(w->fog_state.fog_value_b, -100.0f);
  EXPECT_EQ(w->eye_pitch, 0);
  // Entry takes target_fov from view_angle, so the reset to 11832 has to happen before the eye
  // camera is entered again; otherwise the target would be the fixture's 9000.
  EXPECT_EQ(w->view_angle, 11832u);
  EXPECT_EQ(w->eye_camera.target_fov, 11832);
  EXPECT_EQ(w->ts_flg, 1u);
  EXPECT_EQ(w.bank(11) & 0x800, 0u);

  // With none of those flags set, ending the override only switches the event and fixed cameras
  // off and asks for the cut to be applied again.
  EyeRoom plain;
  plain->event_camera_on = 1;
  plain->fixed_camera_on = 1;
  plain->end_camera_override();
  EXPECT_FALSE(plain->eye_camera.active);
  EXPECT_EQ(plain->event_camera_on, 0);
  EXPECT_EQ(plain->fixed_camera_on, 0);
  EXPECT_EQ(plain->cut_reapply, 1);
}

TEST(CameraCut, DelayedBackColour) {
  world_test::RoomWorld w;
  // Without an event VM the count itself is stored; with one attached, the call also has to raise
  // bit 0x8000 in bank 11.
  w->delay_back_color_change(12);
  EXPECT_EQ(w->back_colour_delay, 12);
  w.attach_vm();
  w.bank(11) = 0;
  w->delay_back_color_change(3);
  EXPECT_EQ(w.bank(11), 0x8000u);
}

// Angles and fov are stored as 16 bits, so -8192 becomes 57344 and has to be read back as signed
// to give -45 degrees. Deriving the two extra values from x lets a single number identify the key
// in several channels.
EventCameraKey key_at(float x, std::int32_t ax, std::int32_t ay, std::int32_t fov, std::uint32_t colour) {
  EventCameraKey key;
  key.x = x;
  key.angle_x = ax & 0xFFFF;
  key.angle_y = ay & 0xFFFF;
  key.fov = fov & 0xFFFF;
  key.key_word_c = colour;
  key.key_value_a = -x;
  key.key_value_b = x * 2;
  return key;
}

TEST(EventCameraKeys, ThreeKeysRepeatTheLast) {
  world_test::RoomWorld w;
  EventCamera camera;
  camera.keys = {key_at(1, 0, 32000, 8192, 0x102030), key_at(2, 100, -32000, -8192, 0x405060),
                 key_at(3, 50, 32000, 0, 0xFF00FF)};
  w->event_cameras = {camera};
  w->load_event_camera_keys();
  const auto& h = w->camera_history;
  // Entry 0 repeats the first key, entries 1 to 3 hold the keys, and the last key fills the rest
  // up to entry 19.
  const float xs[] = {1, 1, 2, 3, 3, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(h[0][i].x, xs[i]) << i;
  EXPECT_EQ(h[0][19].x, 3.0f);
  // Plain differences: 32000, -32000, 32000 stay where the data puts them.
  const float ay[] = {175.78125f, 175.78125f, -175.78125f, 175.78125f, 175.78125f};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(h[1][i].y, ay[i]) << i;
  EXPECT_EQ(h[1][2].x, 100 * 360.0f / 65536.0f);
  EXPECT_EQ(h[2][2].x, -45.0f);
  EXPECT_EQ(h[2][2].y, -2.0f);
  EXPECT_EQ(h[2][2].z, 4.0f);
  // The colour is split into bytes, the highest in x: 0x102030 gives 0x10 = 16.
  EXPECT_EQ(h[3][1].x, 16.0f);
  EXPECT_EQ(h[3][3].z, 255.0f);
}

TEST(EventCameraKeys, SelfLinkAndChainAndBadLinks) {
  world_test::RoomWorld w;
  EventCamera a, b;
  a.keys = {key_at(1, 0, 0, 0, 0), key_at(2, 0, 10, 0, 0), key_at(3, 0, 30, 0, 0)};
  // Links count from 1, so 0 can mean none, while event_camera_index counts from 0.
  a.link = 1;  // itself
  b.keys = {key_at(7, 0, 0, 0, 0)};
  w->event_cameras = {a, b};
  w->load_event_camera_keys();
  // In a loop entry 0 holds the last key, the one that comes before the first. The three keys are
  // then laid out twice before the last one repeats.
  const float xs[] = {3, 1, 2, 3, 1, 2, 3, 3};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(w->camera_history[0][i].x, xs[i]) << i;
  // Entry 0 takes the first key's angles; each change adds the difference
  // from the previous reference.
  EXPECT_EQ(w->camera_history[1][0].y, 0.0f);
  // The reference before key 1 is the last key's 30, so the step is 0 - 30, added to the starting
  // 0.
  EXPECT_EQ(w->camera_history[1][1].y, -30 * 360.0f / 65536.0f);

  w->event_cameras[0].link = 2;
  w->load_event_camera_keys();
  // The linked camera's key follows directly after the three keys in entries 1 to 3.
  EXPECT_EQ(w->camera_history[0][4].x, 7.0f);
  EXPECT_EQ(w->camera_history[0][19].x, 7.0f);

  w->event_cameras[0].link = 3;
  EXPECT_THROW(w->load_event_camera_keys(), std::out_of_range);
  w->event_camera_index = 2;
  EXPECT_THROW(w->load_event_camera_keys(), std::out_of_range);
}

TEST(CameraGround, UnderNodeOne) {
  world_test::RoomWorld w;
  w->room_height = 50.0f;
  w->room_walls = {world_test::wall(kWallBox, -10, 0, -10, 20, 5, 20)};
  NJS_VECTOR p{0, 99, 0};
  // Without node 1 there is no point to measure from, so the result is invalid.
  EXPECT_FALSE(w->camera_ground_height(p).valid);
  w->player_matrices.resize(2);
  w->player_matrices[1].m[13] = 30.0f;
  const WorldHeight g = w->camera_ground_height(p);
  EXPECT_TRUE(g.valid);
  // The point is passed by reference and its y is replaced by the node's, so the 99 plays no part
  // in the search.
  EXPECT_EQ(p.y, 30.0f);
  EXPECT_EQ(g.height, 5.0f);
  w->player_matrices[1].m[13] = -30.0f;
  // From below the box top no ground is found, and the height becomes -1000.
  EXPECT_EQ(w->camera_ground_height(p).height, -1000.0f);
}

}  // namespace

// The camera cut pass: cut switches and restarts with the one-tick switch
// bit, the held cut, worlds without an interpreter, the eye, event and fixed
// cameras, the focus distances (expected values computed with numpy from
// standard rotation matrices, y then x then z), the follow point with its
// floor height and the two trace lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../world/room_world.h"
#include "fixtures/scoped_env.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kCutSwitched = 0x20;  // gm_flg
constexpr const char* kNoFollowStart = "cut:1207 cam.plx ohne gkInitActiveCamera-Startwert (plp->gpx ungebunden)";

SceneCamera cut_camera(float x, float y, float z) {
  SceneCamera c = default_scene_camera();
  c.x = x;
  c.y = y;
  c.z = z;
  c.distance = 4;
  c.follow_rate = 0.5f;
  return c;
}

// A room of three cuts with the player standing at (2, 40, 3).
struct CutRoom : world_test::RoomWorld {
  Scene scene;
  explicit CutRoom(bool interpreter = true) {
    scene.cameras = {cut_camera(10, 20, 30), cut_camera(-10, 5, 0), cut_camera(0, 8, -20)};
    world->room_cameras = scene.cameras;
    pose = {2, 40, 3, 0, 0};
    if (interpreter) attach_vm();
  }
  // One pass on cut n with the scene's own camera, not resolved.
  void pass(std::size_t n, bool resolve = false) { world->camera_cut_pass(scene, scene.cameras.at(n), n, resolve); }
  // The room as the last pass left it on cut n.
  void settle_on(std::size_t n) {
    pass(n);
    world->camera_reference = {};
  }
};

TEST(CameraCutPass, SwitchRestartAndInitialisation) {
  // force = cut_reapply, reinit = camera_flags.reset.
  struct Case {
    const char* name;
    std::size_t from, to;
    bool force, reinit;
    bool switched, initialised;
  };
  const Case cases[] = {
      {"same cut", 0, 0, false, false, false, false},
      {"same cut, reinit alone", 0, 0, false, true, false, false},
      {"same cut, forced", 0, 0, true, false, true, false},
      {"same cut, forced with reinit", 0, 0, true, true, true, true},
      {"new cut", 0, 1, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CutRoom w;
    w.settle_on(c.from);
    w->cut_lock = 1;
    w->cut_reapply = c.force;
    w->camera_flags.reset = c.reinit;
    w->camera_state.camera.x = 100;  // the blend starts from here unless the cut restarts
    w->camera_flags.saved_position = {2, 0, 3};  // the follow point stays where it starts
    w.pass(c.to);
    EXPECT_EQ((w.bank(kGmFlg) & kCutSwitched) != 0, c.switched);
    EXPECT_EQ(w->cut_lock, c.switched ? 0 : 1);
    EXPECT_EQ(w->current_cut, c.to);
    EXPECT_EQ(w->camera_reference.initialised, c.initialised);
    if (c.initialised) {
      EXPECT_EQ(w->camera_reference.point.x, 2.0f);
    }
    // One-shot requests are gone after the pass.
    EXPECT_EQ(w->cut_reapply, 0);
    EXPECT_EQ(w->camera_flags.reset, 0);
    // The blend runs in every case: a restart or switch starts it on the
    // cut's camera, otherwise it moves halfway (follow_rate 0.5).
    const float cut_x = w.scene.cameras[c.to].x;
    EXPECT_EQ(w->camera_state.camera.x, c.switched ? cut_x : 100.0f + (cut_x - 100.0f) * 0.5f);
    EXPECT_EQ(w->camera_state.cut, c.to);
  }
}

TEST(CameraCutPass, SwitchBitLastsOneTick) {
  CutRoom w;
  w.pass(0);
  EXPECT_TRUE(w.bank(kGmFlg) & kCutSwitched);
  w.pass(0);
  EXPECT_FALSE(w.bank(kGmFlg) & kCutSwitched);
  w.pass(2);
  EXPECT_TRUE(w.bank(kGmFlg) & kCutSwitched);
  w.pass(2);
  EXPECT_FALSE(w.bank(kGmFlg) & kCutSwitched);
}

TEST(CameraCutPass, ControllersThatKeepTheCut) {
  // The eye view (gm_flg and sp_flg 0x40, st_flg bit 0 clear), the event
  // camera and the fixed camera each keep the current cut.
  for (int keeper = 0; keeper < 3; ++keeper) {
    SCOPED_TRACE(keeper);
    CutRoom w;
    w.settle_on(0);
    if (keeper == 0) {
      w.bank(kGmFlg) = 0x40;
      w.bank(kSpFlg) = 0x40;
    }
    if (keeper == 1) {
      w->event_camera_on = 1;
      w->cut_state.paused = true;
    }
    if (keeper == 2) {
      w->fixed_camera_on = 1;
      w->fixed_camera_index = 2;
    }
    w.pass(1);
    EXPECT_EQ(w->current_cut, 0u);
    EXPECT_FALSE(w.bank(kGmFlg) & kCutSwitched);
  }
}

TEST(CameraCutPass, HeldCut) {
  CutRoom w;
  w.settle_on(0);
  w->cut_lock = 1;
  w->locked_cut = 2;
  w->cut_reapply = 1;
  w->camera_state.camera.x = 100;
  w->camera_state.blending = 1;
  w.bank(kStFlg) = 1;
  w.pass(1);
  // The state shows the active camera (here the state's own camera) at once
  // on the held cut; nothing else of the pass ran.
  EXPECT_EQ(w->camera_state.cut, 2u);
  EXPECT_EQ(w->camera_state.camera.x, 100.0f);
  EXPECT_EQ(w->camera_state.blending, 0);
  EXPECT_EQ(w->current_cut, 0u);
  EXPECT_EQ(w->cut_reapply, 1);
  // Without st_flg bit 0 the hold does not apply and the cut switches.
  w.bank(kStFlg) = 0;
  w.pass(1);
  EXPECT_EQ(w->current_cut, 1u);
  EXPECT_EQ(w->cut_lock, 0);
}

TEST(CameraCutPass, WorldWithoutInterpreter) {
  CutRoom w(false);
  // st_flg reads 0: a set lock does not hold the cut.
  w->cut_lock = 1;
  w->depth_dirty = 1;
  w->eye_camera.active = true;
  w->eye_camera.state = 0;
  w.pass(1);
  EXPECT_EQ(w->current_cut, 1u);
  EXPECT_EQ(w->cut_lock, 0);
  EXPECT_EQ(w->depth_dirty, 1);             // the clip range waits for an interpreter
  EXPECT_EQ(w->eye_camera.leaving, false);  // the eye camera is not stepped
  EXPECT_EQ(w->camera_state.cut, 1u);
}

TEST(CameraCutPass, DepthRangeFromTheCutsOwnPair) {
  // The pair cut_depth_range derives: the cut's own with ts_flg 0x200, the
  // fixed one without.
  struct Case {
    std::uint32_t ts_flg;
    float near_clip, far_clip;
  };
  for (const Case c : {Case{0x200, 3.0f, 700.0f}, Case{0, 1.0f, 99.0f}}) {
    SCOPED_TRACE(c.ts_flg);
    CutRoom w;
    w.settle_on(0);
    w->depth_dirty = 1;
    w->cut_view_values[2] = 3.0f;
    w->cut_view_values[3] = 700.0f;
    w.bank(kTsFlg) = c.ts_flg;
    w.pass(0);
    EXPECT_EQ(w->depth_dirty, 0);
    EXPECT_EQ(w->cut_view_values[0], c.near_clip);
    EXPECT_EQ(w->cut_view_values[1], c.far_clip);
  }
}

TEST(CameraCutPass, EyeCamera) {
  // Held while the eye view is asked for: the state is left alone.
  {
    CutRoom w;
    w.settle_on(0);
    w->eye_camera.active = true;
    w.bank(kGmFlg) = 0x40;
    w.bank(kSpFlg) = 0x40;
    w->camera_state.camera.x = 100;
    w.pass(0);
    EXPECT_EQ(w->camera_state.camera.x, 100.0f);
  }
  // Led out once the request is gone: the first such pass marks it leaving
  // in state 1 and steps it (state 1 without a head stays put this frame).
  {
    CutRoom w;
    w.settle_on(0);
    w->eye_camera.active = true;
    w->eye_camera.state = 2;
    w->eye_camera.tick = 5;
    w->camera_state.camera.x = 100;
    w.pass(0);
    EXPECT_TRUE(w->eye_camera.leaving);
    EXPECT_EQ(w->eye_camera.state, 1u);
    EXPECT_EQ(w->eye_camera.tick, 0);
    EXPECT_EQ(w->camera_state.camera.x, 100.0f);  // returned while the eye camera is active
  }
}

TEST(CameraCutPass, FixedAndEventCameras) {
  CutRoom w;
  w.settle_on(0);
  w->fixed_camera_on = 1;
  w->fixed_camera_index = 2;
  w.pass(0);
  EXPECT_EQ(w->camera_state.cut, 2u);
  EXPECT_EQ(w->camera_state.camera.z, -20.0f);
  w->fixed_camera_index = 3;
  EXPECT_THROW(w.pass(0), std::out_of_range);
  w->fixed_camera_index = -1;
  EXPECT_THROW(w.pass(0), std::out_of_range);

  // A paused event camera shows its pose camera, on the pass's cut.
  w->fixed_camera_on = 0;
  w->event_camera_on = 1;
  w->cut_state.paused = true;
  w->event_pose_camera = cut_camera(7, 8, 9);
  w.pass(1);
  EXPECT_EQ(w->camera_state.cut, 1u);
  EXPECT_EQ(w->camera_state.camera.x, 7.0f);
}

TEST(CameraCutPass, FocusDistances) {
  struct Case {
    std::int32_t angles[3];  // x, y, z
    float distance;
    NJS_VECTOR base, pivot;
    float offsets[2];
    bool head;
    float near_focus, far_focus;  // numpy
  };
  const Case cases[] = {
      {{0, 0, 0}, 0.0f, {0, 0, 0}, {0, 0, 10}, {1.5f, 2.5f}, true, 11.5f, 12.5f},
      {{0, 0x4000, 0}, 3.0f, {1, 2, 3}, {10, 5, -4}, {0.25f, -1.0f}, true, -11.75f, -13.0f},
      {{0x1000, 0x2000, 0x0800}, 5.0f, {-4, 1.5f, 7}, {20, -3, 12}, {0.0f, 3.0f}, true, -14.866657f, -11.866657f},
      {{-0x1000, -0x6000, 0x3000}, 2.0f, {6, 6, 6}, {-8, 9, 1}, {-2.0f, 0.5f}, true, -9.320477f, -6.820477f},
      // No head camera: d is zero, so the offsets alone.
      {{0x1000, 0x2000, 0}, 5.0f, {-4, 1.5f, 7}, {20, -3, 12}, {0.75f, 4.0f}, false, 0.75f, 4.0f},
  };
  for (const Case& c : cases) {
    for (std::uint16_t flags : {0x40, 0x80, 0xC0}) {
      SCOPED_TRACE(testing::Message() << c.near_focus << " flags " << flags);
      CutRoom w;
      w.settle_on(0);
      w.bank(kGmFlg) = 0;
      SceneCamera& cut = w.scene.cameras[0];
      cut.x = c.pivot.x;
      cut.y = c.pivot.y;
      cut.z = c.pivot.z;
      cut.flags = flags;
      cut.fog_param_a = c.offsets[0];
      cut.fog_param_b = c.offsets[1];
      w->head_camera_valid = c.head;
      std::copy(c.angles, c.angles + 3, w->head_angles);
      w->head_distance = c.distance;
      w->head_base = c.base;
      w->focus_near = w->focus_far = 99.0f;
      w.pass(0);
      EXPECT_NEAR(w->focus_near, (flags & 0x40) ? c.near_focus : 99.0f, 1e-3);
      EXPECT_NEAR(w->focus_far, (flags & 0x80) ? c.far_focus : 99.0f, 1e-3);
      EXPECT_TRUE(w.bank(kGmFlg) & 0x10);
    }
  }
  // A cut without the flags leaves both distances and the refresh bit alone.
  CutRoom plain;
  plain.settle_on(0);
  plain.bank(kGmFlg) = 0;
  plain->focus_near = 5;
  plain.pass(0);
  EXPECT_EQ(plain->focus_near, 5.0f);
  EXPECT_FALSE(plain.bank(kGmFlg) & 0x10);
}

TEST(CameraCutPass, FollowPoint) {
  // The halfway step toward the saved position, on the height of floor
  // entry floor + 2 clamped to the table.
  struct Case {
    std::int32_t floor;
    std::size_t entry;
  };
  for (const Case c : {Case{0, 2}, Case{-2, 0}, Case{-9, 0}, Case{29, 31}, Case{40, 31}}) {
    SCOPED_TRACE(c.floor);
    CutRoom w;
    w.pass(0);  // gkInitActiveCamera starts the follow point
    EXPECT_EQ(w->camera_reference.initialised, 1);
    w->camera_reference.point = {2, 40, 3};
    for (std::size_t i = 0; i < 32; ++i) w->floor_heights[i] = 10.0f * static_cast<float>(i);
    w->player_cells.floor = c.floor;
    w->camera_flags.saved_position = {12, 0, -7};
    w.pass(0);
    EXPECT_EQ(w->camera_reference.point.x, 7.0f);
    EXPECT_EQ(w->camera_reference.point.z, -2.0f);
    EXPECT_EQ(w->camera_reference.point.y, 10.0f * static_cast<float>(c.entry));
  }

  // Node 0 leads: routine mode 7 (with or without flg 0x200000) or, in the
  // free mode, stflg 0x10 / 0x20. Other modes leave the point alone.
  struct Lead {
    std::uint8_t mode[3];
    std::uint32_t flg, stflg;
    bool node0;
  };
  const Lead leads[] = {
      {{7, 0, 0}, 0, 0, true},          {{7, 0, 0}, 0x200000, 0, true},   {{1, 0, 0}, 0, 0x10, true},
      {{1, 0, 0}, 0, 0x20, true},       {{2, 0, 0}, 0, 0x30, false},      {{2, 0, 0}, 0x200000, 0x20, true},
      {{1, 1, 0}, 0, 0, false},         {{1, 0, 13}, 0, 0, false},
  };
  for (const Lead& l : leads) {
    SCOPED_TRACE(testing::Message() << int(l.mode[0]) << int(l.mode[1]) << int(l.mode[2]) << " " << l.flg << " "
                                    << l.stflg);
    CutRoom w;
    w.settle_on(0);
    w->camera_reference = {{1, 1, 1}, 1};
    w->camera_flags.saved_position = {1, 0, 1};
    std::copy(l.mode, l.mode + 3, w->player_control);
    w.bank(kPlayerFlg) = l.flg;
    w.bank(kPlayerStFlg) = l.stflg;
    w->player_matrices.resize(1);
    w->player_matrices[0].m[12] = 50;
    w->player_matrices[0].m[13] = 51;
    w->player_matrices[0].m[14] = 52;
    w.pass(0);
    EXPECT_EQ(w->camera_reference.point.x, l.node0 ? 50.0f : 1.0f);
    EXPECT_EQ(w->camera_reference.point.z, l.node0 ? 52.0f : 1.0f);
  }

  // Never started: reported once, and the blend aims at the player.
  CutRoom w;
  w.settle_on(0);
  w.scene.cameras[0].flags = 4;  // free aim: the yaw looks at the target
  w.pass(0, true);
  w.pass(0, true);
  EXPECT_EQ(w->diagnostics.count(kNoFollowStart), 1u);
  EXPECT_EQ(w->camera_reference.initialised, 0);
  w->camera_state = {};
  w->camera_state.camera = w.scene.cameras[0];
  w->camera_state.valid = 1;
  w->camera_state.camera.follow_rate = 1.0f;
  w.scene.cameras[0].turn_percent = 100;
  w.pass(0, true);
  const SceneCamera aimed = resolve_scene_camera(w.scene, 0, {2, 40, 3}, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(w->camera_state.camera.angle_y & 0xFFFF, aimed.angle_y & 0xFFFF);
}

// Whether the whole line reads as `format` with `fields` conversions.
bool reads_as(const std::string& line, const char* format, int fields) {
  int used = -1;
  int a[16];
  unsigned u[2];
  std::size_t z[1];
  float f[3];
  const std::string with_end = std::string(format) + "%n";
  int got = 0;
  if (std::string(format).starts_with("CAMBEFORE"))
    got = std::sscanf(line.c_str(), with_end.c_str(), &a[0], &z[0], &a[1], &a[2], &a[3], &u[0], &a[4], &f[0], &f[1],
                      &f[2], &a[5], &a[6], &a[7], &used);
  else if (std::string(format).starts_with("CAMTRACE cut"))
    got = std::sscanf(line.c_str(), with_end.c_str(), &z[0], &a[0], &a[1], &f[0], &f[1], &f[2], &a[2], &a[3], &a[4],
                      &a[5], &used);
  else
    got = std::sscanf(line.c_str(), with_end.c_str(), &u[0], &u[1], &a[0], &a[1], &f[0], &f[1], &f[2], &a[2], &a[3],
                      &a[4], &a[5], &used);
  return got == fields && used == static_cast<int>(line.size());
}

TEST(CameraCutPass, TraceLines) {
  constexpr const char* before =
      "CAMBEFORE ready=%d cut=%zu force=%d evc=%d mode0=%d hct=%u blend=%d pos=%f,%f,%f ang=%d,%d,%d";
  constexpr const char* after = "CAMTRACE cut=%zu fixed=%d blend=%d pos=%f,%f,%f ang=%d,%d,%d pers=%d";
  constexpr const char* event = "CAMTRACE evc=%u key=%u ct0=%d mode0=%d pos=%f,%f,%f ang=%d,%d,%d pers=%d";
  EXPECT_FALSE(reads_as("CAMTRACE cut=1 fixed=-1 blend=0 pos=1.00,2.00", after, 10));
  auto lines = [](CutRoom& w, std::size_t n) {
    testing::internal::CaptureStderr();
    w.pass(n);
    std::istringstream err(testing::internal::GetCapturedStderr());
    std::vector<std::string> out;
    for (std::string line; std::getline(err, line);) out.push_back(line);
    return out;
  };

  CutRoom w;
  EXPECT_TRUE(lines(w, 0).empty());  // off without the variable
  fixtures::ScopedEnv trace("ORVEK_CAM_TRACE", "1");
  std::vector<std::string> got = lines(w, 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(reads_as(got[0], before, 13)) << got[0];
  EXPECT_TRUE(reads_as(got[1], after, 10)) << got[1];
  EXPECT_EQ(got[0].rfind("CAMBEFORE ready=1 cut=1 force=0 evc=-1 mode0=-1 hct=0 blend=0 pos=10.00,20.00,30.00", 0), 0u)
      << got[0];
  EXPECT_EQ(got[1], "CAMTRACE cut=1 fixed=-1 blend=0 pos=-10.00,5.00,0.00 ang=0,0,0 pers=8192");

  w->event_camera_on = 1;
  w->event_camera_index = 4;
  w->cut_state.paused = true;
  w->cut_state.keyframe = 3;
  w->event_pose_camera = cut_camera(7, 8, 9);
  got = lines(w, 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(reads_as(got[0], before, 13)) << got[0];
  EXPECT_NE(got[0].find(" evc=4 mode0=2 "), std::string::npos) << got[0];
  EXPECT_TRUE(reads_as(got[1], event, 11)) << got[1];
  EXPECT_EQ(got[1], "CAMTRACE evc=4 key=3 ct0=0 mode0=2 pos=7.00,8.00,9.00 ang=0,0,0 pers=8192");

  // The held cut writes nothing.
  w->event_camera_on = 0;
  w->cut_lock = 1;
  w.bank(kStFlg) = 1;
  EXPECT_TRUE(lines(w, 1).empty());
}

}  // namespace

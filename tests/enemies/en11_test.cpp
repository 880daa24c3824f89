#include "enemies/en11.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "en11_rig.h"
#include "enemies/effect_entry_routines.h"

namespace {

using en11_test::Box;
using en11_test::En11Rig;
using orvek::NJS_VECTOR;

// A ceiling slab from y 150 to 160 over x and z of -100 to 100, and a wall
// box behind x 0 for the wall lights.
void ceiling_room(En11Rig& r) {
  r.boxes.push_back({{-100, 150, -100}, {100, 160, 100}});
  r.boxes.push_back({{-10, 0, -100}, {0, 149, 100}});
}

NJS_VECTOR row(const ORVEK_EN11* e, int k) { return {e->mtx[4 * k], e->mtx[4 * k + 1], e->mtx[4 * k + 2]}; }

void expect_row(const NJS_VECTOR& got, const NJS_VECTOR& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(En11Init, TheOrientationTurnsTheBodyOntoItsSurface) {
  struct Case {
    std::uint16_t type;
    std::int32_t ay;
    NJS_VECTOR side, up, back;
  };
  const Case cases[] = {
      {0, 0, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  {0, 16384, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
      {1, 0, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {2, 0, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
      {3, 0, {-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {4, 0, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.ay);
    En11Rig r;
    ORVEK_ENEMY_WORK w = r.work(c.type, {0, 50, 0}, c.ay);
    ASSERT_EQ(gkEne11_Init(&w), 1);
    const ORVEK_EN11* e = En11Rig::ext(w);
    expect_row(row(e, 0), c.side);
    expect_row(row(e, 1), c.up);
    expect_row(row(e, 2), c.back);
    EXPECT_EQ(w.flg, 0x1849u | 0x80000u);
    EXPECT_EQ(w.wall_r, 3.5f);
    EXPECT_EQ(w.family_196, 1.5f);
    EXPECT_EQ(w.car, 1.0f);
    EXPECT_EQ(w.family_212, 1.0f);
    EXPECT_EQ(w.spd, 0.2f);
    EXPECT_EQ((std::array<int, 3>{w.lgt[0], w.lgt[1], w.lgt[2]}), (std::array<int, 3>{1, 4, 255}));
    EXPECT_EQ(e->ready, 1);
    ASSERT_EQ(r.requests.size(), 1u);
    EXPECT_EQ(r.requests[0].id, 261);
    EXPECT_EQ(r.requests[0].count, 1u);
    EXPECT_EQ(r.light_of(w).mode, 0x1200u);  // the mode byte reset, the rest kept
    EXPECT_EQ(r.cleared, (std::vector<std::pair<std::int32_t, std::uint32_t>>{{1, 1}}));
  }
}

// The ground snap puts the body on the surface its up row points away from.
TEST(En11Init, TheSnapPutsTheBodyOnItsSurface) {
  En11Rig r;
  ceiling_room(r);
  ORVEK_ENEMY_WORK ceiling = r.work(0, {5, 120, 5});
  ORVEK_ENEMY_WORK wall = r.work(2, {30, 60, 5});
  gkEne11_Init(&ceiling);
  gkEne11_Init(&wall);
  EXPECT_FLOAT_EQ(ceiling.py, 150.0f);
  EXPECT_FLOAT_EQ(ceiling.opy, 150.0f);
  EXPECT_EQ(En11Rig::ext(ceiling)->on_surface, 1);
  EXPECT_EQ(En11Rig::ext(ceiling)->wall_no, 1);
  EXPECT_FLOAT_EQ(wall.px, 0.0f);
  EXPECT_EQ(En11Rig::ext(wall)->wall_no, 2);
  EXPECT_FLOAT_EQ(En11Rig::ext(wall)->wall.height, 149.0f);
}

TEST(En11States, TheTurnTableAndTheStateDurations) {
  const ORVEK_EN11_TURN* t = orvek_en11_turn_table();
  EXPECT_EQ((std::array<int, 8>{t[0].step, t[0].timer, t[1].step, t[1].timer, t[2].step, t[2].timer, t[3].step,
                                t[3].timer}),
            (std::array<int, 8>{0, 0, -546, 29, 910, 35, 546, 29}));
  // A ceiling light in the open: 31 ticks of waiting, a 100-tick sweep, a
  // turn back (index 2: 36 ticks of 910) with the light closed, and the
  // next sweep opens it again.
  // The init tick leaves the light watching in state 0 before its entry;
  // the first active tick runs the entry (a timer of 30) and counts once.
  En11Rig r;
  ceiling_room(r);
  ORVEK_ENEMY_WORK w = r.work(0, {0, 140, 0});
  gkEne11(&w);
  EXPECT_EQ((std::array<int, 4>{w.mode0, w.mode1, w.mode2, w.mode3}), (std::array<int, 4>{1, 1, 0, 0}));
  gkEne11(&w);
  EXPECT_EQ((std::array<int, 4>{w.mode0, w.mode1, w.mode2, w.mode3}), (std::array<int, 4>{1, 1, 0, 1}));
  EXPECT_EQ(w.ct0, 29);
  int n = 1;
  while (w.mode2 == 0 && n < 500) gkEne11(&w), ++n;
  EXPECT_EQ(n, 31);
  EXPECT_EQ(w.mode2, 1);
  r.d.randoms = {0, 0x40000000};  // no straight-on draw, then index 2
  n = 0;
  while (w.mode2 == 1 && n < 500) gkEne11(&w), ++n;
  EXPECT_EQ(n, 100);
  ASSERT_EQ(w.mode2, 3);
  EXPECT_EQ(En11Rig::ext(w)->dir, 2);
  EXPECT_EQ(r.light_of(w).mode & 0xFF, 3u);
  const NJS_VECTOR back = row(En11Rig::ext(w), 2);
  n = 0;
  while (w.mode2 == 3 && n < 500) gkEne11(&w), ++n;
  EXPECT_EQ(n, 36);
  // 36 x 910 = 32760: the body faces back, 8 units short of a half turn.
  const NJS_VECTOR turned = row(En11Rig::ext(w), 2);
  EXPECT_NEAR(turned.x, -back.x, 1e-3f);
  EXPECT_NEAR(turned.z, -back.z, 1e-3f);
  EXPECT_EQ(w.mode2, 1);
  EXPECT_EQ(std::count_if(r.d.sounds.begin(), r.d.sounds.end(),
                          [](const enemy_test::SoundCall& s) { return s.sound == 0x12301; }),
            1);
  gkEne11(&w);
  EXPECT_EQ(r.light_of(w).mode & 0xFF, 1u);
  EXPECT_EQ(r.light_of(w).cone_target, 910);
}

// Straight on (index 0) restarts the sweep: no turn and no light change.
TEST(En11States, StraightOnKeepsSweepingWithTheLightOpen) {
  En11Rig r;
  ceiling_room(r);
  ORVEK_ENEMY_WORK w = r.work(0, {0, 140, 0});
  gkEne11(&w);
  while (w.mode2 == 0) gkEne11(&w);
  const float z0 = w.pz;
  for (int i = 0; i < 100; ++i) gkEne11(&w);
  EXPECT_EQ(w.mode2, 1);
  EXPECT_EQ(w.ct0, 99);
  EXPECT_EQ(En11Rig::ext(w)->dir, 0);
  EXPECT_EQ(r.light_of(w).mode & 0xFF, 1u);
  // A hundred crawl steps of 0.2 along -row 2 (towards -z).
  EXPECT_NEAR(w.pz, z0 - 20.0f, 1e-3f);
}

// The direction choice on a room of boxes: an open direction has no wall
// within 20, surface 2 below its end and room above the ground.
TEST(En11SelectDir, ProbesTheFourDirectionsInTurnFromThePreferredOne) {
  struct Case {
    const char* name;
    std::vector<Box> boxes;
    float y;
    std::deque<std::int32_t> randoms;
    std::int32_t dir;
  };
  const Box ceiling{{-100, 150, -100}, {100, 160, 100}};
  const Box ahead{{-100, 100, -40}, {100, 149, -10}};  // blocks -z (index 0)
  const Box right{{-40, 100, -100}, {-10, 149, 100}};  // blocks -x (index 1: +row 0)
  const Box small{{-5, 150, -5}, {5, 160, 5}};         // no surface 20 away
  const Box low{{-100, 8, -100}, {100, 12, 100}};      // ends within 10 of the ground
  const std::int32_t half = 0x40000000, three = 0x60000000, over = 0x40000100;
  const Case cases[] = {
      {"open, index 2", {ceiling}, 149, {0, half}, 2},
      {"open, index 3", {ceiling}, 149, {0, three}, 3},
      {"a ceiling draw over one half takes index 0", {ceiling}, 149, {over, three}, 0},
      {"index 0 blocked goes on to 1", {ceiling, ahead}, 149, {0, 0}, 1},
      {"0 and 1 blocked go on to 2", {ceiling, ahead, right}, 149, {0, 0}, 2},
      {"no surface anywhere: the preferred index", {small}, 149, {0, three}, 3},
      {"too near the ground: the preferred index", {low}, 7, {0, half}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En11Rig r;
    r.boxes = c.boxes;
    ORVEK_ENEMY_WORK w = r.work(0, {0, c.y, 0});
    ASSERT_EQ(gkEne11_Init(&w), 1);
    w.py = c.y;
    r.d.randoms = c.randoms;
    std::int32_t dir = -1;
    EXPECT_EQ(gkEne11_SelectDir(&w, &dir), 1);
    EXPECT_EQ(dir, c.dir);
    EXPECT_TRUE(r.d.work_reports.empty());
  }
}

// At a surface's edge the body is put back onto it, on each axis.
TEST(En11WallDir, TheBodyIsKeptOnItsSurfaceAtTheEdges) {
  struct Case {
    std::uint16_t type;
    Box surface;
    NJS_VECTOR at;
    int axis;       // the axis along which the body overhangs
    float inward;   // the sign that leads back onto the surface
  };
  const Case cases[] = {
      {0, {{-100, 150, -100}, {0, 160, 100}}, {-1, 146.5f, 0}, 0, -1},
      {2, {{-10, 0, -100}, {0, 100, 100}}, {3.5f, 99, 0}, 1, -1},
      {1, {{-100, 0, -10}, {0, 149, 0}}, {-1, 50, 3.5f}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    En11Rig r;
    r.boxes = {c.surface};
    ORVEK_ENEMY_WORK w = r.work(c.type, c.at);
    ASSERT_EQ(gkEne11_Init(&w), 1);
    w.px = c.at.x, w.py = c.at.y, w.pz = c.at.z;
    ORVEK_EN11* e = En11Rig::ext(w);
    e->on_surface = 1;
    EXPECT_EQ(gkEne03_GetWallDir(&w), 1);
    const float at[3] = {c.at.x, c.at.y, c.at.z}, now[3] = {w.px, w.py, w.pz};
    EXPECT_GT((now[c.axis] - at[c.axis]) * c.inward, 0.5f);
    EXPECT_EQ(e->on_surface, 1);
    EXPECT_TRUE(r.d.work_reports.empty());
  }
  // A surface that faces no axis cannot be followed.
  En11Rig r;
  ORVEK_ENEMY_WORK w = r.work(0, {0, 0, 0});
  gkEne11_Init(&w);
  ORVEK_EN11* e = En11Rig::ext(w);
  e->on_surface = 1;
  e->mtx[4] = 0.7f, e->mtx[5] = 0.7f, e->mtx[6] = 0;
  EXPECT_EQ(gkEne03_GetWallDir(&w), 0);
  EXPECT_TRUE(enemy_test::reported(r.d).contains("gkEne03_GetWallDir: undefined non-axis original result"));
}

// State 9 takes the body's pose back from joints 0 and 1 and resumes with a
// long sweep.
TEST(En11States, StateNineResumesFromTheJointMatrices) {
  for (const std::uint16_t type : {0, 2}) {
    SCOPED_TRACE(type);
    En11Rig r;
    ORVEK_ENEMY_WORK w = r.work(type, {0, 0, 0});
    w.slot = 4;
    gkEne11_Init(&w);
    std::array<float, 16> orientation{0, 0, -1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 7, 8, 9, 1};
    std::array<float, 16> root{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 100, 7, 1};
    r.joints = {root, orientation};
    w.mode0 = 1, w.mode1 = 0, w.mode2 = 9, w.mode3 = 0;
    w.mtn_grp = 1;
    w.mtn_no = 3, w.frm_no = 0x50000, w.mtn_add = 0x10000;
    ASSERT_EQ(gkEne11_MV09(&w), 1);
    const ORVEK_EN11* e = En11Rig::ext(w);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(e->mtx[i], orientation[i]) << i;
    EXPECT_EQ((std::array<float, 4>{e->mtx[12], e->mtx[13], e->mtx[14], e->mtx[15]}),
              (std::array<float, 4>{0, 0, 0, 1}));
    // Joint 0 + 3 x row 1 (1, 0, 0), then one crawl step of 0.2 along -row 2 (0, 1, 0).
    EXPECT_FLOAT_EQ(w.px, 8.0f);
    EXPECT_FLOAT_EQ(w.py, 100.2f);
    EXPECT_FLOAT_EQ(w.pz, 7.0f);
    EXPECT_EQ(r.node_flags, (std::vector<std::array<std::int32_t, 4>>{{4, 2, 4, 0}, {4, 3, 4, 0}, {4, 2, 0, 4},
                                                                       {4, 3, 0, 4}}));
    EXPECT_EQ(w.mtn_grp, 0);
    EXPECT_EQ(w.mtn_no | w.frm_no | w.mtn_add, 0);
    EXPECT_EQ((std::array<int, 4>{w.mode0, w.mode1, w.mode2, w.mode3}),
              (std::array<int, 4>{1, 1, type ? 6 : 4, 1}));
    EXPECT_EQ((std::array<int, 3>{w.ct0, w.ct1, w.ct2}), (std::array<int, 3>{150, 32, 0}));
    EXPECT_EQ(w.flg & 0x80000u, 0u);
  }
}

// Two lights: the one whose beam caught the player raises the alarm every
// tick (unless selector 2 has 0x2000); the other joins only once its own
// light is fully open; both end in state 7.
TEST(En11Alarm, TheCatchingLightRaisesTheAlarmAndTheOtherJoinsWhenFullyOpen) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held);
    En11Rig r;
    ceiling_room(r);
    ORVEK_ENEMY_WORK a = r.work(0, {-30, 140, 0}), b = r.work(0, {30, 140, 0});
    a.slot = 1, b.slot = 2;
    if (held) r.flags[2] = 0x2000;
    for (int i = 0; i < 40; ++i) gkEne11(&a), gkEne11(&b);
    ASSERT_EQ(a.mode2, 1);
    r.light_of(a).found = 1;
    gkEne11(&a);
    EXPECT_EQ(En11Rig::ext(a)->found, 1);
    EXPECT_EQ(a.mode2, 7);
    EXPECT_EQ(r.flags[1] & 1u, held ? 0u : 1u);
    r.flags[1] = 0;
    gkEne11(&a);
    EXPECT_EQ(r.flags[1] & 1u, held ? 0u : 1u);
    if (held) continue;
    // b is opening (mode 1): it does not join yet.
    for (int i = 0; i < 5; ++i) gkEne11(&a), gkEne11(&b);
    EXPECT_EQ(En11Rig::ext(b)->found, 0);
    EXPECT_EQ(b.mode2, 1);
    r.light_of(b).mode = (r.light_of(b).mode & ~0xFFu) | 2u;
    gkEne11(&a), gkEne11(&b);
    EXPECT_EQ(En11Rig::ext(b)->found, 1);
    EXPECT_EQ(r.light_of(b).found, 1u);
    EXPECT_EQ(b.mode2, 7);
    for (int i = 0; i < 30; ++i) gkEne11(&a), gkEne11(&b);
    EXPECT_EQ(a.mode2, 7);
    EXPECT_EQ(b.mode2, 7);
    EXPECT_EQ(r.light_of(a).mode & 0xFF, 1u);
    EXPECT_EQ(std::count_if(r.d.sounds.begin(), r.d.sounds.end(),
                            [](const enemy_test::SoundCall& s) { return s.sound == 0x2302; }),
              2);
  }
}

TEST(En11Alarm, AnExhaustedEffectPoolReportsEveryTickAndNeverReadies) {
  En11Rig r;
  ceiling_room(r);
  r.refused_lights = 1000;
  ORVEK_ENEMY_WORK w = r.work(0, {0, 140, 0});
  for (int i = 0; i < 10; ++i) gkEne11(&w);
  EXPECT_EQ(std::count(r.d.work_reports.begin(), r.d.work_reports.end(),
                       std::string("gkSetEffectTb(261): pool exhausted; original dereferences absent effect")),
            10);
  EXPECT_EQ(r.d.work_reports.size(), 10u);
  EXPECT_EQ(En11Rig::ext(w)->ready, 0);
  EXPECT_EQ(r.d.records.size(), 1u);
  r.refused_lights = 0;
  gkEne11(&w);
  EXPECT_EQ(En11Rig::ext(w)->ready, 1);
}

// The event executor's light requests: 0 for no work, 1 and no change for a
// request above 3, the light modes for 0 to 3.
TEST(En11LightControl, RequestsOpenCloseResetOrFullyOpenTheLight) {
  En11Rig r;
  ORVEK_ENEMY_WORK w = r.work(0, {0, 0, 0});
  gkEne11_Init(&w);
  EXPECT_EQ(orvek::gkEne11_LightControl_checked(nullptr, 0), 0);
  const ORVEK_EN11_LIGHT before = r.light_of(w);
  for (const std::int32_t request : {4, 200, -1}) {
    EXPECT_EQ(orvek::gkEne11_LightControl_checked(&w, request), 1);
    EXPECT_EQ(std::memcmp(&r.light_of(w), &before, sizeof before), 0);
  }
  struct Case {
    std::int32_t request;
    std::uint32_t mode;
    std::int32_t cone, target;
  };
  for (const Case c : {Case{0, 1, 0, 910}, Case{1, 3, 0, 910}, Case{2, 0, 0, 910}, Case{3, 2, 910, 910}}) {
    EXPECT_EQ(orvek::gkEne11_LightControl_checked(&w, c.request), 1);
    EXPECT_EQ(r.light_of(w).mode, 0x1200u | c.mode);
    EXPECT_EQ(r.light_of(w).cone, c.cone);
    EXPECT_EQ(r.light_of(w).cone_target, c.target);
  }
  EXPECT_TRUE(r.d.work_reports.empty());
}

// A zero aim keeps the current angles; aims along and across the current
// one never fail on |c x v| rounding past 1.
TEST(En11CameraSet, ZeroParallelAndPerpendicularAimsNeverFail) {
  En11Rig r;
  ORVEK_ENEMY_WORK w = r.work(2, {0, 0, 0});
  gkEne11_Init(&w);
  r.angles[{&w, 2}] = {0, 1234, 0};
  r.angles[{&w, 3}] = {2000, 0, 0};
  const NJS_VECTOR zero{0, 0, 0};
  EXPECT_EQ(gkEne11_CameraSet(&w, &zero, 0), 1);
  EXPECT_EQ(gkEne11_CameraSet(&w, &zero, 8), 1);
  EXPECT_EQ(r.pan(w), 1234);
  EXPECT_EQ(r.tilt(w), 2000);
  // Across: every quarter turn of the pan, aims along each body axis.
  const ORVEK_EN11* e = En11Rig::ext(w);
  for (std::int32_t pan = 0; pan < 65536; pan += 4096) {
    for (int k = 0; k < 3; ++k) {
      r.angles[{&w, 2}] = {0, pan, 0};
      r.angles[{&w, 3}] = {0, 0, 0};
      const NJS_VECTOR v{e->mtx[4 * k] * 5, e->mtx[4 * k + 1] * 5, e->mtx[4 * k + 2] * 5};
      EXPECT_EQ(gkEne11_CameraSet(&w, &v, 3), 1);
    }
  }
  EXPECT_TRUE(r.d.work_reports.empty());
}

TEST(En11GetAngle, TheFourQuadrantsAndTheOrigin) {
  EXPECT_EQ(gkEne11_GetAngle(0, 0), 0);
  EXPECT_EQ(gkEne11_GetAngle(0, 1), 0);
  EXPECT_EQ(gkEne11_GetAngle(1, 0), 16384);
  EXPECT_EQ(gkEne11_GetAngle(-1, 0), -16384);
  EXPECT_EQ(gkEne11_GetAngle(0, -1), 32768);
  EXPECT_NEAR(gkEne11_GetAngle(1, 1), 8192, 1);
  EXPECT_NEAR(gkEne11_GetAngle(1, -1), 24576, 1);
  EXPECT_NEAR(gkEne11_GetAngle(-1, -1), 40960, 1);
  EXPECT_NEAR(gkEne11_GetAngle(-1, 1), -8192, 1);
}

TEST(En11Failures, EachMissingServiceReportsItsTextAndNothingThrows) {
  struct Case {
    const char* name;
    void (*take)(En11Rig&);
    const char* text;
  };
  const Case cases[] = {
      {"motion", [](En11Rig& r) { r.d.work.gkSetMotion = nullptr; }, "gkEne11: motion/model"},
      {"alloc", [](En11Rig& r) { r.d.work.world_alloc = nullptr; }, "gkEne11_Init: allocation/line/flags/effect services"},
      {"effect", [](En11Rig& r) { r.table.slot[1] = nullptr; }, "gkEne11_Init: allocation/line/flags/effect services"},
      {"budget", [](En11Rig& r) { r.d.record_bytes = 100; }, "gkEne_CallocWork: EN11"},
      {"light read", [](En11Rig& r) { r.table.slot[2] = nullptr; }, "gkEne11: linked gkEff261 work"},
      {"flags", [](En11Rig& r) { r.d.work.system_flags = nullptr; }, "gkEne11_BR00: effect/system flags"},
      {"angles", [](En11Rig& r) { r.table.slot[4] = nullptr; }, "gkEne11_CameraSet: objP angles"},
      {"player", [](En11Rig& r) { r.d.work.player_get = nullptr; }, "gkEne11: plp"},
      {"body collision", [](En11Rig& r) { r.d.work.gkEne03_Collision = nullptr; }, "gkEne11_CollisionWalls: EN03/line"},
      {"ground", [](En11Rig& r) { r.d.work.ground_position = nullptr; }, "gkEne11_SelectDir: line/ground/rand"},
      {"sound", [](En11Rig& r) { r.d.work.enemy_se = nullptr; }, "gkEne_CallSE/ENOW"},
      {"playing", [](En11Rig& r) { r.d.work.enemy_se_playing = nullptr; }, "ChechPlayEnemySe"},
      {"pan", [](En11Rig& r) { r.loop_playing = true, r.table.slot[7] = nullptr; }, "gkEne_SetSEPan"},
      {"unbound", [](En11Rig&) { orvek_en11_set_services(nullptr); }, "gkEne11_Init: allocation/line/flags/effect services"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En11Rig r;
    ceiling_room(r);
    c.take(r);
    ORVEK_ENEMY_WORK w = r.work(0, {0, 140, 0});
    EXPECT_NO_THROW(for (int i = 0; i < 150; ++i) gkEne11(&w));
    EXPECT_TRUE(enemy_test::reported(r.d).contains(c.text));
  }
  // Bad states and types.
  En11Rig r;
  ORVEK_ENEMY_WORK w = r.work(0, {0, 0, 0});
  gkEne11_Init(&w);
  w.flg &= ~0x80000u;
  w.mode2 = 10;
  gkEne11(&w);
  w.mode0 = 7;
  gkEne11(&w);
  w.mode0 = 1, w.mode2 = 3, w.mode3 = 0;
  En11Rig::ext(w)->dir = 4;
  gkEne11(&w);
  w.type = 9;
  NJS_VECTOR v{};
  EXPECT_EQ(gkEne11_GetBaseDir(&w, &v), 0);
  w.type = 0, w.mode2 = 6, w.mode3 = 1;
  gkEne11(&w);
  ORVEK_ENEMY_WORK bare = r.work(0, {0, 0, 0});
  bare.mode0 = 1;
  gkEne11(&bare);
  EXPECT_EQ(gkEne11_LightControl(&bare, 0), 0);
  EXPECT_EQ(enemy_test::reported(r.d),
            (std::set<std::string>{"gkEne11_MoveMode2: invalid mode", "gkEne11_Mode0: invalid mode",
                                   "gkEne11_MV03: invalid direction",
                                   "gkEne11: unsupported type leaves original vector undefined",
                                   "gkEne11_MV06: undefined original type", "gkEne11: missing initialized exp0",
                                   "gkEne11_LightControl: exp0 fehlt"}));
}

}  // namespace

namespace {

// Counters poked to any value step as registers do: no overflow anywhere
// (the dev build's sanitizer checks), the states go on.
TEST(En11States, CountersOfAnyValueStepWithoutOverflow) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  for (const std::uint8_t state : {0, 1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(state);
    En11Rig r;
    ceiling_room(r);
    ORVEK_ENEMY_WORK w = r.work(state == 6 ? 2 : 0, {0, 140, 0});
    gkEne11(&w);
    w.mode2 = state;
    w.mode3 = 1;
    w.ct0 = kMin;
    w.ct1 = kMin;
    w.ct2 = kMax;
    w.ay = kMax;
    En11Rig::ext(w)->dir = kMax;
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(gkEne11(&w));
  }
}

}  // namespace

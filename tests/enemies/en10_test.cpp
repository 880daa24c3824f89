/*
 * Ticks gkEne10, and calls three of its helpers directly, on a small fixed scene, then checks the
 * work, the player and the recorded service calls. En10Rig builds the scene and installs the
 * family-01 context that moves the work; its destructor takes the context away again. Where a test
 * needs an inited work, init() spends one tick on that, and the test then places work and player
 * by hand. Distances measured in one tick are acted on in the next, so several tests tick twice
 * before they check.
 */
#include "enemies/en10.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "bridge/en01_callbacks.h"
#include "enemies/en01_binding.h"
#include "enemies/family_work.h"
#include "service_double.h"

namespace en10_test {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// Family 10 on the doubles: one work at (0, 0, 0) facing -z, its joint 1 at
// (0, 0.5, 0), the player 30 ahead, the family-01 step bound.
struct En10Rig {
  // The service lambdas capture nothing and reach the rig through this pointer, so they record
  // into whichever rig was built last.
  static inline En10Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_EN01_CALLBACKS callbacks{};
  ORVEK_ENEMY_WORK w{};
  std::vector<std::int32_t> models;
  std::vector<std::int32_t> vibrations;
  std::int32_t bloods = 0;

  static En10Rig& rig() { return *current; }

  En10Rig() {
    current = this;
    d.serve_family_rig(36);
    d.work_joints = {{0, 0, 0}, {0, 0.5f, 0}};
    d.player.pz = -30, d.player.hp = 100;
    d.player.mode0 = 1;
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.enemy_switch_model_slot = [](ORVEK_ENEMY_WORK*, std::int32_t k) {
      rig().models.push_back(k);
      return 1;
    };
    // Packs both arguments into one number: code 1 with value 10 is recorded as 110.
    d.work.vibration = [](std::int32_t code, std::int32_t value) {
      rig().vibrations.push_back(code * 100 + value);
      return 0;
    };
    d.work.gkEne_SetBloodEffect4 = [](const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t,
                                      std::int32_t) { ++rig().bloods; };
    // Steps along the facing plus a. At ay 0 the sine is 0 and the cosine 1, so the work moves by
    // spd toward -z; at 0x4000 it moves toward -x.
    callbacks.gkAddSpeed = [](ORVEK_ENEMY_WORK* w, std::int32_t a) {
      w->px -= orvek::angle_sin(static_cast<orvek::Angle>(w->ay + a)) * w->spd;
      w->pz -= orvek::angle_cos(static_cast<orvek::Angle>(w->ay + a)) * w->spd;
    };
    ORVEK_EN01_CONTEXT context{};
    context.callbacks = &callbacks;
    orvek_en01_set_context(&context);
    w.flg = 1;
    w.id = 10;
    w.svc = &d.work;
    // The list keeps the address of w, so the rig must stay where it was built.
    d.list.push_back(&w);
  }
  // The context refers to callbacks, a member, and must be cleared before the rig is gone.
  ~En10Rig() {
    orvek_en01_set_context(nullptr);
    current = nullptr;
  }
  // Valid only once exp0 is set, by init() or by hand.
  ORVEK_EN10& e() { return *static_cast<ORVEK_EN10*>(w.exp0); }
  // A failed ASSERT leaves only this helper; the calling test runs on.
  void init() {
    gkEne10(&w);
    ASSERT_NE(w.exp0, nullptr);
  }
  bool reported(const std::string& text) const {
    const auto all = d.all_reports();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
};

TEST(En10, InitSetsHomeAndAWideTurn) {
  En10Rig r;
  r.w.px = 3, r.w.pz = 4;
  r.w.flg = 0x1u | 0x2u | 0x4u | 0x8000u;
  // A degree and a half is 273 units of 65536 to the circle, so 3 steps make the 819 checked
  // below. The odd second draw keeps the turn positive.
  r.d.randoms = {3, 1};  // 3 steps of a degree and a half, plus
  r.init();
  // Under this mask the work starts with 0x8006. Those three bits must be gone and the four of
  // 0x138 set; 0x1 lies outside the mask.
  EXPECT_EQ(r.w.flg & 0x813Eu, 0x138u);
  EXPECT_EQ(r.w.hp, 1);
  EXPECT_EQ(r.e().home_x, 3.0f);
  EXPECT_EQ(r.e().home_z, 4.0f);
  EXPECT_EQ(r.e().turn, 819);
  EXPECT_EQ(r.w.mode0, 1);
  EXPECT_EQ(r.w.mode2, 1);
  EXPECT_FLOAT_EQ(r.w.spd, 0.14f);
  EXPECT_EQ(family_work::joint_list(r.w)[1], 255);
}

TEST(En10, FlipBookChangesModelEveryThirdTick) {
  // The tick counter starts at 0 and the init tick already counts: the first
  // model shows for that tick and the next, then each for three ticks.
  En10Rig r;
  // Tick t shows model (t + 1) / 3 % 4: t = 2 gives 1, and t = 11 wraps back to 0.
  for (int t = 0; t < 15; ++t) gkEne10(&r.w);
  EXPECT_EQ(r.models, (std::vector<std::int32_t>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, 1}));
}

TEST(En10, RandTurnTable) {
  struct Case {
    std::int32_t n, sign_draw, wide, turn;
  };
  // n counts modulo 5, and a step is 182 units, or 273 when wide: n = 8 leaves 3 steps, 546. An
  // odd sign draw gives a positive turn and an even one a negative, so 9 with 2 gives -728.
  const Case cases[] = {
      {0, 1, 0, 0},     {1, 1, 0, 182},  {2, 0, 0, -364},  {8, 1, 0, 546},   {4, 3, 0, 728},   {9, 2, 0, -728},
      {0, 0, 1, 0},     {6, 1, 1, 273},  {2, 1, 1, 546},   {3, 0, 1, -819},  {14, 1, 1, 1092},
  };
  for (const Case& c : cases) {
    En10Rig r;
    r.d.randoms = {c.n, c.sign_draw};
    EXPECT_EQ(gkEne10_RandTurn(&r.w, c.wide), c.turn) << c.n << " " << c.sign_draw << " " << c.wide;
  }
}

TEST(En10, BitesAPlayerCloseAhead) {
  struct Case {
    const char* what;
    float dist;
    double bearing_deg;
    std::uint32_t player_flg, player_stflg;
    std::uint8_t attacks_off;
    bool bites;
  };
  // Both limits are strict: 2.99 bites and 3.0 does not, and the bearing must stay under 20
  // degrees to either side. The last four rows stand close and straight ahead, so only the flag in
  // the row can prevent the bite.
  const Case cases[] = {
      {"close ahead", 2.99f, 0, 0, 0, 0, true},
      {"at 3.0", 3.0f, 0, 0, 0, 0, false},
      {"19 degrees", 2.0f, 19.9, 0, 0, 0, true},
      {"20 degrees", 2.0f, 20.01, 0, 0, 0, false},
      {"-19 degrees", 2.0f, -19.9, 0, 0, 0, true},
      {"already hit", 2.0f, 0, 0x4, 0, 0, false},
      {"down", 2.0f, 0, 0x2, 0, 0, false},
      {"not a target", 2.0f, 0, 0, 0x80000000u, 0, false},
      {"attacks off", 2.0f, 0, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    En10Rig r;
    r.init();
    // The bearing counts from -z in the same sense as ay, so a positive one puts the player toward
    // -x.
    const double a = c.bearing_deg * M_PI / 180.0;
    r.d.player.px = static_cast<float>(-c.dist * std::sin(a));
    r.d.player.pz = static_cast<float>(-c.dist * std::cos(a));
    // Bites are still expected at this height, so the 3.0 limit applies to the horizontal
    // distance.
    r.d.player.py = 5.0f;  // out of stepping reach
    r.d.player.flg = c.player_flg;
    r.d.player.stflg = c.player_stflg;
    family_work::attacks_off(r.d.player) = c.attacks_off;
    // With no turn pending and no speed, the bearing and distance set above still hold when the
    // second tick tests them.
    r.e().turn = 0;
    r.w.spd = 0.0f;  // it stays where it is
    gkEne10(&r.w);  // looks at the player
    gkEne10(&r.w);
    EXPECT_EQ(r.w.mode0 == 2, c.bites);
    EXPECT_EQ(r.d.player.hp, c.bites ? 99 : 100);
    if (!c.bites) continue;
    EXPECT_TRUE(r.d.player.flg & 0x4u);
    EXPECT_EQ(r.d.player.mode0, 2);
    EXPECT_EQ(r.vibrations, std::vector<std::int32_t>{110});
    ASSERT_EQ(r.d.effect_requests.size(), 1u);
    std::int32_t id = 0;
    float sx = 0;
    // The request is read as raw bytes: the id sits at offset 4, the float at 28.
    std::memcpy(&id, r.d.effect_requests[0].set + 4, 4);
    std::memcpy(&sx, r.d.effect_requests[0].set + 28, 4);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(sx, 2.0f);
  }
}

TEST(En10, BiteNeverTakesHpBelowZeroAndWaitsThirty) {
  En10Rig r;
  r.init();
  r.e().turn = 0;
  r.d.player.pz = -1.0f;
  r.d.player.py = 5.0f;
  // A player at 0 is still bitten, but the loss of 1 must stop at 0 and not reach -1.
  r.d.player.hp = 0;
  gkEne10(&r.w);
  gkEne10(&r.w);
  ASSERT_EQ(r.w.mode0, 2);
  EXPECT_EQ(r.d.player.hp, 0);
  // Starts at 1 because the tick that entered mode0 2 already counts. The cap of 20 ends the loop
  // if the bite does not.
  int ticks = 1;
  while (r.w.mode0 == 2 && ticks < 20) {
    gkEne10(&r.w);
    ++ticks;
  }
  EXPECT_EQ(ticks, 11) << "the bite lasts 11 ticks";
  EXPECT_EQ(static_cast<std::uint16_t>(r.w.ay), 0x8000) << "it ends facing away";
  EXPECT_EQ(r.e().bite_wait, 29) << "30, counted down in the tick that set it";
  // Facing the player again, it waits out the rest.
  r.d.player.flg = 0;
  // With the 0x4 hit flag cleared and the facing back at 0, bite_wait is what holds off the next
  // bite.
  r.w.ay = 0;
  r.e().turn = 0;
  int waited = 0;
  while (r.w.mode0 != 2 && waited < 40) {
    // Wandering would carry the work off or turn it aside, so speed and facing are reset on each
    // pass. With 29 left at the start, the 30th pass is the one that bites.
    r.w.spd = 0.0f;
    gkEne10(&r.w);
    r.w.ay = 0;
    ++waited;
  }
  EXPECT_EQ(waited, 30);
}

TEST(En10, SteppedOnByAWalkingPlayer) {
  struct Case {
    std::uint8_t mode0, mode2;
    float dist;
    bool dies;
  };
  // The rows bracket the accepted mode2 values, with 1 and 11 in, 0 and 12 out, and the strict
  // distance limit of 1.5.
  const Case cases[] = {{1, 1, 1.49f, true}, {1, 11, 1.0f, true}, {1, 12, 1.0f, false},
                        {1, 0, 1.0f, false}, {2, 1, 1.0f, false}, {1, 1, 1.5f, false}};
  for (const Case& c : cases) {
    En10Rig r;
    r.init();
    // Behind the work, out of its bite, at a distance in three dimensions.
    r.d.player.px = 0, r.d.player.py = c.dist * 0.6f, r.d.player.pz = c.dist * 0.8f;
    r.d.player.mode0 = c.mode0;
    r.d.player.mode2 = c.mode2;
    // Undoes any step of the init tick, since the distance counts from the origin: 0.6 and 0.8 of
    // 1.49 are 0.894 up and 1.192 back, together 1.49.
    r.w.px = r.w.pz = 0;
    gkEne10_Move(&r.w);
    EXPECT_EQ(r.w.hp == -1, c.dies) << int(c.mode0) << " " << int(c.mode2) << " " << c.dist;
    if (c.dies) {
      EXPECT_EQ(r.w.mode0, 4);
      EXPECT_EQ(r.w.dvy, 1.0f);
      EXPECT_EQ(r.bloods, 1);
      EXPECT_TRUE(r.w.mdflg & 0x1u);
    }
  }
}

TEST(En10, AnyHitKillsInTheTickItIsSeen) {
  En10Rig r;
  r.init();
  r.w.flg |= 0x4u;
  // The 0x4 flag alone kills: the damage entry is 0 and hp still goes to -1.
  r.w.dam[0] = 0;
  gkEne10(&r.w);
  EXPECT_EQ(r.w.mode0, 4);
  EXPECT_EQ(r.w.hp, -1);
  EXPECT_FALSE(r.w.flg & 0x4u);
}

TEST(En10, GoesHomePastTenAndAlignsWithinADegree) {
  En10Rig r;
  r.init();
  r.e().turn = 0;
  r.w.px = 10.01f;  // 10.01 east of home, facing -z
  r.w.spd = 0.0f;
  gkEne10(&r.w);  // measures home_dist
  gkEne10(&r.w);
  ASSERT_EQ(r.w.mode2, 2);
  // While it turns, in mode3 0, it creeps at three tenths of the 0.14 it walks with.
  EXPECT_FLOAT_EQ(r.w.spd, 0.042f);
  int ticks = 0;
  while (r.w.mode3 == 0 && ticks < 100) {
    gkEne10(&r.w);
    ++ticks;
  }
  EXPECT_EQ(r.w.mode3, 1);
  EXPECT_FLOAT_EQ(r.w.spd, 0.14f);
  // Home lies to the west (the turn walked it a little off the line):
  // facing it within a degree.
  EXPECT_NEAR(static_cast<std::int16_t>(r.w.ay), 0x4000, 600);
  // Integer division drops the fraction, so a remaining turn of 182 units still gives 0 and 183
  // gives 1. The limit 0x7FFF leaves the turn practically uncut.
  EXPECT_EQ(gkEne10_TurnTo(&r.w, 0, 0, 0x7FFF) * 360 / 65536, 0);
  // ticks runs on from the turning loop, so 400 bounds both phases together.
  while (r.w.mode2 == 2 && ticks < 400) {
    gkEne10(&r.w);
    ++ticks;
  }
  EXPECT_EQ(r.w.mode2, 1);
  EXPECT_LT(std::fabs(r.w.px), 1.0f);
  EXPECT_LT(std::fabs(r.w.pz), 1.0f);

  // Exactly 10 from home is no reason to go back.
  En10Rig s;
  // Building s took over current and the family-01 context, so r must not be ticked from here on.
  s.init();
  s.w.px = 10.0f;
  s.w.spd = 0.0f;
  gkEne10(&s.w);
  gkEne10(&s.w);
  EXPECT_EQ(s.w.mode2, 1);
}

TEST(En10, TurnToAgainstADoubleReference) {
  En10Rig r;
  r.init();
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
  std::uniform_int_distribution<std::int32_t> angle(-40000, 40000), limit(0, 5000);
  int checked = 0;
  for (int k = 0; k < 1000; ++k) {
    r.w.px = coord(gen), r.w.pz = coord(gen);
    r.w.ay = angle(gen);
    const float x = coord(gen), z = k % 4 == 0 ? r.w.pz + 5.0f : coord(gen);  // every fourth with dz < 0
    const std::int32_t lim = limit(gen);
    const double dx = r.w.px - x, dz = r.w.pz - z;
    // The arcsine covers only the half circle ahead, so a target behind (dz < 0) is mirrored
    // through 32768: dx = 0 and dz = -5 give 32768, a half turn. The factor turns radians into
    // units of 65536 to the circle.
    const double goal = dz < 0 ? 32768.0 - std::trunc(std::asin(dx / std::hypot(dx, dz)) * 10430.381)
                               : std::trunc(std::asin(dx / std::hypot(dx, dz)) * 10430.381);
    // fmod keeps the sign of its first argument, so both ends need folding to reach the short way
    // round: goal -16000 with ay 40000 gives -56000, then 9536.
    double diff = std::fmod(goal - r.w.ay, 65536.0);
    if (diff >= 32768) diff -= 65536;
    if (diff < -32768) diff += 65536;
    const double want = std::fabs(diff) <= lim ? diff : diff > 0 ? lim : -lim;
    const std::int32_t got = gkEne10_TurnTo(&r.w, x, z, lim);
    EXPECT_NEAR(got, want, 1.0) << k;
    ++checked;
  }
  EXPECT_EQ(checked, 1000);
}

TEST(En10, TurnToKeepsTheSineOfUnderflowingSquares) {
  En10Rig r;
  r.init();
  // 1e-20 squared is 1e-40, below the smallest normal float, so its root loses digits and dx
  // divided by it can pass 1.
  r.w.px = 1e-20f, r.w.pz = 0.0f, r.w.ay = 0;
  const std::int32_t b = gkEne10_TurnTo(&r.w, 0.0f, 0.0f, 0x7FFF);
  EXPECT_EQ(b, 16384) << "a quarter turn, not the NaN of asin past 1";
  r.w.px = 0.0f;
  EXPECT_EQ(gkEne10_TurnTo(&r.w, 0.0f, 0.0f, 100), 0) << "at home the goal is 0";
}

TEST(En10, WithoutServicesItStillWandersAndDies) {
  En10Rig r;
  r.w.svc = nullptr;
  // Without services no record can be allocated, so the test supplies one that outlives the ticks.
  ORVEK_EN10 record{};
  r.w.exp0 = &record;
  for (int t = 0; t < 30; ++t) gkEne10(&r.w);
  EXPECT_NE(r.w.px * r.w.px + r.w.pz * r.w.pz, 0.0f) << "it wanders";
  EXPECT_TRUE(r.models.empty());
  r.w.flg |= 0x4u;
  gkEne10(&r.w);
  EXPECT_EQ(r.w.hp, -1);
  EXPECT_EQ(r.w.mode0, 4);
}

TEST(En10, FailureSweepReportsEachText) {
  struct Case {
    const char* what;
    void (*take)(En10Rig&);
    const char* text;
  };
  // The first three rows remove the same allocator and look for three texts: the failed allocation
  // and the missing record at two places.
  const Case cases[] = {
      {"alloc", [](En10Rig& r) { r.d.work.world_alloc = nullptr; }, "gkEne_CallocWork(0x24, 8)"},
      {"record", [](En10Rig& r) { r.d.work.world_alloc = nullptr; }, "EXP0-Block (en10.c:113)"},
      {"record tick", [](En10Rig& r) { r.d.work.world_alloc = nullptr; }, "EXP0-Block (en10.c:37)"},
      {"model", [](En10Rig& r) { r.d.work.enemy_switch_model_slot = nullptr; }, "gkEne10: mlwP = &mdl[EXP0_UC(0x1)]"},
      {"walls", [](En10Rig& r) { r.d.work.work_check_walls = nullptr; }, "gkCheckWall"},
      {"push", [](En10Rig& r) { r.d.work.enemy_player_push = nullptr; }, "gkCheckPlayer"},
      {"calc", [](En10Rig& r) { r.d.work.gkCalcModel = nullptr; }, "gkCalcModel"},
      {"joint", [](En10Rig& r) { r.d.work_joints.resize(1); }, "gkEne10:mlwP->owP[1].mtx"},
      {"player", [](En10Rig& r) { r.d.work.player_get = nullptr; }, "player_get (Spielerbesitzer)"},
      {"write", [](En10Rig& r) { r.d.work.player_set = nullptr; }, "player_set (Spielerbesitzer)"},
      {"shake", [](En10Rig& r) { r.d.work.vibration = nullptr; }, "StartVibrationEx(1, 0xA)"},
      {"effect", [](En10Rig& r) { r.d.shared.gkSetEffectTb = nullptr; }, "gkSetEffectTb (EN10 Biss)"},
      {"event", [](En10Rig& r) { r.w.mode0 = 5; r.d.work.gkEne_Event = nullptr; }, "gkEne_Event(subpl_mv01_tbl)"},
      {"mode0", [](En10Rig& r) { r.w.mode0 = 9; }, "gkEne10_Mode0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    En10Rig r;
    // These two rows set mode0 themselves, which an init tick would overwrite with 1, so the work
    // is inited first. The other rows take their service away before the first tick.
    if (std::string(c.what) == "event" || std::string(c.what) == "mode0") r.init();
    c.take(r);
    // At 1.5 ahead the player is within bite reach, so the 15 ticks also get to the player write,
    // the shake and the effect.
    r.d.player.pz = -1.5f;
    r.d.player.py = 5.0f;
    EXPECT_NO_THROW(for (int t = 0; t < 15; ++t) gkEne10(&r.w));
    EXPECT_TRUE(r.reported(c.text));
  }
}

}  // namespace en10_test

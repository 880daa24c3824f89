/*
 * Puts enemy family 30 into a chosen state by writing its mode bytes, runs gkEne30 and checks the
 * moves, counters and reports that follow. En30Rig links the work to a family 13 work and records
 * model switches and heights through lambdas that find it by the static pointer current. A test
 * calls init() first, which feeds the random draws and runs the init tick; e() relies on that.
 * After it, mode2 selects the move and a mode3 of 0 starts it from the beginning.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include "bridge/module_service_tables.h"
#include "enemies/en13.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

template <typename F>
void (*en30_as_slot(F* f))() {
  // The signature is lost here, so each lambda must have exactly the parameters with which its
  // slot is called.
  return reinterpret_cast<void (*)()>(f);
}

// Turns a fraction into a raw draw out of 2^31, for example 0.5 into 1073741824. u must stay below
// 1, since 1.0 would not fit the 32-bit result.
constexpr std::int32_t kEn30Fraction(double u) { return static_cast<std::int32_t>(u * 2147483648.0); }

// Family 30 on the doubles: a family-13 link, the grown model's heights
// (object i at 2 + i), both models' heights as the module slots set them.
struct En30Rig {
  static inline En30Rig* current = nullptr;
  static En30Rig& rig() { return *current; }
  ServiceDouble d;
  ORVEK_EN30_SERVICES table{};
  ORVEK_ENEMY_WORK link{};
  ORVEK_ENEMY_WORK w{};
  std::map<std::int32_t, float> pair_heights;  // slot 3
  std::vector<std::int32_t> models;            // work slot 63
  std::int32_t route = 0xFF;
  bool route_fails = false;

  En30Rig() {
    current = this;
    d.serve_family_rig(512);
    d.object_count = 20;
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 20; };
    // No line meets a wall by default; the crawl test swaps this in order to put one in the way.
    d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR*, std::uint32_t,
                                     std::int32_t, ORVEK_WALL*, std::int32_t*) { return 0; };
    d.work.gkEne03_Collision = [](ORVEK_ENEMY_WORK*) { return 0; };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 0; };
    d.work.enemy_switch_model_slot = [](ORVEK_ENEMY_WORK*, std::int32_t k) {
      rig().models.push_back(k);
      return 1;
    };
    table.slot[0] = en30_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, float* out, std::int32_t n) {
      // Three floats per object, with the height in the middle: object 5 gets 7.
      for (std::int32_t i = 0; i < n; ++i) out[3 * i] = 0, out[3 * i + 1] = 2.0f + i, out[3 * i + 2] = 0;
      return n;
    });
    table.slot[1] = en30_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) { return 1; });
    table.slot[2] = en30_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t) { return 1; });
    table.slot[3] = en30_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t i, float v) {
      // Keeps the last height written for an object, so a test has to compare after each tick.
      rig().pair_heights[i] = v;
      return 1;
    });
    table.slot[4] = en30_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { return 1; });
    table.slot[5] = en30_as_slot(+[](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out) {
      *out = {0, 0, 0};
      // -1 stands for a failed lookup, which is a different case from the slot being null; the
      // last test covers both.
      return rig().route_fails ? -1 : rig().route;
    });
    orvek_en30_set_services(&table);
    link.flg = 0x1, link.id = 13;
    w.flg = 0x1, w.id = 30, w.lkwkp = &link, w.svc = &d.work;
    d.list = {&link, &w};
    d.player.pz = -200.0f;
  }
  ~En30Rig() { orvek_en30_set_services(nullptr); }
  ORVEK_EN30& e() { return *static_cast<ORVEK_EN30*>(w.exp0); }
  void init(double hp_draw = 0.0) {
    // The first draw decides the hit points; the second is held at 0.
    d.randoms = {kEn30Fraction(hp_draw), 0};
    gkEne30(&w);
  }
};

TEST(En30Init, HitPointsFollowTheTableOverManyDraws) {
  En30Rig r;
  std::map<std::int32_t, int> counts;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 10000; ++i) {
    // A fixed seed makes the draws the same on every run. The unsigned product wraps by
    // definition, and the mask below keeps the draw non-negative.
    seed = seed * 1103515245u + 12345u;
    // Going back to mode 0 makes the next call run the init again on the same work.
    r.w.mode0 = 0;
    r.d.randoms = {static_cast<std::int32_t>(seed & 0x7FFFFFFF), 0};
    gkEne30(&r.w);
    ++counts[r.w.hp];
  }
  // Exactly three keys means no draw led to another value. The shares 1/2, 3/8 and 1/8 add up to
  // 1.
  EXPECT_EQ(counts.size(), 3u);
  EXPECT_NEAR(counts[5] / 10000.0, 0.5, 0.02);
  EXPECT_NEAR(counts[15] / 10000.0, 0.375, 0.02);
  EXPECT_NEAR(counts[20] / 10000.0, 0.125, 0.015);
  EXPECT_EQ(r.w.mode0, 1);
  EXPECT_EQ(r.w.mode2, 0);
  EXPECT_TRUE(r.w.mdflg & 0x1u) << "hidden until sent out";
  EXPECT_EQ(r.e().obj_n, 20);
}

TEST(En30Morph, GrowsInFourTicksAndShrinksIn29WithHeightsByWeight) {
  En30Rig r;
  r.init();
  r.w.flg |= 0x10;
  r.w.mode2 = 2, r.w.mode3 = 0;
  std::vector<float> grow;
  // The weight rises by 300 a tick and is held at 1000, where a fourth step would give 1200. At
  // weight 300 object 5 stands at 7 * 0.3 = 2.1.
  for (int t = 0; t < 4; ++t) {
    gkEne30(&r.w);
    grow.push_back(r.w.shp_ct);
    // Objects 5 to 15 at the saved height (2 + i) times weight / 1000.
    for (std::int32_t i = 5; i <= 15; ++i) EXPECT_FLOAT_EQ(r.pair_heights[i], (2.0f + i) * r.w.shp_ct / 1000.0f);
  }
  EXPECT_EQ(grow, (std::vector<float>{300, 600, 900, 1000}));
  EXPECT_EQ(r.w.mode2, 5) << "grown: it strikes";
  EXPECT_EQ(r.models.back(), 1);
  // Set by hand, because the grown work would otherwise go on to strike.
  r.w.mode2 = 3, r.w.mode3 = 0;
  std::vector<float> shrink;
  while (r.w.mode2 == 3 && shrink.size() < 40) {
    gkEne30(&r.w);
    shrink.push_back(r.w.shp_ct);
  }
  // At 35 a tick, 28 steps lead from 1000 to 20; the 29th would give -15 and is held at 0. The
  // size is asserted because the lines below index up to 28.
  ASSERT_EQ(shrink.size(), 29u);
  EXPECT_FLOAT_EQ(shrink[0], 965.0f);
  EXPECT_FLOAT_EQ(shrink[1], 930.0f);
  EXPECT_NEAR(shrink[27], 20.0f, 1e-3);
  EXPECT_EQ(shrink[28], 0.0f);
  EXPECT_EQ(r.w.mode2, 1);
  EXPECT_EQ(r.w.mode1, 1);
  // The grown flag must go with the shrink, as a hit on a grown work is handled differently.
  EXPECT_EQ(r.w.flg & 0x80000u, 0u);
}

TEST(En30Strike, OneHitPerWindowTakesFiveFromThePlayer) {
  En30Rig r;
  r.init();
  r.e().pl_dist = 100.0f;  // strike index 0 without a draw: motion 8
  // The joints of both sides and the player's capsule all lie at the origin, so distance never
  // rules a hit out.
  r.d.work_joints.assign(16, NJS_VECTOR{0, 0, 0});
  r.d.player_capsule = {};
  r.d.player_joints.assign(4, NJS_VECTOR{0, 0, 0});
  r.d.player.hp = 50;
  r.w.mode2 = 5, r.w.mode3 = 0;
  int hits = 0;
  for (int t = 0; t < 25 && r.w.mode2 == 5; ++t) {
    const std::int32_t before = r.d.player.hp;
    // Cleared on each tick so that this flag can't be what holds back a second hit; the strike's
    // own window has to do it.
    r.d.player.flg &= ~0x4u;  // the host has taken the blow
    gkEne30(&r.w);
    if (r.d.player.hp < before) ++hits;
  }
  EXPECT_EQ(r.w.mtn_no, 8);
  // A strike may miss, but it must not land twice.
  EXPECT_LE(hits, 1);
  if (hits == 1) EXPECT_EQ(r.d.player.hp, 45);
  EXPECT_EQ(r.w.mode2, 3) << "the strike ends in the shrink";
}

TEST(En30Damage, GrownHitsMinceAndALeapIgnoresASurvivableHit) {
  struct Case {
    const char* name;
    std::uint32_t flg;
    std::int32_t hp, damage;
    std::uint8_t mode0, mode2;
  };
  // Exhausted means below zero: 5 - 5 = 0 is still knocked, 5 - 6 = -1 is minced. The grown row is
  // minced with 19 points left.
  const Case cases[] = {
      {"small, survives: knocked", 0, 15, 5, 3, 1},
      {"small, at 0 hit points: still knocked", 0, 5, 5, 3, 1},
      {"small, exhausted: minced small", 0, 5, 6, 4, 1},
      {"grown, survives: minced grown", 0x80000, 20, 1, 4, 0},
      {"leaping, survives: nothing", 0x200000, 15, 5, 1, 7},
      {"leaping, exhausted: minced", 0x200000, 5, 6, 4, 1},
  };
  for (const Case& c : cases) {
    En30Rig r;
    r.init();
    r.w.flg |= c.flg;
    r.w.hp = c.hp;
    // Starts every case in a running leap, so the row that expects mode0 1 and mode2 7 shows the
    // leap going on untouched.
    r.w.mode2 = 7, r.w.mode3 = 1;
    r.w.dam[2] = c.damage;
    gkEne30_DamageInit(&r.w);
    // The loss is booked in each case, even for the leap that ignores the hit otherwise.
    EXPECT_EQ(r.w.hp, c.hp - c.damage) << c.name;
    EXPECT_EQ(r.w.dam[2], 0) << c.name;
    EXPECT_EQ(r.w.mode0, c.mode0) << c.name;
    EXPECT_EQ(r.w.mode2, c.mode2) << c.name;
  }
}

TEST(En30Leap, BackToInitAfter100AirborneTicksAndLandsAt24) {
  En30Rig r;
  r.init();
  r.d.player.pz = -50.0f;
  r.w.mode2 = 7, r.w.mode3 = 0;
  int ticks = 0;
  // Nothing in this rig ends the leap by a landing, so the airborne counter has to. The cap of 200
  // stops the loop if it doesn't.
  while (r.w.mode0 == 1 && ticks < 200) {
    gkEne30(&r.w);
    ++ticks;
  }
  EXPECT_EQ(ticks, 101);
  EXPECT_EQ(r.w.mode0, 0);
  // A landing: the collision step clears the airborne flag, the leap ends at 24.
  En30Rig q;
  // Building q made it the current rig that the lambdas write to, so r is not ticked from here on.
  q.init();
  q.w.mode2 = 7, q.w.mode3 = 0;
  gkEne30(&q.w);
  q.w.flg &= ~0x200000u;
  // Below the landing height on purpose: the leap must lift it to 24, not leave it at 3.
  q.w.py = 3.0f;
  gkEne30(&q.w);
  EXPECT_EQ(q.w.mode2, 1);
  EXPECT_EQ(q.w.py, 24.0f);
  EXPECT_EQ(q.w.mtn_add, 0x10000);
}

TEST(En30Crawl, SentOutItCrawlsWithItsGaitAndItsCounterRunsOutAfter46Ticks) {
  En30Rig r;
  r.init();
  r.w.mode2 = 6, r.w.mode3 = 0;
  // Drops the requests made during init, so that the count below covers the emergence alone.
  r.d.effect_requests.clear();
  // Ten ticks with nine drops each give the 90; the eleventh adds none, and the crawl is set by
  // then.
  for (int t = 0; t < 11; ++t) gkEne30(&r.w);
  EXPECT_EQ(r.w.mode2, 1);
  EXPECT_FALSE(r.w.mdflg & 0x1u);
  EXPECT_EQ(r.d.effect_requests.size(), 90u) << "nine drops on each of the first ten ticks";
  const float z0 = r.w.pz;
  std::vector<std::int32_t> headings;
  int awake_at = -1;
  for (int t = 0; t < 60; ++t) {
    gkEne30(&r.w);
    // The headings are collected because a straight crawl would reach the player just as well;
    // only their spread shows the gait.
    headings.push_back(r.w.ay);
    if (awake_at < 0 && r.w.ct0 == 150) awake_at = t + 1;
  }
  // The counter of 45 runs out on the 46th tick and starts again at 150.
  EXPECT_EQ(awake_at, 46);
  EXPECT_EQ(r.w.mode1, 1) << "sent out with the brain on";
  EXPECT_LT(r.w.pz, z0 - 20.0f) << "toward the player at -200";
  EXPECT_NE(*std::min_element(headings.begin(), headings.end()),
            *std::max_element(headings.begin(), headings.end()))
      << "the gait sways";
  // A wall straight ahead turns it aside by two steps.
  En30Rig q;
  q.init();
  q.w.mode2 = 1, q.w.mode3 = 0;
  // Reports a hit on every line, with a wall normal along +x.
  q.d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR* n, std::uint32_t,
                                      std::int32_t, ORVEK_WALL*, std::int32_t*) {
    *n = {1.0f, 0, 0};
    return 1;
  };
  gkEne30(&q.w);
  // ct1 holds the side of the turn. Two steps of 1092 make 2184 units, about 12 degrees with 65536
  // to the full turn.
  EXPECT_EQ(q.w.ct1, -1);
  EXPECT_EQ(family_work::dir_ay(q.w), -2 * 1092);
}

TEST(En30Services, MissingSlotsReportTheirTexts) {
  struct Case {
    const char* text;
    void (*take)(En30Rig&);
    std::uint8_t mode2;
  };
  // Each row breaks one thing and names the mode2 whose move needs it, with the exact text
  // expected.
  const Case cases[] = {
      {"rand (en30)", [](En30Rig& r) { r.d.work.random = nullptr; }, 0},
      {"gkCheckRoute (en30): rom->rutp", [](En30Rig& r) { r.route_fails = true; }, 1},
      {"gkCheckRoute (en30)", [](En30Rig& r) { r.table.slot[5] = nullptr; }, 1},
      {"gkEne30: obj_a/obj_b[5..15].pos[1]", [](En30Rig& r) { r.table.slot[3] = nullptr; }, 2},
      {"gkEne30_MV02: mlwP = mdl", [](En30Rig& r) { r.d.work.enemy_switch_model_slot = nullptr; }, 2},
      {"gkEne30_MV05: mnwP[mtn].frm_num", [](En30Rig& r) { r.d.work.motion_frames = nullptr; }, 5},
      {"gkEne30: lkwkp == NULL (gkEne13_Init en13.c:217-227 fehlt)", [](En30Rig& r) { r.w.lkwkp = nullptr; }, 0},
      {"gkSetMotion", [](En30Rig& r) { r.d.work.gkSetMotion = nullptr; }, 0},
  };
  for (const Case& c : cases) {
    En30Rig r;
    // The init runs with everything in place, so the report must come from the single tick after
    // the change.
    r.init();
    c.take(r);
    r.w.mode2 = c.mode2, r.w.mode3 = 0;
    gkEne30(&r.w);
    EXPECT_EQ(enemy_test::reported(r.d).count(c.text), 1u) << c.text;
  }
}

}  // namespace

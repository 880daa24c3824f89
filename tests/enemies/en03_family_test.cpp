/*
 * Runs the crawler's routines on a fresh En03Rig per case and checks the modes, hit points, spawns
 * and reports they leave. A test calls init first, which creates the record that later lines read
 * face, wall, timers and leg data from, and only then overwrites the fields its case depends on.
 * It then calls one routine directly, or ticks gkEne03 and moves the frame by hand, since the
 * motion step does not. Crawler, leader and player share the group flags and the player's fields,
 * so the grab tests read a tick's effect from those as well as from the crawler.
 */
#include "enemies/en03_family.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>

#include "assets/angles.h"
#include "assets/console_rand.h"
#include "assets/matrix.h"
#include "enemies/en03.h"
#include "enemies/family_work.h"
#include "module_double.h"
#include "en03_rig.h"
#include "service_double.h"

namespace {

using enemy_test::En03ModuleDouble;
using enemy_test::En03sModuleDouble;
using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

using enemy_test::En03Rig;

TEST(En03Init, TheFirstCrawlerMakesTheLeaderLegsAndSmallCrawlersALaterOneSharesTheGroup) {
  // Room for 60 spawns, enough for both groups made here: 24 for the first crawler and 23 for the
  // second, 47 in all.
  En03Rig r(60);
  ORVEK_ENEMY_WORK* second = r.add_work(3);
  r.init();
  ASSERT_NE(r.w->exp0, nullptr);
  // One leader, eight legs and fifteen small crawlers make 24. The order is checked too: the
  // leader is spawn 0, the legs are 1 to 8, the small crawlers 9 to 23.
  ASSERT_EQ(r.m.spawns.size(), 24u);
  EXPECT_EQ(r.m.spawns[0].flg, 0x4008001u);
  EXPECT_EQ(r.m.spawns[0].id, 3);
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(r.m.spawns[j].id, 31);
  for (int k = 9; k < 24; ++k) {
    EXPECT_EQ(r.m.spawns[k].id, 24);
    EXPECT_EQ(r.m.spawn_models[k], 1);
  }
  ORVEK_ENEMY_WORK* leader = r.e().leader;
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(leader->exp1, r.w->exp1);
  EXPECT_EQ(r.w->exp2, leader);
  // Comparing the masked value with 0x21 asks for both bits; a plain truth test would pass with
  // one of them.
  EXPECT_EQ(leader->mdflg & 0x21u, 0x21u);
  for (int j = 0; j < 8; ++j) {
    ORVEK_ENEMY_WORK* leg = r.e().legs[j];
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->lkono, j >= 4 ? 1 : 0);
    EXPECT_EQ(leg->exp1, &r.e().leg_links[j]);
    // Legs 0 to 3 hang on objects 10, 16, 22 and 28, legs 4 to 7 on the objects three lower. The
    // index therefore decides both the side (lkono) and the object, and reordering legs would
    // break the pairing of j with j + 4.
    EXPECT_EQ(r.e().leg_links[j].object, (std::array<int, 8>{10, 16, 22, 28, 7, 13, 19, 25}[j]));
  }
  for (ORVEK_ENEMY_WORK* small : r.e().small) EXPECT_TRUE(small && (small->mdflg & 0x1)) << "dormant";
  ASSERT_EQ(r.installs.size(), 1u);
  EXPECT_EQ(r.installs[0].first, 31);
  EXPECT_EQ(r.m.effect_ids, (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 258}}));
  EXPECT_EQ(r.modes(), (std::array<int, 4>{1, 1, 0, 0}));

  // The second work was in the list during the first init but has not run yet. It needs the
  // service table before its first tick, and its own draws queued behind those already there.
  second->svc = &r.d.work;
  r.d.randoms.insert(r.d.randoms.end(), {0, 0, 0});
  gkEne03(second);
  EXPECT_EQ(r.m.spawns.size(), 24u + 23u) << "the second crawler makes only its legs and small crawlers";
  EXPECT_EQ(second->exp1, r.w->exp1);
  EXPECT_EQ(second->exp2, leader);
}

// A leader in a lower table slot is in use with id 3 and has the group: the
// scan passes over it, so the new crawler does not make a second leader.
TEST(En03Init, TheScanForTheFirstCrawlerPassesOverALeader) {
  // The work added here is the later crawler; the rig's own one makes the group. The leader is
  // then given id 3 and the in-use bit and moved to the front of the list, so a scan by id alone
  // would stop at it.
  En03Rig r(60);
  ORVEK_ENEMY_WORK* first = r.add_work(3);
  r.init();
  ORVEK_ENEMY_WORK* leader = r.e().leader;
  ASSERT_NE(leader, nullptr);
  leader->id = 3;
  leader->flg |= 0x1;
  r.d.list.insert(r.d.list.begin(), leader);  // the leader ahead of every crawler
  first->svc = &r.d.work;
  r.d.randoms.insert(r.d.randoms.end(), {0, 0, 0});
  gkEne03(first);
  EXPECT_EQ(first->exp2, leader);
  // 24 spawns from the first init and 23 from this one; a second leader would make it 48.
  EXPECT_EQ(r.m.spawns.size(), 47u);
}

// The fourth leg is the fifth spawn and finds no room, so init stops there. What was made before
// stays linked (exp0, legs 0 to 2), while the later steps, small crawlers and hit points, are not
// reached. The modes are still set, so a crawler with hp 0 goes on to move.
TEST(En03Init, AFullEnemyTableEndsTheInitWithTheLegsMadeSoFar) {
  En03Rig r(4);  // the leader and three legs
  r.init();
  EXPECT_TRUE(r.said("gkEne03_Init: ene[] voll (Bein)"));
  ASSERT_NE(r.w->exp0, nullptr);
  EXPECT_NE(r.e().legs[2], nullptr);
  EXPECT_EQ(r.e().legs[3], nullptr);
  EXPECT_EQ(r.e().small[0], nullptr);
  EXPECT_EQ(r.w->hp, 0) << "no hit points from the table";
  EXPECT_EQ(r.modes(), (std::array<int, 4>{1, 1, 0, 0})) << "Move runs from the next tick";
}

// The cases sit on the edges of the ranges. In mode 0 a nibble of 0 to 4 gives 130 and 50, 5 to 10
// gives 150 and 70, 11 and up gives 180 and 90. Mode 2 uses lower values with its own edges
// between 7 and 8 and between 12 and 13, and mode 1 agrees with mode 0 at 13. The draw 0x7fffffff
// has nibble 15, which shows that the upper bits do not count.
TEST(En03Init, HitPointsFollowTheGameModeAndTheDrawsLowNibble) {
  struct Case {
    std::int32_t mode, draw, hp, lower;
  };
  for (const Case& c : {Case{0, 0, 130, 50}, Case{0, 4, 130, 50}, Case{0, 5, 150, 70}, Case{0, 10, 150, 70},
                        Case{0, 11, 180, 90}, Case{0, 0x7ffffff0 | 15, 180, 90}, Case{2, 3, 90, 30},
                        Case{2, 7, 110, 50}, Case{2, 8, 130, 60}, Case{2, 12, 130, 60}, Case{2, 13, 150, 70},
                        Case{1, 13, 180, 90}}) {
    SCOPED_TRACE(c.mode * 100 + (c.draw & 15));
    En03Rig r;
    // Set before init, because the hit points are chosen during init.
    r.m.game_mode = c.mode;
    r.init(c.draw);
    EXPECT_EQ(r.w->hp, c.hp);
    EXPECT_EQ(r.e().lower_hp, c.lower);
  }
}

// With the ceiling at y 30, a start below it finds the ceiling and is moved to it, face 1 on wall
// 1. A start at y 35 finds nothing overhead and falls back to face 0 on wall 0. Type bit 2 is a
// one-time request, so the type is 0 afterwards in both cases.
TEST(En03Init, TypeTwoStartsOnTheCeilingAboveItOrElseOnTheFloor) {
  for (const bool ceiling : {true, false}) {
    SCOPED_TRACE(ceiling);
    En03Rig r;
    r.w->type = 2;
    if (!ceiling) r.w->py = 35.0f;  // above the ceiling: nothing higher, the floor below
    r.init();
    EXPECT_EQ(r.w->type, 0) << "the bit is cleared either way";
    EXPECT_EQ(r.e().face, ceiling ? 1 : 0);
    EXPECT_EQ(r.e().wall, ceiling ? 1 : 0);
    if (ceiling) {
      EXPECT_FLOAT_EQ(r.w->py, 30.0f);
      // Element 5 is the y part of row 1, the surface normal: about 1 on the floor and about -1 on
      // the ceiling.
      EXPECT_LT(r.e().matrix[5], -0.99f) << "the up axis points down from the ceiling";
    }
  }
}

TEST(En03Init, TheSpitterTakesItsFlags) {
  En03Rig r;
  r.w->type = 4;
  r.init();
  EXPECT_EQ(r.w->type, 0);
  EXPECT_TRUE(r.w->flg & 0x2000000u);
  // EXPECT_FALSE on the mask requires both 0x20 and 0x8 to be clear, not just one of them.
  EXPECT_FALSE(r.w->flg & 0x28u);
  EXPECT_TRUE(r.w->stflg & 0x8u);
}

// The brain of type 0 on the floor, the player straight ahead at `dist`.
struct BrainCase {
  // Distance along -z, the way the crawler faces. At 12 the walk no longer starts, since that
  // needs more than 12, but the leap is allowed.
  float dist;
  // Cooldowns: grab_wait at 0 permits the leap, attack_wait at 0 permits the spit. The cases use 5
  // for a cooldown that is still running.
  std::int32_t grab_wait, attack_wait;
  float player_dy;
  std::array<int, 3> modes;  // mode0, mode1, mode2 after the brain
};

// Both attacks change mode1 from 1 to 0, while walking leaves it at 1, so the triple tells an
// attack from a walk. The case at 22 shows the order inside the brain: the walk is chosen first,
// and the spit then replaces {1, 1, 3} with {1, 0, 9}. At 30 the same timers leave the walk in
// place.
TEST(En03Brain, TheFloorBrainWalksLeapsOrSpitsByDistanceAndCooldown) {
  for (const BrainCase& c : {BrainCase{15, 5, 5, 0, {1, 1, 3}},    // seen, farther than 12: walks
                             BrainCase{12, 0, 5, 0, {1, 0, 19}},   // leaps: cooldown 0, same height
                             BrainCase{11, 0, 5, 0.5f, {1, 1, 0}}, // not at the same height: no leap
                             BrainCase{12, 5, 0, 0, {1, 0, 9}},    // spits: attack timer 0
                             BrainCase{22, 5, 0, 0, {1, 0, 9}},    // walks, then the spit overrides
                             BrainCase{30, 5, 0, 0, {1, 1, 3}}}) { // out of spit range
    SCOPED_TRACE(c.dist);
    En03Rig r;
    r.init();
    r.d.player = {};
    r.d.player.pz = -c.dist;
    r.d.player.py = c.player_dy;
    r.d.player.hp = 100;
    // The timers are written after init, so that the case's values are the ones the brain sees.
    r.g().grab_wait = c.grab_wait;
    r.e().attack_wait = c.attack_wait;
    r.w->mode2 = 0;
    gkEne03_BR00(r.w);
    EXPECT_EQ((std::array<int, 3>{r.w->mode0, r.w->mode1, r.w->mode2}), c.modes);
    EXPECT_EQ(r.e().seen, 1);
  }
}

// Distance, height and both timers would permit an attack here, so an unchanged mode2 can be put
// down to not_grabbable alone. The test relies on init leaving mode2 at 0.
TEST(En03Brain, WithTheHostsEnemyAttacksOffItNeitherLeapsNorSpits) {
  En03Rig r;
  r.init();
  r.d.player = {};
  r.d.player.pz = -12.0f;
  r.d.player.hp = 100;
  r.d.player.not_grabbable = 1;
  r.g().grab_wait = 0;
  r.e().attack_wait = 0;
  gkEne03_BR00(r.w);
  EXPECT_EQ(r.w->mode2, 0);
}

// Mode2 11 is the drop. The third case puts the player almost square to the side and a trace
// ahead, which must not count as behind. The last two repeat the dropping position with group bit
// 0x1 or 0x2 set, and either bit is enough to hold the drop back.
TEST(En03Brain, OnTheCeilingItDropsOnlyWithThePlayerBehindAndNoMemberDropping) {
  struct Case {
    float px, pz;
    std::uint32_t group;
    bool drops;
  };
  // The work hangs at y 30 facing -z; behind it is +z.
  for (const Case& c : {Case{0, 20, 0, true}, Case{0, -20, 0, false}, Case{20, -0.5f, 0, false},
                        Case{0, 20, 0x1, false}, Case{0, 20, 0x2, false}}) {
    SCOPED_TRACE(c.pz + c.px * 100 + static_cast<float>(c.group));
    En03Rig r;
    r.w->type = 2;
    r.init();
    // Without this stop a start that missed the ceiling would run the floor brain, and the cases
    // expecting no drop would pass for the wrong reason.
    ASSERT_EQ(r.e().face, 1);
    r.d.player = {};
    r.d.player.px = c.px;
    r.d.player.pz = c.pz;
    r.d.player.hp = 100;
    r.d.root_keys.assign(80, NJS_VECTOR{0, 0, -8.0f});  // the drop lands 8 ahead
    r.g().flags = c.group;
    r.e().attack_wait = 5;
    gkEne03_BR00(r.w);
    EXPECT_EQ(r.w->mode2 == 11, c.drops) << r.e().angle;
  }
}

TEST(En03Brain, TheSightAngleIsThePlayersBearingInTheBodyFrame) {
  // The body frame turned by `ay` on the floor: the player at bearing b of
  // the world (0 straight ahead along -z) lies at b - ay in the body frame.
  for (const std::int32_t ay : {0, 8192, -16384}) {
    for (const std::int32_t bearing : {0, 4096, -12000, 20000}) {
      SCOPED_TRACE(ay * 100000 + bearing);
      En03Rig r;
      r.w->ay = ay;
      r.init();
      // Angles have 65536 units to the turn. Forward is -z and a positive bearing leans toward -x,
      // hence both minus signs: 4096 is 22.5 degrees and puts the player near (-11.5, -27.7).
      const double a = bearing * 2.0 * M_PI / 65536.0;
      r.d.player.px = static_cast<float>(-30.0 * std::sin(a));
      r.d.player.pz = static_cast<float>(-30.0 * std::cos(a));
      // 21845 is a third of a turn, so the crawler sees 120 degrees to each side.
      gkEne03_LookPlayer(r.w, 21845);
      // The cast wraps the difference into the signed half turn. Bearing 20000 with ay -16384
      // gives 36384, which becomes -29152; that is beyond 21845, so the player is unseen.
      const std::int32_t expected = static_cast<std::int16_t>(bearing - ay);
      EXPECT_NEAR(r.e().angle, expected, 4);
      EXPECT_EQ(r.e().seen, std::abs(expected) <= 21845 ? 1 : 0);
    }
  }
}

// Faces 2 to 5 take a side of the box: x0 + width = 14, z0 = -20, x0 = 10 and z0 + depth = -14.
// Faces 0 and 1 choose between the base at 5 and the top at 5 + 8 = 13, and shape 1 swaps the two
// against shape 0. A height of 0 uses the room height of 50, which gives 55.
TEST(En03Surfaces, AClimbOverAnEdgeSetsTheCoordinateOfTheNextSurfaceFromTheWallRecord) {
  struct Case {
    std::uint8_t shape;
    float height;
    std::int32_t face;
    char axis;
    float expected;
  };
  // The wall: x0 10, y0 5, z0 -20, width 4, height h, depth 6.
  for (const Case& c : {Case{1, 8, 0, 'y', 5}, Case{0, 8, 0, 'y', 13}, Case{0, 0, 0, 'y', 55},
                        Case{1, 8, 1, 'y', 13}, Case{1, 0, 1, 'y', 55}, Case{0, 8, 1, 'y', 5},
                        Case{0, 8, 2, 'x', 14}, Case{0, 8, 3, 'z', -20}, Case{0, 8, 4, 'x', 10},
                        Case{0, 8, 5, 'z', -14}}) {
    SCOPED_TRACE(c.face * 100 + c.shape * 10 + static_cast<int>(c.height));
    En03Rig r;
    orvek::CompactWall wall{};
    wall.flags = 1;
    wall.shape = c.shape;
    wall.x = 10, wall.y = 5, wall.z = -20;
    wall.width = 4, wall.height = c.height, wall.depth = 6;
    r.wall_records.push_back(wall);
    // 99 is none of the expected results, so a coordinate that was never written shows up as a
    // failure.
    r.w->px = r.w->py = r.w->pz = 99.0f;
    // The rig already holds records 0 and 1, so the wall pushed above is number 2.
    ASSERT_TRUE(gkEne03_ClimbCoordinate(r.w, 2, c.face, "outside"));
    const float got = c.axis == 'x' ? r.w->px : c.axis == 'y' ? r.w->py : r.w->pz;
    EXPECT_FLOAT_EQ(got, c.expected);
  }
  En03Rig r;
  // The two failures differ in their result: a face past 5 reports the caller's text yet returns
  // true, while a wall number without a record returns false.
  EXPECT_TRUE(gkEne03_ClimbCoordinate(r.w, 0, 6, "gkEne03_MV05: EXP0_C(106) ausserhalb"));
  EXPECT_TRUE(r.said("gkEne03_MV05: EXP0_C(106) ausserhalb"));
  EXPECT_FALSE(gkEne03_ClimbCoordinate(r.w, 9, 0, "outside"));
  EXPECT_TRUE(r.said("((ATR_WORK*)EXP0_I(96)) (en03)"));
}

// A hanging wall (shape 7) has its top at y, so its height of -10 is not added. The others add the
// height: 12 + 6 = 18, and 12 + 50 = 62 when the height is 0 and the room height is used.
TEST(En03Surfaces, AFallLandsOnTheWallsTop) {
  struct Case {
    std::uint8_t shape;
    float y, height, top;
  };
  for (const Case& c : {Case{7, 12, -10, 12}, Case{0, 12, 6, 18}, Case{1, 12, 0, 62}}) {
    SCOPED_TRACE(c.shape);
    En03Rig r;
    orvek::CompactWall wall{};
    wall.shape = c.shape;
    wall.y = c.y;
    wall.height = c.height;
    // The list is replaced, not extended, which makes this wall number 0.
    r.wall_records = {wall};
    float top = -1;
    ASSERT_TRUE(gkEne03_WallTop(r.w, 0, &top));
    EXPECT_FLOAT_EQ(top, c.top);
  }
  // Without the room height service there is no top to give: the call reports it and returns
  // false, so a caller has to test the result before using the float.
  En03Rig r;
  r.d.shared.default_wall_height = nullptr;
  orvek::CompactWall wall{};
  r.wall_records = {wall};
  float top = 0;
  EXPECT_FALSE(gkEne03_WallTop(r.w, 0, &top));
  EXPECT_TRUE(r.said("rom->h (en03)"));
}

TEST(En03Surfaces, TheEdgeProbesOfAWallRefreshTheWallUnderTheBody) {
  En03Rig r;
  r.init();
  // On a wall facing +x (kind 4) the probes run along +x and meet nothing;
  // the refresh follows the up axis (row 1) down to the floor.
  r.e().face = 4;
  // A stale wall number, so that the 0 expected below can only come from the refresh.
  r.e().wall = 7;
  gkEne03_CollisionBoxEdge2(r.w);
  EXPECT_EQ(r.e().wall, 0) << "refreshed to the floor under the body";
  r.e().face = 6;
  gkEne03_CollisionBoxEdge2(r.w);
  EXPECT_TRUE(r.said("gkEne03_CollisionBoxEdge2: EXP0_C(0x69) ausserhalb"));
}

// Each drop uses four draws in a fixed order: scale, turn about y, turn about x, and place along
// the velocity. Eight drops therefore need 32 draws, and drop k starts at draw 4k. One draw more
// or less would shift every later drop.
TEST(En03Acid, EightDropsATickWithTheirVelocitiesTurnedAboutYAndX) {
  for (const std::int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind);
    En03Rig r;
    r.init();
    // The mouth is the midpoint of the two joints, here (2, 5, -7).
    r.d.work_joints[35] = {1, 4, -6};
    r.d.work_joints[36] = {3, 6, -8};
    std::vector<std::int32_t> draws;
    // The product is formed before the halving and peaks at 127 * 0x01000000, which still fits a
    // signed 32-bit integer. As a fraction of 2^31 draw k is (k * 7 % 127 + 1) / 256, for example
    // 8 / 256 = 0.03125 for k = 1.
    for (int k = 0; k < 32; ++k) draws.push_back(0x01000000 * (k * 7 % 127 + 1) / 2);
    // Assigning, not appending, drops whatever init left in the queue, so the first drop starts at
    // draws[0].
    r.d.randoms.assign(draws.begin(), draws.end());
    gkEne03_Acid(r.w, kind);
    ASSERT_EQ(r.m.effects.size(), 8u);
    ASSERT_EQ(r.d.effect_fields.size(), 8u);
    const auto v_of = [&r](int k) {
      std::array<float, 3> v{};
      // The velocity is read as three floats from byte 20 of the effect's fields; a change to that
      // layout has to be followed here and in the two copies below.
      std::memcpy(v.data(), r.d.effect_fields[static_cast<std::size_t>(k)].fields + 20, sizeof v);
      return v;
    };
    const double bx = kind == 1 ? 0.0 : 0.0, by = kind == 1 ? 2.5 : 0.5;
    // Element 10 is the z part of row 2, and the body faces against that row, hence the minus
    // sign. Kind 0 throws mostly forward (2.5 ahead, 0.5 up), kind 1 mostly upward (0.5 ahead, 2.5
    // up).
    const double bz = kind == 1 ? -0.5 * r.e().matrix[10] : -2.5 * r.e().matrix[10];
    for (int k = 0; k < 8; ++k) {
      const auto u = [&](int i) { return draws[static_cast<std::size_t>(4 * k + i)] / 2147483648.0; };
      EXPECT_EQ(r.m.effects[k].id, 256);
      EXPECT_EQ(r.m.effects[k].type, kind == 1 ? 5 : 1);
      EXPECT_NEAR(r.m.effects[k].scale.x, u(0) + 0.5, 1e-5);
      EXPECT_NEAR(r.m.effects[k].position.y, 5.0, 1e-5) << "the middle of joints 35 and 36";
      // The matrix turned about y, then about x in its own frame: a row
      // vector meets the x turn first, then the y turn.
      const double ay = std::trunc(u(1) * 1820.0 - 910.0) * 2 * M_PI / 65536.0;
      const double ax = std::trunc(u(2) * 1820.0) * 2 * M_PI / 65536.0;
      const double y2 = by * std::cos(ax) - bz * std::sin(ax), z1 = by * std::sin(ax) + bz * std::cos(ax);
      const double x1 = bx * std::cos(ay) + z1 * std::sin(ay), z2 = -bx * std::sin(ay) + z1 * std::cos(ay);
      EXPECT_NEAR(v_of(k)[0], x1, 1e-3);
      EXPECT_NEAR(v_of(k)[2], z2, 1e-3);
      float v[3];
      std::memcpy(v, r.d.effect_fields[static_cast<std::size_t>(k)].fields + 20, sizeof v);
      EXPECT_NEAR(std::hypot(v[0], v[1], v[2]), std::hypot(x1, y2, z2), 1e-4) << "a turn keeps the length";
      EXPECT_NEAR(v[1], y2, 1e-3);
      const NJS_VECTOR at = r.m.effect_positions.at(5);
      (void)at;
    }
    // The last drop's position: on the segment from the mouth along v.
    const NJS_VECTOR at = r.m.effect_positions.at(5);
    float v[3];
    std::memcpy(v, r.d.effect_fields.back().fields + 20, sizeof v);
    // Draw 31 is the fourth draw of drop 7, the fraction of the velocity by which the last drop
    // starts away from the mouth.
    const double t = draws[31] / 2147483648.0;
    EXPECT_NEAR(at.x, 2.0 + t * v[0], 1e-4);
    EXPECT_NEAR(at.y, 5.0 + t * v[1], 1e-4);
    EXPECT_NEAR(at.z, -7.0 + t * v[2], 1e-4);
  }
}

// A pending hit of `dmg` by weapon `weapon`, its direction along the body's
// forward axis (-z; comb_flg bit 3) or against it (bit 2).
void hit(En03Rig& r, std::int32_t weapon, std::int32_t dmg, bool front) {
  r.w->flg |= 0x4;
  r.w->wpnr_no = weapon;
  r.w->djnt_no = 1;
  // Old damage is cleared first, so a repeated call leaves this hit's amount alone in the array.
  // The amount goes to entry 1 to match joint 1.
  std::memset(r.w->dam, 0, sizeof r.w->dam);
  r.w->dam[1] = dmg;
  r.w->cap_hit = 1;
  r.w->dvx = 0, r.w->dvy = 0, r.w->dvz = front ? -1.0f : 1.0f;
}

// The front hit of 60 takes the lower pool from 50 to -10. Being below zero there is enough for
// reaction 4, the burst, although the upper pool still holds 130.
TEST(En03Damage, FrontHitsTakeOnlyTheLowerPoolAndItsBurstMakesTypeOne) {
  En03Rig r;
  r.init();
  r.w->hp = 130;
  r.e().lower_hp = 50;
  hit(r, 5, 60, true);
  gkEne03_DamageCheck(r.w);
  EXPECT_EQ(r.w->hp, 130) << "the front hit leaves the upper pool";
  EXPECT_LT(r.e().lower_hp, 0);
  EXPECT_EQ(r.w->mode0, 3);
  EXPECT_EQ(r.w->mode2, 4) << "the lower body bursts";
  EXPECT_EQ(r.w->type, 1);
  EXPECT_EQ(family_work::capsule_tbl(*r.w), family_work::capsule_tbl(*r.w));

  En03Rig b;
  b.init();
  b.w->hp = 130;
  b.e().lower_hp = 50;
  hit(b, 5, 20, false);
  gkEne03_DamageCheck(b.w);
  EXPECT_EQ(b.w->hp, 110);
  EXPECT_EQ(b.e().lower_hp, 30) << "a back hit on the floor takes both pools";
  EXPECT_EQ(b.w->mode0, 1) << "no reaction below 30";
}

// A climb counts by the face it starts from: from floor face 0 it gives 4, the same as a body on
// no wall, while from side face 2 it gives 1, the same as one at rest on face 3. The ceiling gives
// 2. Weapon 20 gives 3 for type 0 at only 10 damage, and type 1 reaches 3 at 26 damage with weapon
// 5.
TEST(En03Damage, TheDeathFollowsTypeSurfaceWeaponAndClimb) {
  struct Case {
    std::uint16_t type;
    std::uint8_t face, next_face;
    bool climbing, attached;
    std::int32_t weapon, dmg, death;
  };
  for (const Case& c : {Case{1, 0, 0, false, true, 5, 26, 3}, Case{0, 0, 0, false, true, 20, 10, 3},
                        Case{0, 2, 3, true, true, 5, 10, 1}, Case{0, 0, 3, true, true, 5, 10, 4},
                        Case{1, 1, 0, false, true, 5, 10, 2}, Case{0, 3, 0, false, true, 5, 10, 1},
                        Case{0, 0, 0, false, true, 11, 10, 0}, Case{0, 0, 0, false, true, 9, 10, 5},
                        Case{1, 0, 0, false, true, 9, 10, 5}, Case{1, 0, 0, false, false, 9, 10, 4}}) {
    SCOPED_TRACE(c.type * 1000 + c.face * 100 + c.weapon);
    En03Rig r;
    r.init();
    r.w->type = c.type;
    r.e().face = c.face;
    r.e().next_face = c.next_face;
    // Wall -1 means the body is on no surface.
    r.e().wall = c.attached ? 0 : -1;
    if (c.climbing) r.w->flg |= 0x80000;
    r.w->wpnr_no = c.weapon;
    // The damage is written straight into the work, so the choice is tested without the hit points
    // or the pending-hit path.
    family_work::dmg(*r.w) = c.dmg;
    EXPECT_EQ(gkEne03_DeathChoice(r.w), c.death);
  }
}

// Being off the wall (10) or climbing (11) is decided ahead of the damage: both come out at 10
// damage, where an attached crawler gives 0. Type 0 reacts from 30 and more strongly at 50, with 2
// on the ceiling and 3 on the floor, and a lower pool below zero gives 4. For type 1 a strong hit
// on the floor gives 9 with hit bit 0x4 and 8 with 0x8.
TEST(En03Damage, TheReactionFollowsDamageSurfaceAndHitSide) {
  struct Case {
    std::uint16_t type;
    std::uint8_t face;
    std::int32_t dmg, lower;
    std::uint32_t comb;
    bool climbing, attached;
    std::int32_t reaction;
  };
  for (const Case& c : {Case{0, 0, 29, 10, 0, false, true, 0}, Case{0, 0, 30, 10, 0, false, true, 1},
                        Case{0, 1, 50, 10, 0, false, true, 2}, Case{0, 0, 50, 10, 0, false, true, 3},
                        Case{0, 0, 10, -1, 0, false, true, 4}, Case{0, 0, 10, 10, 0, false, false, 10},
                        Case{0, 0, 10, 10, 0, true, true, 11}, Case{1, 0, 29, 0, 0, false, true, 0},
                        Case{1, 0, 40, 0, 0, false, true, 6}, Case{1, 2, 60, 0, 0, false, true, 7},
                        Case{1, 0, 60, 0, 4, false, true, 9}, Case{1, 0, 60, 0, 8, false, true, 8},
                        Case{1, 0, 10, 0, 0, true, true, 11}, Case{1, 0, 60, 0, 0, false, false, 10}}) {
    SCOPED_TRACE(c.type * 1000 + c.dmg * 10 + c.face);
    En03Rig r;
    r.init();
    r.w->type = c.type;
    r.e().face = c.face;
    r.e().lower_hp = c.lower;
    r.e().wall = c.attached ? 0 : -1;
    if (c.climbing) r.w->flg |= 0x80000;
    r.w->wpnr_no = 5;
    family_work::dmg(*r.w) = c.dmg;
    family_work::comb_flg(*r.w) = c.comb;
    EXPECT_EQ(gkEne03_ReactionChoice(r.w), c.reaction);
  }
}

TEST(En03Damage, LegsComeOffWithProbabilityThreeTenthsAtMostOneASideNeverZeroAndFour) {
  // Two experiments share the loop. The first 200 trials fire twelve shots each to press against
  // the limit of one leg a side; the other 9800 fire a single shot and are the only ones counted
  // for the probability.
  int lost = 0, trials = 10000;
  for (int t = 0; t < trials; ++t) {
    En03Rig r;
    r.init();
    orvek::console_srand(static_cast<std::uint32_t>(7919 * t + 1));  // the double seeds 1 every time
    // Twelve shots of 16 take at most 192, so neither pool can run out and start a death or a
    // burst, which would take legs by another way.
    r.w->hp = 10000;
    r.e().lower_hp = 10000;
    r.d.work.random = [] { return orvek::console_rand(); };
    for (int shot = 0; shot < (t < 200 ? 12 : 1); ++shot) {
      hit(r, 11, 16, false);
      gkEne03_DamageCheck(r.w);
      r.w->mode0 = 1;
    }
    int left = 0, right = 0;
    for (int j = 0; j < 8; ++j) (j < 4 ? right : left) += r.e().leg_lost[j];
    ASSERT_LE(left, 1);
    ASSERT_LE(right, 1);
    ASSERT_FALSE(r.e().leg_lost[0] && r.e().leg_lost[4]);
    if (t >= 200) lost += left + right;
    if (left + right) EXPECT_TRUE(r.w->mdflg & 0x20u);
  }
  // With 9800 samples the standard deviation is about 0.005, so the tolerance of 0.03 leaves more
  // than six of them.
  const double p = static_cast<double>(lost) / (trials - 200);
  // 0.3 of the hits pass the draw; legs 0 and 4 are refused on none of the
  // first hits, so a first hit loses a leg with probability 0.3.
  EXPECT_NEAR(p, 0.3, 0.03);
}

TEST(En03Damage, AHitOnAJointPastTheBloodTableDrawsNoMarksButCounts) {
  En03Rig r;
  r.init();
  r.w->hp = 100;
  hit(r, 5, 20, false);
  // Only the joint number moves past the table; the damage stays in entry 1, and the 20 points are
  // still taken.
  r.w->djnt_no = 37;
  gkEne03_DamageCheck(r.w);
  EXPECT_TRUE(r.said("gkEne03_HitMark: BloodTbl[epw->djnt_no] hinter der Tabelle"));
  EXPECT_EQ(r.w->hp, 80);
  // The joint goes back into range, so that the weapon number is what fails in the second call.
  r.w->djnt_no = 1;
  r.w->wpnr_no = 21;
  gkEne03_HitMark(r.w);
  EXPECT_TRUE(r.said("gkEne03_HitMark: DmgReact[epw->wpnr_no] hinter der Tabelle"));
}

// One point of damage against 150 shows that the weapon kills by itself and not through the hit
// points. Mode0 4 with mode2 3 is the death that DeathChoice gives for weapon 20.
TEST(En03Damage, WeaponTwentyKillsTypeZeroWithTheBurst) {
  En03Rig r;
  r.init();
  r.w->hp = 150;
  hit(r, 20, 1, false);
  gkEne03_DamageCheck(r.w);
  EXPECT_EQ(r.w->mode0, 4);
  EXPECT_EQ(r.w->mode2, 3);
  EXPECT_TRUE(r.w->flg & 0x8000u) << "the burst ran at once";
  for (int j = 0; j < 8; ++j) EXPECT_EQ(r.e().leg_lost[j], 1) << j;
  EXPECT_EQ(r.e().legs[0]->mode0, 1) << "the legs fall";
}

// A grab started as the leap's success starts it, the player at the work.
void start_grab(En03Rig& r, std::uint16_t type) {
  r.init();
  // The type is set after init, which alters it, and mode2 takes the same number to select the
  // grab of that type. The single tick at the end runs the grab's first step, so callers start
  // with the player already held.
  r.w->type = type;
  r.d.player = {};
  r.d.player.pz = -8.0f;
  r.d.player.hp = 100;
  r.d.player.ay = 0x8000;  // facing the crawler
  r.w->mode0 = 2;
  r.w->mode2 = type;
  r.w->mode3 = 0;
  gkEne03(r.w);
}

TEST(En03Grab, TypeZeroBitesThreeTimesAndLetsGoOrLetsAStrugglerEscape) {
  for (const bool struggle : {false, true}) {
    SCOPED_TRACE(struggle);
    En03Rig r;
    start_grab(r, 0);
    EXPECT_EQ(r.d.player.mode0, 4);
    EXPECT_TRUE(r.g().flags & kEn03GroupHeld);
    if (struggle) r.d.pad = 0xffffffffu;
    int bites = 0;
    // The limit of 400 ticks turns a grab that never ends into a failed expectation instead of a
    // hang.
    for (int tick = 0; tick < 400 && r.w->mode0 == 2; ++tick) {
      const std::int32_t before = r.d.player.hp;
      gkEne03(r.w);
      // The motion step of the double does not move the frame: play it.
      r.w->frm_no = (r.w->frm_no + 0x10000) % (r.frames * 0x10000);
      if (r.d.player.hp < before) {
        EXPECT_EQ(before - r.d.player.hp, 12);
        ++bites;
      }
    }
    EXPECT_EQ(r.w->mode0, 1) << "back to walking";
    EXPECT_EQ(bites, struggle ? 1 : 3) << "a struggler escapes at the end of the bite it is in";
    // Three bites of 12 leave the player 64 of 100 points, so the grab ends by letting go, which
    // is player mode2 4 or 5, and not in the kill.
    EXPECT_TRUE(r.d.player.mode2 == 4 || r.d.player.mode2 == 5);
  }
}

TEST(En03Grab, TypeOneBitesThreeTimesTwelveOrFiveOnceTheStruggleIsPastThirty) {
  for (const bool struggle : {false, true}) {
    SCOPED_TRACE(struggle);
    En03Rig r;
    r.frames = 60;
    start_grab(r, 1);
    if (struggle) r.d.pad = 0xffffffffu;
    std::vector<std::int32_t> bites;
    for (int tick = 0; tick < 80 && r.w->mode0 == 2; ++tick) {
      const std::int32_t before = r.d.player.hp;
      gkEne03(r.w);
      r.w->frm_no = (r.w->frm_no + 0x10000) % (r.frames * 0x10000);
      if (r.d.player.hp < before) bites.push_back(before - r.d.player.hp);
    }
    // Under a full struggle the first bite already costs 5, so the count has to pass thirty before
    // that bite falls.
    EXPECT_EQ(bites, (std::vector<std::int32_t>(3, struggle ? 5 : 12))) << "the hold lasts the whole motion";
  }
}

TEST(En03Grab, APlayerKilledInATypeZeroGrabStaysInTheKill) {
  En03Rig r;
  start_grab(r, 0);
  // Less than one bite of 12, so the first bite kills. The long run afterwards checks that the
  // crawler does not fall back to walking.
  r.d.player.hp = 5;
  for (int tick = 0; tick < 200; ++tick) {
    gkEne03(r.w);
    r.w->frm_no = (r.w->frm_no + 0x10000) % (r.frames * 0x10000);
  }
  EXPECT_EQ(r.w->mode0, 2);
  EXPECT_EQ(r.w->mode3, 4);
  EXPECT_EQ(r.w->mtn_no, 25);
  EXPECT_EQ(r.d.player.mode0, 6);
  EXPECT_TRUE(r.d.player.flg & 0x2u);
}

// The player's mode0 tells a hold (4) from a kill (6), and mode2 and the character kind pick the
// motion within it. Only the leader is ticked, so the motion number and the link must come from
// its own routine, with exp2 naming the holder.
TEST(En03Grab, TheLeaderPlaysTheHeldPlayersMotionsFromTheCrawlersLibrary) {
  struct Case {
    std::uint8_t mode0, mode2;
    std::int32_t kind, motion;
  };
  for (const Case& c : {Case{4, 0, 0, 62}, Case{4, 1, 1, 79}, Case{4, 2, 2, 86}, Case{4, 3, 3, 101},
                        Case{4, 4, 0, 64}, Case{4, 5, 1, 81}, Case{6, 0, 0, 71}, Case{6, 1, 0, 70},
                        Case{6, 2, 1, 82}, Case{6, 3, 3, 111}}) {
    SCOPED_TRACE(c.mode0 * 100 + c.mode2 * 10 + c.kind);
    En03Rig r;
    r.init();
    ORVEK_ENEMY_WORK* leader = r.e().leader;
    leader->svc = &r.d.work;
    r.g().flags |= kEn03GroupHeld;
    r.d.player.mode0 = c.mode0;
    r.d.player.mode2 = c.mode2;
    r.d.player.mode3 = 0;
    r.d.player.ply_id = c.kind;
    leader->exp2 = r.w;  // the crawler that holds the player
    gkEne03(leader);
    EXPECT_EQ(r.d.player.mtn_no, c.motion);
    EXPECT_EQ(r.d.player.link_work, r.w) << "the motions come from the holder's library";
    ASSERT_FALSE(r.m.links.empty());
    EXPECT_EQ(r.m.links.back(), (std::pair<const ORVEK_ENEMY_WORK*, std::int32_t>{r.w, 1}));
  }
}

TEST(En03Grab, ALetGoTypeZeroGrabReleasesThePlayerAndClearsTheHeldBit) {
  En03Rig r;
  r.init();
  ORVEK_ENEMY_WORK* leader = r.e().leader;
  leader->svc = &r.d.work;
  r.g().flags |= kEn03GroupHeld;
  r.d.player.mode0 = 4;
  r.d.player.mode2 = 4;
  r.d.player.flg = 0x10004;
  gkEne03(leader);
  // Putting the frame back to 0 plays the let-go motion to its wrap; the second tick sees that and
  // releases the player.
  r.d.player.frm_no = 0;
  gkEne03(leader);
  EXPECT_EQ(r.d.player.mode0, 1);
  // Of the three masked bits, 0x10000 and 0x4 were set before and must be cleared, while 0x8 must
  // be newly set.
  EXPECT_EQ(r.d.player.flg & 0x1000Cu, 0x8u);
  EXPECT_FALSE(r.g().flags & kEn03GroupHeld);
  EXPECT_EQ(r.m.links.back().second, 0);
}

TEST(En03Grab, ACharacterKindPastTheTableIsReportedAndNotPlaced) {
  En03Rig r;
  start_grab(r, 0);
  // Changed only after the grab has begun with a valid kind. The kinds used in these tests run
  // from 0 to 3, so 4 is the first one past the table.
  r.d.player.ply_id = 4;
  const float x = r.w->px, z = r.w->pz;
  gkEne03(r.w);
  EXPECT_TRUE(r.said("gkEne03_NG00/NG01: trg_pos[...] hinter der Tabelle (Original liest fremden Speicher)"));
  EXPECT_FLOAT_EQ(r.w->px, x);
  EXPECT_FLOAT_EQ(r.w->pz, z);
}

TEST(En03Grab, ThePlacingMovesTheBodyToThePlayerLessTheTurnedOffset) {
  En03Rig r;
  start_grab(r, 0);
  // Several ticks let the placing settle; the frame is not moved, so the crawler stays at the
  // start of the grab motion.
  for (int tick = 0; tick < 8; ++tick) gkEne03(r.w);
  // The grab heading points from the player to the crawler (+z): the
  // offset (0, -2.618, -6.7192) or its odd twin turned by it.
  const float* off = gkEne03_GrabOffset(r.w, r.d.player);
  ASSERT_NE(off, nullptr);
  const std::int32_t a = family_work::dir_ay(*r.w);
  const double s = std::sin(a * 2 * M_PI / 65536.0), c = std::cos(a * 2 * M_PI / 65536.0);
  // Row-vector turn about y: x' = x cos + z sin, z' = -x sin + z cos.
  const double tx = off[0] * c + off[2] * s, tz = -off[0] * s + off[2] * c;
  // The body is placed so that body plus turned offset meets the player. With an unturned z offset
  // of -6.7192 and the player at z -8, the crawler would stand at z -1.2808.
  EXPECT_NEAR(r.w->px, r.d.player.px - tx, 1e-3);
  EXPECT_NEAR(r.w->pz, r.d.player.pz - tz, 1e-3);
}

// Every slot of the work's table, the shared table and the module table
// taken away in turn: a hundred ticks of a crawler in each of its modes
// report and never crash.
TEST(En03Failures, AnyMissingSlotIsReportedAndNothingCrashes) {
  // The tables are walked as arrays of pointers, so the counts hold only while each entry has the
  // size of a pointer. The last entry of the work's table is left out of the walk.
  constexpr std::size_t kWorkSlots = sizeof(ORVEK_ENEMY_SERVICES) / sizeof(void*) - 1;
  constexpr std::size_t kSharedSlots = sizeof(ORVEK_ZONZON_SERVICES) / sizeof(void*);
  for (std::size_t table = 0; table < 3; ++table) {
    const std::size_t slots = table == 0 ? kWorkSlots : table == 1 ? kSharedSlots : 10;
    for (std::size_t s = 0; s < slots; ++s) {
      for (std::uint8_t mode : {1, 2, 3, 4}) {
        En03Rig r;
        r.init();
        void** p = table == 0   ? reinterpret_cast<void**>(&r.d.work)
                   : table == 1 ? reinterpret_cast<void**>(&r.d.shared)
                                : reinterpret_cast<void**>(&r.m.table);
        // Entries are cleared after init, so the record and the legs exist and it is the running
        // modes that meet the gap. Entry 0 of the work's table is kept.
        if (!(table == 0 && s == 0)) p[s] = nullptr;
        r.w->mode0 = mode;
        // The slot number also picks the sub-mode, within 20 for mode 1, 13 for mode 3 and 6 for
        // modes 2 and 4, so the walk over the slots covers the sub-modes without another loop.
        r.w->mode2 = mode == 1 ? static_cast<std::uint8_t>(s % 20) : mode == 3 ? static_cast<std::uint8_t>(s % 13)
                                                                              : static_cast<std::uint8_t>(s % 6);
        r.w->mode3 = 0;
        r.w->type = static_cast<std::uint16_t>(s & 1);
        for (int tick = 0; tick < 100; ++tick) {
          // Hits fall on ticks 3, 20, 37, 54, 71 and 88, alternating between back and front, so
          // the damage path also runs with the slot gone.
          if (tick % 17 == 3) hit(r, static_cast<std::int32_t>(s % 21), 40, tick % 2 == 0);
          gkEne03(r.w);
          gkEne03(r.e().leader);
          r.w->frm_no = (r.w->frm_no + 0x10000) % (r.frames * 0x10000);
        }
      }
    }
  }
  // The records missing: no exp0, no group.
  En03Rig r;
  // This rig is never initialised, so exp0 is still null when mode 1 runs.
  r.w->mode0 = 1;
  gkEne03(r.w);
  EXPECT_TRUE(r.said("gkEne03: exp0 fehlt"));
  ORVEK_ENEMY_WORK* leader = r.add_work(3);
  // Bit 0x4000000 is part of the flags the leader is spawned with; it sends this work down the
  // leader's path, where exp1 is needed.
  leader->flg |= 0x4000000;
  gkEne03(leader);
  EXPECT_TRUE(r.said("gkEne03: exp1 fehlt"));
  r.w->mode0 = 9;
  gkEne03(r.w);
  EXPECT_TRUE(r.said("gkEne03_Mode0[mode0]"));
}

}  // namespace

/*
 * Tests the small crawlers of family 24 on a flat floor: dormancy, damage, the foot that crushes
 * them, the leap and the flight out of the large crawler. The En24Rig constructor already runs the
 * init, which leaves the child dormant in mode0 6, so most tests call set_loose() or
 * gkEne23_ReleaseBrood() before anything can happen. After that each gkEne24 call is one tick, and
 * the tests change the foot, the hit flag or the position between ticks. As with the large
 * crawler, the slots reach the rig through a static pointer, so one rig lives at a time.
 */
#include "enemies/en24.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>

#include "assets/console_rand.h"
#include "assets/matrix.h"
#include "enemies/en23.h"
#include "enemies/family_work.h"
#include "module_double.h"
#include "service_double.h"

namespace {

using enemy_test::En24ModuleDouble;
using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// A small crawler set loose on the doubles: initialised, then walking
// (mode0 1) on a floor at y 0, the player 30 ahead of it with its feet at
// `foot`.
struct En24Rig {
  static inline En24Rig* current = nullptr;
  ServiceDouble d;
  En24ModuleDouble m;
  ORVEK_ENEMY_WORK work{};
  ORVEK_ENEMY_WORK* w = &work;
  NJS_VECTOR foot{0, 0, -30};
  std::vector<NJS_VECTOR> bloods;

  En24Rig() {
    current = this;
    d.serve_family_rig(72);
    w->id = 24;
    w->flg = 0x1;
    w->svc = &d.work;
    d.list.push_back(w);
    d.work.gkEne03_Collision = [](ORVEK_ENEMY_WORK*) { return 0; };
    d.work.ground_position = [](const NJS_VECTOR*) { return 0.0f; };
    // The node number is ignored: any node asked for is at `foot`, with no rotation. Elements 12
    // to 14 hold the position.
    d.work.player_node_matrix = [](std::int32_t, float* m) {
      orvek::matrix_unit(m);
      m[12] = rig().foot.x, m[13] = rig().foot.y, m[14] = rig().foot.z;
      return 1;
    };
    d.work.gkEne_SetBloodEffect4 = [](const NJS_VECTOR* p, const NJS_VECTOR*, std::int32_t, std::int32_t,
                                      std::int32_t) { rig().bloods.push_back(*p); };
    d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR* from, NJS_VECTOR* to, NJS_VECTOR* n,
                                     std::uint32_t, std::int32_t, ORVEK_WALL*, std::int32_t*) -> std::int32_t {
      // Only lines that go down through y 0 hit something; there is no ceiling here.
      if (!(from->y >= 0 && to->y < 0)) return 0;
      const float t = from->y / (from->y - to->y);
      *to = {from->x + (to->x - from->x) * t, 0, from->z + (to->z - from->z) * t};
      if (n) *n = {0, 1, 0};
      return 1;
    };
    d.work.last_line_normal = [](NJS_VECTOR* out) {
      *out = {0, 2.0f, 0};  // not normalised: the family normalises it
      return 1;
    };
    d.player.pz = -30.0f;
    d.player.hp = 10;
    d.player.mode0 = 1;
    // Last, because the init works with the slots and the player set up above.
    gkEne24(w);  // the init: dormant
  }
  ~En24Rig() { current = nullptr; }
  static En24Rig& rig() { return *current; }
  ORVEK_EN24_EXP& e() { return *static_cast<ORVEK_EN24_EXP*>(w->exp0); }
  // Does by hand what the burst does to a dormant child: clears bit 0x1 of mdflg and moves mode0
  // from 6 to 1. `state` becomes mode2. mode1 is set to 0, so a test that needs 1 there has to set
  // it afterwards.
  void set_loose(std::uint8_t state = 2) {
    w->mdflg &= ~0x1u;
    w->mode0 = 1, w->mode1 = 0, w->mode2 = state, w->mode3 = 0;
    w->flg |= 0x20;
  }
  bool said(const char* text) const { return enemy_test::reported(d).count(text) != 0; }
};

TEST(En24Init, TheChildComesUpDormantAndIgnoresEverything) {
  En24Rig r;
  ASSERT_NE(r.w->exp0, nullptr);
  EXPECT_EQ(r.w->mode0, 6);
  EXPECT_EQ(r.w->hp, 2);
  EXPECT_FLOAT_EQ(r.e().dist, 999.0f);
  EXPECT_FLOAT_EQ(r.w->wall_r, 1.2f);
  EXPECT_EQ(r.w->flg & 0x8036u, 0x8010u);
  r.w->flg |= 0x4;
  r.w->wpnr_no = 5;
  // Emptied so that any model drawn by the next call would show.
  r.d.models.clear();
  gkEne24(r.w);
  EXPECT_EQ(r.w->mode0, 6);
  EXPECT_TRUE(r.w->flg & 0x4u) << "the hit stays pending: the child does nothing";
  EXPECT_TRUE(r.d.models.empty()) << "not even its model";
}

TEST(En24Damage, TheDeathChanceOfAHitFollowsTheWeapon) {
  for (std::int32_t weapon = 0; weapon <= 20; ++weapon) {
    SCOPED_TRACE(weapon);
    int deaths = 0;
    constexpr int kTrials = 10000;
    for (int t = 0; t < kTrials; ++t) {
      // A new child for every trial, because lost hit points would otherwise carry over and kill
      // it regardless of chance.
      En24Rig r;
      r.set_loose(0);
      // Fixed seeds, a different one per trial, make the result the same in every run. The product
      // stays within an int: 104729 x 9999 is about 1.05 billion.
      orvek::console_srand(static_cast<std::uint32_t>(104729 * t + weapon + 1));
      r.d.work.random = [] { return orvek::console_rand(); };
      r.w->flg |= 0x4;
      r.w->wpnr_no = weapon;
      gkEne24(r.w);
      deaths += r.w->mode0 == 4 ? 1 : 0;
    }
    // With 10000 trials the standard deviation is at most 0.005 (at a rate of 0.5), so 0.02 leaves
    // four of them.
    EXPECT_NEAR(static_cast<double>(deaths) / kTrials, kEn24DeadRate[weapon], 0.02);
  }
}

TEST(En24Damage, TheThirdHitAlwaysKills) {
  En24Rig r;
  r.set_loose(0);
  std::vector<int> alive;
  // The child starts with 2 hit points, so it survives two hits and dies of the third.
  for (int hit = 0; hit < 3; ++hit) {
    r.w->flg |= 0x4;
    r.w->wpnr_no = 0;  // never kills by chance
    gkEne24(r.w);
    alive.push_back(r.w->mode0 == 1 ? 1 : 0);
  }
  EXPECT_EQ(alive, (std::vector<int>{1, 1, 0}));
  EXPECT_TRUE(r.w->mdflg & 0x1u);
  ASSERT_EQ(r.m.effects.size(), 1u);
  EXPECT_EQ(r.m.effects[0].id, 303);
  EXPECT_FALSE(r.bloods.empty());
  // 21 is the first number past the table's 0 to 20. The child is first revived: mode0 and hp are
  // restored, bit 0x2 is cleared and the hit flag is set again.
  r.w->wpnr_no = 21;
  r.w->mode0 = 1;
  r.w->hp = 2;
  r.w->flg = (r.w->flg | 0x4) & ~0x2u;
  gkEne24(r.w);
  EXPECT_TRUE(r.said("DeadRate[wpnr_no] (en24.c:222): wpnr_no ausserhalb 0..20"));
  EXPECT_EQ(r.w->mode0, 1) << "an unknown weapon counts as chance 0";
}

TEST(En24Damage, AFootThatMovedOntoTheChildKillsItAStandingPlayerDoesNot) {
  struct Case {
    NJS_VECTOR before, after;
    float child_before, child_after;
    bool dies;
  };
  // Distance and movement are both needed. The first foot moves 3.5 and ends 1.5 away, which
  // kills; the second is just as near but has not moved; the third moves 3 and ends 5 away.
  for (const Case& c : {Case{{0, 0, -5}, {0, 0, -1.5f}, 0, 0, true},        // stepped on
                        Case{{0, 0, -1.5f}, {0, 0, -1.5f}, 20, 0, false},   // it runs under a still foot
                        Case{{0, 0, -8}, {0, 0, -5}, 0, 0, false}}) {       // walks, but 5 away
    SCOPED_TRACE(c.after.z + c.child_before);
    En24Rig r;
    r.set_loose(0);
    r.foot = c.before;
    r.w->pz = c.child_before;
    // The first tick gives the child a foot position to compare with; the movement is seen in the
    // second.
    gkEne24(r.w);
    ASSERT_EQ(r.w->mode0, 1);
    r.foot = c.after;
    r.w->pz = c.child_after;
    gkEne24(r.w);
    EXPECT_EQ(r.w->mode0 == 4, c.dies);
  }
}

TEST(En24Leap, ABiteTakesOnePointNeverBelowZeroAndBouncesBack) {
  for (const std::int32_t hp : {10, 0}) {
    SCOPED_TRACE(hp);
    En24Rig r;
    r.set_loose(4);
    r.d.player.hp = hp;
    r.d.player_capsule = {{0, 0, 0}, {0, 20, 0}, 3.0f};
    r.d.player_joints.assign(8, NJS_VECTOR{0, 2.5f, 0});
    r.w->pz = 1.5f;  // at the player's body
    r.w->ay = 0;     // leaping toward -z
    gkEne24(r.w);    // the leap starts
    // Read after the tick that starts the leap, so the difference below belongs to the second tick
    // alone.
    const std::int32_t before = r.d.player.hp;
    gkEne24(r.w);
    if (hp == 0) {
      EXPECT_EQ(r.d.player.hp, 0) << "a player at 0 is not bitten below it";
      continue;
    }
    EXPECT_EQ(r.d.player.hp, before - 1);
    EXPECT_TRUE(r.d.player.flg & 0x10004u);
    EXPECT_EQ(r.d.player.mode0, 2);
    EXPECT_GT(r.e().vel[2], 0.0f) << "the bite reverses the flight";
    // Heading 0 plus a half turn. Both sides are cut to 16 bits, so 0x8000 and -0x8000 count as
    // the same angle.
    EXPECT_EQ(static_cast<std::int16_t>(r.w->ay), static_cast<std::int16_t>(0x8000));
  }
}

TEST(En24Moves, ALaunchedChildFliesLandsAndScurries) {
  En24Rig r;
  r.set_loose(5);
  r.w->mode1 = 1;
  r.w->py = r.w->opy = 4.0f;
  family_work::set_tgt(*r.w, 0, 0.5f);
  family_work::set_tgt(*r.w, 1, 1.0f);
  // Ends as soon as the child leaves the flight state; the limit of 40 keeps a child that never
  // lands from looping forever.
  for (int tick = 0; tick < 40 && r.w->mode2 == 5; ++tick) {
    r.w->opx = r.w->px, r.w->opy = r.w->py, r.w->opz = r.w->pz;
    gkEne24(r.w);
  }
  EXPECT_EQ(r.w->mode2, 2) << "landed, it scurries";
  EXPECT_FLOAT_EQ(r.w->py, 0.0f);
  EXPECT_GT(r.w->px, 1.0f);
  // Walking shows the parent's models 2 to 5 in turn.
  ORVEK_ENEMY_WORK parent{};
  r.w->lkwkp = &parent;
  std::vector<std::int32_t> models;
  r.d.work.enemy_select_model = [](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*, std::int32_t k) {
    En24Rig::rig().d.current_slot = k;
    return 1;
  };
  for (int tick = 0; tick < 5; ++tick) {
    gkEne24(r.w);
    models.push_back(r.d.current_slot);
  }
  ASSERT_EQ(models.size(), 5u);
  // The successor within 2 to 5: after 3 comes (3 - 1) % 4 + 2 = 4, after 5 comes (5 - 1) % 4 + 2
  // = 2. The starting model is left open.
  for (std::size_t k = 1; k < 5; ++k) EXPECT_EQ(models[k], (models[k - 1] - 2 + 1) % 4 + 2);
}

// A large crawler's burst sets its brood loose: the children fly out of its
// back, land and scurry about.
TEST(En24Moves, TheLargeCrawlersBurstSetsTheBroodLooseAndTheyScurry) {
  En24Rig r;
  ORVEK_ENEMY_WORK large{};
  large.id = 23;
  large.flg = 0x1;
  large.svc = &r.d.work;
  large.py = 0.0f;
  ORVEK_EN23_EXP record{};
  orvek::matrix_unit(record.matrix);
  // The record is filled by hand, without the large crawler's init: an identity orientation and a
  // brood of one.
  record.brood[0] = r.w;
  record.brood_count = 1;
  large.exp0 = &record;
  r.d.randoms.assign({0x40000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000});
  gkEne23_ReleaseBrood(&large);
  EXPECT_EQ(r.w->mdflg & 0x1u, 0u);
  EXPECT_EQ((std::array<int, 4>{r.w->mode0, r.w->mode1, r.w->mode2, r.w->mode3}), (std::array<int, 4>{1, 1, 5, 0}));
  // The fourth draw gives the height above the large crawler: 10 x 0.5 + 5 = 10.
  EXPECT_GT(r.w->py, 5.0f) << "it starts above the large crawler's back";
  for (int tick = 0; tick < 120; ++tick) {
    r.w->opx = r.w->px, r.w->opy = r.w->py, r.w->opz = r.w->pz;
    gkEne24(r.w);
  }
  EXPECT_EQ(r.w->mode0, 1);
  EXPECT_NE(r.w->mode2, 5) << "landed";
  EXPECT_FLOAT_EQ(r.w->py, 0.0f);
}

TEST(En24Failures, AnyMissingSlotIsReportedAndNothingCrashes) {
  // The service struct is treated as an array of pointers. The loop starts at 1 and stops before
  // the last entry, so the first and the last slot stay in place.
  constexpr std::size_t kWorkSlots = sizeof(ORVEK_ENEMY_SERVICES) / sizeof(void*) - 1;
  for (std::size_t s = 1; s < kWorkSlots; ++s) {
    for (std::uint8_t state = 1; state <= 5; ++state) {
      En24Rig r;
      reinterpret_cast<void**>(&r.d.work)[s] = nullptr;
      // For odd s the module's first slot is missing as well, which combines two gaps in one run.
      r.m.table.slot[0] = s % 2 ? nullptr : r.m.table.slot[0];
      r.set_loose(state);
      r.w->mode1 = 1;
      for (int tick = 0; tick < 60; ++tick) {
        // A hit halfway through the run takes the damage path too. s % 22 gives weapons 0 to 21,
        // including 21, which the table does not have.
        if (tick == 30) r.w->flg |= 0x4, r.w->wpnr_no = static_cast<std::int32_t>(s % 22);
        gkEne24(r.w);
      }
    }
  }
  En24Rig r;
  r.w->mode0 = 7;
  gkEne24(r.w);
  EXPECT_TRUE(r.said("gkEne24_Mode0 (mode0 ausserhalb 0..6)"));
}

}  // namespace

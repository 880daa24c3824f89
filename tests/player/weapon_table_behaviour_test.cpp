// The weapon tables as the routines use them, with the expected numbers taken
// from the tables' description rather than from the tables: a cell typed
// wrong in the code (and again in weapon_tables_check.py) changes one of
// these behaviours. The shot radius of WpnTab's rows 3 and 6 is tested with
// the shots (weapon_hits_test.cpp).
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "combat_work_test.h"
#include "fixtures/combat_world.h"
#include "player/combat_work.h"
#include "player/weapon_hits.h"
#include "player/weapon_mode_steps.h"
#include "player/weapon_tables.h"

namespace {

class WeaponTableBehaviour : public player_test::CombatWorkTest {
 protected:
  ORVEK_COMBAT_OUTPUT out{};
};

// PlMtnWpn: raise 100, aim 104 / 109 / 114, fire 101 (+5 up, +10 down); the
// lock-on replaces straight fire by 118 and straight aim by 117.
TEST_F(WeaponTableBehaviour, TheWeaponMotionsOfEachAimDirection) {
  struct Case {
    std::int32_t direction;
    bool locked;
    std::uint32_t fire, aim;
  };
  for (const Case c : {Case{0, false, 101, 104}, Case{1, false, 106, 109}, Case{2, false, 111, 114},
                       Case{0, true, 118, 117}}) {
    SCOPED_TRACE(c.direction * 10 + c.locked);
    EXPECT_EQ(orvek::fire_motion(work, c.direction, c.locked), c.fire);
    EXPECT_EQ(orvek::aim_motion(work, c.direction, c.locked), c.aim);
  }
}

// KnfAtrTab: the knife cuts on the frames after 6 (first character) or 4
// (the others) and before frame 13; the swing sound plays on the first.
TEST_F(WeaponTableBehaviour, TheKnifeCutsAfterItsCharactersFrame) {
  struct Case {
    std::int32_t ply_id;
    std::int32_t first_cut;
  };
  for (const Case c : {Case{0, 7}, Case{1, 5}, Case{3, 5}}) {
    SCOPED_TRACE(c.ply_id);
    ORVEK_COMBAT_PLAYER& p = work->plp;
    p.ply_id = c.ply_id;
    p.wpn_no = 2;
    p.mode0 = p.mode1 = p.mode3 = 1;
    p.mode2 = 69;
    world.sounds.clear();
    std::vector<std::int32_t> cut;
    for (std::int32_t f = 0; f < 15; ++f) {
      p.frm_no = f * 65536;
      const std::int32_t before = p.output.knife_tests;
      orvek::weapon_knife_tick(work, &world.sys, &out);
      if (p.output.knife_tests != before) cut.push_back(f);
    }
    std::vector<std::int32_t> want(static_cast<std::size_t>(13 - c.first_cut));
    std::iota(want.begin(), want.end(), c.first_cut);
    EXPECT_EQ(cut, want);
    ASSERT_EQ(world.sounds.size(), 1u);
    EXPECT_EQ(world.sounds[0].sound, 276);
  }
}

// WpnAngTab: the carried weapon's pose correction outside weapon control:
// weapons 10 and 19 (4551, 1092, 0), 11 and 12 (0, 364, 0), 13 (0, 61167, 0),
// 14 to 17 (0, 60439, 546), the others none.
TEST_F(WeaponTableBehaviour, TheCarriedWeaponsPoseCorrection) {
  struct Case {
    std::int32_t weapon;
    std::int32_t angle[3];
  };
  const Case cases[] = {{10, {4551, 1092, 0}}, {19, {4551, 1092, 0}}, {12, {0, 364, 0}}, {13, {0, 61167, 0}},
                        {16, {0, 60439, 546}}, {3, {0, 0, 0}}, {20, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    ORVEK_COMBAT_PLAYER& p = work->plp;
    p.mode0 = 1;
    p.mode1 = 0;
    p.exp0.joint = 9;
    p.exp0.weapon = c.weapon;
    for (std::int32_t& a : p.exp0.angle) a = 77;
    orvek::weapon_knife_tick(work, &world.sys, &out);
    EXPECT_EQ(p.exp0.angle[0], c.angle[0]);
    EXPECT_EQ(p.exp0.angle[1], c.angle[1]);
    EXPECT_EQ(p.exp0.angle[2], c.angle[2]);
  }
}

// The damage tables' row 1 (EneDamNear, EneDamMid, EneDamFar): weapon 3
// adds 18, 15 and 12, weapon 6 250, 220 and 200, by the distance band of the
// hit (below 15, below 40, beyond).
TEST_F(WeaponTableBehaviour, RowOneDamageByWeaponAndDistance) {
  struct Case {
    std::int32_t weapon;
    float z;
    std::int32_t damage;
  };
  const Case cases[] = {{3, -10, 18}, {3, -30, 15}, {3, -60, 12}, {6, -10, 250}, {6, -30, 220}, {6, -60, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.weapon) + " at " + std::to_string(c.z));
    world.enemies.clear();
    world.table = {};
    ORVEK_ENEMY_WORK& e = world.add_enemy({0, 0, c.z}, 1).work;
    const orvek::WpnTabRow& tab = orvek::WpnTab[c.weapon];
    ORVEK_GA_WORK shot{};
    shot.flags = 2;
    shot.wpn_no = c.weapon;
    shot.hit_rad = tab.hit_rad, shot.range = tab.range, shot.rad_grow = tab.rad_grow, shot.rad_max = tab.rad_max;
    shot.start[1] = shot.mzl[1] = 11.0f;
    shot.dir[2] = -tab.range;
    ASSERT_EQ(orvek::gkCheckShotAtari(work, &shot), 1);
    EXPECT_EQ(std::accumulate(std::begin(e.dam), std::end(e.dam), 0), c.damage);
  }
}

}  // namespace

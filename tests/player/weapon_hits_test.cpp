// Which enemy a shot, a blade or a flying object hits and what it adds, and
// the target searches, in the fake combat world.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "combat_work_test.h"
#include "fixtures/combat_world.h"
#include "player/combat_work.h"
#include "player/weapon_hits.h"
#include "player/weapon_targets.h"

namespace {

using orvek::NJS_VECTOR;

std::int32_t damage_of(const ORVEK_ENEMY_WORK& e) { return std::accumulate(std::begin(e.dam), std::end(e.dam), 0); }

class WeaponHits : public player_test::CombatWorkTest {
 protected:
  // A straight shot of the weapon from (0, 11, 0) along -z.
  ORVEK_GA_WORK straight_shot(std::int32_t weapon, std::uint32_t flags = 2) const {
    const orvek::WpnTabRow& tab = orvek::WpnTab[weapon];
    ORVEK_GA_WORK shot{};
    shot.flags = flags;
    shot.wpn_no = weapon;
    shot.hit_rad = tab.hit_rad, shot.range = tab.range, shot.rad_grow = tab.rad_grow, shot.rad_max = tab.rad_max;
    shot.start[1] = shot.mzl[1] = 11.0f;
    shot.dir[2] = -tab.range;
    return shot;
  }
};

TEST_F(WeaponHits, AWallStopsTheShotBehindItButNotBeforeIt) {
  world.add_wall({-50, -10, -21}, {50, 50, -20});  // the ray meets it 20 ahead: L = 30
  struct Case {
    float z;
    bool hit;
  };
  for (const Case c : {Case{-17, true}, Case{-25, false}}) {
    SCOPED_TRACE(c.z);
    fixtures::CombatWorld& w = world;
    w.enemies.clear();
    w.table = {};
    ORVEK_ENEMY_WORK& e = w.add_enemy({0, 0, c.z}).work;
    ORVEK_GA_WORK shot = straight_shot(3);
    EXPECT_EQ(orvek::gkCheckShotAtari(work, &shot), c.hit ? 1 : 0);
    EXPECT_EQ((e.flg & 0x4u) != 0, c.hit);
    EXPECT_EQ(damage_of(e) > 0, c.hit);
  }
}

TEST_F(WeaponHits, EqualDistancesDamageTheEarlierEnemy) {
  ORVEK_ENEMY_WORK& left = world.add_enemy({-3, 0, -30}).work;
  ORVEK_ENEMY_WORK& right = world.add_enemy({3, 0, -30}).work;
  ORVEK_GA_WORK shot = straight_shot(3);
  ASSERT_EQ(orvek::gkCheckShotAtari(work, &shot), 1);
  EXPECT_NE(left.flg & 0x4u, 0u);
  EXPECT_EQ(right.flg & 0x4u, 0u);
  EXPECT_EQ(damage_of(right), 0);
  // A piercing weapon (6) damages both.
  left.flg = right.flg = 0x21;
  left.dam[left.djnt_no] = 0;
  ORVEK_GA_WORK pierce = straight_shot(6);
  ASSERT_EQ(orvek::gkCheckShotAtari(work, &pierce), 1);
  EXPECT_GT(damage_of(left), 0);
  EXPECT_GT(damage_of(right), 0);
}

TEST_F(WeaponHits, TheAlternateFlashOfWeapon3UsesColumn6) {
  ORVEK_ENEMY_WORK& e = world.add_enemy({0, 0, -10}).work;  // near band
  ORVEK_GA_WORK shot = straight_shot(3, 0x102);
  ASSERT_EQ(orvek::gkCheckShotAtari(work, &shot), 1);
  EXPECT_EQ(damage_of(e), orvek::EneDamNear[1][6]);
  EXPECT_EQ(e.wpnr_no, 3);
  EXPECT_EQ(e.dmflg & 0x70u, 0x10u);
  EXPECT_EQ(work->plp.output.hits, 1);
}

// The shot's radius at distance D is hit_rad + min(rad_max, D * rad_grow)
// of its own record: an alternate flash of weapon 3 (radius 2 + min(4, 12)
// = 6 at 30) reaches a body of radius 1 whose axis lies 6 off the ray, as
// the plain shot does; a record with weapon 6's radii (2 + min(1, 6) = 3)
// does not, flash or not.
TEST_F(WeaponHits, TheShotRadiusIsTheRecordsOwn) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::int32_t radii_of;  // the row the record's radii come from
    bool hit;
  };
  for (const Case c : {Case{"plain", 2, 3, true}, Case{"alternate flash", 0x102, 3, true},
                       Case{"flash with weapon 6's radii", 0x102, 6, false}, Case{"plain with weapon 6's radii", 2, 6, false}}) {
    SCOPED_TRACE(c.name);
    world.enemies.clear();
    world.table = {};
    ORVEK_ENEMY_WORK& e = world.add_enemy({6, 0, -30}, 1, 1.0f).work;
    ORVEK_GA_WORK shot = straight_shot(3, c.flags);
    const orvek::WpnTabRow& radii = orvek::WpnTab[c.radii_of];
    shot.hit_rad = radii.hit_rad, shot.rad_grow = radii.rad_grow, shot.rad_max = radii.rad_max;
    EXPECT_EQ(orvek::gkCheckShotAtari(work, &shot), c.hit ? 1 : 0);
    EXPECT_EQ(damage_of(e) > 0, c.hit);
  }
}

TEST_F(WeaponHits, AKnifeThatTouchesAWallHitsNoEnemy) {
  ORVEK_ENEMY_WORK& e = world.add_enemy({0, 0, -3.5f}, 1, 1.0f).work;
  orvek::KnifeRecord knife;
  knife.weapon = 2;
  knife.radius = 1.0f;
  knife.wrist = {0, 10, 0};
  knife.blade = {0, 10, -3};
  knife.direction = {0, 0, -3};
  orvek::gkCheckKnifeAtari(work, knife);  // no wall: the enemy is cut
  EXPECT_EQ(damage_of(e), orvek::EneDamNear[1][2]);
  e.flg = 0x21;
  e.dam[e.djnt_no] = 0;
  world.add_wall({-5, 0, -2.5f}, {5, 20, -2});
  orvek::gkCheckKnifeAtari(work, knife);
  EXPECT_EQ(damage_of(e), 0);
  EXPECT_EQ(e.flg & 0x4u, 0u);
  EXPECT_EQ(work->plp.output.wall_hits, 1);
  EXPECT_EQ(work->plp.mode2, 72);  // the recoil from the wall
  EXPECT_EQ(work->plp.mode1, 2);
  ASSERT_FALSE(world.sounds.empty());
  EXPECT_EQ(world.sounds.back().sound, 277);
}

TEST_F(WeaponHits, TheNearestJointKeepsTheLowestIndexOnTies) {
  fixtures::CombatEnemy& e = world.add_enemy({0, 0, -10});
  const NJS_VECTOR point{1, 5, -10};
  // Joint 1 exactly at the point, joint 2 there too: 1 wins.
  for (int j : {1, 2}) e.joints[j][12] = point.x, e.joints[j][13] = point.y, e.joints[j][14] = point.z;
  EXPECT_EQ(orvek::gkSearchNearJoint(&e.work, point), 1);
  // At equal distances on either side the lower joint stays; a strictly
  // nearer later joint replaces it.
  e.joints[1][12] = point.x - 2, e.joints[2][12] = point.x + 2;
  EXPECT_EQ(orvek::gkSearchNearJoint(&e.work, point), 1);
  e.joints[2][12] = point.x + 1.5f;
  EXPECT_EQ(orvek::gkSearchNearJoint(&e.work, point), 2);
}

TEST_F(WeaponHits, TheFlyTestSkipsItsOwnerAndHitsEveryOther) {
  world.add_enemy({0, 0, -10});
  world.add_enemy({1, 0, -10}, 2);
  ORVEK_FLY_SHOT bolt{};
  bolt.start[0] = 0.5f, bolt.start[1] = 8, bolt.start[2] = -10;
  bolt.mzl[2] = -2;  // launched 8 away: near band
  bolt.wpn_no = 9;
  bolt.hit_rad = 0.5f;
  const ORVEK_FLY_SERVICES fly{&world, nullptr, nullptr, &orvek::EneDamNear, &orvek::EneDamMid, &orvek::EneDamFar};
  EXPECT_EQ(orvek::gkCheckFlyAtari(&world.table, &bolt, 0, &fly), 1);
  EXPECT_EQ(world.enemies[0].work.flg & 0x4u, 0u);
  EXPECT_EQ(damage_of(world.enemies[1].work), orvek::EneDamNear[2][9]);
  // Without an owner to skip both are hit; the last one is answered.
  world.enemies[1].work.flg = 0x21;
  EXPECT_EQ(orvek::gkCheckFlyAtari(&world.table, &bolt, -1, &fly), 1);
  EXPECT_NE(world.enemies[0].work.flg & 0x4u, 0u);
}

TEST_F(WeaponHits, TheTargetSwitchCyclesThroughTheVisibleEnemies) {
  for (float z : {-20.0f, -30.0f, -40.0f}) world.add_enemy({0, 0, z});
  std::vector<std::int32_t> order;
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(orvek::gkSearchNextTarget(work, 15473, 15), -1);
    order.push_back(work->plp.tgt_no);
  }
  // Nearest first, each once; when all are marked the marks clear and the
  // nearest comes again.
  EXPECT_EQ(order, (std::vector<std::int32_t>{0, 1, 2, 0, 1}));
  // All marked with the nearest current: the second nearest.
  for (auto& e : world.enemies) e.work.stflg |= 0x800;
  work->plp.tgt_no = 0;
  orvek::gkSearchNextTarget(work, 15473, 15);
  EXPECT_EQ(work->plp.tgt_no, 1);
  // Behind the player: outside the cone, its mark goes.
  world.enemies[2].work.pz = 40;
  for (float* p : {world.enemies[2].work.cap_p0, world.enemies[2].work.cap_p1}) p[2] = 40;
  world.enemies[2].work.stflg |= 0x800;
  orvek::gkSearchNextTarget(work, 15473, 15);
  EXPECT_EQ(world.enemies[2].work.stflg & 0x800u, 0u);
}

TEST_F(WeaponHits, TheTwoGunSearchAlternatesBetweenTwoTargetsAndOne) {
  world.add_enemy({0, 0, -20});
  world.add_enemy({-10, 0, -30});  // to the left, within a quarter turn of the first
  ASSERT_TRUE(orvek::gkSearchTwoTargets(work, 0x4000, 6, false, false));
  ORVEK_COMBAT_PLAYER& p = work->plp;
  EXPECT_EQ(p.tgt_n, 1);
  EXPECT_EQ(p.tgt_list[0], &world.enemies[0].work);
  EXPECT_EQ(p.arm_ct, 6);
  EXPECT_NE(p.lock_flg & 0x10u, 0u);
  EXPECT_NE(p.gun_ay, p.gun_ay2);  // one gun on each target
  // The next search aims both guns at the nearest and toggles back.
  ASSERT_TRUE(orvek::gkSearchTwoTargets(work, 0x4000, 6, false, false));
  EXPECT_EQ(p.lock_flg & 0x10u, 0u);
  EXPECT_EQ(p.gun_ay, 0);
  EXPECT_EQ(p.gun_ay2, 0);
  // Nobody in the cone: nothing found, the list count cleared.
  for (auto& e : world.enemies) e.work.flg = 0;
  EXPECT_FALSE(orvek::gkSearchTwoTargets(work, 0x4000, 6, false, false));
  EXPECT_EQ(p.tgt_n, 0);
}

TEST_F(WeaponHits, TheTurnLandsExactlyOnItsTarget) {
  ORVEK_COMBAT_PLAYER& p = work->plp;
  p.flg |= 0x100000 | 0x4000000;  // turning, with a footstep at its end
  p.ay = 0;
  p.tgt_ay = 12000;
  p.turn_ct = 4;
  std::vector<std::int32_t> angles;
  ORVEK_COMBAT_OUTPUT out{};
  world.sys.held = 0;
  for (int i = 0; i < 4; ++i) {
    orvek::weapon_work_tick(work, &world.sys, &out);
    angles.push_back(p.ay);
  }
  // A quarter, a third and a half of what is left, then the target itself.
  EXPECT_EQ(angles, (std::vector<std::int32_t>{3000, 6000, 9000, 12000}));
  EXPECT_EQ(p.flg & 0x100000u, 0u);
  EXPECT_NE(p.act_flg & 0x200u, 0u);
  // Without a footstep service the end of such a turn reports once.
  ORVEK_COMBAT_SERVICES silent = world.services();
  silent.footstep = nullptr;
  work->services = silent;
  p.flg |= 0x100000 | 0x4000000;
  p.turn_ct = 1;
  world.report_log.clear();
  orvek::weapon_work_tick(work, &world.sys, &out);
  EXPECT_EQ(std::count(world.report_log.begin(), world.report_log.end(), "CallPlayerFootStepSe"), 1);
}

}  // namespace

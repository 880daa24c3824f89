// The gun fire effects of a shot and the cases, in the fake combat world.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "assets/matrix.h"
#include "combat_work_test.h"
#include "fixtures/combat_world.h"
#include "player/cartridge_cases.h"
#include "player/combat_work.h"
#include "player/gun_fire.h"

namespace {

using orvek::NJS_VECTOR;

// Adds two helpers to the combat fixture, whose work record holds the shooter and whose fake world
// logs the effects, lights, vibrations and reports of a call. The tests index into those logs, so
// the order of requests matters.
class GunFireEffects : public player_test::CombatWorkTest {
 protected:
  // Moves a point from the joint's own space into the world with the joint's current matrix.
  NJS_VECTOR through_hand(int joint, NJS_VECTOR p) const {
    NJS_VECTOR out;
    orvek::njCalcPoint(work->plp.matrix[joint], p, out);
    return out;
  }
  // Counts entries equal to the whole text, so a repeated report can be told from a single one.
  std::size_t reports_of(const char* text) const {
    return static_cast<std::size_t>(std::count(world.report_log.begin(), world.report_log.end(), text));
  }
};

TEST_F(GunFireEffects, Weapon12sFlashTurnsByTheCaseRing) {
  for (const auto& [ring, angle] : {std::pair{0, 8192}, std::pair{1, 5461}, std::pair{2, 5461}, std::pair{3, 8192}}) {
    // Emptied on each pass, so that effects[0] is the flash of this shot and not of the one
    // before.
    world.effects.clear();
    world.sys.case_ring = ring;
    orvek::gkSetGunFire(work, 12, 9, 0, 0);
    ASSERT_FALSE(world.effects.empty());
    const ORVEK_CB_EFFECT& flash = world.effects[0].request;
    EXPECT_EQ(flash.ax, angle) << ring;
    EXPECT_EQ(flash.mdlver, ring % 3 == 0 ? 1 : 0) << ring;
    EXPECT_EQ(flash.linked, 1u);  // weapon 12's flash hangs on the joint
  }
}

TEST_F(GunFireEffects, Weapon22sLeftHandFlashesAtItsOwnPointsWhileTheLightMirrors) {
  orvek::gkSetGunFire(work, 22, 13, 1, 0);
  ASSERT_GE(world.effects.size(), 2u);
  // The point is given in the left hand's space and has to go through joint 13's matrix before it
  // can be compared.
  const NJS_VECTOR want = through_hand(13, {-2.7218f, 0.1032f, -4.205f});
  for (int k = 0; k < 2; ++k) {  // the flash and the second flash
    EXPECT_FLOAT_EQ(world.effects[k].request.position[0], want.x) << k;
    EXPECT_FLOAT_EQ(world.effects[k].request.position[2], want.z) << k;
  }
  ASSERT_EQ(world.lights.size(), 1u);
  // The light request carries floats as bit patterns in its words; bit_cast reads them without a
  // numeric conversion.
  EXPECT_EQ(std::bit_cast<float>(world.lights[0].words[13]), -8.28f);
  EXPECT_EQ(std::bit_cast<float>(world.lights[0].words[14]), 1.62f);
}

TEST_F(GunFireEffects, TheLightNeedsNoEffectTableAndOnlyAPadVibrates) {
  // Without the table the flash is left out and reported once, while the light and the vibration
  // still happen.
  work->tables.wpn_eff_tab = nullptr;
  orvek::gkSetGunFire(work, 3, 9, 0, 0);
  EXPECT_EQ(world.lights.size(), 1u);
  EXPECT_EQ(world.lights[0].words[2], 1u);  // the pad-driven player's light
  EXPECT_TRUE(world.effects.empty());
  EXPECT_EQ(reports_of("WpnEffTab (weapon)"), 1u);
  EXPECT_EQ(world.vibrations, (std::vector<std::int32_t>{0}));  // weapon 3's pattern
  // With this bit cleared the second shot adds a light but no vibration, so the vibration count
  // stays at 1.
  work->plp.act_flg &= ~0x40000000u;
  work->plp.lgt_no = 4;
  orvek::gkSetGunFire(work, 3, 9, 0, 0);
  EXPECT_EQ(world.vibrations.size(), 1u);
  EXPECT_EQ(world.lights[1].words[2], 2u);  // another owner: its own light slot
  EXPECT_EQ(world.lights[1].words[3], 4u);
}

TEST_F(GunFireEffects, TheCaseRingWrapsAndARefusalKeepsIt) {
  // The ring has 32 places, so 32 cases from 5 lead back to 5. Entry k holds (5 + k) % 32: entry
  // 26 is 31 and entry 27 is 0.
  world.sys.case_ring = 5;
  for (int i = 0; i < 32; ++i) orvek::gkSetYakkyou(work, 3, 9, 0);
  EXPECT_EQ(world.sys.case_ring, 5);
  // The ring index went into each case request in turn.
  std::vector<std::int32_t> rings;
  for (const auto& e : world.effects)
    if (e.request.flg == 0x00040601u) rings.push_back(e.request.flr_no);
  ASSERT_EQ(rings.size(), 32u);
  EXPECT_EQ(rings[0], 5);
  EXPECT_EQ(rings[26], 31);
  EXPECT_EQ(rings[27], 0);
  // A refused effect leaves the ring index alone, yet output.cases still counts the call: 32 + 1 =
  // 33.
  world.effect_result = -1;
  orvek::gkSetYakkyou(work, 3, 9, 0);
  EXPECT_EQ(world.sys.case_ring, 5);
  EXPECT_EQ(work->plp.output.cases, 33);
}

TEST_F(GunFireEffects, Weapon8EjectsOnRightShotsTwoAndFourAndLeftShotsOneAndThree) {
  std::vector<int> right, left;
  // Numbered across both hands, the eight calls alternate right and left, and calls 2, 3, 6 and 7
  // eject.
  for (int shot = 1; shot <= 4; ++shot) {
    const std::int32_t before = work->plp.output.cases;
    orvek::gkSetYakkyou(work, 8, 9, 0);
    if (work->plp.output.cases > before) right.push_back(shot);
    // Read again after the right shot, so that its case is not credited to the left hand.
    const std::int32_t mid = work->plp.output.cases;
    orvek::gkSetYakkyou(work, 8, 13, 1);
    if (work->plp.output.cases > mid) left.push_back(shot);
  }
  EXPECT_EQ(right, (std::vector<int>{2, 4}));
  EXPECT_EQ(left, (std::vector<int>{1, 3}));
}

TEST_F(GunFireEffects, Weapon12ReportsItsSmokeOncePerCase) {
  // The report does not end the call: three shots leave three reports and three cases.
  for (int i = 0; i < 3; ++i) orvek::gkSetYakkyou(work, 12, 9, 0);
  EXPECT_EQ(reports_of("gkSetYakkyou Waffe 12 Rauch (gkEff002, pwksub:3350)"), 3u);
  EXPECT_EQ(work->plp.output.cases, 3);
}

TEST_F(GunFireEffects, TheWorldsEntriesReportAMissingJoint) {
  orvek::GunFireRecord gun;
  // First a valid record with a refused joint number, then a null record with a usable joint: both
  // give the same report.
  orvek::set_gun_fire_from_nodes(&world.tables, &services, &world.sys, &gun, 3, 64, 0, 0);
  orvek::set_gun_fire_from_nodes(&world.tables, &services, &world.sys, nullptr, 3, 9, 0, 0);
  EXPECT_EQ(reports_of("gkSetGunFire owP[jno]"), 2u);
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  orvek::set_yakkyou_from_nodes(&world.tables, &services, &world.sys, m, nullptr, 3, 9, 0);
  orvek::set_yakkyou_from_nodes(&world.tables, &services, &world.sys, m, m, 3, -1, 0);
  EXPECT_EQ(reports_of("gkSetYakkyou owP[jno]"), 2u);
  EXPECT_TRUE(world.effects.empty());
  // With both matrices and joint 9 effects do appear, so the empty log above is due to the refused
  // arguments.
  orvek::set_yakkyou_from_nodes(&world.tables, &services, &world.sys, m, m, 3, 9, 0);
  EXPECT_FALSE(world.effects.empty());
}

}  // namespace

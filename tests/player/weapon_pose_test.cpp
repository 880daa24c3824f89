// The weapon pose record's sequences (kick, slide, drum) and the two-handed
// chest turn, in the fake combat world.
#include <gtest/gtest.h>

#include "fixtures/combat_world.h"
#include "player/combat_work.h"
#include "player/weapon_pose.h"

namespace {

class WeaponPose : public testing::Test {
 protected:
  void SetUp() override {
    services = world.services();
    work = orvek::weapon_work_create(&world.tables, &services);
    ASSERT_NE(work, nullptr);
    ORVEK_COMBAT_PLAYER& p = work->plp;
    p.sys = &world.sys;
    p.mode0 = p.mode1 = 1;
    world.pose(p);
  }
  void TearDown() override { orvek::weapon_work_destroy(work); }
  ORVEK_CB_WEAPON_OBJECT& exp0() { return work->plp.exp0; }
  fixtures::CombatWorld world;
  ORVEK_COMBAT_SERVICES services;
  ORVEK_COMBAT_WORK* work = nullptr;
};

TEST_F(WeaponPose, TheKickRisesInSinglePrecisionAndEndsOnTheEighthTick) {
  exp0().flags = 0x40081 | 0x80000;
  std::vector<float> want = {-0.3f, -0.5f};
  for (float k = -0.5f; want.size() < 7;) want.push_back(k += 0.1f);
  for (std::size_t i = 0; i < want.size(); ++i) {
    orvek::gkActionWeapon(work);
    EXPECT_EQ(exp0().kick, want[i]) << i;
    EXPECT_NE(exp0().flags & 0x80000u, 0u) << i;
  }
  EXPECT_LT(want.back(), 0.0f);
  EXPECT_GT(want.back(), -1e-7f);
  orvek::gkActionWeapon(work);  // the eighth tick
  EXPECT_EQ(exp0().kick, 0.0f);
  EXPECT_EQ(exp0().flags & 0x80000u, 0u);
  EXPECT_EQ(exp0().step, 0);
}

TEST_F(WeaponPose, KickAndSlideTogetherRunNeither) {
  exp0().flags = 0x40081 | 0x80000 | 0x400000;
  exp0().kick = -0.25f;
  for (int i = 0; i < 12; ++i) orvek::gkActionWeapon(work);
  EXPECT_EQ(exp0().kick, -0.25f);
  EXPECT_EQ(exp0().step, 0);
  EXPECT_EQ(exp0().flags & 0x480000u, 0x480000u);
}

TEST_F(WeaponPose, TheSlideOfTheFirstCharacterTakesNineTicks) {
  exp0().flags = 0x400000;
  const float want[9] = {-0.16f, -0.32f, -0.48f, -0.64f, -0.8f, -0.64f, -0.48f, -0.32f, -0.16f};
  for (const float k : want) {
    orvek::gkActionWeapon(work);
    EXPECT_FLOAT_EQ(exp0().kick, k);
  }
  orvek::gkActionWeapon(work);
  EXPECT_EQ(exp0().flags & 0x400000u, 0u);
  EXPECT_EQ(exp0().kick, 0.0f);
}

TEST_F(WeaponPose, TheDrumWindsUpWithSmokeAndStepsBack) {
  struct Case {
    std::int32_t ply, limit, wind_ticks;
    bool ends;           // step 1 ends the sequence (else it rests at 0)
    std::int32_t back_ticks;  // ticks of step 1 until it ends or rests
  };
  for (const Case c : {Case{0, 18204, 11, false, 4}, Case{1, 21845, 9, true, 6}}) {
    SCOPED_TRACE(c.ply);
    work->plp.ply_id = c.ply;
    world.effects.clear();
    exp0() = {};
    exp0().flags = 0x800000;
    exp0().joint = 9;
    for (int t = 0; t < c.wind_ticks; ++t) orvek::gkActionWeapon(work);
    EXPECT_EQ(exp0().drum, c.limit);
    EXPECT_EQ(world.effects.size(), static_cast<std::size_t>(c.wind_ticks));  // one smoke each
    EXPECT_EQ(world.effects.back().request.type, 9);
    orvek::gkActionWeapon(work);  // at the limit: no more smoke
    EXPECT_EQ(world.effects.size(), static_cast<std::size_t>(c.wind_ticks));
    exp0().step = 1;  // the lever's second sound
    for (int t = 0; t < c.back_ticks; ++t) orvek::gkActionWeapon(work);
    if (c.ends) {
      EXPECT_EQ(exp0().flags & 0x800000u, 0u);
      EXPECT_EQ(exp0().drum, 0);
    } else {
      EXPECT_EQ(exp0().drum, 0);
      for (int t = 0; t < 5; ++t) orvek::gkActionWeapon(work);
      EXPECT_EQ(exp0().flags & 0x800000u, 0x800000u);  // stays in step 1
      EXPECT_EQ(exp0().step, 1);
    }
  }
}

TEST_F(WeaponPose, AFullSpreadTurnsChestAndHeadTowardHalfTheRightGun) {
  ORVEK_COMBAT_PLAYER& p = work->plp;
  p.wpn_no = 8;  // two-handed
  p.mode2 = 65;
  p.gun_ay = 0;
  p.gun_ay2 = 8000;
  p.spread = 65536;
  orvek::gkAimArms(work);
  EXPECT_EQ(p.node[5].ang[1], 1000);  // a quarter of the way to 4000
  EXPECT_EQ(p.node[4].ang[1], 1000);
  EXPECT_NE(p.override_mask[0] & (1u << 5), 0u);
  EXPECT_NE(p.override_mask[0] & (1u << 4), 0u);
  EXPECT_NE(p.node_flags[7] & 2u, 0u);  // the arms are held by the aim
  // Outside weapon control the arms are let go.
  p.mode1 = 0;
  orvek::gkAimArms(work);
  EXPECT_EQ(p.node_flags[7] & 2u, 0u);
  EXPECT_EQ(p.arm_ay2, 0);
}

}  // namespace

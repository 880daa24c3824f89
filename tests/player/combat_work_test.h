#pragma once
// The combat work the weapon routines' tests run on: created over the fake
// combat world with its tables and services, posed, and the shared weapon
// run state reset around each test.
#include <gtest/gtest.h>

#include "fixtures/combat_world.h"
#include "player/combat_work.h"

namespace player_test {

class CombatWorkTest : public testing::Test {
 protected:
  void SetUp() override {
    orvek::reset_weapon_run_state();
    services = world.services();
    work = orvek::weapon_work_create(&world.tables, &services);
    ASSERT_NE(work, nullptr);
    work->plp.sys = &world.sys;
    world.pose(work->plp);
  }
  void TearDown() override {
    orvek::weapon_work_destroy(work);
    orvek::reset_weapon_run_state();
  }
  fixtures::CombatWorld world;
  ORVEK_COMBAT_SERVICES services;
  ORVEK_COMBAT_WORK* work = nullptr;
};

}  // namespace player_test

// The world's binding of the stand routine.
#include <gtest/gtest.h>

#include <cstdint>

#include "player/player_action.h"
#include "world/world.h"

namespace {

using orvek::ORVEK_PLAYER_ACTION;

struct WorldHost {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 7;
  std::int64_t clock = 0x30000;
};

TEST(StandPlayerMotion, WorldBindsThePlayerAndCountsStands) {
  WorldHost host;
  orvek::World world(&host.pose, &host.motion, &host.clock, nullptr, "data", "mods", 3);
  EXPECT_FALSE(world.stand_player_motion());
  EXPECT_TRUE(
      world.diagnostics.contains("gkStandPlayerMotion (player:1114): kein Spielerwerk gebunden (bind_player_action)"));
  EXPECT_EQ(world.player_stands, 0u);

  ORVEK_PLAYER_ACTION a;
  orvek::init_motion_state(a, 0, 0, 0, 0, 0, 3);
  a.mode2 = 3;
  host.pose.x = 12.5f;
  host.pose.z = -3.0f;
  world.player_entity.hp = 200;
  world.flag_substitutes.bank14 = 0x40018000u;
  world.flag_substitutes.bank13 = 0x4;
  world.bind_player_action(&a);
  EXPECT_TRUE(world.stand_player_motion());
  EXPECT_EQ(world.player_stands, 1u);
  EXPECT_EQ(a.mode2, 0);
  EXPECT_EQ(a.stand_x, 12.5f);
  EXPECT_EQ(a.stand_z, -3.0f);
  EXPECT_EQ(a.mtn_no, 42u);
  EXPECT_EQ(world.flag_substitutes.bank14, 0x40000000u);
  EXPECT_EQ(world.flag_substitutes.bank13, 0x8);
  EXPECT_EQ(host.pose.x, 12.5f);
  EXPECT_EQ(world.player_control[0], 1);
  // Without a player body the stand motion is missing and reported.
  EXPECT_TRUE(world.diagnostics.contains("gkSetMotion: plp->mnwP[mtn_no] fehlt in der Spielerbibliothek"));
  EXPECT_TRUE(world.diagnostics.contains("gkStandPlayerMotion: plp->stflg 0x280000 (Inventar) nicht gebunden"));
  EXPECT_EQ(host.motion, 7u);
}

}  // namespace

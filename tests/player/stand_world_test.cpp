// The world's binding of the stand routine.
#include <gtest/gtest.h>

#include <cstdint>

#include "assets/player_asset.h"
#include "fixtures/sample_players.h"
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
  // Without a player body any motion is taken: the host's motion record
  // holds the stand motion at frame 0 and nothing is missing.
  EXPECT_FALSE(world.diagnostics.contains("gkStandPlayerMotion: gkSetMotion: plp->mnwP[mtn_no] fehlt in der Spielerbibliothek"));
  EXPECT_TRUE(world.diagnostics.contains("gkStandPlayerMotion: plp->stflg 0x280000 (Inventar) nicht gebunden"));
  EXPECT_EQ(host.motion, 42u);
  EXPECT_EQ(host.clock, 0);
}

// The stand's callbacks end every hold on the player, give it its own motion
// library back, and report a motion the loaded body lacks under the stand's
// name.
TEST(StandPlayerMotion, CallbacksReleaseThePlayerAndCheckTheBody) {
  WorldHost host;
  orvek::World world(&host.pose, &host.motion, &host.clock, nullptr, "data", "mods", 3);
  ORVEK_PLAYER_ACTION a;
  orvek::init_motion_state(a, 0, 0, 0, 0, 0, 3);
  world.bind_player_action(&a);
  world.player_control[1] = 4;
  world.player_control[2] = 2;
  world.player_control[3] = 9;
  world.player_model.grab.held = 1;
  world.player_model.grab.pose_from_library = 1;
  world.player_exchange.player_motion_locked = 1;
  world.player_exchange.player_special_move = 1;
  world.player_control_request.active = 1;
  world.player_control_request.value = 5;
  world.push_active = 1;
  world.native_player_motions = 1;
  ASSERT_TRUE(world.stand_player_motion());
  EXPECT_EQ(world.player_control[0], 1);
  EXPECT_EQ(world.player_control[1], 0);
  EXPECT_EQ(world.player_control[2], 0);
  EXPECT_EQ(world.player_control[3], 0);
  EXPECT_EQ(world.player_model.grab.held, 0);
  EXPECT_EQ(world.player_model.grab.pose_from_library, 0);
  EXPECT_EQ(world.player_exchange.player_motion_locked, 0);
  EXPECT_EQ(world.player_exchange.player_special_move, 0);
  EXPECT_EQ(world.player_control_request.active, 0);
  EXPECT_EQ(world.player_control_request.value, 5);  // only the active byte ends
  EXPECT_EQ(world.push_active, 0);
  EXPECT_EQ(world.native_player_motions, 0);

  // A weapon type outside the stand table asks for a motion no body has.
  const orvek::PlayerAsset body(fixtures::sample_player_record(), false);
  world.player_asset = &body;
  a.wpntp = 2;
  host.clock = 0x50000;
  ASSERT_TRUE(world.stand_player_motion());
  EXPECT_EQ(host.motion, 65535u);
  EXPECT_EQ(host.clock, 0);
  EXPECT_TRUE(world.diagnostics.contains("gkStandPlayerMotion: gkSetMotion: plp->mnwP[mtn_no] fehlt in der Spielerbibliothek"));
  world.player_asset = nullptr;
}

}  // namespace

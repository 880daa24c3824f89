// The world's own event motion step on the player: how each variant starts,
// plays, holds and stops the motion, where the motion comes from, and that
// the position pass runs it for a held player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "assets/player_asset.h"
#include "fixtures/sample_players.h"
#include "player/gk_set_motion.h"
#include "player/player_action.h"
#include "world/world.h"

namespace {

using orvek::World;

struct MotionWorldHost {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 7;
  std::int64_t clock = 0;
};

// What the last posing call was given.
struct PoseCall {
  orvek::ORVEK_MOTION_STATE state;
  std::int32_t increment = 0;
  std::uint32_t mode = 0;
  std::uint32_t frames = 0;
  std::size_t nodes = 0;
  int calls = 0;
};
PoseCall g_call;

int recording_set_motion(orvek::ORVEK_MOTION_STATE& state, std::int32_t increment, std::uint32_t mtn_md,
                         const orvek::DecodedMotion* clip, std::span<const std::int8_t>,
                         std::span<orvek::ModelPose> objects, std::span<const std::uint32_t>, std::string* report) {
  g_call.state = state;
  g_call.increment = increment;
  g_call.mode = mtn_md;
  g_call.frames = clip ? clip->frames : 0;
  g_call.nodes = objects.size();
  ++g_call.calls;
  if (report && state.frm_no < 0) *report = "negative frame";
  if (state.hokan_count > 0) --state.hokan_count;
  return orvek::motion_clock_advance(state, increment, mtn_md, clip ? clip->frames : 0);
}

struct EventMotionWorld {
  MotionWorldHost host;
  World world{&host.pose, &host.motion, &host.clock, nullptr, "data", "mods", 3};
  orvek::PlayerAsset body{fixtures::sample_player_record(), false};
  orvek::ORVEK_PLAYER_ACTION action;

  EventMotionWorld() {
    g_call = {};
    world.player_asset = &body;
    world.set_motion_routine = &recording_set_motion;
    world.player_motion_rate = 0x10000;
    world.player_exchange.word17 = 0x22;  // mode word with the event bit
    world.player_exchange.hokan_count = 8;
    orvek::init_motion_state(action, 0, 0, 0, 0, 2, 3);
    world.bind_player_action(&action);
  }
  std::int32_t frame() const { return static_cast<std::int32_t>(host.clock >> 16); }
};

TEST(WorldEventMotion, VariantsStartPlayHoldAndStop) {
  struct Case {
    std::int32_t variant;
    std::int32_t limit;
    std::uint8_t first_step;
  };
  for (const Case c : {Case{0, 0, 1}, Case{1, 10, 3}, Case{2, 0, 4}}) {
    SCOPED_TRACE(c.variant);
    EventMotionWorld t;
    t.world.player_exchange.event_motion = {35, 0, c.variant, c.limit};
    t.host.clock = 0;
    t.world.pl_smove08();
    EXPECT_EQ(t.world.player_control[3], c.first_step);
    EXPECT_EQ(t.host.motion, 35u);
    EXPECT_EQ(t.world.player_exchange.word19, 0xC000);
    EXPECT_EQ(t.world.player_exchange.word17, 0x20);  // the event bit is cleared
    // The pose: the clock, the blend count and rate, the player's rate and
    // mode word, one node per body node.
    ASSERT_EQ(g_call.calls, 1);
    EXPECT_EQ(g_call.state.frm_no, 0);
    EXPECT_EQ(g_call.state.hokan_count, 8);
    EXPECT_EQ(g_call.state.hokan_rate, 0xC000);
    EXPECT_EQ(g_call.increment, 0x10000);
    EXPECT_EQ(g_call.mode, 0x20u);
    EXPECT_EQ(g_call.frames, 24u);
    EXPECT_EQ(g_call.nodes, t.body.rest_poses.size());
    EXPECT_EQ(t.world.player_exchange.hokan_count, 7);  // the routine's count is kept
    EXPECT_TRUE(t.world.player_model.motion_pose.is_valid());
    EXPECT_EQ(t.world.player_model.motion_pose.motion, 35u);

    // The frames posed once the motion has settled.
    std::int32_t low = 1 << 30, high = -1;
    for (int tick = 0; tick < 60; ++tick) {
      t.world.pl_smove08();
      if (tick >= 30) {
        low = std::min(low, g_call.state.frm_no >> 16);
        high = std::max(high, g_call.state.frm_no >> 16);
      }
    }
    switch (c.variant) {
      case 0:  // played once: at the last frame the step ends with a short blend
        EXPECT_EQ(t.world.player_control[3], 2);
        EXPECT_EQ(t.world.player_exchange.hokan_count, 0);
        EXPECT_EQ(t.world.player_exchange.word19, 0xC000);
        break;
      case 1:  // held just before the limit; the clock stands on the frame after it
        EXPECT_EQ(t.world.player_control[3], 3);
        EXPECT_EQ(low, 8);
        EXPECT_EQ(high, 8);
        EXPECT_EQ(t.frame(), 9);
        break;
      case 2:  // stopped where it stood: the forward clock brings it back each tick
        EXPECT_EQ(t.world.player_control[3], 4);
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 0);
        EXPECT_EQ(t.frame(), 1);
        EXPECT_EQ(t.world.player_exchange.event_motion.frame_limit, 1);
        break;
    }
  }
}

// Motion 42 is the stand row of the player's weapon and danger level, posed
// when the body has that motion and not otherwise; a level outside the table
// is reported. Library 1 plays the room's table.
TEST(WorldEventMotion, StandRowAndLibraries) {
  for (const std::int32_t level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    EventMotionWorld t;
    t.action.dmlvl = level;
    t.world.player_exchange.event_motion = {42, 0, 0, 0};
    t.world.pl_smove08();
    EXPECT_EQ(t.host.motion, 42u + static_cast<std::uint32_t>(level));  // weapon 0's stand of that level
    ASSERT_EQ(g_call.calls, 1);
    EXPECT_EQ(g_call.frames, 4u);
    EXPECT_EQ(t.world.player_model.motion_pose.motion, 42u + static_cast<std::uint32_t>(level));
    EXPECT_FALSE(t.world.diagnostics.contains("pl_smove08: PlMtnAct-Zeile ausserhalb der Tabelle"));
  }
  {
    EventMotionWorld t;
    t.body.motions[44].reset();  // a body without the stand of danger level 2
    t.world.player_exchange.event_motion = {42, 0, 0, 0};
    t.world.pl_smove08();
    EXPECT_EQ(t.host.motion, 44u);
    EXPECT_EQ(g_call.calls, 0);
    EXPECT_FALSE(t.world.diagnostics.contains("pl_smove08: PlMtnAct-Zeile ausserhalb der Tabelle"));
  }
  {
    EventMotionWorld t;
    t.action.dmlvl = 3;
    t.world.player_exchange.event_motion = {42, 0, 0, 0};
    t.world.pl_smove08();
    EXPECT_EQ(t.host.motion, 0xFFFFu);
    EXPECT_EQ(g_call.calls, 0);
    EXPECT_TRUE(t.world.diagnostics.contains("pl_smove08: PlMtnAct-Zeile ausserhalb der Tabelle"));
  }
  {
    EventMotionWorld t;
    t.world.room_motions.resize(3);
    t.world.room_motions[2].frames = 5;
    t.world.player_exchange.event_motion = {2, 1, 0, 0};
    t.host.clock = -0x10000;  // the posing routine's report carries the step's name
    t.world.pl_smove08();
    EXPECT_EQ(t.world.native_player_motions, 1);
    ASSERT_EQ(g_call.calls, 1);
    EXPECT_EQ(g_call.frames, 5u);
    EXPECT_TRUE(t.world.diagnostics.contains("negative frame (plp, pl_smove08)"));
  }
}

// A held player on special move 08 is moved by the world's own step during
// the position pass; control mode 4 holds it.
TEST(WorldEventMotion, PositionPassRunsItForAHeldPlayer) {
  EventMotionWorld t;
  t.world.sp_flags = 1;
  t.world.player_model.grab.held = 1;
  t.world.player_exchange.player_special_move = 1;
  t.world.player_exchange.event_motion = {35, 0, 0, 0};
  t.world.player_exchange.player_control_mode = 4;
  t.world.position_pass();
  EXPECT_EQ(t.host.motion, 7u);
  t.world.player_exchange.player_control_mode = 0;
  t.world.position_pass();
  EXPECT_EQ(t.host.motion, 35u);
  EXPECT_EQ(t.world.player_control[3], 1);
  EXPECT_FALSE(t.world.diagnostics.contains("pl_smove08: not built yet"));
}

}  // namespace

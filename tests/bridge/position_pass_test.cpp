// The position pass: the held player's clock, the motion-end flag, the safe
// position and its anchor, the one-pass node overrides and the trace line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/player_asset.h"
#include "enemies/enemy_player.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_players.h"
#include "fixtures/scoped_env.h"

namespace {

using orvek::World;

constexpr std::int64_t kFrame = 0x10000;
constexpr std::uint32_t kMotionEnded = 0x400000;

const orvek::PlayerAsset& pass_sample_body() {
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
  return asset;
}

// A world with the sample body and the player running (sp_flags mask 1).
struct PlayerWorld : fixtures::BareWorld {
  PlayerWorld() {
    world.player_asset = &pass_sample_body();
    world.sp_flags = 0x1;
  }
};

// The motion step as the position pass hands it over; it leaves the clock.
int still_motion(orvek::ORVEK_MOTION_STATE&, std::int32_t, std::uint32_t, const orvek::DecodedMotion* clip,
                 std::span<const std::int8_t>, std::span<orvek::ModelPose>, std::span<const std::uint32_t>,
                 std::string*) {
  return clip ? 0 : -3;
}

TEST(PositionPass, AHeldPlayersClockRunsAndWraps) {
  // Motion 0 has 4 frames; motion 1 is absent from the sample body.
  struct Case {
    const char* name;
    std::uint64_t motion;
    std::int64_t clock, rate;
    std::int32_t control_mode;
    std::int64_t want;
    bool held = true;
    bool set_motion = false;
  };
  const Case cases[] = {
      {"one step", 0, kFrame, kFrame, 0, 2 * kFrame},
      {"exactly the end wraps to 0", 0, 3 * kFrame, kFrame, 0, 0},
      {"past the end", 0, 3 * kFrame + 5, kFrame, 0, 5},
      {"a negative clock keeps its sign", 0, -0x8000, -kFrame, 0, -0x18000},
      {"far below keeps its sign", 0, -4 * kFrame - 7, -kFrame, 0, -kFrame - 7},
      {"control mode 4 holds it", 0, kFrame, kFrame, 4, kFrame},
      {"a motion the body lacks runs unwrapped", 1, 9 * kFrame, kFrame, 0, 10 * kFrame},
      {"not held", 0, kFrame, kFrame, 0, kFrame, false},
      {"an enemy sets the motion", 0, kFrame, kFrame, 0, kFrame, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld b;
    b.world.set_motion_routine = &still_motion;
    b.motion = c.motion;
    b.clock = c.clock;
    b.world.player_motion_rate = c.rate;
    b.world.player_model.grab.held = c.held;
    b.world.player_exchange.player_control_mode = c.control_mode;
    b.world.player_exchange.player_set_motion = c.set_motion;
    b.world.position_pass();
    EXPECT_EQ(b.clock, c.want);
  }
}

TEST(PositionPass, AHeldPlayerOnRoomMotionsWrapsByTheRoomList) {
  PlayerWorld b;
  b.world.player_model.grab.held = 1;
  b.world.native_player_motions = 1;
  b.world.room_motions.resize(3);
  b.world.room_motions[2].frames = 5;
  b.world.player_motion_rate = kFrame;
  b.motion = 2;
  b.clock = 4 * kFrame;
  b.world.position_pass();
  EXPECT_EQ(b.clock, 0);
  // A motion of no frames, or none pass_at all, leaves the clock where it is.
  for (std::uint64_t motion : {0u, 7u}) {
    b.motion = motion;
    b.clock = 3 * kFrame;
    b.world.position_pass();
    EXPECT_EQ(b.clock, 3 * kFrame) << motion;
  }
}

TEST(PositionPass, TheMotionEndBitFollowsTheLastFrame) {
  struct Case {
    std::int64_t clock;
    bool ended;
  };
  // Motion 0: 4 frames, so frame 3 is the last.
  const Case cases[] = {{0, false},          {kFrame, false},          {2 * kFrame + 0xFFFF, false},
                        {3 * kFrame, true},  {3 * kFrame + 0x8000, true}, {-2 * kFrame, true},
                        {-kFrame + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    PlayerWorld b;
    b.world.set_motion_routine = &still_motion;
    b.world.player_exchange.player_set_motion = 1;
    b.world.flag_substitutes.bank13 = c.ended ? 0 : static_cast<std::int32_t>(kMotionEnded);
    b.clock = c.clock;
    b.world.mark_player_motion_end();
    EXPECT_EQ((static_cast<std::uint32_t>(b.world.flag_substitutes.bank13) & kMotionEnded) != 0, c.ended);
  }
  // Locked, or the player not running: the bit stays.
  PlayerWorld b;
  b.world.set_motion_routine = &still_motion;
  b.world.player_exchange.player_set_motion = 1;
  b.world.player_exchange.player_motion_locked = 1;
  b.clock = 3 * kFrame;
  b.world.mark_player_motion_end();
  EXPECT_EQ(b.world.flag_substitutes.bank13 & static_cast<std::int32_t>(kMotionEnded), 0);
  // A motion the body lacks: reported, the bit stays.
  b.world.player_exchange.player_motion_locked = 0;
  b.motion = 1;
  b.world.mark_player_motion_end();
  EXPECT_EQ(b.world.flag_substitutes.bank13 & static_cast<std::int32_t>(kMotionEnded), 0);
  EXPECT_TRUE(b.world.diagnostics.contains("gkSetMotion(plp): mnwPb[mtn_no] fehlt"));
}

TEST(PositionPass, ActingForTheSecondPlayerChangesNothing) {
  // The world acts for a second player that has no partner actor: every
  // exchange is refused, and player 1 stays as it was.
  PlayerWorld b;
  b.world.set_motion_routine = &still_motion;
  b.world.player_exchange.player_set_motion = 1;
  b.world.acting_player = 1;
  b.world.player_exchange.player2_present = 1;
  b.clock = 3 * kFrame;
  b.world.mark_player_motion_end();
  EXPECT_EQ(b.world.flag_substitutes.bank13 & static_cast<std::int32_t>(kMotionEnded), 0);
  const orvek::DecodedMotion* record = &b.world.room_motions.emplace_back();
  EXPECT_EQ(b.world.set_motion_plp(0x10000, &record), -2);
  EXPECT_EQ(record, nullptr);
  ORVEK_ENEMY_PLAYER state{};
  state.px = 99;
  state.mode0 = 5;
  EXPECT_FALSE(b.world.write_player_state(state));
  EXPECT_EQ(b.pose.x, 0);
  EXPECT_FALSE(b.world.read_player_state(state));
  EXPECT_EQ(b.world.acting_player_fields().flg, nullptr);
  EXPECT_EQ(b.clock, 3 * kFrame);
}

orvek::BoneMatrix pass_at(float x, float y, float z) {
  orvek::BoneMatrix m;
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1;
  m.m[12] = x;
  m.m[13] = y;
  m.m[14] = z;
  return m;
}

// The per-character tables of the enemy families key by the player record's
// ply_id: the world's character (0 to 3; --player 11 is character 1), whose
// step height follows it.
TEST(PositionPass, ThePlayerRecordCarriesTheCharacterAndItsStep) {
  const struct {
    std::int32_t character, ply_id;
    float step;
  } cases[] = {{0, 0, 15.5f}, {1, 1, 16.5f}, {3, 3, 16.5f}, {7, 0, 15.5f}};
  for (const auto& c : cases) {
    PlayerWorld b;
    b.world.player_character = c.character;
    ORVEK_ENEMY_PLAYER state{};
    ASSERT_TRUE(b.world.read_player_state(state));
    EXPECT_EQ(state.ply_id, c.ply_id) << c.character;
    EXPECT_FLOAT_EQ(state.reach[1], c.step) << c.character;
  }
}

TEST(PositionPass, TheSafePositionAndItsAnchor) {
  PlayerWorld b;
  b.pose = {5, 2, 7};
  b.world.flag_substitutes.bank14 = 0x1000000;  // frozen
  b.world.position_pass();
  EXPECT_EQ(b.world.player_exchange.last_player_position_valid, 0);

  b.world.flag_substitutes.bank14 = 0;
  b.world.position_pass();
  EXPECT_EQ(b.world.player_exchange.last_player_position_valid, 1);
  EXPECT_EQ(b.world.player_exchange.last_player_position.x, 5);
  EXPECT_EQ(b.world.player_exchange.last_player_position.z, 7);

  // The anchor follows node 0's x and z pass_at the player's height in steps
  // above 0.3.
  struct Step {
    float x;
    float want;
  };
  b.world.player_exchange.player_anchor = {0, 2, 0};
  for (const Step s : {Step{0.2f, 0.0f}, Step{0.3f, 0.0f}, Step{0.31f, 0.31f}, Step{0.5f, 0.31f}, Step{0.62f, 0.62f}}) {
    b.world.player_matrices = {pass_at(s.x, 40, 0)};
    b.world.position_pass();
    EXPECT_EQ(b.world.player_exchange.player_anchor.x, s.want) << s.x;
    EXPECT_EQ(b.world.player_exchange.player_anchor.y, 2) << s.x;
  }
}

TEST(PositionPass, OnePassOverridesAreDropped) {
  PlayerWorld b;
  orvek::ModelNodeOverrides& overrides = b.world.entity(orvek::kEntityPlayer, 0).node_overrides;
  overrides[3].use_angle = true;
  overrides[4].use_angle = true;
  b.world.player_exchange.temp_player_overrides = {3, 9};
  b.world.position_pass();
  EXPECT_FALSE(overrides.contains(3));
  EXPECT_TRUE(overrides.contains(4));
  EXPECT_TRUE(b.world.player_exchange.temp_player_overrides.empty());
}

TEST(PositionPass, TheTraceWritesOneLinePerPass) {
  PlayerWorld b;
  b.pose = {1.5f, -2, 300.125f};
  b.world.player_control[0] = 2;
  b.world.player_control[1] = 1;
  b.world.flag_substitutes.bank13 = 0x918;
  b.world.player_state.arn = 0.5f;
  b.world.player_state.safe = {3, 0, 4};
  {
    fixtures::ScopedEnv off("ORVEK_POSITION_TRACE", nullptr);
    testing::internal::CaptureStderr();
    b.world.position_pass();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("POSITION_FRAME"), std::string::npos);
  }
  fixtures::ScopedEnv on("ORVEK_POSITION_TRACE", "1");
  testing::internal::CaptureStderr();
  b.world.position_pass();
  b.world.position_pass();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string line =
      "POSITION_FRAME pos=1.5,-2,300.125 mode=258 flg=918 stflg=40000000 floor=0 arn=0.5 arp=0 safe=3,4 body=0\n";
  std::size_t count = 0;
  for (std::size_t pass_at = err.find(line); pass_at != std::string::npos; pass_at = err.find(line, pass_at + 1)) ++count;
  EXPECT_EQ(count * line.size(), err.size()) << err;
  EXPECT_EQ(count, 2u);
}

}  // namespace

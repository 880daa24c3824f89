// The player's death on the host side: the cry, the collapse that slides and
// falls onto the ground, the lying motion after the collapse wraps, the
// ground as the lower of the floor table and the ground under node 2.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/player_loader.h"
#include "events/event_flags.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_players.h"
#include "host_support.h"
#include "runtime/player_control.h"
#include "runtime/player_death.h"
#include "runtime/room_load.h"

namespace {

using namespace orvek;

// A float32 model of the fall: from 5.0 above the ground the body drops by
// the fall speed, which starts at 0 and grows by 0.2 a tick up to 2.0; it
// lands exactly on the ground. Prints y's bits per collapse tick.
const char* const kFallModel = R"(
import struct, sys
import numpy as np
f = np.float32
ground = f(float(sys.argv[1])); y = ground + f(5.0); speed = f(0.0)
out = []
for tick in range(int(sys.argv[2])):
    if y > ground:
        y = f(y + speed)
        if speed > f(-2.0):
            speed = f(speed - f(0.2))
    if ground >= y:
        y = ground
    out.append('%08x' % struct.unpack('<I', struct.pack('<f', y))[0])
print(' '.join(out))
)";

std::string bits(float v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", std::bit_cast<std::uint32_t>(v));
  return text;
}

// A dying player in the start room: the sample body with collapse curves as
// long as the collapse motions (zero distances: the body falls in place),
// three node records at the placement, death started with `mode1`.
std::unique_ptr<Host> dying_host(std::uint8_t mode1) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  Host& h = *host;
  auto asset = make_shared_player_asset(fixtures::sample_player_record());
  asset->translation_curves[17].assign(10, 0.0f);
  asset->translation_curves[18].assign(10, 0.0f);
  h.player_asset = asset;
  h.world->bind_player_asset(h.player_asset.get());
  h.world->bind_player_action(&h.control_state);
  h.item_work.hp = -1;
  h.motion_index = 42;
  h.player_spawn = SceneSpawn{10.0f, 0.0f, 20.0f, 0x4000};
  init_motion_state(h.control_state, 10.0f, 20.0f, 0x4000, 0, 0, 42);
  h.event_vm->flags.word0(kSpFlg) |= 0x21;
  h.event_vm->flags.word0(kPlayerStFlg) = 0;
  h.world->player_control[0] = 3;
  h.world->player_control[1] = mode1;
  h.world->player_matrices.assign(3, BoneMatrix{});
  for (BoneMatrix& m : h.world->player_matrices) {
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    m.m[12] = 10.0f;
    m.m[14] = 20.0f;
  }
  return host;
}

std::vector<std::int32_t> death_voices(const Host& h) { return hosttest::sound_requests(h, "sound_play_player_voice"); }

TEST(PlayerDeath, CollapseByMode1ThenLyingOnTheWrapTick) {
  struct Case {
    std::uint8_t mode1;
    std::uint64_t collapse, lying;
    float slide;
  };
  for (const Case& c : {Case{0, 25, 26, 3.0f}, Case{1, 27, 28, -3.0f}}) {
    auto host = dying_host(c.mode1);
    Host& h = *host;
    h.event_vm->flags.word0(kTsFlg) |= 0x4000;  // the death ends the game
    player_control_step(h, 0, false, 0);
    EXPECT_EQ(death_voices(h), std::vector<std::int32_t>{1025});
    EXPECT_EQ(h.motion_index, c.collapse);
    EXPECT_EQ(h.player_control.damage_slide, c.slide);
    EXPECT_EQ(h.world->player_control[3], 1);
    EXPECT_EQ(h.control_state.hokan_rate, 0xC000);
    EXPECT_EQ(h.control_state.hokan_count, 7);  // 8, one used by this tick's pose
    EXPECT_EQ(h.event_vm->flags.word0(kPlayerStFlg) & 0x10000u, 0x10000u);
    EXPECT_EQ(h.event_vm->flags.word0(15) & 0x1u, 0x1u);
    // Frames 1 to 9 of the ten-frame collapse, then the wrap tick.
    for (int t = 0; t < 9; ++t) {
      player_control_step(h, 0, false, 0);
      ASSERT_EQ(h.world->player_control[3], 1) << t;
    }
    EXPECT_FALSE(h.game_over_request);
    player_control_step(h, 0, false, 0);
    EXPECT_EQ(h.world->player_control[3], 2);
    EXPECT_EQ(h.motion_index, c.lying);
    EXPECT_TRUE(h.game_over_request);
    EXPECT_EQ(h.event_vm->flags.word0(kTsFlg) & 0x4000u, 0u);
    for (int t = 0; t < 30; ++t) player_control_step(h, 0, false, 0);
    EXPECT_EQ(h.world->player_control[3], 2);
    EXPECT_EQ(h.motion_index, c.lying);
  }
}

TEST(PlayerDeath, FallMatchesTheFloat32ModelBitForBit) {
  auto host = dying_host(0);
  Host& h = *host;
  const float ground = player_ground_height(h);
  h.player_spawn.y = ground + 5.0f;
  // Without a player body in the room the slide hands the target back as it
  // is: the fall alone moves y.
  h.world->player_present = 0;
  player_control_step(h, 0, false, 0);  // the start tick does not fall
  std::vector<std::string> got;
  for (int t = 0; t < 9; ++t) {
    player_control_step(h, 0, false, 0);
    got.push_back(bits(h.player_spawn.y));
  }
  std::ostringstream ground_text;
  ground_text.precision(9);
  ground_text << ground;
  const fixtures::ProgramResult model = fixtures::run_program("/usr/bin/python3", {"-c", kFallModel, ground_text.str(), "9"});
  ASSERT_EQ(model.status, 0) << model.err;
  std::string joined;
  for (const std::string& b : got) joined += (joined.empty() ? "" : " ") + b;
  EXPECT_EQ(joined + "\n", model.out);
  EXPECT_EQ(h.player_spawn.y, ground);
}

TEST(PlayerDeath, GroundIsTheLowerOfTheFloorTableAndTheGroundUnderNode2) {
  auto host = dying_host(0);
  Host& h = *host;
  World& w = *h.world;
  const BoneMatrix& node2 = w.player_matrices[2];
  const float under = w.ground_position({node2.m[12], node2.m[13] + 1.0f, node2.m[14]});
  const std::int32_t level = w.floor_level({h.player_spawn.x, h.player_spawn.y, h.player_spawn.z});
  ASSERT_GE(level + 2, 0);
  float& entry = w.floor_heights[static_cast<std::size_t>(level + 2)];
  entry = under - 2.0f;
  EXPECT_EQ(player_ground_height(h), under - 2.0f);
  entry = under + 2.0f;
  EXPECT_EQ(player_ground_height(h), under);
}

TEST(PlayerDeath, ErrorTexts) {
  auto expect_text = [](Host& h, const char* text) {
    try {
      player_control_step(h, 0, false, 0);
      ADD_FAILURE() << "no error: " << text;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), text);
    }
  };
  {
    auto host = dying_host(0);
    host->world->player_matrices.resize(2);
    player_control_step(*host, 0, false, 0);  // the start tick needs no ground
    expect_text(*host, "gkCPM0_die: plp->mlwP->owP[2] not committed");
  }
  {
    auto host = dying_host(2);
    expect_text(*host, "gkCPM0_die: mode1 outside the original switch");
  }
  {
    auto host = dying_host(0);
    auto asset = std::make_shared<PlayerAsset>(*host->player_asset);
    asset->motions[25].reset();
    host->player_asset = asset;
    host->world->bind_player_asset(asset.get());
    expect_text(*host, "gkCPM0_die: player motion 25 missing");
  }
  {
    auto host = dying_host(0);
    auto asset = std::make_shared<PlayerAsset>(*host->player_asset);
    asset->translation_curves[17].resize(3);
    host->player_asset = asset;
    host->world->bind_player_asset(asset.get());
    for (int t = 0; t < 3; ++t) player_control_step(*host, 0, false, 0);
    expect_text(*host, "gkCPM0_die: frame outside translation curve");
  }
}

}  // namespace

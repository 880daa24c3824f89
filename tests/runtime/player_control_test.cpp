// The host's player control step: the stick ramps, the status damage timer,
// the start of the death, the damage motion, the pad the control routines
// see and the world-less fallback, on the sample body in the sample start
// room.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/player_loader.h"
#include "events/event_flags.h"
#include "fixtures/sample_body22.h"
#include "fixtures/sample_players.h"
#include "host_support.h"
#include "runtime/player_control.h"
#include "runtime/room_load.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kBank5 = 5;

// A game running in the start room with the sample body bound, the player
// live, the pad reaching the routines, full health.
std::unique_ptr<Host> playing_host() { return hosttest::playing_host(SceneSpawn{10.0f, 0.0f, 20.0f, 0x4000}); }

std::vector<std::int32_t> voices(const Host& h) { return hosttest::sound_requests(h, "sound_play_player_voice"); }

TEST(PlayerControlStep, TurnRampSaturatesAndHalvesBackToZero) {
  auto host = hosttest::records_host();
  Host& h = *host;
  std::vector<std::int32_t> ramp;
  for (int t = 0; t < 40; ++t) {
    player_control_step(h, 0, false, 1);
    ramp.push_back(h.player_control.turn_ramp);
  }
  EXPECT_EQ(ramp[30], 124);
  EXPECT_EQ(ramp[31], 127);
  EXPECT_EQ(ramp[39], 127);
  std::vector<std::int32_t> released;
  for (int t = 0; t < 7; ++t) {
    player_control_step(h, 0, false, 0);
    released.push_back(h.player_control.turn_ramp);
  }
  EXPECT_EQ(released, (std::vector<std::int32_t>{63, 31, 15, 7, 3, 1, 0}));

  // Reversing while the ramp is positive drops it to 0 first.
  for (int t = 0; t < 3; ++t) player_control_step(h, 0, false, 1);
  player_control_step(h, 0, false, -1);
  EXPECT_EQ(h.player_control.turn_ramp, 0);
  player_control_step(h, 0, false, -1);
  EXPECT_EQ(h.player_control.turn_ramp, -4);

  // Forward pushes the vertical stick negative.
  player_control_step(h, 1, false, 0);
  player_control_step(h, 1, false, 0);
  EXPECT_EQ(h.player_control.forward_ramp, -8);
}

TEST(PlayerControlStep, StatusDamageTakesOneHitPointEvery31Ticks) {
  auto host = playing_host();
  Host& h = *host;
  // The sample body has the stand motion of full health only: rows are
  // looked up at danger level 0.
  h.event_vm->flags.word0(kGmFlg) |= 0x1000000;
  h.item_work.lasting_status = 1;
  h.item_work.hp = 5;
  for (int t = 0; t < 30; ++t) player_control_step(h, 0, false, 0);
  EXPECT_EQ(h.item_work.hp, 5);
  player_control_step(h, 0, false, 0);
  EXPECT_EQ(h.item_work.hp, 4);

  // The timer never takes the last point below 0; stflg 0x40000 stops it.
  h.item_work.hp = 0;
  for (int t = 0; t < 62; ++t) player_control_step(h, 0, false, 0);
  EXPECT_EQ(h.item_work.hp, 0);
  h.item_work.hp = 9;
  h.event_vm->flags.word0(kPlayerStFlg) |= 0x40000;
  for (int t = 0; t < 62; ++t) player_control_step(h, 0, false, 0);
  EXPECT_EQ(h.item_work.hp, 9);
}

TEST(PlayerControlStep, NegativeHitPointsStartTheDeathUnlessStflgHoldsIt) {
  for (const bool held : {true, false}) {
    auto host = playing_host();
    Host& h = *host;
    h.item_work.hp = -1;
    h.event_vm->flags.word0(kGmFlg) |= 0x1000000;  // the stand motion of full health
    if (held) h.event_vm->flags.word0(kPlayerStFlg) |= 0x40000;
    player_control_step(h, 0, false, 0);
    EXPECT_EQ(h.world->player_control[0], held ? 1 : 3) << held;
    // The death step runs on the same tick: the collapse motion.
    EXPECT_EQ(h.motion_index, held ? 42u : 25u) << held;
  }
}

TEST(PlayerControlStep, DamageMotionVoiceAndSlideBySideAndStrength) {
  struct Case {
    std::uint8_t mode1, mode2;
    std::uint64_t motion;
    std::int32_t voice;
    float slide;
  };
  for (const Case& c : {Case{1, 3, 78, 1024, 4.0f}, Case{0, 0, 71, 1026, -1.0f}, Case{0, 2, 75, 1027, -3.0f}}) {
    auto host = playing_host();
    Host& h = *host;
    h.world->player_control[0] = 2;
    h.world->player_control[1] = c.mode1;
    h.world->player_control[2] = c.mode2;
    h.world->player_control[3] = 0;
    h.game_sound->clear_requests();
    player_control_step(h, 0, false, 0);
    EXPECT_EQ(h.motion_index, c.motion) << int(c.mode2);
    EXPECT_EQ(voices(h), std::vector<std::int32_t>{c.voice}) << int(c.mode2);
    EXPECT_EQ(h.player_control.damage_slide, c.slide) << int(c.mode2);
    EXPECT_EQ(h.control_state.hokan_rate, 0xC000);
    EXPECT_EQ(h.control_state.hokan_count, 3);  // 4, one used by this tick's pose
    EXPECT_EQ(h.animation_frame, 0x10000);
    EXPECT_EQ(h.world->player_control[3], 1);
    EXPECT_TRUE(h.control_bypassed);
    EXPECT_NE(h.event_vm->flags.word0(kBank5) & 0x4, 0u);
    // The damage motions have 6 frames: the last one ends the damage.
    for (int t = 0; t < 10 && h.world->player_control[0] == 2; ++t) player_control_step(h, 0, false, 0);
    EXPECT_EQ(h.world->player_control[0], 1);
    EXPECT_TRUE(h.player_control.damage_recovery_pending);
  }
  // A side the step does not know (an enemy's release hands over mode1 2):
  // reported once, the player back in its control routine, the run going on.
  auto host = playing_host();
  host->world->player_control[0] = 2;
  host->world->player_control[1] = 2;
  host->world->player_control[2] = 1;
  for (int t = 0; t < 2; ++t) {
    EXPECT_NO_THROW(player_control_step(*host, 0, false, 0));
    EXPECT_EQ(host->world->diagnostics.count("gkCPM0_damage: mode1 outside the original switch"), 1u);
    EXPECT_EQ(host->world->player_control[0], 1);
    EXPECT_EQ(host->world->player_control[1], 0);
    EXPECT_EQ(host->world->player_control[2], 0);
    host->world->player_control[0] = 2;
    host->world->player_control[1] = 2;
  }
}

TEST(PlayerControlStep, RunBitReachesTheRoutinesUnlessBank10Drops) {
  for (const bool dropped : {false, true}) {
    auto host = playing_host();
    Host& h = *host;
    if (dropped) h.event_vm->flags.word0(kCbFlg) |= 0x4;
    for (int t = 0; t < 3; ++t) player_control_step(h, 1, true, 0);
    // Full health, no weapon: row 3 (run) is motion 4, row 2 (walk) motion 0.
    EXPECT_EQ(h.world->player_control[2], dropped ? 3 : 6) << dropped;
    EXPECT_EQ(h.motion_index, dropped ? 0u : 4u) << dropped;
    EXPECT_EQ(h.control_pad_words[0], dropped ? 0x1u : 0x401u) << dropped;
    EXPECT_TRUE(h.player_control.player_moved);
  }
}

TEST(PlayerControlStep, RunningMovesThePlayerAlongItsFacing) {
  auto host = playing_host();
  Host& h = *host;
  const float x0 = h.player_spawn.x, z0 = h.player_spawn.z;
  for (int t = 0; t < 20; ++t) player_control_step(h, 1, true, 0);
  // Facing 0x4000 moves toward -x.
  EXPECT_LT(h.player_spawn.x, x0 - 1.0f);
  EXPECT_NEAR(h.player_spawn.z, z0, 0.01f);
  EXPECT_EQ(h.motion_index, 4u);
  EXPECT_EQ(h.world->player_control[2], 6);

  // Released, the player stands: the stand motion and no more movement.
  for (int t = 0; t < 10; ++t) player_control_step(h, 0, false, 0);
  EXPECT_EQ(h.world->player_control[2], 0);
  EXPECT_EQ(h.motion_index, 42u);
  EXPECT_FALSE(h.player_control.player_moved);
}

// With a body that has feet (nodes 17 and 21) each step asks the floor for
// its step sound from the foot's place: walking and backing at frames 10 and
// 28 of their 36 frames, running at 8 and 18 of its 24.
TEST(PlayerControlStep, StepsSoundTheFloorUnderTheFeet) {
  struct Case {
    std::int32_t forward;
    bool run;
    std::uint64_t motion;
    std::set<std::int64_t> frames;
    std::int32_t variant;
  };
  const Case cases[] = {{1, false, 0, {10, 28}, 0}, {1, true, 4, {8, 18}, 1}, {-1, false, 16, {10, 28}, 0}};
  for (const Case& c : cases) {
    auto host = playing_host();
    Host& h = *host;
    h.player_asset = make_shared_player_asset(fixtures::body22_player_record());
    h.world->bind_player_asset(h.player_asset.get());
    std::set<std::int64_t> frames;
    for (int t = 0; t < 80; ++t) {
      h.game_sound->clear_requests();
      const std::int64_t frame = h.animation_frame / 65536;
      player_control_step(h, c.forward, c.run, 0);
      for (const SoundRequestRecord& r : h.game_sound->requests())
        if (r.routine == "sound_play_object_se") {
          EXPECT_EQ(r.args[1], c.variant) << c.motion;
          EXPECT_EQ(r.args[2], 1) << c.motion;  // the floor sound slot
          frames.insert(frame);
        }
    }
    EXPECT_EQ(h.motion_index, c.motion);
    EXPECT_EQ(frames, c.frames) << c.motion;
    for (const std::string& d : h.world->diagnostics) EXPECT_EQ(d.find("gkCheckFloorSound"), std::string::npos) << d;
  }
}

TEST(PlayerControlStep, WorldWithoutInterpreterTakesTheWorldlessFallback) {
  auto host = playing_host();
  Host& h = *host;
  h.event_vm.reset();
  const SceneSpawn start = h.player_spawn;
  player_control_step(h, 0, false, 1);
  EXPECT_EQ(spawn_angle(h.player_spawn), 0x4000 - 819);
  EXPECT_EQ(h.player_spawn.x, start.x);
  player_control_step(h, 1, false, 0);
  EXPECT_NE(h.player_spawn.x, start.x);
  EXPECT_EQ(h.world->player_control[2], 0);  // the control routines did not run
}

// A stand put through the world restarts the control routines; a stand on a
// motion the body lacks ends the tick with its text, and the world's pending
// move is still applied on the way out.
TEST(PlayerControlStep, WorldStandRestartsTheRoutinesAndChecksTheMotion) {
  auto host = playing_host();
  Host& h = *host;
  for (int t = 0; t < 3; ++t) player_control_step(h, 1, false, 0);
  ASSERT_EQ(h.control_state.mode2, 3);
  ASSERT_TRUE(h.world->stand_player_motion());
  h.motion_index = 5;  // not in the sample body
  h.world->player_state.pending_step = 1;
  std::string error;
  try {
    player_control_step(h, 0, false, 0);
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "gkStandPlayerMotion: player motion 5 missing");
  EXPECT_EQ(h.world->player_state.pending_step, 0);

  // The stand takes its motion even where the body lacks it, and says so;
  // with a motion the body has the next tick starts the routines from state 0.
  h.player_asset->motions[44].reset();  // the body loses the stand of its danger level
  h.control_state.mode2 = 3;
  ASSERT_TRUE(h.world->stand_player_motion());
  EXPECT_EQ(h.motion_index, 44u);
  EXPECT_TRUE(h.world->diagnostics.contains(
      "gkStandPlayerMotion: gkSetMotion: plp->mnwP[mtn_no] fehlt in der Spielerbibliothek"));
  h.motion_index = 42;
  player_control_step(h, 0, false, 0);
  EXPECT_EQ(h.control_state.mode2, 0);
  EXPECT_EQ(h.motion_index, 42u);
  EXPECT_EQ(h.stand_generation, static_cast<std::int32_t>(h.world->player_stands));
}

// A push the revolving door asked for takes the tick from the ordinary
// control: the look rests once, the status bit follows the push, and the
// push's end gives the player back.
TEST(PlayerControlStep, RoutinePushTakesThePlayerUntilItEnds) {
  auto host = playing_host();
  Host& h = *host;
  World& w = *h.world;
  w.bind_event_vm(h.event_vm.get());  // as the room load binds it
  w.player_turn.target = 0x4000;  // the player already faces it
  w.player_turn.flag = 1;
  w.player_control[2] = 22;
  w.player_control[3] = 0;
  h.tick_state.player_input.next_target = 1;
  const SceneSpawn start = h.player_spawn;
  player_control_step(h, 1, false, 0);
  EXPECT_TRUE(h.push_started);
  EXPECT_TRUE(h.control_bypassed);
  EXPECT_EQ(h.extra_state.flags & 0x1E0u, 0x1E0u);
  EXPECT_EQ(h.event_vm->flags.word0(kBank5) & 0x4u, 0x4u);
  EXPECT_EQ(h.tick_state.player_input.next_target, 0);
  EXPECT_EQ(w.player_control[3], 2);
  EXPECT_EQ(h.control_state.mode2, 0);  // the ordinary routines did not run
  EXPECT_EQ(h.player_spawn.x, start.x);

  // Held through the lean-in, then released: the push ends standing.
  int ticks = 0;
  for (; w.player_turn.flag && ticks < 20; ++ticks) player_control_step(h, ticks < 6 ? 1 : 0, false, 0);
  EXPECT_LT(ticks, 20);
  EXPECT_EQ(w.player_control[0], 1);
  EXPECT_EQ(w.player_control[2], 0);
  EXPECT_EQ(h.event_vm->flags.word0(kBank5) & 0x4u, 0u);
  ASSERT_FALSE(w.host_requests.empty());
  EXPECT_EQ(w.host_requests.front(), (std::pair<std::int32_t, std::int32_t>{0, 8}));
  player_control_step(h, 0, false, 0);
  EXPECT_FALSE(h.push_started);
}

// Combat reads the one-shot next-target press on the tick it sees it; the
// world-less preview has no combat and leaves it.
TEST(PlayerControlStep, NextTargetIsReadOnceByCombat) {
  for (const bool preview : {false, true}) {
    auto host = playing_host();
    Host& h = *host;
    h.options.preview = preview;
    h.tick_state.player_input.next_target = 1;
    player_control_step(h, 0, false, 0);
    EXPECT_EQ(h.tick_state.player_input.next_target, preview ? 1 : 0) << preview;
    EXPECT_FALSE(h.combat_started);
  }
}

TEST(PlayerControlStep, AiButtonsMergeAndRestore) {
  auto host = hosttest::records_host();
  Host& h = *host;
  h.tick_state.player_input.next_target = 1;
  h.ai_output.active = 1;
  h.ai_output.aim = 1;
  h.ai_output.turn = -1;
  merge_ai_buttons(h);
  EXPECT_EQ(h.tick_state.player_input.aim, 1);
  EXPECT_EQ(h.tick_state.player_input.turn, -1);
  EXPECT_EQ(turn_axis_with_override(h, 0), -1);
  EXPECT_EQ(turn_axis_with_override(h, 1), 1);
  EXPECT_TRUE(run_button_with_autorun(h, true));
  h.tick_state.player_input.next_target = 0;  // consumed during the step
  restore_buttons(h);
  EXPECT_EQ(h.tick_state.player_input.aim, 0);
  EXPECT_EQ(h.tick_state.player_input.turn, 0);
  EXPECT_EQ(h.tick_state.player_input.next_target, 0);
}

}  // namespace

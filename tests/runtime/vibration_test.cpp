/*
 * Checks how vibration patterns turn into motor strengths, first on a bare VibrationState and then
 * through SDL with a virtual pad. StartVibrationEx puts a pattern into a table entry,
 * vibration_tick moves the entries on by two steps and returns the strongest running strength, and
 * vibration_host_tick does the same for a PlayerInput while keeping controller_present up to date.
 * A start succeeds only with controller_present set, so the tests without a pad set it by hand.
 */
#include "runtime/vibration.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "runtime/controls_file.h"
#include "runtime/player_input.h"
#include "sdl_pads.h"

namespace {

using orvek::StartVibrationEx;
using orvek::VibrationState;

// gtest owns the environment once it is registered, so nothing here deletes it. Registering it in
// a static initializer puts it in place before the tests run.
const auto* const sdl = testing::AddGlobalTestEnvironment(new sdl_pads::SdlEnvironment);

VibrationState with_controller() {
  VibrationState state;
  state.controller_present = 1;
  return state;
}

// The outputs of the ticks until the table is quiet again.
std::vector<int> outputs_until_quiet(VibrationState& state) {
  std::vector<int> outputs;
  // The bound keeps an entry that never ends from hanging the test; 9 steps, the longest run here,
  // need 5 ticks. The closing 0 is not recorded, and a table whose entries are all still delayed
  // ends the loop too.
  for (int tick = 0; tick < 50; ++tick) {
    const int output = orvek::vibration_tick(state);
    EXPECT_EQ(output, state.output);
    if (output == 0) break;
    outputs.push_back(output);
  }
  return outputs;
}

TEST(Vibration, PatternsRunAtTheirStrengthForTheirKindsSteps) {
  struct Case {
    int pattern;
    int strength;
    int steps;
    int ticks;  // ticks with the motor driven: two steps a tick
  };
  // Strength is the base plus 170, held at 255: base 80 gives 250, base 255 stays 255. Kinds 0, 1
  // and 2 last 9, 6 and 4 steps. A single step left over still drives the motor for a whole tick,
  // so 9 steps take 5 ticks.
  const Case cases[] = {
      {3, 171, 9, 5},   // kind 0, base 1
      {2, 255, 6, 3},   // kind 1, base 85: capped
      {16, 250, 9, 5},  // kind 0, base 80
      {1, 186, 4, 2},   // kind 2, base 16
      {7, 255, 4, 2},   // kind 2, base 255
      {31, 170, 9, 5},  // kind 0, base 0
  };
  for (const Case& c : cases) {
    VibrationState state = with_controller();
    EXPECT_EQ(StartVibrationEx(state, 0, c.pattern), 0);
    const orvek::VibrationEntry& entry = state.entries[0];
    EXPECT_EQ(entry.state, 3);
    EXPECT_EQ(entry.strength, c.strength) << c.pattern;
    EXPECT_EQ(entry.strength_copy, c.strength) << c.pattern;
    EXPECT_EQ(entry.ticks_left, c.steps) << c.pattern;
    EXPECT_EQ(outputs_until_quiet(state), std::vector<int>(c.ticks, c.strength)) << c.pattern;
    EXPECT_EQ(entry.state, 0) << c.pattern;
    EXPECT_EQ(state.starts, 1);
    EXPECT_EQ(state.requests, 1);
  }
}

TEST(Vibration, RequestsIgnoredCountedOrRefused) {
  struct Case {
    const char* what;
    int gate;
    std::uint8_t controller;
    int channel;
    int pattern;
    int result;
    int requests;
    int starts;
  };
  // A pattern outside 0..31 or a closed gate gives 0 and is not counted. The pattern is checked
  // before the controller, so pattern 40 returns 0 rather than -2. A missing controller gives -2
  // after the request has been counted.
  const Case cases[] = {
      {"pattern 32", 0, 1, 0, 32, 0, 0, 0},
      {"pattern -1", 0, 1, 0, -1, 0, 0, 0},
      {"gate closed to channel 0", 1, 1, 0, 3, 0, 0, 0},
      {"gate open to channel 2", 5, 1, 2, 3, 0, 1, 1},
      {"no controller", 0, 0, 0, 3, -2, 1, 0},
      {"no controller, pattern out of range", 0, 0, 0, 40, 0, 0, 0},
  };
  for (const Case& c : cases) {
    VibrationState state;
    state.gate = c.gate;
    state.controller_present = c.controller;
    EXPECT_EQ(StartVibrationEx(state, c.channel, c.pattern), c.result) << c.what;
    EXPECT_EQ(state.requests, c.requests) << c.what;
    EXPECT_EQ(state.starts, c.starts) << c.what;
    EXPECT_EQ(state.entries[0].state, c.starts ? 3 : 0) << c.what;
  }
}

TEST(Vibration, TwentyOverlappingRequestsFillTheTable) {
  VibrationState state = with_controller();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(StartVibrationEx(state, 0, i % 3), 0) << i;  // kinds 1, 2 and 1
  // With all 20 entries taken the request is refused with -1 but still counted, hence 21 requests
  // against 20 starts.
  EXPECT_EQ(StartVibrationEx(state, 0, 3), -1);
  EXPECT_EQ(state.requests, 21);
  EXPECT_EQ(state.starts, 20);
  // The strongest running one drives the motor: pattern 2 (255) for three ticks.
  EXPECT_EQ(outputs_until_quiet(state), (std::vector<int>{255, 255, 255}));
  for (const orvek::VibrationEntry& entry : state.entries) EXPECT_EQ(entry.state, 0);
  // The freed entries take new requests.
  EXPECT_EQ(StartVibrationEx(state, 0, 3), 0);
}

TEST(Vibration, OverlappingPatternsGiveTheStrongest) {
  VibrationState state = with_controller();
  StartVibrationEx(state, 0, 3);   // 171 for 9 steps
  StartVibrationEx(state, 0, 13);  // 177 for 4 steps
  // 4 steps end after 2 ticks and 9 after 5, so 171 shows through for the last 3.
  EXPECT_EQ(outputs_until_quiet(state), (std::vector<int>{177, 177, 171, 171, 171}));
}

TEST(Vibration, DelayedEntriesWaitTheirSteps) {
  VibrationState state = with_controller();
  // An entry in state 3 with strength 200, 2 steps to run and a delay of 3 steps before them.
  state.entries[4] = {3, 200, 200, 2, 3};
  EXPECT_EQ(outputs_until_quiet(state).size(), 0u);  // two delay steps: nothing yet
  EXPECT_EQ(state.entries[4].delay, 1);
  EXPECT_EQ(orvek::vibration_tick(state), 200);  // the last delay step, then one running step
  EXPECT_EQ(orvek::vibration_tick(state), 200);
  EXPECT_EQ(orvek::vibration_tick(state), 0);
  EXPECT_EQ(state.entries[4].state, 0);
}

TEST(Vibration, StopAllOnlyWithAController) {
  VibrationState state = with_controller();
  StartVibrationEx(state, 0, 3);
  orvek::vibration_tick(state);
  state.controller_present = 0;
  // Without a controller the stop changes nothing: the entry stays running and the last output
  // stands.
  orvek::vibration_stop_all(state);
  EXPECT_EQ(state.entries[0].state, 3);
  EXPECT_EQ(state.output, 171);
  state.controller_present = 1;
  orvek::vibration_stop_all(state);
  EXPECT_EQ(state.entries[0].state, 0);
  EXPECT_EQ(state.output, 0);
}

TEST(Vibration, HostTickRumblesPlayerOneUntilSilent) {
  sdl_pads::VirtualPad pad("Pad");
  sdl_pads::CaptureStdout out;
  orvek::PlayerInput player1(orvek::default_input_config(), true, -1);
  VibrationState state;

  orvek::vibration_host_tick(state, player1, true);  // nothing runs: the motor is stopped
  EXPECT_EQ(state.controller_present, 1);
  EXPECT_EQ(StartVibrationEx(state, 0, 2), 0);
  // Pattern 2 has 6 steps: three ticks send 255 * 257 = 65535, the full 16-bit range, and the
  // fourth sends 0.
  for (int tick = 0; tick < 4; ++tick) orvek::vibration_host_tick(state, player1, true);
  // SDL passes a strength on to the device only when it changes.
  EXPECT_EQ(pad.rumbles(), (sdl_pads::RumbleLog{{65535, 0}, {0, 0}}));

  StartVibrationEx(state, 0, 3);
  // With false the table still advances and sets the output, but the pad receives nothing.
  orvek::vibration_host_tick(state, player1, false);  // a netplay peer playing Player 2
  EXPECT_EQ(state.output, 171);
  EXPECT_EQ(pad.rumbles().size(), 2u);
  orvek::vibration_host_tick(state, player1, true);
  EXPECT_EQ(pad.rumbles().back(), (std::pair<Uint16, Uint16>{171 * 257, 0}));
}

TEST(Vibration, HostTickWithoutControllers) {
  sdl_pads::CaptureStdout out;
  orvek::PlayerInput player1(orvek::default_input_config(), true, -1);
  VibrationState state;
  // The host tick overwrites this 1 with what is really connected, so the start after it is
  // refused.
  state.controller_present = 1;
  orvek::vibration_host_tick(state, player1, true);
  EXPECT_EQ(state.controller_present, 0);
  EXPECT_EQ(StartVibrationEx(state, 0, 2), -2);
}

}  // namespace

// The status and map screens around the world, stepped tick by tick (a
// data root without map files): the status screen's fade and entry gate, its close,
// the map opened by its key, by an event and from the status screen, and the
// request the map screen is told.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bridge/back_color.h"
#include "events/screen_fade.h"
#include "host_support.h"
#include "runtime/host_callbacks.h"
#include "runtime/status_map.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kFading = 0x2;             // bank 10: a fade runs
constexpr std::uint32_t kBackColourDelayed = 0x8000;  // bank 11
constexpr std::uint32_t kScreenShown = 0x80000;    // bank 11
constexpr std::uint32_t kMapShown = 0x40000;       // bank 5
constexpr std::uint32_t kPlay = 0xFFFFFFFFu;
const std::string kStand = "gkStandPlayerMotion (player:1114): kein Spielerwerk gebunden (bind_player_action)";

class StatusMap : public ::testing::Test {
 protected:
  std::unique_ptr<Host> host = hosttest::records_host();

  void SetUp() override {
    screen_fade() = ScreenFade{};
    set_back_color(0x123456);
    bind_map_screen_hooks(*host);
    hosttest::enter_sample_room(*host, 0);
    host->world->event_vm = host->event_vm.get();
    word(kSpFlg) = 0x21;
  }
  void TearDown() override {
    screen_fade() = ScreenFade{};
    set_back_color(0);
  }
  // A fresh game for the next case of a table.
  void fresh() {
    TearDown();
    host = hosttest::records_host();
    SetUp();
  }
  std::uint32_t& word(std::uint32_t bank) { return host->event_vm->flags.word0(bank); }
  void step(bool held = false) { status_map_step(*host, held); }
  // Steps until the running fade has arrived; the number of steps.
  int step_through_fade() {
    int n = 0;
    while ((word(kCbFlg) & kFading) && n < 20) {
      step();
      ++n;
    }
    return n;
  }
  bool stood() const { return host->world->diagnostics.count(kStand) != 0; }
  std::size_t voice_fades() const {
    std::size_t n = 0;
    for (const SoundRequestRecord& r : host->game_sound->requests()) n += r.routine == "sound_fade_enemy_voices";
    return n;
  }
};

// The status screen fades to black, its gate waits for the fade and then
// lets the player in; closing fades back and gives the world its play word.
TEST_F(StatusMap, TheStatusScreenOpensBehindAFadeAndClosesBackToPlay) {
  for (const bool pad_reduced : {false, true}) {
    fresh();
    if (pad_reduced) word(kCbFlg) |= 0x4;
    word(kGmFlg) |= kBackColourDelayed;
    host->vibration.controller_present = 1;
    host->vibration.entries[0].state = 3;
    host->status_screen.open = 1;
    step();
    EXPECT_EQ(word(kSpFlg), 0x30u);
    EXPECT_TRUE(word(kCbFlg) & kFading);
    EXPECT_EQ(host->status_screen.gate.state, 1);
    EXPECT_FALSE(word(kGmFlg) & kBackColourDelayed);
    EXPECT_EQ(voice_fades(), 1u);
    EXPECT_EQ(host->vibration.entries[0].state, 0);
    EXPECT_EQ(screen_fade().target[0], 0xFFu);  // toward opaque black
    // The gate waits while the fade runs (five frames with the one the
    // opening took); the back colour turns black when the gate lets the
    // player in, and the gate opens two steps later.
    EXPECT_EQ(step_through_fade(), 4);
    EXPECT_EQ(host->status_screen.gate.state, 1);
    EXPECT_EQ(back_color(), 0x123456u);
    step();
    EXPECT_EQ(back_color(), 0u);
    EXPECT_TRUE(host->status_screen.gate.released);
    step();
    step();
    EXPECT_EQ(host->status_screen.gate.state, 2);
    EXPECT_FALSE(host->map_open);
    EXPECT_FALSE(stood());
    // Closing.
    host->status_screen.open = 0;
    step();
    EXPECT_EQ(word(kSpFlg), pad_reduced ? 0x30u | 0xCCu : kPlay);
    EXPECT_TRUE(word(kCbFlg) & kFading);
    EXPECT_EQ(screen_fade().target[0], 0u);  // back to the colour before the black
    EXPECT_TRUE(word(kGmFlg) & kBackColourDelayed);
    EXPECT_TRUE(stood());
  }
}

TEST_F(StatusMap, AStandMotionOfTheResultScreenIsNotStartedTwice) {
  host->status_screen.open = 1;
  step();
  host->status_screen.open = 0;
  host->result_screen.stand_motion = 1;
  step();
  EXPECT_FALSE(stood());
  EXPECT_EQ(host->result_screen.stand_motion, 0);
}

TEST_F(StatusMap, WhatOpensTheMap) {
  struct Case {
    std::string name;
    std::uint32_t pad, bank5, bank10;
    bool held, already_open, opens;
    std::int32_t mode;
  };
  const std::vector<Case> cases = {
      {"map key", 0x2000, 0, 0, false, false, true, 0},
      {"no key", 0x1000, 0, 0, false, false, false, 0},
      {"map key while pushing (bank 5 0x4)", 0x2000, 0x4, 0, false, false, false, 0},
      {"map key with the pad reduced (bank 10 0x4)", 0x2000, 0, 0x4, false, false, false, 0},
      {"map key while a door holds the tick", 0x2000, 0, 0, true, false, false, 0},
      {"event request", 0, 0, 0x10000, false, false, true, 1},
      {"event request while pushing", 0, 0x4, 0x10004, false, false, true, 1},
      {"event request and map key", 0x2000, 0, 0x10000, false, false, true, 1},
      {"event request while a door holds the tick", 0, 0, 0x10000, true, false, false, 0},
  };
  for (const Case& c : cases) {
    fresh();
    host->tick_state.pad_trigger = c.pad;
    word(kStFlg) = c.bank5;
    word(kCbFlg) = c.bank10;
    step(c.held);
    EXPECT_EQ(host->map_open, c.opens) << c.name;
    EXPECT_EQ(host->router_screen_open(), c.opens) << c.name;
    if (c.opens) {
      EXPECT_EQ(host->map_mode, c.mode) << c.name;
      EXPECT_FALSE(word(kCbFlg) & 0x10000) << c.name;
      EXPECT_TRUE(word(kGmFlg) & kScreenShown) << c.name;
      EXPECT_TRUE(word(kStFlg) & kMapShown) << c.name;
      EXPECT_EQ(word(kSpFlg), 16u) << c.name;
      EXPECT_TRUE(word(kCbFlg) & kFading) << c.name;
      EXPECT_EQ(voice_fades(), 1u) << c.name;
    } else {
      EXPECT_EQ(word(kCbFlg), c.bank10) << c.name;  // an event's request waits
      EXPECT_EQ(word(kSpFlg), 0x21u) << c.name;
    }
  }
}

// Without map files the map shows its no-map state after the fade to black
// and the reset; a cancel fades it out and play resumes behind a fade back.
TEST_F(StatusMap, AMapOpenedByItsKeyClosesBackToPlay) {
  host->tick_state.pad_trigger = 0x2000;
  host->player_spawn.x = 4.0f;
  step();  // opens, and the fade takes its first frame
  host->tick_state.pad_trigger = 0;
  EXPECT_TRUE(host->map_open);
  EXPECT_FALSE(host->map_view_built);
  EXPECT_EQ(step_through_fade(), 4);
  EXPECT_TRUE(host->map_view_built);
  EXPECT_EQ(host->map_screen.request.x, 4.0f);  // reset with this tick's request
  EXPECT_TRUE(host->map_open);
  EXPECT_FALSE(stood());
  host->tick_state.pad_trigger = 0x2000;  // the key while it shows opens nothing more
  step();
  host->tick_state.pad_trigger = 0;
  for (int k = 0; k < 10 && host->map_screen.status != 11; ++k) step();
  EXPECT_EQ(host->map_screen.status, 11);
  EXPECT_EQ(host->map_screen.requested_files, (std::vector<std::uint32_t>{0, 5}));
  EXPECT_TRUE(host->map_open);
  host->tick_state.pad_trigger = 0x1000;
  step();
  host->tick_state.pad_trigger = 0;
  for (int k = 0; k < 20 && host->map_open; ++k) step();
  EXPECT_EQ(host->map_screen.status, 9);
  EXPECT_EQ(host->map_screen.result_taken, 1);
  EXPECT_FALSE(host->map_open);
  EXPECT_FALSE(host->router_screen_open());
  EXPECT_FALSE(word(kGmFlg) & kScreenShown);
  EXPECT_FALSE(word(kStFlg) & kMapShown);
  EXPECT_EQ(word(kSpFlg), kPlay);
  EXPECT_TRUE(word(kCbFlg) & kFading);
  EXPECT_EQ(screen_fade().target[0], 0u);  // back to the colour before the black
  EXPECT_TRUE(word(kGmFlg) & kBackColourDelayed);
  EXPECT_TRUE(stood());
  EXPECT_FALSE(host->status_screen.open);
}

// The status screen's map: the closing screen hands the black picture to the
// map at once, and the status screen comes back open when the map closes;
// bank 6 keeps the status screen's word throughout.
TEST_F(StatusMap, AMapFromTheStatusScreenReopensIt) {
  host->status_screen.open = 1;
  step();
  step_through_fade();
  step();
  step();
  step();
  ASSERT_EQ(host->status_screen.gate.state, 2);
  const std::uint32_t status_word = word(kSpFlg);
  host->status_screen.open = 0;
  host->status_screen.map_requested = 1;
  step();
  EXPECT_EQ(host->status_screen.map_requested, 0);
  EXPECT_EQ(host->map_mode, 2);
  EXPECT_EQ(host->map_screen.mode, 2);
  EXPECT_TRUE(host->map_open);
  EXPECT_TRUE(word(kStFlg) & kMapShown);
  for (int k = 0; k < 10 && host->map_screen.status != 11; ++k) step();
  host->tick_state.pad_trigger = 0x1000;
  step();
  host->tick_state.pad_trigger = 0;
  for (int k = 0; k < 20 && host->map_open; ++k) step();
  EXPECT_FALSE(host->map_open);
  EXPECT_FALSE(word(kStFlg) & kMapShown);
  EXPECT_FALSE(word(kGmFlg) & kScreenShown);
  EXPECT_TRUE(host->reopen_status);
  EXPECT_TRUE(host->status_screen.open);
  EXPECT_EQ(host->status_screen.gate.state, 2);
  EXPECT_EQ(word(kSpFlg), status_word);
  // Back in the status screen: no second fade to black.
  step();
  EXPECT_FALSE(host->reopen_status);
  EXPECT_EQ(host->status_screen.gate.state, 2);
  EXPECT_EQ(word(kSpFlg), status_word);
}

TEST_F(StatusMap, TheStatusScreensMapWaitsForADoorAndIsIgnoredUnderBank5Bit8) {
  for (const bool door : {true, false}) {
    fresh();
    host->status_screen.open = 1;
    step();
    host->status_screen.open = 0;
    host->status_screen.map_requested = 1;
    if (!door) word(kStFlg) |= 0x8;
    step(door);
    EXPECT_FALSE(host->map_open) << door;
    // A door drops the request; bank 5 bit 0x8 leaves it for later.
    EXPECT_EQ(host->status_screen.map_requested, door ? 0 : 1) << door;
  }
}

TEST_F(StatusMap, NothingWithoutAnInterpreter) {
  host->event_vm.reset();
  host->world->event_vm = nullptr;
  host->status_screen.open = 1;
  host->tick_state.pad_trigger = 0x2000;
  step();
  EXPECT_FALSE(host->map_open);
  EXPECT_EQ(host->status_screen.gate.state, 3);
}

// The request as the map screen reads it, 96 bytes.
TEST(MapRequest, LaysOutTheTicksStateForTheMapScreen) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 1);  // RM_0010: stage 0, room 1
  screen_fade() = ScreenFade{};
  screen_fade().previous = 0x80402010u;
  host->item_work.player = 2;
  host->player_spawn = SceneSpawn{1.5f, -2.0f, 3.25f, 0x00034000u, 0};
  host->tick_state.pad_trigger = 0x2000;
  host->event_vm->flags.word0(kStFlg) = 0x11223344u;
  host->event_vm->flags.word0(kCbFlg) = 0x55667788u;
  host->event_vm->screen_params = {7, 8, 9, 10};
  // clang-format off
  const std::uint8_t expected[96] = {
      2, 0, 0, 0,              0, 0, 0, 0,              1, 0, 0, 0,               // player, stage, room
      0x00, 0x00, 0xC0, 0x3F,  0x00, 0x00, 0x00, 0xC0,  0x00, 0x00, 0x50, 0x40,   // 1.5, -2.0, 3.25
      0, 0, 0, 0,              0x00, 0x40, 0, 0,        0, 0, 0, 0,               // zero, angle 0x4000, zero
      0x00, 0x20, 0, 0,                                                           // pressed pad bits
      0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,             // five zero words
      0x44, 0x33, 0x22, 0x11,  0x88, 0x77, 0x66, 0x55,                            // banks 5 and 10
      0x10, 0x20, 0x40, 0x80,                                                     // fade colour
      7, 0, 0, 0,  8, 0, 0, 0,  9, 0, 0, 0,  10, 0, 0, 0,                         // map words
      5, 0, 0, 0,              0x00, 0x00, 0xFA, 0x43,                            // 5, 500.0
  };
  // clang-format on
  const MapScreenRequest r = map_request(*host);
  std::uint8_t bytes[96];
  std::memcpy(bytes, &r, sizeof bytes);
  for (std::size_t i = 0; i < 96; ++i) EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;

  // Without a world the room is 0.0, without an interpreter its words are 0.
  host->world.reset();
  host->event_vm.reset();
  const MapScreenRequest bare = map_request(*host);
  EXPECT_EQ(bare.stage, 0u);
  EXPECT_EQ(bare.room, 0u);
  EXPECT_EQ(bare.state_flags, 0u);
  EXPECT_EQ(bare.control_flags, 0u);
  EXPECT_EQ(bare.map_words[0], 0u);
  EXPECT_EQ(bare.pad_pressed, 0x2000u);
  screen_fade() = ScreenFade{};
}

// The status screen's entry gate: two steps, a wait while the button is
// held, one confirming step, one more, then open.
TEST(StatusGate, ConfirmsOnceTheButtonIsLetGo) {
  StatusGate gate;
  EXPECT_FALSE(gate.step(false));  // closed: nothing
  EXPECT_EQ(gate.state, 3);
  gate.hold = 1;
  gate.begin();
  EXPECT_EQ(gate.hold, 1);  // kept across a new opening
  std::vector<int> answers;
  for (const bool held : {true, true, true, true, false, false, false, false})
    answers.push_back(gate.step(held) ? 1 : 0);
  EXPECT_EQ(answers, (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(gate.state, 2);
  EXPECT_TRUE(gate.released);
  gate.set_open();
  EXPECT_FALSE(gate.released);
  EXPECT_EQ(gate.state, 2);
}

}  // namespace

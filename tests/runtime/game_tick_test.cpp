// The order of a game tick: golden traces of the title, a paused tick, the
// debug menu, a door tick, the first tick after a room load and free play,
// recorded through the host-steps table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "runtime/game_tick.h"
#include "host_support.h"

namespace {

using namespace orvek;
using Trace = std::vector<std::string>;

// The tail every tick of the world steps shares, from the movie on.
Trace world_tail(bool free_play, bool world) {
  Trace t{"movie_tick", "mix_audio", "player_ai_step", "merge_ai_buttons", "player_control_step", "restore_buttons",
          "player_model_step"};
  if (free_play) t.insert(t.end(), {"partner_step", "mirror_player_state", "player_pass", "drain_world_requests"});
  t.push_back("object_link_step");
  if (world) t.push_back("apply_active_camera");
  t.insert(t.end(), {"output_camera", "retry_point"});
  return t;
}

Trace join(Trace head, const Trace& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The steps of a free-play tick up to the movie; `event_tick` unless the room
// was entered this tick.
Trace free_play_head(bool event_tick) {
  Trace t{"input_frames",        "vibration",        "router_frame",       "control_route_step",
          "pad_edges",           "game_flow_step",   "typewriter_open_pending", "tick_clocks",
          "update_sound_listener", "door_driver_tick", "status_map_step",    "find_interaction",
          "latch_frame_flags"};
  if (event_tick) t.push_back("event_tick");
  t.insert(t.end(), {"start_deferred_env_actions", "router_sync", "result_screen_tick", "status_tick_cursor",
                     "fade_out_request_step", "terminal_open", "fade_done_step", "terminal_back_color", "door_step",
                     "tick_end", "update_fog", "prepare_world", "run_type100_objects", "position_pass",
                     "drain_world_requests"});
  return t;
}

class TickOrder : public ::testing::Test {
 protected:
  std::unique_ptr<Host> host = hosttest::records_host();
  Trace log;

  Trace tick() {
    log.clear();
    game_tick(*host);
    return log;
  }
  void SetUp() override { hosttest::record_steps(*host, log); }

  // The sample room, with one cut camera for the camera cut pass.
  void enter_room() {
    hosttest::enter_sample_room(*host, 0);
    host->room_scene.cameras.assign(1, host->current_camera);
    host->world->room_cameras = host->room_scene.cameras;
  }
};

TEST_F(TickOrder, Title) {
  const Trace expected = join({"input_frames", "vibration", "title_menu", "control_route_step", "pad_edges",
                               "game_flow_step", "typewriter_open_pending", "update_sound_listener", "door_driver_tick",
                               "status_map_step", "door_step", "tick_end"},
                              world_tail(false, false));
  EXPECT_EQ(tick(), expected);
  EXPECT_EQ(host->tick, 1u);
}

TEST_F(TickOrder, PausedAndDebugMenuTicksDoNotAdvanceTheWorld) {
  enter_room();
  host->tick_state.pause = true;
  EXPECT_EQ(tick(), (Trace{"input_frames", "vibration", "mix_audio", "tick_end"}));
  EXPECT_EQ(host->tick, 0u);
  host->tick_state.pause = false;
  host->debug_menu->open = 1;
  EXPECT_EQ(tick(), (Trace{"input_frames", "vibration", "debug_menu_input", "tick_end"}));
  EXPECT_EQ(host->tick, 0u);
}

// The quit key (F10) ends the run from every state of the game but an open
// typewriter, which may be saving: paused, with the debug menu open, on the
// title, under a game over and in play.
TEST_F(TickOrder, TheQuitKeyEndsTheRunInEveryStateButTheTypewriter) {
  const struct {
    const char* state;
    std::function<void(Host&)> set;
    bool quits;
  } cases[] = {
      {"in play", [](Host&) {}, true},
      {"paused", [](Host& h) { h.tick_state.pause = true; }, true},
      {"debug menu open", [](Host& h) { h.debug_menu->open = 1; }, true},
      {"title", [](Host& h) { h.main_menu->screen = 0; }, true},
      {"game over", [](Host& h) { h.game_over->state().active = true; }, true},
      {"typewriter open", [](Host& h) { h.typewriter.active = true; }, false},
      {"paused, typewriter open", [](Host& h) { h.tick_state.pause = true, h.typewriter.active = true; }, false},
  };
  for (const auto& c : cases) {
    host = hosttest::records_host();
    hosttest::record_steps(*host, log);
    enter_room();
    c.set(*host);
    host->steps[HostStep::input_frames] = [&](Host& h) {
      log.emplace_back("input_frames");
      h.tick_state.player1_frame = InputFrame{};
      h.tick_state.player1_frame.pressed[input_action::quit] = 1;
      h.tick_state.player1_frame.held[input_action::quit] = 1;
      return true;
    };
    const Trace trace = tick();
    EXPECT_EQ(host->loop.running, !c.quits) << c.state;
    if (c.quits) {
      EXPECT_TRUE(host->tick_state.leave_tick_loop) << c.state;
      EXPECT_EQ(trace.back(), "tick_end") << c.state;
      EXPECT_EQ(std::count(trace.begin(), trace.end(), "tick_end"), 1) << c.state;
    }
  }
}

TEST_F(TickOrder, DoorTickSkipsTheFreePlaySteps) {
  enter_room();
  host->tick_state.fresh_room = false;
  host->steps[HostStep::door_driver_tick] = [&](Host&) {
    log.emplace_back("door_driver_tick");
    return true;
  };
  const Trace expected = join({"input_frames", "vibration", "router_frame", "control_route_step", "pad_edges",
                               "game_flow_step", "typewriter_open_pending", "tick_clocks", "update_sound_listener",
                               "door_driver_tick", "status_map_step", "terminal_back_color", "door_step", "tick_end",
                               "update_fog"},
                              world_tail(false, true));
  EXPECT_EQ(tick(), expected);
}

TEST_F(TickOrder, FirstTickAfterALoadThenFreePlay) {
  enter_room();
  host->event_vm->flags.word0(kSpFlg) = 0x42;
  // The room was entered: the interpreter does not tick yet.
  EXPECT_EQ(tick(), join(free_play_head(false), world_tail(true, true)));
  EXPECT_FALSE(host->tick_state.fresh_room);
  EXPECT_EQ(host->world->sp_flags, 0x42);  // the event word, handed to the world before its passes
  // The camera applied last tick is checked first; then the interpreter ticks.
  EXPECT_EQ(tick(), join(join({"check_cut", "camera_cut_pass"}, free_play_head(true)), world_tail(true, true)));
  EXPECT_EQ(host->tick, 2u);
}

TEST_F(TickOrder, AStatusScreenHoldsThePlayerAndTheCamera) {
  enter_room();
  host->tick_state.fresh_room = false;
  host->status_screen.open = 1;
  const Trace t = tick();
  for (const char* held : {"player_control_step", "object_link_step", "apply_active_camera", "output_camera",
                           "prepare_world", "update_fog"})
    EXPECT_EQ(std::count(t.begin(), t.end(), held), 0) << held;
  EXPECT_EQ(std::count(t.begin(), t.end(), "event_tick"), 1);
}

TEST_F(TickOrder, TheTickEndRunsOnceEvenWhenAStepAsksForItEarly) {
  enter_room();
  for (int i = 0; i < 3; ++i) {
    const Trace t = tick();
    EXPECT_EQ(std::count(t.begin(), t.end(), "tick_end"), 1);
  }
  // A frame-only tick marks it done without running it.
  host->tick_state.exchange_frame_only = true;
  EXPECT_EQ(tick(), (Trace{"check_cut", "camera_cut_pass", "input_frames", "vibration", "router_frame",
                           "control_route_step", "pad_edges", "exchange_screen_effects", "mix_audio", "run_frame"}));
}

// The free-play step asks the interpreter for the floor trigger at the
// player: its position, its facing and the floor it stands on.
TEST(FindInteraction, AsksTheInterpreterAtThePlayer) {
  auto host = hosttest::records_host();
  Host& h = *host;
  hosttest::enter_sample_room(h, 0);
  h.player_spawn = {12.5f, 0.0f, -4.0f, 0x00034000u, 0};
  struct Call {
    NJS_VECTOR position;
    std::int32_t angle, match;
  };
  std::vector<Call> calls;
  h.event_vm->probe_floor_triggers = [&](NJS_VECTOR position, std::int32_t angle, std::int32_t match) {
    calls.push_back({position, angle, match});
  };
  h.steps.run(HostStep::find_interaction, h);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].position.x, 12.5f);
  EXPECT_EQ(calls[0].position.z, -4.0f);
  EXPECT_EQ(calls[0].angle, 0x4000);
  EXPECT_EQ(calls[0].match, h.world->floor_level({12.5f, 0.0f, -4.0f}));
  EXPECT_FALSE(h.not_built.names().contains("EventVm::find_interaction"));
}

// The free-play tick tells the interpreter the cut the host shows and
// whether the status screen is open, before the interpreter looks at the
// player and before each of its ticks.
TEST(FindInteraction, TheInterpreterLearnsTheCameraIndex) {
  auto host = hosttest::records_host();
  Host& h = *host;
  hosttest::enter_sample_room(h, 0);
  for (const HostStep step : {HostStep::find_interaction, HostStep::event_tick}) {
    h.camera_index = 3;
    h.event_vm->values[kEventCameraValue] = 0;
    h.steps.run(step, h);
    EXPECT_EQ(h.event_vm->values[kEventCameraValue], 3u) << host_step_name(step);
  }
}

// The pad reaches the world only while bank 6 word 0 has 0x20, and only in
// the bits 0x1188F while bank 10 word 0 has 0x4; without an interpreter as
// it is. The step-input stand-in is gone.
TEST(PrepareWorld, TheHeldAndPressedPadAsTheRoomLetsItThrough) {
  struct Case {
    const char* name;
    bool vm;
    std::uint32_t bank6, bank10;
    std::uint32_t held, pressed;
  };
  constexpr std::uint32_t kMask = 0x3FFFF, kTrigger = 0x2F001;
  const Case cases[] = {
      {"reaching", true, 0x20, 0, kMask, kTrigger},
      {"kept from the world", true, 0xFFFFFFDF, 0, 0, 0},
      {"reduced", true, 0x20, 0x4, kMask & 0x1188F, kTrigger & 0x1188F},
      {"no interpreter", false, 0, 0, kMask, kTrigger},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = hosttest::records_host();
    Host& h = *host;
    hosttest::enter_sample_room(h, 0);
    if (c.vm) {
      h.event_vm->flags.word0(kSpFlg) = c.bank6;
      h.event_vm->flags.word0(kCbFlg) = c.bank10;
    } else {
      h.event_vm.reset();
    }
    h.tick_state.pad_mask = kMask;
    h.tick_state.pad_trigger = kTrigger;
    h.steps.run(HostStep::prepare_world, h);
    EXPECT_EQ(h.world->held_buttons, c.held);
    EXPECT_EQ(h.world->pad_trigger, c.pressed);
    EXPECT_EQ(h.world->sp_flags, c.vm ? static_cast<std::int32_t>(c.bank6) : -1);
    EXPECT_TRUE(h.world->screen_fade) << "the fade hooks are bound";
    EXPECT_TRUE(h.not_built.names().empty());
  }
}

}  // namespace

#include "runtime/game_tick.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "runtime/control_route.h"
#include "runtime/control_script.h"
#include "runtime/host.h"
#include "runtime/sdl_check.h"
#include "runtime/small_steps.h"
#include "runtime/typewriter_host.h"

namespace orvek {

namespace {

using S = HostStep;

bool run(Host& host, HostStep step) { return host.steps.run(step, host); }

// The tick-end step runs at most once per tick: when asked, or when the tick ends.
void run_tick_end(Host& host) {
  if (!host.tick_state.tick_end_armed) return;
  host.tick_state.tick_end_armed = false;
  run(host, S::tick_end);
}

// The camera cut the previous tick's camera asked for, checked first.
void run_deferred_cut(Host& host) {
  TickState& s = host.tick_state;
  if (!s.deferred_cut) return;
  s.deferred_cut = false;
  if (host.world) {
    run(host, S::check_cut);
    run(host, S::camera_cut_pass);
  }
}

// The item exchange screen closes when the partner is out of reach (or no
// world is there), asking for an input reset.
void close_exchange_out_of_reach(Host& host) {
  ItemExchangeScreen& screen = host.exchange_screen;
  if (screen.trade_open && (!host.world || !host.world->partner_within_reach())) screen.close();
}

bool pressed(const Host& host, int action) {
  return host.tick_state.player1_frame.pressed[static_cast<std::size_t>(action)] != 0;
}

// A control line's press of the pause key joins Player 1's frame of the tick.
void press_scripted_pause(Host& host) {
  if (!host.control.pause_pressed) return;
  host.control.pause_pressed = false;
  host.tick_state.player1_frame.pressed[input_action::pause] = 1;
}

std::uint32_t bank_word(const Host& host, std::uint32_t bank) {
  return host.event_vm ? host.event_vm->flags.word0(bank) : 0;
}

// The quit key, where the menu router does not look at the frame: while
// paused, with the debug menu open, on the title and under a game over. It
// never ends a run while the typewriter may be saving.
bool quit_key_outside_router(const Host& host) {
  return !host.typewriter.active && pressed(host, input_action::quit);
}

// Ends the run from inside the tick: the tick-end step runs, the loop goes to rendering.
void end_run_from_tick(Host& host) {
  host.loop.running = false;
  run_tick_end(host);
  host.tick_state.leave_tick_loop = true;
}

void pause_audio(Host& host, bool pause) {
  if (host.sdl.audio_device != 0) SDL_PauseAudioDevice(host.sdl.audio_device, pause ? 1 : 0);
}

// The terminal is neither running nor entering.
bool terminal_idle(const Host& host) {
  return !terminal_running(host) && (!host.terminal || host.terminal->monitor != kMonitorBlack);
}

// The player input record of Player 1's frame; a control script's values are
// kept and only extended.
void fill_player_input_record(Host& host) {
  TickState& s = host.tick_state;
  const InputFrame& f = s.player1_frame;
  namespace a = input_action;
  const std::uint8_t aim = f.held[a::aim];
  const std::uint8_t attack = f.held[a::attack] || f.pressed[a::attack];
  const std::uint8_t next_target = f.pressed[a::next_target];
  const std::int32_t turn = static_cast<std::int32_t>(f.held[a::turn_right]) - f.held[a::turn_left];
  const std::int32_t forward = static_cast<std::int32_t>(f.held[a::forward]) - f.held[a::back];
  TickState::PlayerInputRecord& r = s.player_input;
  if (!host.control.path.empty()) {
    s.saved_script_input = r;
    r.aim |= aim;
    r.attack |= attack;
    r.next_target |= next_target;
    if (turn != 0) r.turn = turn;
    if (forward != 0) r.forward = forward;
  } else {
    r = TickState::PlayerInputRecord{};
    r.aim = aim;
    r.attack = attack;
    r.next_target = next_target;
    r.turn = turn;
    r.forward = forward;
  }
}

// The player input record of a headless or replayed tick: the input the
// control lines hold.
void control_input_record(Host& host) {
  const ControlInput& in = host.control.input;
  TickState::PlayerInputRecord& r = host.tick_state.player_input;
  r = TickState::PlayerInputRecord{};
  r.aim = in.aim;
  r.attack = in.attack;
  r.next_target = in.next_target;
  r.turn = in.turn;
  r.forward = in.forward;
}

// Renders one frame of the headless run; only the last tick's is drawn whole.
void headless_render(Host& host, bool last) {
  raster_skip(*host.raster, !last);
  run(host, S::run_frame);
}

// The world steps of a tick, shared by both runs; a headless tick ends with
// its frame. An open typewriter screen takes the tick and draws the frame.
void world_steps(Host& host, bool headless, bool last) {
  TickState& s = host.tick_state;
  // Typewriter request and screen.
  run(host, S::typewriter_open_pending);
  if (host.event_vm) s.kept_save_bit = (host.event_vm->flags.word0(kTsFlg) & 0x8000u) != 0;
  if (host.typewriter.active) {
    try {
      run(host, S::typewriter);
    } catch (const std::exception& e) {
      typewriter_fail(host, e.what());
    }
    run(host, S::mix_audio);
    if (headless)
      headless_render(host, last);
    else
      run(host, S::run_frame);
    run_tick_end(host);
    return;
  }
  if (headless) {
    const InputFrame none;
    if (host.game_running()) {
      host.router->on_frame(none);
    } else if (host.menu_resources) {
      s.player1_frame = none;
      run(host, S::title_menu);
    }
  }
  // Clocks, listener, door driver, terminal, status and map.
  if (host.event_vm && host.game_running() && !host.preview()) run(host, S::tick_clocks);
  run(host, S::update_sound_listener);
  s.door_tick = run(host, S::door_driver_tick);
  s.terminal_ran = false;
  if (!s.door_tick && host.event_vm && host.game_running() && terminal_running(host)) {
    run(host, S::terminal_tick);
    if (!host.terminal->active && host.world) host.world->delay_back_color_change(0);
    s.terminal_ran = true;
  }
  run(host, S::status_map_step);
  // Free play.
  const bool router_screen = host.router_screen_open();
  if (!s.door_tick && host.event_vm && host.game_running() && !s.terminal_ran && terminal_idle(host) &&
      !router_screen) {
    run(host, S::find_interaction);
    run(host, S::latch_frame_flags);
    if (!s.fresh_room && !(bank_word(host, kTsFlg) & 0x100u) && !host.door_event_changed) run(host, S::event_tick);
    host.event_vm->flags.word0(kGmFlg) |= 0x20000000u;
    run(host, S::start_deferred_env_actions);
    run(host, S::router_sync);
    run(host, S::result_screen_tick);
    run(host, S::status_tick_cursor);
    if (s.status_seen_open && !host.status_open() && host.world) run(host, S::post_status_step);
    s.status_seen_open = host.status_open();
    if (!run(host, S::fade_out_request_step) && run(host, S::terminal_open) && host.world)
      host.world->clear_back_color_delay();
    if (!host.status_open() && !host.movie->playing) run(host, S::fade_done_step);
  } else if (!s.fresh_room && (s.terminal_ran || (host.terminal && host.terminal->monitor == kMonitorBlack)) &&
             host.event_vm && !router_screen && !(bank_word(host, kTsFlg) & 0x100u) && !host.door_event_changed) {
    run(host, S::event_tick);
  }
  if (host.event_vm) run(host, S::terminal_back_color);
  run(host, S::door_step);
  run_tick_end(host);
  const bool screens_closed = !host.status_open() && !host.router_screen_open();
  if (host.world && screens_closed) run(host, S::update_fog);
  // The free-play flag and a pending door.
  s.free_play = false;
  if (!s.door_tick) {
    if (host.pending_door_request && host.door_state < 0 && host.event_vm && (bank_word(host, kCbFlg) & 0x1u))
      run(host, S::begin_door);
    if (host.world && host.game_running() && !s.terminal_ran && terminal_idle(host) && !host.router_screen_open() &&
        !host.status_open()) {
      s.free_play = true;
      run(host, S::prepare_world);
      if (host.event_vm && !host.status_open()) run(host, S::run_type100_objects);
      run(host, S::position_pass);
      run(host, S::drain_world_requests);
    }
  }
  run(host, S::movie_tick);
  run(host, S::mix_audio);
  if (!headless && !host.options.preview && host.options.replay.empty()) fill_player_input_record(host);
  else if (!host.options.preview) control_input_record(host);
  // Player steps.
  if (!host.status_open() && !host.router_screen_open()) {
    run(host, S::player_ai_step);
    run(host, S::merge_ai_buttons);
    run(host, S::player_control_step);
    run(host, S::restore_buttons);
    run(host, S::player_model_step);
  }
  if (s.free_play) {
    run(host, S::partner_step);
    run(host, S::mirror_player_state);
    run(host, S::player_pass);
    run(host, S::drain_world_requests);
    s.fresh_room = false;
  }
  const bool closed = !host.status_open() && !host.router_screen_open();
  if (closed) {
    run(host, S::object_link_step);
    if (host.world) run(host, S::apply_active_camera);
  }
  if (!host.control.path.empty() && !headless) s.player_input = s.saved_script_input;
  if (closed || (headless && !host.world)) run(host, S::output_camera);
  if (host.options.validate_poses && !headless) run(host, S::validate_poses);
  run(host, S::retry_point);
  if (headless) headless_render(host, last);
}

}  // namespace

void reset_player_inputs(Host& host) {
  if (host.player1) host.player1->reset_edges();
  if (host.player2) host.player2->reset_edges();
}

void mix_audio(Host& host) {
  static thread_local std::vector<std::int16_t> samples;
  sound_mix_frames(*host.game_sound, samples, 1600);
  const SDL_AudioDeviceID device = host.sdl.audio_device;
  if (device == 0) return;
  if (SDL_GetQueuedAudioSize(device) >= 48000) return;
  sdl_check(SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t))) == 0);
}

void game_tick(Host& host) {
  TickState& s = host.tick_state;
  s.leave_tick_loop = false;
  s.debug_opened = false;
  run_deferred_cut(host);
  s.tick_end_armed = true;
  run(host, S::input_frames);
  press_scripted_pause(host);
  if (host.netplay) run(host, S::netplay_exchange);
  s.player2_frame_copy = s.player2_frame;
  run(host, S::vibration);
  s.next_tick = host.tick + 1;

  namespace a = input_action;
  if (!host.preview()) {
    // Debug menu.
    if (host.debug_menu->open) {
      if (quit_key_outside_router(host)) return end_run_from_tick(host);
      run(host, S::debug_menu_input);
      if (host.debug_menu->open) {
        if (!host.control.path.empty()) {
          host.tick = s.next_tick;
          run(host, S::deferred_control);
        }
      } else {
        reset_player_inputs(host);
        pause_audio(host, false);
      }
      run_tick_end(host);
      return;
    }
    if (!host.game_running() && !host.typewriter.active) {
      // The title.
      if (quit_key_outside_router(host)) return end_run_from_tick(host);
      run(host, S::title_menu);
      if (host.game_running()) {
        reset_player_inputs(host);
        host.loop.accumulator = 0;
        host.loop.dirty = false;
        run_tick_end(host);
        s.leave_tick_loop = true;
        return;
      }
    } else {
      // Pause, then the pause and quit keys.
      if (s.pause) {
        if (quit_key_outside_router(host)) return end_run_from_tick(host);
        if (pressed(host, a::skip) || pressed(host, a::pause)) {
          s.pause = false;
          reset_player_inputs(host);
        }
        run(host, S::mix_audio);
        run_tick_end(host);
        return;
      }
      const bool game_over_runs = host.game_over && host.game_over->is_active();
      if (!game_over_runs && pressed(host, a::pause) && run(host, S::pause_allowed)) {
        s.pause = true;
        reset_player_inputs(host);
        run_tick_end(host);
        return;
      }
      // The router reports the quit key in play; an open typewriter keeps the run.
      const bool quit =
          game_over_runs ? quit_key_outside_router(host) : run(host, S::router_frame) && !host.typewriter.active;
      if (quit) return end_run_from_tick(host);
    }
    if (host.quit_requested) return end_run_from_tick(host);
    if (pressed(host, a::wireframe)) host.wireframe = !host.wireframe;
  }

  // Automation and the pad mask.
  host.tick = s.next_tick;
  host.control.input.pad = 0;
  host.control.current_tick = s.next_tick - 1;
  if (!host.replay_lines.empty()) run(host, S::replay_lines);
  if (!host.control.path.empty()) run(host, S::deferred_control);
  run(host, S::control_route_step);
  run(host, S::pad_edges);

  // The item exchange screen and a frame-only tick.
  if (host.exchange_screen.trade_open || s.exchange_frame_only) {
    s.tick_end_armed = false;
    close_exchange_out_of_reach(host);
    run(host, S::exchange_screen_effects);
    s.exchange_frame_only = false;
    if (s.input_reset_pending) {
      s.input_reset_pending = false;
      reset_player_inputs(host);
    }
    run(host, S::mix_audio);
    run(host, S::run_frame);
    return;
  }
  if (run(host, S::game_flow_step)) {
    run(host, S::mix_audio);
    run_tick_end(host);
    return;
  }
  if (s.debug_opened) {
    pause_audio(host, true);
    run_tick_end(host);
    return;
  }
  world_steps(host, false, false);
  run_tick_end(host);
}

void headless_last_frame(Host& host) { headless_render(host, true); }

bool headless_tick(Host& host, std::uint32_t t, bool last) {
  TickState& s = host.tick_state;
  if (std::getenv("ORVEK_CAM_TRACE")) {
    const std::string room = room_file_name(host.room_index);
    std::fprintf(stderr, "CAMTICK tick=%d room=%s changes=%u third_active=%d\n", static_cast<int>(t), room.c_str(),
                 host.camera_changes, host.third_person && host.third_person->is_active() ? 1 : 0);
  }
  run_deferred_cut(host);
  // Replay lines go through the control-line interpreter whether or not a
  // control script runs beside them.
  if (!host.control.path.empty()) {
    read_control_lines(host.control, t);
    check_route_danger(host);
  }
  // While the debug menu holds the game only the deferred lines run.
  if (host.debug_menu && host.debug_menu->open) {
    if (!host.control.path.empty()) run_deferred_control(host, t);
  } else if (!host.control.path.empty() || !host.replay_lines.empty()) {
    control_tick(host, t);
  }
  host.tick = t;
  s.next_tick = t + 1;
  s.player1_frame = InputFrame{};
  s.player2_frame = InputFrame{};
  press_scripted_pause(host);
  // The pause, as in a windowed run: a paused game only mixes its sound and
  // shows the overlay until the pause or skip key.
  namespace a = input_action;
  if (s.pause) {
    if (pressed(host, a::skip) || pressed(host, a::pause)) s.pause = false;
    s.tick_end_armed = true;
    run(host, S::mix_audio);
    headless_render(host, last);
    run_tick_end(host);
    return !host.quit_requested;
  }
  if (!(host.game_over && host.game_over->is_active()) && pressed(host, a::pause) && run(host, S::pause_allowed)) {
    s.pause = true;
    s.tick_end_armed = true;
    headless_render(host, last);
    run_tick_end(host);
    return !host.quit_requested;
  }
  const bool exchange_open = host.exchange_screen.trade_open;
  close_exchange_out_of_reach(host);
  if (exchange_open || s.exchange_frame_only) {
    s.exchange_frame_only = false;
    s.input_reset_pending = false;
    run(host, S::exchange_screen_effects);
    run(host, S::mix_audio);
    headless_render(host, last);
    return true;
  }
  s.tick_end_armed = true;
  run(host, S::pad_edges);
  run(host, S::vibration);
  if (run(host, S::game_flow_step)) {
    run(host, S::mix_audio);
    headless_render(host, last);
  } else if (host.debug_menu && host.debug_menu->open) {
    headless_render(host, last);
  } else {
    world_steps(host, true, last);
  }
  run_tick_end(host);
  return !host.quit_requested;
}

}  // namespace orvek

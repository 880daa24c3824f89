/*
 * Turns each step of a game tick into a table entry that takes the Host and either forwards to one
 * part of the runtime or first works out its arguments. Steps hand data on through
 * host.tick_state: input_frames fills the two players' frames, pad_edges turns Player 1's frame
 * and the control script into the pad masks, and the typewriter, terminal, result screen and world
 * steps read those masks, so the input steps have to run first. Several entries use the world,
 * interpreter, router or screens without a null test, and the tick may run them only while that
 * object exists.
 */
#include "runtime/host_steps.h"

#include "bridge/world_passes.h"
#include "runtime/camera_check.h"
#include "runtime/control_route.h"
#include "runtime/door_steps.h"
#include "runtime/env_actions.h"
#include "runtime/frame_composition.h"
#include "runtime/game_flow.h"
#include "runtime/game_tick.h"
#include "runtime/host.h"
#include "runtime/host_callbacks.h"
#include "runtime/netplay_host.h"
#include "runtime/object_link_step.h"
#include "runtime/play_checks.h"
#include "runtime/player_control.h"
#include "runtime/player_model_step.h"
#include "runtime/room_hooks.h"
#include "runtime/room_load.h"
#include "runtime/scene_render.h"
#include "runtime/small_steps.h"
#include "runtime/status_map.h"
#include "runtime/title_choices.h"
#include "runtime/typewriter_host.h"
#include "runtime/world_handoff.h"

namespace orvek {

// The strings come from the same macro list as the enum, so a step's number is also the index of
// its name and a step added to the list gets its name here. The argument must be an enumerator,
// since the index is not range checked. The returned view points at a literal and stays valid.
std::string_view host_step_name(HostStep step) {
  static constexpr std::string_view names[] = {
#define ORVEK_HOST_STEP_NAME(name) #name,
      ORVEK_HOST_STEPS(ORVEK_HOST_STEP_NAME)
#undef ORVEK_HOST_STEP_NAME
  };
  return names[static_cast<std::size_t>(step)];
}

namespace {

// Wraps a step without an answer.
template <typename F>
HostStepFunction step(F f) {
  // The callable is captured by copy, so the table entry owns it and nothing in default_host_steps
  // has to outlive the call. The false is a filler for steps whose answer has no meaning.
  return [f](Host& host) {
    f(host);
    return false;
  };
}

// Player 1's frame as the console pad: while the result screen is active the
// frame's own pad bits, else the gameplay mapping of held actions.
std::uint32_t gameplay_pad_bits(const Host& host) {
  const InputFrame& frame = host.tick_state.player1_frame;
  // The two mappings are not interchangeable. With attack and up held the gameplay mapping below
  // gives 0x11, while the frame's own gives 0x1, because there 0x10 stands for aim and attack has
  // no bit. Run, select and skip have bits only in the frame's own mapping.
  if (host.result_screen.active) return input_frame_pad_bits(frame);
  namespace a = input_action;
  auto held = [&](int action) { return frame.held[static_cast<std::size_t>(action)] != 0; };
  std::uint32_t pad = 0;
  if (held(a::up)) pad |= 0x1;
  if (held(a::down)) pad |= 0x2;
  // Turning and moving sideways share a direction bit, so either action sets it. Opposite
  // directions are not cancelled: left and right together give 0xC.
  if (held(a::left) || held(a::turn_left)) pad |= 0x4;
  if (held(a::right) || held(a::turn_right)) pad |= 0x8;
  if (held(a::attack)) pad |= 0x10;
  if (held(a::next_target)) pad |= 0x80;
  if (held(a::aim)) pad |= 0x100;
  if (held(a::confirm)) pad |= 0xA00;
  if (held(a::cancel)) pad |= 0x1000;
  if (held(a::inventory)) pad |= 0x4000;
  return pad;
}

// Frame bytes are 0 or 1, so the result is -1, 0 or 1, and holding both actions gives 0.
std::int32_t held_axis(const InputFrame& frame, int plus, int minus) {
  return static_cast<std::int32_t>(frame.held[static_cast<std::size_t>(plus)]) -
         static_cast<std::int32_t>(frame.held[static_cast<std::size_t>(minus)]);
}

// Reads Player 1's keyboard state by scancode, bypassing the bindings. The comparisons with 0
// bring both keys to 0 or 1 before the subtraction, which keeps the same range as held_axis.
std::int32_t key_axis(const Host& host, int plus, int minus) {
  if (!host.player1) return 0;
  return static_cast<std::int32_t>(host.player1->keys[static_cast<std::size_t>(plus)] != 0) -
         static_cast<std::int32_t>(host.player1->keys[static_cast<std::size_t>(minus)] != 0);
}

// The partner's input of the tick from the Player 2 frame.
PartnerInput partner_frame_input(const InputFrame& frame) {
  namespace a = input_action;
  PartnerInput input;
  input.move = held_axis(frame, a::forward, a::back);
  input.turn = held_axis(frame, a::turn_right, a::turn_left);
  input.run = frame.held[a::run] != 0;
  input.aim = frame.held[a::aim] != 0;
  input.fire = frame.held[a::attack] != 0;
  return input;
}

// Turn, run and forward of the player control step: the control script's
// forced values, else the preview keys, else Player 1's frame.
void control_player(Host& host) {
  // A script value of 0 means "not forced", so a script can push an axis either way but cannot
  // hold it at rest against the player: turn 0 with turn_right held still turns by 1. In the same
  // way run can be forced on but not off.
  const ControlState& c = host.control;
  const InputFrame& frame = host.tick_state.player1_frame;
  namespace a = input_action;
  const bool preview = host.options.preview;
  std::int32_t turn = c.input.turn != 0 ? c.input.turn
                      : preview        ? key_axis(host, SDL_SCANCODE_L, SDL_SCANCODE_J)
                                       : held_axis(frame, a::turn_right, a::turn_left);
  bool run = c.input.run != 0 ? true
             : preview         ? (host.player1 && host.player1->keys[SDL_SCANCODE_LSHIFT] != 0)
                               : frame.held[a::run] != 0;
  std::int32_t forward = c.input.forward != 0 ? c.input.forward
                         : preview            ? key_axis(host, SDL_SCANCODE_I, SDL_SCANCODE_K)
                                              : held_axis(frame, a::forward, a::back);
  // The overrides come after the source is chosen, so they are handed the final value whether it
  // came from the script, the preview keys or the frame.
  turn = turn_axis_with_override(host, turn);
  run = run_button_with_autorun(host, run);
  forward = forward_axis_with_override(host, forward);
  player_control_step(host, forward, run, turn);
}

// The interpreter's camera value follows the host's cut each tick it runs.
void tell_event_vm_camera(Host& h) { h.event_vm->values[kEventCameraValue] = static_cast<std::uint32_t>(h.camera_index); }

// The world's inputs of a free-play tick: the event word, the pad (held and
// newly pressed) as far as the room's scripts let it reach the world, the
// fade hooks, the player state mirrors and the hit points.
void prepare_world_step(Host& h) {
  constexpr std::uint32_t kPadReachesWorld = 0x20;  // bank 6 word 0
  constexpr std::uint32_t kPadReduced = 0x4;        // bank 10 word 0
  constexpr std::uint32_t kReducedPadBits = 0x1188F;
  World& w = *h.world;
  std::uint32_t held = h.tick_state.pad_mask;
  std::uint32_t pressed = h.tick_state.pad_trigger;
  // Without an interpreter there are no flags to ask, and the pad goes through unfiltered.
  if (const EventVm* vm = h.event_vm.get()) {
    // The gate comes before the reduction: with this bit clear both words become 0 and the mask
    // below has nothing left to cut.
    if (!(vm->flags.word0(kSpFlg) & kPadReachesWorld)) held = pressed = 0;
    if (vm->flags.word0(kCbFlg) & kPadReduced) {
      // The mask keeps the four directions, 0x80, 0x800, 0x1000 and 0x10000. Up, confirm and
      // inventory held together are 0x4A01 and leave 0x801: inventory is gone and confirm keeps
      // one of its two bits.
      held &= kReducedPadBits;
      pressed &= kReducedPadBits;
    }
  }
  // Without an interpreter the word is -1, which has every bit set, so any single-bit test of it
  // succeeds.
  w.sp_flags = h.event_vm ? static_cast<std::int32_t>(h.event_vm->flags.word0(kSpFlg)) : -1;
  w.held_buttons = held;
  w.pad_trigger = pressed;
  // The newly pressed bits are also what a held player's struggle reads.
  w.player_status_bits = static_cast<std::uint16_t>(pressed);
  bind_world_fade_hooks(h);
  mirror_player_state(h);
  mirror_player_hp(h);
}

}  // namespace

// Every enumerator needs an assignment here. An entry left out would be an empty std::function,
// which throws when the tick runs it. The lambdas capture no state of their own; they work on the
// Host they are given, so one table can be copied and have entries replaced freely.
HostStepTable default_host_steps() {
  HostStepTable t;
  using S = HostStep;
  t[S::check_cut] = step([](Host& h) { gkCheckCut(h, false); });
  t[S::camera_cut_pass] = step([](Host& h) {
    if (h.world) h.world->camera_cut_pass(h.room_scene, h.current_camera, h.camera_index, h.auto_camera_cuts);
  });
  t[S::input_frames] = step([](Host& h) {
    // A missing player yields an all-zero frame instead of keeping the previous one, so later
    // steps can read both frames without a test and no action stays held after a player is gone.
    h.tick_state.player1_frame = h.player1 ? h.player1->build_frame() : InputFrame{};
    h.tick_state.player2_frame = h.player2 ? h.player2->build_frame() : InputFrame{};
  });
  t[S::netplay_exchange] = step([](Host& h) { netplay_exchange_inputs(h); });
  t[S::vibration] = step([](Host& h) {
    if (h.player1) {
      // True when this machine plays Player 2: either it is the netplay host and the host is
      // Player 2, or it is not the host and the host is Player 1. Without netplay it is false.
      const bool local_player2 = h.netplay && h.netplay->host_is_player2 == (h.netplay->role == kNetplayHost);
      vibration_host_tick(h.vibration, *h.player1, !local_player2);
    } else {
      vibration_tick(h.vibration);
    }
  });
  t[S::debug_menu_input] = step([](Host& h) { h.debug_menu->handle_input(h.tick_state.player1_frame); });
  // next_tick already points past the running tick, so the current one is next_tick - 1;
  // replay_lines uses the same offset to look up its lines.
  t[S::deferred_control] = step([](Host& h) { run_deferred_control(h, h.tick_state.next_tick - 1); });
  t[S::title_menu] = step([](Host& h) {
    apply_title_choice(h, h.main_menu->on_input_frame(h.tick_state.player1_frame));
  });
  t[S::mix_audio] = step([](Host& h) { mix_audio(h); });
  t[S::pause_allowed] = [](Host& h) { return pause_allowed(h); };
  t[S::router_frame] = [](Host& h) { return h.router->on_frame(h.tick_state.player1_frame); };
  t[S::replay_lines] = step([](Host& h) {
    const auto it = h.replay_lines.find(h.tick_state.next_tick - 1);
    if (it == h.replay_lines.end()) return;
    for (const std::string& line : it->second) run_control_command(h, line);
  });
  t[S::control_route_step] = step([](Host& h) { control_route_step(h); });
  t[S::pad_edges] = step([](Host& h) {
    // The player's buttons and both kinds of script input are joined first, so pad_edges works on
    // one combined mask and a script can add buttons but not release one the player holds.
    pad_edges(h, gameplay_pad_bits(h) | h.control.input.pad | held_control_pad_bits(h.control.input));
  });
  t[S::exchange_screen_effects] = step([](Host& h) { exchange_screen_effects(h); });
  t[S::run_frame] = step([](Host& h) {
    const std::int32_t controllers = h.player1 ? static_cast<std::int32_t>(h.player1->controllers.size()) : 0;
    run_frame(h, h.tick_state.next_tick, controllers);
  });
  t[S::game_flow_step] = [](Host& h) { return game_flow_step(h); };
  t[S::typewriter_open_pending] = step([](Host& h) { typewriter_open_pending(h); });
  t[S::typewriter] = step([](Host& h) {
    // The tick's pad bits join the pending ones, which go to the screen once.
    TickState& s = h.tick_state;
    s.typewriter_inputs[0] |= s.pad_mask;
    s.typewriter_inputs[1] |= s.pad_trigger;
    // The flag counts only in save mode, and a missing interpreter reads as false.
    const bool special = h.typewriter.mode == kTypewriterSaveMode && h.event_vm && h.event_vm->test_flag(1, 56);
    typewriter_tick(h.typewriter, s.typewriter_inputs[0], s.typewriter_inputs[1], special);
    s.typewriter_inputs[0] = s.typewriter_inputs[1] = 0;
    typewriter_step(h);
  });
  t[S::tick_clocks] = step([](Host& h) { h.event_vm->tick_clocks(2); });
  t[S::update_sound_listener] = step([](Host& h) { update_sound_listener(h); });
  t[S::door_driver_tick] = [](Host& h) { return door_driver_tick(h); };
  t[S::terminal_tick] = step([](Host& h) {
    // Of the held mask only the four directions are passed on, while the newly pressed bits go
    // whole. Held 0x4008 reaches the terminal as 0x8, so inventory can act there only through its
    // press.
    h.terminal->tick(h.tick_state.pad_mask & 0xF, h.tick_state.pad_trigger, *h.event_vm, h.game_sound.get());
  });
  t[S::status_map_step] = step([](Host& h) { status_map_step(h, h.tick_state.door_tick); });
  t[S::find_interaction] = step([](Host& h) {
    // The interpreter learns the cut and whether the status screen is open.
    tell_event_vm_camera(h);
    h.event_vm->status_open = h.status_open() ? 1 : 0;
    // The floor trigger the player stands on, on the floor found under it.
    const NJS_VECTOR position{h.player_spawn.x, h.player_spawn.y, h.player_spawn.z};
    std::int32_t floor = 0;
    // While an environment action is active its own floor is used instead of a measured one. With
    // neither an action nor a world the floor stays 0.
    if (h.env_action.active != 0) {
      floor = h.env_action.floor;
    } else if (h.world) {
      floor = h.world->floor_level(position);
    }
    h.event_vm->check_floor_triggers(position, spawn_angle(h.player_spawn), floor);
    // The world gets the same floor the triggers were checked against, so the two agree within the
    // tick.
    if (h.world) h.world->update_player_floor(floor);
  });
  t[S::latch_frame_flags] = step([](Host& h) { h.event_vm->latch_frame_flags(); });
  t[S::event_tick] = step([](Host& h) {
    // find_interaction writes this value as well; repeating it means the interpreter has the
    // current cut even in a tick where that step did not run.
    tell_event_vm_camera(h);
    h.event_vm->tick();
  });
  t[S::start_deferred_env_actions] = step([](Host& h) { start_deferred_env_actions(h); });
  t[S::router_sync] = step([](Host& h) { h.router->sync(); });
  t[S::result_screen_tick] = step([](Host& h) {
    // The interpreter is passed as a pointer that may be null, but the sound is dereferenced and
    // has to exist before this step runs.
    h.result_screen.tick(h.tick_state.pad_mask, h.tick_state.pad_trigger, h.item_work, h.status_screen,
                         h.event_vm.get(), *h.game_sound);
  });
  t[S::status_tick_cursor] = step([](Host& h) { h.status_screen.tick_cursor(h.item_work); });
  t[S::post_status_step] = step([](Host& h) { post_status_step(h); });
  t[S::fade_out_request_step] = [](Host& h) { return fade_out_request_step(h); };
  t[S::terminal_open] = [](Host& h) { return h.terminal->open(*h.event_vm); };
  t[S::fade_done_step] = step([](Host& h) { fade_done_step(h); });
  t[S::terminal_back_color] = step([](Host& h) { h.terminal->update_back_color(*h.event_vm); });
  t[S::door_step] = step([](Host& h) { door_step(h); });
  t[S::tick_end] = step([](Host& h) { back_color_countdown_hook(h); });
  t[S::update_fog] = step([](Host& h) { h.world->update_fog(); });
  t[S::begin_door] = step([](Host& h) { begin_door(h); });
  t[S::prepare_world] = step([](Host& h) { prepare_world_step(h); });
  t[S::run_type100_objects] = step([](Host& h) {
    h.world->run_type100_objects(h.event_vm->flags.word0(kCbFlg), h.event_vm->flags.word0(kPlayerStFlg),
                                 h.game_sound.get());
  });
  t[S::position_pass] = step([](Host& h) { h.world->position_pass(); });
  t[S::drain_world_requests] = step([](Host& h) { drain_world_requests(h); });
  t[S::movie_tick] = step([](Host& h) {
    // The state is read before the tick because the tick itself can end the movie. Only the change
    // from playing to stopped starts the delay, so an idle player does not restart it each tick. A
    // delay of 1 applies the colour on the second tick that passes the countdown's guards.
    const bool was_playing = h.movie->playing != 0;
    h.movie->tick();
    if (was_playing && !h.movie->playing && h.world) h.world->delay_back_color_change(1);
  });
  t[S::player_ai_step] = step([](Host& h) {
    // Without Player 1 the input counts as not live, and the AI step still runs.
    const bool live = h.player1 && player_input_live(*h.player1);
    run_player_ai(h, live);
  });
  t[S::merge_ai_buttons] = step([](Host& h) { merge_ai_buttons(h); });
  t[S::player_control_step] = step([](Host& h) { control_player(h); });
  t[S::restore_buttons] = step([](Host& h) { restore_buttons(h); });
  t[S::player_model_step] = step([](Host& h) { player_model_step(h); });
  t[S::partner_step] = step([](Host& h) { partner_step(h, partner_frame_input(h.tick_state.player2_frame)); });
  t[S::mirror_player_state] = step([](Host& h) { mirror_player_state(h); });
  t[S::player_pass] = step([](Host& h) { gkObjLinkSetObjPly(*h.world); });
  t[S::object_link_step] = step([](Host& h) { object_link_step(h); });
  t[S::apply_active_camera] = step([](Host& h) {
    h.world->apply_active_camera(h.room_scene, h.current_camera);
    h.tick_state.deferred_cut = true;
  });
  t[S::output_camera] = step([](Host& h) { output_camera(h); });
  t[S::validate_poses] = step([](Host& h) { render_world_scene(h); });
  t[S::retry_point] = step([](Host& h) { gkPopGameData(h); });
  return t;
}

}  // namespace orvek

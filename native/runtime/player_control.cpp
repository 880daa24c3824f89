/*
 * Runs one tick of player control by testing possible owners of the player in a fixed order and
 * letting the first match have the tick: death, an enemy's hold, an environment action, damage, a
 * block push, a routine push, combat, and last the ordinary routines. Placement, motion index and
 * frame live in the host and pass from owner to owner, while the mode bytes in the world and the
 * interpreter's flag words decide who owns the next tick. An owner that displaces the ordinary
 * routines sets control_bypassed, which makes those routines start over when they return. Around
 * the step, merge_ai_buttons must run before restore_buttons, because the second reads the copy
 * the first one saved.
 */
#include "runtime/player_control.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "assets/player_asset.h"
#include "assets/player_motions.h"
#include "assets/njmath.h"
#include "events/event_flags.h"
#include "assets/saturate.h"
#include "player/control_actions.h"
#include "player/env_action.h"
#include "player/routine_push.h"
#include "runtime/camera_check.h"
#include "runtime/env_actions.h"
#include "runtime/host.h"
#include "runtime/player_callbacks.h"
#include "runtime/player_death.h"
#include "runtime/room_load.h"
#include "world/world.h"

namespace orvek {

namespace {

// Bit 0x4 of bank 5 is raised by the damage step and follows the push steps; the damage recovery
// lowers it. While it is set, a blocked tick also counts as bypassed.
constexpr std::uint32_t kControlBank5 = 5, kBank15 = 15;
// Bank 6: the player is live (0x1); the pad reaches the routines (0x20).
constexpr std::uint32_t kControlSpLive = 0x1, kControlSpDigital = 0x20;
// stflg: the player is out of play.
constexpr std::uint32_t kStOut = 0x1000000;
// flg: the routines keep the action (transition skipped); the motion is at
// its last frame; a position fix is due.
constexpr std::uint32_t kFlgHeld = 0x10000, kFlgLastFrame = 0x400000, kFlgFixPosition = 0x40000;
// The gap from 4 to 6 is taken: held_by_enemy tests those values for an enemy's hold.
constexpr std::uint32_t kControlMode0Normal = 1, kMode0Damage = 2, kMode0Death = 3, kMode0Event = 7;

// Without an interpreter a flag word reads as 0, so a test for a set bit simply fails.
std::uint32_t word(Host& host, std::uint32_t bank) { return host.event_vm ? host.event_vm->flags.word0(bank) : 0; }

// Needs the interpreter, so a host without one is not live. Callers that should also work without
// it have to test for that case themselves, as the environment action branch does.
bool live(Host& host) {
  return host.event_vm && (word(host, kSpFlg) & kControlSpLive) && !(word(host, kPlayerStFlg) & kStOut);
}

bool world_holds_player(const Host& host) {
  return host.world && (host.world->player_hidden != 0 || host.world->player_scripted != 0);
}

bool control_debug_open(const Host& host) { return host.debug_menu && host.debug_menu->open != 0; }
bool control_movie_plays(const Host& host) { return host.movie && host.movie->playing != 0; }
bool control_terminal_active(const Host& host) { return host.terminal && host.terminal->active; }

// No screen or menu has the player.
bool player_free(const Host& host) {
  return !control_debug_open(host) && host.game_running() && !host.status_open() && !host.message_window.open &&
         !control_movie_plays(host) && !control_terminal_active(host);
}

// Pushes use this stricter test: a requested door or a world that hides or scripts the player also
// stops them, while damage, death and enemy holds run on with player_free alone.
bool player_fully_free(const Host& host) {
  return player_free(host) && !host.pending_door_request && !world_holds_player(host);
}

// Moves by 4 a tick, but a ramp on the opposite side first snaps to 0: from -40 with direction 1
// the values are 0, 4, 8. A full ramp from 0 takes 32 ticks, the last step going from 124 to 127
// by the clamp. A direction of 0 would count as negative, so callers handle a released input
// before calling.
std::int32_t ramp_toward(std::int32_t ramp, std::int32_t direction) {
  if (direction > 0) ramp = ramp < 0 ? 0 : ramp + 4;
  else ramp = ramp > 0 ? 0 : ramp - 4;
  return std::clamp(ramp, -128, 127);
}

// The angle shares its word with other data: only the low 16 bits are replaced, and the angle
// wraps there, so -1 is stored as 0xFFFF.
void set_placement_angle(SceneSpawn& spawn, std::int32_t angle) {
  spawn.word = (spawn.word & 0xFFFF0000u) | (static_cast<std::uint32_t>(angle) & 0xFFFFu);
}

// A push block is being pushed: the module holds a running push.
bool push_active(const World& world) { return world.push_blocks && world.push_blocks->has_push_work(); }

// The host keeps the frame in 64 bits while the world and the routines take 32; a value out of
// range sticks at the limit instead of wrapping to the other sign.
std::int32_t clamp_to_word(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void set_bit(std::uint32_t& w, std::uint32_t bit, bool on) { w = on ? (w | bit) : (w & ~bit); }

// The player's push routine holds the player: the world's turn request is up
// and the player's action is the push.
bool routine_push_active(const World& world) {
  return world.player_turn.flag != 0 && world.player_control[2] == kActRoutinePush;
}

// An event script's motion drives the player: the world's event-motion byte
// is set, its second hold byte clear, and mode0 is 7.
bool event_motion_runs(const World& world) {
  return world.player_scripted == 0 && world.handoff.event_motion != 0 && world.player_control[0] == kMode0Event;
}

// One tick of a block push in place of the ordinary control.
void block_push_step(Host& host, bool held) {
  World& world = *host.world;
  // The latch makes the look flags be marked once when pushing begins. Both push steps share it,
  // and the control step clears it on a tick that gets past the push tests.
  if (!host.push_started) {
    host.push_started = true;
    player_flags_mark_1e0(&host.extra_state.flags);
  }
  world.player_push_step(held ? 1 : 0);
  // Read after the step, so the tick on which the push ends already lowers the bit.
  if (host.event_vm) set_bit(host.event_vm->flags.word0(kControlBank5), 0x4, push_active(world));
  // Combat is not reached during a push, so the one-shot press is dropped here; otherwise it would
  // fire on the first tick after the push.
  host.tick_state.player_input.next_target = 0;
  host.player_control.player_moved = true;
  host.control_bypassed = true;
  gkCheckCut(host, false);
}

// One tick of the push routine in place of the ordinary control.
void routine_push_step(Host& host, bool held) {
  World& world = *host.world;
  if (!host.push_started) {
    host.push_started = true;
    player_flags_mark_1e0(&host.extra_state.flags);
  }
  // The world's turn request and action byte are tested again just below, since this call may end
  // the routine.
  gkCPM2_act_rpsh(world, held);
  if (host.event_vm) set_bit(host.event_vm->flags.word0(kControlBank5), 0x4, routine_push_active(world));
  host.tick_state.player_input.next_target = 0;
  host.player_control.player_moved = true;
  host.control_bypassed = true;
  gkCheckCut(host, false);
}

// ---- Callbacks of the control context; the context is the host ----

Host& control_host_of(void* context) { return *static_cast<Host*>(context); }

// Answers 0 for a missing asset or motion, so the routines have to read 0 as no motion to play.
std::uint32_t control_cb_motion_frames(void* context, std::uint32_t motion) {
  const Host& host = control_host_of(context);
  if (!host.player_asset || !host.player_asset->has_motion(motion)) return 0;
  return host.player_asset->motion_frames(motion);
}

// The length is zeroed first, so a null answer goes with 0. Otherwise the pointer aims into the
// asset's own vector and holds only while that asset stays loaded and unchanged.
const float* cb_translation_curve(void* context, std::int32_t curve, std::int32_t* length) {
  const Host& host = control_host_of(context);
  *length = 0;
  if (!host.player_asset || curve < 0 || static_cast<std::size_t>(curve) >= host.player_asset->translation_curves.size())
    return nullptr;
  const std::vector<float>& values = host.player_asset->translation_curves[static_cast<std::size_t>(curve)];
  *length = static_cast<std::int32_t>(std::min<std::size_t>(values.size(), INT32_MAX));
  return values.data();
}

void cb_step_sound(void* context, std::int32_t node, std::int32_t variant, std::int32_t) {
  Host& host = control_host_of(context);
  if (host.world && host.player_asset)
    gkCheckFloorSound(*host.world, *host.player_asset, static_cast<std::uint32_t>(node), variant);
}

// Looks from the head position kept in the host's extra state, not from the placement; without a
// world there is nothing to see.
bool cb_enemy_in_sight(void* context, std::int32_t angle) {
  Host& host = control_host_of(context);
  if (!host.world) return false;
  const NJS_VECTOR head{host.extra_state.head[0], host.extra_state.head[1], host.extra_state.head[2]};
  return host.world->enemy_in_sight(head, angle, 13653, 30.0f);
}

// The position of node record i of the world's player nodes; the
// placement when there is no such record.
NJS_VECTOR cb_node_position(void* context, std::int32_t node) {
  const Host& host = control_host_of(context);
  const SceneSpawn& p = host.player_spawn;
  if (!host.world || node < 0 || static_cast<std::size_t>(node) >= host.world->player_matrices.size())
    return {p.x, p.y, p.z};
  // Elements 12 to 14 of the node matrix are its translation.
  const BoneMatrix& m = host.world->player_matrices[static_cast<std::size_t>(node)];
  return {m.m[12], m.m[13], m.m[14]};
}

// The object sound an event motion asks for: object sound `se` on slot 1 at
// the listener, as the event commands play object sounds.
void cb_object_se(void* context, std::int32_t se) {
  Host& host = control_host_of(context);
  if (host.world && host.game_sound) host.world->play_object_se(*host.game_sound, se, 1, 0);
}

// The control context of this tick (the event interpreter exists).
PlayerControlContext control_context(Host& host, std::uint32_t pad) {
  // The context mostly holds pointers into the interpreter's banks, so what the routines write is
  // in the flag words at once and needs no copying back.
  EventFlags& f = host.event_vm->flags;
  PlayerControlContext c;
  c.flg = &f.word0(kPlayerFlg);
  c.env_flags = &f.word0(kBank15);
  c.stflg = &f.word0(kPlayerStFlg);
  c.inventory_status = (host.item_work.lasting_status ? 0x200000u : 0u) | (host.item_work.curable_status ? 0x80000u : 0u);
  c.status_flags = &f.word0(kControlBank5);
  c.cb_flg = &f.word0(kCbFlg);
  c.look_flags = &host.extra_state.flags;
  // The old pad word must be read before it is overwritten below. Bits newly down form the trigger
  // word: 0x1 before and 0x9 now gives 0x8. A second call in the same tick with the same pad would
  // find no triggers, so the context is built once per tick.
  std::uint32_t& previous = host.control_pad_words[0];
  c.pad = pad;
  c.pad_old = previous;
  c.pad_trg = pad & ~previous;
  host.control_pad_words[1] = c.pad_trg;
  previous = pad;
  c.pad_ax = static_cast<float>(host.player_control.turn_ramp);
  c.pad_dx = 0.0f;
  c.analog_valid = 1;
  c.control_flags = f.word0(kGmFlg);
  // Wraps the player number into 0 to 3: 10 gives 0, 13 gives 3 and 14 gives 0 again.
  c.character = (host.options.player - 10) & 3;
  c.weapon = host.item_work.weapon;
  c.hp = host.item_work.hp;
  c.aux = 0;
  c.context = &host;
  c.callbacks.motion_frames = &control_cb_motion_frames;
  c.callbacks.translation_curve = &cb_translation_curve;
  c.callbacks.step_sound = &cb_step_sound;
  c.callbacks.effect = &player_cb_splash_effect;
  c.callbacks.water_splash = &player_cb_water_splash_at;
  c.callbacks.second_splash = &player_cb_water_splash_node;
  c.callbacks.near_enemy = &cb_enemy_in_sight;
  c.callbacks.report = &player_cb_report;
  c.callbacks.action_check = &player_cb_action_check;
  return c;
}

// The damage motion of mode0 2: the motion by side and strength, its slide
// along the translation curve, and the recovery at its last frame.
void damage_step(Host& host) {
  // The caller has checked that world, asset and interpreter exist. Byte 1 of the mode is the
  // side, byte 2 the strength, and byte 3 is 0 until the motion has been started.
  World& world = *host.world;
  const PlayerAsset& asset = *host.player_asset;
  PlayerControlHost& pc = host.player_control;
  std::uint32_t& flg = host.event_vm->flags.word0(kPlayerFlg);
  std::uint32_t& stflg = host.event_vm->flags.word0(kPlayerStFlg);
  std::uint32_t& bank5 = host.event_vm->flags.word0(kControlBank5);
  std::uint8_t* mode = world.player_control;
  host.control_bypassed = true;
  bank5 |= 0x4;
  flg |= 0x200000;
  // Enemy code hands the player over to this step with mode1 2 when a body
  // that held it is hit (the event state without aim); the step knows only
  // sides 0 and 1, so it reports the word once and gives the player its
  // control back instead of ending the run.
  if (mode[1] > 1) {
    world.report("gkCPM0_damage: mode1 outside the original switch");
    mode[0] = 1;
    mode[1] = mode[2] = mode[3] = 0;
    return;
  }
  // Stays false on the starting and sliding ticks; only the tick that gives control back sets it.
  bool settled = false;
  if (mode[3] == 0) {
    // The mask drops the held and position-fix bits among others, and the held bit is set again at
    // once. The last-frame bit 0x400000 survives it, but the end of this step rewrites that bit
    // from the new motion, so an old value does not end the damage early.
    flg = (flg & 0xC94AFFFFu) | 0x210000u;
    stflg = (stflg & ~0x80u) | 0x10000u;
    player_flags_mark_1e0(&host.extra_state.flags);
    // Motions come in pairs per strength, one for each side: strength 2 on side 1 gives 2 * 2 + 1
    // + 71 = 76. Its slide curve is numbered the same way from 11, so here 16.
    host.motion_index = std::uint64_t{mode[2]} * 2 + mode[1] + 71;
    host.animation_frame = 0;
    if (!asset.has_motion(host.motion_index))
      throw std::runtime_error("gkCPM0_damage: player motion " + std::to_string(host.motion_index) + " missing");
    host.control_state.hokan_rate = 0xC000;
    host.control_state.hokan_count = 4;
    // The sign carries the side and the size the strength: strength 2 gives 3 on side 1 and -3 on
    // side 0. It is kept in the host because the later ticks of the slide pass it to the move.
    pc.damage_slide = mode[1] != 0 ? static_cast<float>(mode[2] + 1) : -static_cast<float>(mode[2] + 1);
    if (host.game_sound)
      host.game_sound->sound_play_player_voice(mode[1] != 0 ? 1024 : mode[2] >= 2 ? 1027 : 1026);
    mode[3] = 1;
  } else if (flg & kFlgLastFrame) {
    // Releasing the held bit lets the status transition run again. The remaining marks wait for
    // the recovery branch of the control step, which runs on a later tick because this one returns
    // after the damage step.
    flg &= ~(kFlgHeld | 0x4u);
    stflg &= ~0x10000u;
    mode[0] = kControlMode0Normal;
    mode[1] = mode[2] = mode[3] = 0;
    pc.damage_recovery_pending = true;
    settled = true;
  } else {
    const std::uint64_t curve_number = std::uint64_t{mode[2]} * 2 + mode[1] + 11;
    // Frames are 16.16 fixed point, so this is the whole frame: 0x28000 is frame 2. The curve
    // holds one distance per whole frame, and a frame past its end throws instead of reading
    // beyond it.
    const std::int64_t index = host.animation_frame / 65536;
    if (curve_number >= asset.translation_curves.size() || index < 0 ||
        static_cast<std::uint64_t>(index) >= asset.translation_curves[curve_number].size())
      throw std::runtime_error("gkCPM0_damage: frame outside translation curve");
    const float d = asset.translation_curves[curve_number][static_cast<std::size_t>(index)];
    SceneSpawn& p = host.player_spawn;
    const std::int32_t angle = spawn_angle(p);
    const NJS_VECTOR start{p.x, p.y, p.z};
    // A positive distance moves against the sine and cosine of the facing: at angle 0, x stays and
    // z falls by d. The height is handed over unchanged, and the world's move decides where the
    // body really ends up.
    const NJS_VECTOR target{p.x - d * angle_sin(angle), p.y, p.z - d * angle_cos(angle)};
    const NJS_VECTOR moved =
        world.move_player(start, target, 3.5f, world.player_body_height(), pc.damage_slide);
    p.x = moved.x;
    p.y = moved.y;
    p.z = moved.z;
  }
  if (!settled) end_damage_flags(host.event_vm->flags.word0(kGmFlg), bank5);
  // The pose is given before the frame advances, so frame 0 of a new motion is shown too.
  world.set_player_motion(host.motion_index, clamp_to_word(host.animation_frame), 0,
                          static_cast<std::uint32_t>(std::max(host.control_state.hokan_count, 0)),
                          host.control_state.hokan_rate);
  if (host.control_state.hokan_count > 0) --host.control_state.hokan_count;
  const std::uint32_t n = player_motion_frame_count(host);
  if (n > 0) {
    const std::int64_t end = std::int64_t{n} * 0x10000;
    // The double remainder keeps the frame in 0 to end - 1 even for a negative sum. With 20
    // frames, 19.0 plus one frame reaches 20.0 and wraps to 0.
    host.animation_frame = ((host.animation_frame + 0x10000) % end + end) % end;
    // Set from the advanced frame, so the next tick sees it: with 20 frames the bit is up while
    // the whole frame is 19. A motion of one frame is at its last frame straight away.
    set_bit(flg, kFlgLastFrame, host.animation_frame / 65536 >= std::int64_t{n} - 1);
  }
  gkCheckCut(host, false);
}

// Held by an enemy (routine word mode0 4 to 6): the enemy drives the player
// through the player record; the host poses it with the motion the holder
// gave it (from the holder's library while the pose comes from there) and
// lets that motion run at the record's rate. A clip that is missing counts
// 0 frames: the motion stands still and the holder waits.
bool held_by_enemy(std::uint8_t mode0) { return mode0 >= 4 && mode0 <= 6; }

// Needs world and asset. Blend count and rate come from the exchange record and not from the
// control state, because the holder sets them.
void held_step(Host& host) {
  World& world = *host.world;
  const PlayerExchangeState& x = world.player_exchange;
  world.set_player_motion(host.motion_index, clamp_to_word(host.animation_frame), 0,
                          static_cast<std::uint32_t>(std::max(x.hokan_count, 0)), x.word19);
  // Does not use player_motion_frame_count, which throws on a missing library clip; here a count
  // of 0 must only stop the clock.
  const std::uint32_t n = world.player_model.grab.pose_from_library
                              ? world.active_enemy_motion()
                              : (host.player_asset->has_motion(host.motion_index)
                                     ? host.player_asset->motion_frames(host.motion_index)
                                     : 0u);
  if (n == 0) return;
  const std::int64_t end = std::int64_t{n} * 0x10000;
  // The rate comes from the world, and if it is negative the double remainder still leaves a frame
  // inside the motion.
  host.animation_frame = ((host.animation_frame + world.player_motion_rate) % end + end) % end;
  if (host.event_vm)
    set_bit(host.event_vm->flags.word0(kPlayerFlg), kFlgLastFrame, host.animation_frame / 65536 >= std::int64_t{n} - 1);
}

// The ordinary control routines on the player (world and interpreter exist).
void control_substep(Host& host, std::int32_t forward, bool run, std::int32_t turn) {
  World& world = *host.world;
  EventVm& vm = *host.event_vm;
  PlayerControlHost& pc = host.player_control;
  PlayerControlState& state = host.control_state;
  SceneSpawn& p = host.player_spawn;

  std::uint32_t pad = 0;
  if (vm.flags.word0(kSpFlg) & kControlSpDigital) {
    // Running forward with a positive turn gives 0x400 | 8 | 1 = 0x409. The mask below, applied
    // while the callback word has 0x4, turns that into 0x009: the directions stay and the run is
    // lost.
    pad = (run ? 0x400u : 0u) | (turn > 0 ? 8u : 0u) | (turn < 0 ? 4u : 0u) | (forward < 0 ? 2u : 0u) |
          (forward > 0 ? 1u : 0u);
    if (vm.flags.word0(kCbFlg) & 0x4) pad &= 0x1188F;
  }
  const bool event_motion = event_motion_runs(world);
  if (!event_motion) {
    // After another owner had the player, the routines restart from mode2 0 instead of continuing
    // the action they were in. An event motion skips this because it brings its own mode2.
    if (host.control_bypassed) state.mode2 = state.mode3 = 0;
    host.control_bypassed = false;
  }

  PlayerHandoff& exchange = world.handoff;
  // The placement is the authority between ticks: combat, pushes or a room change may have moved
  // the player, so the routine state is reloaded before the routines run.
  state.x = p.x;
  state.z = p.z;
  state.angle = spawn_angle(p);
  state.mtn_no = static_cast<std::uint32_t>(host.motion_index);
  state.frm_no = clamp_to_word(host.animation_frame);
  // The variant and counter are borrowed from the handoff for the routines and written back
  // further down.
  if (exchange.aux_exchange) {
    state.variant = exchange.aux_words[0];
    state.counter = exchange.aux_words[1];
  }

  PlayerControlContext context = control_context(host, pad);
  // A reference to the bank word itself, so the tests below see the bits that the routines change
  // during this tick.
  std::uint32_t& flg = *context.flg;
  if (event_motion) {
    state.mode2 = exchange.event_motion_state;
    pc.event_motion_param = exchange.event_motion_param;
    // The restart is a one-shot: it sets the step back to 0 and is cleared, so the following ticks
    // continue the motion.
    if (exchange.event_motion_restart) {
      state.mode3 = 0;
      exchange.event_motion_restart = 0;
    }
    // The scene's parameter is the event kind; its float carries the frame
    // limit of an event motion.
    ORVEK_EVENT_PARAM params{pc.event_motion_param, saturate_cast<std::int32_t>(exchange.event_motion_value), 0};
    // The event value goes in twice, as an integer saturated to 32 bits inside the parameters and
    // as the unrounded float beside them.
    gkCPM0_event(state, params, {&context, exchange.event_motion_value, &cb_object_se});
    world.player_control[2] = static_cast<std::uint8_t>(state.mode2);
    world.player_control[3] = static_cast<std::uint8_t>(state.mode3);
    host.control_bypassed = true;
  } else {
    // While the held bit is set, the action is left to run and no new one is chosen from the pad.
    if (!(flg & kFlgHeld)) player_status_transition(state, context, nullptr);
    // An answer of 0 ends the tick before anything is copied from the routine state to the
    // placement or the motion.
    if (gkCPM2_act_cro(state, context) == 0) {
      host.control_bypassed = true;
      gkCheckCut(host, false);
      return;
    }
    pl_turn_step(state, context);
    update_water_level(state, context);
    // Published before the action check, so the world has this tick's mode bytes even when the
    // environment action takes over and the step returns early.
    world.player_control[2] = static_cast<std::uint8_t>(state.mode2);
    world.player_control[3] = static_cast<std::uint8_t>(state.mode3);
    // Walking or running on into a stair or ledge entry hands the player to
    // the environment action, which takes it from the next tick on.
    if (state.mode2 >= kActWalk && state.mode2 <= kActRun && context.callbacks.action_check &&
        context.callbacks.action_check(context.context)) {
      host.control_bypassed = true;
      gkCheckCut(host, false);
      return;
    }
  }
  if (exchange.aux_exchange) {
    exchange.aux_words[0] = state.variant;
    exchange.aux_words[1] = state.counter;
  }

  // The start point of the move has to be saved, because the world resolves the step from here to
  // the position the routines ask for.
  const NJS_VECTOR old{p.x, p.y, p.z};
  // Written before the position fix below, which reads the angle back from the placement.
  set_placement_angle(p, state.angle);
  if (!host.player_asset->has_motion(state.mtn_no))
    throw std::runtime_error("gkCPM1_act_bas: player motion " + std::to_string(state.mtn_no) + " missing");
  host.motion_index = state.mtn_no;
  // The world gets the frame as it stands before the motion clock advances it; the last-frame bit
  // below is taken from the frame after the advance.
  world.set_player_motion(host.motion_index, state.frm_no, 0,
                          static_cast<std::uint32_t>(std::max(state.hokan_count, 0)), state.hokan_rate);
  const std::uint32_t frames = host.player_asset->motion_frames(host.motion_index);
  motion_clock_step(state, frames);
  host.animation_frame = state.frm_no;
  set_bit(flg, kFlgLastFrame, std::int64_t{state.frm_no} / 65536 >= std::int64_t{frames} - 1);
  // Copied only now so that it includes the new last-frame bit.
  vm.bank13_copy = flg;

  // Only x and z are exchanged with the routine state, so the height starts from the old
  // placement.
  float y = old.y;
  if (flg & kFlgFixPosition) {
    // After an environment action the body is set on its leg-route nodes.
    std::int32_t fixed = 0;
    // Node records up to index 21 have to exist. With fewer, the fix is skipped, the gap is
    // reported and the step goes on with the unfixed position.
    if (world.player_matrices.size() > 21) {
      const EnvFixContext fix{&host, &player_cb_node_transform, &cb_node_position, &player_cb_report};
      // The placement keeps only the angle about y; the body stands upright.
      fixed = env_action_fix_position(fix, flg, state.x, y, state.z, 0, spawn_angle(p), 0);
    }
    if (fixed == 0) world.report("gkCalcFixOffset: PlyLegRoute-Knoten fehlt im nativen Spielermodell");
  }

  // The mode2 numbers differ between the two paths: 4 is a move with direction -1 in an event
  // motion but 1 in the ordinary routines, where 9 to 12 give -1. Changing one list must not
  // change the other.
  bool moving;
  std::int32_t direction = 1;
  if (event_motion) {
    moving = state.mode2 == 2 || state.mode2 == 3 || state.mode2 == 4 || state.mode2 == 6 || state.mode2 == 7;
    if (state.mode2 == 4) direction = -1;
  } else {
    moving = (state.mode2 >= 3 && state.mode2 <= 6) || (state.mode2 >= 9 && state.mode2 <= 12);
    if (state.mode2 >= 9) direction = -1;
  }
  if (moving) {
    pc.player_moved = true;
    // The world may answer with another position than the one asked for, so the placement takes
    // the result and not the state. The move can also start a block push; bank 5 then shows it on
    // this same tick and the push step takes over on the next.
    const NJS_VECTOR placed = world.player_push_move(old, {state.x, y, state.z}, direction, state.mode2 == 6, 0);
    p.x = placed.x;
    p.y = placed.y;
    p.z = placed.z;
    if (push_active(world)) vm.flags.word0(kControlBank5) |= 0x4;
  } else {
    // Standing or turning on the spot skips the push move, and the position of the routines is
    // taken directly.
    pc.player_moved = false;
    p.x = state.x;
    p.y = y;
    p.z = state.z;
    NJS_VECTOR placed{p.x, p.y, p.z};
    world.set_player_step_speed(placed, state.speed);
    p.x = placed.x;
    p.y = placed.y;
    p.z = placed.z;
  }
  gkCheckCut(host, false);
}

// Without a world or an interpreter: the locomotion of the player asset.
void worldless_control(Host& host, std::int32_t forward, bool run, std::int32_t turn) {
  // With a forward input the asset's locomotion also applies the turn and advances the motion, so
  // the branch without it must do both itself.
  SceneSpawn& p = host.player_spawn;
  if (forward != 0) {
    if (host.player_asset) {
      LocomotionBody body{p.x, p.y, p.z, spawn_angle(p)};
      player_locomotion_step(*host.player_asset, body, host.motion_index, host.animation_frame, forward, run ? 1 : 0,
                             turn);
      p.x = body.x;
      p.y = body.y;
      p.z = body.z;
      set_placement_angle(p, static_cast<std::int32_t>(body.angle));
    }
  } else {
    // Unsigned arithmetic makes the turn wrap: from angle 0, a turn of 1 gives -819, stored as
    // 0xFCCD. A turn of -1 adds 819.
    set_placement_angle(p, static_cast<std::int32_t>(spawn_angle(p) - static_cast<std::uint32_t>(turn) * 819u));
    if (const std::uint32_t n = player_motion_frame_count(host); n > 0) {
      const std::int64_t end = std::int64_t{n} * 0x10000;
      host.animation_frame = ((host.animation_frame + 0x10000) % end + end) % end;
    }
  }
  gkCheckCut(host, false);
}

// The world works on a vector, so the placement is copied out and the result copied back; the
// angle is only read.
void apply_pending_move(Host& host) {
  if (!host.world) return;
  SceneSpawn& p = host.player_spawn;
  NJS_VECTOR position{p.x, p.y, p.z};
  host.world->apply_pending_player_move(position, spawn_angle(p));
  p.x = position.x;
  p.y = position.y;
  p.z = position.z;
}

// The control step up to the pending move, which the caller applies.
void control_step_body(Host& host, std::int32_t forward, bool run, std::int32_t turn) {
  PlayerControlHost& pc = host.player_control;
  World* world = host.world.get();
  EventVm* vm = host.event_vm.get();
  const PlayerAsset* asset = host.player_asset.get();

  // A changed count means that the world has stood the player anew. The motion set for it must
  // exist, and the bypass mark makes the ordinary routines start again from mode2 0.
  if (world && static_cast<std::uint64_t>(host.stand_generation) != world->player_stands) {
    host.stand_generation = static_cast<std::int32_t>(world->player_stands);
    if (asset && !asset->has_motion(host.motion_index))
      throw std::runtime_error("gkStandPlayerMotion: player motion " + std::to_string(host.motion_index) + " missing");
    host.control_bypassed = true;
  }
  // Runs ahead of the early returns, so the cache is renewed even on ticks when a menu or another
  // owner has the player.
  if (world) world->refresh_player_node_cache();

  if (!vm || (vm->flags.word0(kSpFlg) & kControlSpDigital)) {
    // A released input halves the ramp toward 0: 127, 63, 31, 15, 7, 3, 1, 0. With an interpreter
    // whose pad bit is clear, neither ramp changes.
    pc.turn_ramp = turn != 0 ? ramp_toward(pc.turn_ramp, turn) : pc.turn_ramp / 2;
    // The sign is turned because a forward input must build a negative ramp.
    pc.forward_ramp = forward != 0 ? ramp_toward(pc.forward_ramp, -forward) : pc.forward_ramp / 2;
  }

  const PlayerButtons& buttons = host.tick_state.player_input;
  const bool aim = buttons.aim != 0, attack = buttons.attack != 0;
  // Only a change to a non-zero direction counts, so letting go is no activity. The last values
  // are stored before the first return below, so an input held through a door request is not taken
  // for a new one afterwards.
  const bool axis_changed = (forward != 0 && forward != pc.last_forward) || (turn != 0 && turn != pc.last_turn);
  const bool button_pressed = (attack && !pc.last_attack) || (aim && !pc.last_aim) || (run && !pc.last_run);
  if (world) world->player_input_activity = (button_pressed ? 0x100u : 0u) | (axis_changed ? 0xFu : 0u);
  pc.last_forward = forward;
  pc.last_turn = turn;
  pc.last_attack = attack;
  pc.last_aim = aim;
  pc.last_run = run;

  if ((host.game_over && host.game_over->is_active() && host.game_over->state().step != 0) ||
      host.pending_door_request)
    return;

  const bool is_live = live(host);
  if (is_live) vm->flags.word0(kPlayerStFlg) &= ~0x300u;
  if (is_live) {
    const std::uint32_t stflg = vm->flags.word0(kPlayerStFlg);
    const std::uint32_t status = stflg | (host.item_work.lasting_status ? 0x200000u : 0u) |
                                 (host.item_work.curable_status ? 0x80000u : 0u);
    // The counter moves only while a status is present and bit 0x40000 is clear, and it keeps its
    // value when the status ends. Every 31st such tick costs one point. The drain stops at 0 while
    // death needs less than 0, so it cannot kill the player by itself.
    if ((status & 0x281000u) && !(stflg & 0x40000u) && ++pc.words.status_counter > 30) {
      pc.words.status_counter = 0;
      if (host.item_work.hp > 0) --host.item_work.hp;
    }
  }

  std::uint8_t* mode = world ? world->player_control : nullptr;
  if (asset && world && is_live) {
    // Must come before the enemy hold test: setting mode0 to death ends a hold, and clearing the
    // library pose makes later frame counts come from the player asset again.
    if (host.item_work.hp < 0 && mode[0] != kMode0Death && !(vm->flags.word0(kPlayerStFlg) & 0x40000u)) {
      mode[0] = kMode0Death;
      mode[1] = mode[2] = mode[3] = 0;
      world->native_player_motions = 0;
      world->player_model.grab.pose_from_library = 0;
    }
    // Returns even while a menu is open, so a dead player waits and no later owner can take it.
    if (mode[0] == kMode0Death) {
      if (player_free(host)) {
        host.control_bypassed = true;
        player_death_step(host);
      }
      return;
    }
  }

  if (asset && world && held_by_enemy(mode[0])) {
    if (player_free(host)) held_step(host);
    host.control_bypassed = true;
    return;
  }

  // An active action keeps the player although a menu may pause it; returning without a step
  // leaves it to continue later.
  if (host.env_action.active != 0 && asset && world) {
    if (player_free(host) && (!vm || is_live)) {
      env_action_host_step(host);
      host.control_bypassed = true;
    }
    return;
  }

  if (asset && world && vm && mode[0] == kMode0Damage) {
    if (player_free(host)) damage_step(host);
    return;
  }

  // One-shot: the mark is cleared even when the held bit then prevents the rest. Either the damage
  // marks are dropped and control is free, or bit 0x200000 stays up and step 5 of the mode moves
  // on to 6.
  if (pc.damage_recovery_pending && vm && world) {
    pc.damage_recovery_pending = false;
    std::uint32_t& flg = vm->flags.word0(kPlayerFlg);
    if (!(flg & kFlgHeld)) {
      std::uint32_t& stflg = vm->flags.word0(kPlayerStFlg);
      if ((host.tick_state.pad_mask & 0x1) || !(stflg & 0x80)) {
        mode[1] = 0;
        flg &= ~0x200000u;
        stflg &= ~0x400u;
        vm->flags.word0(kControlBank5) &= ~0x4u;
      } else {
        flg |= 0x200000u;
        if (mode[3] == 5) mode[3] = 6;
      }
    }
  }

  // A paused push returns as well; falling through would let combat or the ordinary routines move
  // the player in the middle of it.
  if (asset && world && push_active(*world)) {
    if (player_fully_free(host)) block_push_step(host, forward > 0);
    return;
  }
  if (asset && world && routine_push_active(*world)) {
    if (player_fully_free(host)) routine_push_step(host, forward > 0);
    return;
  }
  host.push_started = false;

  const bool event_motion = world && event_motion_runs(*world);
  // An open message window blocks ordinary control but not an event motion, so a scripted scene
  // can move the player while text is shown.
  const bool blocked = control_debug_open(host) || !host.game_running() || host.pending_door_request ||
                       control_terminal_active(host) || host.status_open() || (host.message_window.open && !event_motion) ||
                       control_movie_plays(host) || world_holds_player(host) || (vm && !is_live);

  const bool digital = !vm || (vm->flags.word0(kSpFlg) & kControlSpDigital);
  const bool inhibit = vm && (vm->flags.word0(kCbFlg) & 0x4);
  bool combat_took = false;
  // Combat is ticked on blocked ticks too and is told so through its argument, which is why this
  // stands before the blocked return.
  if (asset && !host.options.preview && host.combat) {
    // The next-target press is a one-shot: this tick reads and clears it.
    const bool next_target = digital && buttons.next_target != 0;
    // Cleared even when the pad is not passed on, so a press made then is lost and not saved up.
    host.tick_state.player_input.next_target = 0;
    CombatInput input;
    // The inhibit bit takes away aim and fire only; turn and movement still reach combat.
    input.aim = digital && !inhibit && aim ? 1 : 0;
    input.fire = digital && !inhibit && attack ? 1 : 0;
    input.turn_axis = digital ? turn : 0;
    input.move_axis = digital ? forward : 0;
    input.action = next_target ? 1 : 0;
    input.analog_x = std::clamp<std::int32_t>(pc.turn_ramp, -128, 127);
    input.analog_y = std::clamp<std::int32_t>(pc.forward_ramp, -128, 127);
    combat_took = host.combat->tick(input, blocked, host.item_work, *host.player_asset, host.player_spawn,
                                    host.motion_index, host.animation_frame, world, host.game_sound.get(), vm,
                                    nullptr);
  }
  if (combat_took) {
    // The look flags are marked once when combat takes the player; the latch opens again on a tick
    // where combat declines.
    if (!host.combat_started) {
      host.combat_started = true;
      player_flags_mark_1e0(&host.extra_state.flags);
    }
    host.control_bypassed = true;
    gkCheckCut(host, false);
    return;
  }
  host.combat_started = false;

  if (blocked) {
    // Being merely blocked, as by a menu, leaves the routine state alone so that the action
    // continues afterwards. It restarts only if the world or a bank 5 hold had the player.
    if (world && (world_holds_player(host) || (vm && (vm->flags.word0(kControlBank5) & 0x4))))
      host.control_bypassed = true;
    return;
  }
  if (!world || !vm) {
    worldless_control(host, forward, run, turn);
    return;
  }
  if (!asset) return;
  control_substep(host, forward, run, turn);
}

}  // namespace

// The copy is taken before the test for an active AI, so restore_buttons has a valid record on
// idle ticks too. Flags are combined, while the AI's turn counts only when the player gives none;
// forward is not merged here.
void merge_ai_buttons(Host& host) {
  PlayerButtons& record = host.tick_state.player_input;
  host.player_control.buttons_before_merge = record;
  const PlayerAiOutput& ai = host.ai_output;
  if (!ai.active) return;
  record.aim |= ai.aim;
  record.attack |= ai.attack;
  record.next_target |= ai.next_target;
  if (record.turn == 0) record.turn = ai.turn;
}

std::int32_t turn_axis_with_override(Host& host, std::int32_t turn) {
  return turn == 0 && host.ai_output.active ? host.ai_output.turn : turn;
}

bool run_button_with_autorun(Host& host, bool run) { return run || (host.ai_output.active && host.ai_output.run); }

std::int32_t forward_axis_with_override(Host& host, std::int32_t forward) {
  return forward == 0 && host.ai_output.active ? host.ai_output.forward : forward;
}

void restore_buttons(Host& host) {
  PlayerButtons& record = host.tick_state.player_input;
  const PlayerButtons& copy = host.player_control.buttons_before_merge;
  record.aim = copy.aim;
  record.attack = copy.attack;
  record.turn = copy.turn;
  // Both must be set because the control step may have used up the press: a copy of 1 and a record
  // of 0 stay 0, so it does not come back. A press added by the AI alone is removed in the same
  // way.
  record.next_target = record.next_target && copy.next_target ? 1 : 0;
}

// The two sources treat a gap differently: a library pose without clip frames throws, while a
// motion missing from the player asset gives 0, which callers take as a clock that does not
// advance.
std::uint32_t player_motion_frame_count(Host& host) {
  if (host.world && host.world->player_model.grab.pose_from_library) {
    const std::optional<ActiveEnemyRecord> holder = host.world->active_enemy_record();
    const std::uint32_t frames = holder && holder->clip ? holder->clip->frames : 0;
    if (frames == 0)
      throw std::runtime_error("player grab motion without a clip: " + std::to_string(host.motion_index));
    return frames;
  }
  if (host.player_asset && host.player_asset->has_motion(host.motion_index))
    return host.player_asset->motion_frames(host.motion_index);
  return 0;
}

// A gm_flg of 0xC0 becomes 0x800, and 0x10000C0 becomes 0x1000880 because bit 0x1000000 protects
// 0x80. The bits tested are cleared, so a second call changes nothing.
void end_damage_flags(std::uint32_t& gm_flg, std::uint32_t& st_flg) {
  if (gm_flg & 0x40) {
    gm_flg &= ~0x40u;
    if (!(gm_flg & 0x1000000u)) gm_flg &= ~0x80u;
    gm_flg |= 0x800;
  }
  if (st_flg & 0x800000u) {
    st_flg &= ~0x800000u;
    gm_flg &= ~0x80000u;
  }
}

void player_control_step(Host& host, std::int32_t forward, bool run, std::int32_t turn) {
  // The world's pending move is applied on every way out, a throw too; the
  // first error is the one that ends the run.
  try {
    control_step_body(host, forward, run, turn);
  } catch (...) {
    // A second error from the move is swallowed here, since letting it out would replace the one
    // being handled.
    try {
      apply_pending_move(host);
    } catch (...) {
    }
    throw;
  }
  apply_pending_move(host);
}

}  // namespace orvek

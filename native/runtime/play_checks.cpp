#include "runtime/play_checks.h"

#include <stdexcept>

#include "player/player_ai.h"
#include "runtime/host.h"

namespace orvek {

namespace {

// Bank 5: the player pushes or an event holds it (0x4); the map shows (0x40000).
constexpr std::uint32_t kStPushing = 0x4, kStMapShown = 0x40000;
// Bank 6: the player may move (0x1); the pad reaches the world (0x20).
constexpr std::uint32_t kSpLive = 0x1, kSpDigital = 0x20;
// Bank 10: the pad is reduced for an event.
constexpr std::uint32_t kCbPadReduced = 0x4;
// The player routine word: the ordinary routine, and the actions of the
// environment and push routines.
constexpr std::uint8_t kMode0Normal = 1, kFirstEnvAction = 14, kLastEnvAction = 22;

std::uint32_t checks_bank_word(const Host& host, std::uint32_t bank) {
  return host.event_vm ? host.event_vm->flags.word0(bank) : 0;
}

bool movie_plays(const Host& host) { return host.movie && host.movie->playing; }
bool debug_open(const Host& host) { return host.debug_menu && host.debug_menu->open; }
bool game_over_runs(const Host& host) { return host.game_over && host.game_over->is_active(); }
bool terminal_active(const Host& host) { return host.terminal && host.terminal->active; }

bool world_holds_player(const World& world) { return world.player_hidden || world.player_scripted; }

bool push_block_active(const World& world) { return world.push_blocks && world.push_blocks->has_push_work(); }

// A game runs outside the preview, and nothing else has the game: no door is
// pending, no movie plays, the result screen is closed.
bool game_is_playing(const Host& host) {
  return !host.options.preview && host.game_running() && !host.pending_door_request && !movie_plays(host) &&
         !host.result_screen.active;
}

// An enemy holds the player; otherwise the player could act but for it.
bool grabbed(const Host& host) {
  const World* world = host.world.get();
  return world && world->player_model.grab.held && game_is_playing(host) && !world->camera_lock &&
         !world->player_hidden && !(checks_bank_word(host, kCbFlg) & kCbPadReduced);
}

}  // namespace

bool player_may_act(const Host& host) {
  if (!game_is_playing(host) || !host.player_asset) return false;
  const World* world = host.world.get();
  if (!world || world->camera_lock || world->event_camera_on || world_holds_player(*world)) return false;
  if (checks_bank_word(host, kCbFlg) & kCbPadReduced) return false;
  const std::uint8_t mode2 = world->player_control[2];
  if (world->player_control[0] != kMode0Normal || (mode2 >= kFirstEnvAction && mode2 <= kLastEnvAction))
    return false;
  return host.env_action.active == 0 && !push_block_active(*world);
}

bool player_is_free(const Host& host) {
  if (!player_may_act(host) && !grabbed(host)) return false;
  if (debug_open(host) || game_over_runs(host) || host.status_open() || host.message_window.open ||
      host.map_open || host.typewriter.active || terminal_active(host))
    return false;
  const std::uint32_t live = kSpLive | kSpDigital;
  return !host.event_vm || (checks_bank_word(host, kSpFlg) & live) == live;
}

bool pause_allowed(const Host& host) {
  if (host.exchange_screen.trade_open || !host.world || !host.game_running() || game_over_runs(host)) return false;
  if (host.system_save_flow.active || debug_open(host) || host.pending_door_request) return false;
  if (host.typewriter.active || terminal_active(host) || host.status_open() || host.message_window.open) return false;
  if (movie_plays(host) || host.env_action.active != 0 || world_holds_player(*host.world)) return false;
  return !(checks_bank_word(host, kStFlg) & (kStPushing | kStMapShown));
}

PartnerInput complete_partner_input(PartnerInput input, const PartnerInput& request) {
  if (request.move != 0) input.move = request.move;
  if (request.turn != 0) input.turn = request.turn;
  input.run |= request.run;
  input.aim |= request.aim;
  input.fire |= request.fire;
  return input;
}

PartnerInput player2_keys_input(const Player2Keys& keys) {
  PartnerInput input;
  input.move = keys.forward;
  input.turn = keys.turn;
  input.run = keys.run;
  input.aim = keys.aim;
  input.fire = keys.attack;
  return input;
}

void partner_step(Host& host, const PartnerInput& input) {
  World* world = host.world.get();
  if (!world || !world->partner) return;
  const bool active = player_is_free(host) && !(checks_bank_word(host, kStFlg) & kStPushing);
  const PartnerInput merged = complete_partner_input(input, player2_keys_input(host.control.player2_keys));
  // A body that lacks a motion the partner needs ends the partner's part of
  // this tick; the text stays among the partner's reports.
  try {
    world->partner_action_step(merged, active);
  } catch (const std::runtime_error& e) {
    world->partner_report(e.what());
  }
}

void run_player_ai(Host& host, bool keys_held) {
  const ControlInput& lines = host.control.input;
  PlayerAiContext c;
  c.enabled = host.switches.player_ai;
  c.suppressed = host.options.preview || !host.game_running();
  c.player_free = player_is_free(host);
  c.keys_held = keys_held;
  c.other_input = lines.forward != 0 || lines.turn != 0 || lines.run || lines.aim || lines.attack;
  c.world = host.world.get();
  c.bag = &host.item_work;
  if (host.combat) {
    c.combat_mode2 = host.combat->mode2();
    c.live_target = c.world && host.combat->has_live_target(c.world->enemy_table);
    c.aim_ready = host.combat->is_aim_ready();
  }
  player_ai_step(c, host.ai_decision, host.ai_output);
}

}  // namespace orvek

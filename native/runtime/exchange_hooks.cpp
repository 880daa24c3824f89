/*
 * Connects the trade screen to the host's input, sound and drawing. A tick's keys enter through
 * item_exchange_input_hook, which feeds an open screen, toggles it, or fills the pad words. The
 * screen leaves its cue and its changed flag in its own fields, so the paths that operate it
 * finish with exchange_after_call, which consumes both.
 */
#include "runtime/exchange_hooks.h"

#include <exception>
#include <string>

#include "events/event_flags.h"
#include "menus/menu_canvas.h"
#include "player/item_exchange_screen.h"
#include "runtime/host.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

constexpr std::uint32_t kEventHolds = 0x4;  // bank 5: an event or a push holds the player

// Reads the partner without a test, so exchange_may_open checks for one first. A partner without
// progress data, or with no hit points left, is not idle.
bool partner_idle(const World& world) {
  const PartnerActor& a = *world.partner;
  return a.progress && a.progress->life == kPartnerNormal && !a.driven && !a.door_order && a.entity.hp > 0;
}

}  // namespace

ExchangeKeys exchange_keys(const InputFrame& f) {
  namespace a = input_action;
  auto pressed = [&](int action) { return f.pressed[static_cast<std::size_t>(action)] != 0; };
  // Directions also accept repeats, so holding one keeps the cursor moving; the other keys need a
  // fresh press.
  auto moved = [&](int action) { return pressed(action) || f.repeat[static_cast<std::size_t>(action)] != 0; };
  ExchangeKeys k;
  k.trade = pressed(a::trade);
  k.inventory = pressed(a::inventory);
  k.aim = pressed(a::aim);
  k.cancel = pressed(a::cancel);
  k.confirm = pressed(a::confirm);
  k.up = moved(a::up);
  k.down = moved(a::down);
  k.left = moved(a::left);
  k.right = moved(a::right);
  return k;
}

void exchange_after_call(Host& host) {
  ItemExchangeScreen& screen = host.exchange_screen;
  // The cue is reset even when there is no sound system, so an old one cannot sound after a later
  // call.
  if (screen.sound_cue != kCueNone) {
    if (host.game_sound) sound_play_system_se(*host.game_sound, screen.sound_cue);
    screen.sound_cue = kCueNone;
  }
  if (screen.changed) {
    screen.changed = false;
    host.tick_state.input_reset_pending = true;
  }
}

// The first test must stay first, since the later ones read the world and the interpreter without
// checking them.
bool exchange_may_open(const Host& host) {
  const World* world = host.world.get();
  if (!world || !world->partner || !host.event_vm) return false;
  if (host.options.preview || !host.game_running() || host.pending_door_request) return false;
  if (host.debug_menu && host.debug_menu->open) return false;
  if (host.game_over && host.game_over->is_active()) return false;
  if (host.status_open() || host.message_window.open || host.map_open || host.typewriter.active) return false;
  if ((host.movie && host.movie->playing) || (host.terminal && host.terminal->active) || host.result_screen.active)
    return false;
  if (world->camera_lock || world->event_camera_on || world->player_hidden || world->player_scripted) return false;
  if (host.event_vm->flags.word0(kStFlg) & kEventHolds) return false;
  return partner_idle(*world);
}

void toggle_item_exchange(Host& host) {
  ItemExchangeScreen& screen = host.exchange_screen;
  // Closing has no conditions. For opening, the host's tests come first, and the screen's own
  // refusal leads to the same sound.
  if (screen.trade_open) {
    screen.close();
  } else if (!exchange_may_open(host) || !screen.open(*host.world)) {
    if (host.game_sound) sound_play_system_se(*host.game_sound, kCueRefusal);
  }
  exchange_after_call(host);
}

bool item_exchange_input_hook(Host& host, const InputFrame& frame, const InputFrame& fallback) {
  ItemExchangeScreen& screen = host.exchange_screen;
  const ExchangeKeys keys = exchange_keys(frame);
  // An open screen that has lost its world or partner is not fed keys; a trade press then reaches
  // the toggle below and closes it.
  if (screen.trade_open && host.world && host.world->partner) {
    const bool any = keys.aim || keys.trade || keys.inventory || keys.confirm || keys.cancel || keys.up ||
                     keys.down || keys.left || keys.right;
    // The fallback replaces the frame as a whole and is not merged with it: a lone up in the frame
    // is enough for the fallback to be ignored.
    screen.handle_input(any ? keys : exchange_keys(fallback), host.item_work, *host.world);
    exchange_after_call(host);
    return true;
  }
  // Tested before the pad routing, so trade works the screen even while input goes to the game.
  if (keys.trade || exchange_keys(fallback).trade) {
    toggle_item_exchange(host);
    return true;
  }
  if (host.pad_routing) {
    // The frame goes into the game's pad words instead of the menus.
    namespace a = input_action;
    TickState& s = host.tick_state;
    s.pad_mask = input_frame_pad_bits(frame);
    // Fresh presses of four keys make up the trigger word: confirm with down gives 0x802. Repeats
    // do not count here.
    s.pad_trigger = (frame.pressed[a::confirm] ? 0x800u : 0u) | (frame.pressed[a::cancel] ? 0x1000u : 0u) |
                    (frame.pressed[a::up] ? 0x1u : 0u) | (frame.pressed[a::down] ? 0x2u : 0u);
    return true;
  }
  return false;
}

void exchange_toggle_actions(Host& host) {
  if (host.world && host.exchange_screen.trade_open) host.exchange_screen.toggle_partner_actions(*host.world);
  exchange_after_call(host);
}

void exchange_overlay_draw(Host& host) {
  if (!host.exchange_screen.trade_open || !host.world || !host.menu_resources || !host.raster) return;
  MenuCanvas canvas(*host.raster);
  try {
    host.exchange_screen.draw(canvas, *host.menu_resources, host.item_work, *host.world);
  } catch (const std::exception& e) {
    host.world->render_warnings.insert(std::string("ItemExchangeScreen::draw: ") + e.what());
  }
}

// An open screen takes the command even when no world exists to carry it out.
bool exchange_menu_command(Host& host, std::uint32_t code) {
  ItemExchangeScreen& screen = host.exchange_screen;
  if (!screen.trade_open) return false;
  if (host.world) screen.command(code, host.item_work, *host.world);
  exchange_after_call(host);
  return true;
}

}  // namespace orvek

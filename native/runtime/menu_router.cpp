/*
 * Decides, tick by tick, which menu or sequence receives Player 1's input, and keeps the status
 * screen in step with the room's interpreter. on_frame refreshes the screen, calls sync, and then
 * turns presses into dispatch calls; dispatch gives a key to the first owner that applies. sync
 * works in the other direction, turning interpreter state such as a file, a shown item or an
 * inventory request into an open screen. Both write screen.open back to event_vm->status_open, so
 * code that changes one must keep the other equal.
 */
#include "runtime/menu_router.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace orvek {

namespace {

namespace a = input_action;

constexpr std::uint32_t st_menus_locked = 0x40000;
constexpr std::uint32_t st_event_runs = 0x4;
constexpr std::uint32_t cb_reduced_pad = 0x4;
constexpr std::int32_t message_cooldown_ticks = 60;

// Angles wrap like the console's 32-bit words.
std::int32_t turn(std::int32_t angle, std::int32_t step) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(angle) + static_cast<std::uint32_t>(step));
}

}  // namespace

// The interpreter may be null; key routing then stops after the hooks, the door and the movie.
void MenuRouter::enter_room(EventVm* interpreter) {
  event_vm = interpreter;
  cooldown = 0;
  inventory_pending = 0;
  file_shown = 0;
}

bool MenuRouter::menus_locked() const { return event_vm && (event_vm->flags.word0(kStFlg) & st_menus_locked); }

bool MenuRouter::event_runs() const { return event_vm && (event_vm->flags.word0(kStFlg) & st_event_runs); }

bool MenuRouter::scene_lock() const {
  return event_vm && (event_vm->flags.word0(kPlayerFlg) & 0x6) && !(event_vm->flags.word0(kCbFlg) & 0x4);
}

bool MenuRouter::on_frame(const InputFrame& frame) {
  const bool quit = frame.pressed[a::quit];
  // A hook that takes the frame cannot swallow a quit press, which is still reported.
  if (frame_hook && frame_hook(frame)) return quit;
  if (menus_locked()) return false;

  message_window->fast = frame.held[a::confirm];
  status_screen->confirm_held = frame.held[a::confirm];
  status_screen->update_input(*item_work);
  if (status_screen->cue != -1) sound(static_cast<std::uint32_t>(status_screen->cue));
  status_screen->cue = -1;
  sync();

  // The countdown runs before the replay below, so a remembered inventory press lapses on the tick
  // the cooldown reaches zero. It opens the inventory only if the event ends within those 60
  // ticks, 2 s at 30 ticks a second.
  if (cooldown > 0 && --cooldown == 0) inventory_pending = 0;
  if (inventory_pending && event_vm && !scene_lock() && !event_runs() && !message_window->open &&
      !door_is_running() && !movie_is_playing()) {
    inventory_pending = 0;
    dispatch(MenuInput::Inventory, false);
  }

  if (door_is_running()) {
    inventory_pending = 0;
    cooldown = 0;
    if (quit) return true;
    if (frame.pressed[a::confirm] && door_confirm) door_confirm();
    return false;
  }
  if (movie_is_playing()) {
    inventory_pending = 0;
    cooldown = 0;
    if (!frame.pressed[a::confirm] && !frame.pressed[a::skip] && !frame.pressed[a::cancel]) return quit;
    if (movie_cancel) movie_cancel();
    return false;
  }

  const bool screen_open = status_screen->open || message_window->open;
  // Cancel is tested before quit, so a frame carrying both closes what is open instead of leaving
  // the game.
  if (frame.pressed[a::cancel] && screen_open)
    dispatch(MenuInput::Cancel, false);
  else if (quit)
    return true;
  if (frame.pressed[a::inventory]) dispatch(MenuInput::Inventory, false);
  // Return is bound to confirm and attack: while aiming with nothing open it only attacks.
  if (frame.pressed[a::confirm] &&
      (status_screen->open || message_window->open || !frame.held[a::aim] || event_runs()))
    dispatch(MenuInput::Confirm, false);
  // The confirm above may have started a door through the examine action; the directions of this
  // frame must not go on to it.
  if (door_is_running()) return false;

  // The item view turns the shown item with the held directions.
  if (status_screen->open && status_screen->examining && !status_screen->inspection.active() &&
      !status_screen->message_shown()) {
    // Opposite directions cancel out, and each tick held turns the item by 512. Returning here
    // keeps the same directions from also moving the screen's cursor.
    status_screen->angles[1] = turn(status_screen->angles[1], (frame.held[a::right] - frame.held[a::left]) * 512);
    status_screen->angles[0] = turn(status_screen->angles[0], (frame.held[a::up] - frame.held[a::down]) * 512);
    return false;
  }

  constexpr std::pair<int, MenuInput> directions[] = {
      {a::up, MenuInput::Up}, {a::down, MenuInput::Down}, {a::left, MenuInput::Left}, {a::right, MenuInput::Right}};
  // A direction that is both pressed and repeating counts as a fresh press, so repeat is true only
  // for auto-repeat alone.
  for (const auto& [action, input] : directions)
    if (frame.pressed[action] || frame.repeat[action]) dispatch(input, !frame.pressed[action]);

  if (frame.pressed[a::select] && event_vm) event_vm->request_skip();
  return false;
}

void MenuRouter::dispatch(MenuInput input, bool repeat) {
  // The lock, door and movie are tested here as well as in on_frame, because control scripts call
  // dispatch directly.
  if (menus_locked()) return;
  if (intercept && intercept(input)) return;
  if (door_is_running()) {
    if (input == MenuInput::Confirm && door_confirm) door_confirm();
    return;
  }
  if (movie_is_playing()) {
    if ((input == MenuInput::Cancel || input == MenuInput::Confirm) && movie_cancel) movie_cancel();
    return;
  }
  if (!event_vm) return;
  StatusScreen& screen = *status_screen;
  const bool shows_requested_item = screen.open && screen.shown_item != 0;
  // While an item is held up for the interpreter and its message has not opened, keys are dropped,
  // so the player cannot close the screen too early.
  if (shows_requested_item && !message_window->open) return;

  if (message_window->open && !(screen.open && screen.shown_item == 0)) {
    if (shows_requested_item && (screen.layout.flags & kLayoutBusy)) return;
    if (input == MenuInput::Cancel || input == MenuInput::Confirm) {
      // The flags are read before the call, which may change them. The cooldown starts if the
      // window closed or if both bits of 0x5000 were set beforehand.
      const std::uint32_t state = message_window->window_flags;
      if (input == MenuInput::Cancel)
        event_vm->poll_message_end();
      else
        event_vm->confirm_message();
      if (!message_window->open || (state & 0x5000) == 0x5000) cooldown = message_cooldown_ticks;
      sync();
    } else if ((input == MenuInput::Left || input == MenuInput::Right) && !repeat) {
      event_vm->advance_message_window(input == MenuInput::Left ? -1 : 1);
    }
    return;
  }

  if (!screen.open) {
    if (input == MenuInput::Inventory && event_runs()) {
      // An inventory press during an event is remembered only shortly after a message closed; at
      // other times it is dropped.
      if (cooldown > 0 && !message_window->open) inventory_pending = 1;
      return;
    }
    if (input == MenuInput::Inventory && scene_lock()) return;
    if (input == MenuInput::Confirm) {
      if (event_vm->flags.word0(kCbFlg) & cb_reduced_pad) return;
      if (examine) examine();
      // Whatever the examine action requested is carried over at once instead of on the next tick.
      sync();
      return;
    }
    if (input != MenuInput::Inventory) return;
  }

  const bool was_open = screen.open;
  screen.press(input, *item_work);
  if (!was_open && screen.open) event_vm->refresh_character_flag();

  if (screen.use_item != 0) {
    std::uint32_t message = 0;
    // If the interpreter refuses the item, the screen is open again with a fresh layout, the
    // reason if there is one, and sound 1. use_item is cleared either way, so one choice is tried
    // once.
    if (!event_vm->use_item(static_cast<std::uint32_t>(screen.use_item), message, screen.cursor)) {
      screen.open = 1;
      screen.reset_layout();
      if (message != 0) screen.show_message(message);
      screen.cue = 1;
    }
    screen.use_item = 0;
  }

  event_vm->status_open = screen.open;
  if (play_sound && screen.cue != -1) play_sound(static_cast<std::uint32_t>(screen.cue));
  screen.cue = -1;
}

void MenuRouter::pickup_step_contained() {
  // Bad room data halts the pickup, not the run: its text is reported once
  // with the interpreter's blocked commands.
  try {
    event_vm->pickup_step();
  } catch (const std::runtime_error& error) {
    std::vector<std::string>& blocked = event_vm->blocked_commands;
    // The text is compared first, so an error repeated on every tick is listed once. Exceptions
    // not derived from std::runtime_error still pass through.
    if (std::find(blocked.begin(), blocked.end(), error.what()) == blocked.end()) blocked.emplace_back(error.what());
  }
}

void MenuRouter::sync() {
  StatusScreen& screen = *status_screen;
  if (event_vm) {
    event_vm->status_open = screen.open;
    if (!event_vm->pickup_message_blocked) {
      // The pickup dialogue waits while the status screen is not open and idle.
      StatusScreen* shown = status_screen;
      // Set once per interpreter. It captures the screen's pointer and not the router, so the
      // screen must outlive the interpreter's use of it.
      event_vm->pickup_message_blocked = [shown] {
        return !shown->open || (shown->layout.flags & kLayoutBusyMask) != 0;
      };
    }
    if (!door_is_running() && !movie_is_playing()) pickup_step_contained();
  }

  // A file the world shows opens the status screen on it; once the screen
  // has closed again the request ends.
  if (event_vm && event_vm->pending_message != -1) {
    // The request passes through two states: the first sync opens the file and sets file_shown,
    // and later ones wait for the screen to close before clearing the request and its flag bits.
    if (!file_shown) {
      sound(3);
      screen.open_file(*item_work, event_vm->pending_message);
      event_vm->status_open = 1;
      file_shown = 1;
    } else if (!screen.open) {
      event_vm->pending_message = -1;
      event_vm->flags.word0(kCbFlg) &= ~0x20010u;
      event_vm->status_open = 0;
      file_shown = 0;
    }
  } else {
    file_shown = 0;
  }
  if (!event_vm) return;

  std::uint32_t& cb_flg = event_vm->flags.word0(kCbFlg);
  if (!screen.open && (cb_flg & 0x40000)) event_vm->status_request = 1;

  // An item the world shows (a pickup) is held up in the status screen.
  if (event_vm->script_item != 0) {
    // Sound, reset and starting angles belong to the first sync of an item; repeating them would
    // undo the player's turning on every tick.
    if (screen.shown_item == 0) {
      sound(3);
      screen.reset(*item_work);
      screen.angles = item_display_orientation(static_cast<std::int32_t>(event_vm->script_item));
    }
    screen.shown_item = static_cast<std::int32_t>(event_vm->script_item);
    screen.open = 1;
    event_vm->status_open = 1;
  } else if (screen.shown_item != 0) {
    screen.shown_item = 0;
    screen.request_close();
    event_vm->status_open = screen.open;
  }

  // The request stays set until nothing blocks it. A running event blocks it too, unless one of
  // the bits in 0x64010 is set.
  if (event_vm->status_request && !scene_lock() && !message_window->open && !door_is_running() &&
      (!event_runs() || (cb_flg & 0x64010)) && !movie_is_playing()) {
    event_vm->status_request = 0;
    cooldown = 0;
    inventory_pending = 0;
    if (!screen.open) {
      sound(3);
      screen.press(MenuInput::Inventory, *item_work);
      screen.cue = -1;  // its sound was played above
      event_vm->refresh_character_flag();
    }
    if (cb_flg & 0x40000) event_vm->flags.word0(kTsFlg) &= ~0x200u;
    event_vm->status_open = screen.open;
  }
}

}  // namespace orvek

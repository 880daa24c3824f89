#pragma once
// While a game runs, Player 1's input frame goes first to whatever owns the
// screen: the host's frame hook (partner item exchange, third-person view,
// terminal), the door sequence, a playing movie, the room event's message
// window, the status screen, and with nothing open the examine action. The
// router turns the frame's presses and auto-repeats into menu keys and routes
// each one; it also carries the room interpreter's requests to the status
// screen (a file, an item to show, the inventory), plays the sounds the status
// screen queues, and passes the select button on as a cinematic skip.
#include <cstdint>
#include <functional>

#include "events/event_vm.h"
#include "menus/item_work.h"
#include "menus/menu_input.h"
#include "menus/message_window.h"
#include "menus/status_screen.h"
#include "runtime/input_frame.h"

namespace orvek {

struct MenuRouter {
  // Hooks; each may be empty.
  std::function<void(std::uint32_t)> play_sound;     // system sound effect n
  std::function<bool(MenuInput)> intercept;          // true swallows the key (terminal or result screen open)
  std::function<bool(const InputFrame&)> frame_hook;  // sees every frame first; true takes it from the menus
  std::function<void()> examine;                     // the examine action in front of the player
  std::function<void()> door_confirm;                // lets the running door sequence be skipped
  std::function<bool()> door_running;                // unbound: false
  std::function<bool()> movie_playing;               // unbound: false
  std::function<void()> movie_cancel;

  ItemWork* item_work = nullptr;
  StatusScreen* status_screen = nullptr;
  MessageWindow* message_window = nullptr;  // the window the interpreters show their messages in
  EventVm* event_vm = nullptr;              // the current room's interpreter; none before the first room
  std::int32_t cooldown = 0;                // ticks after a message closed through the router
  std::uint8_t inventory_pending = 0;       // an inventory press waits for the event to end
  std::uint8_t file_shown = 0;              // a file request has opened the status screen

  MenuRouter(ItemWork& items, StatusScreen& screen, MessageWindow& window)
      : item_work(&items), status_screen(&screen), message_window(&window) {}

  // A room was entered: its interpreter takes over, the pending state is cleared.
  void enter_room(EventVm* interpreter);

  // One tick's frame while a game runs; true when the frame asks to quit the game.
  bool on_frame(const InputFrame& frame);
  // Routes one menu key (also used by control scripts).
  void dispatch(MenuInput input, bool repeat);
  // Carries the interpreter's requests to the status screen.
  void sync();

 private:
  bool menus_locked() const;
  bool event_runs() const;
  bool scene_lock() const;
  bool door_is_running() const { return door_running && door_running(); }
  bool movie_is_playing() const { return movie_playing && movie_playing(); }
  void sound(std::uint32_t n) const {
    if (play_sound) play_sound(n);
  }
  void pickup_step_contained();
};

}  // namespace orvek

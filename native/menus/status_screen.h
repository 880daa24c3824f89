#pragma once
// The in-game status screen (inventory, files, item inspection).
//
// Stand-in: the least form the host and its menu router need. It opens and
// closes on the inventory key, shows an item or a file the world asks for as
// far as the flags go, records message numbers, and keeps the fields the
// router reads and writes. The grid, menus, examine view, files, layout
// animation and drawing come with the menus subsystem, which replaces this
// record and its operations in place; every operation that would need them
// records "<operation>: not built yet" for the report at exit.
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "menus/file_folder.h"
#include "menus/game_message.h"
#include "menus/item_examine_view.h"
#include "menus/item_work.h"
#include "menus/menu_input.h"
#include "menus/message_window.h"

namespace orvek {

// The status screen's entry gate: 1 opening, 2 open, 3 closed, and a hold byte.
// The opening waits for the button that opened the screen to be let go, so
// that the same press does not act inside the screen.
struct StatusGate {
  std::int32_t state = 3;
  std::uint8_t hold = 0;
  std::int32_t phase = 0;    // steps of the opening
  std::uint8_t released = 0;  // the opening was confirmed
  void begin() { *this = StatusGate{1, hold}; }
  // One opening step (only while opening): two steps, then a wait while the
  // button is held; the first step with it released confirms the opening
  // (true, once); one more step, and the next makes the gate open.
  bool step(bool held) {
    if (state != 1) return false;
    if (phase < 2) {
      ++phase;
      return false;
    }
    if (phase == 2) {
      if (held) return false;
      released = 1;
      phase = 3;
      return true;
    }
    if (phase == 3) {
      phase = 4;
      return false;
    }
    state = 2;
    phase = 0;
    return false;
  }
  void set_open() { *this = StatusGate{2, hold}; }
};

struct StatusScreen {
  std::uint8_t open = 0;
  std::uint8_t examining = 0;       // the item view is shown
  std::uint8_t examine_locked = 0;  // the item view does not turn with the direction keys
  std::int32_t cursor = 1;          // the selected bag cell, 1..11
  std::int32_t use_item = 0;        // item chosen for use in the world, 0 none; the router clears it
  std::int32_t shown_item = 0;      // item shown because the world asked for it, 0 none
  std::array<std::int32_t, 3> angles{};  // view angles of the shown item, 65536 a turn
  std::uint8_t confirm_held = 0;         // written by the router every frame
  std::int32_t cue = -1;                 // the screen's sound of the last key, -1 none
  std::array<std::int32_t, 2> queued_sounds{-1, -1};  // played and reset by the router
  std::uint8_t animated = 0;         // the opening runs the layout animation
  std::uint8_t animation_state = 2;  // 2: the layout has settled
  std::uint8_t flags = 0;            // 0x40: menu input is blocked
  ItemInspection inspection;
  std::uint8_t map_requested = 0;
  std::int32_t stage = 0;
  std::int32_t room = 0;
  std::int32_t file = -1;  // the file shown, -1 none
  MessageWindow window;    // the screen's own message window
  StatusGate gate;
  std::uint8_t inventory_test = 0;  // set by the host at start-up
  std::function<GameMessage(std::uint32_t)> message_source;
  // What the screen asks of the running game: a progress code 0..7 (7 the
  // least), a system bit, the removal of item 0x91 (forced, or once), and
  // one flag it tests and toggles.
  std::function<std::uint32_t()> progress_code_hook;
  std::function<bool()> system_bit_hook;
  std::function<void(bool forced)> use_item_hook;
  std::function<bool()> flag_test_hook;
  std::function<void()> flag_toggle_hook;
  // The command list, the combine mode and the files view as the state dump
  // reads them; they keep these defaults until those parts of the screen
  // exist.
  std::uint8_t commands_open = 0;
  std::int32_t commands_slide = 4;   // slide-in step of the command list, 4 once in place
  std::uint32_t command_cursor = 0;
  std::uint8_t combining = 0;
  std::int32_t combine_from = 0;     // the source cell of a combination
  std::int32_t mode = 0;             // 1 while the screen changes pages
  std::uint8_t closing = 0;          // the close animation runs
  std::int32_t second_slide = 0;
  std::uint32_t main_cursor = 0;
  std::uint8_t navigation = 0;
  std::uint8_t message_shown = 0;    // `window` shows a message
  std::uint8_t files_open = 0;
  std::uint8_t folder_open = 0;
  FileFolder folder;
  std::uint32_t file_number = 0;     // the files view's current file, 0..23
  std::uint32_t file_page = 0;
  std::function<std::uint32_t()> file0_hidden_pages;  // pages of file 0 not readable yet; unbound: none
  std::uint8_t file_transition = 0;
  std::uint32_t file_scroll = 0;

  // The per-tick update of the open screen.
  void update_input(ItemWork& items);
  // One menu key: a closed screen opens on Inventory; an open one closes on
  // Inventory. Sets `cue` (3 opening, 0 closing, -1 nothing).
  void open_or_close(MenuInput input, ItemWork& items);
  // Back to the freshly constructed state, keeping the hooks, `animated`,
  // `stage`, `room` and the report of what was not built.
  void tick(ItemWork& items);
  // Steps the cursor blink and the item compaction.
  void tick_cursor(ItemWork& items);
  // Restores the default panel layout.
  void reset_layout();
  // Starts message n in the screen's window; "inventory message source is not
  // bound" without a message source.
  void show_message(std::uint32_t n);
  // Opens the screen on file n for the world and marks the file obtained.
  void open_file(ItemWork& items, std::int32_t n);
  // Closes the screen (there is no close animation).
  void request_close();
  // The command texts of the selected item: none until the command list
  // exists.
  std::vector<std::string> item_commands(const ItemWork& items) const;

  // "<operation>: not built yet", one line each, in name order.
  void report_not_built(std::ostream& out) const;
  const std::set<std::string, std::less<>>& not_built() const { return not_built_; }

 private:
  void missing(std::string_view operation) {
    if (not_built_.find(operation) == not_built_.end()) not_built_.emplace(operation);
  }
  std::set<std::string, std::less<>> not_built_;
};

}  // namespace orvek

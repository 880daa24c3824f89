#pragma once
// The in-game status screen: the bag's grid under a row of four tabs, a
// command menu for the selected item, the examine view that turns the item's
// model, combine mode, the file folder and its page view, the condition
// monitor and the screen's own message window. The host's menu router calls
// update_input every tick and then press for each menu key; the world tick
// calls tick_cursor; room changes and the item box call reset.
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/not_built_set.h"
#include "menus/condition_monitor.h"
#include "menus/file_folder.h"
#include "menus/game_message.h"
#include "menus/item_examine_view.h"
#include "menus/item_work.h"
#include "menus/menu_input.h"
#include "menus/message_window.h"
#include "menus/status_grid.h"
#include "menus/status_layout.h"
#include "menus/status_sprites.h"

namespace orvek {

// The menu cues: the sound the screen asks the host for after a key or tick.
inline constexpr std::int32_t kStatusCueNone = -1;
inline constexpr std::int32_t kStatusCueBack = 0;
inline constexpr std::int32_t kStatusCueRefused = 1;
inline constexpr std::int32_t kStatusCueMove = 2;
inline constexpr std::int32_t kStatusCueConfirm = 3;
inline constexpr std::int32_t kStatusCuePage = 4;

// A cursor frame of the grid: the live cursor, its frozen copy during the
// combine animation, and the combine source marker.
struct StatusCursorFrame {
  std::uint8_t visible = 0;
  float x = 0, y = 0;  // relative to panel 5
  std::int32_t kind = 0;
  std::int32_t width = 68;
  float brightness = 0.6f;
};

struct StatusScreen {
  std::uint8_t open = 0;
  std::uint8_t menu_open = 0;
  std::uint8_t examining = 0;
  std::uint8_t combining = 0;
  std::int32_t cursor = 1;  // the selected cell 1..11 of the current bank
  std::int32_t command = 0;
  std::int32_t combine_source = 0;
  std::int32_t use_item = 0;   // item handed to the world for use, 0 none; the router clears it
  std::int32_t shown_item = 0; // item the world asked the screen to show, 0 none
  std::array<std::int32_t, 3> angles{};  // view angles of the shown item, 65536 a turn
  MessageWindow window;
  std::function<GameMessage(std::uint32_t)> message_source;
  std::int32_t cue = kStatusCueNone;
  std::int32_t inspected_item = 0;
  std::int32_t inspection_value = 0;
  ItemInspection inspection;
  ConditionMonitor monitor;
  std::uint8_t tab_row = 0;
  std::uint8_t tab_chosen = 0;
  std::int32_t tab = 3;  // 0 exit, 1 files, 2 map, 3 items
  std::int32_t tab_delay = 0;
  std::uint8_t map_requested = 0;
  StatusLayout layout;
  StatusGate gate;
  std::uint8_t gate_in_use = 0;
  std::uint8_t gate_confirmed = 0;
  std::uint8_t closing = 0;
  std::int32_t layout_event = -1;
  std::int32_t menu_slide = 0;  // 0..4 ticks since the command menu opened
  std::int32_t menu_fade = 0;   // 4..0 ticks left of the closing menu
  std::int32_t fading_item = 0;
  std::int32_t fading_command = 0;
  std::vector<std::string_view> fading_commands;
  std::uint8_t file_view = 0;
  std::uint8_t folder_view = 0;
  std::uint8_t file_from_world = 0;
  std::uint8_t file_from_item = 0;
  FileFolder folder;
  std::uint8_t folder_closing = 0;
  std::uint8_t folder_opening = 0;
  // What the screen asks of the running game: the progress code 0..7 of
  // file 0, whether file 11 is in the folder, and the leaving of file 0's
  // pages (with the folder's confirm-held flag).
  std::function<std::uint32_t()> status_kind;
  std::function<bool()> file_flag;
  std::function<void(bool)> leave_file_zero;
  // Pages of file 0 not readable yet (the state document's page count);
  // unbound: none.
  std::function<std::uint32_t()> file0_hidden_pages;
  std::uint8_t last_page_prompt = 0;
  std::int32_t page_turn = 0;  // 1, 2 leaving left, right; 3, 4 coming in from the right, left
  std::int32_t page_speed = 10;
  std::int32_t page_delay = 0;
  std::int32_t page_shown = 0;
  std::int32_t page_x = 68;
  std::int32_t file = 0;
  std::int32_t page_target = 0;
  std::int32_t stage = 0;
  std::int32_t room = 0;
  // Item 10's burst mode, and its switch.
  std::function<bool()> fire_mode;
  std::function<void()> toggle_fire_mode;
  std::int32_t combine_message = -1;
  std::int32_t combine_state = 0;  // 1 choosing, 2 running, 3 animating
  std::int32_t combine_result = 0;
  std::int32_t combine_steps = 0;  // low 4 bits steps left; 0x80 the source marker moves
  std::int32_t combine_delay = 0;
  std::int32_t combine_item = 0;
  std::int32_t combine_answer = 0;
  std::int32_t combination = -1;
  std::uint8_t combine_asking = 0;
  std::uint8_t combine_done = 0;
  float combine_dx = 0, combine_dy = 0;
  std::array<StatusCursorFrame, 3> frames{};
  float cursor_brightness = 0.6f;
  std::int32_t blink_ticks = 0;
  std::uint8_t blink_up = 1;
  std::uint8_t tab_help_shown = 0;
  std::uint8_t monitor_ready = 0;
  std::uint8_t animated = 0;  // the current opening runs the layout animation
  std::uint8_t gate_close_pending = 0;  // the gate closes once its counter reaches 4

  // The frame's sprites, kept so that drawing allocates nothing once filled.
  std::vector<StatusDrawEntry> draw_list;

  // Host-side state kept alongside: written by the router every frame, and
  // set by the host at start-up.
  std::uint8_t confirm_held = 0;
  std::uint8_t inventory_test = 0;

  // Ends an examination on the cursor's cell, then a fresh screen keeping
  // the hooks, stage, room and a set gate_in_use.
  void reset(ItemWork& items);
  // One menu key; false when the screen is closed and the key is not its own.
  bool press(MenuInput key, ItemWork& items);
  bool handle_key(MenuInput key, ItemWork& items);
  bool apply_key(MenuInput key, ItemWork& items);
  // The per-tick update: gate, page turns, folder, tabs, layout, combine
  // animation, command menu, monitor, message window, tab help, inspection.
  void update_input(ItemWork& items);
  // Per world tick: item compaction and the cursor blink.
  void tick_cursor(ItemWork& items);
  // Starts message n in the screen's window; "inventory message source is not
  // bound" without a message source.
  void show_message(std::uint32_t n);
  void request_close();
  // Shows the screen again at once after a failed item use.
  void reset_layout();
  // The world shows file n.
  void open_file(ItemWork& items, std::int32_t n);
  void close_help_message();
  // A file the inspection revealed, shown from the item.
  void open_found_file(ItemWork& items);
  void open_file_view(ItemWork& items, std::int32_t n, bool with_folder);
  void leave_file_page();
  // The command menu of the item at the cursor.
  std::vector<std::string_view> item_commands(const ItemWork& items) const;
  void step_combine(ItemWork& items);

  // The frame's picture (once per presented frame): the file pages, or the
  // panels with the cells, cursor frames, item name, command menu and the
  // item's model or the file folder, then the message window (the screen's
  // own while it shows one, else the world's). Closed, only the world's
  // window. Fills the menu resources' file page and model caches on first
  // use; throws the drawing's and loading's errors.
  void render(MenuResources& resources, MenuCanvas& canvas, const ItemWork& items, const MessageWindow& world_window);
  // The live cursor and the combine source marker as they are drawn.
  std::array<StatusCursorFrame, 2> cursor_frames(const ItemWork& items) const;

  bool message_shown() const { return open && window.open && !tab_help_shown; }
  std::int32_t cursor_item(const ItemWork& items) const;

  // "<operation>: not built yet", one line each, in name order.
  void report_not_built(std::ostream& out) const { not_built_.report(out); }
  const std::set<std::string, std::less<>>& not_built() const { return not_built_.names(); }

 private:
  void open_screen();
  void start_opening();
  void restart_layout();
  void end_examine(ItemWork& items);
  void leave_combine();
  // The combine run's fields at rest and the cursor's blink restarted.
  void clear_combine();
  void to_tab_row(std::int32_t to_tab);
  void zero_page_fields();
  void run_command(std::int32_t index, ItemWork& items);
  void start_folder(ItemWork& items, bool confirm_held_flag);
  void place_cursor_frame(const ItemWork& items, StatusCursorFrame& frame, std::int32_t cell) const;
  bool apply_message_key(MenuInput key, ItemWork& items);
  bool apply_page_key(MenuInput key, ItemWork& items);
  bool apply_folder_key(MenuInput key, ItemWork& items);
  bool apply_tab_key(MenuInput key);
  void update_pages();
  void update_tabs(ItemWork& items);
  void update_layout();
  void update_monitor(const ItemWork& items);
  void render_file_page(MenuResources& resources, MenuCanvas& canvas);
  void render_panels(MenuResources& resources, MenuCanvas& canvas, const ItemWork& items);
  void build_draw_list(const ItemWork& items);
  // The folder model, its page arrows while a file is chosen and the file's title.
  void draw_folder(MenuResources& resources, MenuCanvas& canvas, const ItemWork& items,
                   const StatusPanelPoints& points);
  void draw_command_menu(const MenuResources& resources, MenuCanvas& canvas, const ItemWork& items,
                         const StatusPanelPoints& points) const;
  // The item name the screen shows, fetched when the item changes.
  std::uint32_t name_shown_ = ~0u;
  GameMessage name_text_;
  void missing(std::string_view operation) { not_built_.note(operation); }
  NotBuiltSet not_built_;
};

}  // namespace orvek

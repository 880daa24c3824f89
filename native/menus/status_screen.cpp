/*
 * Runs the status screen's state from tick to tick: the opening and closing slides, tabs, file
 * folder, page turns, cursor blink and examination. Requests mostly set flags such as tab_chosen,
 * folder_closing or closing, and update_input carries them out in a fixed order: gate, pages,
 * folder, tabs, layout, then monitor, message window and inspection. The layout's busy flags hold
 * back keys, the folder and tab choices while the panels move. An animated close keeps open set
 * until the layout has finished, and with a gate until its counter has run as well.
 */
#include "menus/status_screen.h"

#include <stdexcept>
#include <utility>

#include "menus/file_tables.h"
#include "menus/item_tables.h"

namespace orvek {

std::int32_t StatusScreen::cursor_item(const ItemWork& items) const {
  if (cursor < 1 || cursor > 11) return 0;
  return static_cast<std::int32_t>(item_word_id(items.current_bank()[cursor]));
}

void StatusScreen::reset(ItemWork& items) {
  if (examining && !inspection.active() && cursor_item(items) != 0) end_examine(items);
  // What isn't moved or copied here falls back to its default, so a new host hook must be added to
  // this list or a reset loses it. Moving draw_list keeps its storage for the next frames.
  StatusScreen fresh;
  fresh.message_source = std::move(message_source);
  fresh.status_kind = std::move(status_kind);
  fresh.file_flag = std::move(file_flag);
  fresh.leave_file_zero = std::move(leave_file_zero);
  fresh.file0_hidden_pages = std::move(file0_hidden_pages);
  fresh.fire_mode = std::move(fire_mode);
  fresh.toggle_fire_mode = std::move(toggle_fire_mode);
  fresh.stage = stage;
  fresh.room = room;
  fresh.gate_in_use = gate_in_use;
  fresh.inventory_test = inventory_test;
  fresh.confirm_held = confirm_held;
  fresh.not_built_ = std::move(not_built_);
  fresh.draw_list = std::move(draw_list);
  *this = std::move(fresh);
}

bool StatusScreen::press(MenuInput key, ItemWork& items) {
  if (!open) return handle_key(key, items);
  // Keys that arrive while the gate or the layout is moving are swallowed: true tells the caller
  // that the screen took them.
  if (gate_in_use && gate.state != 2) return true;
  if (closing || folder_closing || (layout.flags & kLayoutBusyMask)) return true;
  const bool result = handle_key(key, items);
  // The key handler closes by clearing open. It is set again here so that the closing slide can be
  // seen; update_layout clears it at the end.
  if (!open) {
    open = 1;
    if (animated) {
      layout.start_close();
      closing = 1;
    } else {
      open = 0;
    }
  }
  return result;
}

void StatusScreen::update_pages() {
  if (page_delay > 0) {
    --page_delay;
    return;
  }
  if (page_turn == 0) return;
  const std::int32_t direction = (page_turn == 1 || page_turn == 3) ? -1 : 1;
  page_x += direction * page_speed;
  page_speed *= 2;
  // Coming in, the page overshoots and is then put at 68. From 708 the steps 10, 20, 40 and so on
  // reach 78 after six ticks, and the seventh passes 0.
  if ((page_turn == 3 && page_x < 0) || (page_turn == 4 && page_x > 0)) {
    page_turn = 0;
    page_x = 68;
    page_delay = 2;
    page_speed = 10;
    return;
  }
  // The speed doubles from 10 and passes 641 after the seventh move, when the page has gone 1270
  // pixels. Only then does page_shown change, out of sight, and the new page starts from the other
  // side.
  if ((page_turn == 1 || page_turn == 2) && page_speed > 641) {
    page_turn = page_turn == 1 ? 3 : 4;
    page_delay = 8;
    page_x = page_turn == 3 ? 708 : -572;
    page_shown = page_target;
    page_speed = 10;
  }
}

void StatusScreen::update_tabs(ItemWork& items) {
  // A delay of 1 reaches 0 and acts in the same tick. tab_chosen is cleared before the switch, so
  // a choice is carried out once.
  if (tab_delay > 0) --tab_delay;
  if (tab_delay != 0 || !tab_chosen) return;
  tab_chosen = 0;
  switch (tab) {
    case 0:
      request_close();
      break;
    case 1:
      file_view = folder_view = 1;
      folder_closing = 0;
      page_target = 0;
      tab_row = examining = menu_open = 0;
      start_folder(items, false);
      break;
    case 2:
      map_requested = 1;
      request_close();
      break;
    default:
      close_help_message();
      tab_row = 0;
      break;
  }
}

void StatusScreen::start_folder(ItemWork& items, bool confirm_held_flag) {
  folder_opening = 1;
  layout.start_bars_grow();
  folder.open(items, file_flag ? file_flag() : false, confirm_held_flag);
  file = folder.file_index();
}

void StatusScreen::start_opening() {
  if (shown_item == 0) {
    cursor = 2;
    cursor_brightness = 0.6f;
    blink_up = 1;
  }
  restart_layout();
}

// The panels slide in again from the start.
void StatusScreen::restart_layout() {
  layout.reset();
  layout.begin_animation(0);
  animated = 1;
  closing = 0;
}

void StatusScreen::update_layout() {
  if (!open) {
    animated = gate_close_pending = closing = 0;
    return;
  }
  // animated is 0 after each full close, so the first tick of a new opening starts the slide here.
  if (!animated) start_opening();
  const bool finished = layout.step();
  if (folder_opening && layout.bar_a >= kLayoutBarAFull && layout.bar_b >= kLayoutBarBFull) folder_opening = 0;
  if (layout.event != -1) {
    layout_event = layout.event;
    layout.event = -1;
  }
  if (!finished) return;
  // A folder that has closed leads to the page view and not out of the screen: clearing
  // folder_view shows the page, which comes in from the right as turn 3.
  if (folder_closing) {
    folder_closing = folder_view = 0;
    layout.reset();
    page_turn = 3;
    page_x = 708;
    page_speed = 10;
    page_delay = page_target = page_shown = 0;
  } else if (closing) {
    // With a gate, open stays set here, and update_input finishes the close once the counter
    // allows it.
    if (gate_in_use) {
      gate_close_pending = 1;
    } else {
      open = animated = closing = 0;
    }
  }
}

void StatusScreen::update_monitor(const ItemWork& items) {
  const std::int32_t level = static_cast<std::int32_t>(condition_level(items));
  if (!open) {
    monitor_ready = 0;
    return;
  }
  // A changed condition waits until the monitor is no longer busy, whereas the first tick of an
  // opening sets the level at once.
  if (!monitor_ready || (!monitor.busy() && monitor.level != level)) {
    monitor.set_level(level);
    monitor_ready = 1;
  }
  monitor.step(0, 100);
}

void StatusScreen::update_input(ItemWork& items) {
  if (open && gate_in_use && !gate_confirmed) {
    if (gate.state != 2) return;
    // From a counter of 0, four ticks raise it to 4 and the fifth sets gate state 3, closes the
    // screen and skips the rest of the update.
    if (gate_close_pending) {
      if (gate.counter >= 4) {
        gate.state = 3;
        open = closing = animated = gate_close_pending = 0;
        return;
      }
      ++gate.counter;
    }
  }
  if (file_view && !folder_view) update_pages();
  if (open && file_view && folder_view && !folder_closing && !(layout.flags & kLayoutBusyMask)) {
    folder.update(items, 0);
    file = folder.file_index();
    const std::int32_t folder_cue = folder.take_cue();
    if (folder_cue != -1) cue = folder_cue;
    if (folder.take_opened()) {
      folder_closing = 1;
      layout.begin_folder_close();
      last_page_prompt = 0;
      page_turn = page_delay = 0;
    }
  }
  if (open && tab_row && !(layout.flags & kLayoutBusyMask)) update_tabs(items);
  // This runs after the folder and the tabs, so a slide they start gets its first step in the same
  // tick.
  update_layout();
  step_combine(items);
  if (menu_open && menu_slide < 4)
    ++menu_slide;
  else if (menu_fade > 0)
    --menu_fade;
  update_monitor(items);
  const bool was_active = window.open != 0;
  if (window.open) window.step();
  // was_active is read before the step, which singles out the tick in which a message ends. Tab
  // help doesn't count, and open_found_file returns early when no file was revealed.
  if (was_active && !window.open && !tab_help_shown) open_found_file(items);
  if (open && tab_row && !file_view && !closing && !tab_chosen && !(layout.flags & kLayoutMoving) && !window.open &&
      message_source) {
    // Tabs 0 to 3 give messages 180 down to 177, except 199 for the map in game mode 3.
    // show_message clears tab_help_shown, so the flag has to be set after it.
    show_message(items.game_mode == 3 && tab == 2 ? 199u : static_cast<std::uint32_t>(180 - tab));
    tab_help_shown = 1;
  }
  if (inspection.active()) {
    inspection.update(items);
    inspection_value = inspection.progress();
    inspected_item = inspection.item();
    bool changed = false;
    const std::array<std::int32_t, 3> turned = inspection.take_angles(&changed);
    if (changed) angles = turned;
    if (inspection.message_pending()) show_message(static_cast<std::uint32_t>(inspection.take_message()));
  }
}

void StatusScreen::tick_cursor(ItemWork& items) {
  if (!open || (gate_in_use && gate.state != 2) || (combining && combine_state == 3)) return;
  item_compact(items);
  if (shown_item != 0) return;
  if (tab_row || file_view) {
    cursor_brightness = 0.6f;
    blink_ticks = 0;
    blink_up = 1;
    return;
  }
  if (examining) {
    cursor_brightness = 0.6f;
    blink_ticks = 0;
    return;
  }
  // The brightness moves on every third tick. At 0.05 a step, the way from 0.6 to 1.0 takes about
  // eight steps, or 24 ticks; combining is faster.
  if (++blink_ticks % 3 != 0) return;
  const float step = combining ? 0.07f : 0.05f;
  if (blink_up) {
    cursor_brightness += step;
    if (cursor_brightness > 1.0f) {
      cursor_brightness = 1.0f;
      blink_up = 0;
    }
  } else {
    cursor_brightness -= step;
    if (cursor_brightness < 0.6f) {
      cursor_brightness = 0.6f;
      blink_up = 1;
    }
  }
}

void StatusScreen::show_message(std::uint32_t n) {
  if (!message_source) throw std::runtime_error("inventory message source is not bound");
  tab_help_shown = 0;
  window.set_message(message_source(n), static_cast<std::int32_t>(n));
}

void StatusScreen::request_close() {
  if (!open || closing) return;
  if (animated) {
    layout.start_close();
    closing = 1;
  } else {
    open = 0;
  }
}

void StatusScreen::reset_layout() {
  if (!closing) return;
  closing = 0;
  layout.reset();
}

void StatusScreen::zero_page_fields() {
  page_delay = page_shown = page_target = 0;
  last_page_prompt = 0;
  page_turn = 0;
  page_x = 68;
}

void StatusScreen::open_file(ItemWork& items, std::int32_t n) {
  open = 1;
  menu_open = examining = combining = 0;
  tab_row = 0;
  file_from_world = 1;
  // The flag word has 32 bits, and shifting by a negative count or by 32 and more is undefined,
  // hence the range test.
  if (n >= 0 && n < 32) items.file_flags() |= 1u << n;
  zero_page_fields();
  folder_closing = 0;
  file_view = 1;
  file = n;
}

void StatusScreen::close_help_message() {
  // The flag tells tab help from other messages, so a message of another kind stays open.
  if (!tab_help_shown) return;
  window = MessageWindow{};
  tab_help_shown = 0;
}

void StatusScreen::open_found_file(ItemWork& items) {
  const std::int32_t n = inspection.file_after();
  if (n < 0 || n >= 24) return;
  items.file_flags() |= 1u << n;
  file = n;
  zero_page_fields();
  menu_open = examining = 0;
  folder_closing = folder_opening = 0;
  file_view = 1;
  folder_view = 0;
  file_from_item = 1;
  // Replaced last, after file_after has been read, so the next message to end doesn't open the
  // same file again.
  inspection = ItemInspection();
}

void StatusScreen::open_file_view(ItemWork& items, std::int32_t n, bool with_folder) {
  if (n >= 0 && n < 32) items.file_flags() |= 1u << n;
  file_view = 1;
  folder_view = with_folder ? 1 : 0;
  file = n;
  zero_page_fields();
  menu_open = 0;
  folder_closing = folder_opening = 0;
  if (!with_folder) return;
  folder.open(items, file_flag ? file_flag() : false, true);
  folder_opening = 1;
  tab_row = 0;
  layout.start_bars_grow();
  tab = 1;
}

void StatusScreen::leave_file_page() {
  if (file == 0 && leave_file_zero) leave_file_zero(folder.confirm_held());
  if (file_from_world) {
    file_from_world = file_view = 0;
    request_close();
    return;
  }
  folder_view = file_view = 0;
  // A file revealed by an item leads back to the grid, others to the files tab. file_from_item
  // must be read here before it is cleared below.
  tab_row = file_from_item ? 0 : 1;
  tab = 1;
  file_from_item = 0;
  restart_layout();
}

void StatusScreen::open_screen() {
  open = 1;
  combining = 0;
  clear_combine();
  tab_row = 0;
  tab_delay = 0;
  cursor = 2;
  command = 0;
  inspection = ItemInspection();
}

void StatusScreen::end_examine(ItemWork& items) {
  examining = 0;
  inspected_item = 0;
  inspection_value = 0;
  inspection.reset(items);
}

void StatusScreen::leave_combine() {
  combining = 0;
  clear_combine();
}

void StatusScreen::clear_combine() {
  combine_state = 0;
  combine_asking = 0;
  combine_answer = 0;
  combination = -1;
  cursor_brightness = 0.6f;
  blink_up = 1;
}

void StatusScreen::to_tab_row(std::int32_t to_tab) {
  tab_row = 1;
  tab_chosen = 0;
  tab = to_tab;
  tab_delay = 0;
}

}  // namespace orvek

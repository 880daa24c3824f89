// The status screen's keys: the message window, the file pages and folder,
// the tab row, the examine view, the command menu and its five commands, the
// grid, and combine mode with its question and frame animation.
#include "menus/status_screen.h"

#include <stdexcept>
#include <utility>

#include "menus/file_tables.h"
#include "menus/item_combination.h"
#include "menus/item_edit.h"
#include "menus/item_tables.h"
#include "menus/item_use.h"

namespace orvek {

namespace {

constexpr std::uint32_t kStatusFolderConfirm = 0x800;
constexpr std::uint32_t kStatusFolderUp = 0x1;
constexpr std::uint32_t kStatusFolderDown = 0x2;
constexpr std::uint32_t kStatusFolderLeft = 0x4;
constexpr std::uint32_t kStatusFolderRight = 0x8;
constexpr std::uint32_t kStatusFolderBack = 0x1000;
constexpr std::int32_t kStatusFileFolderItem = 145;
// Both bits must be set before a message counts as ended, so tests compare the masked value with
// the whole constant.
constexpr std::uint32_t kStatusMessageEnded = 0x5000;

// Keys without a bit of their own, Inventory among them, act as the folder's back key.
std::uint32_t status_folder_bits(MenuInput key) {
  switch (key) {
    case MenuInput::Confirm: return kStatusFolderConfirm;
    case MenuInput::Up: return kStatusFolderUp;
    case MenuInput::Down: return kStatusFolderDown;
    case MenuInput::Left: return kStatusFolderLeft;
    case MenuInput::Right: return kStatusFolderRight;
    default: return kStatusFolderBack;
  }
}

bool status_direction(MenuInput key) {
  return key == MenuInput::Up || key == MenuInput::Down || key == MenuInput::Left || key == MenuInput::Right;
}

}  // namespace

std::vector<std::string_view> StatusScreen::item_commands(const ItemWork& items) const {
  return status_item_commands(static_cast<std::uint32_t>(cursor_item(items)), fire_mode && fire_mode());
}

// Wraps apply_key: it snapshots the state, lets the key act, then starts the menu animations and
// picks a sound cue from what changed. A cue that apply_key has already set wins.
bool StatusScreen::handle_key(MenuInput key, ItemWork& items) {
  cue = kStatusCueNone;
  // Keys are swallowed, not queued, while the menu slides or fades or the monitor is busy. An open
  // message that is not tab help still gets its keys past a busy monitor. Inventory and Cancel
  // skip this gate.
  if (open && key != MenuInput::Inventory && key != MenuInput::Cancel) {
    const bool menu_sliding = menu_open && menu_slide < 4;
    const bool monitor_blocks = monitor.busy() && (!window.open || tab_help_shown);
    if (menu_sliding || menu_fade > 0 || monitor_blocks) return true;
  }
  const bool was_open = open, was_menu = menu_open, was_examining = examining, was_combining = combining;
  const bool was_file_view = file_view, was_folder_view = folder_view, was_message = window.open;
  const std::int32_t was_cursor = cursor, was_command = command, was_file = file, was_page = page_target;
  const std::int32_t was_source = combine_source, was_choice = window.selection;
  std::vector<std::string_view> was_commands;
  if (menu_open) was_commands = item_commands(items);
  // The item and its commands are read before the key acts, because the command may use up or
  // change the item while the fading menu must still show the old list.
  const std::int32_t was_item = cursor <= 11 ? cursor_item(items) : 0;

  const bool result = apply_key(key, items);

  if (!was_menu && menu_open) menu_slide = 0;
  // A menu that closes with the screen still open fades from the saved copies; when the whole
  // screen closes, both animations are dropped below.
  if (was_menu && !menu_open && open) {
    menu_fade = 4;
    fading_item = was_item;
    fading_commands = std::move(was_commands);
    fading_command = was_command;
  }
  if (!open) menu_slide = menu_fade = 0;

  if (cue == kStatusCueNone) {
    const bool changed = was_open != (open != 0) || was_menu != (menu_open != 0) ||
                         was_examining != (examining != 0) || was_combining != (combining != 0) ||
                         was_file_view != (file_view != 0) || was_folder_view != (folder_view != 0) ||
                         was_message != (window.open != 0) || was_cursor != cursor || was_command != command ||
                         was_file != file || was_page != page_target || was_source != combine_source ||
                         was_choice != window.selection;
    switch (key) {
      case MenuInput::Inventory:
        if (was_open && !open) cue = kStatusCueBack;
        if (!was_open && open) cue = kStatusCueConfirm;
        break;
      case MenuInput::Cancel:
        if (changed) cue = kStatusCueBack;
        break;
      case MenuInput::Confirm:
        // Use closes the screen through use_item, which counts as a confirm; a Confirm that
        // dismissed a message sounds as back instead.
        if (changed || use_item != 0) cue = was_message ? kStatusCueBack : kStatusCueConfirm;
        break;
      default:
        if (changed && !(examining && !window.open)) cue = kStatusCueMove;
        break;
    }
  }
  return result;
}

// Handles keys while a message has the input, and returns true for every key so that nothing
// beneath it reacts.
bool StatusScreen::apply_message_key(MenuInput key, ItemWork& items) {
  const bool ended = (window.window_flags & kStatusMessageEnded) == kStatusMessageEnded;
  if (key == MenuInput::Cancel) {
    // Cancel cannot cut a message short: before the end it is swallowed. A waiting inspection
    // question gets "no", so that it is not left unanswered.
    if (ended) {
      window = MessageWindow{};
      if (inspection.mode() == 6) inspection.answer(false);
      open_found_file(items);
    }
    return true;
  }
  if (key == MenuInput::Confirm) {
    bool taken = false;
    if (!ended) {
      // A result of 2 means a choice was taken; with any other result the message stays open and
      // waits for more keys.
      if (window.input(true, 0) != 2) return true;
      taken = true;
    }
    // Only the open flag is cleared, since window.selection is still read below for the answer.
    window.open = 0;
    if (combine_asking) {
      // The answer is 100 for the first choice and 101 for the others. The offset keeps 0 free to
      // mean "no answer yet" in step_combine.
      if (taken) combine_answer = 100 + (window.selection != 0 ? 1 : 0);
      return true;
    }
    if (inspection.mode() == 6) inspection.answer(taken && window.selection == 0);
    inspected_item = inspection.active() ? inspection.item() : 0;
    inspection_value = 0;
    open_found_file(items);
    return true;
  }
  if (key == MenuInput::Left || key == MenuInput::Right) {
    window.input(false, key == MenuInput::Left ? -1 : 1);
    if (window.cursor_moved) cue = kStatusCueMove;
  }
  return true;
}

// Moves page_target and starts the turn; further keys are ignored until page_turn and page_delay
// are both back at 0, so one turn cannot overrun another.
bool StatusScreen::apply_page_key(MenuInput key, ItemWork&) {
  if (page_turn != 0 || page_delay != 0) return true;
  const std::int32_t pages = static_cast<std::int32_t>(file_page_count(static_cast<std::uint32_t>(file)));
  // page_target counts from 0, so with 3 pages the last is 2. The >= also treats a file without
  // pages as being on its last one.
  const bool last = page_target + 1 >= pages;
  switch (key) {
    case MenuInput::Inventory:
    case MenuInput::Cancel:
      leave_file_page();
      return true;
    case MenuInput::Left:
      // Left first takes back the prompt and stays on the last page; it needs a second press to
      // turn back.
      if (last_page_prompt) {
        last_page_prompt = 0;
        page_delay = 2;
        return true;
      }
      if (page_target == 0) return true;
      page_turn = 2;
      page_speed = 10;
      --page_target;
      cue = kStatusCuePage;
      return true;
    case MenuInput::Right:
      if (last) {
        last_page_prompt = 1;
        return true;
      }
      page_turn = 1;
      page_speed = 10;
      ++page_target;
      cue = kStatusCuePage;
      return true;
    case MenuInput::Confirm:
      // Confirm leaves the file only from the prompt, which Right on the last page brings up.
      if (last_page_prompt) {
        leave_file_page();
        cue = kStatusCueConfirm;
      }
      return true;
    default:
      return true;
  }
}

// The folder object decides what the key does. This method passes the key on as a bit, then
// collects the file index, the cue and the closed and opened events.
bool StatusScreen::apply_folder_key(MenuInput key, ItemWork& items) {
  if (folder.animating()) return true;
  folder.update(items, status_folder_bits(key));
  file = folder.file_index();
  cue = folder.take_cue();
  if (folder.take_closed()) {
    file_view = folder_view = 0;
    tab_row = 1;
    tab = 1;
  }
  // Opening a file starts the folder's closing animation and clears the prompt, turn and delay
  // left by an earlier file, which would otherwise block or mislead apply_page_key.
  if (folder.take_opened()) {
    folder_closing = 1;
    layout.begin_folder_close();
    last_page_prompt = 0;
    page_turn = 0;
    page_delay = 0;
  }
  return true;
}

bool StatusScreen::apply_tab_key(MenuInput key) {
  if (tab_chosen || tab_delay > 0) return true;
  switch (key) {
    case MenuInput::Left:
    case MenuInput::Right: {
      // Tabs run from 0 to 3 without wrapping; at either end next equals tab, so the help message
      // stays and no cue sounds.
      const std::int32_t next = key == MenuInput::Left ? (tab > 0 ? tab - 1 : tab) : (tab < 3 ? tab + 1 : tab);
      if (next != tab) {
        tab = next;
        close_help_message();
        cue = kStatusCueMove;
      }
      return true;
    }
    default:
      return true;
  }
}

// Sends the key to the topmost mode, so the order of the tests is the priority: message, running
// inspection, file page or folder, closed screen, then tab row, examine view, command menu and
// grid. It returns false only when the screen is closed and the key does not open it.
bool StatusScreen::apply_key(MenuInput key, ItemWork& items) {
  if (message_shown()) return apply_message_key(key, items);
  if (open && inspection.active()) return true;
  if (open && file_view && !folder_view) return apply_page_key(key, items);
  if (open && file_view && folder_view) return apply_folder_key(key, items);
  if (!open) {
    if (key != MenuInput::Inventory) return false;
    open_screen();
    return true;
  }
  // Combine mode takes keys only while a partner is being picked (state 1). States 2 and 3 belong
  // to step_combine, and a cursor move there would change the cells it works on.
  if (combining && !(combine_state == 1 && !combine_done)) return true;
  // Tab help must have run to its end before a key may dismiss it; with no help shown this is true
  // at once.
  const bool help_done = !tab_help_shown || (window.window_flags & kStatusMessageEnded) == kStatusMessageEnded;
  if (key == MenuInput::Inventory) {
    // The command menu also stays open beneath combine mode, so this blocks Inventory there too.
    if (menu_open) return true;
    if (tab_row) {
      if (tab_chosen || tab_delay > 0) return true;
      if (tab_help_shown && !help_done) return true;
      close_help_message();
    }
    if (examining) end_examine(items);
    open = 0;
    return true;
  }
  if (key == MenuInput::Cancel) {
    if (examining) {
      end_examine(items);
    } else if (combining) {
      leave_combine();
      cursor = combine_source;
    } else if (menu_open) {
      menu_open = 0;
    } else if (tab_row) {
      if (tab_chosen || tab_delay > 0) return true;
      if (help_done) {
        close_help_message();
        open = 0;
      }
    } else {
      to_tab_row(3);
      cue = kStatusCueBack;
    }
    return true;
  }
  if (tab_row) {
    if (key == MenuInput::Confirm && !(tab_chosen || tab_delay > 0)) {
      if (tab == 2 && items.game_mode == 3) {
        cue = kStatusCueRefused;
      } else if (help_done) {
        close_help_message();
        // The tab does not open here. The choice is recorded with a delay of 4, and the tab row
        // ignores keys until it has been carried out.
        tab_delay = 4;
        tab_chosen = 1;
        cue = kStatusCueConfirm;
      }
      return true;
    }
    return apply_tab_key(key);
  }
  if (examining) {
    switch (key) {
      case MenuInput::Confirm: {
        // A runtime_error from examine only swallows the key: the view stays up and the inspection
        // fields below keep their values.
        try {
          inspection.examine(items, static_cast<std::uint32_t>(cursor), angles[0], angles[1], angles[2]);
        } catch (const std::runtime_error&) {
          return true;
        }
        if (inspection.message_pending()) show_message(static_cast<std::uint32_t>(inspection.take_message()));
        inspected_item = inspection.active() ? inspection.item() : 0;
        inspection_value = 0;
        return true;
      }
      // Each press turns the item by 2048, Up and Down on the first angle, Left and Right on the
      // second; no key here changes the third.
      case MenuInput::Up: angles[0] += 2048; return true;
      case MenuInput::Down: angles[0] -= 2048; return true;
      case MenuInput::Left: angles[1] -= 2048; return true;
      case MenuInput::Right: angles[1] += 2048; return true;
      default: return true;
    }
  }
  if (menu_open && !combining) {
    const std::vector<std::string_view> commands = item_commands(items);
    const std::int32_t n = static_cast<std::int32_t>(commands.size());
    // Closing the menu on an empty list also keeps the modulo below from dividing by zero.
    if (n == 0) {
      menu_open = 0;
      return true;
    }
    // Adding n before the modulo wraps upwards: from 0 with 4 commands, (0 - 1 + 4) % 4 is 3.
    if (key == MenuInput::Up) command = (command - 1 + n) % n;
    if (key == MenuInput::Down) command = (command + 1) % n;
    if (key == MenuInput::Confirm) {
      run_command(command, items);
      // Combine is the one command that leaves the menu open, under the partner choice.
      if (!combining) menu_open = 0;
    }
    return true;
  }
  if (status_direction(key)) {
    const StatusGridMove move = status_grid_move(items, cursor, key, combining != 0);
    if (move.to_tab_row) {
      to_tab_row(3);
      cue = kStatusCueBack;
      return true;
    }
    cursor = move.cursor;
    return true;
  }
  if (key == MenuInput::Confirm) {
    if (combining) {
      // An item cannot be combined with itself. This refusal and the one for a missing combination
      // leave state 1, so another cell can be picked.
      if (cursor == combine_source) {
        cue = kStatusCueRefused;
        return true;
      }
      const std::int32_t row = item_find_combination(items, static_cast<std::uint32_t>(cursor),
                                                     static_cast<std::uint32_t>(combine_source));
      if (row < 0) {
        cue = kStatusCueRefused;
        return true;
      }
      combination = row;
      // Only the request is made here; step_combine does the combining on its next call.
      combine_state = 2;
      return true;
    }
    if (cursor_item(items) != 0) {
      menu_open = 1;
      command = 0;
    }
  }
  return true;
}

// Turns a menu position into an action. The cursor must still be on the item whose menu was shown,
// since the item is read again here.
void StatusScreen::run_command(std::int32_t index, ItemWork& items) {
  const std::int32_t item = cursor_item(items);
  const std::uint16_t flags = item_flags_of(static_cast<std::uint32_t>(item));
  const bool weapon = (flags & kItemWeapon) != 0;
  // The list's order: weapons Equip, Examine, Combine, Use (and item 10's
  // fire mode); other items Use, Examine, Combine.
  std::int32_t action = index;
  // Examine and Combine share positions 1 and 2 in both lists, so only position 0 needs telling
  // apart; a weapon's Use is position 3.
  if (!weapon && index == 0) action = 5;  // Use of an item
  switch (action) {
    case 0:
      if (item == kStatusFileFolderItem) {
        open_file_view(items, 0, true);
        return;
      }
      item_equip(items, static_cast<std::uint32_t>(cursor));
      return;
    case 5: {
      if (item == kStatusFileFolderItem) {
        open_file_view(items, 0, true);
        return;
      }
      // Bits 0x20 and 0x80 are ignored and, of the other low bits, only 0x08 may be set: 0x28
      // passes, 0x0C does not. Such items take effect at once with the screen open; others are
      // left in use_item and the screen closes.
      if ((flags & 0x5F) == 0x08) {
        std::uint32_t use_flags = 0;
        const UseResult used =
            ItemUse(items, static_cast<std::uint32_t>(cursor), nullptr, use_flags, static_cast<std::uint32_t>(stage),
                    static_cast<std::uint32_t>(room), condition_level(items), message_shown());
        if (used.message != 0) show_message(used.message);
        // The condition is worked out again after ItemUse, so the flash goes with the level the
        // item left behind.
        if (used.effect != 0) monitor.flash(static_cast<std::int32_t>(condition_level(items)), used.effect);
        return;
      }
      use_item = item;
      open = 0;
      return;
    }
    case 1:
      if (item == kStatusFileFolderItem) {
        open_file_view(items, 0, true);
        return;
      }
      examining = 1;
      inspection = ItemInspection();
      angles = item_display_orientation(item);
      return;
    case 2: {
      // The source cell keeps a copy of the cursor's frame in frames[2], while frames[0] goes on
      // as the moving cursor.
      frames[2] = frames[0];
      frames[2].kind = 0;
      frames[2].visible = 1;
      clear_combine();
      combining = 1;
      combine_source = cursor;
      combine_state = 1;
      // Cells past 11 are outside the bag, so no item is remembered for the closing fade.
      combine_item = cursor > 11 ? 0 : item;
      combine_message = -1;
      combine_result = combine_steps = combine_delay = 0;
      combine_dx = combine_dy = 0;
      combine_done = 0;
      return;
    }
    case 3:
      use_item = item;
      open = 0;
      return;
    case 4:
      if (toggle_fire_mode) toggle_fire_mode();
      return;
    default:
      return;
  }
}

// Positions use the same 24 and 8 offsets and 68 by 48 steps as the drawn cells; if one changes
// without the other, the frame leaves its item.
void StatusScreen::place_cursor_frame(const ItemWork& items, StatusCursorFrame& frame, std::int32_t cell) const {
  frame.visible = 1;
  frame.kind = 1;
  if (cell <= 1) {
    frame.x = 92;
    frame.y = -72;
    frame.width = (item_flags_of(item_word_id(items.current_bank()[1])) & kItemTwoCells) ? 136 : 68;
    return;
  }
  const std::int32_t end_unit = inventory_cell_unit(items, cell);
  const bool wide = (item_flags_of(item_word_id(items.current_bank()[cell])) & kItemTwoCells) != 0;
  // Turns the end unit into the first unit counted from 0. A narrow cell 3 after a wide cell 2
  // ends at unit 4, so first is 2: left column, second row, x 24 and y 56.
  const std::int32_t first = end_unit - (wide ? 1 : 0) - 2;
  frame.x = float(24 + 68 * (first % 2));
  frame.y = float(8 + 48 * (first / 2));
  frame.width = wide ? 136 : 68;
}

// Advances combine mode by one step per call. State 2 asks if needed and combines, state 3 slides
// one frame onto the other and then cleans up, and state 1 waits for apply_key. combine_done lasts
// until the next call.
void StatusScreen::step_combine(ItemWork& items) {
  combine_done = 0;
  if (!combining) combine_state = 0;
  if (!open) return;
  if (combine_state == 2) {
    CombinationResult result{};
    // A mix asks first whether to go on.
    const bool asks = combination >= 0 && combination + 2 < static_cast<std::int32_t>(kCombinationEntries) &&
                      (combination_table[static_cast<std::size_t>(combination) + 2] & 0xFF) == 6;
    // The first pass shows the question once no other window is open, and later passes wait for a
    // nonzero answer. 100 goes on to the combination; 101 becomes code 5 without touching the
    // items.
    if (asks && combine_answer != 100) {
      if (!combine_asking) {
        if (window.open) return;
        show_message(155);
        combine_message = 3;
        combine_asking = 1;
        return;
      }
      if (combine_answer == 0) return;
      combine_answer = 0;
      result.code = 5;  // the second choice: cancelled
    } else {
      combine_answer = 0;
      try {
        result = ItemCombination(items, combination, static_cast<std::uint32_t>(cursor),
                                 static_cast<std::uint32_t>(combine_source), message_shown());
      } catch (const std::runtime_error&) {
        // A failure is treated as code 4, which returns to the partner choice instead of leaving
        // combine mode stuck in state 2.
        result.code = 4;
      }
      if (result.message != 0) show_message(result.message);
    }
    combine_result = static_cast<std::int32_t>(result.code);
    // The 0x80 bit is masked for the tests only; combine_result keeps the full code for
    // item_combination_fix_selection.
    const std::uint32_t kind = result.code & 0x7F;
    if (kind == 0) return;
    if (kind == 4) {
      combine_message = 0;
      combine_state = 1;
      combine_done = 1;
      return;
    }
    combine_state = 3;
    combine_delay = 4;
    place_cursor_frame(items, frames[0], cursor);
    frames[1] = frames[0];
    place_cursor_frame(items, frames[2], combine_source);
    frames[2].kind = 0;
    const StatusCursorFrame& from = result.reversed ? frames[2] : frames[0];
    const StatusCursorFrame& to = result.reversed ? frames[0] : frames[2];
    combine_dx = (to.x + 4) - (from.x + 4);
    combine_dy = (to.y + 4) - (from.y + 4);
    // The low four bits count the moves left and 0x80 marks that the source's frame is the one
    // moving.
    combine_steps = result.reversed ? (4 | 0x80) : 4;
    if (!window.open) {
      // With no message open, a cancelled mix returns to the partner choice and the slide prepared
      // above never runs.
      if (kind == 5) {
        combine_message = 1;
        combine_state = 1;
        combine_done = 1;
      } else {
        combine_message = 3;
      }
    }
    return;
  }
  if (combine_state != 3) return;
  if (combine_steps & 0xF) {
    // Four calls pass before the frame moves, then four more move it, and the ninth does the
    // clean-up below.
    if (combine_delay > 0) {
      --combine_delay;
      return;
    }
    StatusCursorFrame& moving = (combine_steps & 0x80) ? frames[2] : frames[0];
    // A quarter of the distance each time: from x 24 to 92 the difference is 68, so four moves of
    // 17 land exactly on the target.
    moving.x += combine_dx / 4;
    moving.y += combine_dy / 4;
    combine_steps = (combine_steps & ~0xF) | ((combine_steps & 0xF) - 1);
    return;
  }
  // Read before combine_steps is cleared, as it decides at the end where the cursor goes.
  const bool source_moved = (combine_steps & 0x80) != 0;
  // The selection is corrected first because it is given the cell numbers as they stood before
  // item_repack.
  item_combination_fix_selection(items, static_cast<std::uint32_t>(combine_result), static_cast<std::uint32_t>(cursor),
                                 static_cast<std::uint32_t>(combine_source));
  item_repack(items);
  fading_item = combine_item;
  fading_command = command;
  // The menu closes here outside a key press, so the fade that handle_key would start has to be
  // set by hand.
  menu_fade = 4;
  menu_open = 0;
  const std::int32_t source = combine_source;
  leave_combine();
  combine_message = -1;
  combine_result = combine_steps = combine_delay = 0;
  combine_item = 0;
  combine_dx = combine_dy = 0;
  frames[2].visible = 0;
  // The cursor ends where the slide ended: on the source cell when its own frame moved there,
  // otherwise where it already is.
  if (!source_moved) cursor = source;
}


}  // namespace orvek

/*
 * Runs the item box screen: each tick first opens, animates or closes it, then turns buttons into
 * bag cursor moves, box scrolling and exchanges. Bits in the event flags request the screen, while
 * the status screen holds the cursor and a gate that can delay opening and closing. Closing goes
 * in stages: input starts the layout's closing animation, its end sets gate_done, and close()
 * follows at once or when the gate reports 2. Drawing only reads the resulting state, packed into
 * one request.
 */
#include "events/item_box_screen.h"

#include <cstdlib>

#include "events/event_vm.h"
#include "menus/item_box_status.h"
#include "menus/item_operations.h"
#include "menus/item_work.h"
#include "sound/sound_requests.h"

namespace orvek {
namespace {

constexpr std::int32_t kSoundCancel = 0;
constexpr std::int32_t kSoundMove = 2;
constexpr std::int32_t kSoundConfirm = 3;
constexpr std::int32_t kScrollSpeed = 19;
constexpr std::int32_t kRowHeight = 38;
// Held bits that count as a direction for the auto-repeat.
constexpr std::uint32_t kHeldDirections = kBoxUp | kBoxDown | kBoxLeft | kBoxRight | kBoxPageDown | kBoxPageUp;

// The remainder of a negative index is not positive in C++, hence the correction: wrap(-1, 64)
// gives 63. size must be above zero.
std::int32_t wrap(std::int32_t index, std::int32_t size) {
  const std::int32_t r = index % size;
  return r < 0 ? r + size : r;
}

}  // namespace

// Leaves box_base, note and arrow alone; box_base is chosen anew at the next opening.
void ItemBoxScreen::reset() {
  open = selecting = closing = exit = exit_confirmed = gate_done = false;
  exit_timer = 0;
  box_index = 0;
  slot = 2;
  repeat_count = 0;
  repeat_delay = 4;
  scroll_speed = scroll_step = scroll_ticks = 0;
  scroll_offset = 0;
}

void ItemBoxScreen::set_box_index(std::int32_t index) {
  box_index = wrap(index, ring_size());
}

// Fires on the first call, then after first_gap more calls, then every gap calls. With (11, 4)
// that is calls 1, 12, 16 and 20. The caller has to zero repeat_count on release, or the next
// press waits out the old gap.
bool ItemBoxScreen::auto_repeat(std::int32_t first_gap, std::int32_t gap) {
  if (repeat_count == 0) {
    repeat_count = 1;
    repeat_delay = first_gap;
    return true;
  }
  ++repeat_count;
  if (--repeat_delay > 0) return false;
  repeat_delay = gap;
  return true;
}

// In this order the tick that opens the screen already takes input, and the tick that closes it
// does not.
void ItemBoxScreen::tick(std::uint32_t held, std::uint32_t pressed, ItemWork& items, ItemBoxStatus& status,
                         EventVm* events, SoundRequests& sound) {
  update_open(items, status, events, sound);
  handle_input(held, pressed, items, status, events, sound);
}

void ItemBoxScreen::update_open(ItemWork& items, ItemBoxStatus& status, EventVm* events, SoundRequests& sound) {
  if (!events) {
    reset();
    return;
  }
  const std::uint32_t cb_flg = events->flags.word0(kCbFlg);
  if (!open) {
    if (!status.up() || !(cb_flg & kBoxRequests)) return;
    if (status.gate_active()) {
      if (status.gate_close_step(0) != 1) return;
      status.mark_gate();
    }
    open = true;
    set_box_index(0);
    scroll_speed = scroll_step = scroll_ticks = 0;
    scroll_offset = 0;
    repeat_count = 0;
    repeat_delay = 0;
    closing = false;
    // If both bits are set, 0x80000 wins. The base is added to box_index to address an entry, and
    // move_cursor() offers slot 1 only when it is not 64.
    box_base = (cb_flg & 0x80000u) ? 192 : (cb_flg & 0x100000u) ? 224 : 64;
    status.reset_selection();
    status.reset_layout();
    slot = 2;
    layout.begin_animation(1);
    return;
  }
  // Losing the status screen skips close(), so the event flags stay as they are and the hook is
  // not called.
  if (!status.up()) {
    reset();
    return;
  }
  if (status.gate_active()) {
    const std::int32_t gate = status.gate_close_step(gate_done ? 1 : 0);
    if (gate == 2) {
      close(items, status, events);
      return;
    }
    // Holds the layout for this tick, but handle_input() still runs unless gate_done is set.
    if (gate == 0) return;
  }
  const bool finished = layout.step();
  if (layout.pending_sound >= 0) {
    sound.sound_play_system_se(layout.pending_sound);
    layout.pending_sound = -1;
  }
  if (finished && closing) {
    // Also shuts off input. With an active gate, close() waits for the gate branch above on a
    // later tick.
    gate_done = true;
    if (!status.gate_active()) close(items, status, events);
  }
}

void ItemBoxScreen::handle_input(std::uint32_t held, std::uint32_t pressed, ItemWork& items, ItemBoxStatus& status,
                                 EventVm* events, SoundRequests& sound) {
  if (!open || gate_done) return;
  const bool message = status.message_open();
  const bool buttons = pressed & (kBoxConfirm | kBoxCancel);
  if (selecting && !message) {
    const bool blocked = (layout.flags & kLayoutBusyMask) || (events && (events->flags.word0(kStFlg) & 0x200u));
    if (!blocked) {
      arrow = 0;
      const bool scroll_running = scroll_speed != 0 || scroll_ticks != 0;
      if (!buttons) {
        if (held & kBoxDown) {
          if (!scroll_running) scroll_speed = -kScrollSpeed;
          arrow = 2;
        }
        if (held & kBoxUp) {
          // scroll_running was read before the down branch could set a speed, so the speed is
          // tested again. With both held the scroll goes down.
          if (!scroll_running && scroll_speed == 0) scroll_speed = kScrollSpeed;
          arrow = 1;
        }
        if (held & (kBoxPageDown | kBoxPageUp)) {
          if (auto_repeat(11, 4)) {
            const bool down = held & kBoxPageDown;
            set_box_index(box_index + (down ? 5 : -5));
            sound.sound_play_system_se(kSoundMove);
            arrow = down ? 2 : 1;
          }
        }
      } else if (!scroll_running) {
        if (pressed & kBoxConfirm) {
          std::int32_t cursor = status.cursor();
          // Reached only between scrolls, so box_index names the row at rest. A nonzero note keeps
          // the selection open; without rules the note is 0 and nothing is exchanged.
          note = rules ? rules->item_box_exchange_entry(items, cursor, box_base + box_index, box_base, status.stage(),
                                                        status.room(), cursor, slot)
                       : 0;
          status.set_cursor(cursor);
          sound.sound_play_system_se(kSoundConfirm);
          if (note == 0) selecting = false;
        } else {
          note = 0;
          selecting = false;
          sound.sound_play_system_se(kSoundCancel);
        }
      }
    }
  } else if (message) {
    // The status screen's own message takes the buttons.
    std::int32_t code = -1;
    if (pressed & kBoxConfirm) {
      code = 2;
    } else if (pressed & kBoxCancel) {
      code = 1;
    } else if (exit && (pressed & (kBoxDown | kBoxRight))) {
      // Tested ahead of the plain right below, which would otherwise yield 6 here.
      code = 4;
    } else if (pressed & kBoxRight) {
      code = 6;
    } else if (pressed & kBoxLeft) {
      code = 5;
    }
    if (code >= 0) {
      const std::int32_t cue = status.open_or_close(code, items);
      if (cue >= 0) sound.sound_play_system_se(cue);
    }
  } else if (exit) {
    if (pressed & kBoxConfirm) {
      if (!exit_confirmed) {
        exit_confirmed = true;
        // The countdown below already runs on this tick, giving 3, 2, 1, 0, so closing starts
        // three ticks later. Until then cancel, down or right calls it off.
        exit_timer = 4;
        sound.sound_play_system_se(kSoundCancel);
      }
    } else if (pressed & (kBoxCancel | kBoxDown | kBoxRight)) {
      exit = exit_confirmed = false;
      slot = 2;
      status.set_cursor(2);
      sound.sound_play_system_se((pressed & kBoxCancel) ? kSoundCancel : kSoundMove);
    }
  } else if (pressed & kBoxConfirm) {
    selecting = true;
    note = 0;
    arrow = 0;
    sound.sound_play_system_se(kSoundConfirm);
  } else if (pressed & kBoxCancel) {
    if (!closing) {
      layout.start_close();
      closing = true;
    }
    sound.sound_play_system_se(kSoundCancel);
  } else if (held & 0xFu) {
    if (auto_repeat(7, 3)) move_cursor(held, items, status, sound);
  } else {
    repeat_count = 0;
    repeat_delay = 0;
  }

  // Every tick.
  if (exit_confirmed && !closing) {
    if (--exit_timer <= 0) {
      exit_timer = 0;
      layout.start_close();
      closing = true;
    }
  }
  if (!(held & kHeldDirections)) {
    repeat_count = 0;
    repeat_delay = 4;
  }
  scroll_step = 0;
  if (scrolling()) {
    ++scroll_ticks;
    const std::int32_t speed = scroll_speed;
    // At speed 19 a row of 38 takes two ticks of movement, and the third changes the index. The
    // zero test must come first because it guards the division.
    if (speed == 0 || scroll_ticks > kRowHeight / std::abs(speed)) {
      if (speed > 0) {
        set_box_index(box_index - 1);
        scroll_step = 1;
      } else if (speed < 0) {
        set_box_index(box_index + 1);
        scroll_step = 2;
      }
      sound.sound_play_system_se(kSoundMove);
      scroll_speed = 0;
      scroll_ticks = 0;
    }
    // The speed is already 0 on the tick that changes the index, so only the row height is taken
    // back: going up, the offset runs 19, 38, 0. Index and offset must change together or the list
    // would jump by a row.
    scroll_offset += static_cast<float>(scroll_speed);
    if (scroll_step == 1) scroll_offset -= kRowHeight;
    if (scroll_step == 2) scroll_offset += kRowHeight;
  }
}

// Cells before n take a whole row of two slots, those from n on one slot each. With n = 4, cell 2
// covers slots 2 and 3, cell 3 covers 4 and 5, and cells 4 and 5 sit in 6 and 7. cursor counts
// cells and slot counts places, so both must move together.
bool ItemBoxScreen::move_cursor(std::uint32_t held, ItemWork& items, ItemBoxStatus& status, SoundRequests& sound) {
  // n: the first bag cell (2..11) whose item lacks attribute 0x100, else 12.
  std::int32_t n = 12;
  const std::uint32_t* bank = items.current_bank();
  for (std::int32_t cell = 2; cell <= 11; ++cell) {
    const std::uint32_t item = (bank[cell] >> 16) & 0xFFu;
    const std::uint32_t attributes = rules ? rules->item_attributes(item) : 0u;
    if (!(attributes & 0x100u)) {
      n = cell;
      break;
    }
  }
  const std::int32_t last = items.side_pack ? 10 : 8;
  std::int32_t cursor = status.cursor();
  bool moved = false;
  if (held & kBoxUp) {
    if (slot < 4) {
      // Slot 1 lies between the bag and the exit for bases other than 64; otherwise up from the
      // first row goes straight to the exit.
      if (box_base != 64 && slot != 1) {
        slot = 1;
        cursor = 1;
        moved = true;
      } else {
        exit = true;
        sound.sound_play_system_se(kSoundCancel);
      }
    } else {
      // With n = 4, up from cell 5 in slot 7 skips cell 4 beside it and lands on cell 3, slot 5.
      cursor -= cursor > n ? 2 : 1;
      slot -= 2;
      moved = true;
    }
  } else if (held & kBoxDown) {
    if (slot == 1) {
      slot = 2;
      cursor = 2;
      moved = true;
    } else if (slot < last) {
      // The odd-slot case is the right half of the last two-slot cell: with n = 4, cell 3 in slot
      // 5 goes to cell 5 in slot 7, but from slot 4 to cell 4 in slot 6.
      cursor += (cursor >= n || ((slot & 1) && cursor == n - 1)) ? 2 : 1;
      slot += 2;
      moved = true;
    }
  }
  bool right = false;
  if ((held & kBoxRight) && slot < last + 1) {
    if (cursor < n && slot < last) {
      // Lands on the left slot of the next row from either half: slot 3 goes to 4, and so does
      // slot 2.
      slot += (slot & 1) ? 1 : 2;
      cursor += 1;
      right = moved = true;
    } else if (cursor >= n) {
      slot += 1;
      cursor += 1;
      right = moved = true;
    }
  }
  if (!right && (held & kBoxLeft) && slot >= 3) {
    if (cursor < n && cursor > 2) {
      cursor -= 1;
      slot -= 2;
      moved = true;
    } else if (cursor >= n) {
      cursor -= 1;
      slot -= 1;
      moved = true;
    }
  }
  status.set_cursor(cursor);
  if (moved) {
    note = 0;
    sound.sound_play_system_se(kSoundMove);
  }
  return moved;
}

void ItemBoxScreen::close(ItemWork& items, ItemBoxStatus& status, EventVm* events) {
  status.tick(items);
  reset();
  if (events) {
    // Without this the next update_open() would find the request still set and could open the
    // screen again.
    events->flags.word0(kCbFlg) &= ~kBoxRequests;
    events->flags.word0(kTsFlg) |= 0x200u;
  }
  if (closed_hook) {
    closed_hook();
    closed_by_hook = true;
  } else {
    closed_by_hook = false;
    ++close_count;
  }
  // Cleared after the hook, which therefore runs before this bit is dropped.
  if (events) events->flags.word0(kStFlg) &= ~0x4u;
}

StatusPanelsRequest ItemBoxScreen::panels_request() const {
  StatusPanelsRequest request;
  request.box_base = box_base;
  request.box_index = box_index;
  request.selecting = selecting;
  // Points into this object, so the request must not outlive the screen.
  request.layout = &layout;
  request.exit_state = exit_confirmed ? 2 : exit ? 1 : 0;
  request.note = note;
  request.scroll_offset = scroll_offset;
  request.arrow = selecting ? (arrow != 0 ? arrow : 3) : 0;
  request.slot = slot;
  return request;
}

void ItemBoxScreen::draw(const MenuResources& resources, MenuCanvas& canvas, const ItemWork& items,
                         StatusScreen& screen) const {
  if (!open) return;
  draw_status_panels(resources, canvas, items, screen, panels_request());
}

}  // namespace orvek

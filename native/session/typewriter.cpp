/*
 * Runs the save and load screen as a state machine held wholly in a TypewriterState that the
 * caller owns. typewriter_open comes first, then typewriter_tick dispatches on the phase once per
 * tick. The slot I/O happens outside: a tick raises io_request, the caller does the work and
 * answers with typewriter_io_complete, which picks the next phase. Sounds and the checkpoint
 * likewise go out as fields for the caller to read. The exit phase sets finished, after which
 * ticks do nothing.
 */
#include "session/typewriter.h"

#include <stdexcept>

namespace orvek {

namespace {

// The room name column of the save line, by save room 1..18.
constexpr std::int32_t kTypewriterTypeSpace[18] = {28, 29, 29, 28, 28, 29, 29, 28, 28,
                                                   29, 27, 30, 28, 29, 29, 29, 29, 28};
constexpr std::int32_t kTypewriterLastSlot = static_cast<std::int32_t>(kSaveSlots) - 1;
// With 15 slots and 5 rows this is 14 - 4 = 10, the window that shows indices 10..14.
constexpr std::int32_t kTypewriterLastTop = kTypewriterLastSlot - (kTypewriterRows - 1);

// A damaged slot counts as used, so saving over one also asks first with "no" chosen.
bool typewriter_slot_used(const SaveSlotSummary& s) { return s.present || s.damaged; }

void typewriter_toggle_choice(TypewriterState& t) {
  t.choice ^= 1;
  t.sound_request = kTypewriterSoundMove;
}

// The list: the held direction repeats on the 1st, 8th, 11th, 14th... tick.
void typewriter_files_tick(TypewriterState& t, std::uint32_t held, std::uint32_t pressed) {
  if (pressed & kTypewriterConfirm) {
    const SaveSlotSummary& s = typewriter_selected(t);
    if (t.mode == kTypewriterLoadMode && s.damaged) {
      t.phase = kTypewriterError;
      t.sound_request = kTypewriterSoundRefused;
    } else if (t.mode == kTypewriterLoadMode && !s.present) {
      t.phase = kTypewriterNoSave;
      t.sound_request = kTypewriterSoundRefused;
    } else {
      t.phase = kTypewriterConfirmPhase;
      t.sound_request = kTypewriterSoundConfirm;
      // Saving over a used slot asks with "no" chosen.
      t.choice = t.mode == kTypewriterSaveMode && typewriter_slot_used(s) ? 1 : 0;
    }
  } else if (pressed & kTypewriterCancel) {
    t.phase = kTypewriterExit;
    t.sound_request = kTypewriterSoundCancel;
    t.cancelled = true;
    // The shared increment at the end makes this 2 within the same tick, so the exit phase needs
    // two ticks after a cancel but one after a load.
    t.wait = 1;
  } else if (held & (kTypewriterUp | kTypewriterDown)) {
    bool move = false;
    // Tick 1 moves, and ticks 2 to 5 only bring repeat_ticks to its cap of 5. From tick 6
    // repeat_steps counts to 3, so the next moves fall on ticks 8 and 11. Switching from up to
    // down without a release keeps the counters.
    if (t.repeat_ticks < 5) {
      move = ++t.repeat_ticks == 1;
    } else if (++t.repeat_steps > 2) {
      move = true;
      t.repeat_steps = 0;
    }
    if (move) typewriter_move_cursor(t, (held & kTypewriterUp) ? -1 : 1);
  } else {
    t.repeat_ticks = t.repeat_steps = 0;
  }
  t.wait = (t.wait + 1) % 60;
}

// A character every 6 ticks of the clock; the bell once the line is whole.
void typewriter_typing_tick(TypewriterState& t) {
  // typed passes target only through the bell step. With a target of 28, typed reaches 28 on tick
  // 163, the bell is requested on tick 164 and this branch runs on tick 165.
  if (t.typed > t.target) {
    t.checkpoint_request = true;
    t.typed = 0;
    t.phase = kTypewriterSuccess;
    t.wait = 20;
    t.typing_clock = -6;
    return;
  }
  t.shown = t.typed;
  if (t.typing_clock % 6 != 0) {
    if (t.typed == t.target) {
      t.sound_request = kTypewriterSoundBell;
      ++t.typed;
    }
  } else {
    if (t.typed > 2) {
      // Player 1's line is one character shorter, and adding the player id makes up for it: the
      // space sound comes at typed 9 and 13 for player 0, at 8 and 12 for player 1. The character
      // after each is silent.
      const std::int32_t k = t.typed + static_cast<std::int32_t>(t.typing_player);
      if (k == 9 || k == 13)
        t.sound_request = kTypewriterSoundSpace;
      else if (k != 10 && k != 14)
        t.sound_request = kTypewriterSoundKey;
    }
    ++t.typed;
  }
  ++t.typing_clock;
}

// The special save's question and the dialogs leave for the top of the list.
void typewriter_back_to_first_slot(TypewriterState& t) {
  t.phase = kTypewriterFiles;
  t.cursor = 0;
  t.top = 0;
}

}  // namespace

void typewriter_reset(TypewriterState& t) { t = TypewriterState{}; }

void typewriter_open(TypewriterState& t, std::int32_t mode, const std::filesystem::path& saves) {
  typewriter_reset(t);
  t.mode = mode;
  t.slots = scan_save_slots(saves);
  t.active = true;
}

void typewriter_move_cursor(TypewriterState& t, std::int32_t delta) {
  const std::int32_t next = t.cursor + delta;
  if (next < 0) {
    t.cursor = kTypewriterLastSlot;
    t.top = kTypewriterLastTop;
  } else if (next > kTypewriterLastSlot) {
    t.cursor = 0;
    t.top = 0;
  } else {
    t.cursor = next;
    // Shifting top by one is enough only because delta is -1 or +1: cursor 4, top 0 and delta 1
    // give cursor 5, top 1.
    if (next < t.top) --t.top;
    if (next >= t.top + kTypewriterRows) ++t.top;
  }
  t.sound_request = kTypewriterSoundMove;
}

void typewriter_tick(TypewriterState& t, std::uint32_t held, std::uint32_t pressed, bool special) {
  if (!t.active || t.finished) return;
  const bool confirm = (pressed & kTypewriterConfirm) != 0;
  const bool cancel = (pressed & kTypewriterCancel) != 0;
  const bool toggle = (pressed & (kTypewriterUp | kTypewriterDown)) != 0;
  switch (t.phase) {
    case kTypewriterFiles:
      typewriter_files_tick(t, held, pressed);
      break;
    case kTypewriterConfirmPhase:
      if (confirm) {
        t.sound_request = kTypewriterSoundConfirm;
        if (t.choice == 0) {
          t.io_request = false;
          t.phase = kTypewriterIo;
        } else {
          // Answering "no" keeps the cursor and window, unlike the special save's question, which
          // goes back to index 0.
          t.phase = kTypewriterFiles;
        }
      } else if (cancel) {
        t.sound_request = kTypewriterSoundCancel;
        t.phase = kTypewriterFiles;
      } else if (toggle) {
        typewriter_toggle_choice(t);
      }
      break;
    case kTypewriterNoSave:
    case kTypewriterError:
      if (confirm || cancel) {
        t.sound_request = kTypewriterSoundConfirm;
        t.phase = kTypewriterFiles;
      }
      break;
    case kTypewriterIo:
      // Raised one tick after the phase is entered, when typewriter_message_no already reports 460
      // or 484, and kept up until typewriter_io_complete clears it.
      t.io_request = true;
      break;
    case kTypewriterTyping:
      typewriter_typing_tick(t);
      break;
    case kTypewriterSuccess:
      if (--t.wait <= 0) {
        t.phase = kTypewriterExit;
        t.wait = 1;
      }
      break;
    case kTypewriterExit:
      // Tested before the countdown, so while special holds the screen can't finish from this
      // phase, only by a "yes" to the question.
      if (special) {
        t.phase = kTypewriterSpecialSave;
        t.choice = 1;
      } else if (t.wait > 0 && --t.wait == 0) {
        t.finished = true;
      }
      break;
    case kTypewriterSpecialSave:
      if (confirm) {
        t.sound_request = kTypewriterSoundConfirm;
        if (t.choice == 0)
          t.finished = true;
        else
          typewriter_back_to_first_slot(t);
      } else if (cancel) {
        t.sound_request = kTypewriterSoundCancel;
        typewriter_back_to_first_slot(t);
      } else if (toggle) {
        typewriter_toggle_choice(t);
      }
      break;
    default:
      break;
  }
}

void typewriter_io_complete(TypewriterState& t, bool success, const std::filesystem::path& saves) {
  if (t.phase != kTypewriterIo || !t.io_request) throw std::logic_error("typewriter I/O completion without request");
  t.io_request = false;
  if (!success) {
    t.phase = kTypewriterError;
    return;
  }
  if (t.mode == kTypewriterLoadMode) {
    t.io_done = true;
    t.phase = kTypewriterExit;
    t.wait = 1;
    return;
  }
  // The scan made on opening is out of date after a write, and the line length below needs the
  // room and player now in the slot.
  t.slots = scan_save_slots(saves);
  const SaveSlotSummary& s = typewriter_selected(t);
  if (!s.present || s.save_room < 1 || s.save_room > 18 || s.player > 1)
    throw std::runtime_error(
        "typewriter: original Type_Space requires a known save room and Maren/Tobin metadata");
  t.typing_clock = 6;
  t.typing_player = s.player;
  t.target = typewriter_line_length(s.save_room, s.player);
  t.typed = 0;
  t.shown = 0;
  t.io_done = true;
  t.phase = kTypewriterTyping;
}

const SaveSlotSummary& typewriter_selected(const TypewriterState& t) {
  return t.slots.at(static_cast<std::size_t>(t.cursor));
}

std::uint32_t typewriter_message_no(const TypewriterState& t) {
  const bool load = t.mode == kTypewriterLoadMode;
  switch (t.phase) {
    case kTypewriterConfirmPhase:
      if (load) return 459;
      return typewriter_slot_used(typewriter_selected(t)) ? 483 : 482;
    case kTypewriterNoSave:
      return 458;
    case kTypewriterIo:
    case kTypewriterTyping:
      return load ? 460 : 484;
    case kTypewriterSuccess:
      return 485;
    case kTypewriterError:
      return load ? 461 : 486;
    case kTypewriterSpecialSave:
      return 253;
    default:
      return 0;
  }
}

std::int32_t typewriter_type_space(std::uint32_t save_room) {
  return save_room >= 1 && save_room <= 18 ? kTypewriterTypeSpace[save_room - 1] : 0;
}

std::int32_t typewriter_line_length(std::uint32_t save_room, std::uint32_t player) {
  return typewriter_type_space(save_room) - static_cast<std::int32_t>(player);
}

}  // namespace orvek

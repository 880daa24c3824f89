// The terminal machine's step: the first step's initialisation, the phase
// machine that opens and closes the windows and fades, and the byte-code
// interpreter. The screen it describes every tick is terminal_screen.cpp, the
// soft keyboard terminal_keyboard.cpp, the scripts terminal_scripts.cpp.
#include <algorithm>
#include <cstring>

#include "assets/angles.h"
#include "assets/console_rand.h"
#include "events/terminal_machine.h"

namespace orvek {
namespace {

// The single record that the functions here and the screen and keyboard code work on. com_num,
// flg, md0 and md1 lie outside state, so clearing state in terminal_init does not lose the chosen
// script.
TerminalMachine machine;

// Operand bytes of an opcode, as the label pre-scan skips them.
std::uint32_t operand_count(std::uint8_t op) {
  // These counts have to match the number of next_byte calls each opcode makes in
  // terminal_run_script. If they differ, the pre-scan takes operand bytes for opcodes and records
  // wrong labels.
  switch (op) {
    case 238:
      return 4;
    case 227:
    case 234:
      return 3;
    case 229:
    case 237:
    case 239:
    case 240:
    case 241:
      return 2;
    case 224:
    case 225:
    case 228:
    case 235:
    case 236:
      return 1;
    default:
      return 0;
  }
}

const TerminalScript& current_script() { return terminal_script(machine.com_num); }

// The byte at pc; past the end of the script the end opcode.
std::uint8_t next_byte() {
  const TerminalScript& script = current_script();
  TerminalState& s = machine.state;
  // pc stays put at the end, so every further read gives 255 again. An operand cut off by the end
  // of the script also reads as 255.
  if (s.pc >= script.length) return 255;
  return script.code[s.pc++];
}

// String n of the script; the empty string past the list.
const char* script_string(std::uint32_t n) {
  const TerminalScript& script = current_script();
  return n < script.string_count ? script.strings[n] : "";
}

// Records label addresses before the script runs, so that jumps can go forward as well as back. It
// needs a freshly cleared state: a slot that no label fills keeps 0, and a jump to it restarts the
// script.
void pre_scan_labels() {
  const TerminalScript& script = current_script();
  TerminalState& s = machine.state;
  std::uint32_t i = 0;
  while (i < script.length) {
    const std::uint8_t op = script.code[i];
    // Only a 255 in opcode position ends the scan; a 255 among operands has already been stepped
    // over. Labels behind the first end opcode are not recorded.
    if (op == 255) break;
    if (op == 235) {
      // The slot is the operand's low five bits, so 33 shares slot 1 and the later label wins. A
      // missing operand gives slot 31, as next_byte's 255 would (255 & 31 = 31).
      const std::uint32_t slot = i + 1 < script.length ? script.code[i + 1] & 31u : 31u;
      // The target is the byte after the label's operand: a label opcode at 10 gives 12.
      s.labels[slot] = i + 2;
    }
    i += 1 + operand_count(op);
  }
}

void terminal_init(const TerminalInput& input) {
  // Drops every bit but the started one, so the bits set further down must come after this line.
  machine.flg &= kTerminalStarted;
  machine.state = TerminalState{};
  // From the next step on terminal_step calls terminal_frame; the initialising step itself draws
  // nothing.
  machine.md0 = 1;
  machine.md1 = 0;
  TerminalState& s = machine.state;
  // All sixteen RGB565 bits set, the value terminal_color_bits gives for 255, 255, 255.
  s.color_bits = 0xFFFF00;
  s.txflg = 0;
  pre_scan_labels();
  // A fade in from black over 10 frames.
  s.fade_color = 0xFF000000u;
  // Phase 0 waits for this bit, so the main window starts to open on the first frame after this
  // one.
  machine.flg |= kTerminalFading;
  s.fade_level = 1.0f;
  s.fade_target = 0.0f;
  s.fade_step = -0.1f;
  s.fade_frames = 10.0f;
  // The level meters start at random heights; peaks stay 0.
  static constexpr double kStartRange[3] = {30, 60, 90};
  static constexpr double kStartBase[3] = {48, 42, 36};
  for (int k = 0; k < 3; ++k) {
    const double r = console_rand_unit();
    // Value and target start equal, so a bar rests until its counter picks a new target. A draw of
    // 0.5 starts the three meters at 63, 72 and 81.
    s.meters[k].value = s.meters[k].target = static_cast<float>(r * kStartRange[k] + kStartBase[k]);
    s.meter_counters[k] = static_cast<std::int32_t>(console_rand_unit() * 30.0);
  }
  if (machine.com_num == 1) machine.flg |= kTerminalSecondBackground;
  // Looked at only in this step. The clock keeps its choice between local and fixed time for the
  // whole run, even if has_time changes later.
  if (input.has_time) machine.flg |= kTerminalHasTime;
}

void put_glyph_at_cursor(std::uint32_t glyph) {
  TerminalState& s = machine.state;
  // The top byte is left 0, so the cell starts transparent and terminal_build_screen fades it in.
  // The mask keeps a character below 32, whose subtraction wraps, out of the colour bits; a space
  // becomes glyph 0, an empty cell.
  terminal_put_cell(s.cursor_column, s.cursor_row, (glyph & 0xFFu) | s.color_bits);
}

// One interpreter step of phase 10: types, waits, or executes one opcode.
void terminal_run_script(const TerminalInput& input) {
  TerminalState& s = machine.state;
  // terminal_build_screen moves the rows and clears this bit. Until then no text may be written,
  // or it would land in a row that is about to be shifted.
  if (s.txflg & kTerminalScrolling) return;
  // The wait holds the script only while the input window is open; the keyboard's enter key ends
  // it by clearing the bit.
  if ((machine.flg & kTerminalInputWindow) && (s.txflg & kTerminalWaitInput)) return;
  if (s.txflg & kTerminalWaitConfirm) {
    // The confirming tick only ends the wait; the next opcode runs one tick later.
    if (input.buttons & kTerminalConfirm) s.txflg &= ~kTerminalWaitConfirm;
    return;
  }
  if (s.txflg & kTerminalTyping) {
    const char* text = script_string(s.string);
    const std::size_t length = std::strlen(text);
    // One character per tick. After the last one, or at once for an empty string, control falls
    // through to the wait test and the next opcode in the same tick: "AB" types A on one tick,
    // then B and the following opcode on the next.
    if (s.position < length) {
      put_glyph_at_cursor(static_cast<std::uint8_t>(text[s.position]) - 32u);
      // Restarts the cursor's blink at the peak of its sine, so it is bright while text is being
      // typed.
      s.blink = 16384;
      ++s.position;
      terminal_push_sound(kTerminalSoundType);
      ++s.cursor_column;
      if (s.position < length) return;
    }
    s.txflg &= ~kTerminalTyping;
  }
  // The tick that takes the count from 1 to 0 still returns, so a wait of 3 holds the script for
  // three ticks after the one that set it.
  if (s.wait != 0) {
    --s.wait;
    return;
  }
  // At most one opcode runs per tick, so jumps, labels and flag opcodes each cost a tick too.
  const std::uint8_t op = next_byte();
  switch (op) {
    case 224:
      s.txflg |= kTerminalTyping;
      s.string = next_byte();
      s.position = 0;
      break;
    case 225:
      s.wait = next_byte();
      break;
    case 226:
      s.txflg |= kTerminalWaitConfirm;
      break;
    case 227: {
      // Separate statements fix the order of the reads; as arguments of one call the three
      // next_byte calls could be evaluated in any order.
      const std::uint32_t r = next_byte();
      const std::uint32_t g = next_byte();
      const std::uint32_t b = next_byte();
      s.color_bits = terminal_color_bits(r, g, b);
      break;
    }
    case 228:
      put_glyph_at_cursor(next_byte() - 32u);
      terminal_push_sound(kTerminalSoundType);
      ++s.cursor_column;
      break;
    case 229: {
      s.max_length = next_byte();
      const std::uint8_t mode = next_byte();
      // Column 1, row 1 is key 11, the letter A.
      s.key_column = 1;
      s.key_row = 1;
      // No direction matches -1, so one that is already held counts as new and moves the key
      // cursor at once.
      s.last_direction = -1;
      s.repeat = 0;
      // The field's start is kept apart because typing moves the cursor; the keyboard fills the
      // empty cells from here with placeholders.
      s.field_column = s.cursor_column;
      s.field_row = s.cursor_row;
      if (mode != 0) {
        machine.flg |= kTerminalPlaceholder;
      } else {
        machine.flg &= ~kTerminalPlaceholder;
      }
      // The window counts as open from now on, but it is drawn with input_alpha, which stays 0
      // until phase 4 raises it.
      machine.flg |= kTerminalInputWindow;
      // Keeps the typing, scrolling and confirm bits and drops a leftover key-struck bit.
      s.txflg = (s.txflg & 7u) | kTerminalWaitInput;
      s.typed = 0;
      // Enter raises the index, so a later opcode 233 can collect a second word in words[1]
      // through the same window.
      s.buffer_index = 0;
      s.timer = 0;
      terminal_push_sound(kTerminalSoundWindow);
      machine.md1 = 3;
      break;
    }
    case 230:
      // With the bit gone the window's art vanishes at once and phase 19 shows only the shrinking
      // flash.
      machine.flg &= ~kTerminalInputWindow;
      // The closing phases count down from 16384 in steps of 2048, which takes eight ticks.
      s.timer = 16384;
      terminal_push_sound(kTerminalSoundWindow);
      machine.md1 = 19;
      break;
    case 231:
      s.timer = 0;
      terminal_push_sound(kTerminalSoundWindow);
      machine.md1 = 5;
      break;
    case 232:
      machine.flg &= ~(kTerminalCharacterWindow | kTerminalCharacterShown);
      s.timer = 16384;
      terminal_push_sound(kTerminalSoundWindow);
      machine.md1 = 18;
      break;
    case 233:
      s.txflg |= kTerminalWaitInput;
      break;
    case 234: {
      const std::uint32_t word = next_byte() & 1u;
      const char* expected = script_string(next_byte());
      const std::uint32_t bit = 1u << (next_byte() & 31u);
      // One byte longer than a word and zeroed, so strcmp finds a terminator even if all 16 bytes
      // are in use.
      char typed[kTerminalWordBytes + 1] = {};
      std::memcpy(typed, s.words[word], kTerminalWordBytes);
      if (std::strcmp(typed, expected) == 0) {
        s.lcflg |= bit;
      } else {
        // A mismatch clears the bit, so an earlier match cannot satisfy opcode 237 after a new
        // attempt.
        s.lcflg &= ~bit;
      }
      break;
    }
    case 235:
      // The pre-scan has already stored the address; at run time the label number is only stepped
      // over.
      next_byte();
      break;
    case 236:
      s.pc = s.labels[next_byte() & 31u];
      break;
    case 237: {
      const std::uint32_t bit = 1u << (next_byte() & 31u);
      // Read before the test, so that pc is past both operands when the branch is not taken.
      const std::uint32_t label = next_byte() & 31u;
      if (s.lcflg & bit) s.pc = s.labels[label];
      break;
    }
    case 238: {
      machine.flg |= kTerminalCharacterShown;
      s.character = next_byte();
      // The operand is a signed byte times 256. 4 turns by 1024 a tick; 252 means -4 and is stored
      // as 64512, which in 16-bit wrapping arithmetic turns back by 1024.
      s.rot_step_x = static_cast<std::uint16_t>(static_cast<std::int8_t>(next_byte()) * 256);
      s.rot_step_y = static_cast<std::uint16_t>(static_cast<std::int8_t>(next_byte()) * 256);
      s.rot_step_z = static_cast<std::uint16_t>(static_cast<std::int8_t>(next_byte()) * 256);
      s.rot_x = 16384;
      s.rot_y = 0;
      s.rot_z = 0;
      s.char_x = 0.0f;
      s.char_y = 0.1f;
      s.char_z = -1.4f;
      break;
    }
    case 239:
      s.param_a = next_byte();
      s.param_b = next_byte();
      break;
    case 240: {
      const std::uint32_t lo = next_byte();
      const std::uint32_t hi = next_byte();
      TerminalOutput& out = *machine.output;
      // The low byte comes first: operands 5 and 1 request flag 261. The record is emptied at
      // every step, so the host must act on a request in the step that reports it.
      if (out.flag_count < kTerminalMaxFlags) out.flag_requests[out.flag_count++] = hi << 8 | lo;
      break;
    }
    case 241:
      s.message = next_byte();
      s.message_line = next_byte();
      machine.flg |= kTerminalMessageShown;
      break;
    case 242:
      machine.flg &= ~kTerminalMessageShown;
      break;
    case 243:
      s.lcflg = 0;
      break;
    case 244:
      machine.flg &= ~kTerminalCancelDisabled;
      break;
    case 245:
      machine.flg |= kTerminalCancelDisabled;
      break;
    case 254:
      terminal_push_sound(kTerminalSoundType);
      s.cursor_column = 0;
      ++s.cursor_row;
      if (s.cursor_row >= kTerminalRows) {
        // The cursor stays on the last row; terminal_build_screen moves the text up and leaves
        // that row blank.
        s.cursor_row = kTerminalRows - 1;
        s.txflg |= kTerminalScrolling;
        s.scroll = 0;
      }
      break;
    case 255:
      s.timer = 0;
      machine.md1 = 20;
      break;
    default:
      // An unknown byte is skipped without operands, just as operand_count treats it in the
      // pre-scan, and counted for the host.
      ++machine.output->unknown_opcodes;
      break;
  }
}

// A window opening: the flash grows with the sine of 2048 per tick; false
// while it runs, true on the tick the timer passes 8.
bool window_flash_grows(float x, float y, float w, float h) {
  TerminalState& s = machine.state;
  // The timer is used before it is raised, so it runs from 0 to 8: nine ticks, the first with an
  // empty flash and the last at angle 16384. Callers must zero it beforehand.
  const float scale = angle_sin(2048 * s.timer);
  terminal_add_flash(x, y, w * scale, h * scale);
  ++s.timer;
  return s.timer > 8;
}

// The window alpha rising with the timer; true once it is full.
bool window_fades_in(std::int16_t& alpha) {
  TerminalState& s = machine.state;
  // Here the timer is the angle itself, not a tick count, so it must be zeroed after
  // window_flash_grows. Eight calls reach 16384.
  s.timer += 2048;
  alpha = static_cast<std::int16_t>(angle_sin(s.timer) * 255.0f);
  if (s.timer < 16384) return false;
  alpha = 255;
  return true;
}

// A window closing: flash and alpha shrink; true once the timer is spent.
bool window_closes(float x, float y, float w, float h, std::int16_t& alpha) {
  TerminalState& s = machine.state;
  s.timer -= 2048;
  const float scale = angle_sin(s.timer);
  terminal_add_flash(x, y, w * scale, h * scale);
  alpha = static_cast<std::int16_t>(scale * 255.0f);
  if (s.timer > 0) return false;
  // Sets an exact 0, so no trace of the window is left by rounding.
  alpha = 0;
  return true;
}

// The phase of this tick; false when the tick ends without drawing.
bool terminal_phase(const TerminalInput& input) {
  TerminalState& s = machine.state;
  std::uint32_t& md1 = machine.md1;
  // Phases 0 to 2 open the main window, 3 and 4 the input window, 5 and 6 the character window; 10
  // runs the script. 18 and 19 close one window and return to 10, while 20 to 24 close whatever is
  // open, from the input window to the main one, and 30 waits for the fade to black.
  switch (md1) {
    case 0:
      if (!(machine.flg & kTerminalFading)) break;
      md1 = 1;
      terminal_push_sound(kTerminalSoundWindow);
      s.timer = 0;
      [[fallthrough]];
    case 1:
      if (window_flash_grows(32, 32, 512, 256)) {
        machine.flg |= kTerminalMainWindow;
        md1 = 2;
        s.timer = 0;
      }
      break;
    case 2:
      if (window_fades_in(s.main_alpha)) md1 = 10;
      break;
    case 3:
      if (window_flash_grows(96, 272, 512, 192)) {
        md1 = 4;
        s.timer = 0;
      }
      break;
    case 4:
      if (window_fades_in(s.input_alpha)) md1 = 10;
      break;
    case 5:
      if (window_flash_grows(448, 256, 160, 160)) {
        machine.flg |= kTerminalCharacterWindow;
        md1 = 6;
        s.timer = 0;
      }
      break;
    case 6:
      if (window_fades_in(s.character_alpha)) md1 = 10;
      break;
    case 10:
      terminal_run_script(input);
      // Runs after the script step, so a word finished with enter lets the script go on at the
      // next tick.
      if ((machine.flg & kTerminalInputWindow) && (s.txflg & kTerminalWaitInput)) terminal_keyboard(input);
      if ((input.buttons & kTerminalCancel) && !(machine.flg & kTerminalCancelDisabled)) {
        // Comes last, so a cancel overrides any phase the script has just chosen.
        md1 = 20;
        s.timer = 0;
      }
      break;
    case 18:
      if (window_closes(448, 256, 160, 160, s.character_alpha)) md1 = 10;
      break;
    case 19:
      if (window_closes(96, 272, 512, 192, s.input_alpha)) md1 = 10;
      break;
    case 20:
      machine.flg &= ~kTerminalMessageShown;
      s.timer = 16384;
      terminal_push_sound(kTerminalSoundWindow);
      md1 = (machine.flg & kTerminalInputWindow) ? 21 : 22;
      break;
    case 21:
      if (window_closes(96, 272, 512, 192, s.input_alpha)) {
        md1 = 22;
        s.timer = 16384;
      }
      break;
    case 22:
      s.timer = 16384;
      terminal_push_sound(kTerminalSoundWindow);
      if (machine.flg & kTerminalCharacterWindow) {
        // The 3D character goes at once, but the window bit stays set so that the frame can fade
        // out in phase 23.
        machine.flg &= ~kTerminalCharacterShown;
        md1 = 23;
      } else {
        md1 = 24;
      }
      break;
    case 23:
      if (window_closes(448, 256, 160, 160, s.character_alpha)) {
        md1 = 24;
        s.timer = 16384;
        terminal_push_sound(kTerminalSoundWindow);
      }
      break;
    case 24:
      // True only on the first tick of this phase: the text and the cursor go at once, then the
      // empty window shrinks.
      if (machine.flg & kTerminalMainWindow) {
        machine.flg &= ~kTerminalMainWindow;
        s.grid.fill(0);
      }
      if (window_closes(32, 32, 512, 256, s.main_alpha)) {
        // Fade to black over 5 frames.
        machine.flg |= kTerminalFading;
        s.fade_target = 1.0f;
        s.fade_frames = 5.0f;
        // Starts from the current level; from 0 the step is 0.2.
        s.fade_step = (1.0f - s.fade_level) / 5.0f;
        s.timer = 0;
        md1 = 30;
      }
      break;
    case 30:
      if (!(machine.flg & kTerminalFading)) {
        // terminal_frame has cleared the fading bit, so the screen is black. This step still
        // returns 1 with an empty draw list; the next one reports the finish.
        machine.md0 = 2;
        return false;
      }
      break;
    default:
      break;
  }
  return true;
}

void terminal_frame(const TerminalInput& input) {
  // The phase goes first, so the windows, text and flashes it changes are drawn in the same tick.
  if (!terminal_phase(input)) return;
  terminal_build_screen();
  TerminalState& s = machine.state;
  if (machine.flg & kTerminalFading) {
    s.fade_frames -= 1.0f;
    s.fade_level += s.fade_step;
    if (s.fade_frames <= 0.0f) {
      // Lands exactly on the target, whatever rounding the repeated steps have built up.
      s.fade_level = s.fade_target;
      machine.flg &= ~kTerminalFading;
    }
  }
  const std::int32_t fade = std::clamp(static_cast<std::int32_t>(s.fade_level * 255.0f), 0, 255);
  s.fade_color = static_cast<std::uint32_t>(fade) << 24;
  // Layer -0.8 comes after the flashes' -0.85, so the fade also covers them.
  if (s.fade_color != 0) terminal_push_fill(0, 0, 640, 480, -0.8f, s.fade_color);
  terminal_draw_flashes();
  TerminalOutput& out = *machine.output;
  if (machine.flg & kTerminalCharacterShown) {
    out.view_on = 1;
    out.character = s.character;
    out.param_a = s.param_a;
    out.param_b = s.param_b;
    out.x = s.char_x;
    out.y = s.char_y;
    out.z = s.char_z;
    out.scale = 0.05f;
    out.projection = 600.0f;
    out.rot_x = s.rot_x;
    out.rot_y = s.rot_y;
    out.rot_z = s.rot_z;
    out.view_x0 = 448;
    out.view_y0 = 256;
    out.view_x1 = 608;
    out.view_y1 = 416;
    // Stepped after the copy, so the first tick shows the starting angles; the cast lets them wrap
    // at 65536.
    s.rot_x = static_cast<std::uint16_t>(s.rot_x + s.rot_step_x);
    s.rot_y = static_cast<std::uint16_t>(s.rot_y + s.rot_step_y);
    s.rot_z = static_cast<std::uint16_t>(s.rot_z + s.rot_step_z);
  }
  // The clock: the local time when the terminal has one, else 21:35:12.
  const bool timed = machine.flg & kTerminalHasTime;
  const std::int32_t hour = timed ? static_cast<std::int32_t>(input.hour) : 21;
  const std::int32_t minute = timed ? static_cast<std::int32_t>(input.minute) : 35;
  const std::int32_t second = timed ? static_cast<std::int32_t>(input.second) : 12;
  constexpr float kClockY = 304;
  terminal_draw_digit(hour / 10, 364, kClockY);
  terminal_draw_digit(hour % 10, 380, kClockY);
  terminal_draw_digit(minute / 10, 400, kClockY);
  terminal_draw_digit(minute % 10, 416, kClockY);
  // Glyph 11 stands between minutes and seconds; hours and minutes are set apart only by a 4 pixel
  // gap.
  terminal_draw_digit(11, 432, kClockY);
  terminal_draw_digit(second / 10, 440, kClockY);
  terminal_draw_digit(second % 10, 456, kClockY);
  terminal_step_meters();
  terminal_draw_meter(0, 0, 2);
  terminal_draw_meter(1, 1, 3);
  terminal_draw_meter(2, 3, 0);
  if (machine.flg & kTerminalMessageShown) {
    out.message_on = 1;
    out.message = s.message;
    out.message_line = s.message_line;
  }
}

// Called at the end of a running step, so the host sees the state that the next step will start
// from.
void copy_state(TerminalOutput& out) {
  const TerminalState& s = machine.state;
  out.md0 = machine.md0;
  out.md1 = machine.md1;
  out.flg = machine.flg;
  out.txflg = s.txflg;
  out.lcflg = s.lcflg;
  out.cursor_column = s.cursor_column;
  out.cursor_row = s.cursor_row;
  out.key_column = s.key_column;
  out.key_row = s.key_row;
  out.buffer_index = s.buffer_index;
  out.grid = s.grid;
  std::memcpy(out.words, s.words, sizeof out.words);
}

}  // namespace

const TerminalMachine& terminal_machine() { return machine; }
TerminalMachine& terminal_machine_mut() { return machine; }

void terminal_start(std::uint32_t script, const TerminalSavedFlags* saved) {
  machine.flg = kTerminalStarted;
  machine.com_num = script & 7u;
  // md0 is 0 before the first step, 1 while running, 2 when the finish is due and 3 once it has
  // been reported.
  machine.md0 = 0;
  machine.md1 = 0;
  machine.state = TerminalState{};
  machine.saved_flags = saved ? *saved : TerminalSavedFlags{};
  machine.output = nullptr;
}

std::int32_t terminal_step(const TerminalInput* input, TerminalOutput* output) {
  if (!output) return 0;
  *output = TerminalOutput{};
  output->com_num = machine.com_num;
  machine.output = output;
  if (machine.md0 < 2) {
    // Stands in for a missing input: no direction, no buttons, no time.
    const TerminalInput none{};
    const TerminalInput& in = input ? *input : none;
    if (machine.md0 == 0) {
      terminal_init(in);
    } else {
      terminal_frame(in);
    }
    output->active = 1;
    copy_state(*output);
    machine.output = nullptr;
    return 1;
  }
  // Finished: the event system's words as the host restores them.
  TerminalSavedFlags& saved = machine.saved_flags;
  // These lines set or clear fixed bits, so later steps, which pass through here again, leave the
  // words unchanged.
  saved.gm_flg |= 0x8004u;
  saved.st_flg &= ~0x4000000u;
  saved.cb_flg &= ~0x400000u;
  saved.ts_flg = (saved.ts_flg | 0x20000u) & ~0x80u;
  saved.sp_flg = 0xFFFFFFFFu;
  output->finished = 1;
  output->active = 0;
  output->md1 = machine.md1;
  output->flg = machine.flg;
  output->md0 = 2;
  machine.md0 = 3;
  // The record belongs to the caller, so the pointer is dropped on each way out and pushes between
  // steps do nothing.
  machine.output = nullptr;
  return 0;
}

void terminal_push_sound(std::uint32_t word) {
  TerminalOutput* out = machine.output;
  // Sounds beyond the sixteenth in one step are dropped without being counted.
  if (!out || out->sound_count >= kTerminalMaxSounds) return;
  out->sounds[out->sound_count++] = word;
}

void terminal_put_cell(std::int32_t column, std::int32_t row, std::uint32_t value) {
  if (column < 0 || column >= kTerminalColumns || row < 0 || row >= kTerminalRows) return;
  // Row by row: column 3 of row 2 is cell 2 * 29 + 3 = 61.
  machine.state.grid[static_cast<std::size_t>(row * kTerminalColumns + column)] = value;
}

}  // namespace orvek

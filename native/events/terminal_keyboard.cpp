// The soft keyboard of the terminal's input window: 10 columns by 4 rows
// (key number row * 10 + column), digits on the top row, then exit, A..H and
// backspace, I..Q and the upper half of enter, R..Z and its lower half. The
// held direction moves the key cursor (at once, then after 8 held ticks every
// tick); confirm strikes the key under it.
#include "events/terminal_machine.h"

namespace orvek {
namespace {

constexpr std::int32_t kExitKey = 10;
constexpr std::int32_t kBackspaceKey = 19;
constexpr std::int32_t kPlaceholderGlyph = 60;

bool is_direction(std::uint32_t dir) {
  switch (dir) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 9:
    case 10:
    case 6:
    case 5:
      return true;
    default:
      return false;
  }
}

// Up from the enter key's lower half skips its upper half.
void terminal_move_key(TerminalState& s) {
  if (s.key_column == 9 && s.key_row == 3) {
    s.key_row = 1;
  } else {
    --s.key_row;
  }
  terminal_push_sound(kTerminalSoundKeyMove);
}

void move_key(TerminalState& s, std::uint32_t dir) {
  if (dir & 1) terminal_move_key(s);
  if (dir & 2) {
    s.key_row = (s.key_column == 9 && s.key_row == 2) ? 4 : s.key_row + 1;
    terminal_push_sound(kTerminalSoundKeyMove);
  }
  if (dir & 4) {
    --s.key_column;
    terminal_push_sound(kTerminalSoundKeyMove);
  }
  if (dir & 8) {
    ++s.key_column;
    terminal_push_sound(kTerminalSoundKeyMove);
  }
  if (s.key_column < 0) s.key_column = 9;
  if (s.key_column > 9) s.key_column = 0;
  if (s.key_row < 0) s.key_row = 3;
  if (s.key_row > 3) s.key_row = 0;
}

// The glyph (character - 32) of a character key.
std::uint32_t key_glyph(std::int32_t key) {
  if (key <= 9) return static_cast<std::uint32_t>((key + 1) % 10 + 16);
  if (key <= 18) return static_cast<std::uint32_t>(key + 22);
  if (key <= 28) return static_cast<std::uint32_t>(key + 21);
  return static_cast<std::uint32_t>(key + 20);
}

void strike_key(TerminalMachine& m, TerminalState& s) {
  s.txflg |= kTerminalKeyStruck;
  const std::int32_t key = s.key_row * 10 + s.key_column;
  if (key == kExitKey) {
    s.timer = 0;
    m.md1 = 20;
    return;
  }
  if (key == kBackspaceKey) {
    if (s.typed <= 0) return;
    terminal_push_sound(kTerminalSoundBackspace);
    --s.typed;
    if (s.buffer_index <= 1 && s.typed < kTerminalWordBytes) s.words[s.buffer_index][s.typed] = '\0';
    --s.cursor_column;
    if (s.cursor_column >= 0 && s.cursor_column < kTerminalColumns && s.cursor_row >= 0 &&
        s.cursor_row < kTerminalRows) {
      std::uint32_t& cell = s.grid[static_cast<std::size_t>(s.cursor_row * kTerminalColumns + s.cursor_column)];
      cell &= 0x00FFFF00u;
    }
    return;
  }
  if (key == 29 || key == 39) {
    terminal_push_sound(kTerminalSoundEnter);
    ++s.buffer_index;
    s.txflg &= ~kTerminalWaitInput;
    s.typed = 0;
    return;
  }
  terminal_push_sound(kTerminalSoundKey);
  if (s.typed >= s.max_length) return;
  const std::uint32_t glyph = key_glyph(key);
  terminal_put_cell(s.cursor_column, s.cursor_row, glyph | s.color_bits);
  if (s.buffer_index <= 1 && s.typed < kTerminalWordBytes - 1) {
    s.words[s.buffer_index][s.typed] = static_cast<char>(glyph + 32);
    s.words[s.buffer_index][s.typed + 1] = '\0';
  }
  ++s.cursor_column;
  ++s.typed;
}

}  // namespace

void terminal_keyboard(const TerminalInput& input) {
  TerminalMachine& m = terminal_machine_mut();
  TerminalState& s = m.state;
  const std::uint32_t dir = input.dir;
  if (!is_direction(dir)) {
    s.last_direction = -1;
    s.repeat = 0;
  } else if (static_cast<std::int32_t>(dir) != s.last_direction) {
    s.last_direction = static_cast<std::int16_t>(dir);
    s.repeat = 0;
    move_key(s, dir);
  } else if (s.repeat < 8) {
    ++s.repeat;
  } else {
    move_key(s, dir);
  }
  if (input.buttons & kTerminalConfirm) strike_key(m, s);
  if (m.flg & kTerminalPlaceholder) {
    for (std::int32_t k = 0; k < s.max_length; ++k) {
      const std::int32_t column = s.field_column + k;
      if (column < 0 || column >= kTerminalColumns || s.field_row < 0 || s.field_row >= kTerminalRows) continue;
      const std::uint32_t cell = s.grid[static_cast<std::size_t>(s.field_row * kTerminalColumns + column)];
      if ((cell & 0xFFu) == 0) terminal_put_cell(column, s.field_row, s.color_bits | kPlaceholderGlyph);
    }
  }
}

}  // namespace orvek

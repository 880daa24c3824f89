#pragma once
// The computer terminal's script machine: a small screen program that types
// text onto a character screen of 11 rows by 29 columns, opens and closes
// three windows (the main text window, the input window with a soft keyboard,
// and the character window with a turning 3D character), asks the player to
// type words, compares them with pass codes and reports the outcome as
// requests to set event flags.
//
// One terminal can be shown at a time, so the machine is one module-wide
// record, as the console game kept it. terminal_start (re)starts it; the host
// side (ComputerTerminal) then calls terminal_step once per tick with the
// tick's input and an output record that the step rewrites completely: the
// draw list of the whole screen, the sounds to play, the flags to set, the
// character view and copies of the machine's state.
#include <array>
#include <cstdint>

namespace orvek {

inline constexpr int kTerminalRows = 11;
inline constexpr int kTerminalColumns = 29;
inline constexpr std::uint32_t kTerminalMaxItems = 800;
inline constexpr std::uint32_t kTerminalMaxSounds = 16;
inline constexpr std::uint32_t kTerminalMaxFlags = 16;
inline constexpr int kTerminalFlashes = 128;
inline constexpr int kTerminalWordBytes = 16;

// Buttons of TerminalInput::buttons.
inline constexpr std::uint32_t kTerminalConfirm = 0x800;
inline constexpr std::uint32_t kTerminalCancel = 0x1000;

// System sound words the machine asks for: bank (word >> 8) & 15, program
// word & 255.
inline constexpr std::uint32_t kTerminalSoundType = 0x8000026e;      // a character appears, a new line
inline constexpr std::uint32_t kTerminalSoundWindow = 0x8000026a;    // a window opens or closes
inline constexpr std::uint32_t kTerminalSoundKeyMove = 0x8000026f;   // the keyboard cursor moves
inline constexpr std::uint32_t kTerminalSoundKey = 0x8000026b;       // a key is struck
inline constexpr std::uint32_t kTerminalSoundBackspace = 0x8000026c;
inline constexpr std::uint32_t kTerminalSoundEnter = 0x8000026d;

// Bits of TerminalMachine::flg.
inline constexpr std::uint32_t kTerminalStarted = 0x1;
inline constexpr std::uint32_t kTerminalFading = 0x2;
inline constexpr std::uint32_t kTerminalSecondBackground = 0x4;
inline constexpr std::uint32_t kTerminalMainWindow = 0x8;
inline constexpr std::uint32_t kTerminalInputWindow = 0x10;
inline constexpr std::uint32_t kTerminalCharacterWindow = 0x20;
inline constexpr std::uint32_t kTerminalCharacterShown = 0x40;
inline constexpr std::uint32_t kTerminalMessageShown = 0x80;
inline constexpr std::uint32_t kTerminalHasTime = 0x100;
inline constexpr std::uint32_t kTerminalCancelDisabled = 0x200;
inline constexpr std::uint32_t kTerminalPlaceholder = 0x400;

// Bits of TerminalMachine::txflg.
inline constexpr std::uint32_t kTerminalTyping = 0x1;
inline constexpr std::uint32_t kTerminalScrolling = 0x2;
inline constexpr std::uint32_t kTerminalWaitConfirm = 0x4;
inline constexpr std::uint32_t kTerminalWaitInput = 0x8;
inline constexpr std::uint32_t kTerminalKeyStruck = 0x10;

// One tick's input. A step without one sees all six fields 0.
struct TerminalInput {
  std::uint32_t dir = 0;      // held directions: 1 up, 2 down, 4 left, 8 right
  std::uint32_t buttons = 0;  // pressed this tick: 0x800 confirm, 0x1000 cancel
  std::uint32_t has_time = 0;
  std::uint32_t hour = 0, minute = 0, second = 0;
};

// One entry of the draw list, in the 640 x 480 logical screen.
struct TerminalDrawItem {
  std::uint32_t kind = 0;     // 0 textured sprite, 1 solid fill
  std::uint32_t blend = 0;    // sprites: 1 alpha-blended, 0 opaque
  std::int32_t texture = 0;   // 0, 1 or 2; -1 for fills
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texel positions / 512
  float layer = 0;            // draw order within the kind, ascending
  std::uint32_t color = 0;    // 0xAARRGGBB; sprites multiply the texel by it
};
static_assert(sizeof(TerminalDrawItem) == 52);

// What one step hands back; zeroed at the start of every step.
struct TerminalOutput {
  std::uint32_t active = 0;    // 1 after a running step
  std::uint32_t finished = 0;  // 1 after the final step
  std::uint32_t message_on = 0, message = 0, message_line = 0;  // a room message under the screen
  std::uint32_t draw_count = 0, sound_count = 0, flag_count = 0, unknown_opcodes = 0, draw_overflow = 0;
  std::array<std::uint32_t, kTerminalMaxSounds> sounds{};
  std::array<std::uint32_t, kTerminalMaxFlags> flag_requests{};  // event flags to set in bank 1
  std::array<TerminalDrawItem, kTerminalMaxItems> items{};

  // The character view.
  std::uint32_t view_on = 0;
  std::int32_t character = 0, param_a = 0, param_b = 0;
  float x = 0, y = 0, z = 0;
  float scale = 0;       // 0.05
  float projection = 0;  // 600
  std::int32_t rot_x = 0, rot_y = 0, rot_z = 0;
  float view_x0 = 0, view_y0 = 0, view_x1 = 0, view_y1 = 0;  // (448, 256)-(608, 416)

  // Copies of the machine's state.
  std::uint32_t com_num = 0, md0 = 0, md1 = 0, flg = 0, txflg = 0, lcflg = 0;
  std::int32_t cursor_column = 0, cursor_row = 0, key_column = 0, key_row = 0, buffer_index = 0;
  std::array<std::uint32_t, kTerminalRows * kTerminalColumns> grid{};
  char words[2][kTerminalWordBytes] = {};
};

struct TerminalFlash {
  std::uint8_t active = 0;
  float x = 0, y = 0, w = 0, h = 0;
  std::int16_t alpha = 0;
};

struct TerminalMeter {
  float value = 0, target = 0, peak = 0;
};

// The flag words of the event system that the terminal took over at start.
struct TerminalSavedFlags {
  std::uint32_t st_flg = 0, cb_flg = 0, sp_flg = 0, gm_flg = 0, ts_flg = 0;
};

// The state block (fade .. meter counters) is cleared by start and by the
// first step; com_num, flg, md0, md1 and saved_flags are set separately.
struct TerminalState {
  std::uint32_t fade_color = 0;  // 0xAA000000 of the full-screen fade
  float fade_level = 0, fade_target = 0, fade_step = 0, fade_frames = 0;
  std::int32_t timer = 0;  // phase counter, also the window animations' angle
  std::array<TerminalFlash, kTerminalFlashes> flashes{};
  std::int16_t main_alpha = 0, input_alpha = 0, character_alpha = 0;
  std::int16_t character = 0, param_a = 0, param_b = 0;
  float char_x = 0, char_y = 0, char_z = 0;
  std::uint16_t rot_x = 0, rot_y = 0, rot_z = 0;
  std::uint16_t rot_step_x = 0, rot_step_y = 0, rot_step_z = 0;
  std::array<std::uint32_t, kTerminalRows * kTerminalColumns> grid{};
  std::uint32_t txflg = 0;
  std::uint32_t wait = 0;
  std::uint32_t string = 0;    // string being typed
  std::uint32_t position = 0;  // position in it
  std::int16_t cursor_column = 0, cursor_row = 0;
  std::uint32_t color_bits = 0;  // RGB565 in bits 8..23
  std::int32_t scroll = 0;
  std::uint16_t blink = 0;
  std::uint32_t lcflg = 0;
  std::int16_t key_column = 0, key_row = 0, last_direction = 0, repeat = 0, typed = 0;
  std::uint8_t max_length = 0, buffer_index = 0;
  std::int16_t field_column = 0, field_row = 0;
  char words[2][kTerminalWordBytes] = {};
  std::uint32_t pc = 0;
  std::array<std::uint32_t, 32> labels{};
  std::uint32_t message = 0, message_line = 0;
  std::uint32_t frame_counter = 0;
  std::array<TerminalMeter, 3> meters{};
  std::array<std::int32_t, 3> meter_counters{};
};

struct TerminalMachine {
  TerminalState state;
  std::uint32_t com_num = 0;  // script number 0..7
  std::uint32_t flg = 0, md0 = 0, md1 = 0;
  TerminalSavedFlags saved_flags;
  TerminalOutput* output = nullptr;  // bound for the step in progress
};

// The one machine. Tests read it; only the functions below change it.
const TerminalMachine& terminal_machine();

// (Re)starts the machine on script n & 7 with the event system's flag words
// (all zero without any).
void terminal_start(std::uint32_t script, const TerminalSavedFlags* saved);

// One tick: 1 while the terminal runs, 0 from the tick on which it has
// finished (and on every later one). Without an output record: 0, nothing
// changes.
std::int32_t terminal_step(const TerminalInput* input, TerminalOutput* output);

// One built-in script: byte code and strings.
struct TerminalScript {
  const std::uint8_t* code = nullptr;
  std::uint32_t length = 0;
  const char* const* strings = nullptr;
  std::uint32_t string_count = 0;
};

// Script n & 7.
const TerminalScript& terminal_script(std::uint32_t n);

// The cell colour bits of opcode 227 (RGB565 in bits 8..23).
constexpr std::uint32_t terminal_color_bits(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return ((r & 0xF8u) << 16) | ((g & 0xFCu) << 11) | ((b & 0xF8u) << 5);
}

// ---- Internal to the machine (terminal_machine.cpp, terminal_screen.cpp,
// terminal_keyboard.cpp) ----

TerminalMachine& terminal_machine_mut();
void terminal_push_sprite(std::int32_t texture, std::uint32_t blend, float x0, float y0, float x1, float y1, float u0,
                          float v0, float u1, float v1, float layer, std::uint32_t color);
void terminal_push_fill(float x0, float y0, float x1, float y1, float layer, std::uint32_t color);
void terminal_push_sound(std::uint32_t word);
void terminal_add_flash(float x, float y, float w, float h);
void terminal_build_screen();
void terminal_draw_flashes();
void terminal_draw_digit(std::int32_t n, float x, float y);
void terminal_draw_meter(std::int32_t meter, std::int32_t level_row, std::int32_t peak_row);
void terminal_step_meters();
void terminal_keyboard(const TerminalInput& input);
// Writes a cell when (column, row) lies on the grid; writes outside it are
// dropped (the cursor may run past the last column).
void terminal_put_cell(std::int32_t column, std::int32_t row, std::uint32_t value);

}  // namespace orvek

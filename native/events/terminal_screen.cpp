// What the terminal machine puts into its draw list every tick: background,
// the three windows, the text cells and the cursor, the bottom bar and the
// script's decorations, then (from the frame step) the flashes, the clock and
// the level meters. Texture rectangles are texels of a 512 x 512 texture;
// items store them divided by 512. Texture 0 holds the two backgrounds,
// texture 1 the window art, the font and the keyboard, texture 2 the character
// window frame, decorations, clock glyphs, meter bars and the bottom bar.
#include <algorithm>
#include <cmath>

#include "assets/angles.h"
#include "assets/console_rand.h"
#include "events/terminal_machine.h"

namespace orvek {
namespace {

constexpr float kTexels = 512.0f;

// A sprite whose texture rectangle is given in texels.
void push_texels(std::int32_t texture, std::uint32_t blend, float x0, float y0, float x1, float y1, float u0, float v0,
                 float u1, float v1, float layer, std::uint32_t color) {
  // A texel position of 256 is stored as 0.5.
  terminal_push_sprite(texture, blend, x0, y0, x1, y1, u0 / kTexels, v0 / kTexels, u1 / kTexels, v1 / kTexels, layer,
                       color);
}

struct Decoration {
  float x0, y0, x1, y1;  // screen; x0 0 skips the record, a negative x0 ends the list
  float u0, v0, u1, v1;  // texels of texture 2
};

// Fills index 0 in lists where nothing should blink, since terminal_build_screen dims only the
// record at that index.
constexpr Decoration kSkip{0, 0, 0, 0, 0, 0, 0, 0};
// Each list needs this at its end: the drawing loop is given no count and stops only at a negative
// x0.
constexpr Decoration kEnd{-1, 0, 0, 0, 0, 0, 0, 0};

// The records script 2 ends with; scripts 3 to 6 share its tail.
#define TERMINAL_SCRIPT2_TAIL                                                                           \
  {96, 32, 256, 184, 352, 156, 512, 308}, {24, 216, 96, 296, 0, 192, 72, 272},                          \
      {64, 352, 132, 412, 372, 60, 440, 120}, {144, 352, 212, 412, 444, 60, 512, 120},                  \
      {552, 392, 600, 424, 460, 120, 508, 152}, {352, 272, 520, 424, 192, 0, 360, 152}

constexpr Decoration kScript0[] = {kEnd};
constexpr Decoration kScript1[] = {kSkip,
                                   {448, 64, 608, 216, 352, 156, 512, 308},
                                   {32, 256, 104, 336, 0, 192, 72, 272},
                                   {560, 40, 628, 100, 372, 60, 440, 120},
                                   {560, 120, 628, 180, 444, 60, 512, 120},
                                   {552, 392, 600, 424, 460, 120, 508, 152},
                                   {352, 272, 520, 424, 192, 0, 360, 152},
                                   kEnd};
constexpr Decoration kScript2[] = {{424, 120, 584, 280, 352, 312, 512, 472},
                                   {416, 104, 600, 296, 0, 0, 184, 192},
                                   TERMINAL_SCRIPT2_TAIL,
                                   kEnd};
constexpr Decoration kScript3[] = {kSkip, TERMINAL_SCRIPT2_TAIL, kEnd};
// Differs from script 2 only in the texture rectangle of the first, blinking record.
constexpr Decoration kScript4[] = {{424, 120, 584, 280, 192, 312, 352, 472},
                                   {416, 104, 600, 296, 0, 0, 184, 192},
                                   TERMINAL_SCRIPT2_TAIL,
                                   kEnd};
constexpr Decoration kScript7[] = {kSkip,
                                   {448, 30, 616, 166, 0, 276, 168, 412},
                                   {32, 64, 104, 144, 0, 192, 72, 272},
                                   {64, 284, 132, 344, 372, 0, 440, 60},
                                   {64, 352, 132, 412, 444, 0, 512, 60},
                                   {552, 392, 600, 424, 460, 120, 508, 152},
                                   {352, 272, 520, 424, 192, 0, 360, 152},
                                   kEnd};
#undef TERMINAL_SCRIPT2_TAIL

// Indexed by com_num & 7, so it needs all eight entries.
constexpr const Decoration* kDecorations[8] = {kScript0, kScript1, kScript2, kScript3,
                                               kScript4, kScript4, kScript4, kScript7};

constexpr std::uint32_t kDecorationColor = 0xFFC0C0C0u;
constexpr std::uint32_t kDecorationDim = 0xFFA0A0A0u;

// alpha must lie in 0 to 255; the shift drops higher bits, so 256 would come out as 0.
std::uint32_t alpha_bits(std::int32_t alpha) { return static_cast<std::uint32_t>(alpha) << 24; }

// A text cell's colour: its fade-in alpha and its RGB565 colour widened with
// zero low bits.
std::uint32_t cell_color(std::uint32_t cell) {
  // Red is already in place, green moves down by 3 and blue by 5, and the masks remove the glyph
  // byte. Colour bits 0xFFFF00 become 0xF8FCF8, so full white is slightly below 0xFFFFFF.
  return (cell & 0xFF000000u) | (cell & 0xF80000u) | ((cell >> 3) & 0xFC00u) | ((cell >> 5) & 0xF8u);
}

void push_keyboard_highlight(TerminalState& s) {
  // A struck key has its top left corner moved by 2 pixels while the bottom right stays, so it
  // looks pressed in.
  const float press = (s.txflg & kTerminalKeyStruck) ? 2.0f : 0.0f;
  // The keyboard sets this bit earlier in the same tick; clearing it here limits the pressed look
  // to one tick per strike.
  s.txflg &= ~kTerminalKeyStruck;
  // Swings between 64 and 192, at twice the angle of the text cursor. The multiplication by
  // 0x010101 then copies it into red, green and blue: 64 gives 0x404040.
  const std::uint32_t glow =
      static_cast<std::uint32_t>(static_cast<std::int32_t>(std::fabs(angle_sin(2 * s.blink)) * 128.0f) + 64);
  const std::uint32_t color = alpha_bits(s.input_alpha) | glow * 0x010101u;
  const float c = s.key_column, r = s.key_row;
  // Both halves of the enter key light up as one rectangle, 80 pixels high instead of 40. Other
  // keys are placed by their column and row: column 1, row 1 covers (175, 327) to (219, 367).
  if (s.key_column == 9 && (s.key_row == 2 || s.key_row == 3)) {
    push_texels(1, 1, 527 + press, 367 + press, 571, 447, 431, 415, 475, 495, 0.31f, color);
  } else {
    push_texels(1, 1, 131 + 44 * c + press, 287 + 40 * r + press, 175 + 44 * c, 327 + 40 * r, 35 + 44 * c,
                335 + 40 * r, 79 + 44 * c, 375 + 40 * r, 0.31f, color);
  }
}

}  // namespace

void terminal_push_sprite(std::int32_t texture, std::uint32_t blend, float x0, float y0, float x1, float y1, float u0,
                          float v0, float u1, float v1, float layer, std::uint32_t color) {
  TerminalOutput* out = terminal_machine_mut().output;
  if (!out) return;
  // A full list drops the item but counts it, so the host can tell that the screen is incomplete.
  if (out->draw_count >= kTerminalMaxItems) {
    ++out->draw_overflow;
    return;
  }
  out->items[out->draw_count++] = {0, blend, texture, x0, y0, x1, y1, u0, v0, u1, v1, layer, color};
}

void terminal_push_fill(float x0, float y0, float x1, float y1, float layer, std::uint32_t color) {
  TerminalOutput* out = terminal_machine_mut().output;
  if (!out) return;
  if (out->draw_count >= kTerminalMaxItems) {
    ++out->draw_overflow;
    return;
  }
  // Kind 1 with texture -1; the texture coordinates have no use in a fill and stay 0.
  out->items[out->draw_count++] = {1, 1, -1, x0, y0, x1, y1, 0, 0, 0, 0, layer, color};
}

void terminal_add_flash(float x, float y, float w, float h) {
  for (TerminalFlash& flash : terminal_machine_mut().state.flashes) {
    // Takes the first free slot; with none free the flash is dropped. A flash lives for eight
    // draws and the window phases add one per tick, so about eight of the 128 slots are in use at
    // a time.
    if (flash.active) continue;
    flash = {1, x, y, w, h, 240};
    return;
  }
}

void terminal_draw_flashes() {
  for (TerminalFlash& flash : terminal_machine_mut().state.flashes) {
    if (!flash.active) continue;
    // The multiplication puts the alpha into all four bytes, 240 giving 0xF0F0F0F0, so a flash
    // darkens as it grows more transparent.
    terminal_push_fill(flash.x, flash.y, flash.x + flash.w, flash.y + flash.h, -0.85f,
                       static_cast<std::uint32_t>(flash.alpha) * 0x01010101u);
    // Goes from 240 down to 30 over eight draws; the next value, 0, frees the slot, so a negative
    // alpha is never drawn.
    flash.alpha = static_cast<std::int16_t>(flash.alpha - 30);
    if (flash.alpha < 1) flash.active = 0;
  }
}

void terminal_draw_digit(std::int32_t n, float x, float y) {
  // Glyphs lie eight to a row, 16 by 24 texels each, from (204, 208). Glyph 11 is column 3 of the
  // second row, at (252, 232).
  const float u = static_cast<float>((n % 8) * 16 + 204);
  const float v = static_cast<float>((n / 8) * 24 + 208);
  push_texels(2, 1, x, y, x + 16, y + 20, u, v, u + 16, v + 24, 0.15f, kDecorationColor);
}

void terminal_step_meters() {
  static constexpr double kRange[3] = {30, 60, 90};
  static constexpr double kBase[3] = {42, 36, 30};
  TerminalState& s = terminal_machine_mut().state;
  for (int k = 0; k < 3; ++k) {
    TerminalMeter& meter = s.meters[k];
    std::int32_t& counter = s.meter_counters[k];
    // A new target comes only on odd counts, every second tick, while the value covers half the
    // remaining distance each tick: from 40 towards 80 it goes to 60, then 70.
    if (counter & 1) {
      meter.target = static_cast<float>(console_rand_unit() * kRange[k] + kBase[k]);
    }
    counter = (counter + 1) & 63;
    meter.value += (meter.target - meter.value) * 0.5f;
    // The peak follows a rising value and otherwise holds; when the counter wraps, every 64 ticks,
    // it falls back to the current value.
    if (counter == 0 || meter.value > meter.peak) meter.peak = meter.value;
  }
}

void terminal_draw_meter(std::int32_t meter, std::int32_t level_row, std::int32_t peak_row) {
  const TerminalMeter& m = terminal_machine().state.meters[static_cast<std::size_t>(meter)];
  const float y = static_cast<float>(344 + 20 * meter);
  const float peak_v = static_cast<float>(156 + 12 * peak_row);
  const float level_v = static_cast<float>(156 + 12 * level_row);
  // The value is the bar's width in pixels, and the whole strip is squeezed into it. The level's
  // higher layer covers the peak bar, which is never shorter, so only the part of the peak beyond
  // the level shows.
  push_texels(2, 1, 364, y, 364 + m.peak, y + 12, 205, peak_v, 348, peak_v + 12, 0.15f, kDecorationColor);
  push_texels(2, 1, 364, y, 364 + m.value, y + 12, 205, level_v, 348, level_v + 12, 0.151f, kDecorationColor);
}

// Draws the screen and also moves its animations on: scrolling, the cells' fade-in, the blink and
// the frame counter. It must therefore run exactly once per drawn tick; a second call would double
// their speed.
void terminal_build_screen() {
  TerminalMachine& m = terminal_machine_mut();
  TerminalState& s = m.state;
  const std::int32_t main_alpha = s.main_alpha;
  const std::int32_t input_alpha = s.input_alpha;
  const std::int32_t character_alpha = s.character_alpha;

  // 1. Background.
  const float background_v = (m.flg & kTerminalSecondBackground) ? 240.0f : 0.0f;
  // 320 by 240 texels doubled to the full screen, opaque; the second background lies 240 texels
  // lower in the texture.
  push_texels(0, 0, 0, 0, 640, 480, 0, background_v, 320, background_v + 240, 0.1f, 0xFF808080u);
  // 2, 3. The main window's frame and backing, whatever their alpha.
  push_texels(1, 1, 32, 32, 544, 288, 0, 64, 512, 320, 0.25f, alpha_bits(main_alpha) | 0xFFFFFFu);
  // A colour of 0 makes this patch black at three quarters of the window's alpha, 191 at most. Its
  // layer 0.2 keeps it under the text at 0.21 and the frame at 0.25.
  push_texels(1, 1, 46, 46, 530, 274, 0, 0, 3, 3, 0.2f, alpha_bits(static_cast<std::int32_t>(main_alpha * 0.75f)));
  // 4. The input window and the key under the keyboard cursor.
  if (m.flg & kTerminalInputWindow) {
    push_texels(1, 1, 96, 272, 608, 464, 0, 320, 512, 512, 0.3f, alpha_bits(input_alpha) | 0xFFFFFFu);
    push_keyboard_highlight(s);
  }
  // 5. The character window.
  if (m.flg & kTerminalCharacterWindow) {
    // A half-transparent black backing, alpha 127 at most. Both layers of this window lie below
    // the input window's 0.3.
    push_texels(1, 1, 448, 256, 608, 416, 0, 0, 3, 3, 0.26f, alpha_bits(character_alpha / 2));
    push_texels(2, 1, 440, 240, 624, 432, 0, 0, 184, 192, 0.27f, alpha_bits(character_alpha) | 0xFFFFFFu);
  }
  // 6. Scrolling one row up over four ticks.
  float shift = 0;
  if (s.txflg & kTerminalScrolling) {
    // Goes 5, 10, 15, which shifts the text up by as many pixels. At 20, one full row height, the
    // rows themselves are moved and the shift is 0 again, so the motion ends without a jump.
    s.scroll += 5;
    if (s.scroll < 20) {
      shift = static_cast<float>(-s.scroll);
    } else {
      s.txflg &= ~kTerminalScrolling;
      // Rows must be copied from the top down, so that each one is read before it is overwritten.
      // The top row is lost.
      for (int row = 1; row < kTerminalRows; ++row) {
        for (int column = 0; column < kTerminalColumns; ++column) {
          s.grid[static_cast<std::size_t>((row - 1) * kTerminalColumns + column)] =
              s.grid[static_cast<std::size_t>(row * kTerminalColumns + column)];
        }
      }
      for (int column = 0; column < kTerminalColumns; ++column) {
        // Without this the last row would appear twice, and new text would be written over the
        // old.
        s.grid[static_cast<std::size_t>((kTerminalRows - 1) * kTerminalColumns + column)] = 0;
      }
    }
  }
  // 7. Text cells; each drawn cell fades in by 64 per tick.
  for (int row = 0; row < kTerminalRows; ++row) {
    for (int column = 0; column < kTerminalColumns; ++column) {
      std::uint32_t& cell = s.grid[static_cast<std::size_t>(row * kTerminalColumns + column)];
      const std::uint32_t glyph = cell & 0xFFu;
      if (glyph == 0) continue;
      const float x = static_cast<float>(56 + 16 * column);
      const float y = static_cast<float>(50 + 20 * row) + shift;
      // The font has 32 glyphs to a row, each 16 by 20 texels: glyph 33, the letter A, is at (16,
      // 20).
      const float u = static_cast<float>((glyph % 32) * 16);
      const float v = static_cast<float>((glyph / 32) * 20);
      push_texels(1, 1, x, y, x + 16, y + 20, u, v, u + 16, v + 20, 0.21f, cell_color(cell));
      // Raised after drawing, so a new cell is drawn with alpha 0, 64, 128, 192 and then 255. The
      // limit matters, as 256 would drop out of the byte and make the cell transparent again.
      const std::uint32_t alpha = std::min<std::uint32_t>((cell >> 24) + 64, 255);
      cell = (cell & 0x00FFFFFFu) | alpha << 24;
    }
  }
  // 8. The text cursor blinks while the main window shows and nothing scrolls.
  const float cursor_x = static_cast<float>(56 + 16 * s.cursor_column);
  const float cursor_y = static_cast<float>(50 + 20 * s.cursor_row) + shift;
  // With colour 0 the cursor sprite is still pushed but cannot be seen.
  std::uint32_t cursor_color = 0;
  if ((m.flg & kTerminalMainWindow) && !(s.txflg & kTerminalScrolling)) {
    cursor_color =
        alpha_bits(static_cast<std::int32_t>(std::fabs(angle_sin(s.blink)) * 254.0f)) | 0xFFFFFFu;
  }
  push_texels(1, 1, cursor_x, cursor_y, cursor_x + 16, cursor_y + 20, 480, 20, 496, 40, 0.22f, cursor_color);
  // The 16-bit value wraps after 32 ticks (32 * 2048 = 65536).
  s.blink = static_cast<std::uint16_t>(s.blink + 2048);
  // 9. The bottom bar.
  push_texels(2, 1, 0, 440, 128, 480, 0, 432, 128, 472, 0.11f, 0xFFFFFFFFu);
  // The 640 pixel bar is drawn in two parts, 128 and 512 wide, because it is wider than the
  // texture.
  push_texels(2, 1, 128, 440, 640, 480, 0, 472, 512, 512, 0.111f, 0xFFFFFFFFu);
  // 10. The script's decorations; the first record, when drawn, blinks.
  int drawn = 2;
  const Decoration* records = kDecorations[m.com_num & 7u];
  for (int i = 0; records[i].x0 >= 0; ++i) {
    const Decoration& d = records[i];
    // A skipped record does not raise drawn, so the layers have no gaps.
    if (d.x0 == 0) continue;
    const std::uint32_t color = (i == 0 && !(s.frame_counter & 1u)) ? kDecorationDim : kDecorationColor;
    // Starting at 2, the layers run from 0.112 upwards, just above the bottom bar's 0.111. The
    // longest list has eight records and ends at 0.119, below the clock and meters at 0.15.
    push_texels(2, 1, d.x0, d.y0, d.x1, d.y1, d.u0, d.v0, d.u1, d.v1, static_cast<float>(0.11 + 0.001 * drawn),
                color);
    ++drawn;
  }
  // The frame counter (odd and even ticks dim the first decoration).
  ++s.frame_counter;
}

}  // namespace orvek

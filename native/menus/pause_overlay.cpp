/*
 * Draws the pause screen over the finished frame: dims the pixels, then writes the title and the
 * hint. The hint is cut into lines, and each is measured with pause_line_width() at the scale it
 * is drawn with, which is what centres it.
 */
#include "menus/pause_overlay.h"

#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"

namespace orvek {

namespace {

const GameMessage kPauseTitle = {0x30, 0x41, 0x55, 0x53, 0x45, kMessageEnd};  // "Pause"

}  // namespace

void dim_for_pause(MenuCanvas& canvas) {
  // A canvas without a positive size gives 0 pixels, not a huge unsigned count.
  const std::size_t n = std::size_t(canvas.width > 0 ? canvas.width : 0) * std::size_t(canvas.height > 0 ? canvas.height : 0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t p = canvas.pixels[i];
    canvas.pixels[i] = 0xFF000000u | div255((p >> 16 & 0xFF) * 191) << 16 | div255((p >> 8 & 0xFF) * 191) << 8 |
                       div255((p & 0xFF) * 191);
  }
}

float pause_line_width(const GameMessage& line, float k) {
  float width = 0;
  for (const std::uint16_t code : line) {
    if (code == kMessageEnd) break;
    const std::uint32_t w = code < glyph_width_table.size() ? glyph_width_table[code] : code == kMessageSpace ? 14 : 28;
    width += float(w) * k;
  }
  return width;
}

void draw_pause_overlay(const MenuResources& resources, MenuCanvas& canvas, bool controller_present) {
  dim_for_pause(canvas);
  draw_message(resources, canvas, kPauseTitle, 280, 188, 1.0f, 0xFFFFFFFFu, true, -1, 1.0f);
  const GameMessage hint = resources.message(controller_present ? kPauseHintController : kPauseHintKeyboard);
  const float k = controller_present ? 1.0f : 0.71f;
  GameMessage line;
  std::int32_t number = 0;
  for (std::size_t at = 0; at < hint.size(); ++number) {
    line.clear();
    while (at < hint.size() && hint[at] != kMessageNewLine && hint[at] != kMessageEnd) line.push_back(hint[at++]);
    // A hint may end with an end code or just run out; either way this line is still drawn before
    // the loop stops.
    const bool last = at >= hint.size() || hint[at] == kMessageEnd;
    ++at;
    const std::int32_t x = std::int32_t(320.0f - pause_line_width(line, k) / 2);
    line.push_back(kMessageEnd);
    draw_message(resources, canvas, line, x, 244 + 30 * number, k, 0xFFFFFFFFu, true, -1, 1.0f);
    if (last) break;
  }
}

}  // namespace orvek

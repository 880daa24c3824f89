/*
 * Shows the time left of an event deadline. draw_play_timer() asks the event machine whether and
 * in which colour to draw, and draw_countdown() splits the ticks into digits at fixed offsets.
 */
#include "menus/play_timer.h"

#include "events/event_vm.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"

namespace orvek {

namespace {

constexpr std::int32_t kTimerX = 222;
constexpr std::int32_t kTimerY = 76;
constexpr std::uint32_t kDigitZero = 16;  // glyph of '0'
constexpr std::uint32_t kApostrophe = 7;
constexpr std::uint32_t kDoubleQuote = 2;

}  // namespace

void draw_countdown(const MenuResources& resources, MenuCanvas& canvas, std::uint32_t n, std::uint32_t colour) {
  // 5430 ticks give 1 minute, 30 seconds and 30 * 10 / 6 = 50 hundredths. The last tick of a
  // second, 59, shows 98, and minutes wrap to 0 at 60.
  const std::uint32_t minutes = n / 3600 % 60, seconds = n / 60 % 60, hundredths = n % 60 * 10 / 6;
  auto glyph = [&](std::int32_t dx, std::uint32_t g) {
    draw_font_glyph(resources.font_pages, canvas, g, kTimerX + dx, kTimerY, 28, 28, colour);
  };
  // The tens of the minutes only when there are any; the units stay at 242.
  if (minutes / 10 != 0) glyph(0, kDigitZero + minutes / 10);
  glyph(20, kDigitZero + minutes % 10);
  glyph(40, kApostrophe);
  glyph(54, kDigitZero + seconds / 10);
  glyph(74, kDigitZero + seconds % 10);
  glyph(94, kDoubleQuote);
  glyph(108, kDigitZero + hundredths / 10);
  glyph(128, kDigitZero + hundredths % 10);
}

void draw_play_timer(const MenuResources& resources, MenuCanvas& canvas, const EventVm& events) {
  if (!events.deadline_visible()) return;
  const std::uint32_t n = events.deadline_ticks;
  // A count equal to the limit is still green.
  draw_countdown(resources, canvas, n, n < events.deadline_warn ? kTimerRed : kTimerGreen);
}

}  // namespace orvek

/*
 * Draws what a message window's last step left in it and changes nothing there: first the visible
 * codes with the choice cursor, then the page mark. Both positions depend on whether the status
 * screen is open.
 */
#include "menus/message_window_drawing.h"

#include <algorithm>

#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "menus/message_window.h"

namespace orvek {

void draw_message_window(const MenuResources& resources, MenuCanvas& canvas, const MessageWindow& window,
                         bool status_screen_open) {
  if (!window.open) return;
  const GameMessage& codes = window.visible;
  // A page of control codes alone returns here, so its page mark is not drawn either.
  if (std::none_of(codes.begin(), codes.end(), [](std::uint16_t c) { return c < 0xFE00 || c == kMessageItemName; }))
    return;
  const std::int32_t x = status_screen_open ? 44 : 68, y = status_screen_open ? 342 : 374;
  // The visible codes have no end code: the drawing stops at their end.
  draw_message(resources, canvas, codes, x, y, 1.0f, 0xFFFFFFFFu, true, window.cursor_at, 1.0f);
  if (window.page_mark_shown)
    draw_message(resources, canvas, {std::uint16_t(kPageMarkGlyph), kMessageEnd}, status_screen_open ? 212 : 306,
                 status_screen_open ? 432 : 434, 1.0f, 0xFFFFFFFFu, true, -1, 1.0f);
}

}  // namespace orvek

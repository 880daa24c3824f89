#include "menus/message_window.h"

#include <algorithm>
#include <utility>

namespace orvek {

void MessageWindow::set_message(GameMessage message, std::int32_t number) {
  codes = std::move(message);
  message_no = number;
  selection = blink = 0;
  reveal = 0;
  page_start = page_end = 0;
  window_flags = 0;
  pause_ticks = pause_now = choices = 0;
  page_mark_shown = cursor_moved = confirm = 0;
  move = 0;
  cursor_at = -1;
  open = 1;
  visible.clear();
  page_codes = codes;
}

int MessageWindow::step() {
  cursor_moved = 0;
  cursor_at = -1;
  page_mark_shown = 0;
  if (!open) return 0;
  // The whole text at once, ended and waiting for the owner's close.
  visible = page_codes;
  page_end = codes.size();
  window_flags |= kWindowWaitKey | kWindowEnded;
  confirm = 0;
  move = 0;
  return 0;
}

int MessageWindow::input(bool, std::int32_t) {
  cursor_moved = 0;
  return 0;
}

std::uint32_t MessageWindow::page_count() const {
  return static_cast<std::uint32_t>(std::count(page_codes.begin(), page_codes.end(), kMessageChoice));
}

}  // namespace orvek

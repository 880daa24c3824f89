#pragma once
// The message box of the game: shows a GameMessage page by page.
//
// Stand-in: the least form. A message is shown whole on one page; the first
// step after set_message ends it (0x1000 and 0x4000 set: ended, waiting for its
// owner to close it). Reveal timing, pauses, page turns and choices come with
// the menus subsystem, which replaces this body; the members and their order
// are already the final ones.
#include <cstdint>

#include "menus/game_message.h"

namespace orvek {

// window_flags bits.
inline constexpr std::uint32_t kWindowInstant = 0x0400;
inline constexpr std::uint32_t kWindowPauseTaken = 0x0800;
inline constexpr std::uint32_t kWindowWaitKey = 0x1000;
inline constexpr std::uint32_t kWindowEnded = 0x4000;
inline constexpr std::uint32_t kWindowChoosing = 0x8000;

struct MessageWindow {
  std::int32_t selection = 0;     // current choice; the event scripts read it as value 7
  std::int32_t blink = 0;
  std::int32_t cursor_at = -1;
  std::uint8_t page_mark_shown = 0;
  std::uint8_t open = 0;
  std::uint8_t confirm = 0;       // input of this tick: confirm pressed (the next page)
  std::uint8_t fast = 0;
  std::uint8_t cursor_moved = 0;  // this tick the selection changed (the page chime)
  std::int32_t move = 0;          // input of this tick: choice movement
  std::int32_t message_no = -1;
  std::uint32_t window_flags = 0;
  std::int32_t pause_ticks = 0;
  std::int32_t pause_now = 0;
  std::int32_t choices = 0;
  std::int64_t reveal = 0;
  std::uint64_t page_start = 0;
  std::uint64_t page_end = 0;
  GameMessage codes;
  GameMessage page_codes;
  GameMessage visible;

  // Starts a message.
  void set_message(GameMessage message, std::int32_t number);
  // One tick: 1 when the window closed, 2 when a choice was confirmed, 3 when a
  // page was turned, else 0.
  int step();
  // For screens that drive the window without reveal timing.
  int input(bool confirm_pressed, std::int32_t movement);
  // Number of choice marks on the current page.
  std::uint32_t page_count() const;
};

}  // namespace orvek

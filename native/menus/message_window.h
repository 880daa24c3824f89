#pragma once
// The message box of the game, typewriter style: it reveals a GameMessage a
// glyph a tick (four with `fast`), takes a timed pause, waits for a key
// between pages, offers choices with a blinking cursor and reports when it
// closes. The event interpreter and the status screen each own one and step
// it once per tick; `visible` holds the codes the drawing shows this tick.
//
// A malformed message throws a runtime error ("message terminator missing",
// "truncated message wait", "truncated item-name message", "item name without
// sys->sb_id", "item-name table (sys->mes_ip) is not bound" or the message
// table's errors) and leaves the window as it was before the call.
#include <cstdint>

#include "menus/game_message.h"

namespace orvek {

// window_flags bits.
inline constexpr std::uint32_t kWindowInstant = 0x0400;
inline constexpr std::uint32_t kWindowPauseTaken = 0x0800;
inline constexpr std::uint32_t kWindowWaitKey = 0x1000;
inline constexpr std::uint32_t kWindowEnded = 0x4000;
inline constexpr std::uint32_t kWindowChoosing = 0x8000;
inline constexpr std::uint32_t kWindowDefaultChoice = 0x80000;

struct MessageWindow {
  std::int32_t selection = 0;     // current choice; the event scripts read it as value 7
  std::int32_t blink = 0;         // 0..31: the cursor and the page mark show below 24
  std::int32_t cursor_at = -1;    // this tick: the choice the cursor is drawn at, -1 none
  std::uint8_t page_mark_shown = 0;
  std::uint8_t open = 0;
  std::uint8_t confirm = 0;       // input of this tick: confirm pressed (the next page)
  std::uint8_t fast = 0;          // input of this tick: reveal faster
  std::uint8_t cursor_moved = 0;  // this tick the selection changed (the page chime)
  std::int32_t move = 0;          // input of this tick: choice movement
  std::int32_t message_no = -1;
  std::uint32_t window_flags = 0;
  std::int32_t pause_ticks = 0;   // left of the running timed pause
  std::int32_t pause_now = 0;     // pause_ticks as this tick's step read it
  std::int32_t choices = 0;       // choice marks laid out on the page
  std::int64_t reveal = 0;        // glyphs revealed on the page (reveal + 1 are visible)
  std::uint64_t page_start = 0;   // index in `codes` where the page begins
  std::uint64_t page_end = 0;     // index in `codes` where the last layout stopped
  GameMessage codes;
  GameMessage page_codes;         // the page up to its end (the state dump's text, the choices)
  GameMessage visible;            // the codes laid out for drawing this tick

  bool operator==(const MessageWindow&) const = default;

  // Starts a message (`fast` keeps its value).
  void set_message(GameMessage message, std::int32_t number);
  // One tick: 1 when the window closed, 2 when a choice was confirmed, 3 when a
  // page was turned, else 0.
  int step();
  // For screens that drive the window without reveal timing: lays out, then
  // applies the input while choosing or waiting for a key; 0 when closed or
  // paused.
  int input(bool confirm_pressed, std::int32_t movement);
  // Number of choice marks on the current page.
  std::uint32_t page_count() const;

  // The inner steps; owners call the four above.
  // Copies the page from page_start into page_codes.
  void next_segment();
  // Lays the revealed part of the page out into `visible`, from scratch.
  void layout();
  // A key while choosing or waiting for a key: 2 a choice confirmed, 3 the
  // page turned, else 0.
  int answer(bool confirm_pressed, std::int32_t movement);
};

}  // namespace orvek

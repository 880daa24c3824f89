#pragma once
// The item box screen: while the status screen is up, an event or an examined
// box asks for it through cb_flg (0x40000, 0x80000 or 0x100000); it opens over
// the status screen with its own panel animation and lets the player move a
// cursor over the bag cells, switch into the box list and scroll it, exchange
// the item under the cursor with the box entry, or leave through an exit
// question. The host ticks it once per game tick and draws it each frame.
#include <cstdint>
#include <functional>

#include "menus/status_layout.h"
#include "menus/status_panels.h"

namespace orvek {

class EventVm;
class ItemBoxStatus;
class ItemOperations;
class MenuResources;
class SoundRequests;
struct ItemWork;
struct MenuCanvas;
struct StatusScreen;

// Input bits of a tick. Held: directions and the two page buttons. Pressed:
// the buttons, and directions as presses.
inline constexpr std::uint32_t kBoxUp = 0x1;
inline constexpr std::uint32_t kBoxDown = 0x2;
inline constexpr std::uint32_t kBoxLeft = 0x4;
inline constexpr std::uint32_t kBoxRight = 0x8;
inline constexpr std::uint32_t kBoxPageDown = 0x10;
inline constexpr std::uint32_t kBoxPageUp = 0x80;
inline constexpr std::uint32_t kBoxConfirm = 0x800;
inline constexpr std::uint32_t kBoxCancel = 0x1000;

// The cb_flg bits that ask for the box: 0x40000 the item box (base 64),
// 0x80000 the first storage (192), 0x100000 the second (224).
inline constexpr std::uint32_t kBoxRequests = 0x1C0000;

class ItemBoxScreen {
 public:
  // Opens when asked, steps the panel animation and closes when it ends;
  // then handles the tick's input.
  void tick(std::uint32_t held, std::uint32_t pressed, ItemWork& items, ItemBoxStatus& status, EventVm* events,
            SoundRequests& sound);
  // While open: the status panels with the box, over the whole canvas.
  void draw(const MenuResources& resources, MenuCanvas& canvas, const ItemWork& items, StatusScreen& screen) const;
  // What draw hands to draw_status_panels.
  StatusPanelsRequest panels_request() const;
  // Closes: the status screen's tick, the fields reset, the event system's
  // box bits cleared, the closed hook (or close_count).
  void close(ItemWork& items, ItemBoxStatus& status, EventVm* events);

  void update_open(ItemWork& items, ItemBoxStatus& status, EventVm* events, SoundRequests& sound);
  void handle_input(std::uint32_t held, std::uint32_t pressed, ItemWork& items, ItemBoxStatus& status,
                    EventVm* events, SoundRequests& sound);
  // The bag cursor's move for the held directions; true when it moved.
  bool move_cursor(std::uint32_t held, ItemWork& items, ItemBoxStatus& status, SoundRequests& sound);

  // The box list is a ring of this many entries.
  std::int32_t ring_size() const { return box_base == 64 ? 128 : 32; }
  // "box_scrolling" of the state dump.
  bool scrolling() const { return selecting && (scroll_speed != 0 || scroll_ticks != 0); }

  std::function<void()> closed_hook;  // bound by the host
  ItemOperations* rules = nullptr;    // the item rules (not owned); none: no exchange happens
  bool open = false;
  bool selecting = false;
  bool closing = false;
  bool exit = false;
  bool exit_confirmed = false;
  bool gate_done = false;
  bool closed_by_hook = false;
  std::int32_t exit_timer = 0;
  std::int32_t note = 0;
  std::int32_t close_count = 0;
  StatusLayout layout;
  std::int32_t box_base = 64;
  std::int32_t box_index = 0;
  std::int32_t slot = 2;
  std::int32_t scroll_speed = 0;
  std::int32_t scroll_step = 0;
  std::int32_t scroll_ticks = 0;
  std::int32_t repeat_count = 0;
  std::int32_t repeat_delay = 4;
  float scroll_offset = 0;
  std::int32_t arrow = 0;

 private:
  void reset();
  bool auto_repeat(std::int32_t first_gap, std::int32_t gap);
  void set_box_index(std::int32_t index);
};

}  // namespace orvek

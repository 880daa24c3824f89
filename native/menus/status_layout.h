#pragma once
// The status screen's panel animation: twelve panels that slide in when the
// screen opens and out when it closes, a dim overlay that fades with them and
// two bar counters that close and open the middle area, driven one step per
// tick by a small machine of flag bits. Every sprite of the screen is drawn
// relative to its panel, so the whole screen moves with the layout. The
// status screen drives one; the item box screen drives its own with
// `reverse` set (no bars).
#include <array>
#include <cstdint>

namespace orvek {

// Bits of StatusLayout::flags.
inline constexpr std::uint32_t kLayoutFadeIn = 0x1;
inline constexpr std::uint32_t kLayoutFadeOut = 0x2;
inline constexpr std::uint32_t kLayoutClosing = 0x4;
inline constexpr std::uint32_t kLayoutBusy = 0x40;
inline constexpr std::uint32_t kLayoutMoving = 0x2000;
inline constexpr std::uint32_t kLayoutBarsEmptied = 0x4000;
inline constexpr std::uint32_t kLayoutBarsFull = 0x8000;
inline constexpr std::uint32_t kLayoutBarsShrink = 0x10000;
inline constexpr std::uint32_t kLayoutBarsGrow = 0x20000;
inline constexpr std::uint32_t kLayoutFolderClosed = 0x40000;
inline constexpr std::uint32_t kLayoutClosed = 0x80000;
inline constexpr std::uint32_t kLayoutFolderClose = 0x1000000;
inline constexpr std::uint32_t kLayoutPanel3Out = 0x8000000;
inline constexpr std::uint32_t kLayoutPanel3Settling = 0x10000000;
// Either bit means the animation is under way and keys are ignored.
inline constexpr std::uint32_t kLayoutBusyMask = kLayoutClosing | kLayoutBusy;

inline constexpr int kLayoutPanels = 12;
inline constexpr std::int32_t kLayoutBarAFull = 23;
inline constexpr std::int32_t kLayoutBarBFull = 46;

struct LayoutPanel {
  float x = 0, y = 0;
  float target_x = 0, target_y = 0;
  float dx = 0, dy = 0;
  bool operator==(const LayoutPanel&) const = default;
};

struct LayoutPanelPlace {
  float closed_x, closed_y, open_x, open_y;
};

// Where each panel rests closed and open.
extern const std::array<LayoutPanelPlace, kLayoutPanels> kLayoutPanelTable;

struct StatusLayout {
  std::uint8_t reverse = 0;   // 1 when another screen (the item box) drives it
  std::uint8_t finished = 0;  // a close animation has ended
  std::uint32_t flags = 0;
  std::int32_t step_count = 0;      // panel motion step 0..8
  std::int32_t event = -1;          // 7 the panels arrived, 9 the bars became full; the owner clears it
  std::int32_t bar_a = 0;           // 0..23: the middle area's opening, in half pixels
  std::int32_t bar_b = 0;           // 0..46
  std::array<LayoutPanel, kLayoutPanels> panels{};
  float fade = 0;                   // the overlay's opacity, 0..0.457
  std::int32_t pending_sound = -1;  // system sound the owner plays, -1 none

  // The default layout: every panel at rest, panel 3 at 332, no animation.
  StatusLayout();
  void reset() { *this = StatusLayout{}; }
  // Starts the opening from the closed positions (bars full unless reversed).
  void begin_animation(std::uint8_t reverse_flag);
  // Turns the layout toward closing: the bars close the middle first.
  void start_close();
  // The close that ends the file folder: panel 3 first slides to 352, then the
  // panels go out.
  void begin_folder_close();
  // One tick; returns `finished`.
  bool step();
  // The bars close the middle again while the file folder opens there.
  void start_bars_grow() { flags = (flags & ~(kLayoutBarsShrink | kLayoutBarsGrow | kLayoutBusy)) | kLayoutBarsGrow | kLayoutBusy; }

 private:
  void step_panels();
  void step_bars_and_panel3();
};

// The status screen's entry gate: 0 idle, 1 opening, 2 open, 3 closed, and a
// hold byte kept across restarts. The opening waits for the button that
// opened the screen to be let go, so that the same press does not act inside
// the screen; the close waits a fixed delay.
struct StatusGate {
  std::int32_t state = 3;
  std::uint8_t hold = 0;
  std::int32_t phase = 0;     // steps of the opening
  std::int32_t counter = 0;   // steps of the close
  std::uint8_t released = 0;  // the opening was confirmed
  void begin() { *this = StatusGate{1, hold}; }
  // One opening step (only while opening): two steps, then a wait while the
  // button is held; the first step with it released confirms the opening
  // (true, once); one more step, and the next makes the gate open.
  bool step(bool held);
  void set_open() { *this = StatusGate{2, hold}; }
  // One close step: 0 unless open; 1 while `go` is 0 or the delay runs; 2 when
  // the gate has closed (state 3) after four steps.
  std::int32_t close_step(std::int32_t go);
};

}  // namespace orvek

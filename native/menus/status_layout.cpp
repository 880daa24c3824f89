/*
 * Slides twelve panels between a closed and an open place, fades an overlay and runs two bar
 * counters, with the flags word deciding what moves on a tick. The owner picks the motion with
 * begin_animation, start_close or begin_folder_close and then calls step once per tick. On an
 * opening the panels arrive first and the bars and panel 3 follow; on a normal close the bars and
 * panel 3 go first. The gate at the end is a separate counter of ticks and shares no state with
 * the layout.
 */
#include "menus/status_layout.h"

#include <algorithm>

namespace orvek {

const std::array<LayoutPanelPlace, kLayoutPanels> kLayoutPanelTable{{
    {0, 0, 0, 0},
    {28, -80, 28, 40},
    {-448, 100, 0, 100},
    {640, 40, 352, 40},
    {808, 40, 520, 40},
    {644, 120, 436, 120},
    {28, 484, 28, 332},
    {328, 120, 328, 120},
    {-380, 132, 60, 132},
    {644, 40, 436, 40},
    {28, -384, 28, 40},
    {660, 120, 452, 120},
}};

namespace {
// Panel 3 rests a little left of its open place once the bars have opened,
// and always starts its closing slide from the open place.
constexpr float kLayoutPanel3Rest = 332;
constexpr float kLayoutPanel3Open = 352;
constexpr float kLayoutPanel3Closed = 640;
constexpr float kLayoutPanel3CloseDx = 288;
// Eight moves of 0.125 of dx and dy cover the whole way, so this count and the factor in
// step_panels have to change together.
constexpr int kLayoutMotionSteps = 8;
constexpr float kLayoutFadeStep = 1.0f / 17.5f;
constexpr float kLayoutFadeOpen = 0.457142860f;  // eight fade steps
}  // namespace

StatusLayout::StatusLayout() {
  for (int p = 0; p < kLayoutPanels; ++p) {
    panels[p].x = kLayoutPanelTable[p].open_x;
    panels[p].y = kLayoutPanelTable[p].open_y;
  }
  panels[3].x = kLayoutPanel3Rest;
  fade = kLayoutFadeOpen;
}

void StatusLayout::begin_animation(std::uint8_t reverse_flag) {
  reverse = reverse_flag;
  step_count = 0;
  fade = 0;
  finished = 0;
  event = -1;
  for (int p = 0; p < kLayoutPanels; ++p) {
    const LayoutPanelPlace& place = kLayoutPanelTable[p];
    panels[p] = LayoutPanel{place.closed_x, place.closed_y, place.open_x, place.open_y,
                            place.open_x - place.closed_x, place.open_y - place.closed_y};
  }
  bar_a = reverse ? 0 : kLayoutBarAFull;
  bar_b = reverse ? 0 : kLayoutBarBFull;
  flags = reverse ? 0x1020C0u : 0x10A0C0u;
}

void StatusLayout::start_close() {
  if (reverse) {
    flags |= kLayoutClosing | kLayoutMoving;
  } else {
    // kLayoutMoving is not set here: step_bars_and_panel3 sets it once both bars are full, and the
    // panels wait until then.
    flags = (flags & ~kLayoutBarsShrink) | kLayoutBarsGrow | kLayoutClosing;
  }
  for (int p = 1; p < kLayoutPanels; ++p) {
    LayoutPanel& panel = panels[p];
    if (p != 7) {
      panel.target_x = kLayoutPanelTable[p].closed_x;
      panel.target_y = kLayoutPanelTable[p].closed_y;
    }
    panel.dx = panel.target_x - panel.x;
    panel.dy = panel.target_y - panel.y;
  }
  // Panel 3 rests at 332 but leaves from 352, so its distance is 640 - 352 = 288 and not the 308
  // that the loop works out from the rest place.
  panels[3].target_x = kLayoutPanel3Closed;
  panels[3].dx = kLayoutPanel3CloseDx;
}

void StatusLayout::begin_folder_close() {
  start_close();
  // Keeps the distances start_close has filled in and replaces its flags. kLayoutPanel3Out holds
  // step_panels back until panel 3 has reached 352.
  flags = (flags & ~(kLayoutBarsGrow | kLayoutClosing)) | kLayoutPanel3Out | kLayoutFolderClose | kLayoutMoving |
          kLayoutBusy;
  step_count = 0;
  finished = 0;
}

bool StatusLayout::step() {
  constexpr std::uint32_t kRunning = kLayoutClosing | kLayoutBusy | kLayoutMoving | kLayoutBarsShrink |
                                     kLayoutBarsGrow | kLayoutPanel3Out | kLayoutPanel3Settling;
  if (!(flags & kRunning)) return false;
  // Full bars start to shrink on the next step. During an opening step_panels takes the shrink bit
  // off again on each tick until the panels have arrived, so the bars stay full that long.
  if (!reverse && (flags & kLayoutBarsFull)) flags = (flags & ~(kLayoutBarsFull | 0x10u | kLayoutBarsShrink)) | 0x80u | kLayoutBarsShrink;
  if ((flags & kLayoutMoving) && !(flags & kLayoutPanel3Out)) step_panels();
  if (!reverse && (flags & (kLayoutBarsShrink | kLayoutBarsGrow | kLayoutPanel3Out | kLayoutPanel3Settling)))
    step_bars_and_panel3();
  if (flags & kLayoutFadeIn) fade += kLayoutFadeStep;
  if (flags & kLayoutFadeOut) fade -= kLayoutFadeStep;
  fade = std::clamp(fade, 0.0f, 1.0f);
  return finished != 0;
}

void StatusLayout::step_panels() {
  // One slide takes nine calls: with step_count 0 to 7 the panels move, and the call that finds 8
  // moves nothing and ends the slide.
  if (step_count != kLayoutMotionSteps) {
    for (LayoutPanel& panel : panels) {
      panel.x += panel.dx * 0.125f;
      panel.y += panel.dy * 0.125f;
    }
  }
  if (flags & (kLayoutClosing | kLayoutFolderClose)) {
    const std::uint32_t ended = (flags & kLayoutClosing) ? kLayoutClosed : kLayoutFolderClosed;
    if (step_count == kLayoutMotionSteps) {
      step_count = 0;
      // finished stays 1, and kLayoutClosing is left set, so after a normal close step goes on
      // returning true until the layout is started again or reset.
      finished = 1;
      flags = (flags & ~(kLayoutFadeOut | kLayoutMoving)) | ended;
    } else {
      ++step_count;
      flags |= kLayoutFadeOut | kLayoutMoving;
    }
    return;
  }
  if (step_count == kLayoutMotionSteps) {
    event = 7;
    flags &= ~(kLayoutFadeIn | kLayoutMoving | kLayoutBarsShrink | kLayoutPanel3Settling);
    flags |= kLayoutBarsShrink | kLayoutPanel3Settling;
    // With reverse set the bar code does not run, so the busy bit it would clear later has to go
    // here.
    if (reverse) flags &= ~kLayoutBusy;
    step_count = 0;
  } else {
    ++step_count;
    flags = (flags & ~(kLayoutBarsShrink | kLayoutPanel3Settling)) | kLayoutFadeIn | kLayoutBusy | kLayoutMoving;
  }
}

void StatusLayout::step_bars_and_panel3() {
  flags |= kLayoutBusy;
  if (flags & kLayoutBarsShrink) {
    // The counters run 23, 19, 15, 11, 7, 3, 0 and 46, 38, 30, 22, 14, 6, 0, so both are empty
    // after six steps.
    bar_a = bar_a >= 5 ? bar_a - 4 : 0;
    bar_b = bar_b >= 9 ? bar_b - 8 : 0;
    if (bar_a == 0 && bar_b == 0) {
      flags = (flags | kLayoutBarsEmptied) & ~(kLayoutBarsShrink | kLayoutBarsFull);
      if (!(flags & kLayoutPanel3Settling)) flags &= ~kLayoutBusy;
    }
  } else if (flags & kLayoutBarsGrow) {
    bar_a = std::min(kLayoutBarAFull, bar_a + 4);
    bar_b = std::min(kLayoutBarBFull, bar_b + 8);
    if (bar_a == kLayoutBarAFull && bar_b == kLayoutBarBFull) {
      event = 9;
      flags &= ~(kLayoutBusy | kLayoutBarsEmptied | kLayoutBarsFull | kLayoutBarsGrow);
      flags |= kLayoutBusy | kLayoutBarsFull;
      // On a close the full mark must go, or the next step would turn it into shrinking and open
      // the middle again. kLayoutMoving now sends the panels out.
      if (flags & kLayoutClosing) flags = (flags & ~(kLayoutBarsFull | kLayoutBarsEmptied | kLayoutMoving | 0x10u)) | kLayoutMoving;
    }
  }
  LayoutPanel& panel3 = panels[3];
  if (flags & (kLayoutPanel3Out | kLayoutClosing)) {
    if (panel3.x < kLayoutPanel3Open) {
      panel3.x += 8;
      // From 332 the steps give 340, 348 and 356, and the last is pulled back to 352.
      if (panel3.x > kLayoutPanel3Open) {
        panel3.x = kLayoutPanel3Open;
        panel3.target_x = kLayoutPanel3Closed;
        panel3.dx = kLayoutPanel3CloseDx;
        flags &= ~kLayoutPanel3Out;
      }
    }
  } else if (panel3.x > kLayoutPanel3Rest) {
    panel3.x -= 4;
  }
  if (!(flags & (kLayoutPanel3Out | kLayoutClosing)) && panel3.x <= kLayoutPanel3Rest) {
    panel3.x = kLayoutPanel3Rest;
    flags &= ~kLayoutPanel3Settling;
    // Bars that have just become full stay busy, so that the next step lets
    // them shrink again: otherwise bars grown over the middle for the file
    // folder would cover its view for good.
    if (!(flags & (kLayoutBarsShrink | kLayoutBarsGrow | kLayoutBarsFull))) flags &= ~kLayoutBusy;
  }
}

bool StatusGate::step(bool held) {
  if (state != 1) return false;
  if (phase < 2) {
    ++phase;
    return false;
  }
  if (phase == 2) {
    if (held) return false;
    released = 1;
    phase = 3;
    return true;
  }
  // Two more calls pass between the confirmation and state 2, so an opening takes at least five
  // calls.
  if (phase == 3) {
    phase = 4;
    return false;
  }
  state = 2;
  phase = 0;
  counter = 0;
  return false;
}

std::int32_t StatusGate::close_step(std::int32_t go) {
  if (state != 2) return 0;
  // A zero go only pauses the delay; the counter keeps its value.
  if (go == 0) return 1;
  if (counter < 4) {
    ++counter;
    return 1;
  }
  state = 3;
  return 2;
}

}  // namespace orvek

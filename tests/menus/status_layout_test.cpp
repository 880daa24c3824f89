// The status screen's panel animation and entry gate as tick timelines: the
// opening, the bars, panel 3's settling, the close held until the bars are
// full, the bars of the folder's opening, the folder close, and the gate's
// opening and close steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "menus/status_layout.h"

namespace {

using namespace orvek;

// The vectors grow together, one entry per tick, so index t in each of them describes the layout
// just after the same step.
struct LayoutTrace {
  std::vector<std::int32_t> bar_a, bar_b, events;
  std::vector<float> panel3;
  std::vector<bool> finished;
};

LayoutTrace layout_run(StatusLayout& layout, int ticks) {
  LayoutTrace trace;
  for (int t = 0; t < ticks; ++t) {
    // Since event is set to -1 before the step, any other value in the trace was written by that
    // very step and not left over from an earlier one.
    layout.event = -1;
    trace.finished.push_back(layout.step());
    trace.bar_a.push_back(layout.bar_a);
    trace.bar_b.push_back(layout.bar_b);
    trace.events.push_back(layout.event);
    trace.panel3.push_back(layout.panels[3].x);
  }
  return trace;
}

// An opened status screen layout, settled.
StatusLayout layout_opened() {
  // Eight moves and six bar ticks make 14, so 20 ticks leave the layout idle with bars at 0 and
  // panel 3 at 332.
  StatusLayout layout;
  layout.begin_animation(0);
  layout_run(layout, 20);
  return layout;
}

TEST(StatusLayout, DefaultLayoutRestsAndDoesNotStep) {
  StatusLayout layout;
  EXPECT_FALSE(layout.step());
  EXPECT_EQ(layout.flags, 0u);
  EXPECT_EQ(layout.event, -1);
  EXPECT_NEAR(layout.fade, 0.457142857f, 1e-6f);
  for (int p = 0; p < kLayoutPanels; ++p) {
    // Panel 3 rests 20 left of its table's open_x of 352, because it goes on settling after the
    // moves end.
    EXPECT_EQ(layout.panels[p].x, p == 3 ? 332.0f : kLayoutPanelTable[p].open_x) << p;
    EXPECT_EQ(layout.panels[p].y, kLayoutPanelTable[p].open_y) << p;
  }
}

TEST(StatusLayout, OpeningMovesEightStepsThenEmptiesTheBarsAndSettlesPanel3) {
  StatusLayout layout;
  layout.begin_animation(0);
  EXPECT_EQ(layout.flags, 0x10A0C0u);
  EXPECT_EQ(layout.panels[2].x, -448.0f);
  EXPECT_EQ(layout.fade, 0.0f);
  const LayoutTrace first = layout_run(layout, 8);
  for (int p = 0; p < kLayoutPanels; ++p) {
    EXPECT_EQ(layout.panels[p].x, kLayoutPanelTable[p].open_x) << p;
    EXPECT_EQ(layout.panels[p].y, kLayoutPanelTable[p].open_y) << p;
  }
  EXPECT_NEAR(layout.fade, 0.457142857f, 1e-6f);
  // The bars stay full at 23 during all eight moves; they shrink only once the panels have
  // arrived.
  EXPECT_EQ(first.bar_a, std::vector<std::int32_t>(8, 23));
  EXPECT_EQ(first.events, std::vector<std::int32_t>(8, -1));
  EXPECT_TRUE(layout.flags & kLayoutBusy);

  const LayoutTrace rest = layout_run(layout, 8);
  // Event 7 comes on the ninth tick, the same one that takes the first 4 off bar_a.
  EXPECT_EQ(rest.events[0], 7);
  // bar_a loses 4 a tick and bar_b 8, both clamped at zero: 23 - 5 * 4 = 3 and 46 - 5 * 8 = 6,
  // then 0 on the sixth tick instead of -1 and -2.
  EXPECT_EQ(rest.bar_a, (std::vector<std::int32_t>{19, 15, 11, 7, 3, 0, 0, 0}));
  EXPECT_EQ(rest.bar_b, (std::vector<std::int32_t>{38, 30, 22, 14, 6, 0, 0, 0}));
  // Panel 3 settles during the same ticks, 4 at a time from 352, and arrives one tick before the
  // bars are empty.
  EXPECT_EQ(rest.panel3, (std::vector<float>{348, 344, 340, 336, 332, 332, 332, 332}));
  EXPECT_NEAR(layout.fade, 0.457142857f, 1e-6f);
  EXPECT_FALSE(layout.flags & kLayoutBusyMask);
  EXPECT_TRUE(layout.flags & kLayoutBarsEmptied);
  // The end of an opening is not reported through step(); callers learn of it from the event and
  // the flags.
  EXPECT_EQ(rest.finished, std::vector<bool>(8, false));
}

TEST(StatusLayout, CloseWaitsForFullBarsThenMovesOutAndFinishesAfterTheEighthMove) {
  StatusLayout layout = layout_opened();
  layout.start_close();
  EXPECT_TRUE(layout.flags & kLayoutClosing);
  const LayoutTrace bars = layout_run(layout, 6);
  // Growth is clamped too: 20 + 4 stops at 23 and 40 + 8 at 46, so both bars fill on the sixth
  // tick.
  EXPECT_EQ(bars.bar_a, (std::vector<std::int32_t>{4, 8, 12, 16, 20, 23}));
  EXPECT_EQ(bars.bar_b, (std::vector<std::int32_t>{8, 16, 24, 32, 40, 46}));
  // Panel 3 goes back at 8 a tick, twice its settling speed, and the last step is cut to 4 to stop
  // at 352.
  EXPECT_EQ(bars.panel3, (std::vector<float>{340, 348, 352, 352, 352, 352}));
  EXPECT_EQ(bars.events.back(), 9);
  EXPECT_EQ(layout.panels[2].x, 0.0f) << "the panels wait for the bars";
  EXPECT_NEAR(layout.fade, 0.457142857f, 1e-6f);

  const LayoutTrace moves = layout_run(layout, 9);
  // The eighth move already puts the panels at their closed places; step() returns true one tick
  // later.
  EXPECT_EQ(moves.finished, (std::vector<bool>{false, false, false, false, false, false, false, false, true}));
  EXPECT_EQ(moves.panel3[7], 640.0f);
  EXPECT_EQ(layout.panels[3].x, 640.0f);
  // Panel 3 has its own check above, and panels 0 and 7 are not compared.
  for (int p : {1, 2, 4, 5, 6, 8, 9, 10, 11}) {
    EXPECT_EQ(layout.panels[p].x, kLayoutPanelTable[p].closed_x) << p;
    EXPECT_EQ(layout.panels[p].y, kLayoutPanelTable[p].closed_y) << p;
  }
  EXPECT_NEAR(layout.fade, 0.0f, 1e-6f);
  EXPECT_TRUE(layout.flags & kLayoutClosed);
  EXPECT_FALSE(layout.flags & kLayoutMoving);
}

// The file folder's opening: the bars grow over the middle, then part again
// on the folder's view (they do not stay full and idle).
TEST(StatusLayout, BarsGrownForTheFolderPartAgain) {
  StatusLayout layout = layout_opened();
  layout.start_bars_grow();
  const LayoutTrace trace = layout_run(layout, 14);
  // The full value 23 lasts a single tick: the sixth entry carries event 9 and the seventh is
  // already shrinking.
  EXPECT_EQ(trace.bar_a, (std::vector<std::int32_t>{4, 8, 12, 16, 20, 23, 19, 15, 11, 7, 3, 0, 0, 0}));
  EXPECT_EQ(trace.bar_b, (std::vector<std::int32_t>{8, 16, 24, 32, 40, 46, 38, 30, 22, 14, 6, 0, 0, 0}));
  EXPECT_EQ(trace.events[5], 9);
  EXPECT_TRUE(layout.flags & kLayoutBarsEmptied);
  EXPECT_FALSE(layout.flags & kLayoutBusy);
  EXPECT_FALSE(layout.step());
}

TEST(StatusLayout, FolderCloseSlidesPanel3OutFirstThenMovesEightSteps) {
  StatusLayout layout = layout_opened();
  layout.begin_folder_close();
  // With neither flag set the bars never grow, so the moves wait only for panel 3's three ticks.
  EXPECT_EQ(layout.flags & (kLayoutClosing | kLayoutBarsGrow), 0u);
  const LayoutTrace slide = layout_run(layout, 3);
  EXPECT_EQ(slide.panel3, (std::vector<float>{340, 348, 352}));
  EXPECT_EQ(layout.panels[2].x, 0.0f);
  EXPECT_EQ(slide.bar_a, (std::vector<std::int32_t>{0, 0, 0}));
  const LayoutTrace moves = layout_run(layout, 9);
  EXPECT_EQ(moves.finished.back(), true);
  // Together with the check on the last entry, a count of one proves that no earlier tick reported
  // the finish.
  EXPECT_EQ(std::count(moves.finished.begin(), moves.finished.end(), true), 1);
  EXPECT_EQ(layout.panels[3].x, 640.0f);
  // The folder's close ends in its own flag, which tells it apart from a full close of the screen.
  EXPECT_TRUE(layout.flags & kLayoutFolderClosed);
  EXPECT_FALSE(layout.flags & kLayoutClosed);
}

TEST(StatusLayout, ReversedLayoutHasNoBarsAndFreesItsKeysAfterTheMotion) {
  StatusLayout layout;
  layout.begin_animation(1);
  EXPECT_EQ(layout.flags, 0x1020C0u);
  EXPECT_EQ(layout.bar_a, 0);
  const LayoutTrace open = layout_run(layout, 9);
  EXPECT_EQ(open.events.back(), 7);
  EXPECT_EQ(open.bar_b, std::vector<std::int32_t>(9, 0));
  EXPECT_FALSE(layout.flags & kLayoutBusyMask);
  EXPECT_EQ(layout.panels[3].x, 352.0f) << "panel 3 settles only on the status screen";
  layout.start_close();
  // With no bars to fill, the moves start at once and the close takes 9 ticks instead of 6 + 9 =
  // 15.
  const LayoutTrace close = layout_run(layout, 9);
  EXPECT_EQ(close.finished.back(), true);
  EXPECT_EQ(close.finished[7], false);
  EXPECT_EQ(layout.panels[3].x, 640.0f);
}

TEST(StatusGate, OpeningWaitsForTheReleaseAndCloseCountsFourSteps) {
  StatusGate gate;
  gate.hold = 1;
  gate.begin();
  EXPECT_EQ(gate.state, 1);
  EXPECT_EQ(gate.hold, 1);
  EXPECT_FALSE(gate.step(true));
  EXPECT_FALSE(gate.step(true));
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(gate.step(true)) << "held at step 2";
  // The step that first sees false returns true, once; the gate then needs two more steps to go
  // from state 1 to 2.
  EXPECT_TRUE(gate.step(false));
  EXPECT_EQ(gate.released, 1);
  EXPECT_FALSE(gate.step(false));
  EXPECT_EQ(gate.state, 1);
  EXPECT_FALSE(gate.step(false));
  EXPECT_EQ(gate.state, 2);

  // An argument of 0 still returns 1 but leaves the counter alone, so such steps do not bring the
  // close nearer.
  EXPECT_EQ(gate.close_step(0), 1);
  EXPECT_EQ(gate.counter, 0);
  std::vector<std::int32_t> steps;
  for (int k = 0; k < 5; ++k) steps.push_back(gate.close_step(1));
  // Four counted steps return 1; the fifth returns 2 and is the one that leaves the gate in state
  // 3.
  EXPECT_EQ(steps, (std::vector<std::int32_t>{1, 1, 1, 1, 2}));
  EXPECT_EQ(gate.state, 3);
  EXPECT_EQ(gate.close_step(1), 0) << "a closed gate takes no close steps";
  // Reopening also clears the counter, so a later close counts its four steps from the start,
  // while hold is kept.
  gate.set_open();
  EXPECT_EQ(gate.state, 2);
  EXPECT_EQ(gate.counter, 0);
  EXPECT_EQ(gate.hold, 1);
}

}  // namespace

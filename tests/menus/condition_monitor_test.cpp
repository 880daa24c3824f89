// The condition monitor's trace as tick timelines: the growing segments, the
// level rule, the heal sweep and cure band, the fade-out and restart, and its
// quads against a reference written in python from the widget's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "menus/condition_monitor.h"

namespace {

using namespace orvek;

// A segment's end moves 4 per tick and stops exactly on its target. For 34 the ends are 4, 8 and
// so on to 32, then 34, which takes 9 ticks, or (34 + 3) / 4 in whole numbers. Levels outside the
// known range, such as 7 and -1, behave like level 0.
TEST(ConditionMonitor, SegmentsGrowFourATickAndSnapToTheirTargets) {
  const struct {
    std::int32_t level;
    float first_target, second_target;
    std::uint32_t right_offset;
  } cases[] = {
      {0, 34, 89, 0xFF80FF80u}, {7, 34, 89, 0xFF80FF80u}, {-1, 34, 89, 0xFF80FF80u},
      {2, 23, 82, 0x00D64200u}, {4, 23, 113, 0x00BD008Cu},
  };
  for (const auto& c : cases) {
    ConditionMonitor monitor;
    monitor.step(0, 100);
    EXPECT_TRUE(monitor.quads.empty()) << "not started";
    monitor.set_level(c.level);
    std::vector<float> ends;
    int ticks = 0;
    // `done` stays 1 while the first segment grows and changes in the tick it reaches its target.
    // The tick limit keeps a stuck monitor from looping forever.
    while (monitor.done == 1u && ticks < 50) {
      monitor.step(0, 100);
      ends.push_back(monitor.end[0]);
      ++ticks;
    }
    const int expected_ticks = int((c.first_target + 3) / 4);
    EXPECT_EQ(ticks, expected_ticks) << c.level;
    EXPECT_EQ(ends.back(), c.first_target) << c.level;
    EXPECT_EQ(ends[0], 4.0f);
    // The second segment begins where the first stopped, but grows only from the next tick on,
    // which the extra step below shows.
    EXPECT_EQ(monitor.start[1], c.first_target);
    EXPECT_EQ(monitor.flags & 0x1Fu, 0x2u);
    EXPECT_EQ(monitor.right_offset[0], c.right_offset);
    monitor.step(0, 100);
    EXPECT_EQ(monitor.end[1], c.first_target + 4);
    EXPECT_EQ(monitor.target[1], c.second_target);
    EXPECT_EQ(monitor.quads.size(), 5u);
  }
}

// The fade takes 8 off the alpha per tick, so 255 is used up on the 32nd tick. The restart puts
// back the flags, the first end and the full colour.
TEST(ConditionMonitor, TraceFadesOut32TicksAfterItsLastEdgeStartedAndRestarts) {
  ConditionMonitor monitor;
  monitor.set_level(1);
  int tick = 0;
  while (!(monitor.done & 0x10u)) {
    monitor.step(0, 100);
    ++tick;
  }
  EXPECT_EQ(monitor.end[3], 216.0f);
  EXPECT_EQ(monitor.right_colour[3] >> 24, 247u) << "fades from the tick it finished";
  // Starts at 1 because the tick that finished the trace has already faded once: 255 - 8 = 247.
  int after = 1;
  while (monitor.done != 1u && after < 100) {
    monitor.step(0, 100);
    ++after;
  }
  EXPECT_EQ(after, 32);
  EXPECT_EQ(monitor.flags, 1u);
  EXPECT_EQ(monitor.end[0], 0.0f);
  EXPECT_EQ(monitor.right_colour[3], 0xFFFFFFFFu);
}

// Both edges of the band move 16 per tick and stop at 224. The leading one arrives on tick 14 (14
// * 16). The trailing one waits three ticks and arrives on tick 17, so the band ends on tick 18.
// Until then the sweep is the single quad drawn, and the new level takes effect when it ends.
TEST(ConditionMonitor, HealSweepEndsOnItsEighteenthTickAndRestartsAtTheFlashLevel) {
  ConditionMonitor monitor;
  monitor.set_level(0);
  for (int k = 0; k < 5; ++k) monitor.step(0, 100);
  monitor.flash(3, 64 | 0x100);
  EXPECT_TRUE(monitor.busy());
  EXPECT_EQ(monitor.flags, 1u | kMonitorHealed);
  std::vector<float> leading, trailing;
  int ticks = 0;
  while (monitor.busy() && ticks < 40) {
    monitor.step(0, 100);
    ++ticks;
    ASSERT_EQ(monitor.quads.size(), 1u);
    // Subtracting 176 turns the screen position into a distance from the left edge of the trace.
    leading.push_back(monitor.quads[0][1].x - 176);
    trailing.push_back(monitor.quads[0][0].x - 176);
  }
  EXPECT_EQ(ticks, 18);
  EXPECT_EQ(leading[13], 224.0f);
  EXPECT_EQ(trailing[2], 0.0f);
  EXPECT_EQ(trailing[3], 16.0f);
  EXPECT_EQ(trailing[16], 224.0f);
  EXPECT_EQ(monitor.level, 3);
  EXPECT_EQ(monitor.flags, 1u) << "restarted in the tick the band ended";
  EXPECT_EQ(monitor.target[1], 74.0f);
  monitor.step(0, 100);
  EXPECT_EQ(monitor.quads.size(), 5u);
  EXPECT_EQ(monitor.end[0], 4.0f);
}

TEST(ConditionMonitor, CureBandRisesOverTheTraceAndAFlashWithoutAnEffectEnds) {
  ConditionMonitor monitor;
  // No level was set before, so the flash itself has to start the monitor.
  monitor.flash(2, 128);
  EXPECT_EQ(monitor.started, 1u);
  int ticks = 0;
  float top_at_3 = 0, bottom_at_3 = 0;
  while (monitor.busy() && ticks < 40) {
    monitor.step(0, 100);
    ++ticks;
    // On the third tick both edges are already moving: the leading one is at 48 and the trailing
    // one at 16. Screen y grows downwards, so the top of the band is the smaller value.
    if (ticks == 3) {
      top_at_3 = monitor.quads[0][0].y;
      bottom_at_3 = monitor.quads[0][2].y;
      EXPECT_EQ(monitor.quads[0][0].colour, 0xFF0000FFu);
      EXPECT_EQ(monitor.quads[0][2].colour, 0x800000FFu);
    }
  }
  // The leading edge passes 32 on the third tick and 72 on the fifth; the
  // trailing one starts on the third and passes 72 on the seventh.
  EXPECT_EQ(ticks, 8);
  EXPECT_EQ(top_at_3, 306.0f - 48);
  EXPECT_EQ(bottom_at_3, 306.0f - 16);
  EXPECT_EQ(monitor.flags, 1u);

  ConditionMonitor plain;
  plain.flash(0, 0);
  // With no effect bit there is no band to wait for, so a single step must clear the busy state.
  plain.step(0, 100);
  EXPECT_FALSE(plain.busy()) << "a band without an effect would hold the trace forever";
}

// Every tick's quads of a run through a level's trace, a heal and a cure, as
// (tick, quad, corner, x, y, u, v, colour, offset, depth) rows for the judge.
TEST(ConditionMonitor, QuadsMatchThePythonReference) {
  // The script reads this as raw binary: tick and quad count, then seven values per corner. A
  // change in the order or width of a field has to be made in both places.
  fixtures::ByteWriter rows;
  ConditionMonitor monitor;
  monitor.set_level(3);
  for (int tick = 0; tick < 260; ++tick) {
    if (tick == 120) monitor.flash(4, 64);
    // Thirty ticks after the heal, longer than its 18-tick sweep, so the cure starts on a trace
    // that is running again.
    if (tick == 150) monitor.flash(1, 128);
    monitor.step(12, 100);
    rows.u32(std::uint32_t(tick)).u32(std::uint32_t(monitor.quads.size()));
    for (const MonitorQuad& q : monitor.quads)
      for (const QuadVertex& v : q) rows.f32(v.x).f32(v.y).f32(v.u).f32(v.v).u32(v.colour).u32(v.offset).f32(v.depth);
  }
  fixtures::TempDir dir;
  fixtures::write_file(dir / "quads.bin", rows.take());
  const fixtures::ProgramResult judged = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/menus/monitor_check.py", (dir / "quads.bin").string()});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
  // The text is checked as well as the exit status, so a script that stopped early or judged fewer
  // ticks does not pass.
  EXPECT_NE(judged.out.find("260 ticks, 0 differ"), std::string::npos) << judged.out;
}

}  // namespace

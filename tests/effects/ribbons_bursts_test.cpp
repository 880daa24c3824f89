// The commanded sprites and bursts: the ribbon running through its cells
// over lkono frames, the strip's loop and its run, the flame's life cycle
// back to waiting, the specks' colour table, the dust's bursts and the ring
// whose eight sprites shrink away one by one.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "effect_routine_test.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"

namespace {

using namespace orvek;
using Routine = void (*)(EffectSprite&, const PlayerView&, std::uint8_t&);

// Adds a table of extra work slots to the base fixture, so a test can see through taken whether a
// routine gave its slot back.
class RibbonsBursts : public effecttest::EffectRoutineTest {
 protected:
  std::set<std::int32_t> taken;
  void SetUp() override {
    EffectRoutineTest::SetUp();
    bind_extra_effect_work_hooks(
        [this]() -> std::int32_t {
          // insert reports true just for a number not yet in the set, so the lowest free slot is
          // handed out; -1 tells that all 512 are taken.
          for (std::int32_t i = 0; i < 512; ++i)
            if (taken.insert(i).second) return i;
          return -1;
        },
        [this](std::int32_t slot) { taken.erase(slot); }, this);
  }
  static PlayerView drawn() {
    PlayerView v;
    v.world_flg = 0x10;
    return v;
  }
  // Runs one frame. The draw output is cleared first, so parts hold this frame's alone, while the
  // state fields of w carry over from frame to frame.
  static void step(Routine routine, EffectSprite& w, const PlayerView& view = drawn()) {
    std::uint8_t shown = 0;
    w.parts.clear();
    w.special_draw = 0;
    routine(w, view, shown);
  }
  // Returns the text of a runtime_error, or an empty string when nothing was thrown; other
  // exceptions pass through and fail the test.
  static std::string error_of(Routine routine, EffectSprite& w, const PlayerView& view = drawn()) {
    try {
      step(routine, w, view);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(RibbonsBursts, TheRibbonRunsThroughItsCellsOverItsFramesAndStaysOnTheLast) {
  bind_effect_node_matrix_hook(
      [](std::uint32_t kind, std::uint32_t, std::uint32_t node, BoneMatrix& m) {
        if (kind != 0 || node != 1) return false;
        // m[12] is the x translation: node 1 of kind 0 stands unrotated at x 10, and other nodes
        // are reported as missing.
        m = BoneMatrix{};
        m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
        m.m[12] = 10.0f;
        return true;
      },
      this);
  bind_effect_link_angle_hook(
      [](std::uint32_t, std::uint32_t, std::int32_t& ay) {
        ay = 0;
        return true;
      },
      this);
  EffectSprite w = work(236, 0);
  w.ax = -1;  // linked to the player
  step(gkEff236, w);
  EXPECT_TRUE(w.flg & 0x1000000) << "waits for its command";
  w.mode1 = 1;  // type 1: the 8 cells of 32 x 48 along the top
  // Seven cell steps are spread over four frames: 7 * k / 4 truncated gives 0, 1, 3, 5 and 7 for k
  // 0 to 4, and the last cell then holds.
  w.lkono = 4;
  w.sx = 0, w.sy = 0, w.sz = 1;
  std::vector<float> cells;
  for (int frame = 0; frame < 7; ++frame) {
    step(gkEff236, w);
    ASSERT_EQ(w.parts.size(), 1u) << frame;
    cells.push_back(w.vtx[0].u * 256.0f / 32.0f);
  }
  EXPECT_EQ(cells, (std::vector<float>{0, 1, 3, 5, 7, 7, 7}));
  // The far edge at the node, the near one at the effect.
  EXPECT_FLOAT_EQ(w.parts[0].vtx[2].x, 10.0f - 1.0f);
  EXPECT_FLOAT_EQ(w.parts[0].vtx[1].x, 1.0f);
  EXPECT_EQ(w.parts[0].category, 419);

  // Type 1 is set from the start, so the routine does not wait. ax -1 is what separates the two
  // errors, as without it the work needs the enemy table.
  EffectSprite no_run = work(236, 1);
  no_run.ax = -1;
  EXPECT_EQ(error_of(gkEff236, no_run), "gkEff236 without a run length (lkono 0)");
  EffectSprite no_enemies = work(236, 1);
  EXPECT_EQ(error_of(gkEff236, no_enemies), "gkEff236 without rom->ene_n");
}

TEST_F(RibbonsBursts, TheStripLoopsFourCellsOrRunsElevenAndStops) {
  EffectSprite odd = work(243, 1);
  std::vector<int> cells;
  for (int frame = 0; frame < 6; ++frame) {
    step(gkEff243, odd);
    // ct2 is read after the step, which has already moved it on, so the list begins with 1 and not
    // 0.
    cells.push_back(odd.ct2);
  }
  EXPECT_EQ(cells, (std::vector<int>{1, 2, 3, 0, 1, 2}));
  ASSERT_EQ(odd.parts.size(), 1u);
  EXPECT_EQ(odd.parts[0].category, 423);
  EXPECT_FLOAT_EQ(odd.vtx[1].u, (128.0f + 63.0f) / 256.0f) << "cell 2 of the top row";
  EXPECT_EQ(odd.vtx[0].colour, 0xFF0000FFu) << "lkono 0's colour";

  EffectSprite even = work(243, 2);
  even.lkono = 12;  // 12 mod 7: the sixth colour
  cells.clear();
  for (int frame = 0; frame < 12; ++frame) {
    step(gkEff243, even);
    // The twelfth step sets type to 0 and is left out, so eleven cells remain.
    if (even.type) cells.push_back(even.ct2);
  }
  EXPECT_EQ(cells, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(even.type, 0) << "the run is over";
  EXPECT_EQ(even.mode0, 0);
  EXPECT_EQ(even.vtx[0].colour, 0xFFFFFF00u);
  EXPECT_FLOAT_EQ(even.vtx[0].v, 96.0f / 256.0f) << "cell 11: the third row below";
}

TEST_F(RibbonsBursts, TheFlameGrowsBurnsSinksFadesAndWaitsAgain) {
  EffectSprite w = work(149, 1);
  w.sx = 2, w.sy = 3;
  step(gkEff149, w);
  EXPECT_EQ(w.mode0, 6);
  EXPECT_EQ(w.az, effect_degrees(90.0f));
  step(gkEff149, w);
  EXPECT_EQ(w.mode0, 6) << "waits for mode1 1";
  w.mode1 = 1;
  std::vector<std::int32_t> modes;
  for (int frame = 0; frame < 200 && w.mode0 != 0; ++frame) {
    // The command mode1 2 is given from frame 11 on, while the flame is in state 2. States that
    // last several frames enter the list once.
    if (w.mode0 == 2 && frame > 10) w.mode1 = 2;
    step(gkEff149, w);
    if (modes.empty() || modes.back() != w.mode0) modes.push_back(w.mode0);
  }
  EXPECT_EQ(modes, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(w.sx, 2.0f) << "its size back";
  step(gkEff149, w);
  EXPECT_EQ(w.mode0, 6) << "set up again, waiting";
  EXPECT_EQ(w.mode1, 0);
  // State 1 is entered by hand with a frame number past the table: the routine must throw rather
  // than read there.
  w.frm_no = 9;
  w.mode0 = 1;
  EXPECT_EQ(error_of(gkEff149, w), "gkEff149 frame outside uvtble");
}

TEST_F(RibbonsBursts, TheSpecksTakeTheirColourFromTheirTypeAndFall) {
  EffectSprite bad = work(217, 3);
  EXPECT_EQ(error_of(gkEff217, bad), "gkEff217 type outside its original colour table");
  EXPECT_TRUE(taken.empty());
  EffectSprite w = work(217, 1);
  w.sz = 1.0f;
  step(gkEff217, w);
  // Traced: ct0 9 after the first step makes life 10; nine steps bring it to 0 and one more ends
  // the work, 11 frames in all.
  const std::int32_t life = w.ct0 + 1;
  ASSERT_EQ(w.parts.size(), 8u);
  EXPECT_EQ(w.parts[0].vtx[0].colour, 0xFF322320u);
  EXPECT_FALSE(w.parts[0].textured);
  int frames = 1;
  while (w.flg && frames < 40) step(gkEff217, w), ++frames;
  EXPECT_GE(life, 10);
  EXPECT_EQ(frames, life + 1) << "drawn while ct0 counted down, ended when it was 0";
  EXPECT_TRUE(taken.empty());
}

TEST_F(RibbonsBursts, TheDustWaitsArmedAndBurstsEachTimeItIsTold) {
  EffectSprite w = work(143, 0);
  step(gkEff143, w);
  EXPECT_EQ(w.mode0, 2) << "armed";
  EXPECT_TRUE(w.parts.empty()) << "waits for mode1 1";
  w.mode1 = 1;
  int drawn = 0;
  for (int frame = 0; frame < 60 && w.mode1 == 1; ++frame) {
    step(gkEff143, w);
    drawn += !w.parts.empty();
  }
  EXPECT_GE(drawn, 30);
  EXPECT_LE(drawn, 49);
  EXPECT_EQ(w.mode1, 0);
  EXPECT_EQ(w.mode0, 1);
  step(gkEff143, w);
  EXPECT_EQ(w.mode0, 2) << "armed again";
  // The work is still armed and not ended, so its slot is handed back here by the test.
  release_extra_effect_work(w);
}

TEST_F(RibbonsBursts, TheRingsEightSpritesShrinkAwayOneByOne) {
  std::vector<EffectSprite> children(8);
  // The lookup hands out pointers into children, so the vector keeps its eight elements for the
  // whole test.
  bind_effect_work_lookup_hook(
      [&children](std::int32_t index) -> EffectSprite* {
        return index >= 0 && index < 8 ? &children[static_cast<std::size_t>(index)] : nullptr;
      },
      this);
  EffectSprite ring = work(118, 0);
  ring.sx = 1.0f, ring.sy = 5.0f;
  step(gkEff118, ring);
  ASSERT_EQ(effect_outbox().requests.size(), 8u);
  for (std::int32_t i = 0; i < 8; ++i) {
    const EF& r = effect_outbox().requests[static_cast<std::size_t>(i)];
    EXPECT_EQ(r.id, 117);
    // The requests are turned into works by hand, and jno gets the indices under which the ring
    // looks them up.
    children[static_cast<std::size_t>(i)] = work(117, r.type);
    children[static_cast<std::size_t>(i)].lox = r.lox, children[static_cast<std::size_t>(i)].loz = r.loz;
    ring.jno[i] = static_cast<std::int16_t>(i);
  }
  ring.mode1 = 1;
  std::vector<int> gone_at;
  for (int frame = 0; frame < 80 && !(ring.flg2 & 0x1000000); ++frame) {
    step(gkEff118, ring);
    // The children's own routine never runs here. The test plays its part by clearing flg once the
    // ring has put a child in state 2; strictly rising frames then prove that no two went
    // together.
    for (EffectSprite& c : children)
      if (c.mode0 == 2 && c.flg) c.flg = 0, gone_at.push_back(frame);  // the child ends itself
  }
  EXPECT_EQ(gone_at.size(), 8u);
  for (std::size_t k = 1; k < gone_at.size(); ++k) EXPECT_GT(gone_at[k], gone_at[k - 1]) << "one by one";
  EXPECT_TRUE(ring.flg2 & 0x1000000) << "the ring ends after its last sprite";
  EXPECT_EQ(ring.mode0, 0);
}

}  // namespace

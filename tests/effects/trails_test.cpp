// The trails and spark bursts: 22's puffs recorded while it flies and aged
// through their fourteen cells, 24's bounce off a wall (or through it when
// the events say so) with its far trail five drawn frames late, the sparks'
// looping cells and shrinking, and 25's and 27's lives.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "effect_routine_test.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_table_routines.h"
#include "effects/effect_trails.h"
#include "world/collision_wall.h"

namespace {

using namespace orvek;
using Routine = void (*)(EffectSprite&, const PlayerView&, std::uint8_t&);

class Trails : public effecttest::EffectRoutineTest {
 protected:
  // Slots handed out and not yet returned. An empty set at the end of a test proves that the
  // effect gave its extra work back.
  std::set<std::int32_t> taken;
  void SetUp() override {
    EffectRoutineTest::SetUp();
    bind_extra_effect_work_hooks(
        [this]() -> std::int32_t {
          // The insert succeeds only for a number not in use, so one pass both finds and claims
          // the lowest free slot.
          for (std::int32_t i = 0; i < 512; ++i)
            if (taken.insert(i).second) return i;
          return -1;
        },
        [this](std::int32_t slot) { taken.erase(slot); }, this);
  }
  // A view of a drawn frame: effects draw and the animation steps.
  static PlayerView drawn() {
    PlayerView v;
    v.world_flg = 0x10;
    v.draw_st = 8;
    return v;
  }
  static void step(Routine routine, EffectSprite& w, const PlayerView& view = drawn()) {
    std::uint8_t shown = 0;
    // The part list is emptied before the run, so its size afterwards is the number of parts drawn
    // in this one frame.
    w.parts.clear();
    routine(w, view, shown);
    EXPECT_EQ(shown, 0) << "the work itself is never a billboard";
  }
  static std::size_t requests_of(std::int32_t id) {
    std::size_t n = 0;
    // Adds 1 for a matching id and 0 otherwise. The outbox is not emptied, so the count covers the
    // requests made since it was last taken.
    for (const EF& r : effect_outbox().requests) n += r.id == id;
    return n;
  }
  // An empty result means that nothing was thrown, which then fails the comparison with the
  // expected text. Exceptions of other types pass through and fail the test themselves.
  static std::string error_of(Routine routine, EffectSprite& w, const PlayerView& view = drawn()) {
    try {
      step(routine, w, view);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }
};

// The parts drawn at a point.
std::vector<const CustomEffectPart*> parts_at(const EffectSprite& w, float x) {
  // The pointers lead into w.parts and die when the next step() clears that list.
  std::vector<const CustomEffectPart*> out;
  for (const CustomEffectPart& p : w.parts)
    if (std::fabs(p.pos[0] - x) < 1e-4f) out.push_back(&p);
  return out;
}

TEST_F(Trails, TheFlyingObjectsLastPuffIsRecordedOnFrameSixteenAndLastDrawnOnFrameTwentyNine) {
  EffectSprite w = work(22, 0);
  w.lox = 1.0f;  // one unit a frame along x: the puff of frame f sits at x = f
  w.bsx = w.bsy = 2.0f;
  std::vector<int> drawn_frames;
  std::vector<float> first_u;
  for (int frame = 1; frame <= 31; ++frame) {
    step(gkEff022, w);
    // The 31st run is the one that ends the work, so there are no puffs left to compare.
    if (frame == 31) break;
    const auto at = parts_at(w, 16.0f);
    if (!at.empty()) drawn_frames.push_back(frame), first_u.push_back(at[0]->vtx[0].u);
    // Puffs recorded so far, at most 16, less those whose fourteen frames are over. Frame 5 gives
    // 5 - 0 = 5, frame 16 gives 16 - 2 = 14, frame 29 gives 16 - 15 = 1 and frame 30 gives 0.
    EXPECT_EQ(w.parts.size(), static_cast<std::size_t>(std::min(frame, 16) - std::max(0, frame - 14)))
        << "puffs live on frame " << frame;
  }
  ASSERT_EQ(drawn_frames.size(), 14u);
  EXPECT_EQ(drawn_frames.front(), 16);
  EXPECT_EQ(drawn_frames.back(), 29);
  // Its cells: two small ones, three larger, nine along v 0.875.
  EXPECT_FLOAT_EQ(first_u[0], 0.0625f);
  // Index 3 is the second of the three larger cells, and index 13 is the last of the nine.
  EXPECT_FLOAT_EQ(first_u[3], 0.0f);
  EXPECT_FLOAT_EQ(first_u[13], 0.875f);
  EXPECT_EQ(w.flg, 0u) << "30 frames of life";
  EXPECT_TRUE(taken.empty()) << "the last frame gives the extra work back";
  EXPECT_EQ(requests_of(132), 15u) << "pieces while ct0 is below 16";

  // A puff's half size is its cell times the base scale times 8, in 9's group.
  EffectSprite sized = work(22, 0);
  // Unequal scales show that the axes are kept apart: the half width is 0.5 and the half height
  // 0.75.
  sized.bsx = 2.0f, sized.bsy = 3.0f;
  step(gkEff022, sized);
  ASSERT_EQ(sized.parts.size(), 1u);
  EXPECT_FLOAT_EQ(sized.parts[0].vtx[1].x, 0.03125f * 2.0f * 8.0f);
  EXPECT_FLOAT_EQ(sized.parts[0].vtx[2].y, 0.03125f * 3.0f * 8.0f);
  EXPECT_EQ(sized.parts[0].category, 9);
  EXPECT_EQ(sized.parts[0].vtx[0].colour, 0xC0FFFFFFu);
  sized.flr_no = 2;
  EXPECT_EQ(error_of(gkEff022, sized), "gkEff022 trail texture frame outside its original pair");
  // This work was stopped by an error long before its last frame, so its slot has to be given back
  // by hand.
  release_extra_effect_work(sized);
}

TEST_F(Trails, TheBouncingObjectReflectsOffAWallUnlessTheEventsLetItThrough) {
  // A wall across -z at z -3..-1 and 10 high.
  CollisionWall wall;
  wall.flags = kWallActive;
  wall.x = -50, wall.y = -5, wall.z = -3;
  wall.width = 100, wall.height = 10, wall.depth = 2;
  const std::vector<CollisionWall> walls{wall};
  PlayerView through = drawn();
  through.cb_flg = 0x40000000;
  struct Case {
    const char* name;
    bool wall_set;
    PlayerView view;
    bool passes;
  };
  // The order matters. The first case runs with no wall set bound, which shows that the event bit
  // skips the wall check altogether; the second case binds the walls, and they stay bound until
  // the loop is over.
  const Case cases[] = {{"through the wall", false, through, true}, {"off the wall", true, drawn(), false}};
  for (const Case& c : cases) {
    if (c.wall_set) bind_effect_wall_set(&walls, 10.0f, &walls);
    EffectSprite w = work(24, 0);
    w.loz = -0.5f;
    for (int frame = 0; frame < 12; ++frame) step(gkEff024, w, c.view);
    if (c.passes) {
      // Twelve frames at -0.5 add up to -6, well behind the wall's far side at -3.
      EXPECT_FLOAT_EQ(w.pz, -6.0f) << c.name;
    } else {
      // The near face lies at -3 + 2 = -1, which the object would reach on its second frame.
      EXPECT_GT(w.pz, -1.0f) << c.name << ": pushed out in front of the wall";
      EXPECT_LT(std::fabs(w.loz), 0.5f) << c.name << ": slowed by 0.9 at the bounce";
    }
    release_extra_effect_work(w);
  }
  // The address of the vector also serves as the owner of the binding. Dropping it here brings
  // back the state without a provider that the next check needs.
  unbind_effect_hooks_of(&walls);
  EffectSprite bare = work(24, 0);
  EXPECT_EQ(error_of(gkEff024, bare), "gkEff024 without the room's gkCheckWallRefAngle provider");
  release_extra_effect_work(bare);
}

TEST_F(Trails, TheFarTrailShowsNothingForItsFirstFiveDrawnFrames) {
  EffectSprite w = work(24, 0);
  PlayerView view = drawn();
  // With the event bit set the object needs no wall set, so none is bound here.
  view.cb_flg = 0x40000000;
  view.view_dir[1] = 1.0f;
  std::vector<int> far_frames;
  for (int frame = 1; frame <= 47; ++frame) {
    step(gkEff024, w, view);
    std::size_t far = 0, near = 0;
    // The blend source tells the two trails apart: parts with 11 belong to the far one, and the
    // conditional picks the counter to raise.
    for (const CustomEffectPart& p : w.parts) (p.blend_src == 11 ? far : near) += 1;
    if (far) far_frames.push_back(frame);
    if (frame == 1) EXPECT_EQ(near, 1u);
  }
  ASSERT_FALSE(far_frames.empty());
  EXPECT_EQ(far_frames.front(), 6) << "a far point waits five drawn frames";
  EXPECT_EQ(w.flg, 1u | kEffectHiddenFlag);
  // After 47 runs the work is still live but hidden; the 48th run ends it and returns its slot.
  step(gkEff024, w, view);
  EXPECT_EQ(w.flg, 0u) << "47 frames of life";
  EXPECT_EQ(requests_of(25), 15u);
  EXPECT_TRUE(taken.empty());
}

TEST_F(Trails, SparksLoopTheirTenCellsWhileTheyShrink) {
  EffectSprite w = work(25, 0);
  // One spark at cell 0 and x 0, with size 1 and speed 1 along x.
  Spark sparks[1] = {{1, 0, 1.0f, 0, 0, 0, 1.0f, 0, 0}};
  std::vector<float> us;
  for (int k = 0; k < 12; ++k) {
    w.parts.clear();
    // The call draws first and steps afterwards, so pass k shows the size after k shrinks: 1, 0.8,
    // 0.64. The speeds add up the same way, and twelve of them bring x to about 4.66.
    draw_effect_sparks(w, drawn(), sparks, 1, 0.1f);
    ASSERT_EQ(w.parts.size(), 1u);
    us.push_back(w.parts[0].vtx[0].u);
    EXPECT_NEAR(w.parts[0].vtx[1].x, std::pow(0.8f, float(k)), 1e-5f) << k;
  }
  EXPECT_EQ(us, (std::vector<float>{0, 0.1875f, 0.375f, 0.5625f, 0.75f, 0, 0.1875f, 0.375f, 0.5625f, 0, 0, 0.1875f}));
  // Twelve steps through ten cells leave the cursor at 12 - 10 = 2.
  EXPECT_EQ(sparks[0].frame, 2);
  // Position += speed, then the speed slows by 0.8 and falls by the gravity.
  EXPECT_NEAR(sparks[0].x, (1.0f - std::pow(0.8f, 12.0f)) / 0.2f, 1e-4f);
  EXPECT_LT(sparks[0].vy, 0.0f);
  // Without the animation step nothing moves.
  const Spark before = sparks[0];
  draw_effect_sparks(w, PlayerView{}, sparks, 1, 0.1f);
  EXPECT_EQ(sparks[0].frame, before.frame);
  EXPECT_EQ(sparks[0].x, before.x);
  // The cells are numbered 0 to 9, so 10 is the first cursor that must be refused.
  sparks[0].frame = 10;
  EXPECT_THROW(
      {
        try {
          draw_effect_sparks(w, drawn(), sparks, 1, 0.1f);
        } catch (const std::runtime_error& e) {
          // The text is checked here and the exception thrown on, so that the outer check still
          // sees its type.
          EXPECT_STREQ(e.what(), "spark cursor outside its original uvinfo");
          throw;
        }
      },
      std::runtime_error);
}

TEST_F(Trails, BurstsShowTheirSparksForTheirFramesAndEnd) {
  // 25: nothing on frames 1..5, 8 sparks on 6..14, ended on 15.
  EffectSprite w = work(25, 0);
  std::vector<std::size_t> counts;
  for (int frame = 1; frame <= 15; ++frame) {
    step(gkEff025, w);
    counts.push_back(w.parts.size());
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8, 8, 0}));
  EXPECT_EQ(w.flg, 0u);
  EXPECT_TRUE(taken.empty());

  // 27 at node 9 of the player, 4 units along -x of it: 16 sparks and,
  // from frame 7, the smoke of effect 2 growing with ct0.
  EffectSprite bare = work(27, 0);
  EXPECT_EQ(error_of(gkEff027, bare), "gkEff027 without the linked work's node matrix");
  release_extra_effect_work(bare);
  // The hook answers for one node only. Its matrix has no rotation and a translation of (10, 20,
  // 30), so 4 units along -x give px 10 - 4 = 6.
  bind_effect_node_matrix_hook(
      [](std::uint32_t kind, std::uint32_t index, std::uint32_t node, BoneMatrix& m) {
        if (kind != 0 || index != 0 || node != 9) return false;
        m = BoneMatrix{};
        m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
        m.m[12] = 10.0f, m.m[13] = 20.0f, m.m[14] = 30.0f;
        return true;
      },
      this);
  // The loop below expects nothing but smoke requests, so those of the earlier works must go
  // first.
  take_effect_outbox();
  EffectSprite hand = work(27, 0);
  std::vector<std::size_t> sparks;
  for (int frame = 1; frame <= 9; ++frame) {
    step(gkEff027, hand);
    sparks.push_back(hand.parts.size());
  }
  EXPECT_EQ(sparks, (std::vector<std::size_t>{16, 16, 16, 16, 16, 16, 16, 16, 0}));
  EXPECT_EQ(hand.flg, 0u);
  EXPECT_FLOAT_EQ(hand.px, 6.0f);
  EXPECT_FLOAT_EQ(hand.pz, 28.7f);
  std::vector<float> sizes;
  for (const EF& r : effect_outbox().requests) {
    ASSERT_EQ(r.id, 2);
    EXPECT_EQ(r.type, 9);
    EXPECT_EQ(r.flr_no, 3);
    EXPECT_FLOAT_EQ(r.px, 6.0f);
    sizes.push_back(r.sz);
  }
  // The size grows by 0.25 a frame from ct0 7 on. The ninth frame still asks for smoke although it
  // draws no sparks.
  EXPECT_EQ(sizes, (std::vector<float>{0.25f, 0.5f, 0.75f})) << "ct0 7, 8 and 9";
  EXPECT_TRUE(taken.empty());
}

}  // namespace

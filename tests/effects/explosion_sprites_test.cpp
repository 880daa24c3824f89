// The explosion's frames and its sub-explosions with their debris, the
// puffs' tables and the chips' lives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"

namespace {

using namespace orvek;

// Runs the effect programs gkEff023, gkEff012 and gkEff019 one call per frame on hand-built works
// and checks how long each lives and what it shows. A work counts as alive while its flg is
// non-zero, and the frame loops stop once a program clears it. Requests for new effects leave
// through a shared outbox, which is emptied around each test so that none carries over into the
// next.
class ExplosionSprites : public ::testing::Test {
 protected:
  void SetUp() override { take_effect_outbox(); }
  void TearDown() override { take_effect_outbox(); }
  static EffectSprite work(std::int32_t id, std::int32_t type) {
    EffectSprite w;
    w.id = id;
    w.type = type;
    w.flg = 1;
    return w;
  }
};

TEST_F(ExplosionSprites, AnExplosionRunsFifteenFramesAndThrowsGrowingSubExplosions) {
  PlayerView view;
  struct Case {
    std::int32_t type;
    std::vector<std::int32_t> at;  // ct0 of each sub-explosion
  };
  for (const Case& c : {Case{1, {4, 8, 12}}, Case{2, {6, 12}}, Case{0, {}}}) {
    SCOPED_TRACE(c.type);
    EffectSprite w = work(23, c.type);
    w.bsx = w.bsy = w.bsz = 10.0f;
    w.px = 100;
    std::vector<std::int32_t> at;
    std::vector<float> scales;
    int frames = 0;
    for (int f = 0; f < 30 && w.flg; ++f) {
      // Read before the call, so the recorded value is the count the program started this frame
      // with.
      const std::int32_t ct0 = w.ct0;
      std::uint8_t shown = 0;
      gkEff023(w, view, shown);
      // Taking the outbox every frame ties its requests to this ct0; left until the end, they
      // would run together.
      const EffectOutbox out = take_effect_outbox();
      if (!out.requests.empty()) {
        ASSERT_EQ(out.requests.size(), 2u);
        const EF& boom = out.requests[0];
        const EF& debris = out.requests[1];
        EXPECT_EQ(boom.id, 23);
        EXPECT_EQ(boom.type, 0);
        EXPECT_NEAR(boom.px, 100.0f, 5.0f);
        EXPECT_EQ(debris.id, 24);
        EXPECT_EQ(debris.mdlver, 1);
        // Exact equality, although boom.px itself may stray up to 5 from the parent: both requests
        // must share one position.
        EXPECT_EQ(debris.px, boom.px);
        ASSERT_TRUE(debris.lo_set);
        EXPECT_NEAR(std::hypot(debris.lox, debris.loy, debris.loz), 10.0f / 3.0f, 1e-3f);
        at.push_back(ct0);
        // Dividing by the parent's bsx of 10 leaves the bare growth factor, so type 1 should give
        // 1.2, 1.4 and 1.6.
        scales.push_back(boom.sx / 10.0f);
      }
      // The call that clears flg is not counted, so 15 frames take 16 calls.
      if (w.flg) ++frames;
      if (w.flg) EXPECT_TRUE(w.opaque) << "drawn opaque without mdlver";
    }
    EXPECT_EQ(frames, 15);
    EXPECT_EQ(w.flg, 0u);
    EXPECT_EQ(at, c.at);
    for (std::size_t k = 0; k < scales.size(); ++k) EXPECT_NEAR(scales[k], 1.2f + 0.2f * float(k), 1e-5f);
  }
  // The last frame shows the 15th cell: the third row's third cell.
  EffectSprite w = work(23, 0);
  std::uint8_t shown = 0;
  for (int f = 0; f < 15; ++f) gkEff023(w, view, shown);
  // With cells 0.21875 wide, u is 2 * 0.21875, the third column's near edge, and v is 3 * 0.21875,
  // the third row's far edge.
  EXPECT_FLOAT_EQ(w.vtx[0].u, 0.4375f);
  EXPECT_FLOAT_EQ(w.vtx[0].v, 0.65625f);
  EXPECT_FLOAT_EQ(w.sx, 0.21875f * 8.0f);
}

TEST_F(ExplosionSprites, ChipsAndPuffsLiveTheirFramesAndRefuseUnknownTypes) {
  PlayerView view;
  struct Case {
    std::int32_t type;
    int frames;
  };
  for (const Case c : {Case{1, 13}, Case{0, 21}}) {
    EffectSprite w = work(12, c.type);
    int shown_frames = 0;
    // The cap of 40 exceeds every expected life, so a work that never ends fails the count instead
    // of hanging the test.
    for (int f = 0; f < 40 && w.flg; ++f) {
      std::uint8_t shown = 0;
      gkEff012(w, view, shown);
      shown_frames += shown;
    }
    EXPECT_EQ(shown_frames, c.frames) << c.type;
    EXPECT_EQ(w.vtx_n, 3);
    EXPECT_TRUE(w.untextured && w.vtx_color);
  }
  for (const std::int32_t type : {1, 2, 3}) {
    EffectSprite w = work(19, type);
    int shown_frames = 0;
    for (int f = 0; f < 40 && w.flg; ++f) {
      std::uint8_t shown = 0;
      gkEff019(w, view, shown);
      shown_frames += shown;
    }
    EXPECT_EQ(shown_frames, type == 2 ? 7 : 14) << type;
  }
  struct Bad {
    std::int32_t id, type;
    const char* text;
  };
  for (const Bad b : {Bad{12, 2, "gkEff012 type outside its original speed cases"},
                      Bad{19, 4, "gkEff019 type outside its original rows"}}) {
    EffectSprite w = work(b.id, b.type);
    std::uint8_t shown = 0;
    try {
      b.id == 12 ? gkEff012(w, view, shown) : gkEff019(w, view, shown);
      // Reached only when the call returns without throwing.
      ADD_FAILURE() << b.text;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), b.text);
    }
  }
}

}  // namespace

// The switch effects: the area blast after its delay, the screen image and
// the full-screen pictures with their orientations and the alpha byte they
// keep, the enemy texture swap and its return, the small pictures and the
// black square.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/scene_texture.h"
#include "effect_routine_test.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"

namespace {

using namespace orvek;
using Routine = void (*)(EffectSprite&, const PlayerView&, std::uint8_t&);

// Both helpers read state that the routines leave behind: hidden() looks at one bit of flg, and
// reported() looks for an exact text in the outbox without emptying it, so earlier messages still
// count.
class SwitchEffects : public effecttest::EffectRoutineTest {
 protected:
  // Clears both draw marks before the routine runs, so a mark found set afterwards was set by this
  // very call and is not a leftover of the step before.
  static void step(Routine routine, EffectSprite& w, const PlayerView& view = {}) {
    std::uint8_t shown = 0;
    w.std_blend = w.draw2d_tex = 0;
    routine(w, view, shown);
  }
  static bool hidden(const EffectSprite& w) { return (w.flg & 0x1000000) != 0; }
  static bool reported(const std::string& text) { return effect_outbox().diagnostics.count(text) == 1; }
};

TEST_F(SwitchEffects, TheBlastWaitsItsFramesThenHitsOnceAndEnds) {
  struct Case {
    std::int32_t lkono;
    int frame;  // the frame of the blast
  };
  // A wait of 0 and a wait of 1 both blast on frame 1, and 3 blasts on frame 3: the frame of the
  // blast is counted in the wait.
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
    // Blasts pile up in the shared outbox, so without this the second case would find two of them.
    take_effect_outbox();
    EffectSprite w = work(16, 0);
    w.lkono = c.lkono;
    w.px = 1, w.py = 2, w.pz = 3;
    // The work clears flg when it ends. The limit of 10 frames turns a work that never ends into a
    // failed comparison instead of a hang.
    int frame = 0;
    while (w.flg && frame < 10) step(gkEff016, w), ++frame;
    EXPECT_EQ(frame, c.frame) << c.lkono;
    const std::vector<EffectBlast>& blasts = effect_outbox().blasts;
    ASSERT_EQ(blasts.size(), 1u) << c.lkono;
    EXPECT_EQ(blasts[0].x, 1.0f);
    EXPECT_EQ(blasts[0].z, 3.0f);
    EXPECT_EQ(blasts[0].radius, 20.0f);
    EXPECT_EQ(blasts[0].near_damage, 150);
    EXPECT_EQ(blasts[0].far_damage, 100);
  }
}

TEST_F(SwitchEffects, TheFullScreenPictureTurnsByItsModeAndKeepsTheLowAlphaBits) {
  struct Case {
    std::int32_t mode;
    float u[4], v[4];
    std::uint32_t colour;
  };
  // The corners run top left, top right, bottom left, bottom right. The low digit of the mode
  // picks the orientation and the high digit goes into the alpha byte, whose low four bits stay
  // set: 0x81 gives alpha 0x8F, 0xC2 gives 0xCF. For 0x81 the top left corner shows u 0, v 1, the
  // bottom left of the picture.
  const Case cases[] = {
      {0x00, {0, 1, 0, 1}, {0, 0, 1, 1}, 0x0FFFFFFFu},
      {0x81, {0, 0, 1, 1}, {1, 0, 1, 0}, 0x8FFFFFFFu},  // a quarter turn
      {0xC2, {1, 0, 1, 0}, {1, 1, 0, 0}, 0xCFFFFFFFu},
      {0xF3, {1, 1, 0, 0}, {0, 1, 0, 1}, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    EffectSprite w = work(91, 0);
    PlayerView view;
    view.overlay_on = 1;
    view.overlay_index = 1;
    view.overlay_mode = c.mode;
    // The first run only sets the work up: it stays hidden although its picture is already asked
    // for, and the second run shows it.
    step(gkEff090, w, view);
    EXPECT_TRUE(hidden(w));
    EXPECT_EQ(w.tex_id, 91);
    EXPECT_EQ(w.vtx[3].x, 640.0f);
    EXPECT_EQ(w.vtx[3].y, 480.0f);
    EXPECT_FLOAT_EQ(w.vtx[0].z, 1.0869f);
    step(gkEff090, w, view);
    EXPECT_FALSE(hidden(w)) << c.mode;
    EXPECT_TRUE(w.draw2d_tex);
    EXPECT_EQ(w.mode0, 2);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(w.vtx[k].u, c.u[k]) << c.mode << " corner " << k;
      EXPECT_EQ(w.vtx[k].v, c.v[k]) << c.mode << " corner " << k;
      EXPECT_EQ(w.vtx[k].colour, c.colour) << c.mode;
    }
    // Another picture asked: this one hides and waits in mode 1.
    view.overlay_index = 2;
    step(gkEff090, w, view);
    EXPECT_TRUE(hidden(w));
    EXPECT_FALSE(w.draw2d_tex);
    EXPECT_EQ(w.mode0, 1);
  }
}

TEST_F(SwitchEffects, TheScreenImageFollowsItsCommandAtItsScreenPoint) {
  EffectSprite w = work(20, 7);
  // The count in lkono is taken over into ani_ct by the first run.
  w.lkono = 2;
  step(gkEff020, w);
  EXPECT_EQ(w.tex_id, 7);
  EXPECT_EQ(w.ani_ct, 2);
  EXPECT_EQ(w.vtx[0].colour, 0xFFE0E0E0u);
  step(gkEff020, w);
  EXPECT_TRUE(hidden(w)) << "no command";
  EXPECT_FALSE(w.draw2d_tex);
  w.mode1 = 1;
  w.px = 100, w.py = 50, w.sx = 2, w.sy = 0.5f, w.sz = 4;
  step(gkEff020, w);
  EXPECT_FALSE(hidden(w));
  EXPECT_TRUE(w.draw2d_tex);
  // The sides are 128 times the scale: 100 + 128 * 2 = 356 and 50 + 128 * 0.5 = 114. The depth is
  // 1 / sz, so 4 gives 0.25.
  const float xs[4] = {100, 356, 100, 356}, ys[4] = {50, 50, 114, 114};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(w.vtx[k].x, xs[k]) << k;
    EXPECT_EQ(w.vtx[k].y, ys[k]) << k;
    EXPECT_EQ(w.vtx[k].z, 0.25f) << k;
  }
}

TEST_F(SwitchEffects, TheTextureSwapKeepsTheEnemysOwnAndGivesItBack) {
  // The two textures stay empty, because the test compares their pointers and not their contents.
  auto own = std::make_shared<SceneTexture>(), enemys = std::make_shared<SceneTexture>();
  std::vector<std::shared_ptr<SceneTexture>> stored;
  EffectCallbacks cb;
  // Type 4 yields kind 2 with index 5, which the swap uses as the enemy number; other types yield
  // kind 1, which must not touch an enemy.
  cb.room_effect_param = [](unsigned type, int& kind, int& index) {
    kind = type == 4 ? 2 : 1;
    index = 5;
    return true;
  };
  cb.effect_texture = [own](unsigned id) { return id == 85 ? own : nullptr; };
  cb.enemy_model_texture = [enemys](unsigned enemy, unsigned n) { return enemy == 5 && n == 3 ? enemys : nullptr; };
  // Accepted writes are logged in order. The log is a local captured by reference, so these
  // callbacks must not run after the test body has returned.
  cb.write_enemy_model_texture = [&stored](unsigned enemy, unsigned n, const std::shared_ptr<SceneTexture>& t) {
    if (enemy != 5 || n != 3) return false;
    stored.push_back(t);
    return true;
  };
  bind_effect_callbacks(std::move(cb), this);

  // Back before anything was kept: the store says so and nothing is written.
  EffectSprite w = work(85, 4);
  step(gkEff085, w);
  w.mode1 = 2;
  // Command 2 asks for the return. It is used up, with mode1 back at 0, even though there was
  // nothing to give back.
  step(gkEff085, w);
  EXPECT_TRUE(reported("gkEff085: texaddr NULL (kein gesicherter Eintrag)"));
  EXPECT_TRUE(stored.empty());
  EXPECT_EQ(w.mode1, 0);
  // Swapped, then back.
  w.mode1 = 1;
  step(gkEff085, w);
  w.mode1 = 2;
  step(gkEff085, w);
  // The swap writes the effect's own texture and the return writes the one read from the enemy
  // before, so the order of the two entries matters.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], own);
  EXPECT_EQ(stored[1], enemys);
  // A program of another kind swaps nothing.
  EffectSprite other = work(85, 3);
  step(gkEff085, other);
  other.mode1 = 1;
  step(gkEff085, other);
  EXPECT_EQ(stored.size(), 2u);
}

TEST_F(SwitchEffects, SmallPicturesAndTheBlackSquareDrawWithTheStandardBlend) {
  EffectSprite picture = work(95, 0);
  step(gkEff093, picture);
  EXPECT_EQ(picture.tex_id, 95);
  EXPECT_EQ(picture.flg, 0x4100001u);
  EXPECT_EQ(picture.vtx[3].u, 0.625f);
  EXPECT_EQ(picture.vtx[3].v, 0.46875f);
  EXPECT_TRUE(picture.std_blend);
  // step() has cleared std_blend again, so the mark must come from this second run.
  step(gkEff093, picture);
  EXPECT_TRUE(picture.std_blend) << "every frame";

  EffectSprite square = work(204, 0);
  step(gkEff204, square);
  EXPECT_TRUE(hidden(square)) << "waits for its command";
  EXPECT_FALSE(square.std_blend);
  square.mode1 = 2;
  step(gkEff204, square);
  EXPECT_FALSE(hidden(square));
  EXPECT_EQ(square.type, 2);
  EXPECT_EQ(square.tex_id, 449);
  EXPECT_EQ(square.flg & 0x4080000u, 0x4080000u);
  EXPECT_EQ(square.vtx[0].colour, 0xFF000000u);
  // The far corner stops at 255 / 256 and not at 1.
  EXPECT_EQ(square.vtx[3].u, 0.99609375f);
  EXPECT_EQ(square.blend_dst, 3);
  EXPECT_TRUE(square.std_blend);
}

}  // namespace

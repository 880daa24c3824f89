// The claw's effects: 312 keeps its part's matrix from the node, 307
// samples its trail for its frame count, lets the pairs drift and fade and
// draws a ribbon whose vertices, colours and texture coordinates a numpy
// Catmull-Rom curve judges.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>

#include "assets/matrix.h"
#include "effects/effect_claw.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/native_effect_routines.h"
#include "effects/native_effects.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"

namespace {

using namespace orvek;

class Claws : public ::testing::Test {
 protected:
  void SetUp() override {
    take_effect_outbox();
    matrix_unit(node.m);
    bind_effect_node_matrix_hook(
        [this](std::uint32_t, std::uint32_t, std::uint32_t, BoneMatrix& m) {
          if (!found) return false;
          m = node;
          return true;
        },
        this);
  }
  void TearDown() override {
    unbind_effect_hooks_of(this);
    take_effect_outbox();
  }
  // A trail of `samples` frames along a claw from 1 to 4 units out along x.
  static EffectSprite trail(std::int32_t samples) {
    EffectSprite w;
    const std::int32_t link[5] = {0, 1, 2, 3, -1};
    set_native_effect_307(w, link, static_cast<std::int32_t>(0x80FF4020u), samples, std::bit_cast<std::int32_t>(1.0f),
                          std::bit_cast<std::int32_t>(4.0f));
    return w;
  }
  // Turns the claw a little about y every frame, so that the samples differ.
  void turn() { matrix_rotate_y(node.m, 0x600); }
  BoneMatrix node;
  bool found = true;
};

TEST_F(Claws, TwoSamplesDrawNothingThreeDrawEightPartsAndAtMost17AreTaken) {
  PlayerView view;
  view.world_flg = 0x10;
  struct Case {
    std::int32_t samples;
    std::vector<std::size_t> parts;  // per frame
  };
  const Case cases[] = {{2, {0, 0, 0}}, {3, {0, 0, 8}}};
  for (const Case& c : cases) {
    EffectSprite w = trail(c.samples);
    std::vector<std::size_t> parts;
    for (std::size_t f = 0; f < c.parts.size(); ++f) {
      gkEff307(w, view);
      parts.push_back(w.parts.size());
      turn();
    }
    EXPECT_EQ(parts, c.parts) << c.samples;
    EXPECT_EQ(w.flg, 1u);
  }
  EffectSprite full = trail(40);
  for (int f = 0; f < 20; ++f) gkEff307(full, view), turn();
  EXPECT_EQ(full.claw_plane307->count, 17);
  EXPECT_EQ(full.claw_plane307->state, 2);
  // Without the world's draw flag it drifts and fades but draws nothing.
  view.world_flg = 0;
  EffectSprite quiet = trail(5);
  for (int f = 0; f < 5; ++f) EXPECT_TRUE(gkEff307(quiet, view) || f < 2), turn();
  EXPECT_TRUE(quiet.parts.empty());
  EXPECT_EQ(quiet.special_draw, 1);
}

TEST_F(Claws, TheInnerPointsCloseInOnTheOuterAtATenthAFrame) {
  EffectSprite w = trail(1);
  PlayerView view;
  std::vector<float> gaps;
  for (int f = 0; f < 4; ++f) {
    gkEff307(w, view);
    const EffectClawPlane307& r = *w.claw_plane307;
    gaps.push_back(r.outer_at[0].x - r.inner_at[0].x);
  }
  // Sampled 3 apart; from the second sample on both drift along the claw,
  // the inner twice as fast: the gap shrinks by 0.1, 0.098, 0.09604.
  EXPECT_FLOAT_EQ(gaps[0], 3.0f);
  EXPECT_NEAR(gaps[1], 3.0f, 1e-6f);
  EffectSprite two = trail(2);
  std::vector<float> closing;
  for (int f = 0; f < 5; ++f) {
    gkEff307(two, view);
    closing.push_back(two.claw_plane307->outer_at[0].x - two.claw_plane307->inner_at[0].x);
  }
  EXPECT_NEAR(closing[1] - closing[2], 0.098f, 1e-5f);
  EXPECT_NEAR(closing[2] - closing[3], 0.098f * 0.98f, 1e-5f);
  // Even samples stay visible 8 frames from alpha 128, odd ones 4: a
  // three-sample trail ends on the first frame after its last sample (the
  // third, taken on frame 3) has faded, frame 11; a two-sample one draws
  // nothing and keeps running.
  EffectSprite three = trail(3);
  int frames = 0;
  while (three.flg && frames < 30) gkEff307(three, view), ++frames;
  EXPECT_EQ(frames, 11);
  for (int f = 0; f < 20; ++f) EXPECT_FALSE(gkEff307(two, view));
  EXPECT_EQ(two.flg, 1u);
}

TEST_F(Claws, TheRibbonIsACatmullRomCurveThroughTheSamples) {
  PlayerView view;
  view.world_flg = 0x10;
  EffectSprite w = trail(8);
  for (int f = 0; f < 6; ++f) gkEff307(w, view), turn();
  const EffectClawPlane307& r = *w.claw_plane307;
  ASSERT_EQ(r.count, 6);
  ASSERT_EQ(w.parts.size(), 4u * 8u);  // segments 0 to count - 3
  fixtures::TempDir dir;
  const std::filesystem::path path = dir.path() / "ribbon.txt";
  std::ofstream out(path);
  out.precision(9);
  for (int i = 0; i <= r.count && i < kClawSamples; ++i) {
    out << "inner " << r.inner_at[i].x << ' ' << r.inner_at[i].y << ' ' << r.inner_at[i].z << '\n';
    out << "outer " << r.outer_at[i].x << ' ' << r.outer_at[i].y << ' ' << r.outer_at[i].z << '\n';
    out << "colour " << r.sample_colour[i] << '\n';
  }
  for (const CustomEffectPart& p : w.parts) {
    EXPECT_EQ(p.world_space, 1);
    EXPECT_EQ(p.category, 4);
    EXPECT_EQ(p.blend_dst, 10);
    out << "part\n";
    for (const EffectVertex& v : p.vtx) out << "v " << v.x << ' ' << v.y << ' ' << v.z << ' ' << v.u << ' ' << v.v << ' ' << v.colour << '\n';
  }
  out.close();
  // The judge takes count + 1 rows (the free end follows the claw).
  const fixtures::ProgramResult judged = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/effects/claw_ribbon_judge.py", path.string()});
  ASSERT_EQ(judged.status, 0) << judged.err;
  EXPECT_EQ(judged.out, "ok 32\n");
}

TEST_F(Claws, TheClawKeepsItsPartsMatrixAndASourceLostSkipsTheFrame) {
  EffectSprite w;
  const std::int32_t angles[3] = {0, 0x4000, 0};
  ASSERT_TRUE(set_native_effect_312(w, 5, 7, 2, {1, 2, 3}, angles));
  EXPECT_EQ(w.id, 312);
  EXPECT_EQ(w.claw30c->enemy_index, 5);
  matrix_translate(node.m, 10, 0, 0);
  EXPECT_TRUE(gkEff30c(w));
  EXPECT_EQ(w.special_draw, 1);
  NJS_VECTOR at;
  njCalcPoint(w.claw30c->matrix, {0, 0, 0}, at);
  EXPECT_FLOAT_EQ(at.x, 11.0f);
  EXPECT_FLOAT_EQ(at.y, 2.0f);
  EXPECT_FLOAT_EQ(at.z, 3.0f);
  found = false;
  EXPECT_FALSE(gkEff30c(w));
  EXPECT_EQ(w.flg, 1u);
  EXPECT_TRUE(effect_outbox().diagnostics.contains("gkEff30c: PRM_WRK.mtxP ohne Besitzer"));
  // A trail losing its source while sampling waits; after sampling it needs none.
  EffectSprite t = trail(2);
  PlayerView view;
  EXPECT_FALSE(gkEff307(t, view));
  EXPECT_EQ(t.claw_plane307->state, 0);
  found = true;
  gkEff307(t, view), gkEff307(t, view), gkEff307(t, view);
  ASSERT_EQ(t.claw_plane307->state, 2);
  found = false;
  gkEff307(t, view);
  EXPECT_EQ(t.claw_plane307->state, 2);
}

}  // namespace

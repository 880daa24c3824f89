// Effects 305 and 306: the puff's frames, cells and fading alpha, the
// glint's random type, its UV cells and its lost node.
#include <gtest/gtest.h>

#include <vector>

#include "assets/console_rand.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_table_routines.h"
#include "effects/effect_wind.h"

namespace {

using namespace orvek;

TEST(PuffsGlints, APuffShowsItsLifeOfFramesAndFadesBySevenAFrame) {
  effect_wind_state() = EffectWind{};
  EffectSprite w;
  w.id = 305;
  w.flg = 1;
  w.ay = 0x4000;  // rising along -x, level
  PlayerView view;
  view.focus[0] = 0, view.focus[1] = 0, view.focus[2] = 10;
  std::vector<std::uint32_t> alphas;
  int frames = 0;
  for (int f = 0; f < 40 && w.flg; ++f) {
    std::uint8_t shown = 0;
    gkEff305(w, view, shown);
    if (!shown) continue;
    ++frames;
    alphas.push_back(w.vtx[0].colour >> 24);
    EXPECT_EQ(w.vtx[3].colour, w.vtx[0].colour);
  }
  EXPECT_EQ(frames, 16);
  EXPECT_EQ(w.flg, 0u);
  ASSERT_EQ(alphas.size(), 16u);
  for (std::size_t k = 0; k < alphas.size(); ++k) EXPECT_EQ(alphas[k], 0x70u - 7u * k) << k;
  EXPECT_FLOAT_EQ(w.vtx[0].u, 0.875f) << "the last cell";
  EXPECT_FLOAT_EQ(w.sx, 3.0f) << "grown from 1.5 to 3 over its life";
  EXPECT_LT(w.px, -0.5f) << "risen along -x";
  EXPECT_GT(w.pz, 1.0f) << "pulled 1.5 toward the focus";
  EffectSprite bad;
  bad.type = 4;
  std::uint8_t shown = 1;
  gkEff305(bad, view, shown);
  EXPECT_EQ(bad.flg, 0u);
  EXPECT_EQ(shown, 0);
}

TEST(PuffsGlints, AGlintCyclesItsCellsAndEndsWhenItsNodeIsLost) {
  BoneMatrix node{};
  node.m[0] = node.m[5] = node.m[10] = node.m[15] = 1.0f;
  node.m[12] = 7.0f;
  PlayerView view;
  console_srand(11);
  // With mdlver set the type comes from the generator: int(r x 255) & 7.
  const std::int32_t type = static_cast<std::int32_t>(original_rand_unit() * 255.0f) & 7;
  const std::int32_t first = (10922 + static_cast<std::int32_t>(original_rand_unit() * 5461.0f)) & 7;
  console_srand(11);
  EffectSprite w;
  w.id = 306;
  w.mdlver = 1;
  w.node_mtx = &node;
  std::vector<std::int32_t> cells;
  int shown_frames = 0;
  for (int f = 0; f < 400 && w.mode0 != 4; ++f) {
    cells.push_back(w.mode0 == 0 ? first : w.ct3);
    std::uint8_t shown = 0;
    gkEff306(w, view, shown);
    shown_frames += shown;
  }
  EXPECT_EQ(w.type, type);
  EXPECT_EQ(cells[0], first);
  // The cells run to 9 and go on from 1.
  for (std::size_t k = 1; k < cells.size(); ++k)
    EXPECT_EQ(cells[k], cells[k - 1] == 9 ? 1 : cells[k - 1] + 1) << k;
  EXPECT_GT(shown_frames, 30);
  EXPECT_FLOAT_EQ(w.px, 7.0f) << "placed at its node";
  std::uint8_t shown = 1;
  gkEff306(w, view, shown);
  EXPECT_EQ(w.flg, 0u) << "state 4 ends it";
  // A glint whose node is gone reports and ends.
  EffectSprite lost;
  lost.id = 306;
  lost.type = 0;
  gkEff306(lost, view, shown);
  EXPECT_EQ(lost.flg, 0u);
  EXPECT_EQ(shown, 0);
}

}  // namespace

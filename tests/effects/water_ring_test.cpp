// The water ring: the cells its circle raises on the room's wave grid, how it
// grows and fades, when it ends or waits, and its bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <utility>

#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_work_update.h"
#include "effects/effect_water_ring.h"
#include "player/water_wave.h"
#include "world/world.h"

namespace {

using orvek::EffectSprite;
using orvek::WaterRingView;
using orvek::WaveGrid;

constexpr WaterRingView kInWater{0x40, 0};

// An 8 x 8 grid at (10, 20) with every height 0.
WaveGrid grid8() {
  WaveGrid g;
  g.origin_x = 10.0f;
  g.origin_z = 20.0f;
  g.width = g.depth = 8;
  g.cell_count = 64;
  g.heights.assign(64, 0.0f);
  g.built = true;
  return g;
}

EffectSprite ring_at(float x, float z, std::int32_t lkono) {
  EffectSprite op;
  op.id = orvek::kWaterRingEffect;
  op.flg = 1;
  op.px = x;
  op.pz = z;
  op.lkono = lkono;
  return op;
}

// The raised cells as (column, row) with their heights.
std::set<std::pair<int, int>> raised(const WaveGrid& g, float& height) {
  std::set<std::pair<int, int>> out;
  for (int c = 0; c < g.width; ++c)
    for (int r = 0; r < g.depth; ++r)
      if (const float h = g.heights[static_cast<std::size_t>(r + c * g.depth)]; h != 0.0f) {
        out.insert({c, r});
        height = h;
      }
  return out;
}

// A ring at cell (3, 4): radius 1 for its first three frames, radius 2 from
// the fourth (1 + 0.5 + 0.492 + 0.484); the cells are those of the midpoint
// circle, worked out by hand.
TEST(WaterRing, RaisesTheMidpointCircleAndGrows) {
  WaveGrid g = grid8();
  EffectSprite op = ring_at(13.7f, 24.2f, 10);
  orvek::step_water_ring(op, kInWater, g);
  EXPECT_EQ(op.mode0, 1);
  EXPECT_FLOAT_EQ(op.px, 3.7f);
  EXPECT_FLOAT_EQ(op.pz, 4.2f);
  EXPECT_EQ(op.flg, 0x1000001u);  // hidden from the sprite draw, still live
  float height = 0;
  const std::set<std::pair<int, int>> radius1{{3, 5}, {3, 3}, {4, 4}, {2, 4}};
  EXPECT_EQ(raised(g, height), radius1);
  EXPECT_FLOAT_EQ(height, 1.0f);  // lkono / 10
  EXPECT_FLOAT_EQ(orvek::water_ring_radius(op), 1.5f);
  EXPECT_FLOAT_EQ(orvek::water_ring_growth(op), 0.492f);
  EXPECT_FLOAT_EQ(op.sy, 0.99f);

  orvek::step_water_ring(op, kInWater, g);
  orvek::step_water_ring(op, kInWater, g);
  EXPECT_EQ(raised(g, height), radius1);
  g.heights.assign(64, 0.0f);
  orvek::step_water_ring(op, kInWater, g);
  const std::set<std::pair<int, int>> radius2{{3, 6}, {3, 2}, {5, 4}, {1, 4}, {4, 6}, {2, 6},
                                              {4, 2}, {2, 2}, {5, 5}, {1, 5}, {5, 3}, {1, 3}};
  EXPECT_EQ(raised(g, height), radius2);
  EXPECT_FLOAT_EQ(height, 0.97f);

  // A cell already higher keeps its height.
  g.heights[4 + 5 * 8] = 3.0f;
  orvek::step_water_ring(op, kInWater, g);
  EXPECT_EQ(g.heights[4 + 5 * 8], 3.0f);
}

// lkono 10: the ring fades by 0.01 a frame from 1.0 and ends about 100
// frames later; its growth shrinks to 0.1 and stays there.
TEST(WaterRing, FadesOutAfterAboutAHundredFrames) {
  WaveGrid g = grid8();
  EffectSprite op = ring_at(14.0f, 24.0f, 10);
  int frames = 0;
  while (op.flg != 0 && frames < 1000) {
    orvek::step_water_ring(op, kInWater, g);
    ++frames;
  }
  EXPECT_GE(frames, 100);
  EXPECT_LE(frames, 102);
  EXPECT_NEAR(orvek::water_ring_growth(op), 0.1f, 0.008f);
}

// Out of the water state, or paused, the ring ends at once without touching
// the grid; without a built grid it waits, reports, and starts later.
TEST(WaterRing, EndsOrWaits) {
  for (const WaterRingView view : {WaterRingView{0, 0}, WaterRingView{0x40, 0x2}}) {
    WaveGrid g = grid8();
    EffectSprite op = ring_at(13.0f, 24.0f, 10);
    orvek::step_water_ring(op, view, g);
    EXPECT_EQ(op.flg, 0u);
    float height = 0;
    EXPECT_TRUE(raised(g, height).empty());
  }
  orvek::take_effect_outbox();
  WaveGrid g = grid8();
  g.built = false;
  EffectSprite op = ring_at(13.0f, 24.0f, 10);
  orvek::step_water_ring(op, kInWater, g);
  orvek::step_water_ring(op, kInWater, g);
  EXPECT_EQ(op.mode0, 0);
  EXPECT_EQ(op.flg, 0x1000001u);
  EXPECT_EQ(op.px, 13.0f);
  EXPECT_TRUE(orvek::take_effect_outbox().diagnostics.contains(
      "gkEff108: sys->wt_wvp ohne gkObj005 (kein Wasserobjekt im Raum)"));
  g.built = true;
  orvek::step_water_ring(op, kInWater, g);
  EXPECT_EQ(op.mode0, 1);
}

// A column is compared as a 16-bit word, so a ring 65536 cells to the right
// lands on the grid; rows outside the grid (also negative ones) and huge or
// non-finite rings change nothing outside it and take bounded time.
TEST(WaterRing, ColumnsWrapRowsClipAndHugeRingsStayBounded) {
  WaveGrid g = grid8();
  EffectSprite op = ring_at(10.0f + 65536.0f + 3.0f, 20.0f + 4.0f, 10);
  orvek::step_water_ring(op, kInWater, g);
  float height = 0;
  EXPECT_EQ(raised(g, height), (std::set<std::pair<int, int>>{{3, 5}, {3, 3}, {4, 4}, {2, 4}}));

  WaveGrid edge = grid8();
  EffectSprite corner = ring_at(10.0f, 20.0f, 10);  // cell (0, 0): half the circle lies off the grid
  orvek::step_water_ring(corner, kInWater, edge);
  EXPECT_EQ(raised(edge, height), (std::set<std::pair<int, int>>{{0, 1}, {1, 0}}));

  for (const float x : {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN()}) {
    WaveGrid far = grid8();
    EffectSprite ring = ring_at(x, 24.0f, 100000000);
    for (int frame = 0; frame < 3; ++frame) orvek::step_water_ring(ring, kInWater, far);
    EXPECT_EQ(far.heights.size(), 64u);
  }
}

// The world runs a ring requested into its effect table itself; outside the
// water state (no event machine) it ends in its first frame.
TEST(WaterRing, TheWorldRunsTheRing) {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  orvek::World world(&pose, &motion, &clock, nullptr, "data", "mods", 3);
  world.eff.resize(1);
  world.eff[0].sprite = ring_at(13.0f, 24.0f, 10);
  std::uint32_t index = 0;
  orvek::run_effect_work(world, index);
  EXPECT_FALSE(world.diagnostics.contains("gkEff108"));
  EXPECT_EQ(world.eff[0].sprite.flg, 0u);
}

}  // namespace

namespace {

// The effect-id table's routine works on the room's wave grid with the
// frame's view: the same ring as on a grid of its own.
TEST(WaterRing, TheTableRoutineRingsTheRoomsWaveGrid) {
  WaveGrid& table = orvek::eff108_table();
  const WaveGrid kept = table;
  table = grid8();
  WaveGrid own = grid8();
  EffectSprite a = ring_at(13.0f, 24.0f, 10), b = ring_at(13.0f, 24.0f, 10);
  orvek::PlayerView view;
  view.st_flg = 0x40;
  std::uint8_t shown = 0;
  for (int frame = 0; frame < 5; ++frame) {
    orvek::gkEff108(a, view, shown);
    orvek::step_water_ring(b, kInWater, own);
  }
  EXPECT_EQ(table.heights, own.heights);
  EXPECT_EQ(shown, 0);
  view.gm_flg = 0x2;  // paused: the ring ends
  orvek::gkEff108(a, view, shown);
  EXPECT_EQ(a.flg, 0u);
  table = kept;
}

}  // namespace

// The steps of family 21's mark (effect 396) and spark (effect 399) on the
// compact effect record.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/angles.h"
#include "enemies/en21.h"
#include "enemies/en21_effect_steps.h"

namespace en21_effects_test {

using orvek::EffectCompactWork;

// A fresh record as the effect start leaves it: scale 1, the position, the
// angle and the kind; its own generator state.
struct Record {
  // The generator state lives beside the record that points to it. A copied Record would still
  // point at the seed of the one it was copied from.
  std::uint32_t seed = 1;
  EffectCompactWork r;
  explicit Record(std::uint16_t kind = 0, std::int32_t ay = 0) {
    r.flg = 1;
    r.type = kind;
    // The size the steps scale from: a 55 texel cell is drawn at 55 x 2 / 32 = 3.4375.
    r.sx = r.sy = 2.0f;
    r.px = 10, r.py = 5, r.pz = -3;
    r.ay = ay;
    r.rand_state = &seed;
  }
};

// The cells as the sheets are laid out: `count` cells of `size` texels in
// rows of `per_row` from (x0, y0), then the empty cell.
std::vector<En21Rect> sheet(std::int32_t x0, std::int32_t y0, std::int32_t size, std::int32_t per_row,
                            std::int32_t count) {
  std::vector<En21Rect> cells;
  // Column k % per_row, row k / per_row. With 55 texel cells, four to a row, cell 5 lies at (55,
  // 55).
  for (std::int32_t k = 0; k < count; ++k) cells.push_back({x0 + k % per_row * size, y0 + k / per_row * size, size, size});
  cells.push_back({-1, 0, 0, 0});
  return cells;
}

void expect_quad(const EffectCompactWork& r, const En21Rect& c, std::uint32_t colour, float base) {
  // The right and lower edges are the cell's last texel, not the next cell's first: a 55 wide cell
  // at 0 ends at 54 / 256. Dividing by 256 or 32 is exact in a float here, so the checks can ask
  // for equality.
  const float u0 = c.x / 256.0f, u1 = (c.x + c.w - 1) / 256.0f, v0 = c.y / 256.0f, v1 = (c.y + c.h - 1) / 256.0f;
  const float u[4] = {u0, u1, u0, u1}, v[4] = {v0, v0, v1, v1};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(r.vtx[k].colour, colour);
    EXPECT_EQ(r.vtx[k].u, u[k]) << k;
    EXPECT_EQ(r.vtx[k].v, v[k]) << k;
  }
  EXPECT_EQ(r.sx, c.w * base / 32.0f);
  EXPECT_EQ(r.sy, c.h * base / 32.0f);
}

TEST(En21Effects, TheSheetsAreLaidOutInRows) {
  const auto marks = sheet(0, 0, 55, 4, 11);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(En21MarkRect[k].x, marks[k].x) << k;
    EXPECT_EQ(En21MarkRect[k].y, marks[k].y) << k;
    EXPECT_EQ(En21MarkRect[k].w, marks[k].w) << k;
  }
  const auto big = sheet(0, 0, 80, 3, 7);
  for (int k = 0; k < 8; ++k) EXPECT_TRUE(En21SparkRect1[k].x == big[k].x && En21SparkRect1[k].y == big[k].y) << k;
  // The small cells begin at x 80 in the row at 160, just right of the seventh large cell, which
  // covers x 0 to 79 there. The two layouts share no texel.
  const auto small = sheet(80, 160, 40, 4, 8);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(En21SparkRect[k].x, small[k].x) << k;
    EXPECT_EQ(En21SparkRect[k].y, small[k].y) << k;
    EXPECT_EQ(En21SparkRect[k].h, small[k].h) << k;
  }
  EXPECT_EQ(En21SparkRect[7].x + En21SparkRect[7].w, 240) << "the sheet ends inside its 256 texels";
}

TEST(En21Effects, AMarkLivesThirtyThreeTicksThroughItsCells) {
  Record m;
  const auto cells = sheet(0, 0, 55, 4, 11);
  std::vector<std::int32_t> frames;
  int drawn = 0;
  // The bound lies above the expected 33 ticks, so a mark that fails to end shows up as a wrong
  // count and not as a hang.
  for (int tick = 0; tick < 40; ++tick) {
    const bool shown = orvek::en21_effect_fade_step(m.r);
    if (!shown) break;
    ++drawn;
    const std::int32_t timer = m.r.ct0;
    // The timer reads 32 after the first tick and 0 after the last. Cell 0 shows for timers 32 and
    // 31, cells 1 to 10 for three ticks each, and cell 11 for timer 0 alone: 2 + 30 + 1 = 33.
    EXPECT_EQ(m.r.ct1, (33 - timer) / 3) << "timer " << timer;
    expect_quad(m.r, cells[static_cast<std::size_t>(m.r.ct1)], 0x40808080u, 2.0f);
    frames.push_back(m.r.ct1);
  }
  EXPECT_EQ(drawn, 33);
  EXPECT_EQ(frames.back(), 11) << "the last tick shows the empty twelfth cell";
  EXPECT_EQ(m.r.sx, 0.0f);
  EXPECT_EQ(m.r.flg, 0u) << "the mark ends";
  EXPECT_EQ(m.r.flg2 & 0x20u, 0x20u);
  EXPECT_EQ(m.r.blend_src, 11);
  EXPECT_EQ(m.r.blend_dst, 3);
  // sx is overwritten on each drawn tick with the cell's width times the base, so the started size
  // has to be kept apart. Scaling from sx itself would compound from tick to tick.
  EXPECT_EQ(m.r.bsx, 2.0f) << "the base size is the started size";
}

TEST(En21Effects, SparksLiveAndDriftByKind) {
  struct Case {
    std::uint16_t kind;
    std::int32_t life, frames;
    float dx, dy, dz;  // per tick, for a spark at angle 0x4000 (facing -x)
  };
  const Case cases[] = {
      {0, 10, 8, -0.4f, 0, 0}, {1, 3, 7, 0, 0.2f, 0}, {2, 2, 8, 0, 0, 0}, {3, 3, 8, -0.7f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    // The angle is the record's low 16 bits.
    Record s(c.kind, 0x10000 + 0x4000);
    int drawn = 0;
    float x = s.r.px, y = s.r.py, z = s.r.pz;
    while (orvek::en21_effect_burst_step(s.r) && drawn < 20) {
      ++drawn;
      x += c.dx, y += c.dy, z += c.dz;
      EXPECT_NEAR(s.r.px, x, 1e-5f);
      EXPECT_NEAR(s.r.py, y, 1e-5f);
      EXPECT_NEAR(s.r.pz, z, 1e-5f);
      EXPECT_EQ(s.r.vtx[0].colour, 0xFFA0A0FFu);
    }
    EXPECT_EQ(drawn, c.life);
    // For a spark ct1 holds how many cells its kind can draw from, whereas for a mark it is the
    // cell being shown.
    EXPECT_EQ(s.r.ct1, c.frames);
    // The started py is kept in vy while py drifts: a spark of kind 1 ends near 5.6 and still has
    // 5 here.
    EXPECT_EQ(s.r.vy, 5.0f) << "the start height";
    EXPECT_EQ(s.r.flg & ~0x180000u, 0u);
    EXPECT_EQ(s.r.blend_src, 8);
    EXPECT_EQ(s.r.blend_dst, 10);
  }
}

TEST(En21Effects, SparkCellsComeFromTheRecordsGenerator) {
  for (std::uint16_t kind : {0, 1}) {
    Record s(kind);
    s.seed = 12345;
    std::uint32_t seed = 12345;
    const auto cells = kind == 1 ? sheet(0, 0, 80, 3, 7) : sheet(80, 160, 40, 4, 8);
    const std::int32_t frames = kind == 1 ? 7 : 8;
    while (orvek::en21_effect_burst_step(s.r)) {
      seed = seed * 1103515245u + 12345u;
      // The modulus leaves out the empty cell at the end of the sheet: kind 1 can reach cells 0 to
      // 6 of its eight entries.
      const auto cell = static_cast<std::int32_t>(seed & 0x7FFFFFFF) % frames;
      expect_quad(s.r, cells[static_cast<std::size_t>(cell)], 0xFFA0A0FFu, 2.0f);
    }
    // Equal seeds after the loop mean one draw for each drawn tick and none on the step that ended
    // the spark.
    EXPECT_EQ(s.seed, seed);
  }
}

TEST(En21Effects, KindFourIsNeitherDrawnNorChanged) {
  Record s(4);
  const EffectCompactWork before = s.r;
  EXPECT_FALSE(orvek::en21_effect_burst_step(s.r));
  EXPECT_EQ(s.r.flg, before.flg);
  EXPECT_EQ(s.r.mode0, before.mode0);
  EXPECT_EQ(s.r.ct0, before.ct0);
  EXPECT_EQ(s.r.px, before.px);
  EXPECT_EQ(s.seed, 1u) << "nothing drawn from the generator";
}

TEST(En21Effects, CorruptCountersAreReportedNotRead) {
  // A record whose frame or cell count lies outside the sheet draws nothing.
  Record m;
  // With mode0 at 1 the step takes the record as already started and works with the counters set
  // here. At 0 it would set up its own.
  m.r.mode0 = 1;
  m.r.ct0 = 10;
  m.r.ct1 = 400;
  EXPECT_FALSE(orvek::en21_effect_fade_step(m.r));
  Record s(1);
  s.r.mode0 = 1;
  s.r.ct0 = 5;
  s.r.ct1 = 8;  // kind 1 has seven cells
  EXPECT_FALSE(orvek::en21_effect_burst_step(s.r));
  // The cell count is the divisor of the cell draw, so a zero must be turned down before the
  // modulo.
  s.r.ct1 = 0;
  EXPECT_FALSE(orvek::en21_effect_burst_step(s.r));
  s.r.ct1 = -3;
  EXPECT_FALSE(orvek::en21_effect_burst_step(s.r));
}

}  // namespace en21_effects_test

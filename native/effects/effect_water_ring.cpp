#include "effects/effect_water_ring.h"

#include <algorithm>
#include <bit>

#include "assets/saturate.h"
#include "effects/effect_hooks.h"
#include "player/water_wave.h"

namespace orvek {

namespace {

constexpr std::uint32_t kWaterState = 0x40;  // st_flg: the player is in a water room
constexpr std::uint32_t kPaused = 0x2;       // gm_flg
constexpr std::uint32_t kHidden = 0x1000000;
constexpr float kFade = 0.01f;
constexpr float kGrowthFloor = 0.1f, kGrowthShrink = 0.008f;
// The widest ring drawn: a ring from a huge lkono would otherwise take
// billions of steps a frame. Wider rings are drawn at this radius.
constexpr std::int32_t kMaxDrawnRadius = 1 << 17;

// Raises the cell at (column, row) to the ring's height. A column is taken
// as a 16-bit word (as the console game compared it); a row outside the grid,
// also a negative one, is left alone.
void raise(WaveGrid& grid, std::int64_t column, std::int64_t row, float height) {
  const auto c = static_cast<std::uint16_t>(column);
  if (c >= grid.width || row < 0 || row >= grid.depth) return;
  const std::int64_t cell = row + std::int64_t(c) * grid.depth;
  if (cell >= static_cast<std::int64_t>(grid.heights.size())) return;
  float& h = grid.heights[static_cast<std::size_t>(cell)];
  h = std::max(h, height);
}

}  // namespace

float water_ring_radius(const EffectSprite& op) { return std::bit_cast<float>(op.ring_radius); }
void set_water_ring_radius(EffectSprite& op, float radius) { op.ring_radius = std::bit_cast<std::int32_t>(radius); }
float water_ring_growth(const EffectSprite& op) { return op.fparam; }
void set_water_ring_growth(EffectSprite& op, float growth) { op.fparam = growth; }

void gkEff108(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  step_water_ring(op, WaterRingView{view.st_flg, view.gm_flg}, eff108_table());
}

void step_water_ring(EffectSprite& op, const WaterRingView& view, WaveGrid& grid) {
  if (!(view.st_flg & kWaterState) || (view.gm_flg & kPaused)) {
    op.flg = 0;
    return;
  }
  op.flg |= kHidden;
  if (!grid.built) {
    effect_report("gkEff108: sys->wt_wvp ohne gkObj005 (kein Wasserobjekt im Raum)");
    return;
  }
  float& height = op.sy;
  if (op.mode0 == 0) {
    op.px -= grid.origin_x;
    op.pz -= grid.origin_z;
    set_water_ring_radius(op, 1.0f);
    height = static_cast<float>(op.lkono) * 0.1f;
    set_water_ring_growth(op, static_cast<float>(op.lkono) * 0.05f);
    op.mode0 = 1;
  }

  // The midpoint circle around the ring's cell, its eight octants at once.
  const std::int64_t cx = saturate_cast<std::int32_t>(op.px);
  const std::int64_t cz = saturate_cast<std::int32_t>(op.pz);
  const std::int32_t r = std::min(saturate_cast<std::int32_t>(water_ring_radius(op)), kMaxDrawnRadius);
  std::int64_t x = 0, y = r;
  std::int64_t d = 3 - 2 * y;
  while (y >= x) {
    raise(grid, cx + x, cz + y, height);
    raise(grid, cx - x, cz + y, height);
    raise(grid, cx + x, cz - y, height);
    raise(grid, cx - x, cz - y, height);
    raise(grid, cx + y, cz + x, height);
    raise(grid, cx - y, cz + x, height);
    raise(grid, cx + y, cz - x, height);
    raise(grid, cx - y, cz - x, height);
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      d += 4 * (x - y) + 10;
      --y;
    }
    ++x;
  }

  float growth = water_ring_growth(op);
  set_water_ring_radius(op, water_ring_radius(op) + growth);
  if (growth > kGrowthFloor) growth -= kGrowthShrink;
  set_water_ring_growth(op, growth);
  height -= kFade;
  if (height < 0.0f) op.flg = 0;
}

}  // namespace orvek

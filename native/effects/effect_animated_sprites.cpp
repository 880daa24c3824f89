// The sprites that stay where they were placed and play a short animation of
// cells: flashes, glows, flickers, electric arcs and rings, and the red glow
// quad on the ground (147).
#include <algorithm>
#include <array>
#include <stdexcept>

#include "effects/effect_draw_tools.h"
#include "effects/effect_spawned_sprites.h"
#include "effects/effect_table_routines.h"

namespace orvek {
namespace {

constexpr std::uint32_t kPlacedBillboard = 0x4180000;
constexpr std::uint32_t kPlacedWorldQuad = 0x4080000;

// 210..212: 64 x 48 cells, four to a row, u low and v high; 210's cell 18
// sits at (128, 144).
template <std::size_t N>
constexpr std::array<std::uint32_t, N> placed_packed_cells() {
  std::array<std::uint32_t, N> cells{};
  // Packs u into the low and v into the high 16 bits. Cell 5 is column 1 of row 1, so u 64 and v
  // 48.
  for (std::size_t k = 0; k < N; ++k) cells[k] = std::uint32_t(64 * (k % 4)) | (std::uint32_t(48 * (k / 4)) << 16);
  return cells;
}
constexpr auto kEff210Cells = [] {
  auto cells = placed_packed_cells<20>();
  // The grid rule would give (128, 192) for 18. The replacement is the place of cell 14, so that
  // picture shows a second time.
  cells[18] = 128u | (144u << 16);
  return cells;
}();
constexpr auto kEff211Cells = placed_packed_cells<10>();
constexpr auto kEff212Cells = placed_packed_cells<16>();

// Four 16-bit fields from low to high: u, v, width, height. The cast to uint16 comes before
// widening so that a negative value cannot spread its sign bits into the fields above.
constexpr std::uint64_t placed_pack(std::int32_t u, std::int32_t v, std::int32_t w, std::int32_t h) {
  return std::uint64_t(std::uint16_t(u)) | (std::uint64_t(std::uint16_t(v)) << 16) |
         (std::uint64_t(std::uint16_t(w)) << 32) | (std::uint64_t(std::uint16_t(h)) << 48);
}
constexpr std::array<std::uint64_t, 11> kEff225Type0 = {
    placed_pack(0, 64, 16, 16),   placed_pack(0, 40, 24, 24),   placed_pack(24, 40, 32, 32),
    placed_pack(56, 40, 40, 40),  placed_pack(96, 40, 40, 40),  placed_pack(0, 0, 40, 40),
    placed_pack(40, 0, 40, 40),   placed_pack(80, 0, 40, 40),   placed_pack(120, 0, 40, 40),
    placed_pack(160, 0, 40, 40),  placed_pack(200, 0, 40, 40)};
constexpr std::array<std::uint64_t, 9> kEff225Type1 = [] {
  std::array<std::uint64_t, 9> rows{};
  for (int k = 0; k < 7; ++k) rows[std::size_t(k)] = placed_pack(16 + 32 * k, 80, 32, 32);
  rows[7] = placed_pack(16, 112, 32, 32);
  rows[8] = placed_pack(48, 112, 32, 32);
  return rows;
}();
constexpr std::array<std::uint64_t, 13> kEff225Type2 = [] {
  std::array<std::uint64_t, 13> rows = {placed_pack(84, 116, 8, 8),    placed_pack(96, 116, 20, 24),
                                        placed_pack(116, 116, 20, 24), placed_pack(136, 116, 24, 24),
                                        placed_pack(160, 116, 24, 24), placed_pack(184, 116, 24, 24),
                                        placed_pack(208, 112, 32, 32)};
  // The list above fills rows 0 to 6 and this loop rows 7 to 12. The two counts must add up to 13,
  // or a row stays zero.
  for (int k = 0; k < 6; ++k) rows[std::size_t(7 + k)] = placed_pack(40 * k, 144, 40, 40);
  return rows;
}();
constexpr std::array<std::uint64_t, 10> kEff225Type3 = [] {
  std::array<std::uint64_t, 10> rows = {placed_pack(60, 184, 24, 24), placed_pack(84, 184, 24, 24),
                                        placed_pack(108, 184, 32, 32), placed_pack(140, 184, 32, 32),
                                        placed_pack(0, 216, 32, 32)};
  for (int k = 0; k < 5; ++k) rows[std::size_t(5 + k)] = placed_pack(32 + 40 * k, 216, 40, 40);
  return rows;
}();

// Common first step of most routines here. It resets ani_ct, the colour and mode0, so a caller
// that wants other values has to set them afterwards, as gkEff232 does with ani_ct. ct0 is left to
// the caller.
void placed_start(EffectSprite& w, std::int32_t group, std::uint32_t flags, std::int32_t dst) {
  w.tex_id = group;
  w.flg |= flags;
  w.ani_ct = 0;
  set_effect_blend(w, 8, dst);
  set_quad_colour(w, 0xffffffffu);
  w.mode0 = 1;
}

}  // namespace

// Plays cells 0 to 13 once, then flickers between 14 and 15 without an end of its own.
void gkEff205(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (!sprite_type_rule(w, true)) return;
  if (w.mode0 == 0) {
    placed_start(w, 61, kPlacedWorldQuad, 3);
    w.ct0 = w.ct1 = 0;
  }
  std::int32_t cell = 0;
  if (w.mode0 == 1) {
    cell = std::clamp(w.ct0, 0, 13);
    // Each cell is held for sz calls: with sz 3 the third call moves on. A sz of 1 or less changes
    // the cell on each call.
    if (++w.ct1 >= sprite_trunc(w.sz)) {
      w.ct1 = 0;
      if (++w.ct0 > 13) {
        w.ct0 = 0;
        w.mode0 = 2;
      }
    }
  } else {
    // The flicker between the last two cells.
    cell = 14 + (w.ct0 & 1);
    w.ct0 = (w.ct0 & 1) ^ 1;
  }
  sprite_grid_cell(w, cell, 80, 32, 3, 79, 31);
  shown = 1;
}

// The count 20 repeats the size of kEff210Cells, so change the two together. The same goes for 211
// and 212 below.
void gkEff210(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  run_packed_uv_animation(w, shown, 0, kEff210Cells, 20, false, 0xffffffffu);
}

void gkEff211(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  run_packed_uv_animation(w, shown, 1, kEff211Cells, 10, false, 0xffffffffu);
}

void gkEff212(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  run_packed_uv_animation(w, shown, 2, kEff212Cells, 16, true, 0x80ffffffu);
}

void gkEff213(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (!sprite_type_rule(w)) return;
  if (w.mode0 == 0) {
    placed_start(w, 67, kPlacedWorldQuad, 3);
    w.ct0 = 0;
  } else {
    w.ct0 = (w.ct0 + 1) % 3;
  }
  // Turns degrees in sz into the 65536-step angle, so 90 becomes 16384.
  w.az = sprite_trunc(w.sz * 65536.0f / 360.0f);
  // Adding 3 before the second remainder keeps the row in 0 to 2 for types below 1: type 0 gives
  // -1, then 2.
  const std::int32_t row = (((w.type - 1) % 3) + 3) % 3;
  sprite_texel_cell(w, 80.0f * float(std::clamp(w.ct0, 0, 2)), 60.0f * float(row), 79, 59);
  shown = 1;
}

// Shows one cell per call and clears the flags on the call after the last. The types have strips
// of different lengths, so the end is read from the chosen table.
void gkEff225(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.type < 0 || w.type > 3) throw std::runtime_error("gkEff225 type outside pEff225UvInfoTop");
  const std::span<const std::uint64_t> tables[4] = {kEff225Type0, kEff225Type1, kEff225Type2, kEff225Type3};
  const std::span<const std::uint64_t> rows = tables[w.type];
  if (w.mode0 == 0) {
    placed_start(w, 428, kPlacedBillboard, 6);
    w.bsx = w.sx, w.bsy = w.sy;
    w.ct0 = 0;
  } else if (++w.ct0 >= std::int32_t(rows.size())) {
    w.flg = 0;
    return;
  }
  set_packed_uv_frame(w, rows[std::size_t(std::max(w.ct0, 0))]);
  shown = 1;
}

void gkEff232(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    placed_start(w, 415, kPlacedBillboard, 6);
    // The type holds two choices: bit 0 picks the upper or lower band of cells, the remaining bits
    // go to ani_ct. Type 3 gives ani_ct 1 and the band at v 80.
    w.ani_ct = w.type >> 1;
    w.ct0 = 0;
  } else if (++w.ct0 >= 10) {
    w.flg = 0;
    return;
  }
  const std::int32_t k = std::max(w.ct0, 0);
  const float v = (w.type & 1) ? 80.0f : 0.0f;
  sprite_texel_cell(w, 40.0f * float(k % 6), v + 40.0f * float(k / 6), 39, 39);
  shown = 1;
}

void gkEff233(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (!sprite_type_rule(w)) return;
  // Raises sz so that n is at least 1; n divides further down.
  if (w.sz < 1) w.sz = 1;
  const std::int32_t n = sprite_trunc(w.sz);
  if (w.mode0 == 0) {
    placed_start(w, 416, kPlacedBillboard, 6);
    // The arc's side of its place.
    const std::int32_t side = w.lkono < 0 ? 0 : w.lkono % 3;
    // The quad is two wide and is centred on its place, to its right or to its left for side 0, 1
    // or 2.
    const float x0 = side == 0 ? -1.0f : side == 1 ? 0.0f : -2.0f;
    set_quad_corners(w, x0, -1, x0 + 2, 1, 0xffffffffu);
    w.ct0 = 0;
  } else if (++w.ct0 >= 4 * std::int64_t(n)) {
    w.mode0 = w.mode1 = w.type = 0;
    return;
  }
  w.az = w.ax;
  const std::int32_t strip = std::clamp(w.ct0 / n, 0, 3);
  sprite_texel_cell(w, 0, 32.0f * float(strip), 223, 32);
  shown = 1;
}

// Odd types loop cells 0 to 5, even types 6 to 11. Setting mode1 to 1 breaks the loop and plays
// cells 12 to 24 as the ending.
void gkEff234(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (!sprite_type_rule(w)) return;
  const std::int32_t loop = (w.type & 1) ? 0 : 6;
  std::int32_t cell = loop;
  if (w.mode0 == 0) {
    placed_start(w, 413, kPlacedBillboard, 6);
    w.ani_ct = 1;
    w.ct0 = 0;
  } else if (w.mode0 == 1) {
    if (w.mode1 == 1) {
      w.mode0 = 2;
      w.ct0 = 0;
      cell = 12;
    } else {
      w.ct0 = (w.ct0 + 1) % 6;
      cell = loop + std::clamp(w.ct0, 0, 5);
    }
  } else {
    const std::int32_t n = sprite_trunc(w.sz);
    // The test on n has to come before the division below, which would otherwise divide by zero
    // for a sz under 1.
    if (++w.ct0 >= 13 * std::int64_t(n) || n <= 0) {
      w.flg = 0;
      return;
    }
    cell = 12 + std::clamp(w.ct0 / n, 0, 12);
  }
  sprite_grid_cell(w, cell, 48, 48, 5, 47, 47);
  shown = 1;
}

void gkEff235(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (!sprite_type_rule(w)) return;
  if (w.mode0 == 0) {
    w.tex_id = 418;
    w.flg |= kPlacedWorldQuad;
    w.ani_ct = 0;
    set_effect_blend(w, 8, 3);
    w.ct0 = w.ct1 = 0;
    w.mode0 = 1;
  }
  const bool odd = (w.type & 1) != 0;
  if (odd) {
    if (w.sz < 1) w.sz = 1;
    const std::int32_t n = sprite_trunc(w.sz);
    // Spreads three cells over n calls: with n 6, ct0 0 to 5 gives 0, 0, 1, 1, 2, 2.
    w.ct1 = static_cast<std::int32_t>(std::int64_t(w.ct0) * 3 / n);
    if (++w.ct0 >= n) w.ct0 = 0;
  }
  constexpr std::uint32_t kColours[3] = {0xffffffffu, 0xffff0000u, 0xff0000ffu};
  // Twelve types share a colour and each pair of types shares a row. Type 15 gives 14, hence red,
  // row 1 and, being odd, the moving cells.
  set_quad_colour(w, kColours[(((w.type - 1) / 12) % 3 + 3) % 3]);
  const std::int32_t r = (((w.type - 1) / 2) % 6 + 6) % 6;
  const float left = odd ? 60.0f * float(w.ct1) : 180.0f, right = odd ? 60.0f * float(w.ct1) + 59.0f : 239.0f;
  // The image is upside down.
  sprite_texel_edges(w, left, right, 40.0f * float(r) + 39.0f, 40.0f * float(r));
  shown = 1;
}

void gkEff244(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (!sprite_type_rule(w)) return;
  if (w.mode0 == 0) {
    w.tex_id = 424;
    w.flg |= kPlacedBillboard;
    set_effect_blend(w, 8, 3);
    w.ct0 = w.ct1 = 0;
    set_quad_colour(w, 0xffffffffu);
    w.mode0 = 1;
  }
  // Type less one is read as bits: the lowest two go to ani_ct, the next picks the cell set. Type
  // 6 gives 5, so ani_ct 1 and the three 32-texel cells at v 196.
  w.ani_ct = (w.type - 1) & 3;
  if (w.sz < 1) w.sz = 1;
  const std::int32_t n = sprite_trunc(w.sz);
  if (++w.ct0 >= n) w.ct0 = 0;
  const bool set_b = (((w.type - 1) >> 2) & 1) != 0;
  const std::int32_t frames = set_b ? 3 : 2;
  w.ct1 = static_cast<std::int32_t>(std::int64_t(w.ct0) * frames / n);
  const float size = set_b ? 32.0f : 48.0f;
  const float u = size * float(std::clamp(w.ct1, 0, frames - 1)), v = set_b ? 196.0f : 136.0f;
  sprite_texel_cell(w, u, v, size, size);
  shown = 1;
}

// Has no setup phase; corners, colour and blend are written on each call, so a change of type
// shows at once.
void gkEff147(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.flg2 & kEffectHiddenFlag) return;
  w.flg |= 1;
  w.tex_id = 80;
  // A flat square on the ground; the UVs stay.
  const float xs[4] = {-1, -1, 1, 1}, zs[4] = {-1, 1, -1, 1};
  for (int k = 0; k < 4; ++k) {
    // Corners run along z first and then x, unlike kFlat. As the UVs are kept, this order decides
    // how the picture lies on the ground.
    w.vtx[k].x = xs[k], w.vtx[k].y = 0, w.vtx[k].z = zs[k];
    w.vtx[k].colour = w.type != 0 ? 0xff5f0000u : 0xff400000u;
  }
  w.flg |= kEffectQuadDrawn;
  set_effect_blend(w, 8, 3);
  shown = 1;
}

}  // namespace orvek

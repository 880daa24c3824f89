#pragma once
// Small operations many effect routines share: the random unit value, the
// degree conversion, the effect quad's UVs, colours and reset, and the smoke
// colours.
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "assets/console_rand.h"
#include "world/effect_slot.h"
#include "world/player_view.h"

namespace orvek {

// The console generator's next value times 2^-31, in single precision. The
// 63 values next to 2^31 would round to 1.0 in a float, and int(n x r) would
// then reach n, one past the cells of a table: they give the largest float
// below 1 instead.
inline float original_rand_unit() {
  const float r = static_cast<float>(console_rand()) * (1.0f / 2147483648.0f);
  return r < 1.0f ? r : 0.99999994f;
}

// Degrees to 16-bit angle units, truncated.
inline std::int32_t effect_degrees(float degrees) { return static_cast<std::int32_t>(degrees * 182.04445f); }
// The angle plus the degrees' angle units kept as an unsigned 16-bit value.
inline std::int32_t effect_add_degrees(std::int32_t angle, float degrees) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(angle) +
                                   static_cast<std::uint16_t>(effect_degrees(degrees)));
}
// Drops the fraction towards zero; NaN, infinities and values too large for
// an int become 0.
inline std::int32_t effect_truncate(float v) {
  if (!std::isfinite(v) || std::fabs(v) >= 2147483520.0f) return 0;
  return static_cast<std::int32_t>(v);
}

// flg bits the routines set on their quads.
inline constexpr std::uint32_t kEffectHiddenFlag = 0x1000000;
inline constexpr std::uint32_t kEffectQuadDrawn = 0x4000000;

// The row that ends a UV table.
inline constexpr EffectUvRow kEffectUvEnd{-1, 0, 0, 0};
inline bool effect_uv_end(const EffectUvRow& row) { return row.u == -1.0f; }

// A UV table of `N` square-ish cells of w x h running along u from (u0, v0);
// a cell that would pass u = 1 starts the next row at u = wrap. The end row
// follows the cells.
template <std::size_t N>
constexpr std::array<EffectUvRow, N + 1> effect_uv_grid(float u0, float v0, float w, float h, float wrap = 0) {
  std::array<EffectUvRow, N + 1> rows{};
  float u = u0, v = v0;
  for (std::size_t k = 0; k < N; ++k) {
    if (u + w > 1.0f) u = wrap, v += h;
    rows[k] = {u, v, w, h};
    u += w;
  }
  rows[N] = kEffectUvEnd;
  return rows;
}

// The quad's UVs from a row: (u, v), (u + w, v), (u, v + h), (u + w, v + h).
void set_quad_uv(EffectSprite& w, const EffectUvRow& row);
// One frame of a sprite from a row of its table: an end row ends the work
// (false); else the drawn scale is the row's size times the base scale times
// `scale` and the quad takes the row's UVs (true).
bool show_uv_row(EffectSprite& w, const EffectUvRow& row, float scale);
// Every corner's colour.
void set_quad_colour(EffectSprite& w, std::uint32_t colour);
// Corner positions in the quad's order (-x..x, y0..y1), UVs 0.
void set_quad_corners(EffectSprite& w, float x0, float y0, float x1, float y1, std::uint32_t colour);
inline void set_effect_blend(EffectSprite& w, std::int32_t src, std::int32_t dst) {
  w.blend_src = src;
  w.blend_dst = dst;
}

// The smoke corner colours, ten rows of four.
std::span<const std::array<std::uint32_t, 4>, 10> smoke_colour_table();

// The scale from the row's size and the base scale (x 4), the four corner
// colours of smoke row `k` and the quad's UVs from the row. A row above 9
// throws "gkEff182 smoke colour outside the original kcol table".
void set_smoke_uv_colour(EffectSprite& w, const EffectUvRow& row, std::int32_t k);

// The unit quad every sprite starts from: flg |= 0x4100000 (a drawn
// billboard), corners (-1, -1), (1, -1), (-1, 1), (1, 1) at z 0 with UVs 0 and
// white, the base scale from the drawn one, blend 8/6 and the counters and
// speeds cleared.
void reset_effect_quad(EffectSprite& w);

// Each mark counts as shown: the special geometry draw, the standard blend
// with depth writes, the screen-space textured polygon.
inline void mark_special_draw(EffectSprite& w) { w.special_draw = 1; }
inline void mark_std_blend(EffectSprite& w) { w.std_blend = 1; }
inline void mark_draw2d_tex(EffectSprite& w) { w.draw2d_tex = 1; }

inline void append_effect_part(std::vector<CustomEffectPart>& list, const CustomEffectPart& part) {
  list.push_back(part);
}

// The inverse of the view's camera matrix with its translation cleared
// first, the turn that faces a sprite to the viewer; false when the view has
// no camera matrix or it cannot be inverted.
bool effect_inverse_view_rotation(const PlayerView& view, float* out);

}  // namespace orvek

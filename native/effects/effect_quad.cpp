/*
 * Writes the corners, colours, UVs and scale of an effect sprite. Positions and UVs share one
 * corner order, low-low, high-low, low-high, high-high, so values written by different functions
 * match. The drawn scale is computed afresh from the base scale each time, so repeated frames do
 * not compound.
 */
#include "effects/effect_quad.h"

#include <stdexcept>

#include "assets/matrix.h"

namespace orvek {
namespace {

constexpr std::array<std::array<std::uint32_t, 4>, 10> kSmokeColours = {{
    {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
    {0xd0201010, 0x70302a2a, 0xd0201010, 0x70302a2a},
    {0xffe0e0e0, 0xffa0a0a0, 0xff808080, 0xff404040},
    {0xffc01000, 0xff900000, 0xff900000, 0xff600000},
    {0xffa0c090, 0xff80a070, 0xff609060, 0xff506040},
    {0xfff0f040, 0xffd0c030, 0xffc0b020, 0xffa09010},
    {0xff806040, 0xff706040, 0xff605030, 0xff504030},
    {0xffc0e0ff, 0xffb0c0e0, 0xffa0b0d0, 0xff80a0b0},
    {0xd0201010, 0x70302a2a, 0xd0201010, 0x70302a2a},
    {0xff404040, 0xff808080, 0xffa0a0a0, 0xffe0e0e0},
}};

}  // namespace

void set_quad_uv(EffectSprite& w, const EffectUvRow& row) {
  w.vtx[0].u = row.u, w.vtx[0].v = row.v;
  w.vtx[1].u = row.u + row.w, w.vtx[1].v = row.v;
  w.vtx[2].u = row.u, w.vtx[2].v = row.v + row.h;
  w.vtx[3].u = row.u + row.w, w.vtx[3].v = row.v + row.h;
}

bool show_uv_row(EffectSprite& w, const EffectUvRow& row, float scale) {
  if (effect_uv_end(row)) {
    // Clearing flg drops the in-use bits too; the scale and UVs keep their last values.
    w.flg = 0;
    return false;
  }
  // With row.w 0.25, bsx 2 and scale 4 the drawn sx is 2.
  w.sx = row.w * w.bsx * scale;
  w.sy = row.h * w.bsy * scale;
  set_quad_uv(w, row);
  return true;
}

void set_quad_colour(EffectSprite& w, std::uint32_t colour) {
  for (EffectVertex& v : w.vtx) v.colour = colour;
}

void set_quad_corners(EffectSprite& w, float x0, float y0, float x1, float y1, std::uint32_t colour) {
  const float xs[4] = {x0, x1, x0, x1};
  const float ys[4] = {y0, y0, y1, y1};
  // Replaces whole vertices, so UVs must be set after this call.
  for (int i = 0; i < 4; ++i) w.vtx[i] = {xs[i], ys[i], 0, 0, 0, colour};
}

std::span<const std::array<std::uint32_t, 4>, 10> smoke_colour_table() { return kSmokeColours; }

void set_smoke_uv_colour(EffectSprite& w, const EffectUvRow& row, std::int32_t k) {
  // Checked before the first write, so a throw leaves the sprite as it was.
  if (k < 0 || k > 9) throw std::runtime_error("gkEff182 smoke colour outside the original kcol table");
  w.sx = w.bsx * row.w * 4.0f;
  w.sy = w.bsy * row.h * 4.0f;
  for (int i = 0; i < 4; ++i) w.vtx[i].colour = kSmokeColours[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
  set_quad_uv(w, row);
}

void reset_effect_quad(EffectSprite& w) {
  w.flg |= 0x4100000u;
  set_quad_corners(w, -1.0f, -1.0f, 1.0f, 1.0f, 0xffffffffu);
  // Calling this after sx has been animated makes the animated size the new base.
  w.bsx = w.sx;
  w.bsy = w.sy;
  set_effect_blend(w, 8, 6);
  w.ani_ct = w.ct0 = w.ct1 = 0;
  w.fparam = 0;
  w.vx = w.vz = w.vy = 0;
}

bool effect_inverse_view_rotation(const PlayerView& view, float* out) {
  if (!view.view_ok) return false;
  float m[16];
  // Works on a local copy, so out stays untouched when the inversion fails.
  matrix_copy(m, view.view_mtx);
  matrix_clear_translation(m);
  if (!matrix_invert(m)) return false;
  matrix_copy(out, m);
  return true;
}

}  // namespace orvek

// The explosion (23) with its sub-explosions and debris, the rising puffs
// (19) and the flying chips (12).
#include <algorithm>
#include <array>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"

namespace orvek {
namespace {

constexpr std::uint32_t kSpriteBillboard = 0x4100001;

// 15 cells of 0.21875 in rows of four from (0, 0).
constexpr auto kExplosionRows = effect_uv_grid<15>(0.0f, 0.0f, 0.21875f, 0.21875f, 0.0f);

// The puffs' tables: two of 14 rows of 0.15625-wide cells down the sheet's
// left columns, and 7 rows of 0.09375 cells along v = 0.875.
constexpr std::array<EffectUvRow, 15> puff_rows(float v0, float h) {
  // Fills a column downwards and moves right when the next cell would cross the bottom edge. With
  // v0 = 0 and h = 0.125 a column holds 8 cells, so the 14 split 8 and 6; with v0 = 0.125 and h =
  // 0.15625 it holds 5, so they split 5, 5 and 4.
  std::array<EffectUvRow, 15> rows{};
  float u = 0.015625f, v = v0;
  for (std::size_t k = 0; k < 14; ++k) {
    rows[k] = {u, v, 0.15625f, h};
    v += h;
    if (v + h > 1.0f) v = v0, u += 0.15625f;
  }
  // The fifteenth row is the end marker by which a reader of the table knows the puff is over.
  rows[14] = kEffectUvEnd;
  return rows;
}
constexpr auto kPuffRowsA = puff_rows(0.0f, 0.125f);
constexpr auto kPuffRowsB = puff_rows(0.125f, 0.15625f);
constexpr auto kPuffRowsC = effect_uv_grid<7>(0.3125f, 0.875f, 0.09375f, 0.09375f, 0.3125f);

// Queues one smaller explosion and one piece of debris around `op`. Both go through the shared
// global block, so each field must be set before its queue_global_ef call, and what is not
// rewritten carries over to the second request.
void request_sub_explosion(const EffectSprite& op) {
  const float b = op.bsx;
  EF& g = global_ef();
  g.flg = 1;
  g.id = 23;
  // Type 0 makes gkEff023 spawn nothing, so a sub-explosion does not breed further ones.
  g.type = 0;
  g.mdlver = op.mdlver;
  g.flr_no = op.flr_no;
  g.sx = op.fparam * op.bsx, g.sy = op.fparam * op.bsy, g.sz = op.fparam * op.bsz;
  // Scatters each axis by up to half the base size either way: with b = 6 the shift runs from -3
  // to 3.
  g.px = op.px + (original_rand_unit() * b - b / 2.0f);
  g.py = op.py + (original_rand_unit() * b - b / 2.0f);
  g.pz = op.pz + (original_rand_unit() * b - b / 2.0f);
  g.ax = g.ay = 0;
  queue_global_ef(0);
  // The debris at the same place.
  g.id = 24;
  g.type = 0;
  g.flr_no = 0;
  g.mdlver = 1;
  const float s = 1.0f + original_rand_unit();
  g.sx = g.sy = s, g.sz = 0;
  g.ay = effect_degrees(original_rand_unit() * 360.0f);
  g.ax = effect_degrees(original_rand_unit() * 80.0f);
  float m[16];
  matrix_unit(m);
  matrix_rotate_xyz(m, g.ax, g.ay, 0);
  NJS_VECTOR lo;
  // Pushes the debris a third of the base size along its own random heading; px, py and pz still
  // hold the scattered point from above.
  transform_vector(m, {0.0f, 0.0f, -b / 3.0f}, lo);
  const float offset[3] = {lo.x, lo.y, lo.z};
  queue_global_ef(0, offset);
}

}  // namespace

// Plays the 15 cells one per call, with ct0 as the cursor. Types 1 and 2 also throw off
// sub-explosions on the way.
void gkEff023(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (op.mode0 == 0) {
    op.flg = 0x100001;
    op.ani_ct = op.flr_no;
    // Texture 10 is taken only when mdlver is set and flr_no is 0; other combinations use 9.
    op.tex_id = op.mdlver ? 9 + (op.flr_no == 0 ? 1 : 0) : 9;
    set_quad_colour(op, 0xFFFFFFFFu);
    op.blend_src = 8, op.blend_dst = op.mdlver ? 10 : 6;
    op.uvp = kExplosionRows;
    op.ct0 = 0;
    op.fparam = 1.2f;
    op.mode0 = 1;
  }
  const std::int32_t every = op.type == 1 ? 4 : op.type == 2 ? 6 : 0;
  // The test for ct0 >= 1 is needed because 0 % every is 0 and would spawn on the first call. Type
  // 1 spawns at cells 4, 8 and 12 with scales 1.2, 1.4 and 1.6, type 2 at 6 and 12 with 1.2 and
  // 1.4.
  if (every && op.ct0 >= 1 && op.ct0 % every == 0) {
    request_sub_explosion(op);
    op.fparam += 0.2f;
  }
  if (!show_uv_row(op, effect_uv_row(op, op.ct0, "gkEff023"), 8.0f)) return;
  ++op.ct0;
  // The two looks report differently: with mdlver the caller's `shown` is set, without it only the
  // sprite's own `opaque` mark.
  if (op.mdlver) shown = 1;
  else op.opaque = 1;
}

// The type picks table, blend and motion once, on the first call. Types 0 and 1 then rise, type 2
// grows in place and type 3 only plays its cells.
void gkEff019(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (op.mode0 == 0) {
    op.flg = kSpriteBillboard;
    op.tex_id = 19;
    set_quad_colour(op, 0xFFFFFFFFu);
    op.ani_ct = 0;
    switch (op.type) {
      case 0:
        op.uvp = kPuffRowsA;
        op.blend_src = 8, op.blend_dst = 10;
        op.vy = 1.0f;
        effect_room_light0(effect_position(op), {3.0f, 2.0f, 1.0f}, 20.0f, 60.0f, true,
                           "gkEff019: rom->lgtp[0] ohne Lichtbesitzer");
        break;
      case 1:
        set_quad_colour(op, 0x30FFFFFFu);
        op.blend_src = 11, op.blend_dst = 3;
        op.uvp = kPuffRowsB;
        op.vy = 1.4f;
        // Has to match the 0x30 alpha set above, since the fade below counts on from here.
        op.ct1 = 48;
        break;
      case 2:
        set_quad_colour(op, 0x40FFFFFFu);
        op.blend_src = 8, op.blend_dst = 6;
        op.uvp = kPuffRowsC;
        break;
      case 3:
        set_quad_colour(op, 0x60FFFFFFu);
        op.blend_src = 11, op.blend_dst = 3;
        op.uvp = kPuffRowsB;
        break;
      default:
        // Clears the flags before throwing, so the sprite is not left active with no table chosen.
        op.flg = 0;
        throw std::runtime_error("gkEff019 type outside its original rows");
    }
    op.ct0 = 0;
    op.mode0 = 1;
  }
  if (op.type == 0 || op.type == 1) {
    op.py += op.vy;
    // The rise loses a tenth per call, so it levels off: type 0 approaches 10 units in total, type
    // 1 approaches 14.
    op.vy *= 0.9f;
    if (op.type == 1) {
      // Runs on the first call too, so the first alpha drawn is 72, not 48; the cap of 255 is
      // reached on the ninth call and keeps the value within its byte.
      op.ct1 = std::min(op.ct1 + 24, 255);
      set_quad_colour(op, static_cast<std::uint32_t>(op.ct1) << 24 | 0xFFFFFFu);
    }
  } else if (op.type == 2) {
    op.bsx += 0.5f;
    op.bsy += 0.5f;
  }
  if (!show_uv_row(op, effect_uv_row(op, op.ct0, "gkEff019"), 8.0f)) return;
  ++op.ct0;
  shown = 1;
}

// A chip flies opposite to its heading `ay`, slowed sideways and pulled down a little more on each
// call, until its count runs out.
void gkEff012(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (op.mode0 == 0) {
    if (op.type != 0 && op.type != 1) {
      op.flg = 0;
      throw std::runtime_error("gkEff012 type outside its original speed cases");
    }
    op.flg = kSpriteBillboard;
    op.tex_id = 5;
    op.vtx_n = 3;
    op.untextured = 1;
    op.vtx_color = 1;
    const float xs[4] = {-1, 1, -1, 1}, ys[4] = {-1, -1, 1, 1};
    const std::uint32_t colours[4] = {0xFF800000u, 0xFF600000u, 0xFF200000u, 0xFF800000u};
    for (int k = 0; k < 4; ++k) op.vtx[k] = {xs[k], ys[k], 0, 0, 0, colours[k]};
    op.blend_src = 8, op.blend_dst = 6;
    op.ani_ct = 0;
    const float k = op.type == 1 ? 0.2f : 0.5f;
    // The added 0.2 keeps the sideways speed above zero: 0.04 to 0.24 for type 1, 0.1 to 0.6 for
    // type 0.
    op.vx = (original_rand_unit() + 0.2f) * k;
    op.vy = original_rand_unit() * k;
    op.ct0 = 0;
    op.az = static_cast<std::int32_t>(original_rand_unit() * 65536.0f);
    op.mode0 = 1;
  }
  op.px -= angle_sin(op.ay) * op.vx;
  op.pz -= angle_cos(op.ay) * op.vx;
  op.py += op.vy;
  ++op.ct0;
  if (op.type == 1) {
    // The count is raised before this test, so a type 1 chip is shown on 13 calls and ends on the
    // 14th.
    if (op.ct0 > 13) {
      op.flg = 0;
      return;
    }
    op.vx -= op.vx * 0.02f;
    op.vy -= 0.025f;
  } else {
    op.sx -= 0.003f;
    op.sy -= 0.003f;
    // Type 0 lasts longer, shown on 21 calls, and shrinks by 0.003 on each.
    if (op.ct0 > 21) {
      op.flg = 0;
      return;
    }
    op.vx -= op.vx * 0.05f;
    op.vy -= 0.04f;
  }
  shown = 1;
}

}  // namespace orvek

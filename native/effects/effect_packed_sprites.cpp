// The packed-cell sprites: drops, debris, sparks and flickers whose cells
// are texel positions in a 256-texel image rather than rows of a UV table.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/matrix.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_strips.h"
#include "effects/effect_table_routines.h"

namespace orvek {
namespace {

constexpr std::uint32_t kPackedQuad = 0x4180000;

// 191: six 40-texel cells, then fourteen of 56.
constexpr std::array<std::uint64_t, 20> kCells191 = [] {
  std::array<std::uint64_t, 20> cells{};
  for (std::uint64_t k = 0; k < 6; ++k) cells[k] = packed_rect(40 * (k % 3), 40 * (k / 3), 40, 40);
  cells[6] = packed_rect(120, 32, 56, 56);
  cells[7] = packed_rect(176, 32, 56, 56);
  // Cells 8 to 19 fill three rows of four. The last row starts at v = 88 + 112 = 200 and ends at
  // 256, the edge of the image, so a fourth row or larger cells would run off it.
  for (std::uint64_t k = 0; k < 12; ++k) cells[8 + k] = packed_rect(56 * (k % 4), 88 + 56 * (k / 4), 56, 56);
  return cells;
}();

// 195: three lists of growing rectangles, from 16 texels up.
template <std::size_t N>
constexpr std::array<std::uint64_t, N> growing_rects(std::uint64_t v0) {
  std::array<std::uint64_t, N> cells{};
  std::uint64_t u = 0, v = v0, row = 0;
  for (std::size_t k = 0; k < N; ++k) {
    const std::uint64_t s = 8 + 4 * k;
    // A cell that would cross texel 256 opens a new row under the tallest cell so far. Sides go 8,
    // 12, 16 and so on: the first nine take 216 texels, the tenth needs 44, and 260 is too wide,
    // so it lands at (0, 40).
    if (u + s > 256) u = 0, v += row, row = 0;
    cells[k] = packed_rect(u, v, s, s);
    u += s;
    if (s > row) row = s;
  }
  return cells;
}
constexpr auto kEff195Type0 = growing_rects<11>(0);
constexpr auto kEff195Type1 = growing_rects<14>(0);
constexpr auto kEff195Type2 = growing_rects<16>(0);
constexpr std::span<const std::uint64_t> pEff195UvInfoTop[3] = {kEff195Type0, kEff195Type1, kEff195Type2};

// Common first-tick set-up. It clears ani_ct and ct0 and sets opaque white, so a routine that
// wants other values must write them after this call, as gkEff189 and gkEff200 do. Setting mode0
// to 1 keeps the start branch from running again.
void packed_start(EffectSprite& w, std::int32_t group, std::int32_t blend_dst) {
  w.flg |= kPackedQuad;
  w.tex_id = group;
  w.ani_ct = 0;
  set_effect_blend(w, 8, blend_dst);
  set_quad_colour(w, 0xffffffffu);
  w.ct0 = 0;
  w.mode0 = 1;
}

}  // namespace

void gkEff144(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.ani_ct = w.mdlver;
    w.ct0 = 0;
    w.mode0 = 1;
  }
  shown = 1;
}

void gkEff189(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  // An untriggered emitter leaves without writing shown, so the caller's value stands.
  if (emitter_trigger(w, false) == 0) return;
  if (w.mode0 == 0) {
    w.bpx = w.px, w.bpy = w.py, w.bpz = w.pz;
    packed_start(w, 50, 3);
    w.ani_ct = w.type % 2 == 0 ? 1 : 0;
    w.bsx = w.sx, w.bsy = w.sy, w.bsz = w.sz;
    const NJS_VECTOR v = w.type < 2 ? effect_facing(w.ax, w.ay, w.sz * 0.1f) : NJS_VECTOR{};
    w.vx = v.x, w.vy = v.y, w.vz = v.z;
  } else {
    w.px += w.vx, w.py += w.vy, w.pz += w.vz;
    if (w.py <= static_cast<float>(w.lkono)) {
      // The drop has landed: back to its start, resting until triggered again.
      w.px = w.bpx, w.py = w.bpy, w.pz = w.bpz;
      w.sx = w.bsx, w.sy = w.bsy, w.sz = w.bsz;
      // Clearing mode0 sends the next triggered call through the start branch again. The type is
      // cleared too, so later drops use type 0's velocity, fall rate and ani_ct of 1.
      w.type = w.mode0 = w.mode1 = 0;
      shown = 0;
      return;
    }
    w.vy -= w.type == 1 ? 0.06f : w.sz * 0.01f;
    w.ct0 = w.ct0 >= 9 ? 0 : w.ct0 + 1;
  }
  const std::uint32_t k = static_cast<std::uint32_t>(w.ct0);
  set_packed_cell(w, 64 * (k % 4), 64 * (k / 4), 64);
  shown = 1;
}

void gkEff191(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    packed_start(w, 429, 3);
    // Separate statements fix the order of the random draws. 65536 units are a full turn, so a
    // span of 3072 turns the launch by up to about 8.4 degrees either way.
    const std::int32_t turn_y = static_cast<std::int32_t>(original_rand_unit() * 3072.0f) - 1536;
    const std::int32_t turn_x = static_cast<std::int32_t>(original_rand_unit() * 3072.0f) - 1536;
    float m[16];
    matrix_unit(m);
    matrix_rotate_y(m, wrap_add(w.ay, turn_y));
    matrix_rotate_x(m, wrap_add(w.ax, turn_x));
    NJS_VECTOR v;
    transform_vector(m, {0.0f, 0.0f, w.sz / 10.0f}, v);
    w.vx = v.x, w.vy = v.y, w.vz = v.z;
    w.bsx = w.sx;
    w.bsy = w.sy;
  } else {
    if (++w.ct0 > 19) {
      w.flg = 0;
      shown = 0;
      return;
    }
    w.px += w.vx, w.py += w.vy, w.pz += w.vz;
    // Drag comes after gravity and acts on vy alone, so the fall speed levels off near 0.62 per
    // tick.
    w.vy = (w.vy - 0.0326f) * 0.95f;
  }
  set_packed_uv_frame(w, kCells191[static_cast<std::size_t>(w.ct0)]);
  shown = 1;
}

void gkEff193(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= kPackedQuad;
    w.tex_id = 430;
    w.ani_ct = 0;
    set_effect_blend(w, 8, 10);
    // The request's scale packs six numbers: per axis a whole part and a fraction.
    const float size = std::floor(w.sx);  // a size, a spread, a step divisor and a speed
    // With sx = 16.25 the size is 16 and the spread wx is 0.25. The fraction must be taken here,
    // before sx is overwritten with the drawn size, 16 * 0.1875 = 3.
    w.wx = w.sx - size;
    w.fparam = std::floor(w.sy);
    w.wy = w.sy - w.fparam;
    const float speed = std::floor(w.sz) / 10.0f;
    w.wz = w.sz - std::floor(w.sz);
    w.vz = speed - original_rand_unit() * speed * w.wz;
    float m[16];
    matrix_unit(m);
    matrix_rotate_y(m, w.ay);
    matrix_rotate_x(m, w.ax);
    matrix_rotate_z(m, static_cast<std::int32_t>(original_rand_unit() * 65536.0f));
    // The roll above picks a side, and this tilt leans away from the aimed direction by up to wx
    // of a quarter turn: 45 degrees for wx = 0.5.
    matrix_rotate_x(m, saturate_cast<std::int32_t>(original_rand_unit() * 16384.0f * w.wx));
    NJS_VECTOR v;
    transform_vector(m, {0.0f, 0.0f, w.vz}, v);
    w.vx = v.x, w.vy = v.y, w.vz = v.z;
    set_quad_colour(w, 0xffffffffu);
    w.sx = w.sy = size * 0.1875f;
    w.ct0 = saturate_cast<std::int32_t>(original_rand_unit() * w.fparam * w.wy);
    w.ct1 = 0;
    w.mode0 = 1;
  } else {
    if (!(w.fparam >= 1.0f)) w.fparam = 1.0f;  // a NaN divisor counts as 1 too
    const std::int64_t n = w.ct0++;
    const std::int64_t steps = saturate_cast<std::int32_t>(w.fparam);
    // Fifteen cells are spread over fparam ticks. With fparam = 30, n = 1 gives 30 / 30, cell 1,
    // and n = 28 gives 435 / 30, cell 14; n = 29 gives 15, which ends the sprite below.
    w.ct1 = static_cast<std::int32_t>(std::min<std::int64_t>((15 * n + 15) / steps, 15));
    if (w.ct1 > 14 || w.ct1 < 0) {
      w.flg = 0;
      shown = 0;
      return;
    }
    w.px += w.vx, w.py += w.vy, w.pz += w.vz;
    w.vy = (w.vy - 0.0326f) * 0.97f;
  }
  const std::uint32_t k = static_cast<std::uint32_t>(w.ct1);
  set_packed_cell(w, 48 * (k % 5), 48 * (k / 5), 48);
  shown = 1;
}

void gkEff195(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    packed_start(w, 431, 6);
    w.bsx = w.sx;
    w.bsy = w.sy;
    w.ct1 = 0;
  } else {
    ++w.ct0;
  }
  w.ani_ct = w.type;
  // The unsigned cast turns negative types into large values, so one comparison covers both ends
  // of the table.
  if (static_cast<std::uint32_t>(w.type) > 2u) throw std::runtime_error("gkEff195 type outside pEff195UvInfoTop");
  if (!(w.sz >= 1.0f)) w.sz = 1.0f;  // a NaN length counts as 1 too
  if (w.sz <= static_cast<float>(w.ct0)) {
    w.flg = 0;
    shown = 0;
    return;
  }
  const std::span<const std::uint64_t> list = pEff195UvInfoTop[w.type];
  const auto last = static_cast<std::int32_t>(list.size()) - 1;
  // sz is the life in ticks. With type 0's 11 cells and sz = 22, ct0 = 5 gives 55 / 22, cell 2.
  // The min holds a quotient that rounds up to the list size on the last cell.
  w.ct1 = std::min(last, saturate_cast<std::int32_t>(static_cast<float>(w.ct0) * static_cast<float>(list.size()) / w.sz));
  set_packed_uv_frame(w, list[static_cast<std::size_t>(w.ct1)]);
  shown = 1;
}

void gkEff196(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (emitter_trigger(w, false) == 0) return;
  // Six types share a group: type 14 gives 13 / 6 = 2, the row at v = 96, and an ani_ct of 1. The
  // mask keeps the index inside kCellsOf whatever the type.
  const std::int32_t group = (wrap_add(w.type, -1) / 6) & 3;
  constexpr std::int32_t kCellsOf[4] = {8, 8, 8, 3};
  if (w.mode0 == 0) {
    packed_start(w, 414, 6);
    w.flg &= ~0x100000u;  // turned by its angles, not to the viewer
  } else if (++w.ct0 >= kCellsOf[group]) {
    w.ct0 = 0;
  }
  w.ani_ct = wrap_add(w.type, -1) % 6;
  const std::uint32_t k = static_cast<std::uint32_t>(w.ct0);
  set_packed_cell(w, 32 * k, group == 3 ? 0 : 32 * static_cast<std::uint32_t>(group + 1), 32);
  shown = 1;
}

void gkEff198(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (w.mode0 == 0) {
    w.flg = 0x4100001;
    w.tex_id = 94;
    set_quad_colour(w, 0xffffffffu);
    set_quad_uv(w, {0, 0, 0.625f, 0.46875f});
    set_effect_blend(w, 8, 6);
    w.mode0 = 1;
  }
  mark_std_blend(w);
}

void gkEff200(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (emitter_trigger(w, false) == 0) return;
  if (w.mode0 == 0) {
    packed_start(w, 58, 3);
    // Must follow packed_start, which zeroes ct0. The random first cell lets emitters started
    // together flicker out of step.
    w.ct0 = static_cast<std::int32_t>(original_rand_unit() * 8.0f);
    set_quad_colour(w, 0xc0ffffffu);
  } else {
    w.ct0 = w.ct0 >= 7 ? 0 : w.ct0 + 1;
  }
  w.az = w.ax;
  set_packed_cell(w, 32 * static_cast<std::uint32_t>(w.ct0), 0, 32);
  shown = 1;
}

void gkEff201(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (emitter_trigger(w, false) == 0) return;
  if (w.mode0 == 0) {
    packed_start(w, 59, 3);
    w.ct0 = static_cast<std::int32_t>(original_rand_unit() * 16.0f);
  } else {
    w.ct0 = w.ct0 >= 15 ? 0 : w.ct0 + 1;
  }
  const std::uint32_t k = static_cast<std::uint32_t>(w.ct0);
  set_packed_cell(w, 64 * (k % 4), 64 * (k / 4), 64);
  shown = 1;
}

}  // namespace orvek

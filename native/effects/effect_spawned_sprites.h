#pragma once
// The rules the spawned sprite families share: the spawners that sit at a
// place and start sprites, the sprites that fly and the sprites that play a
// short animation in place. The type rule, the texel cell of the 256-texel
// page, the fade, a turned vector and a spawner's child request.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "assets/matrix.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "world/effect_slot.h"

namespace orvek {

// Drops the fraction towards zero; out of range values saturate and NaN is 0,
// so a quotient by a zero size never becomes undefined.
inline std::int32_t sprite_trunc(float f) {
  if (!(f == f)) return 0;
  if (f >= 2147483520.0f) return std::numeric_limits<std::int32_t>::max();
  if (f <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(f);
}

// Type 0 takes mode1; when that is 0 too the work hides (mode0 back to 0 when
// asked) and the routine stops (false); else the work shows again.
inline bool sprite_type_rule(EffectSprite& w, bool reset_mode0 = false) {
  if (w.type == 0) w.type = w.mode1;
  if (w.type == 0) {
    w.flg |= kEffectHiddenFlag;
    if (reset_mode0) w.mode0 = 0;
    return false;
  }
  w.flg &= ~kEffectHiddenFlag;
  return true;
}

// The quad's UVs from texel edges of the 256-texel page: left on vertices 0
// and 2, right on 1 and 3, top on 0 and 1, bottom on 2 and 3.
inline void sprite_texel_edges(EffectSprite& w, float left, float right, float top, float bottom) {
  w.vtx[0].u = w.vtx[2].u = left / 256.0f;
  w.vtx[1].u = w.vtx[3].u = right / 256.0f;
  w.vtx[0].v = w.vtx[1].v = top / 256.0f;
  w.vtx[2].v = w.vtx[3].v = bottom / 256.0f;
}
// A cell (u, v) with the width and height the routine adds.
inline void sprite_texel_cell(EffectSprite& w, float u, float v, float width, float height) {
  sprite_texel_edges(w, u, u + width, v, v + height);
}
// Cell k of a grid of p x q texel cells, n to a row.
inline void sprite_grid_cell(EffectSprite& w, std::int32_t k, float p, float q, std::int32_t n, float width,
                             float height) {
  sprite_texel_cell(w, p * static_cast<float>(k % n), q * static_cast<float>(k / n), width, height);
}

// Every corner white with alpha 255 - ct0 x 255 / ct1 (the caller makes sure
// ct1 is not 0).
inline void sprite_fade(EffectSprite& w) {
  const std::int64_t alpha = 255 - std::int64_t(w.ct0) * 255 / w.ct1;
  set_quad_colour(w, (static_cast<std::uint32_t>(alpha & 0xff) << 24) | 0xffffffu);
}

// One turn of a turned vector: the axis ('X', 'Y' or 'Z') and the angle.
struct SpriteTurn {
  char axis;
  std::int32_t angle;
};
// The vector applied as a direction to the matrix made of the turns, in the
// order named, starting from `start` (the unit matrix when none).
inline NJS_VECTOR sprite_turned(const NJS_VECTOR& v, std::initializer_list<SpriteTurn> turns,
                                const float* start = nullptr) {
  float m[16];
  if (start) {
    matrix_copy(m, start);
  } else {
    matrix_unit(m);
  }
  for (const SpriteTurn& t : turns) {
    if (t.axis == 'X') matrix_rotate_x(m, t.angle);
    else if (t.axis == 'Y') matrix_rotate_y(m, t.angle);
    else matrix_rotate_z(m, t.angle);
  }
  NJS_VECTOR out;
  transform_vector(m, v, out);
  return out;
}

// The global request's place and scale from the work, with flg, id, type,
// flr_no and mdlver; the caller fills the rest it names.
inline EF& sprite_request(const EffectSprite& w, std::uint32_t flg, std::int32_t id, std::int32_t type,
                          std::int32_t flr_no, std::int32_t mdlver) {
  EF& g = global_ef();
  g.flg = flg, g.id = id, g.type = type, g.flr_no = flr_no, g.mdlver = mdlver;
  g.px = w.px, g.py = w.py, g.pz = w.pz;
  g.sx = w.sx, g.sy = w.sy, g.sz = w.sz;
  g.ax = w.ax, g.ay = w.ay;
  return g;
}
// Queues the global request; as a child it finds the spawner as its parent.
inline EF& queue_sprite_request(const EffectSprite& w, bool child, std::int32_t lkono = 0) {
  queue_global_ef(lkono);
  EF& r = last_effect_request();
  if (child) r.parent_slot = w.own_slot;
  return r;
}

}  // namespace orvek

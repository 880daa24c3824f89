/*
 * Turns a pair of angles into a scaled facing vector, settles whether an emitter fires or stays
 * hidden, and writes the corner UVs of a square texel cell.
 */
#include "effects/effect_strips.h"

#include "assets/matrix.h"

namespace orvek {

NJS_VECTOR effect_facing(std::int32_t a, std::int32_t b, float d) {
  float m[16];
  matrix_unit(m);
  matrix_rotate_xyz(m, a, b, 0);
  NJS_VECTOR out;
  transform_vector(m, {0.0f, 0.0f, d}, out);
  return out;
}

std::int32_t emitter_trigger(EffectSprite& w, bool always_hidden, std::uint32_t mask) {
  if (always_hidden) w.flg |= kEffectHiddenFlag;
  std::int32_t t = static_cast<std::int32_t>(static_cast<std::uint32_t>(w.type) & mask);
  if (t == 0) {
    // The copy keeps only the masked bits, so under mask 0xff a mode1 of 0x105 leaves type 5.
    t = static_cast<std::int32_t>(static_cast<std::uint32_t>(w.mode1) & mask);
    if (t != 0) w.type = t;
  }
  if (t == 0) {
    w.flg |= kEffectHiddenFlag;
    return 0;
  }
  if (!always_hidden) w.flg &= ~kEffectHiddenFlag;
  return t;
}

void set_packed_cell(EffectSprite& w, std::uint32_t u, std::uint32_t v, std::uint32_t n) {
  const float u0 = static_cast<float>(u) / 256.0f, v0 = static_cast<float>(v) / 256.0f;
  // The far edge names the last texel, so 32 texels from 64 end at 95/256.
  const float u1 = static_cast<float>(u + n - 1) / 256.0f, v1 = static_cast<float>(v + n - 1) / 256.0f;
  w.vtx[0].u = u0, w.vtx[0].v = v0;
  w.vtx[1].u = u1, w.vtx[1].v = v0;
  w.vtx[2].u = u0, w.vtx[2].v = v1;
  w.vtx[3].u = u1, w.vtx[3].v = v1;
}

}  // namespace orvek

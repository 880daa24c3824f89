/*
 * Narrows an effect work into the compact record and later writes the record back over the work,
 * so the two calls belong around one step, on the same work.
 */
#include "effects/effect_compact_work.h"

#include "assets/console_rand.h"

namespace orvek {

EffectCompactWork compact_effect_work(const EffectSprite& w) {
  EffectCompactWork r;
  r.flg = w.flg;
  r.flg2 = w.flg2;
  // Keeps the low 16 bits of the type and, below, the low 8 of mode0, which come back
  // zero-extended.
  r.type = static_cast<std::uint16_t>(w.type);
  r.mode0 = static_cast<std::uint8_t>(w.mode0);
  r.blend_src = w.blend_src, r.blend_dst = w.blend_dst;
  r.ct0 = w.ct0, r.ct1 = w.ct1, r.ct2 = w.ct2;
  r.px = w.px, r.py = w.py, r.pz = w.pz;
  r.ay = w.ay;
  r.sx = w.sx, r.sy = w.sy, r.bsx = w.bsx, r.bsy = w.bsy, r.vy = w.vy;
  for (int i = 0; i < 4; ++i) r.vtx[i] = {w.vtx[i].colour, w.vtx[i].u, w.vtx[i].v};
  // Points at the shared seed, so draws through the record advance the one console sequence.
  r.rand_state = &console_seed;
  return r;
}

void apply_compact_effect_work(EffectSprite& w, const EffectCompactWork& r) {
  w.flg = r.flg;
  w.flg2 = r.flg2;
  w.mode0 = r.mode0;
  w.blend_src = r.blend_src, w.blend_dst = r.blend_dst;
  w.ct0 = r.ct0, w.ct1 = r.ct1, w.ct2 = r.ct2;
  w.px = r.px, w.py = r.py, w.pz = r.pz;
  w.sx = r.sx, w.sy = r.sy, w.bsx = r.bsx, w.bsy = r.bsy, w.vy = r.vy;
  for (int i = 0; i < 4; ++i) {
    w.vtx[i].colour = r.vtx[i].colour;
    w.vtx[i].u = r.vtx[i].u;
    w.vtx[i].v = r.vtx[i].v;
  }
}

}  // namespace orvek

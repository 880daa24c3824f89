// The spawners of the flying and animated sprites: a column of rising sparks
// (202), a ring of eight sprites (226), a flame that breathes out smoke (228),
// a puff emitter (238), a drop source (245) and a flame source (247), and the
// two bursts of falling pieces (220 and 240) on the generic fan. They are
// never drawn; they only start other effects.
#include "assets/angles.h"
#include "effects/effect_hooks.h"
#include "effects/effect_spawned_sprites.h"
#include "effects/effect_table_routines.h"
#include "effects/effect_rings_and_fans.h"

namespace orvek {

// The bursts of falling pieces (221): the generic fan with texture group 417
// and, for odd types, floor number 7 (220), or group 421 and floor number 2
// (240).
void gkEff220(EffectSprite& w, const PlayerView&, std::uint8_t&) { run_piece_fan(w, 417, 7); }
void gkEff240(EffectSprite& w, const PlayerView&, std::uint8_t&) { run_piece_fan(w, 421, 2); }

void gkEff202(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (w.type == 0) w.type = w.mode1;
  if (w.type == 0) return;
  w.flg |= kEffectHiddenFlag;
  if (w.sz <= 0) w.sz = 0.1f;
  w.type = ((w.type - 1) & 3) + 1;
  if (w.mode0 == 0) {
    w.ct0 = w.ct1 = w.ct2 = 0;
    w.mode0 = 1;
  }
  // The column's sway, read by its sparks.
  w.fparam = 6.0f * angle_sin(w.ct2) + 2.5f * angle_sin(w.ct1);
  w.ct0 += 1;
  w.ct1 = (w.ct1 + 1024) & 0xffff;
  w.ct2 = (w.ct2 + 64) & 0xffff;
  if (w.ct0 < w.lkono) return;
  w.ct0 = 0;
  const std::int32_t t = w.type;
  const bool odd = t == 1 || t == 3;
  EF& g = global_ef();
  g.flg = 1, g.id = 203, g.type = odd ? 1 : 2, g.flr_no = 0;
  g.mdlver = sprite_trunc(original_rand_unit() * 4.0f);
  g.sx = w.sx * (1.0f + 0.25f * original_rand_unit());
  g.sy = w.sx * (1.0f + 0.25f * original_rand_unit());
  g.sz = w.sz / 10.0f;
  if (sprite_trunc(original_rand_unit() * 2.0f) == 1) g.sx = -g.sx;
  if (sprite_trunc(original_rand_unit() * 2.0f) == 1) g.sy = -g.sy;
  if (t == 1) w.ax = 0, w.ay = 0x4000;
  if (odd) {
    g.ax = -3640 + sprite_trunc(7281.0f * original_rand_unit());
    g.ay = -3640 + sprite_trunc(7281.0f * original_rand_unit());
  } else {
    g.ax = w.ax, g.ay = w.ay;
  }
  g.px = w.px, g.py = w.py, g.pz = w.pz;
  if (t != 4) {
    const float d = t == 1 ? 300.0f : t == 2 ? 250.0f * original_rand_unit() : w.sy * 10.0f;
    const std::int32_t roll = sprite_trunc(original_rand_unit() * 65535.0f);
    const NJS_VECTOR at = sprite_turned({0, d, 0}, {{'Y', w.ay}, {'X', w.ax}, {'Z', roll}});
    g.px += at.x, g.py += at.y, g.pz += at.z;
  }
  queue_sprite_request(w, true);
}

void gkEff226(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (!sprite_type_rule(w) || w.mode0 != 0) return;
  // The ring positions 0..7, each a child.
  for (std::int32_t k = 0; k < 8; ++k) {
    EF& g = sprite_request(w, 1, 227, sprite_trunc(original_rand_unit() * 2.0f), 0, k);
    g.sy = w.sx, g.sz = 1.0f;
    g.ax = 0, g.ay = 0;
    queue_sprite_request(w, true);
  }
  w.mode0 = 1;
  w.mode1 = 0;
}

void gkEff228(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (!sprite_type_rule(w)) return;
  if (w.mode0 == 0) {
    w.ct0 = w.ct1 = 0;
    w.mode0 = 1;
  }
  if (++w.ct0 < w.lkono) return;
  EF& flame = sprite_request(w, 1, 229, 0, 2, w.ct1 % 3 == 0 ? 1 : 0);
  flame.sx = 0.75f * w.sx, flame.sy = 0.75f * w.sy, flame.sz = 0.75f * w.sz;
  w.ct1 += 1;
  queue_sprite_request(w, false).az = 8192;

  EF& smoke = sprite_request(w, 0x4100001, 2, 6, 2, 1);
  const NJS_VECTOR at = sprite_turned({0, 0, 1.5f}, {{'Y', w.ay}, {'X', w.ax}});
  smoke.px += at.x, smoke.py += at.y, smoke.pz += at.z;
  smoke.sx = smoke.sy = 0.625f * w.sx;
  smoke.sz = 0.625f * w.sz;
  queue_sprite_request(w, false);
  w.ct0 = 0;
}

void gkEff238(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (!sprite_type_rule(w, true)) return;
  if (w.mode0 == 0) {
    w.ct0 = 0;
    w.mode0 = 1;
  } else if (w.mode0 == 2) {
    if (++w.ct0 >= w.type) {
      w.ct0 = 0;
      w.mode0 = 1;
    }
    return;
  }
  const bool linked = (w.flg & 0x200080u) == 0x80u;
  if (linked && !w.node_mtx) {
    effect_report("gkEff238: lkwkp->mlwP->owP[lkono].mtx ohne nativen Knoten");
    return;
  }
  EF& g = sprite_request(w, 1, 239, 0, 0, 0);
  g.sz = 1.0f;
  EF& r = queue_sprite_request(w, false);
  float start[16];
  if (linked) {
    matrix_copy(start, w.node_mtx->m);
    matrix_clear_translation(start);
  } else {
    matrix_unit(start);
  }
  const NJS_VECTOR v = sprite_turned({0, 0, -0.03f * w.sz}, {{'Y', w.ay}, {'X', w.ax}}, start);
  r.v_set = 1;
  r.vx = v.x, r.vy = v.y, r.vz = v.z;
  if (w.type == 255) {
    w.type = w.mode0 = 0;
  } else {
    w.mode0 = 2;
  }
}

void gkEff245(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (!sprite_type_rule(w)) return;
  if (w.type == 3 || w.type == 4) {
    if (w.mode0 == 0) {
      w.mode0 = 1;
      w.ct0 = 0;
    } else if (++w.ct0 < w.lkono) {
      return;
    } else {
      w.ct0 = 0;
    }
  } else {
    w.mode0 = 1;
  }
  sprite_request(w, 1, 246, (w.type - 1) / 2, 0, w.type % 2 == 0 ? 1 : 0);
  // The drop's floor height, or its interval.
  queue_sprite_request(w, false, w.lkono);
}

void gkEff247(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (!sprite_type_rule(w)) return;
  sprite_request(w, 1, 248, w.type - 1, 0, 0);
  queue_sprite_request(w, true);
}

}  // namespace orvek

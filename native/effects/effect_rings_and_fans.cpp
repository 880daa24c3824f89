// The ring source (109), the spray source (115), rising water (127), the
// fans of falling pieces (113, and the producer of 221) with their pieces
// (114, 221), and the hopping emitters (165, 170).
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "assets/matrix.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_spawned_sprites.h"
#include "effects/effect_table_routines.h"
#include "effects/effect_rings_and_fans.h"

namespace orvek {
namespace {

constexpr std::uint32_t kPiecesPaused = 0x2;         // gm_flg: the game is paused
constexpr std::uint32_t kPiecesEffectsDraw = 0x10;   // world_flg
constexpr std::uint32_t kPiecesSprayStop = 0x1000000;
constexpr std::uint32_t kPiecesRequestFlags = 0x4100001;
constexpr std::uint32_t kRippleRequestFlags = 0x4000001;
constexpr std::uint32_t kPiecesSignalMask = 0x40000;  // pl_word3: the player's head already under

// One level is shared by all works of effect 127: each start zeroes it, whatever the type, and
// only type 1 raises it. effect_water_level() hands out a reference, so callers can write it too.
float water_level_value = 0;

// The ripple lands up to 15 units from the work on x and z for a random unit from 0 to 1. The
// draws are taken in the order x, z, sy, so moving these lines changes which value each field
// gets.
void ripple_request(const EffectSprite& op, std::int32_t type, float y, std::int32_t flr_no) {
  EF& g = global_ef();
  g.flg = kRippleRequestFlags;
  g.id = 128;
  g.type = type;
  g.flr_no = flr_no;
  g.mdlver = op.lkono;
  g.px = op.px + 30.0f * original_rand_unit() - 15.0f;
  g.py = y;
  g.pz = op.pz + 30.0f * original_rand_unit() - 15.0f;
  g.sx = 50.0f;
  g.sy = 2.0f * original_rand_unit() - 1.0f;
  g.sz = 50.0f;
  g.ax = g.ay = 0;
  queue_global_ef(0);
}

// A falling piece's first frame: a drawn unit quad of the colour showing
// cell mdlver, random x and y spins of 10 to 20 degrees, blend 8/10 and the
// fall starting at loy.
void start_falling_piece(EffectSprite& op, std::uint32_t colour) {
  op.flg |= 0x6000000;
  set_quad_corners(op, -1, -1, 1, 1, colour);
  set_piece_cell(op, op.mdlver);
  op.wk0 = static_cast<std::uint16_t>(effect_degrees(10.0f * original_rand_unit() + 10.0f));
  op.dir = static_cast<std::uint16_t>(effect_degrees(10.0f * original_rand_unit() + 10.0f));
  op.blend_src = 8, op.blend_dst = 10;
  op.ani_ct = 0;
  op.ct0 = 0;
  op.vy = op.loy;
}

// The last drawn part takes the work's own fog.
void fog_last_piece_part(EffectSprite& op) {
  // Call this only after a push has added a part, since back() on an empty list is undefined.
  op.parts.back().own_fog = 1;
  op.parts.back().fog_rgb = op.fog_rgb;
}

}  // namespace

float& effect_water_level() { return water_level_value; }

// The cells lie on a 256-texel sheet in three bands: rows of five from v 0, rows of eight from v
// 144 and one row at v 240. Cell 17 is the third of the second band, so u is 64 and v 144. Cells
// below 0 count as 0. The size is taken from bsx, bsy and bsz, so repeated calls do not compound
// it; the bands scale it by 1.5, 0.875 and 0.375.
void set_piece_cell(EffectSprite& op, std::int32_t c) {
  float u = 0, v = 0, cell = 0, factor = 0;
  if (c < 15) {
    const std::int32_t k = c < 0 ? 0 : c;
    u = float(k % 5 * 48), v = float(k / 5 * 48), cell = 48, factor = 8;
  } else if (c <= 28) {
    u = float((c - 15) % 8 * 32), v = float((c - 15) / 8 * 32 + 144), cell = 32, factor = 7;
  } else {
    u = float((c - 29) * 16), v = 240, cell = 16, factor = 6;
  }
  const float s = cell / 256.0f;
  set_quad_uv(op, EffectUvRow{u / 256.0f, v / 256.0f, s, s});
  op.sx = op.bsx * s * factor;
  op.sy = op.bsy * s * factor;
  op.sz = op.bsz * s * factor;
}

// A type other than 0 asks for a ring of that type every lkono + 1 frames: with lkono 3 the
// counter passes it on the fourth frame. Type 0 asks for ring type 13 every 16 frames. A pause
// freezes the counter, so the rhythm resumes where it stopped.
void gkEff109(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  op.flg |= kEffectHiddenFlag;
  if (view.gm_flg & kPiecesPaused) return;
  if (op.type != 0) {
    if (++op.ct0 > op.lkono) {
      op.ct0 = 0;
      queue_effect_at(108, effect_position(op), op.type);
    }
  } else {
    op.ct0 = (op.ct0 + 1) & 15;
    if (op.ct0 == 0) queue_effect_at(108, effect_position(op), 13);
  }
}

void gkEff115(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  op.flg |= kEffectHiddenFlag;
  if (view.gm_flg & kPiecesPaused) return;
  EF& g = global_ef();
  auto head = [&](std::int32_t id, std::int32_t type, float scale_x, float scale_y, float scale_z) {
    g.flg = kPiecesRequestFlags;
    g.id = id;
    g.type = type;
    g.flr_no = 0;
    g.mdlver = 0;
    g.sx = scale_x, g.sy = scale_y, g.sz = scale_z;
    g.px = op.px, g.py = op.py, g.pz = op.pz;
    g.ay = op.ay;
  };
  // Type 1 requests on every unpaused frame, while type 2 requests once per command and clears
  // mode1 to wait for the next.
  if (op.type == 1) {
    head(15, 3, op.sx, op.sy, op.sz);
    queue_global_ef(0);
  } else if (op.type == 2) {
    if (!op.mode1) return;
    op.mode1 = 0;
    head(124, 0, op.sx * 0.1f, op.sy * 0.1f, op.sz * 0.1f);
    queue_global_ef(0);
  } else if (op.type == 0) {
    // k is the spray's strength and lives in fparam between frames. It is held at 1 until mode1 is
    // set, then drops by 0.01 a frame, so the fade lasts about 100 frames.
    float& k = op.fparam;
    std::int32_t n = 4;
    if (op.mode1) {
      k -= 0.01f;
      if (k <= 0.0f) {
        op.flg2 |= kPiecesSprayStop;
        op.mode1 = 0;
        return;
      }
      // The count shrinks with the strength: k 0.99 gives 3 steps and 4 requests, k 0.5 gives 2
      // steps and 3 requests.
      const std::int32_t steps = effect_truncate(4.0f * k);
      n = 1 + steps;
      op.ct1 ^= 1;
      if (steps == 0 && op.ct1 == 1) return;  // below 0.25 only every second frame
    } else {
      k = 1.0f;
    }
    // head() runs first in each pass because it writes the work's own position and angle, which
    // the scattered values then replace. The scatter shrinks with k, up to k / 2 on each axis and
    // 3k degrees of turn.
    for (std::int32_t m = 0; m < n; ++m) {
      head(15, 0, k * 0.5f, k * 0.5f, k * 0.5f);
      g.px = op.px + (original_rand_unit() - 0.5f) * k;
      g.py = op.py + (original_rand_unit() - 0.5f) * k;
      g.pz = op.pz + (original_rand_unit() - 0.5f) * k;
      g.ay = effect_add_degrees(op.ay, (6.0f * original_rand_unit() - 3.0f) * k);
      queue_global_ef(0);
    }
  }
}

void gkEff127(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  // Clearing mode0 makes types 0 and 1 start afresh, level included, once they are commanded and
  // the hold ends. Type 2 needs no command and ignores the hold.
  if (op.type < 2 && (op.mode1 == 0 || view.pl_hold)) {
    op.mode0 = 0;
    return;
  }
  if (op.mode0 == 0) {
    op.sx = 2.0f;
    // The counter starts at 0, 4, 8 or 12 by slot, so works started together in neighbouring slots
    // do not ripple on the same frame.
    op.ct0 = (op.own_slot & 3) * 4;
    water_level_value = 0;
    op.bpy = effect_ground_position(effect_position(op), "gkEff127");
    op.mode0 = 1;
    return;
  }
  ++op.ct0;
  if (op.type == 0) {
    if ((op.ct0 & 15) == 0) {
      EF& g = global_ef();
      g.flg = kRippleRequestFlags;
      g.id = 128;
      g.type = 0;
      g.flr_no = 0;
      g.mdlver = op.lkono;
      g.sx = op.sx, g.sy = 0, g.sz = op.sx;
      g.px = op.px, g.py = op.py, g.pz = op.pz;
      g.ax = g.ay = 0;
      queue_global_ef(0);
      // The size grows after the request, so the ripples go out at 2, 2.5, 3, 3.5 and then stay at
      // 4.
      if (op.sx < 4.0f) op.sx += 0.5f;
    }
  } else if (op.type == 1) {
    if (water_level_value > 0.5f && (op.ct0 & 7) == 0) {
      // Of every four ripples, three appear at a random height in the water. The fourth, on each
      // 32nd count, lies at the surface or 0.1 below it, as ct1 flips.
      if (op.ct0 & 31) {
        const float y = original_rand_unit() * water_level_value + 0.1f;
        ripple_request(op, 2, y, 2 + effect_truncate(2.0f * original_rand_unit()));
      } else {
        op.ct1 ^= 1;
        ripple_request(op, 1, water_level_value - float(op.ct1) * 0.1f, op.ct1);
      }
    }
    // At 0.018 a frame the level takes about 945 frames to reach 17.
    if (water_level_value < 17.0f) water_level_value += 0.018f;
    const BoneMatrix m = effect_node_matrix(0, 0, 5, "gkEff127");
    // The signal needs the water more than 1 unit above the node's height and is held back while
    // the mask bit is set.
    if (water_level_value > m.m[13] + 1.0f && !(view.pl_word3 & kPiecesSignalMask)) raise_effect_signal();
  } else if (op.type == 2) {
    if ((op.ct0 & 15) == 0) {
      // Only multiples of 16 get here, so random heights and surface ripples simply alternate.
      if (op.ct0 & 31) {
        const float y = original_rand_unit() * (op.py - op.bpy - 0.1f) + 0.1f;
        ripple_request(op, 2, y, 2 + effect_truncate(2.0f * original_rand_unit()));
      } else {
        op.ct1 ^= 1;
        ripple_request(op, 1, op.py - float(op.ct1) * 0.1f, op.ct1);
      }
    }
  }
}

void gkEff113(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  std::int32_t n = 0;
  float distance = 0, speed = 0, scale = 0;
  switch (op.type) {
    case 0: n = 64, distance = 1, speed = 0.5f, scale = 0.4f; break;
    case 1: n = view.stage == 1 && view.room == 9 ? 196 : 225, distance = 5, speed = 1, scale = 1.5f; break;
    case 2: n = 128, distance = 3, speed = 0.8f, scale = 1; break;
    default:
      // The work is ended before the throw, so a caller that catches it does not meet the same
      // work live again.
      op.flg = 0;
      throw std::runtime_error("gkEff113 type without an original fan");
  }
  EF& g = global_ef();
  g.flg = 1;
  g.id = 114;
  g.type = 0;
  g.flr_no = 0;
  g.sx = g.sy = g.sz = scale;
  // The head must be complete by now, because the spread fills in only angles, cell, position and
  // motion. The -1 leaves the texture group alone; gkEff114 sets its own.
  run_fan_spread(op, n, distance, speed, -1);
  op.flg = 0;
}

void run_fan_spread(const EffectSprite& op, std::int32_t n, float distance, float speed, std::int32_t tex_id) {
  EF& g = global_ef();
  const float h = std::sqrt(static_cast<float>(n));
  const std::int32_t columns = static_cast<std::int32_t>(h);
  for (std::int32_t m = 0; m < n; ++m) {
    // Counting from 1 shifts the grid by one place: with n 64 there are 8 columns, the first piece
    // is at row 0, column 1 and the last at row 8, column 0. Rows are then 15 degrees apart and
    // columns 17.5, before up to 15 degrees of scatter.
    const std::int32_t o = m + 1, row = o / columns, column = o % columns;
    g.ax = effect_add_degrees(op.ax, 30.0f * original_rand_unit() - 15.0f + 120.0f / h * float(row) - 60.0f);
    g.ay = effect_add_degrees(op.ay, 30.0f * original_rand_unit() - 15.0f + 140.0f / h * float(column) - 70.0f);
    // 4 and 55 share no factor, so any 55 pieces in a row show each cell from 0 to 54 once.
    g.mdlver = (4 * m) % 55;
    float r[16];
    matrix_unit(r);
    matrix_rotate_xyz(r, g.ax, g.ay, 0);
    NJS_VECTOR d;
    transform_vector(r, {0.0f, 0.0f, -1.0f}, d);
    g.px = op.px + d.x * distance;
    g.py = op.py + d.y * distance;
    g.pz = op.pz + d.z * distance;
    const float lo[3] = {d.x * speed, d.y * speed, d.z * speed};
    queue_global_ef(0, lo);
    // This must directly follow the queue call, since it patches the latest request.
    if (tex_id >= 0) last_effect_request().tex_id = tex_id;
  }
}

void gkEff114(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  if (op.mode0 == 0) {
    start_falling_piece(op, view.stage == 9 && view.room == 11 ? 0x60FFFFFFu : 0xC0FFFFFFu);
    op.tex_id = 31;
    op.mode0 = 1;
  }
  step_falling_piece(op, view, "gkEff114");
  // The fall ends at a fixed height, wherever the piece began; gkEff221 measures from its start
  // instead.
  if (op.py < -10.0f) {
    op.flg = 0;
    return;
  }
  op.special_draw = 1;
  // Only the drawing is skipped here; the piece has already moved this frame.
  if (!(view.world_flg & kPiecesEffectsDraw)) return;
  const std::uint32_t b = static_cast<std::uint32_t>(facing_brightness(op, view, 32)) & 0xFFu;
  op.own_fog = 1;
  // The multiplication copies the byte into all three channels: 0x20 becomes 0x202020.
  op.fog_rgb = b * 0x010101u;
  float m[16];
  matrix_unit(m);
  matrix_translate(m, op.px, op.py, op.pz);
  matrix_rotate_xyz(m, op.ax, op.ay, 0);
  matrix_scale(m, op.sx, op.sy, op.sz);
  // The drawn corners are a copy: the work's unit quad stays for the next frame.
  EffectVertex quad[4];
  for (int k = 0; k < 4; ++k) quad[k] = op.vtx[k];
  push_effect_quad_record(op, m, quad, op.tex_id, op.ani_ct, op.blend_src, op.blend_dst, true, true);
  fog_last_piece_part(op);
}

void run_piece_fan(EffectSprite& op, std::int32_t tex_id, std::int32_t flr_no) {
  if (!sprite_type_rule(op)) return;
  const std::int32_t n = op.lkono;
  EF& g = global_ef();
  g.sx = g.sy = g.sz = op.sx;
  g.id = 221;
  g.flg = 1;
  g.type = op.type;
  // gkEff221 tests bit 4 of this value to choose a turned quad, so even types, which send 0, get
  // the unturned sprite.
  g.flr_no = (op.type & 1) ? flr_no : 0;
  // A negative count must not reach the spread, where its square root would be NaN and the cast to
  // an integer undefined.
  if (n >= 1) run_fan_spread(op, n, op.sy, op.sz, tex_id);
  op.type = op.mode1 = 0;  // the producer waits for its next command
}

void gkEff221(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  float& end_height = op.fparam;
  if (op.mode0 == 0) {
    start_falling_piece(op, 0xFFFFFFFFu);
    // The piece lives until it has dropped 10 units: one starting at y 3 ends at -7. This first
    // frame draws it where it was placed, without a step.
    end_height = op.py - 10.0f;
    op.mode0 = 1;
  } else {
    step_falling_piece(op, view, "gkEff221");
    if (end_height >= op.py) {
      op.flg = 0;
      return;
    }
  }
  op.special_draw = 1;
  if (!(view.world_flg & kPiecesEffectsDraw)) return;
  const std::uint32_t b =
      (op.flr_no & 4) ? static_cast<std::uint32_t>(facing_brightness(op, view, 127)) & 0xFFu : 0u;
  op.own_fog = 1;
  op.fog_rgb = b * 0x010101u;
  if (op.tex_id < 0) throw std::runtime_error("gkEff221 without the texture group its producer patches in");
  EffectVertex quad[4];
  for (int k = 0; k < 4; ++k) quad[k] = op.vtx[k];
  if (op.flr_no & 4) {
    float m[16];
    matrix_unit(m);
    matrix_translate(m, op.px, op.py, op.pz);
    matrix_rotate_xyz(m, op.ax, op.ay, op.az);
    matrix_scale(m, op.sx, op.sy, op.sz);
    push_effect_quad_record(op, m, quad, op.tex_id, op.ani_ct, op.blend_src, op.blend_dst, true, true);
  } else {
    // The sprite record gets a position but no matrix, so the size has to go into the copied
    // corners.
    for (EffectVertex& v : quad) v.x *= op.sx, v.y *= op.sy, v.z *= op.sz;
    push_effect_sprite_record(op, effect_position(op), quad, op.tex_id, op.ani_ct, op.blend_src, op.blend_dst,
                              false);
  }
  fog_last_piece_part(op);
}

void run_hopping_piece(EffectSprite& op, std::int32_t child_id, bool follow, float gravity, std::string_view name) {
  float& e = op.fparam;  // the extra fall speed
  const auto heading = [&op] {
    float r[16];
    matrix_unit(r);
    matrix_rotate_xyz(r, op.ax, op.ay, 0);
    NJS_VECTOR v;
    transform_vector(r, {0.0f, 0.0f, op.sz}, v);
    op.vx = v.x, op.vy = v.y, op.vz = v.z;
  };
  op.flg |= kEffectHiddenFlag;
  // A new command is read only when type is 0, so one given during a hop waits in mode1 until the
  // emitter is back.
  if (op.type == 0) {
    op.type = op.mode1 & 0xFF;
    op.mode1 = 0;
  }
  if (op.type != 0 && op.ct0 == 0) {
    // Type 3 gives 6 frames, with children queued at counts 6, 4 and 2.
    op.ct0 = op.type * 2;
    heading();
    op.wx = op.px, op.wy = op.py, op.wz = op.pz;
    op.wk1 = op.ax, op.dir = op.ay, op.wk2 = op.az;
    e = 0;
    if (follow) op.lox = op.loy = op.loz = 0;
  }
  if (op.ct0 == 0) return;
  if ((op.ct0 & 1) == 0) queue_follow_effect(child_id, 1, op);
  op.px += op.vx;
  op.pz += op.vz;
  op.py += op.vy + e;
  if (follow) {
    op.lox += op.vx;
    op.loz += op.vz;
    op.loy += op.vy + e;
  } else {
    e -= 0.05f;
  }
  NJS_VECTOR p = effect_position(op);
  effect_wall_reflect(p, op.flg, 0.1f, 0.1f, op.ay, name);
  set_effect_position(op, p);
  // The velocity is rebuilt from the angles after the wall test, so a changed ay takes effect. It
  // also resets vy, so what the ground test below writes to vy lasts for one move only.
  heading();
  const float ground = effect_ground_position(effect_position(op), name);
  if (ground >= op.py) {
    if (op.vy < 0.0f) {
      // The factor 2 allows for heading() restoring the downward vy: with vy -0.2, e becomes 0.4,
      // and once vy is back the sum is 0.2 upward, before gravity.
      e = -2.0f * op.vy;
      op.vy = 0.0f;
    } else {
      // With a level or rising heading the fall is all in e: vy 0 and e -0.3 give one move of 0.3
      // upward, and the fall then builds up again from 0.
      op.vy = -(op.vy + e);
      e = 0.0f;
    }
  }
  if (follow) e -= gravity;
  if (--op.ct0 == 0) {
    op.px = op.wx, op.py = op.wy, op.pz = op.wz;
    op.ax = op.wk1, op.ay = op.dir, op.az = op.wk2;
    op.type = 0;  // the emitter waits at its start for the next mode1
  }
}

void gkEff165(EffectSprite& op, const PlayerView&, std::uint8_t&) { run_hopping_piece(op, 159, false, 0.05f, "gkEff165"); }
void gkEff170(EffectSprite& op, const PlayerView&, std::uint8_t&) { run_hopping_piece(op, 171, true, 0.1f, "gkEff170"); }

}  // namespace orvek

// The enemy fires: the burning pieces of the fire-breathing enemy and their
// manager, their sparks, the burning pool that lights them, two short
// flames, the fire-slap trigger, the spit fire, the burns on the player and
// the small fire of the crawling enemy.
#include <array>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_creature_support.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "enemies/zonzon_geometry.h"

namespace orvek {
namespace {

constexpr std::uint32_t kViewStop = 0x4;      // cb_flg: the game is stopped
constexpr std::int32_t kFireSound = 74499;

// Fire A: nine cells of 0.15625 x 0.1875 in two rows; fire B: eight cells
// of 0.15625 x 0.21875 in two rows.
constexpr std::array<EffectUvRow, 10> kFireA = {{{0, 0, 0.15625f, 0.1875f},
                                                 {0.1875f, 0, 0.15625f, 0.1875f},
                                                 {0.375f, 0, 0.15625f, 0.1875f},
                                                 {0.5625f, 0, 0.15625f, 0.1875f},
                                                 {0.75f, 0, 0.15625f, 0.1875f},
                                                 {0, 0.1875f, 0.15625f, 0.1875f},
                                                 {0.1875f, 0.1875f, 0.15625f, 0.1875f},
                                                 {0.375f, 0.1875f, 0.15625f, 0.1875f},
                                                 {0.5625f, 0.1875f, 0.15625f, 0.1875f},
                                                 kEffectUvEnd}};
constexpr std::array<EffectUvRow, 9> kFireB = {{{0, 0.46875f, 0.15625f, 0.21875f},
                                                {0.1875f, 0.46875f, 0.15625f, 0.21875f},
                                                {0.375f, 0.46875f, 0.15625f, 0.21875f},
                                                {0.5625f, 0.46875f, 0.15625f, 0.21875f},
                                                {0, 0.6875f, 0.15625f, 0.21875f},
                                                {0.1875f, 0.6875f, 0.15625f, 0.21875f},
                                                {0.375f, 0.6875f, 0.15625f, 0.21875f},
                                                {0.5625f, 0.6875f, 0.15625f, 0.21875f},
                                                kEffectUvEnd}};
// A grid of N cells has N + 1 rows, the extra one being the end row, so the caller passes 11 for
// the ten frames here.
constexpr auto kFlame274 = effect_uv_grid<10>(0, 0, 0.1875f, 0.1875f);
constexpr auto kFlame275 = effect_uv_grid<20>(0, 0, 0.21875f, 0.1875f);
constexpr std::array<std::array<EffectUvRow, 11>, 3> kFire252 = {effect_uv_grid<10>(0, 0, 0.125f, 0.125f),
                                                                 effect_uv_grid<10>(0, 0.25f, 0.125f, 0.125f),
                                                                 effect_uv_grid<10>(0, 0.5f, 0.125f, 0.125f)};
constexpr auto kBurn271 = effect_uv_grid<11>(0, 0.5f, 0.125f, 0.125f);
constexpr auto kBurn266 = effect_uv_grid<8>(0, 0.75f, 0.125f, 0.125f);

constexpr std::uint32_t kSparkColours[3] = {0x32230E, 0x1E1E0A, 0x50411C};

// These fires keep their growth in the work's factors, height first. gkEff_E00_Fire uses the same
// two as x and y scale, so the order is the other way round there.
float& height_factor(EffectSprite& w) { return w.factors[0]; }
float& width_factor(EffectSprite& w) { return w.factors[1]; }

// The view's turn: the axes flipped to the console's, then the camera's
// angles about Z, X and Y.
void fire_view_matrix(const PlayerView& view, float* m) {
  matrix_unit(m);
  matrix_scale(m, 1, -1, -1);
  if (view.aim_set) matrix_rotate_zxy(m, view.aim_ax, view.aim_ay, view.aim_az);
}

void queue_fire_spark(const EffectSprite& w) {
  EF& ef = global_ef();
  init_ef(ef);
  ef.id = 264;
  ef.type = 0;
  ef.px = w.px, ef.py = w.py + 5.0f, ef.pz = w.pz;
  queue_global_ef(0);
}

// The player's push out of the fire and its burn, for the fire pieces of
// types 0 and 1.
void fire_player_test(EffectSprite& w, const PlayerView& view) {
  ORVEK_ENEMY_PLAYER p{};
  if (effect_read_player(p, "gkEff_E12_Fire: plp")) {
    const float dx = p.px - w.px, dz = p.pz - w.pz;
    const float d = std::sqrt(dx * dx + dz * dz);
    const float reach = p.reach[0] + 2.5f;
    // A player at the exact centre has no direction to be pushed in and would divide by zero, so
    // the push asks for d > 0 while the burn does not. With a reach of 4, a player 3 units off in
    // x is moved to w.px + 4. Only x and z are written here; the full record follows on a hit.
    if (d < reach && d > 0.0f) {
      p.px = w.px + dx / d * reach;
      p.pz = w.pz + dz / d * reach;
      effect_player_exp0(72, p.px);
      effect_player_exp0(80, p.pz);
    }
    if (d < reach && w.ct1 == 0 && creature_player_hurtable(p) && !(view.cb_flg & kViewStop)) {
      const NJS_VECTOR dir{dx, 0.0f, dz};
      effect_player_damage_dir(dir);
      creature_mark_hit(p);
      creature_damage_kind(p, 2);
      p.hit_direction = point_behind_heading(p.ay, dir) ? 1 : 0;
      // The next burn can come 90 calls later: the counter is set here and first counted down at
      // the end of this same call.
      w.ct1 = 90;
      effect_write_player(p);
    }
  }
  if (w.ct1 > 0) --w.ct1;
}

void fire_light(const EffectSprite& w, float g, float b, float divisor) {
  effect_room_light1({w.px, w.py + 5.0f, w.pz}, {3.0f, g, b}, divisor);
}

void fire_start_sound(const EffectSprite& w) {
  if (!effect_check_play_enemy_se(kFireSound)) effect_call_enemy_se(effect_position(w), kFireSound);
}

// Modes 3 and 4 of a fire piece: it shrinks to (`height`, `width`) of its
// size, then fades as it shrinks on; false when it went out this frame (type
// 0 waits to be lit again, the others end).
bool fire_piece_dies_down(EffectSprite& op, float height, float width) {
  if (op.mode0 == 3) {
    width_factor(op) -= 0.01f;
    height_factor(op) -= 0.02f;
    if (height_factor(op) < height) {
      height_factor(op) = height;
      width_factor(op) = width;
      op.ct3 = 128;
      op.mode0 = 4;
    }
    return true;
  }
  op.ct3 -= 8;
  height_factor(op) -= 0.002f;
  width_factor(op) -= 0.001f;
  // ct3 was the spark delay before and is the alpha from mode 4 on. The sign test must come before
  // the shift, or a negative value would end up in the colour.
  if (op.ct3 < 0) {
    if (op.type == 0) op.mode0 = 5;
    else op.flg = 0;
    return false;
  }
  set_quad_colour(op, (static_cast<std::uint32_t>(op.ct3) << 24) | 0xFFFFFFu);
  return true;
}

void fire_sparks_clock(EffectSprite& w) {
  if (--w.ct3 <= 0) {
    queue_fire_spark(w);
    w.ct3 = 200 + creature_rand_int(200.0f);
  }
}

// The UV step and the factors of a fire piece, narrowed as its surface
// turns away from the view.
void fire_piece_uv(EffectSprite& w, const float* m, std::string_view name, const char* range_text) {
  if (w.mtn_no < 0 || w.mtn_no > 1) throw std::runtime_error(range_text);
  if (w.mtn_no == 0) step_uv_table_frame(w, kFireA, 10, 0.09375f, name);
  else step_uv_table_frame(w, kFireB, 9, 0.09375f, name);
  // The UV step has just rebuilt sx and sy from the base size, so multiplying them here doesn't
  // add up over the frames.
  w.sx *= width_factor(w);
  w.sy *= height_factor(w);
  // With wy at 0 the width depends on the turned (wx, wz): for a unit vector facing the view, z is
  // 1 or -1 and the width stays; edge on, z is 0 and it is halved.
  if (w.wy == 0.0f) {
    NJS_VECTOR turned;
    transform_vector(m, {w.wx, 0.0f, w.wz}, turned);
    w.sx *= 0.5f + std::fabs(turned.z) * 0.5f;
  }
}

void fire_self_draw(EffectSprite& w, const PlayerView& view) {
  mark_special_draw(w);
  if (view.world_flg & kCreatureEffectsDraw) gkEff_Draw3DSprite(w, 80, w.ani_ct, w.blend_src, w.blend_dst);
}

// One burn on the player: the offset's random parts in this order.
void burn_once(bool behind, float size_spread) {
  // The locals fix the order in which the random numbers are drawn; C++ leaves the order of call
  // arguments open, so they must not be moved into the call.
  const float x = 1.0f - 2.0f * original_rand_unit();
  const float y = 2.0f * original_rand_unit() - 0.5f;
  const float size = 0.5f + size_spread * original_rand_unit();
  const std::int32_t frames = 20 + creature_rand_int(10.0f);
  effect_player_fire(3, {x, y, behind ? 1.3f : -1.5f}, size, frames);
}

// The burn on the player of 271 and 266: linked to the player's node 3.
void burn_setup(EffectSprite& w, float base) {
  w.flg |= 0x4180080u;
  w.flg2 &= ~0x20u;
  set_effect_blend(w, 8, 10);
  w.tex_id = 9;
  set_quad_colour(w, 0xFFFFFFFFu);
  w.lox = 1.0f - 2.0f * original_rand_unit();
  w.loy = 2.0f * original_rand_unit() - 0.5f;
  // mode1 is the side the burn sits on, as in fire_burn_player: nonzero means behind, at 1.3,
  // otherwise in front at -1.5. It has to be set before this call and must not be reset by the
  // work's set-up.
  w.loz = w.mode1 != 0 ? 1.3f : -1.5f;
  w.lkwkp = nullptr;
  w.link_kind = 0;
  w.mtn_no = w.frm_no = 0;
  w.lkono = 3;
  w.bsx = w.bsy = base;
  w.ct0 = 255;
}

// The fire's burn of the player: 20 off the health, the hit marks, the side
// the work's mode1 names, the player written back, then four burns on the
// body.
void fire_burn_player(ORVEK_ENEMY_PLAYER& p, const EffectSprite& w) {
  p.hp -= 20;
  creature_mark_hit(p);
  creature_damage_kind(p, 4);
  p.hit_direction = static_cast<std::uint8_t>(w.mode1);
  effect_write_player(p);
  creature_player_burns(w.mode1 != 0, 0.3f);
}

}  // namespace

void creature_player_burns(bool behind, float size_spread) {
  for (int k = 0; k < 4; ++k) burn_once(behind, size_spread);
}

// mode0 drives the piece: 0 sets up, 1 grows, 2 burns, 3 and 4 die down, 6 waits. Type 0 is
// steered through mode1, where 1 lights it and 2 puts it out; types 1 and 2 run on ct0. Type 0
// draws itself, while the others add their quad to the part list of the manager that exp1 names.
// The shown flag is left alone, as the drawing happens here.
void gkEff_E12_Fire(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  switch (op.mode0) {
    case 0:
      op.tex_id = 80;
      op.ani_ct = 1;
      set_quad_colour(op, 0x80FFFFFFu);
      set_effect_blend(op, 8, 3);
      if (op.type == 0) {
        op.flg |= 0x4180000u;
        creature_quad(op, kCreatureHangingQuad);
        op.mtn_no = 0;
      } else {
        // Leaves out the billboard bit 0x100000, which type 0 sets: these pieces go through the
        // manager branch below, and it refuses that bit.
        op.flg |= 0x24080000u;
        creature_quad(op, kCreatureStandingQuad);
        op.mtn_no = creature_rand_int(2.0f);
      }
      op.frm_no = creature_rand_int(8.0f);
      // The size asked for becomes the base, since the UV step overwrites sx and sy on every drawn
      // frame.
      op.bsx = op.sx, op.bsy = op.sy;
      if (op.type == 1) op.ct0 = 200 + creature_rand_int(200.0f);
      if (op.type == 2) op.ct0 = 20;
      op.ct1 = 0;
      height_factor(op) = 0.2f;
      width_factor(op) = 1.0f;
      // This is the delay to the first spark; a random start below 300 keeps pieces lit together
      // from sparking together.
      op.ct3 = creature_rand_int(300.0f);
      if (op.type == 1) fire_light(op, 1.3f, 0.3f, 10.0f);
      op.mode0 = 1;
      op.mode1 = 0;
      if (op.type == 0) {
        // Type 0 stops here, before the sound, and waits; the others fall through and can already
        // be drawn in their first frame, at a height of 0.4.
        op.mode0 = 6;
        return;
      }
      fire_start_sound(op);
      [[fallthrough]];
    case 1:
      height_factor(op) += 0.2f;
      if (height_factor(op) > 1.0f) {
        height_factor(op) = 1.0f;
        op.mode0 = 2;
      }
      break;
    case 2:
      if (op.type == 1 || op.type == 2) {
        if (--op.ct0 <= 0) op.mode0 = 3;
      } else if (op.mode1 == 2) {
        op.mode0 = 3;
      }
      if (op.type == 0 || op.type == 1) fire_player_test(op, view);
      fire_sparks_clock(op);
      break;
    case 3:
    case 4:
      if (!fire_piece_dies_down(op, 0.8f, 0.9f)) return;
      break;
    case 6:
      if (op.mode1 == 1) op.mode0 = 1;
      return;
    default:
      return;
  }
  float m[16];
  fire_view_matrix(view, m);
  fire_piece_uv(op, m, "gkEff_E12_Fire", "gkEff_E12_Fire mtn_no outside uvtble[2]");
  if (op.type == 0) {
    fire_self_draw(op, view);
    return;
  }
  op.ay = gkEne_GetVectorAngle(m[8], m[10]);
  EffectSprite* manager = effect_work_by_index(op.exp1);
  // The index may by now belong to another effect, so the id is tested before anything is written
  // to that work.
  if (!manager || manager->id != 262) {
    effect_report("gkEff_E12_Fire: op->exp1 ohne gkEff_E12_FireManager");
    return;
  }
  // The manager's ct0 counts the pieces and stops them at 300; it goes up even when the view keeps
  // effects from being drawn.
  if (manager->ct0 >= 300) return;
  ++manager->ct0;
  if (!(view.world_flg & kCreatureEffectsDraw)) return;
  if (op.flg & 0x100000u) {
    effect_report("gkEff_E12_FireBurstDraw: flg 0x100000");
    return;
  }
  float m2[16];
  matrix_unit(m2);
  matrix_translate(m2, op.px, op.py, op.pz);
  matrix_rotate_zyx(m2, op.ax, op.ay, op.az);
  matrix_scale(m2, op.sx, op.sy, op.sz);
  // A copy, because the emitter writes the transformed corners back; on op.vtx itself the
  // transform would pile up frame by frame.
  EffectVertex quad[4];
  for (int k = 0; k < 4; ++k) quad[k] = op.vtx[k];
  push_effect_quad_record(*manager, m2, quad, 80, manager->ani_ct, manager->blend_src, manager->blend_dst, true,
                          false);
  manager->parts.back().point_filter = 1;
}

void gkEff_E12_FireSpark(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  if (op.mode0 == 0) {
    reserve_particle_work_quads(op);
    if (!gkSetExtraEffectWork(op)) {
      op.flg = 0;
      return;
    }
    P_WRK& pw = effect_particle_work(op, "gkEff_E12_FireSpark");
    // All 16 particles are moved, but the emitter draws a quad for every two, so 8 are seen.
    pw.count = 16;
    for (int k = 0; k < 16; ++k) {
      const float x = op.px - 2.0f * original_rand_unit() - 1.0f;
      const float y = op.py + 5.0f * original_rand_unit();
      const float z = op.pz - 2.0f * original_rand_unit() - 1.0f;
      pw.pos[k] = {x, y, z};
      const float s = 0.1f + 0.1f * original_rand_unit();
      const std::int32_t h = creature_rand_int(65536.0f);
      const float vy = 0.5f + 0.5f * original_rand_unit();
      pw.vel[k] = {-angle_sin(h) * s, vy, -angle_cos(h) * s};
    }
    pw.w = 0.1f;
    pw.h = 0.15f;
    op.ct0 = 30 + creature_rand_int(20.0f);
    op.ct2 = 255;
    op.flg |= 0x20000000u;
    set_effect_blend(op, 8, 10);
    op.mode0 = 1;
    return;
  }
  P_WRK& pw = effect_particle_work(op, "gkEff_E12_FireSpark");
  for (int k = 0; k < pw.count && k < 48; ++k) {
    NJS_VECTOR& v = pw.vel[k];
    v.x += 0.06f * original_rand_unit() - 0.03f;
    v.y += 0.1f * original_rand_unit() - 0.05f;
    v.z += 0.06f * original_rand_unit() - 0.03f;
    pw.pos[k].x += v.x, pw.pos[k].y += v.y, pw.pos[k].z += v.z;
    v.x *= 0.95f, v.y *= 0.95f, v.z *= 0.95f;
  }
  pw.colour = (static_cast<std::uint32_t>(op.ct2) << 24) | kSparkColours[creature_rand_int(3.0f)];
  // Fades over the last 30 calls by 8 each, 240 in all, which leaves ct2 at 15, so it can't go
  // negative before it is shifted into the colour. The last frame drawn has alpha 31.
  if (op.ct0 < 30) op.ct2 -= 8;
  if (op.ct0-- == 0) {
    op.flg = 0;
    release_extra_effect_work(op);
    return;
  }
  mark_special_draw(op);
  if (view.world_flg & kCreatureEffectsDraw)
    push_particle_work_quads(op, pw, 4, creature_rand_int(4.0f), op.blend_src, op.blend_dst, true,
                             (op.flg & 0x20000000u) != 0);
}

// Type 0 lies still until mode1 is set; other types count ct0 down, then burn a nearby player and
// queue a fire at the pool. Both then darken and fade, after which type 0 stays on unseen in mode
// 4 and the others end.
void gkEff_E12_FrameLiquid(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (op.mode0 == 0) {
    op.tex_id = 80;
    creature_quad(op, kCreatureFlatQuad);
    set_quad_colour(op, 0xFF6E0000u);
    op.flg |= 0x4000000u;
    set_effect_blend(op, 8, 3);
    op.mode0 = 1;
    op.mode1 = 0;
  }
  switch (op.mode0) {
    case 1:
      if (op.type == 0) {
        if (op.mode1 != 0) op.mode0 = 2, op.ct0 = 110;
        break;
      }
      if (op.ct0-- != 0) break;
      {
        bool near = false;
        ORVEK_ENEMY_PLAYER p{};
        if (effect_read_player(p, "gkEff_E12_FrameLiquid: plp")) {
          const float dx = p.px - op.px, dz = p.pz - op.pz;
          near = std::sqrt(dx * dx + dz * dz) < p.reach[0] + 3.5f;
          if (near && creature_player_hurtable(p)) {
            const NJS_VECTOR pool = effect_position(op);
            effect_player_damage_dir(pool);
            p.hp -= 20;
            creature_mark_hit(p);
            creature_damage_kind(p, 4);
            const bool behind = point_behind_heading(p.ay, pool);
            p.hit_direction = behind ? 1 : 0;
            effect_write_player(p);
            creature_player_burns(behind, 1.0f);
          }
        }
        EF& ef = global_ef();
        init_ef(ef);
        ef.id = 263;
        // Type 2 is chosen whenever the player stood within reach, even if it couldn't be hurt
        // just then.
        ef.type = near ? 2 : 1;
        // With wy above 0 the fire stands right at the pool; otherwise it is moved out by half the
        // vector w, so that wx = 1 shifts it by 0.5 in x.
        if (op.wy > 0.0f) ef.px = op.px, ef.py = op.py, ef.pz = op.pz;
        else ef.px = op.px + 0.5f * op.wx, ef.py = op.py + 0.5f * op.wy, ef.pz = op.pz + 0.5f * op.wz;
        ef.sx = 2.0f, ef.sy = 2.0f + original_rand_unit(), ef.sz = 1.0f;
        queue_global_ef(0);
        // The vector and exp1 go onto the request just queued, each with its set flag, so the new
        // fire takes over the pool's values.
        EF& last = last_effect_request();
        last.w_set = 1;
        last.wx = op.wx, last.wy = op.wy, last.wz = op.wz;
        last.exp1_set = 1;
        last.exp1 = op.exp1;
      }
      op.mode0 = 2;
      // 110 is 0x6E, the red of the starting colour, so the darkening in mode 2 begins without a
      // jump and reaches black as ct0 comes to 0.
      op.ct0 = 110;
      break;
    case 2:
      set_quad_colour(op, 0xFF000000u | (static_cast<std::uint32_t>(op.ct0) << 16));
      if (op.ct0-- == 0) op.mode0 = 3, op.ct0 = 255;
      break;
    case 3:
      op.ct0 -= 5;
      if (op.ct0 < 0) {
        if (op.type == 0) op.mode0 = 4;
        else op.flg = 0;
        return;
      }
      set_quad_colour(op, static_cast<std::uint32_t>(op.ct0) << 24);
      break;
    default:
      return;
  }
  shown = 1;
}

// ct1 is a delay in calls during which nothing is drawn, ct0 the burning time. Set-up runs on into
// mode 1 in the same call, so with ct1 at 0 the flame is drawn at once. The fade from 255 by 8
// gives 31 more frames, down to alpha 7.
void gkEff_E12_Fire2(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  if (op.mode0 == 0) {
    op.tex_id = 8;
    op.ani_ct = 0;
    set_quad_colour(op, 0xFF808080u);
    op.flg |= 0x4180000u;
    set_effect_blend(op, 8, 10);
    creature_quad(op, kCreatureHangingQuad);
    op.mtn_no = 0;
    op.frm_no = creature_rand_int(8.0f);
    height_factor(op) = width_factor(op) = 1.0f;
    op.ct3 = 255;
    op.bsx = op.sx, op.bsy = op.sy, op.bsz = op.sz;
    op.mode0 = 1;
  }
  if (op.mode0 == 1) {
    if (op.ct1 != 0) {
      --op.ct1;
      return;
    }
    op.mode0 = 2;
  } else if (op.mode0 == 2) {
    if (op.ct0-- <= 0) op.mode0 = 3;
  } else if (op.mode0 == 3) {
    op.ct3 -= 8;
    if (op.ct3 < 0) {
      op.flg = 0;
      return;
    }
    set_quad_colour(op, (static_cast<std::uint32_t>(op.ct3) << 24) | 0xFFFFFFu);
  }
  step_uv_table_frame(op, kFlame274, 11, 0.09375f, "gkEff_E12_Fire2");
  op.sx *= width_factor(op);
  op.sy *= height_factor(op);
  mark_special_draw(op);
  if (view.world_flg & kCreatureEffectsDraw) gkEff_Draw3DSprite(op, 8, op.ani_ct, op.blend_src, op.blend_dst);
}

void gkEff_E12_Fire3(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  if (op.mode0 == 0) {
    op.tex_id = 9;
    op.ani_ct = 0;
    set_quad_colour(op, 0xFFFFFFFFu);
    op.flg |= 0x4180000u;
    set_effect_blend(op, 8, 10);
    creature_quad(op, kCreatureHangingQuad);
    op.frm_no = creature_rand_int(9.0f);
    op.ct3 = 255;
    op.bsx = op.sx, op.bsy = op.sy, op.bsz = op.sz;
    op.mode0 = 1;
  } else if (op.mode0 == 1) {
    // The set-up call has already stepped the frame, so 0 here means that the table has wrapped,
    // and the flame ends after one pass.
    if (op.frm_no == 0) {
      op.flg = 0;
      return;
    }
    if (op.frm_no > 7) {
      // Frames 8 to 19 are at most twelve steps, taking alpha from 239 down to 63.
      op.ct3 = std::max(op.ct3 - 16, 16);
      set_quad_colour(op, (static_cast<std::uint32_t>(op.ct3) << 24) | 0xFFFFFFu);
    }
  }
  step_uv_table_frame(op, kFlame275, 21, 0.1875f, "gkEff_E12_Fire3");
  op.px += op.vx, op.py += op.vy, op.pz += op.vz;
  op.vx *= 0.9f, op.vy *= 0.9f, op.vz *= 0.9f;
  op.vx += 0.04f * original_rand_unit() - 0.02f;
  op.vz += 0.04f * original_rand_unit() - 0.02f;
  // The random push in y has no negative half, so the flame tends to gain height while x and z
  // only jitter.
  op.vy += 0.03f * original_rand_unit();
  mark_special_draw(op);
  if (view.world_flg & kCreatureEffectsDraw) gkEff_Draw3DSprite(op, 9, op.ani_ct, op.blend_src, op.blend_dst);
}

// A trigger without a picture of its own, hence hidden on every call. A mode1 of 1 or 2 fires once
// and is cleared; 3 is kept, so the call repeats each frame until mode1 is changed. Without an
// owner the request stays pending.
void gkEff276(EffectSprite& op, const PlayerView&, std::uint8_t&) {
  op.flg |= kEffectHiddenFlag;
  if (!op.lkwkp) return;
  if (op.mode1 == 1 || op.mode1 == 2) {
    effect_fire_binta(op.lkwkp, op.mode1 - 1);
    op.mode1 = 0;
  } else if (op.mode1 == 3) {
    effect_fire_binta(op.lkwkp, 2);
  }
}

// Runs much the same modes as gkEff_E12_Fire, but tests the player once, at set-up, instead of
// while burning, and draws itself for every type instead of going through a manager.
void gkEff_E14_Fire(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  switch (op.mode0) {
    case 0: {
      op.tex_id = 80;
      op.ani_ct = 1;
      set_quad_colour(op, 0x80FFFFFFu);
      set_effect_blend(op, 8, 3);
      op.flg |= 0x24080000u;
      creature_quad(op, kCreatureStandingQuad);
      op.mtn_no = op.type == 0 ? 0 : creature_rand_int(2.0f);
      op.frm_no = creature_rand_int(8.0f);
      op.bsx = op.sx, op.bsy = op.sy;
      op.ct0 = 20;
      op.ct1 = 0;
      height_factor(op) = 0.2f;
      width_factor(op) = 1.0f;
      op.ct3 = creature_rand_int(300.0f);
      if (op.type == 1) fire_light(op, 1.8f, 0.7f, 0.0f);
      ORVEK_ENEMY_PLAYER p{};
      if (effect_read_player(p, "gkEff_E14_Fire: plp")) {
        const float dx = p.px - op.px, dz = p.pz - op.pz;
        // Must stay ahead of the reset of mode1 below, since fire_burn_player still reads it as
        // the side of the hit. It runs for type 0 too, before that type goes to wait.
        if (std::sqrt(dx * dx + dz * dz) < p.reach[0] + 2.5f && creature_player_hurtable(p)) fire_burn_player(p, op);
      }
      op.mode0 = 1;
      op.mode1 = 0;
      if (op.type == 0) {
        op.mode0 = 6;
        return;
      }
      fire_start_sound(op);
      [[fallthrough]];
    }
    case 1:
      height_factor(op) += 0.2f;
      if (height_factor(op) > 1.0f) {
        height_factor(op) = 1.0f;
        op.mode0 = 2;
      }
      break;
    case 2:
      if (op.type != 0) {
        if (--op.ct0 <= 0) op.mode0 = 3;
      } else if (op.mode1 == 2) {
        op.mode0 = 3;
      }
      fire_sparks_clock(op);
      break;
    case 3:
    case 4:
      if (!fire_piece_dies_down(op, 0.6f, 0.8f)) return;
      break;
    case 5:
      break;
    case 6:
      if (op.mode1 == 1) op.mode0 = 1;
      return;
    default:
      return;
  }
  float m[16];
  fire_view_matrix(view, m);
  fire_piece_uv(op, m, "gkEff_E14_Fire", "gkEff_E14_Fire mtn_no outside uvtble[2]");
  op.ay = gkEne_GetVectorAngle(m[8], m[10]);
  fire_self_draw(op, view);
}

void gkEff_E14_Fire2(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (op.mode0 == 0) {
    burn_setup(op, 2.0f);
    op.mode0 = 1;
  } else if (op.mode0 == 1) {
    if (op.frm_no == 0) {
      op.flg = 0;
      return;
    }
    // Closes a tenth of the gap to 0.3 each frame: 2.0 becomes 1.83, then about 1.68.
    op.bsx += (0.3f - op.bsx) * 0.1f;
    op.bsy += (0.3f - op.bsy) * 0.1f;
  }
  step_uv_table_frame(op, kBurn271, 12, 0.125f, "gkEff_E14_Fire2");
  shown = 1;
}

// Damage and picture come apart: after a wait of 40 frames or a few more the player is hurt if
// possible, and one call later the burn starts to play whether or not it was. It plays its table
// once and ends.
void gkEff_E12_FloorBlood2(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  switch (op.mode0) {
    case 0:
      op.ct0 = 40 + creature_rand_int(10.0f);
      op.mode0 = 1;
      return;
    case 1: {
      if (op.ct0-- > 0) return;
      ORVEK_ENEMY_PLAYER p{};
      if (effect_read_player(p, "gkEff_E12_FloorBlood2: plp") && creature_player_hurtable(p)) fire_burn_player(p, op);
      op.mode0 = 2;
      return;
    }
    case 2:
      burn_setup(op, 2.5f);
      op.mode0 = 3;
      break;
    case 3:
      if (op.frm_no == 0) {
        op.flg = 0;
        return;
      }
      break;
    default:
      return;
  }
  step_uv_table_frame(op, kBurn266, 9, 0.125f, "gkEff_E12_FloorBlood2");
  shown = 1;
}

void gkEff_E00_Fire(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  // While the owner is hidden the whole state stands still, ct0 included, and goes on from there
  // later.
  if (op.lkwkp && creature_owner_hidden(op.lkwkp)) return;
  // The drawn scale grows toward the request's scale and shrinks at the end;
  // the UV step multiplies it by the cell's size.
  float& scale_x = op.factors[0];
  float& scale_y = op.factors[1];
  switch (op.mode0) {
    case 0:
      op.flg |= 0x4180000u;
      op.tex_id = 8;
      set_quad_colour(op, 0x80FFFFFFu);
      op.bsx = op.sx, op.bsy = op.sy, op.bsz = op.sz;
      scale_x = scale_y = 0.1f;
      set_effect_blend(op, 8, 10);
      op.mtn_no = op.frm_no = 0;
      op.mode0 = 1;
      break;
    case 1:
      // The first table plays once while the flame grows. The scale closes only 1/32 of the gap
      // each frame, 0.1 to about 0.128 for a base of 1, so it is set to full when the looping
      // second table takes over.
      if (op.frm_no == 0) {
        op.mtn_no = 1;
        op.mode0 = 2;
        op.frm_no = creature_rand_int(10.0f);
        scale_x = op.bsx, scale_y = op.bsy;
      }
      scale_x += (op.bsx - scale_x) * 0.03125f;
      scale_y += (op.bsy - scale_y) * 0.03125f;
      break;
    case 2:
      // The third table starts at frame 0 in this same call and is stepped below, so mode 3
      // doesn't mistake the start for the wrap.
      if (op.ct0-- <= 0) op.mtn_no = 2, op.mode0 = 3, op.frm_no = 0;
      break;
    case 3:
      if (op.frm_no == 0) {
        op.flg = 0;
        return;
      }
      scale_x += (0.01f - scale_x) * 0.03125f;
      scale_y += (0.01f - scale_y) * 0.03125f;
      break;
    default:
      break;
  }
  if (op.mtn_no < 0 || op.mtn_no > 2) {
    effect_report("gkEff_E00_Fire: mtn_no ausserhalb uvtble[3]");
    op.flg = 0;
    return;
  }
  // With mtn_no in 0 to 2 and frm_no in 0 to 9, the step below stays inside its 11 rows and can't
  // throw between the swap of bsx and its restore.
  if (op.frm_no > 9) op.frm_no = 9;
  if (op.frm_no < 0) {
    effect_report("gkEff_E00_Fire: frm_no negativ");
    op.flg = 0;
    return;
  }
  // The step multiplies by bsx and bsy, so the animated scale is put there for the call. The real
  // base must come back afterwards, because it is what the growth aims at.
  const float base_x = op.bsx, base_y = op.bsy;
  op.bsx = scale_x, op.bsy = scale_y;
  step_uv_table_frame(op, kFire252[static_cast<std::size_t>(op.mtn_no)], 11, 0.125f, "gkEff_E00_Fire");
  op.bsx = base_x, op.bsy = base_y;
  shown = 1;
}

}  // namespace orvek

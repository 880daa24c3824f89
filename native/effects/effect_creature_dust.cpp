// Loose matter and small markers of the creatures: the burrower's sand puff,
// grains and trickle, the moth's scale cloud, the crawler's dust puff, the
// turning screen tint, the bouncing damage point and the scope's red glint.
#include <array>
#include <cmath>
#include <cstring>

#include "assets/angles.h"
#include "effects/effect_creature_support.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "world/collision_primitives.h"

namespace orvek {
namespace {

// The sand puff tables.
constexpr auto kSand0 = creature_uv_ramp<11>({0.3125f, 0.09375f, 0.03125f, 0.03125f},
                                             {0.8125f, 0.015625f, 0.15625f, 0.125f});
constexpr auto kSand1 = creature_uv_ramp<14>({0.3125f, 0.25f, 0.03125f, 0.03125f},
                                             {0.8125f, 0.25f, 0.15625f, 0.15625f});
constexpr auto kSand2 = creature_uv_ramp<15>({0, 0.4453125f, 0.1875f, 0.1875f}, {0.75f, 0.80859375f, 0.1875f, 0.1875f});
constexpr auto kSand3 = creature_uv_ramp<14>({0.3125f, 0.09375f, 0.03125f, 0.03125f},
                                             {0.8125f, 0.015625f, 0.15625f, 0.125f});
constexpr auto kSand4 = creature_uv_ramp<14>({0.3125f, 0.25f, 0.03125f, 0.03125f}, {0.8125f, 0.25f, 0.1875f, 0.1875f});
constexpr auto kSand5 = creature_uv_ramp<10>({0, 0.5625f, 0.1875f, 0.1875f}, {0.75f, 0.75f, 0.1875f, 0.1875f});
// Indexed by mdlver * 3 + type: mdlver 1 with type 2 gives 5, kSand5. The rows have static
// storage, so the span kept in op.uvp stays valid for the effect's life.
const std::array<std::span<const EffectUvRow>, 6> kSandTables = {kSand0, kSand1, kSand2, kSand3, kSand4, kSand5};

constexpr std::uint32_t kSandColours[3] = {0xFF332417, 0xFF322320, 0xFF211816};
constexpr std::uint32_t kScaleColours[3] = {0x0C180A, 0x0B1405, 0x0A1B07};

// One row per frame: 3 single rows, then 2 + 2 + 3 + 3 + 9 repeated ones make 22, and the end mark
// takes index 22. Changing a repeat count means changing the array size and the end index too.
constexpr std::array<EffectUvRow, 23> kDustTable = [] {
  std::array<EffectUvRow, 23> rows{};
  rows[0] = {0.25f, 0, 0.125f, 0.125f};
  rows[1] = {0.5f, 0, 0.125f, 0.125f};
  rows[2] = {0.75f, 0, 0.125f, 0.125f};
  std::size_t k = 3;
  const auto put = [&](float u, float v, int n) {
    for (int i = 0; i < n; ++i) rows[k++] = {u, v, 0.1875f, 0.1875f};
  };
  put(0, 0.125f, 2);
  put(0.375f, 0.125f, 2);
  put(0.1875f, 0.3125f, 3);
  put(0, 0.5f, 3);
  put(0.375f, 0.5f, 9);
  rows[22] = kEffectUvEnd;
  return rows;
}();

}  // namespace

void gkEff_E02_SandDust(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (op.mode0 == 0) {
    creature_quad(op, kCreatureHangingQuad);
    set_quad_colour(op, 0xFF404040u);
    op.flg |= 0x4180000u;
    set_effect_blend(op, 8, 3);
    op.ani_ct = 0;
    op.tex_id = op.mdlver + 82;
    // The requested size is kept here because sx and sy are computed anew from it each frame.
    op.bsx = op.sx, op.bsy = op.sy;
    op.ct0 = op.ct1 = 0;
    // The unsigned conversion turns a negative index into a huge one, so the single comparison
    // below catches both ends.
    const std::uint32_t table = static_cast<std::uint32_t>(op.mdlver) * 3u + static_cast<std::uint32_t>(op.type);
    if (table >= 6u) {
      effect_report("gkEff_E02_SandDust: uvtble[type + mdlver*3] ausserhalb");
      op.flg = 0;
      return;
    }
    op.mode0 = 1;
    op.uvp = kSandTables[table];
  }
  const EffectUvRow row = effect_uv_row(op, op.ct1, "gkEff_E02_SandDust");
  // A negative u marks the end of the table, and the puff's life is simply the table's length.
  if (row.u < 0.0f) {
    op.flg = 0;
    return;
  }
  ++op.ct1;
  op.px += op.vx, op.py += op.vy, op.pz += op.vz;
  // Type 2 keeps its speed, while the others lose a tenth per frame; the downward pull applies to
  // them all.
  if (op.type != 2) op.vx *= 0.9f, op.vz *= 0.9f, op.vy *= 0.9f;
  op.vy -= 0.1f;
  set_quad_uv(op, row);
  // The size follows the picture's share of the texture: a width of 0.03125 gives 0.5 times the
  // base size, 0.1875 gives 3 times. The puff thus grows as its table runs on.
  op.sx = row.w * op.bsx * 16.0f;
  op.sy = row.h * op.bsy * 16.0f;
  shown = 1;
}

void gkEff_E02_SandParticle(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  if (op.mode0 == 0) {
    reserve_particle_work_quads(op);
    // From here on the work owns extra memory, so each later path that clears flg also releases
    // it.
    if (!gkSetExtraEffectWork(op)) {
      op.flg = 0;
      return;
    }
    P_WRK& pw = effect_particle_work(op, "gkEff_E02_SandParticle");
    pw.count = 16;
    if (static_cast<std::uint32_t>(op.type) >= 3u) {
      effect_report("gkEff_E02_SandParticle: type ausserhalb col[3]");
      op.flg = 0;
      release_extra_effect_work(op);
      return;
    }
    // The difference of two draws lies around 0, so values near the centre are likelier than those
    // at the edge: centre 10, by 2, draws 0.75 and 0.25 give 11. Two separate statements fix the
    // order of the draws, which a single expression would leave open.
    const auto spread = [](float centre, float by) {
      const float a = original_rand_unit();
      const float b = original_rand_unit();
      return centre + (a - b) * by;
    };
    for (int k = 0; k < 16; ++k) {
      pw.pos[k].x = spread(op.px, op.sx);
      pw.pos[k].y = spread(op.py, op.sy);
      pw.pos[k].z = spread(op.pz, op.sz);
      // bsx, bsy and bsz hold the spread of the speeds here, not a base size.
      pw.vel[k].x = spread(op.vx, op.bsx);
      pw.vel[k].y = spread(op.vy, op.bsy);
      pw.vel[k].z = spread(op.vz, op.bsz);
    }
    pw.w = pw.h = 1.0f;
    pw.colour = kSandColours[op.type];
    op.ct0 = static_cast<std::int32_t>(10.0f + 10.0f * original_rand_unit());
    op.flg |= 0x20000000u;
    op.mode0 = 1;
    return;
  }
  P_WRK& pw = effect_particle_work(op, "gkEff_E02_SandParticle");
  // Both bounds are needed: count says how many grains are in use, and 48 caps the index whatever
  // count holds.
  for (int k = 0; k < pw.count && k < 48; ++k) {
    pw.pos[k].x += pw.vel[k].x, pw.pos[k].y += pw.vel[k].y, pw.pos[k].z += pw.vel[k].z;
    pw.vel[k].y -= 0.4f;
    pw.vel[k].x *= 0.8f, pw.vel[k].z *= 0.8f;
  }
  // Tested before the decrement, so a counter of 10 gives ten drawn frames and the work ends on
  // the eleventh.
  if (op.ct0-- == 0) {
    op.flg = 0;
    release_extra_effect_work(op);
    return;
  }
  mark_special_draw(op);
  if (view.world_flg & kCreatureEffectsDraw) push_particle_work_quads(op, pw, 0, 0, op.blend_src, op.blend_dst, false, false);
}

// A source that stays in place: it waits about 120 to 150 steps, perhaps asks for an effect 254,
// and starts over. Nothing here ends it.
void gkEff255(EffectSprite& op, const PlayerView&, std::uint8_t&) {
  if (op.mode0 == 0) {
    op.ct0 = static_cast<std::int32_t>(30.0f * original_rand_unit() + 120.0f);
    op.mode0 = 1;
    return;
  }
  if (op.ct0-- != 0) return;
  // Reset before the chance is drawn, so the wait begins again whether or not a grain trickle is
  // asked for.
  op.mode0 = 0;
  // Lets about three in ten waits through.
  if (original_rand_unit() >= 0.3f) return;
  EF& ef = global_ef();
  init_ef(ef);
  ef.id = 254;
  ef.type = 0;
  ef.px = op.px, ef.py = op.py, ef.pz = op.pz;
  queue_global_ef(0);
  // The scales go into the queued request and not into the global one, so this must follow
  // queue_global_ef.
  EF& last = last_effect_request();
  last.sx = last.sy = last.sz = 3.0f;
  last.bs_set = 1;
  last.bsx = 0.2f, last.bsy = 0.3f, last.bsz = 0.2f;
}

void gkEff026(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (op.mode0 == 0) {
    op.tex_id = 2;
    op.ani_ct = 0;
    set_effect_blend(op, 8, 6);
    op.vtx[0].u = 0.75f, op.vtx[0].v = 0;
    op.vtx[1].u = 0.875f, op.vtx[1].v = 0;
    op.vtx[2].u = 0.75f, op.vtx[2].v = 0.125f;
    op.vtx[3].u = 0.875f, op.vtx[3].v = 0.125f;
    op.px = 320.0f * original_rand_unit() + 160.0f;
    op.py = 240.0f * original_rand_unit() + 120.0f;
    op.sx = 1024.0f;
    op.fparam = 2.0f * original_rand_unit() - 1.0f;
    op.mode0 = 1;
  }
  // Queues its own successor on the 16th step if ct1 began at 0. That is halfway through the 32
  // steps of a tint, so the next one rises while this one fades.
  if (op.ct1++ == 15) queue_effect_at(26, {0, 0, 0}, 0);
  // fparam is a turn of up to one degree per step either way; 182.04445 is 65536 / 360. The cast
  // to 16 bits wraps the angle at a full turn.
  op.az = static_cast<std::int32_t>(
      static_cast<std::uint16_t>(op.az + static_cast<std::int32_t>(op.fparam * 182.04445f)));
  // Runs through half a turn in 32 steps of 1024 and ends on the wrap to 0. Within that range the
  // sine isn't negative, and the alpha peaks at 128 when ct0 is 16384.
  op.ct0 = (op.ct0 + 1024) & 0x7FFF;
  if (op.ct0 == 0) {
    op.flg = 0;
    return;
  }
  const std::uint32_t alpha = static_cast<std::uint32_t>(static_cast<std::int32_t>(angle_sin(op.ct0) * 128.0f));
  set_quad_colour(op, (alpha << 24) | 0xC8B440u);
  // The corners sit at 45 and 135 degrees to both sides of the angle, so sx is the distance from
  // centre to corner: 1024 gives a square about 1448 wide.
  const std::int32_t turns[4] = {op.az - 8192, op.az + 8192, op.az - 24576, op.az + 24576};
  for (int k = 0; k < 4; ++k) {
    op.vtx[k].x = op.px + angle_sin(turns[k]) * op.sx;
    op.vtx[k].y = op.py + angle_cos(turns[k]) * op.sx;
    op.vtx[k].z = 0;
  }
  op.vtx_n = 4;
  mark_draw2d_tex(op);
  shown = 1;
}

void gkEff_E06_Rinpun(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  if (op.mode0 == 0) {
    reserve_particle_work_quads(op);
    if (!gkSetExtraEffectWork(op)) {
      op.flg = 0;
      return;
    }
    P_WRK& pw = effect_particle_work(op, "gkEff_E06_Rinpun");
    pw.count = 32;
    for (int k = 0; k < 32; ++k) {
      const float x = op.px + 10.0f * original_rand_unit() - 5.0f;
      const float y = op.py + 3.0f * original_rand_unit() - 1.5f;
      const float z = op.pz + 10.0f * original_rand_unit() - 5.0f;
      pw.pos[k] = {x, y, z};
      const float s = 0.2f * original_rand_unit() + 0.1f;
      pw.vel[k].x = -angle_sin(op.ay) * s;
      pw.vel[k].z = -angle_cos(op.ay) * s;
      const float r = original_rand_unit();
      // The type mirrors the vertical start: from -0.1 to 0.2 when it is set, from -0.2 to 0.1
      // when it is 0.
      pw.vel[k].y = op.type != 0 ? 0.3f * r - 0.1f : 0.1f - 0.3f * r;
    }
    pw.w = op.sx, pw.h = op.sy;
    op.ct0 = static_cast<std::int32_t>(30.0f * original_rand_unit() + 30.0f);
    ORVEK_ENEMY_PLAYER p{};
    if (!effect_read_player(p, "gkEff_E06_Rinpun: plp->flg")) {
      op.flg = 0;
      release_extra_effect_work(op);
      return;
    }
    // ct1 is the cloud's permission to hurt, decided once at the start from the player's flag and
    // cleared after a hit.
    op.ct1 = (p.flg & 0x4u) == 0 ? 1 : 0;
    op.ct2 = 255;
    op.tex_id = 1 + creature_rand_int(4.0f);
    op.flg |= 0x20000000u;
    op.flg2 |= 0x20u;
    set_effect_blend(op, 8, 3);
    op.mode0 = 1;
    return;
  }
  P_WRK& pw = effect_particle_work(op, "gkEff_E06_Rinpun");
  NJS_VECTOR sum{};
  const std::int32_t n = std::min(pw.count, 48);
  for (int k = 0; k < n; ++k) {
    NJS_VECTOR& p = pw.pos[k];
    NJS_VECTOR& v = pw.vel[k];
    p.x += v.x + 0.3f * original_rand_unit() - 0.15f;
    p.y += v.y + 0.3f * original_rand_unit() - 0.15f;
    p.z += v.z + 0.3f * original_rand_unit() - 0.15f;
    v.x *= 0.95f, v.z *= 0.95f;
    // The fall is limited to 0.1 per step, so a scale that starts faster downward is slowed to
    // that at once.
    v.y = std::max(v.y - 0.01f, -0.1f);
    sum.x += p.x, sum.y += p.y, sum.z += p.z;
  }
  if (n > 0) {
    // The whole cloud is tested as one sphere of radius 5 around the mean of its scales, not scale
    // by scale. The check on `n` keeps the mean from dividing by zero.
    const Sphere cloud{{sum.x / float(n), sum.y / float(n), sum.z / float(n)}, 5.0f};
    ORVEK_ENEMY_CAPSULE body{};
    // The order matters: the capsule must be filled before the sphere test reads it.
    if (effect_player_water(body, "gkEff_E06_Rinpun: plp->watr") &&
        sphere_hits_capsule(cloud, Capsule{body.p0, body.p1, body.r}) && op.ct1 != 0) {
      ORVEK_ENEMY_PLAYER p{};
      // Read afresh right before the change, because the whole record is written back and an older
      // copy would undo what happened to the player since.
      if (effect_read_player(p, "gkEff_E06_Rinpun: plp") && creature_player_hurtable(p)) {
        creature_damage_kind(p, 2);
        p.hp = std::max(p.hp - 3, 0);
        if (original_rand_unit() < 0.2f) p.stflg |= 0x80000u;
        effect_write_player(p);
        // One hit disarms the running 260 works as well, so overlapping clouds don't each take
        // their 3 points.
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(kEffectSlots); ++i) {
          EffectSprite* other = effect_work_by_index(i);
          if (other && (other->flg & 0x1u) && other->id == 260) other->ct1 = 0;
        }
        op.ct1 = 0;
      }
    }
  }
  pw.colour = (static_cast<std::uint32_t>(op.ct2) << 24) | kScaleColours[std::min(creature_rand_int(3.0f), 2)];
  op.tex_id += creature_rand_int(2.0f);
  if (op.tex_id > 4) op.tex_id = 1;
  // Fades over the last 30 steps by 9 each: 255 reaches the floor of 4 on the 28th and stays there
  // until the work ends.
  if (op.ct0 < 30) op.ct2 = std::max(op.ct2 - 9, 4);
  if (op.ct0-- == 0) {
    op.flg = 0;
    release_extra_effect_work(op);
    return;
  }
  mark_special_draw(op);
  if (view.world_flg & kCreatureEffectsDraw)
    push_particle_work_quads(op, pw, static_cast<std::int32_t>(0xC0000000u), op.tex_id, op.blend_src, op.blend_dst,
                             true, (op.flg & 0x20000000u) != 0);
}

void gkEff_E00_Dust(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (op.mode0 == 0) {
    op.tex_id = 2;
    creature_quad(op, kCreatureHangingQuad);
    op.flg |= 0x180000u;
    op.bsx = op.sx, op.bsy = op.sy;
    set_effect_blend(op, 8, 10);
    op.ct0 = 50;
    op.ct1 = 0;
    op.mode0 = 1;
  }
  // Set before the decrement, so the first frame has alpha 50. The table's 22 frames bring it down
  // to 8, and the work ends before the counter could turn negative.
  set_quad_colour(op, (static_cast<std::uint32_t>(op.ct0) << 24) | 0x373737u);
  op.ct0 -= 2;
  // Guards the index itself; the end mark in row 22 normally stops the work first.
  if (op.ct1 > 22 || op.ct1 < 0) {
    effect_report("gkEff_E00_Dust: ct1 ausserhalb GK_UVTAB0[23]");
    op.flg = 0;
    return;
  }
  const EffectUvRow& row = kDustTable[static_cast<std::size_t>(op.ct1)];
  if (row.u < 0.0f) {
    op.flg = 0;
    return;
  }
  ++op.ct1;
  set_uv_table_frame(op, row, 0.09375f);
  op.px += op.vx, op.py += op.vy, op.pz += op.vz;
  op.vx *= 0.8f, op.vy *= 0.8f, op.vz *= 0.8f;
  shown = 1;
}

void gkEff_DamagePoint(EffectSprite& op, const PlayerView&, std::uint8_t&) {
  float& speed = op.goal;  // the vertical speed; vy holds the floor level
  if (op.mode0 == 0) {
    op.ct0 = 5;
    speed = 0.6f;
    op.vy = effect_ground_position(effect_position(op), "gkEff_DamagePoint: gkGetGroundPosition") + 0.2f;
    op.mode0 = 1;
  } else if (op.mode0 == 1) {
    op.py += speed;
    speed -= 0.2f;
    if (op.py < op.vy) {
      // Five crossings only count down. The sixth refills the counter and changes to mode 2, where
      // the point rests for five more steps and is removed on the sixth.
      if (op.ct0-- == 0) op.ct0 = 5, op.mode0 = 2;
      speed *= -0.4f;
      // Puts the point back above the floor by 0.6 of the depth it had sunk: 0.5 below becomes 0.3
      // above. The line before turns the speed round and keeps 40 percent of it.
      op.py = (op.vy - op.py) * 0.6f + op.vy;
    }
  } else if (op.mode0 == 2) {
    if (op.ct0-- == 0) {
      op.flg = 0;
      return;
    }
  }
  op.next_blend_src = -1;
  mark_special_draw(op);
}

void gkEff355(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  const auto fade = [&op] {
    // Adding 0xF0000000 wraps around and so takes 0x10 off the alpha. The glint starts with alpha
    // 0, so the first call wraps to 0xF0 and fifteen more bring it back to 0, where the work ends.
    set_quad_colour(op, op.vtx[0].colour + 0xF0000000u);
    if ((op.vtx[0].colour >> 28) == 0) op.flg = 0;
  };
  if (op.mode0 == 0) {
    set_quad_colour(op, 0x00FF0000u);
    op.flg |= 0x40A0000u;
    op.sx = op.bsx, op.sy = op.bsy;
    set_effect_blend(op, 8, 10);
    op.ani_ct = 2;
    op.tex_id = 4;
    op.ct1 = op.ct2 = 0;
    op.vtx[0].u = 0, op.vtx[0].v = 0;
    op.vtx[1].u = 1, op.vtx[1].v = 0;
    op.vtx[2].u = 0, op.vtx[2].v = 1;
    op.vtx[3].u = 1, op.vtx[3].v = 1;
    op.mode0 = 1;
  }
  if (op.mode0 == 1) {
    // ct3 is the delay given by the requester: 0 starts the fade on the first step, 3 on the
    // fourth.
    if (--op.ct3 < 0) {
      op.mode2 = 1;
      op.mode0 = 2;
      fade();
    }
  } else if (op.mode0 == 2) {
    fade();
  }
  if (!op.parent_work) {
    effect_report("gkEff355: exp0 (Elternwork, gkEne01Scope_Effect)");
    return;
  }
  if (creature_owner_hidden(op.parent_work)) {
    op.flg = 0;
    return;
  }
  // flg is asked again because fade() may have ended the work in this same step.
  shown = (op.mode2 && op.flg) ? 1 : 0;
}

}  // namespace orvek

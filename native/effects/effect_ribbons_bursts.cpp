// The pulsing flame (149), the flat strip turned along the camera (243), the
// ribbon to a node (236), the dark specks (217), the re-armed dust (143) and
// the ring of shrinking sprites (118).
#include <array>
#include <cmath>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_spawned_sprites.h"
#include "effects/effect_table_routines.h"

namespace orvek {
namespace {

constexpr std::uint32_t kRibbonEffectsDraw = 0x10;  // world_flg
constexpr std::uint32_t kRibbonQuad = 0x4080000;
constexpr std::uint32_t kRibbonPointFilter = 0x20000000;
// 65536 / (2 x pi), which turns radians into 16-bit angle units: a quarter turn, about 1.5708,
// becomes 16384 or 0x4000.
constexpr float kStripTurnsPerRadian = 10430.381f;

// Effect 149's nine cells of 0.15625 x 0.1875: five along the top, four below.
constexpr std::array<EffectUvRow, 10> kFlameRows = {{{0.0f, 0.0f, 0.15625f, 0.1875f},
                                                     {0.1875f, 0.0f, 0.15625f, 0.1875f},
                                                     {0.375f, 0.0f, 0.15625f, 0.1875f},
                                                     {0.5625f, 0.0f, 0.15625f, 0.1875f},
                                                     {0.75f, 0.0f, 0.15625f, 0.1875f},
                                                     {0.0f, 0.1875f, 0.15625f, 0.1875f},
                                                     {0.1875f, 0.1875f, 0.15625f, 0.1875f},
                                                     {0.375f, 0.1875f, 0.15625f, 0.1875f},
                                                     {0.5625f, 0.1875f, 0.15625f, 0.1875f},
                                                     kEffectUvEnd}};

constexpr std::uint32_t kStripColours[7] = {0xFF0000FFu, 0xFF00FF00u, 0xFF00FFFFu, 0xFFFF0000u,
                                            0xFFFF00FFu, 0xFFFFFF00u, 0xFFFFFFFFu};
constexpr std::uint32_t kSpeckColours[3] = {0xFF332417u, 0xFF322320u, 0xFF211816u};
constexpr std::uint32_t kDustColours[3] = {0x0032230Eu, 0x001E1E0Au, 0x0050411Cu};

// The unit value stays below 1, so the result stays below n: rand_int(3.0f) is at most 2 and can
// index a table of three.
std::int32_t rand_int(float n) { return static_cast<std::int32_t>(original_rand_unit() * n); }

NJS_VECTOR turned_y(std::int32_t angle, const NJS_VECTOR& v) {
  float m[16];
  matrix_unit(m);
  matrix_rotate_y(m, angle);
  NJS_VECTOR out;
  transform_vector(m, v, out);
  return out;
}

}  // namespace

// mode0 steps through set-up 0, waiting 6, growing 1, burning 2, shrinking 3, fading 4 and
// restoring 5, then back to 0. This routine writes nothing but 0 to mode1; other code has to set
// it to 1 to light the flame and to 2 to put it out.
void gkEff149(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  float& height = op.factors[0];
  float& width = op.factors[1];
  switch (op.mode0) {
    case 0: {
      op.tex_id = 80;
      op.ani_ct = 1;
      set_quad_colour(op, 0x80FFFFFFu);
      op.blend_src = 8, op.blend_dst = 3;
      op.flg |= 0x4180000;
      // The corners run from y -2 to 0, so scaling by height moves one edge while the edge at y 0
      // stays at op.py.
      const float xs[4] = {-1, 1, -1, 1}, ys[4] = {-2, -2, 0, 0};
      for (int k = 0; k < 4; ++k) op.vtx[k].x = xs[k], op.vtx[k].y = ys[k], op.vtx[k].z = 0;
      op.mtn_no = 0;
      op.frm_no = rand_int(8.0f);
      op.bsx = op.sx, op.bsy = op.sy;
      op.ct1 = 0;
      // In state 2 this is the wait before effect 264 is queued, 0 to 299 passes the first time.
      op.ct3 = rand_int(300.0f);
      height = 0.2f, width = 1.0f;
      op.az = effect_degrees(static_cast<float>(op.type) * 90.0f);
      op.mode0 = 6;
      op.mode1 = 0;
      return;
    }
    case 6:
      if (op.mode1 == 1) op.mode0 = 1;
      return;
    case 1:
      height += 0.2f;
      if (height > 1.0f) height = 1.0f, op.mode0 = 2;
      break;
    case 2:
      if (op.mode1 == 2) {
        op.mode0 = 3;
      } else if (op.ct3-- == 0) {
        // Reached when ct3 was 0 before the decrement. The new effect appears 5 units along y from
        // the flame, and the next wait is 200 to 399.
        EF& g = global_ef();
        g.flg = 1;
        g.id = 264;
        g.type = 0;
        g.px = op.px, g.py = op.py + 5.0f, g.pz = op.pz;
        g.ax = g.ay = 0;
        queue_global_ef(0);
        op.ct3 = 200 + rand_int(200.0f);
      }
      break;
    case 3:
      height -= 0.02f, width -= 0.01f;
      // From 1.0, steps of 0.02 and 0.01 reach 0.8 and 0.9 together, and the assignment removes
      // the rounding left over. ct3 now changes meaning from delay to alpha, starting at 128 to
      // match the 0x80 alpha set at the start, so the fade begins without a jump.
      if (height < 0.8f) height = 0.8f, width = 0.9f, op.ct3 = 128, op.mode0 = 4;
      break;
    case 4:
      op.ct3 -= 8, height -= 0.002f, width -= 0.001f;
      // Alpha runs 120, 112 and so on down to 0, sixteen drawn passes. The test comes before the
      // shift, so a negative count does not reach the colour.
      if (op.ct3 < 0) {
        op.mode0 = 5;
        return;
      }
      set_quad_colour(op, static_cast<std::uint32_t>(op.ct3) << 24 | 0xFFFFFFu);
      break;
    case 5:
      // Set-up takes the base scale from the drawn one, so the drawn scale must be put back first
      // or each relighting would start from the last frame's size.
      op.sx = op.bsx, op.sy = op.bsy;
      op.mode0 = 0;
      return;
    default:
      return;
  }
  const std::int32_t f = op.frm_no;
  if (f < 0 || f > 8) throw std::runtime_error("gkEff149 frame outside uvtble");
  // Looks one row ahead: after frame 8 comes the end row, so the next frame is 0. The range check
  // above keeps f + 1 inside the ten rows.
  op.frm_no = effect_uv_end(kFlameRows[static_cast<std::size_t>(f + 1)]) ? 0 : f + 1;
  const EffectUvRow& row = kFlameRows[static_cast<std::size_t>(f)];
  set_quad_uv(op, row);
  // A cell's 0.15625 / 0.09375 is 5/3 and its 0.1875 / 0.09375 is 2, so with a base scale of 3 and
  // both factors at 1 the quad is drawn at 5 by 6.
  op.sx = op.bsx * row.w / 0.09375f * width;
  op.sy = op.bsy * row.h / 0.09375f * height;
  op.special_draw = 1;
  // The state and frame have advanced by now, so the flame keeps its timing on passes that add no
  // part.
  if (!(view.world_flg & kRibbonEffectsDraw)) return;
  CustomEffectPart part;
  part.pos[0] = op.px, part.pos[1] = op.py, part.pos[2] = op.pz;
  for (int k = 0; k < 4; ++k) {
    part.vtx[k] = op.vtx[k];
    // The scale goes into the part's copy; op.vtx keeps the unscaled corners for the next pass.
    part.vtx[k].x *= op.sx, part.vtx[k].y *= op.sy, part.vtx[k].z *= op.sz;
  }
  part.category = 80;
  part.frame = op.ani_ct;
  part.blend_src = op.blend_src, part.blend_dst = op.blend_dst;
  part.vtx_n = 4;
  part.textured = 1;
  op.parts.push_back(part);
}

// The low bit of type picks the playback: odd loops over four cells, even runs through a longer
// strip once and then gives up its type.
void gkEff243(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  if (!sprite_type_rule(op)) return;
  const std::int32_t t = op.type & 0xFF;
  if (op.mode0 == 0) {
    op.tex_id = 423;
    op.flg |= kRibbonQuad;
    op.ani_ct = 0;
    op.blend_src = 8, op.blend_dst = 3;
    // The strip lies flat in x-z and runs from the origin to z 0.5, so it extends from op's
    // position to one side. Corners 0 and 1 share an x here, whereas in set_quad_corners they
    // share a y.
    const float xs[4] = {-0.125f, -0.125f, 0.125f, 0.125f}, zs[4] = {0, 0.5f, 0, 0.5f};
    for (int k = 0; k < 4; ++k) op.vtx[k].x = xs[k], op.vtx[k].y = 0, op.vtx[k].z = zs[k];
    op.ct0 = op.ct1 = op.ct2 = 0;
    op.mode0 = 1;
  }
  std::int32_t cell = 0;
  if (t & 1) {
    // Advanced before use, so from 0 the cells shown are 1, 2, 3, 0 and round again.
    op.ct0 = op.ct0 >= 3 ? 0 : op.ct0 + 1;
    cell = op.ct0;
  } else {
    // Passes one to eleven show cells 1 to 11; the twelfth returns before drawing and leaves type
    // 0 for sprite_type_rule to meet on the next call.
    if (++op.ct1 > 11) {
      op.mode0 = 0;
      op.type = 0;
      return;
    }
    cell = op.ct1;
  }
  op.ct2 = cell;
  // Turned so that the strip lies along the camera's view.
  float m[16];
  matrix_unit(m);
  if (view.aim_set) {
    matrix_rotate_z(m, view.aim_az);
    matrix_rotate_x(m, view.aim_ax);
    matrix_rotate_y(m, view.aim_ay);
  }
  matrix_rotate_y(m, op.ay);
  matrix_rotate_x(m, op.ax);
  NJS_VECTOR up, forward;
  transform_vector(m, {0, 1, 0}, up);
  transform_vector(m, {0, 0, 1}, forward);
  float r[16];
  matrix_unit(r);
  // Cancels the direction the strip's z axis has on the view plane and brings it to a fixed
  // quarter turn: a direction of 0 gives -0x4000. The angle left in the turned up vector's x and z
  // then yields az, the roll about the strip's length.
  matrix_rotate_z(r, -0x4000 - static_cast<std::int32_t>(std::atan2(forward.y, forward.x) * kStripTurnsPerRadian));
  NJS_VECTOR g;
  transform_vector(r, up, g);
  op.az = static_cast<std::int32_t>(std::atan2(g.z, g.x) * kStripTurnsPerRadian) - 0x8000;
  // The second modulo handles negative lkono: -1 % 7 is -1, plus 7 is 6, which picks the last
  // colour.
  set_quad_colour(op, kStripColours[((op.lkono % 7) + 7) % 7]);
  const std::int32_t cells = (t & 1) ? 4 : 12;
  if (cell < 0 || cell >= cells) throw std::runtime_error("gkEff243 cursor outside its original UV table");
  // Cells lie 64 by 32 texels apart, four to a row, and the even types start at v 32, below the
  // odd types' row. Even cell 5 is at u 64, v 64. The size passed is one texel short of the
  // spacing, so a cell stops before its neighbour.
  const float u = static_cast<float>(64 * (cell % 4));
  const float v = (t & 1) ? 0.0f : static_cast<float>(32 + 32 * (cell / 4));
  sprite_texel_cell(op, u, v, 63.0f, 31.0f);
  op.special_draw = 1;
  if (!(view.world_flg & kRibbonEffectsDraw)) return;
  float at[16];
  matrix_unit(at);
  matrix_translate(at, op.px, op.py, op.pz);
  matrix_rotate_y(at, op.ay);
  matrix_rotate_x(at, op.ax);
  matrix_rotate_z(at, op.az);
  matrix_scale(at, op.sx, op.sy, op.sz);
  EffectVertex quad[4] = {op.vtx[0], op.vtx[1], op.vtx[2], op.vtx[3]};
  push_effect_quad_record(op, at, quad, 423, op.ani_ct, op.blend_src, op.blend_dst, true, true);
}

// Stretches a quad between op's own position and a node of another entity. Several request fields
// take on other meanings here: ax is an entity number, sx and sy an offset at the node, sz half
// the width and lkono the length of the run.
void gkEff236(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  if (!sprite_type_rule(op)) return;
  std::uint32_t kind = 0, index = 0;
  if (op.ax >= 0) {
    // Tested before the modulo, which would otherwise divide by zero. With three entities an ax of
    // 7 selects index 1; a negative ax skips this and keeps kind 0, index 0.
    if (view.ene_n <= 0) throw std::runtime_error("gkEff236 without rom->ene_n");
    kind = 1;
    index = static_cast<std::uint32_t>(op.ax % view.ene_n);
  }
  const BoneMatrix node = effect_node_matrix(kind, index, 1, "gkEff236");
  if (op.mode0 == 0) {
    op.flg |= kRibbonQuad;
    op.tex_id = 419;
    op.ani_ct = 0;
    op.blend_src = 8, op.blend_dst = 3;
    set_quad_colour(op, 0xFFFFFFFFu);
    op.ct0 = op.ct1 = 0;
    op.mode0 = 1;
  }
  const NJS_VECTOR near_a = turned_y(op.ay, {-op.sz, 0, 0}), near_b = turned_y(op.ay, {op.sz, 0, 0});
  const std::int32_t link_ay = effect_link_ay(kind, index, "gkEff236");
  const NJS_VECTOR far_a = turned_y(link_ay, {op.sx - op.sz, op.sy, 0});
  const NJS_VECTOR far_b = turned_y(link_ay, {op.sx + op.sz, op.sy, 0});
  const float* n = node.m;
  // Elements 12 to 14 of the node matrix are its position. Each end is turned by its own heading,
  // op.ay near and the linked entity's far, so the ribbon twists when the two differ.
  const NJS_VECTOR corners[4] = {{op.px + near_a.x, op.py + near_a.y, op.pz + near_a.z},
                                 {op.px + near_b.x, op.py + near_b.y, op.pz + near_b.z},
                                 {n[12] + far_a.x, n[13] + far_a.y, n[14] + far_a.z},
                                 {n[12] + far_b.x, n[13] + far_b.y, n[14] + far_b.z}};
  for (int k = 0; k < 4; ++k) op.vtx[k].x = corners[k].x, op.vtx[k].y = corners[k].y, op.vtx[k].z = corners[k].z;
  // The three cell tables by type: 8 cells along the top, 12 from (0, 48)
  // and 20 from (128, 96), eight to a row of 32 texels.
  const std::int32_t table = ((op.type - 1) % 3 + 3) % 3;
  const std::int32_t counts[3] = {8, 12, 20}, first[3] = {0, 8, 20};
  const std::int32_t cells = counts[table];
  // Spreads the cells over lkono + 1 passes, multiplying before the integer division to keep
  // precision. With 8 cells and lkono 14, ct0 7 gives 49 / 14 = 3 and ct0 14 gives 7. Afterwards
  // ct0 exceeds lkono and the last cell stays.
  if (op.lkono >= op.ct0) {
    if (op.lkono == 0) throw std::runtime_error("gkEff236 without a run length (lkono 0)");
    op.ct1 = op.ct0 * (cells - 1) / op.lkono;
    ++op.ct0;
  }
  if (op.ct1 < 0 || op.ct1 >= cells) throw std::runtime_error("gkEff236 cursor outside its original UV table");
  // first holds the sums of the earlier counts, so the tables form one run of cells. Table 2 with
  // ct1 1 is cell 21, at u 160, v 96.
  const std::int32_t at = first[table] + op.ct1;
  sprite_texel_cell(op, static_cast<float>(32 * (at % 8)), static_cast<float>(48 * (at / 8)), 31.0f, 47.0f);
  op.special_draw = 1;
  if (!(view.world_flg & kRibbonEffectsDraw)) return;
  float unit[16];
  // The corners are already world positions, so the quad goes out with a unit matrix and op's
  // scale must not be applied again.
  matrix_unit(unit);
  EffectVertex quad[4] = {op.vtx[0], op.vtx[1], op.vtx[2], op.vtx[3]};
  push_effect_quad_record(op, unit, quad, 419, op.ani_ct, op.blend_src, op.blend_dst, true, true);
}

void gkEff217(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  if (op.mode0 == 0) {
    if (op.type < 0 || op.type > 2) {
      // Cleared before the throw, so the work no longer counts as in use once the error is out.
      op.flg = 0;
      throw std::runtime_error("gkEff217 type outside its original colour table");
    }
    reserve_particle_work_quads(op);
    // mode0 is still 0 on this return, so a later call begins the set-up again.
    if (!take_extra_effect_work(op)) return;
    P_WRK& pw = effect_particle_work(op, "gkEff217");
    pw.count = 16;
    // sy is a cone width in degrees here. At 90 it becomes 16384 units, and each turn below falls
    // within 8192 either side of ay or ax.
    const float a = static_cast<float>(effect_degrees(op.sy));
    for (std::int32_t i = 0; i < pw.count; ++i) {
      float d[3];
      for (float& c : d) {
        // Drawn in its own statement because the order of two calls within one subtraction is not
        // fixed, and swapping them would change the result. The difference lies between -1 and 1
        // and favours the middle, so specks crowd around the centre.
        const float r1 = original_rand_unit();
        c = (r1 - original_rand_unit()) * op.sx;
      }
      pw.pos[i] = {op.px + d[0], op.py + d[1], op.pz + d[2]};
      const std::int32_t turn_y = static_cast<std::int32_t>(original_rand_unit() * a) + op.ay - static_cast<std::int32_t>(a / 2);
      const std::int32_t turn_x = static_cast<std::int32_t>(original_rand_unit() * a) + op.ax - static_cast<std::int32_t>(a / 2);
      float m[16];
      matrix_unit(m);
      matrix_rotate_y(m, turn_y);
      matrix_rotate_x(m, turn_x);
      transform_vector(m, {0, op.sz, 0}, pw.vel[i]);
    }
    pw.w = pw.h = 1.0f;
    pw.colour = kSpeckColours[op.type];
    op.ct0 = 10 + rand_int(10.0f);
    op.flg |= kRibbonPointFilter;
    op.mode0 = 1;
  }
  P_WRK& pw = effect_particle_work(op, "gkEff217");
  // The 48 caps the loop whatever count holds; the set-up above asks for 16.
  for (std::int32_t i = 0; i < pw.count && i < 48; ++i) {
    NJS_VECTOR& p = pw.pos[i];
    NJS_VECTOR& v = pw.vel[i];
    p.x += v.x, p.y += v.y, p.z += v.z;
    // Applied after the move, so the first step uses the full starting velocity. The pull acts on
    // y alone and the damping on x and z alone.
    v.y -= 0.4f;
    v.x *= 0.8f, v.z *= 0.8f;
  }
  // The set-up pass draws too, so a ct0 of 10 gives ten drawn passes and the eleventh ends the
  // work.
  if (op.ct0-- == 0) return end_extra_effect_work(op);
  op.special_draw = 1;
  if (view.world_flg & kRibbonEffectsDraw) push_particle_work_quads(op, pw, 0, 0, op.blend_src, op.blend_dst, false, false);
}

// mode0 0 claims the particle work once, 1 lays out a burst and 2 plays it. A finished burst goes
// back to 1 with mode1 cleared, so the next one is laid out on the following pass and waits until
// other code sets mode1 to 1.
void gkEff143(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  if (op.mode0 == 0) {
    op.flg |= 1;
    op.flg2 = 0;
    op.mode0 = 1;
    op.mode1 = op.mode2 = 0;
    reserve_particle_work_quads(op);
    if (!take_extra_effect_work(op)) return;
    effect_particle_work(op, "gkEff143").count = 16;
    op.flg |= kRibbonPointFilter;
    op.blend_src = 8, op.blend_dst = 10;
  }
  P_WRK& pw = effect_particle_work(op, "gkEff143");
  if (op.mode0 == 1) {
    // A new burst; it waits for mode1 1.
    for (std::int32_t i = 0; i < pw.count && i < 48; ++i) {
      // Particles start between 1 and 3 units below op in x and z and up to 5 above it in y.
      const float x = op.px - 2.0f * original_rand_unit() - 1.0f;
      const float y = op.py + 5.0f * original_rand_unit();
      const float z = op.pz - 2.0f * original_rand_unit() - 1.0f;
      pw.pos[i] = {x, y, z};
      // op.vx and op.ay serve as scratch for each particle, so whatever the request put there is
      // overwritten.
      op.vx = original_rand_unit() * 0.1f + 0.1f;
      op.ay = rand_int(65536.0f);
      const float up = original_rand_unit() * 0.5f + 0.5f;
      pw.vel[i] = {-op.vx * angle_sin(op.ay), up, -op.vx * angle_cos(op.ay)};
    }
    pw.w = 0.1f, pw.h = 0.15f;
    op.ct0 = 30 + rand_int(20.0f);
    op.ct2 = 255;
    op.mode0 = 2;
  }
  if (op.mode1 != 1) return;
  for (std::int32_t i = 0; i < pw.count && i < 48; ++i) {
    NJS_VECTOR& v = pw.vel[i];
    v.x += original_rand_unit() * 0.06f - 0.03f;
    v.y += original_rand_unit() * 0.1f - 0.05f;
    v.z += original_rand_unit() * 0.06f - 0.03f;
    NJS_VECTOR& p = pw.pos[i];
    p.x += v.x, p.y += v.y, p.z += v.z;
    v.x *= 0.95f, v.y *= 0.95f, v.z *= 0.95f;
  }
  // The table's colours have an empty top byte, so the alpha from ct2 can be ORed in.
  pw.colour = kDustColours[rand_int(3.0f)] | static_cast<std::uint32_t>(op.ct2 & 0xFF) << 24;
  op.tex_id = 4;
  op.ani_ct = rand_int(4.0f);
  // The fade starts when ct0 falls below 30. Alpha is 255 at ct0 29 and 31 at ct0 1, the last
  // drawn pass, and ct2 ends at 15, so the masked byte does not wrap. A longer fade or larger step
  // would break that.
  if (op.ct0 < 30) op.ct2 -= 8;
  if (op.ct0-- == 0) {
    op.mode0 = 1;
    op.mode1 = 0;
    return;
  }
  op.special_draw = 1;
  if (view.world_flg & kRibbonEffectsDraw)
    push_particle_work_quads(op, pw, 4, op.ani_ct, op.blend_src, op.blend_dst, true, true);
}

// Draws nothing itself: it queues eight works of id 117, finds them through jno on later passes
// and moves and shrinks them. ct3 counts the children still to vanish, and ct2 is the clock that
// staggers their start.
void gkEff118(EffectSprite& op, const PlayerView&, std::uint8_t&) {
  op.flg |= kEffectHiddenFlag;
  // Needs mode1 as well as an empty count. mode0 returns to 0 here, so a further call would queue
  // a new ring.
  if (op.mode1 && op.mode0 && op.ct3 < 1) {
    op.flg2 |= 0x1000000;
    op.mode0 = op.mode1 = op.mode2 = 0;
    return;
  }
  if (op.mode0 == 0) {
    for (std::int32_t i = 0; i < 8; ++i) {
      EF& g = global_ef();
      g.flg = 0x4100001;
      g.id = 117;
      g.mdlver = 0;
      g.type = rand_int(2.0f);
      g.sx = g.sy = g.sz = op.sx;
      g.ax = g.ay = 0;
      const std::int32_t c = rand_int(65536.0f);
      const float s = angle_sin(c), k = angle_cos(c);
      g.px = op.px + s, g.py = op.py, g.pz = op.pz + k;
      // The point on the unit circle is sent as the link offset, and later passes read it back
      // from the child's lox and loz and multiply it by op.sy, which is the ring's radius. The
      // angles are random, so spacing is uneven.
      const float lo[3] = {s, 0.0f, k};
      queue_global_ef(0, lo);
      // Holds -1 until a slot is recorded for the child. The link call must come straight after
      // the queueing, since it patches whichever request is last.
      op.jno[i] = -1;
      link_last_request_as_child(op, i);
    }
    op.ct3 = 8;
    op.mode0 = 1;
  }
  for (std::int32_t i = 0; i < 8; ++i) {
    EffectSprite* child = effect_work_by_index(op.jno[i]);
    // A slot can be empty, no longer in use or taken by a different effect, so flags and id are
    // checked before the child is touched.
    if (!child || !(child->flg & 3) || child->id != 117) continue;
    // The clock repeats every 32 ticks and child i starts when it reads 4 x i, so child 0 starts
    // at 0 and child 3 at 12, four ticks apart in turn.
    if (op.mode1 && child->mode1 == 0 && i * 4 == (op.ct2 & 31)) child->mode1 = 1;
    child->px = child->lox * op.sy + op.px;
    child->py = op.py;
    child->pz = child->loz * op.sy + op.pz;
    if (child->mode1) {
      // Each child is counted off once, when it has shrunk away.
      if (child->mode0 == 2) continue;
      child->sx -= 0.2f, child->sy -= 0.2f;
      // From a size of 0.5 the passes give 0.3 and then 0.1, and the second one counts the child
      // off. Setting mode0 to 2 keeps later passes from lowering ct3 again.
      if (child->sx <= 0.2f) child->mode0 = 2, --op.ct3;
    } else {
      // Children not yet started follow op.sx, so resizing op resizes them too.
      child->sx = child->sy = op.sx;
    }
  }
  ++op.ct2;
}

}  // namespace orvek

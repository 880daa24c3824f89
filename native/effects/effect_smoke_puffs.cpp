// Effect 2, smoke and dust puffs in eleven kinds (some trailing fading
// children of kind 10); effect 5, a flash animation in three kinds; and
// effect 369, a drifting puff that waits, then moves and grows through
// fifteen cells.
#include <stdexcept>

#include "assets/angles.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/native_effect_routines.h"

namespace orvek {
namespace {

// These routines step sprite animations: a first call sets colour, blend and texture, and later
// calls move the sprite and choose its next UV cell. For the puffs, type chooses motion and colour
// while mdlver chooses the UV table, and ct0 is the row shown. Puffs may queue further puffs
// through the request queue, handing over their row in lkono so that a child can freeze the same
// picture. The caller learns from shown, or from the return value, whether there is a quad to draw
// this frame.
constexpr std::uint32_t kPuffFlags = 0x4100001;
// The puff flags without their lowest bit, added to the flags of effect 5 rather than replacing
// them.
constexpr std::uint32_t kPuffQuad = 0x4100000;

// The puff tables by mdlver: A (1), B (2 and 11), C (3), D (4), E (8),
// F (9), G (10) and H (every other value).
constexpr auto kPuffA = effect_uv_grid<5>(0.0f, 0.5f, 0.125f, 0.125f);
constexpr auto kPuffB = effect_uv_grid<23>(0.0f, 0.0625f, 0.0625f, 0.0625f);
constexpr auto kPuffC = effect_uv_grid<12>(0.25f, 0.125f, 0.0625f, 0.0625f);
constexpr auto kPuffD = effect_uv_grid<6>(0.875f, 0.0f, 0.125f, 0.125f);
constexpr auto kPuffE = effect_uv_grid<3>(0.625f, 0.5f, 0.125f, 0.125f);
constexpr auto kPuffF = effect_uv_grid<5>(0.0f, 0.75f, 0.125f, 0.125f);
constexpr auto kPuffG = effect_uv_grid<18>(0.6875f, 0.0625f, 0.125f, 0.125f, 0.0625f);
constexpr auto kPuffH = effect_uv_grid<12>(0.0625f, 0.0f, 0.0625f, 0.0625f);

// The tables have static storage, so the span kept in uvp stays valid for the sprite's whole life.
std::span<const EffectUvRow> puff_table(std::int32_t mdlver) {
  switch (mdlver) {
    case 1: return kPuffA;
    case 2: case 11: return kPuffB;
    case 3: return kPuffC;
    case 4: return kPuffD;
    case 8: return kPuffE;
    case 9: return kPuffF;
    case 10: return kPuffG;
    default: return kPuffH;
  }
}

// The flash tables of effect 5 by type.
constexpr auto kFlash0 = effect_uv_grid<13>(0.0f, 0.3125f, 0.0625f, 0.0625f);
constexpr auto kFlash1 = effect_uv_grid<11>(0.0f, 0.25f, 0.0625f, 0.0625f);
constexpr auto kFlash2 = effect_uv_grid<12>(0.3125f, 0.5f, 0.0625f, 0.0625f);

// The cells of effect 369 in texels of a 256-texel texture.
struct PuffCell {
  float u, v, w, h;
};
constexpr PuffCell kDriftCells[15] = {
    {0, 0, 16, 16},    {16, 0, 24, 24},   {40, 0, 24, 24},    {64, 0, 32, 32},    {96, 0, 48, 48},
    {144, 0, 48, 48},  {192, 0, 64, 64},  {0, 64, 64, 64},    {64, 64, 64, 64},   {128, 64, 64, 64},
    {192, 64, 64, 64}, {0, 128, 64, 64},  {64, 128, 64, 64},  {128, 128, 64, 64}, {192, 128, 64, 64},
};

// The offset shrinks by a tenth each frame, so the whole drift stays below ten times the first
// step: 1, 0.9, 0.81 and so on.
void puff_move_by_offset(EffectSprite& w) {
  w.px += w.lox, w.py += w.loy, w.pz += w.loz;
  w.lox *= 0.9f, w.loy *= 0.9f, w.loz *= 0.9f;
}

// A puff that starts on its second frame, in one colour and blend pair.
void puff_second_frame(EffectSprite& w, std::uint32_t colour, std::int32_t source, std::int32_t destination) {
  set_quad_colour(w, colour);
  w.ani_ct = 1;
  set_effect_blend(w, source, destination);
}

void puff_start(EffectSprite& w) {
  w.tex_id = 2;
  set_quad_colour(w, 0x80ffffff);
  switch (w.type) {
    case 1:
      // Unlike the other types, this one replaces the whole flag word, dropping whatever flags the
      // request brought.
      w.flg = kPuffFlags;
      set_effect_blend(w, 11, 3);
      w.vx = original_rand_unit() * 0.2f - 0.1f;
      w.vy = original_rand_unit() * 0.3f + 0.4f;
      w.ani_ct = 1;
      w.vz = original_rand_unit() * 0.2f - 0.1f;
      break;
    case 2:
      // Type 2 shares the blend of types 0 and 6 but not their motion: puff_move has no case for
      // it, so it stays in place.
      set_quad_colour(w, 0x60c0c0c0);
      [[fallthrough]];
    case 0:
    case 6:
      w.vy = 0;
      set_effect_blend(w, 8, 6);
      break;
    case 3:
      w.vx = original_rand_unit() * 0.1f - 0.05f;
      w.vy = original_rand_unit() * 0.1f + 0.1f;
      w.vz = original_rand_unit() * 0.1f - 0.05f;
      [[fallthrough]];
    case 5:
      puff_second_frame(w, w.mdlver == 11 ? 0x40ffffff : 0x40c0c0c0, 8, 6);
      break;
    case 4:
      w.vy = 0;
      w.ani_ct = 1;
      set_effect_blend(w, 8, 6);
      break;
    case 7:
      w.fparam = 64;
      puff_second_frame(w, 0x40ffffff, 8, 10);
      break;
    case 8:
      // The request's offset serves as a velocity here, while types 0, 4 and 6 use it as a
      // decaying step.
      w.vx = w.lox, w.vy = w.loy, w.vz = w.loz;
      puff_second_frame(w, 0x40ffffff, 8, 10);
      break;
    case 9:
      // The z scale of the request doubles as the rising speed.
      w.vy = w.sz;
      w.vx = original_rand_unit() * 0.1f - 0.05f;
      w.vz = original_rand_unit() * 0.1f - 0.05f;
      puff_second_frame(w, 0xc0202020, 8, 6);
      break;
    case 10:
      // The row comes from the parent through lkono and isn't advanced, so only the alpha in ct3
      // changes.
      w.ct0 = w.lkono;
      w.ct3 = 128;
      set_effect_blend(w, 8, 6);
      break;
    default:
      break;
  }
  w.uvp = puff_table(w.mdlver);
  w.mode0 = 1;
}

// Step 2; false when the frame stops before the UV step.
bool puff_move(EffectSprite& w) {
  switch (w.type) {
    case 0:
      // While its row is 0 to 3 the puff leaves a fading child behind. The child is queued before
      // the move, so it marks the place the parent is leaving.
      if (w.ct0 < 4) queue_effect_002_at(w, 10, 10);
      [[fallthrough]];
    case 6:
      puff_move_by_offset(w);
      w.py += w.vy;
      if (w.vy < 0.1f) w.vy += 0.01f;
      return true;
    case 3:
    case 8:
      // With the linked flag set, types 3 and 8 are emitters and not puffs: they queue one child
      // per call and are never shown. flr_no is the number left, so a value of 5 gives five
      // children and then ends the work.
      if (w.flg & kEffectLinked) {
        queue_effect_002_at(w, 3, 11);
        w.flr_no -= 1;
        if (w.flr_no < 1) w.flg = 0;
        return false;
      }
      [[fallthrough]];
    case 1:
    case 9:
      w.px += w.vx, w.py += w.vy, w.pz += w.vz;
      w.vy *= 0.9f;
      return true;
    case 4:
      if (w.ct0 < 6) queue_effect_002_at(w, 10, 3);
      puff_move_by_offset(w);
      return true;
    case 7:
      // The alpha decays by a tenth and loses its fraction: 64, 57, 51.
      set_quad_colour(w, (static_cast<std::uint32_t>(static_cast<std::int32_t>(w.fparam)) << 24) | 0xffffffu);
      w.fparam *= 0.9f;
      return true;
    case 10:
      set_quad_colour(w, (static_cast<std::uint32_t>(w.ct3) << 24) | 0xffffffu);
      // The colour is set before the count drops, so the moving frames show alpha 128, 96 and 64;
      // the fourth reaches 0 and ends the puff unshown.
      w.ct3 -= 32;
      if (w.ct3 < 1) {
        w.flg = 0;
        return false;
      }
      return true;
    default:
      return true;
  }
}

}  // namespace

// The child gets the parent's base scale bsx, bsy and bsz, not its present size, and the parent's
// row in lkono, which type 10 reads as its own.
void queue_effect_002_at(const EffectSprite& w, std::int32_t type, std::int32_t mdlver) {
  EF r;
  init_ef(r);
  r.flg = kPuffFlags;
  r.id = 2;
  r.type = type;
  r.mdlver = mdlver;
  r.px = w.px, r.py = w.py, r.pz = w.pz;
  r.sx = w.bsx, r.sy = w.bsy, r.sz = w.bsz;
  r.ax = r.ay = 0;
  r.lkono = w.ct0;
  queue_effect_request(r);
}

void gkEff002(EffectSprite& w, std::uint8_t& shown) {
  shown = 0;
  if (w.mode0 == 0) {
    puff_start(w);
    // Types up to 8 spend their first call on setup alone. Types 9 and 10 go on and show a frame
    // at once, so a fading child leaves no gap.
    if (w.type <= 8) return;
  } else if (w.mode0 == 1 && !puff_move(w)) {
    return;
  }
  if (!show_uv_row(w, effect_uv_row(w, w.ct0, "gkEff002"), 4.0f)) return;
  // The row advances only after it was shown; type 10 keeps the one it was given.
  if (w.type < 10) w.ct0 += 1;
  shown = 1;
}

void gkEff005(EffectSprite& w, std::uint8_t& shown) {
  shown = 0;
  if (w.mode0 == 0) {
    w.flg |= kPuffQuad;
    w.tex_id = 5;
    set_quad_colour(w, 0xffffffff);
    w.ani_ct = w.mdlver;
    set_effect_blend(w, 8, 6);
    w.ct0 = 0;
    w.mode0 = 1;
  }
  std::span<const EffectUvRow> table;
  switch (w.type) {
    case 0: table = kFlash0; break;
    case 1: table = kFlash1; break;
    case 2: table = kFlash2; break;
    default: break;
  }
  // Clearing flg before the throw ends the effect even when the exception is caught. An unknown
  // type leaves the table empty and lands here too.
  if (table.empty() || w.ct0 < 0 || static_cast<std::size_t>(w.ct0) >= table.size()) {
    w.flg = 0;
    throw std::runtime_error("gkEff005 type/ct0 outside its UV tables");
  }
  if (!show_uv_row(w, table[static_cast<std::size_t>(w.ct0)], 8.0f)) return;
  w.ct0 += 1;
  shown = 1;
}

bool gkEff369(EffectSprite& w) {
  if (w.mode0 == 0) {
    set_quad_colour(w, 0x40808080);
    w.flg |= 0x4180000;
    w.flg2 |= 0x20;
    w.mode0 = 1;
    set_effect_blend(w, 8, 10);
    w.ani_ct = w.ct0 = w.ct1 = w.ct2 = 0;
    w.fparam = 1;
    w.mode1 = w.type;
    w.mode2 = 0;
  } else {
    bool move = w.mode0 == 2;
    if (w.mode0 == 1) {
      // ct3 is the delay: 0 starts on the first call after setup, 3 on the fourth. The starting
      // call already moves and draws.
      w.ct3 -= 1;
      if (w.ct3 < 0) {
        w.mode2 = 1;
        w.mode0 = 2;
        move = true;
      }
    }
    if (move) {
      // vz isn't a speed here but the factor applied to vx each frame, and vx is the speed along
      // heading ay. With vz = 0.9 a speed of 1 falls to 0.9, then 0.81.
      w.vx = w.vx * w.vz;
      w.px -= angle_sin(w.ay) * w.vx;
      w.pz -= angle_cos(w.ay) * w.vx;
      w.py += w.vy;
    }
  }
  if (w.mode2 == 0) return false;
  if (w.mode1 < 0 || w.mode1 > 1) throw std::runtime_error("gkEff369: anim_tbl index outside 0..1");
  // Type 0 skips the four smallest cells and shows eleven; type 1 shows all fifteen. Index 15 is
  // the regular end and must be caught before the range check, which throws.
  const std::int32_t k = w.ct1 + (w.mode1 == 0 ? 4 : 0);
  if (k == 15) {
    w.flg = 0;
    return false;
  }
  if (k < 0 || k > 14) throw std::runtime_error("gkEff369: animation index outside table");
  // k is already taken, so the step counts for the next frame. Setup leaves ct0 at 0 and fparam at
  // 1, so the cell changes on each drawn call.
  if (w.ct0 == 0 && w.fparam != 0) w.ct1 += 1;
  const PuffCell& c = kDriftCells[k];
  // The size follows the cell, so the puff grows as it plays: 16 texels give 0.16 of the base
  // scale, 64 give 0.64.
  w.sx = c.w / 100.0f * w.bsx;
  w.sy = c.h / 100.0f * w.bsy;
  const float u0 = c.u / 255.0f, v0 = c.v / 255.0f;
  // The far edge is the cell's last texel, hence the -1: a cell at u = 192 with width 64 ends at
  // 255 / 255 = 1.
  const float u1 = (c.u + c.w - 1) / 255.0f, v1 = (c.v + c.h - 1) / 255.0f;
  w.vtx[0].u = u0, w.vtx[0].v = v0;
  w.vtx[1].u = u1, w.vtx[1].v = v0;
  w.vtx[2].u = u0, w.vtx[2].v = v1;
  w.vtx[3].u = u1, w.vtx[3].v = v1;
  return w.flg != 0;
}

}  // namespace orvek

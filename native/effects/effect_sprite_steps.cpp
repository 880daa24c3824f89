// Short sprite steps: the moving-wall release (17), the UV scroll of a
// turning model (120), the fixed UV frame (122), the debris spawner (125)
// with its falling debris and dust (126), the coloured sparkles (123) and
// the blood splash sprite (296).
#include <cstring>
#include <stdexcept>

#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/native_effect_routines.h"

namespace orvek {
namespace {

// Advances one work by one step per call, with mode0 telling set-up from running. The routines
// that draw choose a row from a fixed UV table, put it on the quad and report through shown, or
// through the returned bool, whether there is something to draw. The table spans kept in a work
// point at constants, so they stay valid between calls. The debris spawner draws nothing: it
// queues a request for effect 126, which then falls on its own. A work ends when its flag word is
// cleared.
constexpr std::uint32_t kStepSpriteQuad = 0x4100000;
constexpr std::uint32_t kStepWorkHidden = 0x1000000;   // flag word of a linked work
constexpr std::uint32_t kStepGameHalted = 0x1;         // gm_flg
// The amount gkEff120 adds to bring its running scroll back above zero.
constexpr std::int32_t kScrollTurn = 1024;

// The frames of effect 122 by mode1: fourteen 1/8 cells, then eight 1/16
// cells along the bottom row.
constexpr std::array<EffectUvRow, 22> kFixedFrames = [] {
  std::array<EffectUvRow, 22> rows{};
  const auto large = effect_uv_grid<14>(0.0f, 0.0f, 0.125f, 0.125f);
  const auto small = effect_uv_grid<8>(0.4375f, 0.9375f, 0.0625f, 0.0625f);
  for (std::size_t k = 0; k < 14; ++k) rows[k] = large[k];
  // The small cells follow directly, so mode1 14 selects the first of them and 21 the last,
  // matching the range check in gkEff122.
  for (std::size_t k = 0; k < 8; ++k) rows[14 + k] = small[k];
  return rows;
}();

// There is no end row: gkEff123 stays inside by masking its cursor with 3, so a change in the
// number of rows needs a change of that mask.
constexpr std::array<EffectUvRow, 4> kSparkleFrames = {{
    {0.0f, 0.875f, 0.0625f, 0.0625f},
    {0.0625f, 0.875f, 0.0625f, 0.0625f},
    {0.125f, 0.875f, 0.0625f, 0.0625f},
    {0.1875f, 0.875f, 0.0625f, 0.0625f},
}};

// Effect 126's tables by type.
constexpr auto kDebris01 = effect_uv_grid<18>(0.0f, 0.0f, 0.15625f, 0.15625f);
constexpr auto kDebris23 = effect_uv_grid<18>(0.0f, 0.3125f, 0.15625f, 0.15625f);
constexpr auto kDebris4 = effect_uv_grid<19>(0.0f, 0.625f, 0.0625f, 0.0625f);
constexpr auto kDebris56 = effect_uv_grid<15>(0.0f, 0.8125f, 0.0625f, 0.0625f);

// gkEff126 rejects types outside 0 to 6 before calling this, so the last return serves types 5 and
// 6.
std::span<const EffectUvRow> debris_table(std::int32_t type) {
  if (type <= 1) return kDebris01;
  if (type <= 3) return kDebris23;
  if (type == 4) return kDebris4;
  return kDebris56;
}

// The splash tables of effect 296 by its type.
constexpr auto kSplash0 = effect_uv_grid<12>(0.0f, 0.0f, 0.125f, 0.125f);
constexpr auto kSplash1 = effect_uv_grid<11>(0.0f, 0.25f, 0.125f, 0.125f);
constexpr auto kSplash2 = effect_uv_grid<13>(0.0f, 0.5f, 0.125f, 0.125f);
constexpr std::span<const EffectUvRow> kSplashTables[3] = {kSplash0, kSplash1, kSplash2};

std::uint32_t linked_flag_word(const EffectSprite& w) {
  std::uint32_t word = 0;
  // Reads the first four bytes of the linked work as its flag word. The pointer must not be null,
  // which the caller checks; copying the bytes avoids any demand on alignment.
  std::memcpy(&word, w.lkwkp, sizeof word);
  return word;
}

}  // namespace

void gkEff017(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  shown = 0;
  if (w.lkwkp && (linked_flag_word(w) & kStepWorkHidden)) effect_release_moving_wall(w.ct0);
}

void gkEff120(EffectSprite& w, const PlayerView& view, std::uint8_t& shown) {
  shown = 0;
  w.flg |= kEffectHiddenFlag;
  const bool halted = (view.gm_flg & kStepGameHalted) != 0;
  if (w.mode0 == 0) {
    // While the game is halted the set-up is put off, so no scroll is applied that would have to
    // be undone.
    if (halted) return;
    w.ct0 = 0;
    w.ct1 = kScrollTurn;
    effect_model_uv_scroll(w.lkwkp, kScrollTurn);
    w.ct3 = 0;
    w.mode0 = 1;
    return;
  }
  if (w.mode0 != 1) return;
  if (halted) {
    // ct1 is the sum of the scrolls applied since set-up, so its negative takes the model back to
    // where it began. Each later scroll must therefore also be added to ct1. Mode 0 then sets up
    // afresh once the halt is over.
    effect_model_uv_scroll(w.lkwkp, -w.ct1);
    w.mode0 = 0;
    return;
  }
  int angle = 0;
  if (!effect_linked_object_angle(w.lkwkp, 11, angle)) {
    effect_report("gkEff120: lkwkp->mlwP->objP[11].ang[2] ohne Besitzer");
    return;
  }
  // The difference is cut to 16 bits so that a pass through zero counts as a small turn: from
  // 65000 to 200 is -64800, which becomes 736.
  const std::int32_t d = static_cast<std::int16_t>(static_cast<std::uint32_t>(angle - w.wk4));
  w.wk4 = angle;
  // Scrolls against the turn, one unit per 32 angle units. A positive d loses its fraction, a
  // negative one is rounded up in size: 736 gives -23, 31 gives 0, -1 gives 1 and -33 gives 2.
  w.ct0 = d >= 0 ? -(d / 32) : (31 - d) / 32;
  effect_model_uv_scroll(w.lkwkp, w.ct0);
  w.ct1 += w.ct0;
  // Keeps the running sum above zero: 20 with a step of -23 is -3, and becomes 1021.
  if (w.ct1 <= 0) {
    w.ct1 += kScrollTurn;
    effect_model_uv_scroll(w.lkwkp, kScrollTurn);
  }
}

void gkEff122(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  shown = 0;
  if (w.mode0 == 0) {
    w.tex_id = 41;
    w.flg |= kEffectQuadDrawn;
    set_effect_blend(w, 8, 6);
    set_quad_colour(w, 0xffffffff);
    w.ct0 = 0;
    w.uvp = kFixedFrames;
    w.mode0 = 1;
  }
  // Set outside the set-up, so a change of type or mode1 shows at once.
  w.ani_ct = w.type;
  if (w.mode1 < 0 || w.mode1 > 21) throw std::runtime_error("gkEff122 mode1 outside the original uvinfo rodata window");
  if (w.uvp.empty()) throw std::runtime_error("gkEff122 without its original UV table");
  set_quad_uv(w, w.uvp[static_cast<std::size_t>(w.mode1)]);
  shown = 1;
}

void gkEff125(EffectSprite& w, const PlayerView& view, std::uint8_t& shown) {
  shown = 0;
  w.flg |= kEffectHiddenFlag;
  // A halt leaves mode1 as it is, so a waiting request is delayed and not lost.
  if ((view.gm_flg & kStepGameHalted) || w.mode1 == 0) return;
  EF r;
  init_ef(r);
  r.flg = 0x4100001;
  r.id = 126;
  // mode1 is the type plus one, with 0 meaning no request. Effect 126 takes types 0 to 6, so mode1
  // has to lie in 1 to 7.
  r.type = w.mode1 - 1;
  r.mdlver = w.type & 3;
  const float dx = original_rand_unit() - 0.5f;
  const float dz = original_rand_unit() - 0.5f;
  r.px = w.px + dx, r.py = w.py, r.pz = w.pz + dz;
  r.sx = w.sx * 0.25f, r.sy = w.sy * 0.25f, r.sz = w.sz;
  r.ay = w.ay;
  queue_effect_request(r);
  w.mode1 = 0;
}

void gkEff126(EffectSprite& w, std::uint8_t& shown) {
  shown = 0;
  if (w.mode0 == 0) {
    w.flg |= kStepSpriteQuad;
    w.tex_id = 35;
    if (w.type < 5) set_quad_corners(w, -1, 1, 1, -1, 0xffffffff);
    set_effect_blend(w, 8, 6);
    if (!effect_ground_bound()) throw std::runtime_error("gkEff126 without the room's gkGetGroundPosition provider");
    // The ground is looked up once, from 3 units below the start, and bpy keeps the height at
    // which the piece ends.
    w.bpy = effect_ground_position({w.px, w.py - 3.0f, w.pz}, "gkEff126");
    w.vy = -0.1f;
    if (w.type < 0 || w.type > 6) throw std::runtime_error("gkEff126 type outside the original uvinfo selection");
    switch (w.type) {
      case 2:
      case 3:
        w.ani_ct = 1;
        w.sx *= 0.8f, w.sy *= 0.8f;
        w.fparam = w.sz * 0.02f;
        break;
      case 4:
        // Each step of mdlver takes 0x10 off the alpha: 0 to 3 give 0x40, 0x30, 0x20 and 0x10.
        set_quad_colour(w, 0x40ffffffu - static_cast<std::uint32_t>(w.mdlver) * 0x10000000u);
        w.sx *= 1.2f, w.sy *= 1.2f;
        w.fparam = w.sz * 0.005f;
        w.ani_ct = 2;
        break;
      case 6:
        // Replaces the common -0.1 with a rise for a positive sz, then shares the colour and image
        // of type 5.
        w.vy = w.sz * 0.25f;
        [[fallthrough]];
      case 5:
        set_quad_colour(w, 0x80ffffffu - static_cast<std::uint32_t>(w.mdlver) * 0x20000000u);
        w.ani_ct = 2;
        break;
      default:
        w.ani_ct = 0;
        w.fparam = w.sz * 0.015f;
        break;
    }
    w.uvp = debris_table(w.type);
    w.mode0 = 1;
  }
  if (w.type >= 0 && w.type <= 4) {
    // The speed grows before the move and stops growing once it is at or below -3.
    if (w.vy > -3.0f) w.vy -= w.fparam;
    w.py += w.vy;
  } else if (w.type == 6) {
    w.py += w.vy;
    // Moving first and then keeping 0.8 of the speed makes the whole rise approach five times the
    // first step, that is 1.25 * sz.
    w.vy *= 0.8f;
  }
  const EffectUvRow& row = effect_uv_row(w, w.ct0, "gkEff126");
  // Tested before the row is used, so neither the end mark nor a piece below the ground is shown.
  if (effect_uv_end(row) || w.py < w.bpy) {
    w.flg = 0;
    return;
  }
  set_quad_uv(w, row);
  w.ct0 += 1;
  shown = 1;
}

void gkEff123(EffectSprite& w, std::uint8_t& shown) {
  shown = 0;
  if (w.mode0 == 0) {
    w.tex_id = 2;
    w.flg |= kStepSpriteQuad;
    set_effect_blend(w, 8, 10);
    w.ani_ct = 0;
    w.ct0 = 0;
    w.uvp = kSparkleFrames;
    w.ct2 = 0;
    w.mode0 = 1;
  } else if (w.mode0 == 1) {
    w.ct1 += 1;
    // ct2 is 0 for the first wait and random afterwards; a nonzero mode1 cuts the wait short. The
    // sparkle itself starts in the next call, because this branch returns.
    if (w.ct1 > w.ct2 || w.mode1 != 0) {
      w.ct1 = 0;
      w.ct2 = static_cast<std::int32_t>(original_rand_unit() * 10.0f + 20.0f);
      w.mode0 = 2;
      w.mode1 = 0;
    }
    return;
  }
  static constexpr std::uint32_t kColours[6] = {0xffffffff, 0xffff0000, 0xff00ff00,
                                                0xff0000ff, 0xff00ffff, 0xffffff00};
  set_quad_colour(w, w.type >= 1 && w.type <= 5 ? kColours[w.type] : kColours[0]);
  if (w.ct0 < 0) throw std::runtime_error("gkEff123 UV cursor below its original table");
  if (w.uvp.empty()) throw std::runtime_error("gkEff123 without its original UV table");
  w.az = w.ct0 << 12;
  set_quad_uv(w, effect_uv_row(w, w.ct0, "gkEff123"));
  w.ct0 = (w.ct0 + 1) & 3;
  // The cursor is back at 0 after the fourth cell, which ends the burst and starts the wait.
  if (w.ct0 == 0) w.mode0 = 1;
  shown = 1;
}

bool gkEff_E00_Blood(EffectSprite& w) {
  if (w.mode0 == 0) {
    w.tex_id = 5;
    w.flg |= 0x4180000;
    set_quad_colour(w, 0xffffffff);
    set_effect_blend(w, 8, 6);
    w.ani_ct = w.mdlver;
    // The starting size is kept because sx and sy are overwritten in each step.
    w.bsx = w.sx;
    w.bsy = w.sy;
    w.mtn_no = w.type;
    w.frm_no = 0;
    w.mode0 = 1;
  } else if (w.mode0 == 1 && w.frm_no == 0) {
    w.flg = 0;
    return false;
  }
  w.px += w.vx, w.py += w.vy, w.pz += w.vz;
  w.vx *= 0.97f;
  w.vz *= 0.97f;
  w.vy = w.vy * 0.97f - 0.1f;
  if (w.mtn_no < 0 || w.mtn_no > 2) {
    effect_report("gkEff_E00_Blood: type ausserhalb uvtble[3]");
    w.flg = 0;
    return false;
  }
  const std::span<const EffectUvRow> table = kSplashTables[w.mtn_no];
  // Leaves room for the look at the following row below, which would otherwise read past the
  // table.
  if (w.frm_no < 0 || static_cast<std::size_t>(w.frm_no) + 1 >= table.size()) w.frm_no = 0;
  const EffectUvRow& row = table[static_cast<std::size_t>(w.frm_no)];
  w.frm_no += 1;
  // Looking ahead sets the cursor to 0 while the last cell is still shown; the next call finds 0
  // in mode 1 and ends the work.
  if (effect_uv_end(table[static_cast<std::size_t>(w.frm_no)])) w.frm_no = 0;
  set_quad_uv(w, row);
  // The factor 8 makes a cell 0.125 wide come out at exactly bsx.
  w.sx = row.w * w.bsx * 8.0f;
  w.sy = row.h * w.bsy * 8.0f;
  return true;
}

}  // namespace orvek

// Effects 305 and 306: a puff that rises along its angles, drifts with the
// wind, grows, fades and steps through eight cells; and a glint on a node of
// a linked model that swells, holds, shrinks and wobbles through a UV table.
// Both move toward the view's focus so that the model or surface they belong
// to does not hide them.
#include <array>
#include <cstdint>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_table_routines.h"
#include "effects/effect_wind.h"

namespace orvek {
namespace {

// start and end are multiples of the work's bsx and bsy, change is added to speed each frame, and
// life counts frames.
struct Eff305Prm {
  std::uint32_t colour;
  float speed, change;
  std::int32_t life;
  float pull, start, end;
};
constexpr Eff305Prm kEff305Prm[4] = {{0x70f0c080, 0.1f, -0.01f, 16, 1.5f, 1.5f, 3.0f},
                                     {0x70f0c080, 0.1f, -0.01f, 20, 1.5f, 2.0f, 3.0f},
                                     {0x70f0c080, 0.1f, -0.01f, 24, 1.5f, 2.5f, 3.5f},
                                     {0x70f0c080, 0.1f, -0.01f, 28, 1.5f, 3.0f, 3.5f}};

struct Eff306Prm {
  std::int32_t tex_id, delay, grow, hold;
  float pull, start, end;
};
constexpr Eff306Prm kEff306Prm[8] = {{8, 0, 4, 32, 3.0f, 0.2f, 1.5f},  {8, 0, 4, 48, 3.0f, 0.2f, 1.5f},
                                     {8, 2, 8, 64, 3.0f, 0.3f, 2.0f},  {8, 2, 8, 80, 3.0f, 0.3f, 2.0f},
                                     {8, 1, 16, 96, 3.0f, 0.5f, 2.5f}, {8, 1, 16, 112, 3.0f, 0.5f, 2.5f},
                                     {8, 0, 4, 48, 3.0f, 0.2f, 1.0f},  {8, 0, 4, 32, 3.0f, 0.2f, 1.0f}};

constexpr std::uint32_t kGlintColours[4] = {0xfff0f0f0, 0xff808080, 0xffd0d0d0, 0xffc0c0c0};

// Cell k takes column k % Wide and row k / Wide: with Wide 5 and step 0.1875, cell 7 starts at
// 0.375, 0.1875. Both tables use a size 1/256 under the step, leaving a gap before the next cell.
template <int Wide>
constexpr std::array<EffectUvRow, 10> glint_cells(float step, float size) {
  std::array<EffectUvRow, 10> cells{};
  for (int k = 0; k < 10; ++k) cells[k] = {step * float(k % Wide), step * float(k / Wide), size, size};
  return cells;
}
constexpr std::array<EffectUvRow, 10> kTexTab8 = glint_cells<5>(0.1875f, 0.18359375f);
constexpr std::array<EffectUvRow, 10> kTexTab9 = glint_cells<4>(0.25f, 0.24609375f);

// The work keeps this span in uvp across frames, so it must view the namespace-scope tables. An
// empty span marks a group without a table.
std::span<const EffectUvRow> glint_table(std::int32_t group) {
  if (group == 8) return kTexTab8;
  if (group == 9) return kTexTab9;
  return {};
}

// The work moves `pull` toward the view's focus.
void puff_pull_to_focus(EffectSprite& w, const PlayerView& view, float pull) {
  NJS_VECTOR d{view.focus[0] - w.px, view.focus[1] - w.py, view.focus[2] - w.pz};
  vector_normalize(d);
  w.px += pull * d.x, w.py += pull * d.y, w.pz += pull * d.z;
}

void puff_end(EffectSprite& w, std::uint8_t& shown, std::string_view text) {
  if (!text.empty()) effect_report(text);
  w.flg = 0;
  shown = 0;
}

bool glint_start(EffectSprite& w, const PlayerView& view, std::uint8_t& shown) {
  w.flg = 0x4300001;
  w.ani_ct = 0;
  set_effect_blend(w, 8, 10);
  if (w.mdlver != 0) w.type = static_cast<std::int32_t>(original_rand_unit() * 255.0f) & 7;
  if (w.type < 0 || w.type > 7) {
    puff_end(w, shown, "gkEff306: type ausserhalb Eff306Prm[8] (effsub3:2017)");
    return false;
  }
  const Eff306Prm& p = kEff306Prm[w.type];
  w.tex_id = p.tex_id;
  if (w.tex_id < 0 || w.tex_id > 9) {
    puff_end(w, shown, "gkEff306: tex_id ausserhalb TexTab[10] (effsub3:2023)");
    return false;
  }
  w.uvp = glint_table(w.tex_id);
  if (w.uvp.empty()) {
    puff_end(w, shown, "gkEff306: TexTab[tex_id] ist NULL (effsub3:2023)");
    return false;
  }
  // mtn_no keeps the growth count, since ct0 is used up before the shrink needs it again.
  w.mtn_no = w.ct0 = p.grow;
  w.ct1 = p.delay;
  w.ct2 = p.hold;
  w.sx = w.sy = w.sz = w.bsx = p.start;
  w.bsy = (p.end - p.start) / static_cast<float>(p.grow);
  w.fparam = p.pull;
  w.wk3 = 0;
  // For a draw from 0 to 1 the step is 10922 to 16383, or 60 to 90 degrees a frame, and its low
  // three bits choose the first cell.
  w.dir = 10922 + static_cast<std::int32_t>(original_rand_unit() * 5461.0f);
  w.ct3 = w.dir & 7;
  w.mode0 = 1;
  (void)view;
  return true;
}

}  // namespace

// Rebuilds the position from the node-space offset lox, loy, loz on each call, which undoes the
// last frame's pull toward the focus. Without a matrix the work ends and the caller clears shown.
bool gkEff306_node_position(EffectSprite& w) {
  if (!w.node_mtx) {
    effect_report("gkEff306: lkwkp->mlwP->owP[lkono].mtx ohne nativen Knoten (effsub3:2051)");
    w.flg = 0;
    return false;
  }
  NJS_VECTOR p;
  njCalcPoint(w.node_mtx->m, {w.lox, w.loy, w.loz}, p);
  set_effect_position(w, p);
  return true;
}

void gkEff305(EffectSprite& w, const PlayerView& view, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg = 0x4300001;
    w.tex_id = 2;
    w.ani_ct = 0;
    set_effect_blend(w, 8, 10);
    if (w.type < 0 || w.type > 3) {
      puff_end(w, shown, "gkEff305: type ausserhalb Eff305Prm[4] (effsub3:1818)");
      return;
    }
    const Eff305Prm& p = kEff305Prm[w.type];
    w.fparam = p.speed;
    w.goal = p.change;
    w.ct0 = p.life;
    w.ct1 = static_cast<std::int32_t>(p.colour);
    w.ct3 = 0;
    // Only the alpha byte of the quotient is kept: 0x70f0c080 / 16 leaves 0x07000000, and 16 such
    // steps bring alpha 0x70 to 0 without touching the colour. Rounding down keeps alpha from
    // wrapping for the longer lives.
    w.ct2 = static_cast<std::int32_t>((p.colour / static_cast<std::uint32_t>(p.life)) & 0xff000000u);
    w.sx = p.start * w.bsx;
    w.sy = p.start * w.bsy;
    w.vx = w.vz = w.vy = 0;
    w.lox = (p.end * w.bsx - p.start * w.bsx) / static_cast<float>(p.life);
    w.loy = (p.end * w.bsy - p.start * w.bsy) / static_cast<float>(p.life);
    // bpx is the current drift and bpy its gain per frame, so the wind carries the puff faster as
    // it ages.
    w.bpx = w.bpy = effect_wind_state().strength * 0.1f;
    puff_pull_to_focus(w, view, p.pull);
    const float c = angle_cos(w.ax);
    w.wx = -angle_sin(w.ay) * c;
    w.wy = angle_sin(w.ax);
    w.wz = -angle_cos(w.ay) * c;
    w.mode0 = 1;
  }
  if (w.mode0 != 1) return;
  // The count is tested before it drops, so a life of 16 gives 16 moving frames and the 17th ends
  // the work.
  if (w.ct0-- <= 0) {
    puff_end(w, shown, {});
    return;
  }
  w.px += w.fparam * w.wx + w.vx;
  w.pz += w.fparam * w.wz + w.vz;
  w.py += w.vy + w.fparam * w.wy;
  w.vy += 0.0054444447f;
  // The speed is left alone once a step would bring it to zero, so the puff never turns back.
  if (w.fparam + w.goal > 0.0f) w.fparam += w.goal;
  const std::int32_t wind = effect_wind_state().direction;
  w.px -= w.bpx * angle_sin(wind);
  w.pz -= w.bpx * angle_cos(wind);
  w.bpx += w.bpy;
  // ct3 0 shows u = 0.125 and ct3 6 shows 0.875, which is then held for the remaining life.
  const float u = w.ct3 < 7 ? 0.125f * static_cast<float>(w.ct3 + 1) : 0.875f;
  set_quad_uv(w, {u, 0.0f, 0.12109375f, 0.12109375f});
  set_quad_colour(w, static_cast<std::uint32_t>(w.ct1));
  w.ct1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(w.ct1) - static_cast<std::uint32_t>(w.ct2));
  w.sx += w.lox;
  w.sy += w.loy;
  if (w.ct3 < 7) ++w.ct3;
  shown = 1;
}

void gkEff306(EffectSprite& w, const PlayerView& view, std::uint8_t& shown) {
  if (w.mode0 == 0 && !glint_start(w, view, shown)) return;
  switch (w.mode0) {
    case 1:
    case 3:
      // The delay matters only in state 1, as ct1 is already 0 by state 3.
      if (w.ct1 > 0) {
        --w.ct1;
        break;
      }
      w.bsx += w.bsy;
      if (!gkEff306_node_position(w)) {
        shown = 0;
        return;
      }
      shown = 1;
      // The test needs ct0 below 0, so a count of 4 gives six size steps: row 0 goes from 0.2 to
      // 0.2 + 6 * 0.325 = 2.15. The shrink runs the same count with bsy negated and returns to
      // 0.2.
      if (w.ct0-- < 0) {
        ++w.mode0;
        if (w.mode0 == 4) return;  // shown once more; the work ends next frame
      }
      break;
    case 2:
      if (!gkEff306_node_position(w)) {
        shown = 0;
        return;
      }
      shown = 1;
      if (w.ct2-- < 0) {
        w.ct0 = w.mtn_no;
        w.bsy = -w.bsy;
        w.mode0 = 3;
      }
      break;
    case 4:
      puff_end(w, shown, {});
      return;
    default:
      return;
  }
  w.wk3 = (w.wk3 + w.dir) & 0xffff;
  const float e = angle_sin(w.wk3) * 0.1f;
  w.sx = (1.0f + e) * w.bsx;
  w.sy = (1.0f - e) * w.bsx;
  puff_pull_to_focus(w, view, w.fparam);
  if (w.ct3 < 0 || w.ct3 > 9 || static_cast<std::size_t>(w.ct3) >= w.uvp.size()) {
    puff_end(w, shown, "gkEff306: ct3 ausserhalb der UV-Tabelle (effsub3:2101)");
    return;
  }
  set_quad_uv(w, w.uvp[static_cast<std::size_t>(w.ct3)]);
  set_quad_colour(w, kGlintColours[(w.wk3 >> 13) & 3]);
  // Wraps to 1, so cell 0 appears only when dir & 7 picked it as the start.
  if (++w.ct3 == 10) w.ct3 = 1;
}

}  // namespace orvek

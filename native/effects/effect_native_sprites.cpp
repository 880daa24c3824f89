// Small sprite effects the native dispatcher runs itself: the field of tiny
// light points (199), the floor decal that grows, stays and fades (303), the
// empty effect (357), two animated puffs (360, 361), the hanging sprite that
// stretches (368) and the spray of blood pieces around a point (398).
#include <array>
#include <memory>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_blood_sprites.h"
#include "effects/effect_globals.h"
#include "effects/effect_hooks.h"
#include "effects/effect_native_records.h"
#include "effects/effect_quad.h"
#include "effects/effect_table_routines.h"
#include "effects/native_effect_routines.h"

namespace orvek {
namespace {

constexpr std::uint32_t kNativePuffQuad = 0x4180000;
constexpr std::uint32_t kHangingQuad = 0x4080000;

// Returns nothing, so that void routines can report, end the effect and leave in a single return
// statement.
void piece_end(EffectSprite& w, std::string_view text) {
  effect_report(text);
  w.flg = 0;
}

// Entry k shows cell k for one frame, and the entries after the first `frames` become end markers.
// N must be larger than frames, or the cursor would run off the table and be reported instead of
// ending quietly.
template <std::size_t N>
constexpr std::array<BloodAnimEntry, N> one_frame_each(std::size_t frames) {
  std::array<BloodAnimEntry, N> row{};
  for (std::size_t k = 0; k < frames; ++k) row[k] = {static_cast<std::int16_t>(k), 1};
  for (std::size_t k = frames; k < N; ++k) row[k] = {kBloodAnimEnd, 0};
  return row;
}

// ---- 360 and 361 ----
constexpr auto k360Anim = one_frame_each<19>(18);
constexpr EffectUvRow k360Uv[18] = {
    {0, 0, 8, 8},      {0, 8, 16, 16},    {0, 24, 16, 16},    {16, 24, 24, 24},   {16, 0, 24, 24},
    {40, 0, 32, 32},   {72, 0, 32, 32},   {104, 0, 40, 40},   {144, 0, 40, 40},   {184, 0, 48, 48},
    {0, 48, 48, 48},   {48, 48, 56, 56},  {104, 48, 56, 56},  {160, 48, 56, 56},  {0, 104, 56, 56},
    {56, 104, 56, 56}, {112, 104, 56, 56}, {40, 32, 8, 8}};
constexpr auto k361Anim0 = one_frame_each<9>(8);
constexpr EffectUvRow k361Uv0[8] = {{0, 88, 48, 48},    {48, 88, 48, 48}, {96, 88, 48, 48}, {144, 88, 48, 48},
                                    {192, 88, 48, 48},  {0, 136, 48, 48}, {48, 136, 48, 48}, {96, 136, 48, 48}};
constexpr auto k361Anim1 = one_frame_each<11>(10);
// The tenth cell is an empty rectangle, which the animation reaches just before its end marker.
constexpr EffectUvRow k361Uv1[10] = {{24, 32, 16, 16},  {24, 48, 16, 16},  {40, 48, 24, 24}, {40, 72, 32, 32},
                                     {0, 104, 40, 40},  {40, 104, 40, 40}, {80, 104, 40, 40}, {0, 144, 40, 40},
                                     {40, 144, 40, 40}, {0, 0, 0, 0}};

// The puffs' animation step: the cursor ct1 and the UV row must lie inside
// their tables, else the routine's text is reported and the effect ends.
void puff_step(EffectSprite& w, std::span<const BloodAnimEntry> anim, std::span<const EffectUvRow> uv,
               std::string_view text, std::uint8_t& shown) {
  const auto inside = [&](std::int32_t k) { return k >= 0 && std::size_t(k) < anim.size(); };
  if (!inside(w.ct1)) return piece_end(w, text);
  BloodAnimEntry e = anim[std::size_t(w.ct1)];
  if (e.frame == kBloodAnimEnd) {
    w.flg = 0;
    return;
  }
  // A jump entry carries its target index in hold. The target is checked and read in the same
  // call, so a jump costs no frame; only one jump is followed per call.
  if (e.frame == kBloodAnimJump) {
    w.ct1 = e.hold;
    if (!inside(w.ct1)) return piece_end(w, text);
    e = anim[std::size_t(w.ct1)];
  }
  w.ct0 += 1;
  // With a hold of 1 the cursor moves on at every call, while e still holds the entry to show now.
  // An fparam of zero would freeze the cursor on its entry.
  if (w.ct0 == e.hold) {
    w.ct0 = 0;
    if (w.fparam != 0) w.ct1 += 1;
  }
  // A hidden entry uses up its time like the others but leaves shown untouched.
  if (e.frame >= kBloodAnimHidden) return;
  if (e.frame < 0 || std::size_t(e.frame) >= uv.size()) return piece_end(w, text);
  set_pixel_uv_frame(w, uv[std::size_t(e.frame)], shown);
}

// ---- 303 ----
struct DecalRow {
  std::int32_t frame;
  std::uint32_t colour;
  // Share of the missing size added each frame.
  float growth;
  std::int32_t hold;  // -1: for ever
};
constexpr DecalRow kDecalRows[8] = {{3, 0xC0C0C0C0u, 0.01f, -1}, {4, 0xC0C0C0C0u, 0.02f, -1},
                                    {5, 0xC0C0C0C0u, 0.04f, -1}, {3, 0xC0C0C0C0u, 0.08f, -1},
                                    {3, 0xC0F0F0F0u, 0.75f, 228}, {4, 0xC0808080u, 0.75f, 198},
                                    {5, 0xC0C0C0C0u, 0.75f, 208}, {3, 0xC0808080u, 0.75f, 160}};
// Fractions of the texture, unlike the texel rows of the puffs. The decal rows pick only cells 3,
// 4 and 5, and gkEff303 does not advance the index, so a decal keeps its cell for life.
constexpr EffectUvRow kDecalUv[9] = {
    {0.09375f, 0.15625f, 0.125f, 0.125f},   {0.46875f, 0.0f, 0.15625f, 0.15625f},
    {0.375f, 0.15625f, 0.15625f, 0.15625f}, {0.0f, 0.0f, 0.15625f, 0.15625f},
    {0.0f, 0.15625f, 0.09375f, 0.09375f},   {0.21875f, 0.15625f, 0.15625f, 0.15625f},
    {0.65625f, 0.84375f, 0.125f, 0.15625f}, {0.8125f, 0.59375f, 0.1875f, 0.1875f},
    {0.78125f, 0.78125f, 0.21875f, 0.21875f}};
constexpr std::string_view kDecalUvText = "gkEff303: anm_no ausserhalb Tex5uv[9]";

// ---- 398 ----
struct PieceType {
  std::span<const BloodAnimEntry> anim;
  std::span<const EffectUvRow> uv;
  // Offset of the piece from the start point; 64 texels make one bsx.
  float off_x, off_y;  // texels
};
// For these pieces the end marker starts the fade in gkEff_Sub398; it does not end the effect at
// once as in puff_step.
constexpr BloodAnimEntry kPieceFade{kBloodAnimEnd, 0};
// Cells 1, 3, 5 and 7 for one frame each, then 8 to 15 for two each: 20 frames until the fade
// entry.
constexpr std::array<BloodAnimEntry, 13> kPieceAnim0 = [] {
  std::array<BloodAnimEntry, 13> r{};
  const std::int16_t first[4] = {1, 3, 5, 7};
  for (int k = 0; k < 4; ++k) r[std::size_t(k)] = {first[k], 1};
  for (int k = 0; k < 8; ++k) r[std::size_t(4 + k)] = {static_cast<std::int16_t>(8 + k), 2};
  r[12] = kPieceFade;
  return r;
}();
// The hidden entry delays the piece, then N - 2 cells run for two frames each. The cell tables
// below must have N - 2 rows: 7, 6 and 5 for the lengths 9, 8 and 7.
template <std::size_t N>
constexpr std::array<BloodAnimEntry, N> hidden_then_frames(std::int16_t hidden) {
  std::array<BloodAnimEntry, N> r{};
  r[0] = {kBloodAnimHidden, hidden};
  for (std::size_t k = 1; k + 1 < N; ++k) r[k] = {static_cast<std::int16_t>(k - 1), 2};
  r[N - 1] = kPieceFade;
  return r;
}
constexpr auto kPieceAnim12 = hidden_then_frames<9>(3);
constexpr auto kPieceAnim36 = hidden_then_frames<8>(4);
constexpr auto kPieceAnim710 = hidden_then_frames<7>(8);
// Type 0's cells grow from 24 to 48 texels, then four of 48 x 64.
constexpr EffectUvRow kPieceUv0[16] = {
    {0, 0, 24, 24},    {24, 0, 24, 24},  {48, 0, 24, 24},   {72, 0, 24, 24},  {0, 24, 32, 32},   {96, 0, 48, 48},
    {144, 0, 48, 48},  {192, 0, 48, 48}, {32, 24, 40, 40},  {0, 56, 48, 40},  {96, 48, 48, 48},  {144, 48, 48, 48},
    {48, 96, 48, 64},  {96, 96, 48, 64}, {144, 96, 48, 64}, {192, 96, 48, 64}};
template <std::size_t N>
constexpr std::array<EffectUvRow, N> piece_cells(float v) {
  std::array<EffectUvRow, N> r{};
  for (std::size_t k = 0; k < N; ++k) r[k] = {32.0f * float(k), v, 32, 24};
  return r;
}
constexpr auto kPieceUv12 = piece_cells<7>(160);
constexpr auto kPieceUv36 = piece_cells<6>(184);
constexpr auto kPieceUv710 = piece_cells<5>(208);
// Indexed by the work's type: 0 is the centre piece, 1 to 10 are the pieces it queues around
// itself.
const PieceType kPieceTypes[11] = {
    {kPieceAnim0, kPieceUv0, 0, 0},       {kPieceAnim12, kPieceUv12, -68, -48}, {kPieceAnim12, kPieceUv12, 64, -72},
    {kPieceAnim36, kPieceUv36, -40, -92}, {kPieceAnim36, kPieceUv36, 40, 8},    {kPieceAnim36, kPieceUv36, -48, 12},
    {kPieceAnim36, kPieceUv36, 60, -12},  {kPieceAnim710, kPieceUv710, 16, 36}, {kPieceAnim710, kPieceUv710, -32, 12},
    {kPieceAnim710, kPieceUv710, -64, -24}, {kPieceAnim710, kPieceUv710, -8, -88}};

void set_hanging_quad(EffectSprite& w, std::uint32_t colour) {
  // One edge lies at y = 0, so a growing height moves only the opposite edge and the quad
  // stretches away from its anchor.
  const float corner[4][2] = {{-1, 0}, {1, 0}, {-1, -2}, {1, -2}};
  for (int k = 0; k < 4; ++k) {
    w.vtx[k].x = corner[k][0], w.vtx[k].y = corner[k][1], w.vtx[k].z = 0;
    w.vtx[k].colour = colour;
  }
}

}  // namespace

void gkEff199(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  // The parts are built anew on every call; without the clearing, thirty more would pile up each
  // frame.
  w.parts.clear();
  w.lines.clear();
  w.special_draw = 0;
  static constexpr float kPoints[5][3] = {
      {-45, 5, 94}, {-75, 6, 96}, {-105, 7, 98}, {-135, 8, 100}, {-165, 9, 102}};
  float m[16];
  matrix_unit(m);
  for (int r = 0; r < 6; ++r) {
    // The matrix is not reset between rounds, so the turns add up: round 0 is unturned and round 5
    // has been turned five times. 256 units are about 1.4 degrees.
    if (r > 0) matrix_rotate_xyz(m, -256, 256, 0);
    for (const auto& point : kPoints) {
      CustomEffectPart part;
      NJS_VECTOR at;
      njCalcPoint(m, {point[0], point[1], point[2]}, at);
      part.pos[0] = at.x, part.pos[1] = at.y, part.pos[2] = at.z;
      part.vtx[0] = {-1, -1, 0, 0, 0, 0xFFB0B000u};
      part.vtx[1] = {1, -1, 0, 1, 0, 0xFFB0B000u};
      part.vtx[2] = {-1, 1, 0, 0, 1, 0xFFB0B000u};
      part.vtx[3] = {1, 1, 0, 1, 1, 0xFFB0B000u};
      part.category = 0;
      part.blend_src = part.blend_dst = 0;
      part.frame = 0;
      part.vtx_n = 4;
      part.fogged = 1;
      part.screen_size = 1;
      part.inherit_blend = 1;
      append_effect_part(w.parts, part);
    }
  }
  w.next_blend_src = w.next_blend_dst = -1;
  w.special_draw = 1;
  effect_report(
      "gkEff199: Ps2_ptcl_spr_flag (PRIM 0x66 mit ABE erst nach dem ersten njPtclSpriteStart, davor 0x26) ohne "
      "Hostbesitzer");
  effect_report(
      "gkEff199: Zeichnung im Steuerpass (effect:823, ohne pt_flg 0x10, kein Spiegelpass) laeuft nativ im "
      "gkDrawEffect-Pass des Raumbesitzers");
  shown = 1;
}

// mode0 runs from setup (0) through growing (1) and holding (2) to fading (3). The setup call
// leaves shown alone, so the decal first appears on the call after it.
void gkEff303(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    if (w.type < 0 || w.type >= 8) return piece_end(w, "gkEff303: type ausserhalb PrmTbl[8] (effsub3:1512)");
    const DecalRow& row = kDecalRows[w.type];
    std::uint32_t& counter = effect_blood_pool_counter();
    // The counter is shared and wraps from 511 to 0. Successive decals thus lie 0.001 apart in
    // height, up to 0.511, which keeps overlapping ones out of the same plane.
    counter = (counter + 1) & 511;
    w.py += float(counter) * 0.001f;
    w.tex_id = 5;
    w.flg = 0x200001;
    set_effect_blend(w, 8, 6);
    w.sx = w.sy = w.sz = 0;
    w.fparam = row.growth;
    // A quarter turn lays the quad, built in the x-y plane, flat.
    w.ax += 0x4000;
    w.frm_no = row.hold;
    // The corners lie at 0.5 to either side, so the doubled size makes the decal reach the
    // original bsx and bsz from its centre.
    w.bsx *= 2.0f;
    w.bsz *= 2.0f;
    w.wk1 = 16;  // fade frames
    w.ani_ct = w.mdlver;
    w.rap_anm = effect_anim_record();
    // Table and frame must be set before the wnRapTexAnm call below, since wnRapTexAnmInit does
    // not touch them.
    w.rap_anm->table = kDecalUv;
    w.rap_anm->frame = row.frame;
    // Start and end differ only in alpha, so the other channels get no step. The 16 frames match
    // wk1 above; alpha falls by 11 a frame from 0xC0 and is 0x10 on the last frame shown.
    wnRapTexAnmInit(*w.rap_anm, row.colour, row.colour & 0x00ffffffu, 16);
    const float corner[4][2] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    for (int k = 0; k < 4; ++k) w.vtx[k].x = corner[k][0], w.vtx[k].y = corner[k][1], w.vtx[k].z = 0;
    wnRapTexAnm(*w.rap_anm, w.vtx, false, 9, kDecalUvText);
    w.mode0 = 1;
    return;
  }
  if (!w.rap_anm) return piece_end(w, "gkEff303 ohne ANM_WORK");
  switch (w.mode0) {
    case 1:
      // Only the width decides when growth is over. With bsx at 2 and a growth of 0.75, the gap
      // goes 2, 0.5, 0.125, 0.031, 0.008: four steps, and the fifth call switches to holding.
      if (w.bsx - w.sx < 0.01f) {
        w.mode0 = 2;
      } else {
        w.sx += (w.bsx - w.sx) * w.fparam;
        w.sy += (w.bsz - w.sy) * w.fparam;
      }
      shown = 1;
      return;
    case 2:
      shown = 1;
      // A hold of -1 fails this test on every call, so such a decal stays in mode 2. A hold of 228
      // starts the fade on the 228th call.
      if (w.frm_no >= 1) {
        w.frm_no -= 1;
        if (w.frm_no == 0) w.mode0 = 3;
      }
      return;
    case 3: {
      w.wk1 -= 1;
      // wk1 passes through 15 to 0 on sixteen visible calls; the seventeenth ends the decal.
      if (w.wk1 < 0) {
        w.flg = 0;
        return;
      }
      EffectRapAnm& anm = *w.rap_anm;
      // The colour is stepped here because `advance` would also count the frame down and switch to
      // another cell.
      anm.colour = anm.colour + anm.add - anm.sub;
      wnRapTexAnm(anm, w.vtx, false, 9, kDecalUvText);
      shown = 1;
      return;
    }
    default: return;
  }
}

// Leaves flg alone, so the work shows nothing but does not end itself.
void gkEff357(EffectSprite&, const PlayerView&, std::uint8_t& shown) { shown = 0; }

void gkEff_Sub360(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    set_blood_colour(w, 0xC0C0C0C0u);
    w.flg |= kNativePuffQuad;
    w.flg2 |= 0x20;
    set_effect_blend(w, 8, 3);
    // ct3 is left out on purpose of this reset: it holds the start delay that came with the work.
    w.ct0 = w.ct1 = w.ct2 = 0;
    w.fparam = 1.0f;
    w.mode1 = w.mode2 = 0;
    w.mode0 = 1;
  }
  if (w.mode0 == 1) {
    w.ct3 -= 1;
    // A ct3 of 0 starts the animation on the very first call, as setup falls through to here; a
    // ct3 of 5 starts it on the sixth.
    if (w.ct3 < 0) {
      w.mode2 = 1;
      w.mode0 = 2;
    }
  }
  if (!w.mode2) return;
  puff_step(w, k360Anim, k360Uv, "gkEff_Sub360: ct1 ausserhalb blanim00_tbl[19] (effsub4:3181)", shown);
}

void gkEff_Sub361(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    set_blood_colour(w, w.type != 0 ? 0xFFC0C0C0u : 0xC0808080u);
    w.flg |= kNativePuffQuad;
    w.flg2 |= 0x20;
    w.mode1 = w.type & 0xFF;
    set_effect_blend(w, 8, 3);
    w.ct0 = w.ct1 = w.ct2 = 0;
    w.fparam = 1.0f;
    w.mode2 = 0;
    w.mode0 = 1;
    // Setup takes a call of its own, so with the same ct3 this puff starts one call later than
    // gkEff_Sub360.
    return;
  }
  if (w.mode0 == 1) {
    w.ct3 -= 1;
    if (w.ct3 < 0) {
      w.mode2 = 1;
      w.mode0 = 2;
    }
  }
  if (!w.mode2) return;
  if (w.mode1 == 0)
    return puff_step(w, k361Anim0, k361Uv0, "gkEff_Sub361: ct1 ausserhalb blanim00_tbl[9] (effsub4:3181)", shown);
  if (w.mode1 == 1)
    return puff_step(w, k361Anim1, k361Uv1, "gkEff_Sub361: ct1 ausserhalb blanim01_tbl[11] (effsub4:3181)", shown);
  // Reached only once the delay has run out; until then a type without a table just waits unseen.
  piece_end(w, "gkEff_Sub361: type/mode1 ausserhalb anim_tbl[2] (effsub4:1427, lokales Stapelfeld)");
}

void gkEff368(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    set_hanging_quad(w, 0x40808080u);
    w.flg |= kHangingQuad;
    w.flg2 |= 0x20;
    set_effect_blend(w, 8, 3);
    w.ani_ct = 0;
    w.ct0 = w.ct1 = 0;
    w.ct2 = 120;
    w.mode2 = 0;
    w.mode0 = 1;
  } else if (w.mode0 == 1) {
    w.ct3 -= 1;
    if (w.ct3 < 0) {
      w.mode2 = 1;
      w.mode0 = 2;
    }
  }
  if (w.mode0 == 2) {
    w.ct2 -= 1;
    // The 120 set at setup gives 120 stretches, about 3.3 times the height in all. After that mode
    // 3 keeps the size, and the sprite goes on being shown because mode2 stays set.
    if (w.ct2 < 0) w.mode0 = 3;
    else w.bsy *= 1.01f;
  }
  if (w.mode2) set_pixel_uv_frame(w, {0, 160, 48, 56}, shown);
}

void gkEff_Sub398(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    set_hanging_quad(w, 0xF0FFFFFFu);
    w.flg |= kHangingQuad;
    // The start point is kept apart because each visible frame places the work anew; offsets
    // measured from the moved position would add up.
    w.vx = w.px, w.vy = w.py, w.vz = w.pz;
    set_effect_blend(w, 8, 3);
    w.tex_id = 30;
    w.ct0 = w.ct1 = w.ct2 = w.ct3 = 0;
    w.bsx = w.bsy = w.bsz = 5.0f;
    w.mode0 = 1;
    // Only type 0 queues further pieces. They carry types 1 to 10, so they do not spawn any
    // themselves.
    if (w.type == 0) {
      // Narrowing to 16 bits wraps the angles into the range -32768 to 32767, one full turn.
      const Angle ay = static_cast<std::int16_t>(w.ay), ax = static_cast<std::int16_t>(w.ax);
      for (int i = 1; i <= 10; ++i) {
        EF r;
        init_ef(r);
        r.flg = 1;
        r.id = 398;
        r.type = i;
        // Each piece lies 0.01 further along the heading than the one before. With ay = 0, piece
        // 10 sits 0.1 lower in z, so the pieces do not share one plane.
        r.px = w.px - angle_sin(ay) * float(i) * 0.01f;
        r.py = w.py;
        r.pz = w.pz - angle_cos(ay) * float(i) * 0.01f;
        r.sx = r.sy = r.sz = 5.0f;
        r.ax = ax;
        r.ay = ay;
        queue_effect_request(r);
      }
    }
  }
  if (w.type < 0 || w.type > 10)
    return piece_end(w, "gkEff_Sub398: type ausserhalb blanim_tbl/blood_uvinfo/pos_tbl[11] (effsub4:2950)");
  const PieceType& piece = kPieceTypes[w.type];
  if (w.ct1 < 0 || std::size_t(w.ct1) >= piece.anim.size())
    return piece_end(w, "gkEff_Sub398: ct1 ausserhalb blanim_tbl[type] (effsub4:2951)");
  const BloodAnimEntry e = piece.anim[std::size_t(w.ct1)];
  if (e.frame == kBloodAnimEnd) {
    // The first corner's colour serves as the fade counter. Alpha starts at 0xF0 and loses one per
    // call, so the piece shows for 239 more calls and ends on the 240th. The cursor stays on the
    // end entry, and the piece keeps its last cell and place while it grows taller.
    const std::uint32_t c = w.vtx[0].colour;
    const std::uint32_t alpha = ((c >> 24) - 1) & 0xFF;
    if (alpha == 0) {
      w.flg = 0;
      return;
    }
    w.sy *= 1.005f;
    set_blood_colour(w, (c & 0x00ffffffu) | (alpha << 24));
    shown = 1;
    return;
  }
  // Hidden entries skip the drawing but still reach the counter below, which is how the outer
  // pieces come in late.
  if (e.frame < kBloodAnimHidden) {
    if (e.frame < 0 || std::size_t(e.frame) >= piece.uv.size())
      return piece_end(w, "gkEff_Sub398: ptrn ausserhalb blood_uvinfo[type] (effsub4:2978)");
    const EffectUvRow& row = piece.uv[std::size_t(e.frame)];
    const float bsx = w.bsx, bsy = w.bsy;
    float m[16];
    matrix_unit(m);
    matrix_translate(m, w.vx, w.vy, w.vz);
    // The offset is turned with the work's own angles, so the pieces spread within the plane of
    // the sprite.
    matrix_rotate_xyz(m, w.ax, w.ay, w.az);
    NJS_VECTOR at;
    // Both offsets scale with bsx. Type 1 at -68, -48 and a bsx of 5 lands at -5.3125, -3.75
    // before the turn.
    njCalcPoint(m, {piece.off_x / 64.0f * bsx, piece.off_y / 64.0f * bsx, 0}, at);
    set_effect_position(w, at);
    set_pixel_uv_frame(w, row, shown);
    // The size follows the cell, so texels keep their scale as cells change: 48 x 64 at a size of
    // 5 gives 3.75 x 5.
    w.sx = row.w / 64.0f * bsx;
    w.sy = row.h / 64.0f * bsy;
  }
  // Setup falls through to here, so the first call already counts: a piece hidden for 3 shows its
  // first cell on the fourth call.
  w.ct0 += 1;
  if (w.ct0 == e.hold) {
    w.ct1 += 1;
    w.ct0 = 0;
  }
}

}  // namespace orvek

// The muzzle flash (9), the animated fires (218, 230) and the smoke emitter
// (181) with its drifting smoke (182).
#include <cmath>
#include <stdexcept>

#include "assets/matrix.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/native_effect_routines.h"

namespace orvek {
namespace {

constexpr std::uint32_t kFireSpriteQuad = 0x4100000;
constexpr std::uint32_t kFireAnimatedQuad = 0x4180000;

// The muzzle flash's view conditions.
constexpr std::uint32_t kFlashShown = 0x20000000;     // st_flg, type 3
// The same bit value as kFirePlayerHidden, but tested in a different word, so the two are not
// interchangeable.
constexpr std::uint32_t kPlayerAiming = 0x1000000;    // pl_word2, type 2
constexpr std::uint32_t kFirePlayerHidden = 0x1000000;    // pl_word3
constexpr std::uint32_t kFireWorldRunning = 0x1;          // world_flg

// One row of the fire table of effect 218: `cells` cells of w x h along u
// from 0 at height v of texture `tex_id`.
struct FireRow {
  // Row position and cell size are in texels; gkEff218 divides them by 256 to get UVs.
  std::int16_t v;
  std::int16_t cells;
  std::int32_t tex_id;
  std::int16_t w, h;
};
constexpr FireRow kFireRows[17] = {
    {0, 10, 70, 40, 40},   {80, 12, 70, 40, 40},  {160, 12, 70, 40, 40}, {0, 8, 71, 56, 56},
    {112, 10, 71, 24, 24}, {136, 10, 71, 48, 48}, {0, 8, 72, 56, 56},    {112, 10, 72, 48, 56},
    {0, 10, 73, 48, 48},   {96, 10, 73, 48, 48},  {0, 10, 74, 56, 56},   {0, 10, 75, 40, 40},
    {0, 10, 76, 48, 48},   {0, 12, 77, 56, 56},   {0, 14, 78, 32, 32},   {64, 8, 78, 56, 56},
    {0, 12, 79, 40, 40},
};

// The UV banks of effect 230: cells 31 texels square.
constexpr std::int32_t kBankCells[4] = {8, 8, 8, 3};
// The top texel row of each bank; the short bank of 3 cells is the one at v = 0.
constexpr std::int16_t kBankV[4] = {32, 64, 96, 0};

// The smoke of effect 182 by type mod 10: its texture group and UV table.
constexpr std::int32_t kSmokeTextures[10] = {400, 400, 401, 402, 403, 404, 405, 406, 407, 400};
constexpr auto kSmoke0 = effect_uv_grid<20>(0.0f, 0.0f, 0.125f, 0.125f);
constexpr auto kSmoke1 = effect_uv_grid<22>(0.0f, 0.0f, 0.125f, 0.125f);
constexpr auto kSmoke2 = effect_uv_grid<24>(0.0f, 0.0f, 0.125f, 0.125f);
constexpr auto kSmoke4 = effect_uv_grid<16>(0.0f, 0.0f, 0.25f, 0.25f);
constexpr auto kSmoke6 = effect_uv_grid<17>(0.0f, 0.0f, 0.125f, 0.125f);

// The spans point at tables with static storage, so a sprite may keep one in `uvp` for its whole
// life.
std::span<const EffectUvRow> smoke_table(std::int32_t k) {
  switch (k) {
    case 0: case 5: case 9: return kSmoke0;
    case 1: return kSmoke1;
    case 2: case 3: return kSmoke2;
    case 4: case 7: return kSmoke4;
    default: return kSmoke6;  // 6 and 8
  }
}

// The type a fire or emitter runs as: its type, else its mode1 (stored
// into the type); 0 when neither is set.
std::int32_t fire_kind(EffectSprite& w) {
  // Once copied, the type stays set even if mode1 is cleared later, so stopping a fire means
  // clearing both, as gkEff181 does.
  if (w.type == 0) w.type = w.mode1;
  return w.type;
}

// The fire's kind, the quad hidden while it has none.
std::int32_t fire_kind_shown(EffectSprite& w) {
  // Evaluated on each call, so a fire with no kind stays alive but hidden, and appears as soon as
  // a type or mode1 is set.
  const std::int32_t c = fire_kind(w);
  if (c == 0)
    w.flg |= kEffectHiddenFlag;
  else
    w.flg &= ~kEffectHiddenFlag;
  return c;
}

// Corners run left to right, then top to bottom: 0 and 1 share v0, 2 and 3 share v1.
void fire_quad_uv(EffectSprite& w, float u0, float v0, float u1, float v1) {
  w.vtx[0].u = u0, w.vtx[0].v = v0;
  w.vtx[1].u = u1, w.vtx[1].v = v0;
  w.vtx[2].u = u0, w.vtx[2].v = v1;
  w.vtx[3].u = u1, w.vtx[3].v = v1;
}

// The remainder in C++ takes the sign of `a`; adding `n` before the second remainder keeps the
// result in 0 to n - 1, so -1 with n = 17 gives 16. `n` must be positive.
std::int32_t fire_mod(std::int32_t a, std::int32_t n) { return ((a % n) + n) % n; }

}  // namespace

// Loops over 8 cells, one per call, and has no end of its own: only types 2 and 3 stop, when the
// view conditions they depend on are gone.
void gkEff009(EffectSprite& w, const PlayerView& view, std::uint8_t& shown) {
  shown = 0;
  const bool small_cells = w.type == 1 || w.type == 2 || w.type == 3;
  if (w.mode0 == 0) {
    w.flg |= kFireSpriteQuad;
    set_effect_blend(w, 8, 6);
    w.ani_ct = 0;
    w.ct0 = 0;
    w.tex_id = small_cells ? 8 : 9;
    set_quad_corners(w, -1, -2, 1, 0, 0xffe0e0e0);
    w.mode0 = 1;
  }
  // Without the flag the effect ends for good, rather than skipping a frame.
  if (w.type == 3 && !(view.st_flg & kFlashShown)) {
    w.flg = 0;
    return;
  }
  if (w.type == 2) {
    if (!(view.pl_word2 & kPlayerAiming)) {
      w.flg = 0;
      return;
    }
    // These conditions only skip the drawing: the sprite stays alive and ct0 stands still, so the
    // flame resumes at the same cell.
    if (!(view.world_flg & kFireWorldRunning) || (view.pl_word3 & kFirePlayerHidden) || (view.pl_word4 & 1)) return;
    w.flg &= ~kEffectHiddenFlag;
  }
  if (w.ct0 == 8) w.ct0 = 0;
  // Guards against a cursor changed from outside; the wrap above catches only the exact value 8.
  if (w.ct0 < 0 || w.ct0 > 7) throw std::runtime_error("flame UV cursor outside native bank");
  float s, u, v;
  // Small cells lie in one strip, so ct0 = 5 gives u = 0.3125. Large cells lie in rows of four, so
  // ct0 = 6 gives column 2 of row 1: u = 0.5, v = 0.25.
  if (small_cells) {
    s = 0.0625f;
    v = 0.8125f;
    u = static_cast<float>(w.ct0) * s;
  } else {
    s = 0.25f;
    v = static_cast<float>(w.ct0 >> 2) * 0.25f;
    u = static_cast<float>(w.ct0 & 3) * 0.25f;
  }
  fire_quad_uv(w, u, v, u + s, v + s);
  w.ct0 += 1;
  shown = 1;
}

// Draws nothing itself and stays hidden. The whole part of sz is the number of calls between two
// puffs.
void gkEff181(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  shown = 0;
  w.flg |= kEffectHiddenFlag;
  const std::int32_t c = fire_kind(w);
  if (c == 0) return;
  const auto n = static_cast<std::int32_t>(std::floor(w.sz));
  if (n != 0) {
    // With n = 3 a puff goes out, ct1 counts 2, 1, 0, and the next follows on the third call
    // after. With n = 1 a puff goes out on each call.
    if (w.ct1 < 1) {
      queue_follow_effect(182, c - 1, w);
      w.ct1 = n - 1;
    } else {
      w.ct1 -= 1;
    }
  } else {
    queue_follow_effect(182, c - 1, w);
    // A whole part of 0 means a single puff: clearing both fields makes fire_kind return 0, so the
    // emitter idles until one is set again.
    w.mode1 = 0;
    w.type = 0;
  }
}

// The type carries two choices: its last digit picks texture and table, its tens go to the
// colouring. Type 23 uses texture 402 with the 24-cell table and passes on 2.
void gkEff182(EffectSprite& w, std::uint8_t& shown) {
  shown = 0;
  const std::int32_t k = fire_mod(w.type, 10);
  if (w.mode0 == 0) {
    w.tex_id = kSmokeTextures[k];
    w.flg |= kFireSpriteQuad;
    set_quad_corners(w, -1, -1, 1, 1, 0xffffffff);
    set_effect_blend(w, 8, 6);
    w.ani_ct = w.ct1 = w.ct0 = 0;
    w.bsx = w.sx;
    w.bsy = w.sy;
    w.fparam = 0;
    w.vx = w.vz = w.vy = 0;
    // The table must be set before mode0 leaves 0, as later calls read their row through it
    // without choosing again.
    w.uvp = smoke_table(k);
    w.mode0 = 1;
  }
  float r[16];
  matrix_unit(r);
  matrix_rotate_xyz(r, w.ax, w.ay, 0);
  NJS_VECTOR step;
  // Only the fraction of sz is the drift per call, along the heading given by ax and ay: 2.25
  // moves 0.25 units.
  transform_vector(r, {0, 0, w.sz - std::floor(w.sz)}, step);
  w.px += step.x, w.py += step.y, w.pz += step.z;
  const EffectUvRow& row = effect_uv_row(w, w.ct0, "gkEff182");
  // Reaching the end row ends the smoke, before the row could be used for drawing.
  if (effect_uv_end(row)) {
    w.flg = 0;
    return;
  }
  set_smoke_uv_colour(w, row, w.type / 10);
  w.ct0 += 1;
  shown = 1;
}

void gkEff218(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  shown = 0;
  const std::int32_t c = fire_kind_shown(w);
  if (c == 0) return;
  // Kinds count from 1 and wrap over the 17 rows, so kind 18 burns like kind 1. The row is looked
  // up anew on each call, so a changed kind takes effect at once.
  const FireRow& row = kFireRows[fire_mod(c - 1, 17)];
  if (w.mode0 == 0) {
    w.flg |= kFireAnimatedQuad;
    set_effect_blend(w, 8, 3);
    set_quad_corners(w, -1, -2, 1, 0, 0xffffffff);
    // A random first cell keeps fires started together from flickering in step.
    w.ct0 = static_cast<std::int32_t>(static_cast<float>(row.cells) * original_rand_unit());
    w.mode0 = 1;
  } else if (w.mode0 == 1) {
    w.ct0 += 1;
    // Using >= also brings the cursor back when the kind has changed to a row with fewer cells.
    if (w.ct0 >= row.cells) w.ct0 = 0;
  }
  w.tex_id = row.tex_id;
  w.ani_ct = 0;
  if (w.ct0 < 0 || w.ct0 >= row.cells) throw std::runtime_error("gkEff218 frame outside its original fire table");
  const float u = static_cast<float>(w.ct0 * row.w);
  const float v = row.v;
  // Trims a texel at the right edge, and at the top unless the row starts at 0, to keep
  // neighbouring cells out. Kind 2 at frame 2 spans u 80 to 119 and v 81 to 120, over 256.
  fire_quad_uv(w, u / 256.0f, row.v != 0 ? (v + 1) / 256.0f : 0.0f, (u + row.w - 1) / 256.0f, (v + row.h) / 256.0f);
  shown = 1;
}

void gkEff230(EffectSprite& w, std::uint8_t& shown) {
  shown = 0;
  const std::int32_t c = fire_kind_shown(w);
  if (c == 0) return;
  if (w.lkono < 0) throw std::runtime_error("gkEff230 link node below the original UV bank table");
  // The low two bits pick the bank, so lkono = 6 gives bank 2. Negative values were refused above,
  // though the mask alone would accept them.
  const std::int32_t bank = w.lkono & 3;
  if (w.mode0 == 0) {
    w.ct0 = 0;
    w.flg |= 0x4080000;
    w.tex_id = 414;
    set_effect_blend(w, 8, 6);
    set_quad_colour(w, 0xffffffff);
    w.mode0 = 1;
  } else if (w.mode0 == 1) {
    w.ct0 += 1;
    if (w.ct0 >= kBankCells[bank]) w.ct0 = 0;
  }
  // Here the kind picks one of six animation indices, while the cell comes from ct0: kind 8 gives
  // index 1.
  w.ani_ct = fire_mod(c - 1, 6);
  if (w.ct0 < 0 || w.ct0 >= kBankCells[bank]) throw std::runtime_error("gkEff230 frame outside its original UV bank");
  const float u = static_cast<float>(w.ct0 * 32), v = kBankV[bank];
  // Cells sit 32 texels apart but span 31, leaving a texel between neighbours: bank 1 at frame 2
  // covers 64 to 95 both ways.
  fire_quad_uv(w, u / 256.0f, v / 256.0f, (u + 31) / 256.0f, (v + 31) / 256.0f);
  shown = 1;
}

}  // namespace orvek

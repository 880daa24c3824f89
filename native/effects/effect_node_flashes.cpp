// The two effects that sit on a node of another model and are rebuilt from
// that node's matrix every frame: the muzzle flash (229), a billboard with
// fins and blades around the barrel for one to three frames, and the node
// glow (352), which grows, pulses through ten cells, may shrink away and is
// pulled towards the camera so it stays in front of the body it sits on.
#include <algorithm>
#include <array>
#include <cstring>

#include "assets/matrix.h"
#include "effects/effect_blood_sprites.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_strips.h"
#include "effects/effect_table_routines.h"

namespace orvek {
namespace {

// Image numbers within group 3 by flash frame: the barrel parts, the blades.
constexpr std::int32_t kFlashImages[2][3] = {{0, 0, 1}, {0, 1, 1}};

// Blocks of three UV rectangles {u, v, w, h}: the first barrel part, the
// other two, the blades. Block 2 x mdlver + frame.
constexpr EffectUvRow kFlashUv[4][3] = {
    {{0.625f, 0, 0.0625f, 0.0625f}, {0.796875f, 0.0625f, 0.09375f, 0.0625f}, {0.96875f, 0.125f, 0.03125f, 0.09375f}},
    {{0.21875f, 0.1875f, 0.0625f, 0.0625f}, {0, 0.1875f, 0.09375f, 0.0625f}, {0.65625f, 0.34375f, 0.0625f, 0.125f}},
    {{0.546875f, 0, 0.0625f, 0.0625f}, {0.90625f, 0.0625f, 0.09375f, 0.0625f}, {0.921875f, 0.125f, 0.03125f, 0.09375f}},
    {{0.296875f, 0.1875f, 0.0625f, 0.0625f}, {0.109375f, 0.1875f, 0.09375f, 0.0625f}, {0.71875f, 0.34375f, 0.0625f, 0.125f}},
};

struct FlashUv {
  float u[4], v[4];
};

FlashUv flash_uv(const EffectUvRow& r, bool mirrored) {
  FlashUv out{};
  const float a = mirrored ? r.u + r.w : r.u, b = mirrored ? r.u : r.u + r.w;
  out.u[0] = a, out.u[1] = b, out.u[2] = a, out.u[3] = b;
  out.v[0] = r.v, out.v[1] = r.v, out.v[2] = r.v + r.h, out.v[3] = r.v + r.h;
  return out;
}

void push_flash_part(EffectSprite& w, const float* m, std::int32_t angle, const NJS_VECTOR (&c)[4], const FlashUv& uv,
                     std::int32_t image, std::int32_t dst) {
  push_linked_corner_quad(w, m, angle, c, uv.u, uv.v, image, 8, dst);
}

// The glow's pulse: ten cells held a frame each, then back to the first.
constexpr std::array<BloodAnimEntry, 11> kGlowAnim = [] {
  std::array<BloodAnimEntry, 11> a{};
  for (std::int16_t k = 0; k < 10; ++k) a[std::size_t(k)] = {k, 1};
  a[10] = {kBloodAnimJump, 0};
  return a;
}();
constexpr std::array<EffectUvRow, 10> kGlowUv = [] {
  std::array<EffectUvRow, 10> rows{};
  for (std::size_t k = 0; k < 10; ++k) rows[k] = {48.0f * float(k % 5), 48.0f * float(k / 5), 48, 48};
  return rows;
}();

constexpr std::uint32_t kGlowLinkHidden = 0x1000000;

float glow_word(const EffectSprite& w, int k) {
  float f;
  std::memcpy(&f, &w.words[k], sizeof f);
  return f;
}
void set_glow_word(EffectSprite& w, int k, float f) { std::memcpy(&w.words[k], &f, sizeof f); }

bool glow_link_hidden(const EffectSprite& w) {
  if (!w.lkwkp) return false;
  std::uint32_t word = 0;
  std::memcpy(&word, w.lkwkp, sizeof word);
  return (word & kGlowLinkHidden) != 0;
}

}  // namespace

void gkEff229(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 2) {
    w.flg = 0;
    return;
  }
  if (w.mode0 == 0) {
    w.tex_id = 3;
    w.vtx[0].colour = 0xffffffffu;
    set_effect_blend(w, 8, 10);
    w.ani_ct = 0;
    w.ct0 = w.ct1 = 0;
    w.mode0 = 1;
  }
  const std::int32_t b = w.ct0;
  w.ct0 = b + 1;
  if (w.ct0 >= w.flr_no) w.mode0 = 2;
  if (b < 0 || b > 2) {
    effect_report("gkEff229: ani ausserhalb akpal[2][3]");
    w.flg = 0;
    return;
  }
  std::int32_t uv_ver = w.mdlver;
  if (w.mdlver < 0 || w.mdlver > 1) {
    effect_report("gkEff229: mdlver ausserhalb uvinfo_t01[2]");
    uv_ver = 0;
  }
  if (!w.node_mtx) {
    effect_report("gkEff229: lkwkp->mlwP->owP[lkono] ohne Link");
    w.flg = 0;
    return;
  }
  float m[16];
  matrix_copy(m, w.node_mtx->m);
  matrix_translate(m, w.lox, w.loy, w.loz);
  matrix_rotate_xyz(m, w.ax, w.ay, w.az);
  w.parts.reserve(15);  // its most parts, in one allocation of a new work
  const float d = w.mdlver != 0 ? 0.2f : 0.0f;
  // The table has four blocks; mdlver 1's third frame takes the last one.
  const auto& block = kFlashUv[std::min(2 * uv_ver + b, 3)];
  const std::int32_t barrel = kFlashImages[0][b], blade = kFlashImages[1][b];

  const float a = -0.25f - d, c = 0.25f + d;
  const NJS_VECTOR face[4] = {{a, a, 0.3f}, {a, c, 0.3f}, {c, a, 0.3f}, {c, c, 0.3f}};
  push_flash_part(w, m, 0, face, flash_uv(block[0], false), barrel, 10);
  const float e = -0.45f - d, f = 0.45f + d;
  const FlashUv fin = flash_uv(block[1], true);
  const NJS_VECTOR flat[4] = {{e, 0, 0}, {e, 0, 1.5f}, {f, 0, 0}, {f, 0, 1.5f}};
  push_flash_part(w, m, 0, flat, fin, barrel, 10);
  const NJS_VECTOR upright[4] = {{0, e, 0}, {0, e, 1.5f}, {0, f, 0}, {0, f, 1.5f}};
  push_flash_part(w, m, 0, upright, fin, barrel, 10);

  const float g = -1.0f - d, h = -0.2f - d, k = 0.2f + d;
  const NJS_VECTOR set_a[4] = {{g, h, 0.3f}, {g, k, 0.3f}, {0, h, 0}, {0, k, 0}};
  const NJS_VECTOR set_b[4] = {{g, 0, 0.1f - d}, {g, 0, 0.5f + d}, {0, 0, h}, {0, 0, k}};
  const FlashUv blade_uv = flash_uv(block[2], false);
  const bool four = w.type == 2 || w.mdlver != 0;
  const std::int32_t n = four ? 4 : 6, step = four ? 0x4000 : 10922;
  for (std::int32_t i = 0; i < n; ++i) {
    push_flash_part(w, m, i * step, set_a, blade_uv, blade, 6);
    push_flash_part(w, m, i * step, set_b, blade_uv, blade, 6);
  }
  w.next_blend_src = 8;
  w.next_blend_dst = 6;
  w.special_draw = 1;
  shown = 1;
}

void gkEff352(EffectSprite& w, const PlayerView& view, std::uint8_t& shown) {
  if ((view.world_flg & 0x2) == 0) return;
  if (w.mode0 != 0 && glow_link_hidden(w)) return;
  if (w.mode0 == 0) {
    w.flg |= 0x4180000;
    set_effect_blend(w, 8, 10);
    w.tex_id = 8;
    w.ani_ct = 0;
    w.fparam = 1;
    set_quad_corners(w, -1, -1.5f, 1, 0.5f, 0);
    float target = w.bsx;
    std::uint32_t colour = 0xc0ffffffu;
    w.ct1 = 0;
    if (w.type != 0 && w.type != 2) {
      colour = 0xb4ffffffu;
      target *= 1.2f;
      w.ct1 = 5;
      for (EffectVertex& v : w.vtx) v.z = 0.05f;
    }
    set_quad_colour(w, colour);
    set_glow_word(w, 0, w.lox), set_glow_word(w, 1, w.loy), set_glow_word(w, 2, w.loz);
    w.vx = target;
    w.vy = target * 0.125f;
    w.ct0 = w.ct2 = w.ct3 = 0;
    w.bsx = w.bsy = 0;
    w.mode1 = w.mode2 = 0;
    w.mode0 = 1;
  }
  if (w.mode0 == 1) {
    w.ct3 = wrap_add(w.ct3, -1);
    if (w.ct3 < 0) {
      if (w.type >= 2) w.ct3 = static_cast<std::int32_t>(console_rand() % 60) + 30;
      w.mode2 = 1;
      w.mode0 = 2;
    }
  }
  if (w.mode0 == 2) {
    w.bsx = std::min(w.bsx + w.vy, w.vx);
    w.bsy = w.bsx;
    if (w.type >= 2 && (w.ct3 = wrap_add(w.ct3, -1)) < 0) {
      w.ct3 = 40;
      w.mode0 = 3;
    }
  } else if (w.mode0 == 3) {
    w.ct3 = wrap_add(w.ct3, -1);
    w.bsx *= 0.96f;
    w.bsy = w.bsx;
    if (w.ct3 < 0) w.flg = 0;
  }
  if (w.flg != 0 && w.ct2 != 0 && w.goal > w.bpy) w.flg = 0;
  if (w.flg == 0 || w.mode2 == 0) return;
  blood_sprite_step(w, kGlowAnim, 10, kGlowUv, 9, shown, "gkEff352: ct1 ausserhalb anim00_tbl[11]",
                    "gkEff352: UV-Zeile ausserhalb uvinfo[10]");
  if (w.flg == 0) return;
  if (!w.node_mtx) {
    effect_report("gkEff352: lkwkp->mlwP->owP[lkono] ohne Link");
    w.flg = 0;
    shown = 0;
    return;
  }
  const float* node = w.node_mtx->m;
  NJS_VECTOR p;
  njCalcPoint(node, {glow_word(w, 0), glow_word(w, 1), glow_word(w, 2)}, p);
  const NJS_VECTOR q{p.x - w.vz * view.view_dir[0] - node[12], p.y - w.vz * view.view_dir[1] - node[13],
                     p.z - w.vz * view.view_dir[2] - node[14]};
  float inverse[16];
  matrix_copy(inverse, node);
  matrix_invert(inverse);
  NJS_VECTOR offset;
  transform_vector(inverse, q, offset);
  w.lox = offset.x, w.loy = offset.y, w.loz = offset.z;
  NJS_VECTOR placed;
  njCalcPoint(node, offset, placed);
  w.bpy = placed.y;
  w.ct2 = 1;
}

}  // namespace orvek

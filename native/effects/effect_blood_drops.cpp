// The blood sprites' animation step and pixel frame, the drop a blob leaves
// behind, and the thrown drops 371, 372 and 373: a start delay, a ballistic
// flight (on the link offset of a linked drop) that fades, and an animated
// UV sheet.
#include <array>

#include "effects/effect_blood_sprites.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_table_routines.h"

namespace orvek {
namespace {

constexpr std::uint32_t kDropQuad = 0x4180000;

// Fills count frames from first, each held for one call, and the rest with end marks:
// drop_row<15>(14, 8) gives frames 14 to 21 and then seven ends. The count must stay below N, as
// row[count] is written as the first end.
template <std::size_t N>
constexpr std::array<BloodAnimEntry, N> drop_row(std::int16_t first, std::int16_t count) {
  std::array<BloodAnimEntry, N> row{};
  for (std::int16_t k = 0; k < count; ++k) row[static_cast<std::size_t>(k)] = {static_cast<std::int16_t>(first + k), 1};
  row[static_cast<std::size_t>(count)] = {kBloodAnimEnd, 0};
  for (std::size_t k = static_cast<std::size_t>(count) + 1; k < N; ++k) row[k] = {kBloodAnimEnd, 0};
  return row;
}

// 371's four rows by mode1.
constexpr std::array<std::array<BloodAnimEntry, 15>, 4> k371Anim = {
    drop_row<15>(0, 14), drop_row<15>(14, 8), drop_row<15>(22, 10), drop_row<15>(4, 10)};

// Rows are left, top, width and height in pixels; set_pixel_uv_frame turns them into texture
// coordinates. Row 13, for instance, starts at 40 * 5 = 200 and is 40 wide.
constexpr std::array<EffectUvRow, 32> k371Uv = [] {
  std::array<EffectUvRow, 32> r{};
  r[0] = {48, 40, 8, 8};
  r[1] = {48, 48, 8, 8};
  r[2] = {64, 72, 16, 16};
  r[3] = {0, 64, 24, 24};
  r[4] = {0, 40, 24, 24};
  r[5] = {24, 40, 24, 24};
  r[6] = {56, 40, 32, 32};
  r[7] = {88, 40, 32, 32};
  for (int k = 8; k <= 13; ++k) r[k] = {40.0f * float(k - 8), 0, 40, 40};
  r[14] = {48, 56, 8, 8};
  r[15] = {48, 64, 8, 8};
  r[16] = {48, 72, 16, 16};
  r[17] = {24, 64, 24, 24};
  for (int k = 18; k <= 21; ++k) r[k] = {120.0f + 32.0f * float(k - 18), 40, 32, 32};
  for (int k = 22; k <= 31; ++k) r[k] = {88.0f + 16.0f * float(k - 22), 72, 16, 16};
  return r;
}();

// The position of the end mark, 8 here and 10 in the next table, is passed as the cursor bound in
// gkEff371, so a longer table needs that number raised too.
constexpr BloodAnimEntry k372Anim[] = {{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {12, 1}, {kBloodAnimEnd, 0}};
constexpr BloodAnimEntry k373Anim[] = {{2, 1}, {3, 1}, {4, 1}, {5, 1},  {6, 1},
                                       {7, 1}, {8, 1}, {9, 1}, {10, 1}, {12, 1}, {kBloodAnimEnd, 0}};

constexpr std::array<EffectUvRow, 13> k372Uv = [] {
  std::array<EffectUvRow, 13> r{};
  r[0] = {0, 80, 16, 16};
  r[1] = {0, 128, 16, 16};
  r[2] = {0, 96, 16, 16};
  r[3] = {0, 112, 16, 16};
  for (int k = 4; k <= 10; ++k) r[k] = {16.0f + 32.0f * float(k - 4), 80, 32, 32};
  r[11] = {16, 112, 32, 32};
  r[12] = {48, 112, 32, 32};
  return r;
}();

void drop_end(EffectSprite& w, std::string_view text) {
  effect_report(text);
  w.flg = 0;
}

}  // namespace

void set_blood_colour(EffectSprite& w, std::uint32_t colour) {
  for (EffectVertex& v : w.vtx) v.colour = colour;
}

// The row's size is also a percentage of the base size, so a 32 pixel frame is drawn at 0.32 of
// bsx. The far edges stop one pixel short: a row at 0 and 16 wide runs from 0 to 15/255, which
// keeps the neighbouring frame out.
void set_pixel_uv_frame(EffectSprite& w, const EffectUvRow& row, std::uint8_t& shown) {
  w.sx = row.w / 100.0f * w.bsx;
  w.sy = row.h / 100.0f * w.bsy;
  const float left = row.u / 255.0f, top = row.v / 255.0f;
  const float right = (row.u + row.w - 1.0f) / 255.0f, bottom = (row.v + row.h - 1.0f) / 255.0f;
  w.vtx[0].u = left, w.vtx[0].v = top;
  w.vtx[1].u = right, w.vtx[1].v = top;
  w.vtx[2].u = left, w.vtx[2].v = bottom;
  w.vtx[3].u = right, w.vtx[3].v = bottom;
  if (w.flg != 0) shown = 1;
}

// ct1 is the cursor into anim and ct0 counts the calls spent on the current entry. Both bounds are
// inclusive and are checked together with the real table sizes; leaving either one reports the
// text and ends the sprite.
void blood_sprite_step(EffectSprite& w, std::span<const BloodAnimEntry> anim, std::int32_t cursor_bound,
                       std::span<const EffectUvRow> uv, std::int32_t uv_bound, std::uint8_t& shown,
                       std::string_view cursor_text, std::string_view uv_text) {
  if (w.mode2 == 0) return;
  std::int32_t c = w.ct1;
  const auto inside = [&](std::int32_t k) { return k >= 0 && k <= cursor_bound && std::size_t(k) < anim.size(); };
  if (!inside(c)) return drop_end(w, cursor_text);
  BloodAnimEntry e = anim[std::size_t(c)];
  if (e.frame == kBloodAnimEnd) {
    w.flg = 0;
    return;
  }
  // A jump entry keeps its target cursor in hold. Only one jump is followed per call, and a
  // negative frame at the target ends the sprite.
  if (e.frame == kBloodAnimJump) {
    c = e.hold;
    w.ct1 = c;
    if (!inside(c)) return drop_end(w, cursor_text);
    e = anim[std::size_t(c)];
    if (e.frame < 0) {
      w.flg = 0;
      return;
    }
  }
  w.ct0 += 1;
  // With hold 1 the cursor moves on at once, yet the entry copied in e is still the one shown by
  // this call. A zero fparam keeps the cursor where it is, so the frame repeats.
  if (w.ct0 == e.hold) {
    w.ct0 = 0;
    if (w.fparam != 0) w.ct1 = c + 1;
  }
  // A hidden entry uses up its time but sets no frame and leaves shown untouched.
  if (e.frame >= kBloodAnimHidden) return;
  if (e.frame > uv_bound || std::size_t(e.frame) >= uv.size()) return drop_end(w, uv_text);
  set_pixel_uv_frame(w, uv[std::size_t(e.frame)], shown);
}

void step_blood_sprite_uv(EffectSprite& w, std::span<const BloodAnimEntry> anim, std::span<const EffectUvRow> uv,
                          std::uint8_t& shown) {
  if (w.ct1 > 6) return drop_end(w, kBloodCursorText);
  blood_sprite_step(w, anim, 6, uv, 28, shown);
}

// The drop goes against the blob's horizontal motion at half its speed. With ct3 at 0 it starts on
// its first call, and wy pulls it down a little more each step. The returned request is the queued
// one, so a caller can still change it.
EF& spawn_blood_drop(const EffectSprite& w) {
  EF& g = global_ef();
  g.flg = 1;
  g.id = 372;
  g.type = 0;
  g.mdlver = w.mode1 > 3 ? 1 : 0;
  g.sx = w.bsx + 1.0f, g.sy = w.bsx + 1.0f, g.sz = 0;
  g.px = w.px, g.py = w.py, g.pz = w.pz;
  g.ay = 0;
  g.flr_no = 0;
  queue_global_ef(0);
  EF& r = last_effect_request();
  r.v_set = 1;
  r.vx = -w.vx, r.vy = 0, r.vz = -w.vz;
  r.goal_set = 1;
  r.goal = 0.5f;
  r.ct3 = 0;
  r.w_set = 1;
  r.wx = 0.98f, r.wy = -0.03f, r.wz = 0;
  return r;
}

// Serves all three ids; whatever is neither 371 nor 372 takes the 373 path. The stages fall
// through, so a drop without delay is set up, moved and given its first frame in a single call.
void gkEff371(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  const bool is371 = w.id == 371, is372 = w.id == 372;
  if (w.mode0 == 0) {
    set_blood_colour(w, is371 ? 0xA0C0C0C0u : 0xFFFFFFFFu);
    w.flg |= kDropQuad;
    set_effect_blend(w, 8, 3);
    if (is371) {
      w.flg2 |= 0x20;
      w.ani_ct = 0;
    } else {
      w.ani_ct = w.mdlver;
      w.tex_id = 5;
    }
    w.ct0 = w.ct1 = w.ct2 = 0;
    w.fparam = 1;
    w.mode1 = is372 ? 0 : w.type;
    w.mode2 = 0;
    w.mode0 = 1;
  }
  if (w.mode0 == 1) {
    // A ct3 of 2 waits two calls and starts on the third. It is then cleared, because the flight
    // uses the same field as its step counter.
    w.ct3 -= 1;
    if (w.ct3 >= 0) return;
    w.ct3 = 0;
    w.mode2 = 1;
    w.mode0 = 2;
  }
  if (w.mode0 == 2) {
    // The speed factor shrinks by wx each step, except for 372, which keeps the factor it was
    // given.
    if (!is372) w.goal *= w.wx;
    const float s = w.goal;
    if (!is372 && (w.flg & kEffectLinked)) {
      w.lox += s * w.vx;
      w.loz += s * w.vz;
      // The fall grows with the step count: with wy at -0.03 the first five steps add 0+1+2+3+4
      // times that, or -0.3 in all.
      w.loy += float(w.ct3) * w.wy + s * w.vy;
    } else {
      w.px += s * w.vx;
      w.pz += s * w.vz;
      w.py += float(w.ct3) * w.wy + s * w.vy;
    }
    w.ct3 += 1;
    std::uint32_t fade = 0;
    if (is372) fade = w.ct3 > 4 ? 0x30000000u : 0;
    else if (!is371) fade = w.ct3 > 4 ? 0x20000000u : 0;
    else if (w.type != 0) fade = w.ct3 > 6 ? 0x20000000u : 0;
    else fade = w.ct3 > 7 ? 0x08000000u : 0;
    // The fade is taken from the top byte, the alpha, and nothing here stops it wrapping below
    // zero; the animation ends first. For 372 the alpha goes from ff to 3f over the eight frames,
    // and the ninth call meets the end mark. Lengthening a table or raising a fade means redoing
    // this sum.
    if (fade) set_blood_colour(w, w.vtx[0].colour - fade);
  }
  if (w.mode2 == 0) return;
  if (is371) {
    if (w.mode1 < 0 || w.mode1 >= 4) return drop_end(w, "gkEff371: type outside anim_tbl[4]");
    return blood_sprite_step(w, k371Anim[std::size_t(w.mode1)], 14, k371Uv, 31, shown);
  }
  if (is372) return blood_sprite_step(w, k372Anim, 8, k372Uv, 12, shown);
  if (w.mode1 != 0) return drop_end(w, "gkEff373: type outside anim_tbl[1]");
  blood_sprite_step(w, k373Anim, 10, k372Uv, 12, shown);
}

}  // namespace orvek

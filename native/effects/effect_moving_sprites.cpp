// The flying sprites: sparks, embers, chips, drops, puffs and flames. Each
// frame they move by their velocity, fall and slow, step their cell and set
// their corner colours; the scene build draws the billboard.
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "effects/effect_strips.h"
#include "effects/effect_hooks.h"
#include "effects/effect_spawned_sprites.h"
#include "effects/effect_table_routines.h"

namespace orvek {
namespace {

// The two flag sets differ in a single bit, 0x100000, which the billboard set has and the world
// quad set lacks.
constexpr std::uint32_t kFlyingBillboard = 0x4180000;
constexpr std::uint32_t kFlyingWorldQuad = 0x4080000;
// Tested in the parent's flg2, not its flg. A sprite that finds it set clears its own flg and
// returns without being shown.
constexpr std::uint32_t kFlyingParentHidden = 0x1000000;

[[noreturn]] void flying_without_parent(const char* routine) {
  throw std::runtime_error(std::string(routine) +
                           " without its O_WRK.exp0 parent work (only its original producer creates it)");
}

void flying_move(EffectSprite& w) { w.px += w.vx, w.py += w.vy, w.pz += w.vz; }
void flying_set_velocity(EffectSprite& w, const NJS_VECTOR& v) { w.vx = v.x, w.vy = v.y, w.vz = v.z; }

// The small quad of the drops and flame tongues.
void flying_small_quad(EffectSprite& w) {
  // 56/256, a quarter-turn-free half side: both users, gkEff246 and gkEff248, also step through
  // their sheet in cells of 56 texels.
  const float e = 0.21875f;
  set_quad_corners(w, -e, -e, e, e, 0xffffffffu);
}

// The matrix turned by matrix_rotate_xyz(ax, ay, 0) from the unit matrix.
void flying_turn_xy(float* m, std::int32_t ax, std::int32_t ay) {
  matrix_unit(m);
  matrix_rotate_xyz(m, ax, ay, 0);
}

// Upper left texel of the four cells, indexed by mdlver; gkEff203 checks the index before it reads
// here.
constexpr float kEff203Cells[4][2] = {{0, 0}, {128, 0}, {0, 128}, {128, 128}};

// One row of u, v, width and height per frame, indexed by ct0 from 0 to 20. The row count must
// match the life of 21 frames in gkEff209.
constexpr std::array<std::array<float, 4>, 21> kEff209Rows = {{
    {0, 0, 16, 16},     {16, 0, 16, 16},    {32, 0, 24, 24},    {0, 16, 32, 32},    {0, 48, 32, 32},
    {0, 80, 32, 32},    {0, 112, 32, 32},   {32, 24, 40, 40},   {32, 64, 40, 40},   {72, 0, 48, 48},
    {120, 0, 48, 48},   {72, 48, 56, 56},   {128, 48, 56, 56},  {192, 0, 64, 64},   {192, 64, 64, 64},
    {192, 128, 64, 64}, {192, 192, 64, 64}, {48, 112, 72, 72},  {120, 112, 72, 72}, {48, 184, 72, 72},
    {120, 184, 72, 72},
}};

// 216's three tables, each ended by u = -1.
using Row216 = std::array<float, 4>;
// Rows are u, v, width, height, one per frame, so a repeated row holds its cell for a second
// frame. The first number of the last row ends the effect and is never drawn.
constexpr std::array<Row216, 15> kEff216A = {{{9, 24, 7, 6},
                                              {9, 24, 7, 6},
                                              {81, 32, 15, 14},
                                              {1, 0, 23, 22},
                                              {25, 0, 23, 22},
                                              {49, 0, 23, 22},
                                              {73, 0, 23, 22},
                                              {1, 24, 23, 22},
                                              {25, 24, 23, 22},
                                              {49, 24, 31, 30},
                                              {97, 0, 31, 30},
                                              {129, 0, 39, 38},
                                              {169, 0, 39, 38},
                                              {209, 0, 39, 38},
                                              {-1, 0, 0, 0}}};
constexpr std::array<Row216, 15> kEff216B = {{{1, 96, 7, 6},
                                              {9, 96, 7, 6},
                                              {1, 104, 15, 14},
                                              {17, 96, 23, 22},
                                              {41, 96, 23, 22},
                                              {65, 96, 23, 22},
                                              {89, 96, 31, 30},
                                              {121, 96, 31, 30},
                                              {1, 56, 39, 38},
                                              {41, 56, 39, 38},
                                              {81, 56, 39, 38},
                                              {121, 56, 39, 38},
                                              {161, 56, 39, 38},
                                              {201, 56, 39, 38},
                                              {-1, 0, 0, 0}}};
// Ten cells in two rows of five, 48 texels apart. For k = 7, u is 336 % 240 = 96 and v is 145 + 48
// = 193.
constexpr std::array<Row216, 11> kEff216C = [] {
  std::array<Row216, 11> rows{};
  for (int k = 0; k < 10; ++k) rows[std::size_t(k)] = {float(48 * k % 240), float(145 + 48 * (k / 5)), 48, 47};
  rows[10] = {-1, 0, 0, 0};
  return rows;
}();

// 239's fourteen cells, frames 1..14.
constexpr float kEff239Cells[14][2] = {{16, 0},  {0, 16},   {16, 16},  {32, 0},  {64, 0},  {96, 0}, {128, 0},
                                       {160, 0}, {192, 0}, {224, 0}, {0, 32}, {48, 32}, {96, 32}, {0, 80}};

// 242's two sheets of chips.
struct Chip242 {
  std::uint8_t u, v;
};
// The loops fill the cells in order of size, because chip242_size finds the size from the index
// alone: 4 cells, then 4, 18, 6, 2 and 3. Reordering a loop would pair cells with the wrong size.
constexpr std::array<Chip242, 37> kEff242Sheet0 = [] {
  std::array<Chip242, 37> c{};
  std::size_t n = 0;
  for (std::uint8_t u : {0, 8})
    for (std::uint8_t v : {0, 8, 16, 24}) c[n++] = {u, v};
  for (std::uint8_t v : {0, 16})
    for (int u = 24; u <= 152; u += 16) c[n++] = {std::uint8_t(u), v};
  for (std::uint8_t v : {0, 16})
    for (std::uint8_t u : {168, 192, 216}) c[n++] = {u, v};
  for (std::uint8_t u : {0, 24, 48, 72, 96}) c[n++] = {u, 32};
  return c;
}();
// Same size order as sheet 0 but with other counts: 4, 4, 12, 6, 2 and 3. The last eleven have no
// regular spacing, so they are listed by hand.
constexpr std::array<Chip242, 31> kEff242Sheet1 = [] {
  std::array<Chip242, 31> c{};
  std::size_t n = 0;
  for (std::uint8_t v : {64, 72, 80, 88}) c[n++] = {168, v};
  for (std::uint8_t v : {32, 40, 48, 56}) c[n++] = {120, v};
  for (std::uint8_t v : {32, 48})
    for (int u = 136; u <= 216; u += 16) c[n++] = {std::uint8_t(u), v};
  const Chip242 rest[11] = {{232, 32}, {0, 64},  {24, 64}, {232, 48}, {0, 80},  {24, 80},
                            {48, 64},  {72, 64}, {96, 64}, {120, 64}, {144, 64}};
  for (const Chip242& r : rest) c[n++] = r;
  return c;
}();

// 242's cell size in texture units by sheet and cell.
void chip242_size(std::int32_t sheet, std::int32_t k, float& w, float& h) {
  // Fractions of a 256 texel sheet: 8, 16, 24 and 32 texels. The bounds below are the first index
  // of the next size, so cell 26 is 24 by 16 on sheet 0 but 24 by 24 on sheet 1.
  constexpr float s1 = 1.0f / 32, s2 = 1.0f / 16, s3 = 3.0f / 32, s4 = 1.0f / 8;
  const std::int32_t b4 = 8, b5 = sheet == 0 ? 26 : 20, b6 = sheet == 0 ? 32 : 26, b7 = sheet == 0 ? 34 : 28;
  if (k < 4) w = s1, h = s1;
  else if (k < b4) w = s2, h = s1;
  else if (k < b5) w = s2, h = s2;
  else if (k < b6) w = s3, h = s2;
  else if (k < b7) w = s3, h = s3;
  else w = s3, h = s4;
}

}  // namespace

// Type 1 steers by the parent's angles on each later frame, while type 2 takes its velocity once
// from its own angles and then flies straight. The parent must stay valid as long as the sprite
// lives, since its flags are read on each call.
void gkEff203(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (!w.parent) flying_without_parent("gkEff203");
  const EffectSprite& p = *w.parent;
  if (p.flg2 & kFlyingParentHidden) {
    w.flg = 0;
    return;
  }
  if (w.mdlver < 0 || w.mdlver > 3) throw std::runtime_error("gkEff203 mdlver outside Eff203UvInfo");
  // Shared first-frame setup. The life in frames is life / sz, so a larger sz means a shorter
  // life: 60 with sz 2 gives 30 frames. A negative result becomes 1.
  const auto start = [&](float life) {
    w.flg |= kFlyingBillboard;
    w.tex_id = 60;
    w.ani_ct = 0;
    set_effect_blend(w, 8, 3);
    w.ct0 = 0;
    w.ct1 = sprite_trunc(life / w.sz);
    if (w.ct1 < 0) w.ct1 = 1;
    const float* c = kEff203Cells[w.mdlver];
    sprite_texel_cell(w, c[0], c[1], 127, 127);
    w.mode0 = 1;
  };
  if (w.type == 1) {
    if (w.mode0 == 0) {
      start(60.0f);
    } else {
      if (++w.ct0 >= w.ct1) {
        w.flg = 0;
        return;
      }
      // The step is rebuilt from the current angles, the parent's turn applied around the sprite's
      // own, so turning the parent bends the path of sprites already in flight.
      const NJS_VECTOR d =
          sprite_turned({0, 0, 35.533333f * w.sz}, {{'Y', p.ay}, {'X', p.ax}, {'Y', w.ay}, {'X', w.ax}});
      w.px += d.x, w.py += d.y, w.pz += d.z;
      w.py += w.sz * p.fparam;
      // The sprite's own angles shrink by a percentage, which pulls the path towards the parent's
      // direction. With sz 2, e is 90 and an ax of 1000 becomes 900. The product is taken in 64
      // bits so that it can't overflow.
      const std::int32_t e = sprite_trunc(100.0f - 5.0f * w.sz);
      w.ax = static_cast<std::int16_t>(std::int64_t(e) * w.ax / 100);
      w.ay = static_cast<std::int16_t>(std::int64_t(e) * w.ay / 100);
      w.sx *= 1.0f - 0.01f * w.sz;
      w.sy *= 1.0f - 0.01f * w.sz;
    }
    // 60 / sz truncates to 0 once sz passes 60, and the fade is not run with a life of 0.
    if (w.ct1 == 0) throw std::runtime_error("gkEff203 fade with ct1 0 (sz above 60)");
    sprite_fade(w);
  } else if (w.type == 2) {
    if (w.mode0 == 0) {
      start(30.0f);
      set_quad_colour(w, 0xffffffffu);
      flying_set_velocity(w, sprite_turned({0, 0, 35.533333f * w.sz}, {{'Y', w.ay}, {'X', w.ax}}));
    } else {
      if (++w.ct0 >= w.ct1) {
        w.flg = 0;
        return;
      }
      flying_move(w);
    }
  }
  shown = 1;
}

// Bit 0 of type picks the spread, the motion and the way up of the cell; bit 1 picks a world quad
// instead of a billboard. The sprite lives 24 frames, ct0 0 to 23.
void gkEff207(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  const bool odd = (w.type & 1) != 0;
  if (w.mode0 == 0) {
    w.tex_id = 62;
    set_effect_blend(w, 8, 3);
    w.flg |= (w.type & 2) ? kFlyingWorldQuad : kFlyingBillboard;
    w.ani_ct = 0;
    w.ct0 = 0;
    w.vx = w.vz = 0;
    // Used as the launch speed in the turn below, which then overwrites it with the turned y part.
    w.vy = w.sz / 10.0f;
    // The scatter is centred on the requested angles: about 512 units either way for odd types and
    // 1536 for even ones. With 65536 units to a turn that is some 2.8 and 8.4 degrees.
    const float spread = odd ? 1024.0f : 3072.0f;
    const std::int32_t base = odd ? -512 : -1536;
    const std::int32_t s = base + sprite_trunc(spread * original_rand_unit());
    const std::int32_t s2 = base + sprite_trunc(spread * original_rand_unit());
    flying_set_velocity(w, sprite_turned({0, w.vy, 0}, {{'Y', w.ay + s}, {'X', w.ax + s2}}));
    // Cleared after the velocity has been worked out; clearing it earlier would lose the requested
    // pitch of the flight.
    if (w.type & 2) w.ax = 0;
    set_quad_colour(w, 0xffffffffu);
    w.mode0 = 1;
  } else {
    if (++w.ct0 >= 24) {
      w.flg = 0;
      return;
    }
    flying_move(w);
    if (!odd) {
      // Even types fall and are damped in y alone. Odd types damp x and z and lose a fixed share
      // of their launch speed: with sz 16 the speed starts at 1.6 and y drops by 0.1 a frame.
      w.vy = (w.vy - 0.0326f) * 0.95f;
    } else {
      w.vx *= 0.95f, w.vz *= 0.95f;
      w.vy -= w.sz / 160.0f;
    }
  }
  // Five cells to a row: ct0 7 gives u = 96 and v = 48.
  const float u = 48.0f * float(w.ct0 % 5), v = 48.0f * float(w.ct0 / 5);
  if (odd) {
    // The two v edges are passed in the opposite order to the call in gkEff223, so odd types show
    // the cell upside down.
    sprite_texel_edges(w, u, u + 47, v + 47, v);
  } else {
    sprite_texel_cell(w, u, v, 47, 47);
  }
  shown = 1;
}

void gkEff209(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= kFlyingBillboard;
    w.ani_ct = 0;
    w.ct0 = 0;
    w.tex_id = 63;
    set_effect_blend(w, 8, 3);
    flying_set_velocity(w, sprite_turned({0, -1.6f, 0}, {{'Y', w.ay}, {'X', w.ax}}));
    // sz is an angle in degrees here, not a size: 90 becomes 16384.
    w.az = sprite_trunc(w.sz * 65536.0f / 360.0f);
    set_quad_colour(w, 0xffffffffu);
    w.mode0 = 1;
  } else {
    if (++w.ct0 >= 21) {
      w.flg = 0;
      return;
    }
    flying_move(w);
    w.vx *= 0.95f, w.vz *= 0.95f;
    w.vy = (w.vy - 0.0326f) * 0.95f;
  }
  // ct0 is already below 21 when it gets here; the clamp keeps the index inside the table even if
  // ct0 was changed elsewhere.
  const auto& r = kEff209Rows[std::size_t(std::clamp(w.ct0, 0, 20))];
  sprite_texel_cell(w, r[0], r[1], r[2], r[3]);
  shown = 1;
}

// sz decides whether the sprite moves. At 0 it stays in place and keeps the corners it came with;
// otherwise it gets a quad reaching from y -2 to 0, launches at 0.25 * sz and falls.
void gkEff216(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    if (w.sz != 0) {
      const float xs[4] = {-1, 1, -1, 1}, ys[4] = {-2, -2, 0, 0};
      for (int k = 0; k < 4; ++k) w.vtx[k].x = xs[k], w.vtx[k].y = ys[k], w.vtx[k].z = 0;
    }
    set_quad_colour(w, 0xff404040u);
    w.flg |= kFlyingBillboard;
    // The requested scale is kept because sx and sy are rewritten from it on each shown frame;
    // scaling the previous result would compound.
    w.bsx = w.sx, w.bsy = w.sy;
    set_effect_blend(w, 8, 3);
    w.tex_id = 66;
    w.ani_ct = (w.type / 3) & 1;
    w.ct0 = 0;
    if (w.sz != 0) flying_set_velocity(w, sprite_turned({0, 0.25f * w.sz, 0}, {{'Y', w.ay}, {'X', w.ax}}));
    w.mode0 = 1;
  }
  // Brings negative types into 0 to 5 as well: -1 becomes 5. The remainder by 3 then picks the
  // table, so type 4 uses the second one.
  const std::int32_t t = ((w.type % 6) + 6) % 6;
  const std::span<const Row216> table = t % 3 == 0 ? std::span<const Row216>(kEff216A)
                                        : t % 3 == 1 ? std::span<const Row216>(kEff216B)
                                                     : std::span<const Row216>(kEff216C);
  // The end row is tested before it is used, so tables A and B last 14 frames and C lasts 10. ct0
  // advances after the row is read, which lets the first frame show row 0.
  if (w.ct0 < 0 || std::size_t(w.ct0) >= table.size() || table[std::size_t(w.ct0)][0] == -1) {
    w.flg = 0;
    return;
  }
  const Row216& r = table[std::size_t(w.ct0)];
  w.ct0 += 1;
  if (w.sz != 0) {
    flying_move(w);
    w.vy -= 0.1f;
  }
  sprite_texel_cell(w, r[0], r[1], r[2] - 1, r[3] - 1);
  // Scale follows cell size, so texels keep their size on screen while the cells grow: with bsx 1,
  // a cell 23 wide gives 1.4375 and one 39 wide gives 2.4375.
  w.sx = r[2] * w.bsx / 16.0f;
  w.sy = r[3] * w.bsy / 16.0f;
  shown = 1;
}

void gkEff223(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= kFlyingBillboard;
    w.ani_ct = w.type >> 1;
    w.tex_id = 411;
    set_effect_blend(w, 8, 3);
    w.ct0 = 0;
    // sz sets both life and speed: 0.25 gives 30 frames, and a larger sz makes a faster sprite
    // that ends sooner.
    w.ct1 = sprite_trunc(7.5f / w.sz);
    if (w.ct1 < 0) w.ct1 = 1;
    // A random first cell and a random step of 1 or 2 cells, forwards or backwards, so that
    // sprites born together don't animate in step.
    w.ct2 = sprite_trunc(18.0f * original_rand_unit());
    w.ct3 = 1 + sprite_trunc(2.0f * original_rand_unit());
    if (sprite_trunc(original_rand_unit() * 2.0f) == 1) w.ct3 = -w.ct3;
    if (sprite_trunc(original_rand_unit() * 2.0f) == 1)
      for (EffectVertex& v : w.vtx) v.x = -v.x;
    if (sprite_trunc(original_rand_unit() * 2.0f) == 1)
      for (EffectVertex& v : w.vtx) v.y = -v.y;
    // The request's ax is the spin range, its ay the spin decay.
    w.az = sprite_trunc(original_rand_unit() * float(w.ax) - float(w.ax / 2));
    // Must follow the line above, which still needs ax as the requested spin range. From here on
    // ax is a random heading around the x axis.
    w.ax = sprite_trunc(65536.0f * original_rand_unit());
    w.fparam = 35.533333f * w.sz * (1.0f + original_rand_unit());
    w.mode0 = 1;
  } else {
    if (++w.ct0 >= w.ct1) {
      w.flg = 0;
      return;
    }
    // The cell jumps to the other end rather than wrapping by remainder: 17 plus 2 gives 0, not 1,
    // and 1 minus 2 gives 17.
    w.ct2 = wrap_add(w.ct2, w.ct3);
    if (w.ct2 < 0) w.ct2 = 17;
    else if (w.ct2 >= 18) w.ct2 = 0;
    // The velocity is derived anew from fparam and the angles, so changing vx, vy or vz elsewhere
    // has no lasting effect. Since az decays, the curve flattens out: an ay of 3276 takes a tenth
    // off az per frame.
    flying_set_velocity(w, sprite_turned({w.fparam, 0, 0}, {{'X', w.ax}, {'Z', w.az}}));
    flying_move(w);
    w.az = sprite_trunc((1.0f - float(w.ay) / 32760.0f) * float(w.az));
  }
  // Odd types use the second set of 18 cells. For an odd type with ct2 2, k is 20, which gives u =
  // 80 and v = 120.
  const std::int32_t k = (w.type & 1) * 18 + std::clamp(w.ct2, 0, 17);
  const float u = 40.0f * float(k % 6), v = 40.0f * float(k / 6);
  sprite_texel_edges(w, u + 2, u + 39, v, v + 39);
  if (w.ct1 == 0) throw std::runtime_error("gkEff223 fade with ct1 0 (sz above 7.5)");
  sprite_fade(w);
  shown = 1;
}

// Stays attached to its parent through three phases. mode0 0 sets it up, 1 loops the six cells of
// its type, and 2 plays a closing run once the parent's mode1 is 1.
void gkEff227(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (!w.parent) flying_without_parent("gkEff227");
  const EffectSprite& p = *w.parent;
  if (w.type < 0 || w.type > 1) throw std::runtime_error("gkEff227 type outside Eff227UvInfo1");
  std::int32_t cell = 0;
  if (w.mode0 == 0) {
    w.flg |= kFlyingBillboard;
    w.tex_id = 413;
    w.ani_ct = 0;
    set_effect_blend(w, 8, 6);
    set_quad_colour(w, 0xffffffffu);
    w.ct0 = 0;
    cell = w.type * 6;
    w.mode0 = 1;
  } else if (w.mode0 == 1) {
    if (p.flg2 & kFlyingParentHidden) {
      w.flg = 0;
      return;
    }
    // Cell 12 opens the closing run and the last branch adds cells 13 to 24. That branch doesn't
    // test the parent's hidden flag, so a run that has begun plays to its end.
    if (p.mode1 == 1) {
      w.ct0 = 0;
      w.mode0 = 2;
      cell = 12;
    } else {
      if (++w.ct0 > 5) w.ct0 = 0;
      cell = w.type * 6 + w.ct0;
    }
  } else {
    const std::int32_t k = w.ct0++;
    if (k >= 12) {
      w.flg = 0;
      return;
    }
    cell = 13 + k;
  }
  // mdlver places the sprite on a circle of radius p.sy around the parent, in eighths of a turn: 2
  // gives 131070 / 8 = 16383, about a quarter. Position and size are taken from the parent anew,
  // so nothing drifts.
  const NJS_VECTOR at =
      sprite_turned({0, 0, p.sy}, {{'Y', p.ay}, {'X', p.ax}, {'Y', std::int32_t(std::int64_t(w.mdlver) * 65535 / 8)}});
  w.px = p.px + at.x, w.py = p.py + at.y, w.pz = p.pz + at.z;
  w.sx = w.sy = p.sx;
  w.sz = 1.0f;
  sprite_grid_cell(w, std::max(cell, 0), 48, 48, 5, 47, 47);
  shown = 1;
}

// Unlike the sprites that clear flg when they end, this one is kept and can run again, so setup
// stores the start position. There is no else after setup: the first frame already moves, and
// cells 1 to 15 are shown.
void gkEff237(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (!sprite_type_rule(w)) return;
  if (w.mode0 == 0) {
    w.tex_id = 420;
    w.flg |= kFlyingBillboard;
    w.ani_ct = 0;
    set_effect_blend(w, 8, 3);
    w.ct0 = 0;
    set_quad_colour(w, 0xffffffffu);
    w.lox = w.px, w.loy = w.py, w.loz = w.pz;
    flying_set_velocity(w, sprite_turned({0, 0, w.sz / 10.0f}, {{'Y', w.ay}, {'X', w.ax}}));
    w.mode0 = 1;
  }
  const std::int32_t k = w.ct0++;
  if (w.ct0 >= 16) {
    // Back to its place, hidden until mode1 starts it again.
    w.px = w.lox, w.py = w.loy, w.pz = w.loz;
    // mode0 0 makes the next run go through setup again, which takes a new velocity from the
    // angles and sz.
    w.mode0 = w.mode1 = w.type = 0;
    return;
  }
  flying_move(w);
  w.vy -= 0.0489f;
  sprite_grid_cell(w, std::max(k + 1, 0), 64, 64, 4, 63, 63);
  shown = 1;
}

void gkEff239(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= kFlyingBillboard;
    // mdlver is the starting frame, so a higher value skips the first cells and shortens the life.
    // The velocity is not set here; it has to come with the request.
    w.ct0 = w.mdlver;
    w.bsx = w.sx;
    // The requested sy is a brightness, not a height. It is saved now because sx and sy are both
    // overwritten with the cell size below.
    w.fparam = w.sy;
    w.tex_id = 2;
    w.ani_ct = 1;
    set_effect_blend(w, 8, 3);
    w.mode0 = 1;
  }
  const std::int32_t k = w.ct0++;
  if (w.ct0 >= 15) {
    w.flg = 0;
    return;
  }
  const std::int32_t frame = std::max(w.ct0, 1);
  // The cell sides are 16 texels for frames 1 to 3, 32 for 4 to 10 and 48 for 11 to 14, matching
  // the spacing in kEff239Cells.
  const float size = frame <= 3 ? 1.0f / 16 : frame <= 10 ? 1.0f / 8 : 3.0f / 16;
  w.sx = w.sy = size * w.bsx * 0.8f;
  std::int64_t d = sprite_trunc(16.0f * w.fparam);
  // Fades in a straight line, with an extra cut over the last three frames. With fparam 15, d
  // starts at 240; at ct0 12 it is 240 - 192 = 48, and k 11 takes three quarters of that, giving
  // 36.
  d -= std::int64_t(w.ct0) * d / 15;
  const std::int32_t e = static_cast<std::int32_t>(std::clamp<std::int64_t>(d, 0, 255));
  const std::int32_t alpha = k == 11 ? 3 * e / 4 : k == 12 ? 2 * e / 4 : k == 13 ? e / 4 : e;
  set_quad_colour(w, (std::uint32_t(alpha) << 24) | 0xffffffu);
  flying_move(w);
  w.vx *= 0.97f, w.vy *= 0.97f, w.vz *= 0.97f;
  const float* c = kEff239Cells[frame - 1];
  const float texels = size * 256.0f;
  sprite_texel_cell(w, c[0], c[1], texels, texels);
  shown = 1;
}

void gkEff242(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    // Copied first because sx, sy and sz get new meanings below, while the unpacking still needs
    // the requested numbers.
    const float req_sx = w.sx, req_sy = w.sy, req_sz = w.sz;
    w.flg |= kFlyingWorldQuad;
    w.tex_id = 422;
    w.ani_ct = w.type & 1;
    set_effect_blend(w, 8, 3);
    // ct0 is the chip's index here, not a frame counter. It is chosen once and kept for life.
    w.ct0 = sprite_trunc(original_rand_unit() * (w.ani_ct == 0 ? 37.0f : 31.0f));
    float cw = 0, ch = 0;
    chip242_size(w.ani_ct, w.ct0, cw, ch);
    w.bsx = cw, w.bsy = ch;
    set_quad_colour(w, 0xffffffffu);
    w.sz = 1.0f;
    w.sx = cw * req_sx / 4.0f;
    w.sy = ch * req_sx / 4.0f;
    // The request's sy and sz each carry two numbers.
    const float A = std::floor(req_sy), a = req_sy - A, B = std::floor(req_sz), b = req_sz - B;
    // For sy 12.45 the chip starts up to 1.2 away from its point, and the fraction .45 gives a
    // launch pitch of about 4096 units, or 22.5 degrees.
    const float lift = original_rand_unit() * A / 10.0f;
    const std::int32_t roll = sprite_trunc(65536.0f * original_rand_unit());
    const NJS_VECTOR lo = sprite_turned({0, lift, 0}, {{'Y', w.ay}, {'X', w.ax}, {'Z', roll}});
    w.lox = lo.x, w.loy = lo.y, w.loz = lo.z;
    w.px += lo.x, w.py += lo.y, w.pz += lo.z;
    // Drawn in separate statements so that the order of the random numbers is fixed; inside one
    // expression C++ would leave it open.
    const float r1 = original_rand_unit();
    const float r2 = original_rand_unit();
    // The whole part of sz is the top speed and the fraction its variation: 20.0 gives a steady
    // 2.0, while 20.9 can lose nearly all of it when both random numbers are high.
    const float speed = B / 10.0f - r2 * (r1 * B / 10.0f) * (b * 10.0f / 9.0f);
    const std::int32_t roll2 = sprite_trunc(65536.0f * original_rand_unit());
    const std::int32_t pitch = sprite_trunc(a / 9.0f * 81920.0f);
    flying_set_velocity(w, sprite_turned({0, 0, speed}, {{'Y', w.ay}, {'X', w.ax}, {'Z', roll2}, {'X', pitch}}));
    w.az = 0;
    w.wx = 2048.0f + 8192.0f * original_rand_unit();
    w.wy = 2048.0f + 8192.0f * original_rand_unit();
    w.wz = 2048.0f + 8192.0f * original_rand_unit();
    // The chip ends once it is more than 20 below its starting height. There is no frame limit.
    w.fparam = w.py - 20.0f;
    w.mode0 = 1;
  } else {
    if (w.py < w.fparam) {
      w.flg = 0;
      return;
    }
    flying_move(w);
    w.vy -= 0.0489f;
    // The tumbling steers the flight: a tenth of the velocity, turned by the chip's current
    // angles, is added back before the drag. Unturned, the speed changes by 1.1 * 0.92 = 1.012;
    // turned right round, by 0.9 * 0.92 = 0.828. t is complete before vx changes, so the three
    // parts stay consistent.
    const NJS_VECTOR t = sprite_turned({w.vx, w.vy, w.vz}, {{'Y', w.ay}, {'X', w.ax}, {'Z', w.az}});
    w.lox = t.x, w.loy = t.y, w.loz = t.z;
    w.vx = (t.x / 10.0f + w.vx) * 0.92f;
    w.vy = (t.y / 10.0f + w.vy) * 0.92f;
    w.vz = (t.z / 10.0f + w.vz) * 0.92f;
    // ax and ay were the launch direction during setup; from now on they hold the tumbling angles.
    w.ax = wrap_add(w.ax, sprite_trunc(w.wx));
    w.ay = wrap_add(w.ay, sprite_trunc(w.wy));
    w.az = wrap_add(w.az, sprite_trunc(w.wz));
    w.wx *= 0.99f, w.wy *= 0.99f, w.wz *= 0.99f;
  }
  // Limits the index to the last chip of the sheet. chip242_size gives any index past the end the
  // size of that last chip too, so cell and size still agree.
  const std::size_t k = std::size_t(std::max(w.ct0, 0));
  const Chip242 c = (w.ani_ct & 1) == 0 ? kEff242Sheet0[std::min<std::size_t>(k, 36)]
                                         : kEff242Sheet1[std::min<std::size_t>(k, 30)];
  const float left = float(c.u) / 256.0f, top = float(c.v) / 256.0f;
  w.vtx[0].u = w.vtx[2].u = left;
  w.vtx[1].u = w.vtx[3].u = left + w.bsx;
  w.vtx[0].v = w.vtx[1].v = top;
  w.vtx[2].v = w.vtx[3].v = top + w.bsy;
  shown = 1;
}

// Type 0 is a drop that falls until it meets the floor and then splashes. Type 1 is a growing
// sprite that plays its cells once and takes no notice of the floor.
void gkEff246(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.type < 0 || w.type > 1) throw std::runtime_error("gkEff246 type outside its original arts");
  // The difference of two random numbers scatters around zero, by up to 1/16 per axis. It is added
  // to the position and not to the velocity, so the shaking doesn't build up.
  const auto jitter_move = [&] {
    w.px += w.vx + (original_rand_unit() - original_rand_unit()) * 0.0625f;
    w.py += w.vy + (original_rand_unit() - original_rand_unit()) * 0.0625f;
    w.pz += w.vz + (original_rand_unit() - original_rand_unit()) * 0.0625f;
    w.vy -= w.fparam;
  };
  std::int32_t cell = 0;
  if (w.type == 0) {
    if (w.mode0 == 0) {
      flying_small_quad(w);
      w.flg |= kFlyingBillboard;
      w.ani_ct = w.lkono;
      w.tex_id = 425;
      set_effect_blend(w, 8, 3);
      w.ct0 = sprite_trunc(8.0f * original_rand_unit());
      set_quad_colour(w, 0xffffffffu);
      float m[16];
      flying_turn_xy(m, w.ax, w.ay);
      NJS_VECTOR v;
      transform_vector(m, {0, 0, w.sz / 10.0f}, v);
      flying_set_velocity(w, v);
      w.fparam = 0.01f;
      w.mode0 = 1;
    }
    if (w.mode0 == 1) {
      // lkono serves twice: as the floor height in whole units here, and as ani_ct during setup.
      if (w.py <= float(w.lkono)) {
        // On the floor: a splash that bounces off it.
        w.py = float(w.lkono);
        const NJS_VECTOR b =
            sprite_turned({w.vx, w.vy, w.vz}, {{'Y', sprite_trunc(65535.0f * original_rand_unit())}});
        // Half the sideways speed is kept, and a quarter of the fall is turned upwards: a vy of
        // -0.8 becomes 0.2.
        w.vx = 0.5f * b.x, w.vy = -0.25f * b.y, w.vz = 0.5f * b.z;
        set_quad_colour(w, 0xc0ffffffu);
        w.ct0 = 0;
        w.mode0 = 2;
        cell = 4;
      } else {
        // After cell 7 the loop returns to 4, so cells 0 to 3 can appear only at the start of the
        // flight.
        if (++w.ct0 >= 8) w.ct0 = 4;
        jitter_move();
        cell = w.ct0;
      }
    } else {
      if (++w.ct0 >= 24) {
        w.flg = 0;
        return;
      }
      cell = 4 + w.ct0 / 2;
      jitter_move();
      w.sx *= 1.07f, w.sy *= 1.07f;
    }
  } else {
    if (w.mode0 == 0) {
      flying_small_quad(w);
      w.flg |= kFlyingBillboard;
      w.ani_ct = w.lkono;
      w.tex_id = 425;
      set_effect_blend(w, 8, 3);
      w.ct0 = sprite_trunc(4.0f * original_rand_unit());
      float m[16];
      flying_turn_xy(m, w.ax, w.ay);
      // Rolling first and tilting second spreads the directions around a cone. The whole part of
      // sz is the speed and its fraction the tilt: 20.5 gives speed 2.0 and 4096 units, or 22.5
      // degrees.
      matrix_rotate_z(m, sprite_trunc(65536.0f * original_rand_unit()));
      matrix_rotate_x(m, sprite_trunc((w.sz - std::floor(w.sz)) * 8192.0f));
      NJS_VECTOR v;
      transform_vector(m, {0, 0, std::floor(w.sz) / 10.0f}, v);
      flying_set_velocity(w, v);
      w.fparam = 0.01f;
      // The fraction must be read before sx is replaced. An sx of 5.25 gives a size of 1.0 that
      // grows by 5 percent a frame.
      w.wx = (w.sx - std::floor(w.sx)) / 5.0f;
      w.sx = std::floor(w.sx) / 5.0f;
      w.wy = (w.sy - std::floor(w.sy)) / 5.0f;
      w.sy = std::floor(w.sy) / 5.0f;
      if (sprite_trunc(original_rand_unit() * 2.0f) == 1) w.sx = -w.sx;
      set_quad_colour(w, 0xffffffffu);
      w.mode0 = 1;
    }
    // ct0 starts at 0 to 3 and the sprite ends at 16, so it lives 13 to 16 frames.
    if (w.ct0 >= 16) {
      w.flg = 0;
      return;
    }
    cell = w.ct0++;
    flying_move(w);
    w.vy -= w.fparam;
    w.sx += w.sx * w.wx;
    w.sy += w.sy * w.wy;
  }
  sprite_grid_cell(w, std::max(cell, 0), 56, 56, 4, 56, 56);
  shown = 1;
}

// Ends as soon as the parent's type is 0, even in mid-flight. Otherwise the parent matters during
// setup alone, where it may supply the matrix that turns the launch direction.
void gkEff248(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (!w.parent) flying_without_parent("gkEff248");
  const EffectSprite& p = *w.parent;
  if (p.type == 0) {
    w.flg = 0;
    return;
  }
  if (w.mode0 == 0) {
    flying_small_quad(w);
    w.flg |= kFlyingBillboard;
    w.tex_id = 426;
    set_effect_blend(w, 8, 3);
    // The request's scale carries the alpha level, fade-in, spread and growth.
    w.wy = std::floor(w.sy);
    // An sy of 40.5 means alpha level 40 and 5 frames of fade-in. Both are read before sy is
    // overwritten with the size from sx.
    w.ct2 = sprite_trunc((w.sy - std::floor(w.sy)) * 10.0f);
    w.wz = (w.sz - std::floor(w.sz)) / 2.0f;
    w.sz = std::floor(w.sz);
    w.wx = std::fabs(w.sx - std::floor(w.sx)) / 5.0f;
    w.sx = w.sy = std::floor(w.sx);
    w.ct0 = 0;
    const float speed = w.sz / 10.0f * (1.0f + original_rand_unit() * w.wz);
    float m[16];
    matrix_unit(m);
    // True when 0x80 is set and 0x200000 is clear. The launch then starts from the matrix of the
    // parent's node instead of the unit matrix; if that node can't be found, the sprite reports it
    // and ends.
    if ((p.flg & 0x200080u) == 0x80u) {
      if (!p.lkwkp && p.link_kind < 0) {
        effect_report("gkEff248: Elternsatz mit flg 0x80 ohne lkwkp");
        w.flg = 0;
        return;
      }
      BoneMatrix node;
      // The sign is tested first, so a negative link_kind is never converted to an unsigned number
      // for the lookup.
      if (p.link_kind < 0 ||
          !effect_node_matrix_found(std::uint32_t(p.link_kind), std::uint32_t(p.link_index), std::uint32_t(p.lkono),
                                    node)) {
        effect_report("gkEff248: lkwkp->mlwP->owP[lkono].mtx des Elternsatzes ohne nativen Knoten");
        w.flg = 0;
        return;
      }
      matrix_copy(m, node.m);
    }
    matrix_rotate_xyz(m, w.ax, w.ay, 0);
    matrix_rotate_z(m, sprite_trunc(65536.0f * original_rand_unit()));
    const float r1 = original_rand_unit();
    const float r2 = original_rand_unit();
    matrix_rotate_x(m, sprite_trunc((r1 - r2) * 512.0f));
    NJS_VECTOR v;
    transform_vector(m, {0, 0, speed}, v);
    flying_set_velocity(w, v);
    w.mode0 = 1;
  } else {
    if (++w.ct0 >= 16) {
      w.flg = 0;
      return;
    }
    flying_move(w);
    w.vx *= 0.95f, w.vy *= 0.95f, w.vz *= 0.95f;
    w.sx += w.sx * w.wx;
    // wx is used for both sides on purpose of the packing: wy already holds the alpha level.
    w.sy += w.sy * w.wx;
  }
  // With ct2 5 and ct0 2, d is 102, and the flicker lifts it to at most 122. When ct2 is 0 the
  // comparison fails, so there is no division by zero.
  std::int32_t d = w.ct0 < w.ct2 ? static_cast<std::int32_t>(std::int64_t(w.ct0) * 255 / w.ct2) : 255;
  d += sprite_trunc(0.2f * original_rand_unit() * float(d));
  const std::uint32_t e = std::uint32_t(std::clamp(d, 0, 255));
  // Level 40 gives the full 255. Just the low byte is kept, so 41 would give 261 and come out as
  // 5.
  const std::uint32_t alpha = std::uint32_t(sprite_trunc(w.wy * 255.0f / 40.0f)) & 0xffu;
  // d drives green and blue while red stays full, so the sprite turns from red to white as d
  // rises; its alpha stays constant.
  set_quad_colour(w, (alpha << 24) | 0xff0000u | (e << 8) | e);
  sprite_grid_cell(w, std::max(w.ct0, 0), 56, 56, 4, 56, 56);
  shown = 1;
}

void gkEff249(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (!sprite_type_rule(w)) return;
  if (w.mode0 == 0) {
    w.flg |= kFlyingBillboard;
    w.bpx = w.px, w.bpy = w.py, w.bpz = w.pz;
    // Saved before unpacking, since a restart has to unpack the same packed numbers again.
    w.bsx = w.sx, w.bsy = w.sy, w.bsz = w.sz;
    w.tex_id = 427;
    set_effect_blend(w, 8, 3);
    set_quad_colour(w, 0xffffffffu);
    w.ct0 = w.ct1 = 0;
    w.wx = std::fabs(w.sx - std::floor(w.sx)) / 10.0f;
    w.sx = std::floor(w.sx) / 5.0f;
    w.wy = std::fabs(w.sy - std::floor(w.sy)) / 10.0f;
    w.sy = std::floor(w.sy) / 5.0f;
    float m[16];
    flying_turn_xy(m, w.ax, w.ay);
    NJS_VECTOR v;
    transform_vector(m, {0, 0, w.sz / 10.0f}, v);
    flying_set_velocity(w, v);
    w.mode0 = 1;
  } else {
    const std::int32_t k = w.ct0++;
    // lkono is the life in frames, counting the setup frame. Testing it for 0 or less also
    // protects the division below.
    if (w.ct0 >= w.lkono || w.lkono <= 0) {
      // Back to its place and size, hidden until mode1 starts it again.
      w.px = w.bpx, w.py = w.bpy, w.pz = w.bpz;
      w.sx = w.bsx, w.sy = w.bsy, w.sz = w.bsz;
      w.mode0 = w.mode1 = w.type = 0;
      return;
    }
    w.px += w.vx;
    w.py += w.vy - 0.01f;
    w.pz += w.vz;
    // Spreads the 16 cells over the life: with lkono 32, k 15 gives 256 / 32 = 8, and the last
    // shown k, 30, gives 15. Short lives skip cells.
    w.ct1 = static_cast<std::int32_t>((16 * std::int64_t(k) + 16) / w.lkono);
    w.vy -= 0.01f;
    w.vx *= 0.95f, w.vy *= 0.95f, w.vz *= 0.95f;
    w.sx += w.sx * w.wx;
    w.sy += w.sy * w.wy;
  }
  sprite_grid_cell(w, std::clamp(w.ct1, 0, 15), 56, 56, 4, 55, 55);
  shown = 1;
}

}  // namespace orvek

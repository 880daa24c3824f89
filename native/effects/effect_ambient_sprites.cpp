// The low-numbered ambient and impact sprites: marks under a work (6),
// standing and hanging flames (8, 121), steam and puffs (10, 11, 119, 131),
// sprays and splashes (14, 15, 18, 124), glows and rings (117, 128) and
// light bursts (132). Each draws one quad and steps through a strip of
// cells; most keep the request's size, some size it from the cell.
#include <bit>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_strips.h"
#include "effects/effect_table_routines.h"

namespace orvek {
namespace {

// Same value as kAmbientChildFlags without bit 0. Most routines here OR this one into the flags a
// request brought, while the child flags are assigned whole and drop whatever was set before.
constexpr std::uint32_t kAmbientQuad = 0x4100000;
constexpr std::uint32_t kAmbientChildFlags = 0x4100001;

// Corner layouts: x, y, z of the four corners.
using Corners = float[4][3];
constexpr Corners kStanding = {{-1, -2, 0}, {1, -2, 0}, {-1, 0, 0}, {1, 0, 0}};
// The same rectangle as kStanding, from y -2 to 0, but with the top and bottom pairs swapped. The
// UVs go to the corners by index, so the picture comes out flipped top to bottom.
constexpr Corners kHanging = {{-1, 0, 0}, {1, 0, 0}, {-1, -2, 0}, {1, -2, 0}};
constexpr Corners kFlat = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
constexpr Corners kSide = {{0, -1, -1}, {0, 1, -1}, {0, -1, 1}, {0, 1, 1}};
constexpr Corners kBillboard = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
// kBillboard with left and right swapped, so the same cell shows mirrored. gkEff011 picks it when
// lkono is 1.
constexpr Corners kMirrored = {{1, -1, 0}, {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};

// Writes positions only. Colours and UVs of the corners stay, so the order against set_quad_colour
// or set_quad_uv does not matter.
void set_corners(EffectSprite& w, const Corners& c) {
  for (int k = 0; k < 4; ++k) w.vtx[k].x = c[k][0], w.vtx[k].y = c[k][1], w.vtx[k].z = c[k][2];
}

// The drawn size from the cell times the base scale times k.
void size_from_row(EffectSprite& w, const EffectUvRow& row, float k) {
  // Starts from the base scale bsx and bsy, not from the current sx and sy, so calling it on each
  // step does not compound. A cell 0.1875 wide with bsx 2 and k 8 gives sx 3. Strips whose cells
  // widen make the sprite grow with them.
  w.sx = row.w * w.bsx * k;
  w.sy = row.h * w.bsy * k;
}

// Steps against the facing angle ay on the ground plane and leaves py alone. At ay 0 the sine is 0
// and the cosine 1, so pz simply drops by s; a negative s would move forward.
void move_back(EffectSprite& w, float s) {
  w.px -= angle_sin(w.ay) * s;
  w.pz -= angle_cos(w.ay) * s;
}

// Clears the whole flag word and hides the sprite. Callers return straight after it, so no later
// step sets flags or shown again.
void ambient_end(EffectSprite& w, std::uint8_t& shown) {
  w.flg = 0;
  shown = 0;
}

// Sets the UVs before stepping ct0, so after the call ct0 already points at the next cell. The end
// row is therefore met on the following call, and callers have to test for it before they come
// here.
void ambient_show(EffectSprite& w, const EffectUvRow& row, std::uint8_t& shown) {
  set_quad_uv(w, row);
  ++w.ct0;
  shown = 1;
}

// Copies N hand-written cells and appends the end row, giving N + 1 rows. Without that last row
// the cursor ct0 would run past the strip, as the routines stop or loop on effect_uv_end and not
// on a count.
template <std::size_t N>
constexpr std::array<EffectUvRow, N + 1> cells_at(const std::array<EffectUvRow, N>& cells) {
  std::array<EffectUvRow, N + 1> rows{};
  for (std::size_t k = 0; k < N; ++k) rows[k] = cells[k];
  rows[N] = kEffectUvEnd;
  return rows;
}

using Strip = std::span<const EffectUvRow>;

// 006's cells by flr_no.
constexpr std::array<EffectUvRow, 8> kUvinfo006 = {{{0, 0.4375f, 0.15625f, 0.15625f},
                                                    {0.15625f, 0.4375f, 0.15625f, 0.15625f},
                                                    {0.3125f, 0.4375f, 0.15625f, 0.15625f},
                                                    {0, 0.5625f, 0.1875f, 0.1875f},
                                                    {0.1875f, 0.5625f, 0.1875f, 0.1875f},
                                                    {0.375f, 0.59375f, 0.1875f, 0.1875f},
                                                    {0.5625f, 0.59375f, 0.1875f, 0.1875f},
                                                    {0, 0.78125f, 0.21875f, 0.21875f}}};

// Strip is a span and owns nothing, and a sprite goes on reading its strip through w.uvp on later
// calls. The tables therefore have to stay constants at namespace scope and not become locals.
constexpr auto kFlame008a = effect_uv_grid<10>(0, 0, 0.1875f, 0.1875f);
constexpr auto kFlame008b = effect_uv_grid<8>(0, 0.875f, 0.125f, 0.125f);
constexpr auto kFlame008c = effect_uv_grid<10>(0, 0.375f, 0.1875f, 0.1875f);
constexpr auto kSteam010 = cells_at<4>({{{0, 0.64f, 0.21875f, 0.21875f},
                                         {0.21875f, 0.64f, 0.21875f, 0.21875f},
                                         {0.4375f, 0.64f, 0.1875f, 0.15625f},
                                         {0.625f, 0.64f, 0.1875f, 0.15625f}}});
// 011 with mdlver 1, by type; then the fallback of the other types.
constexpr auto kPuff011a = effect_uv_growing<9>(0, 0, 0.09375f, 0.1875f);
constexpr auto kPuff011b = effect_uv_growing<10>(0, 0, 0.09375f, 0.1875f);
constexpr auto kPuff011c = effect_uv_growing<10>(0, 0.5f, 0.09375f, 0.1875f);
constexpr auto kPuff011d = effect_uv_growing<5>(0, 0, 0.09375f, 0.1875f);
constexpr auto kPuff011e = effect_uv_growing<10>(0, 0.5f, 0.09375f, 0.1875f);
constexpr auto kPuff011f = effect_uv_grid<8>(0, 0.75f, 0.125f, 0.125f);
// 011 with mdlver 0.
constexpr auto kPuff011g = effect_uv_grid<16>(0, 0, 0.21875f, 0.21875f);
constexpr auto kPuff011h = effect_uv_growing<12>(0, 0, 0.0625f, 0.25f);
constexpr auto kPuff011i = effect_uv_growing<17>(0, 0, 0.0625f, 0.25f);
constexpr auto kSpray014a = effect_uv_growing<7>(0, 0.484f, 0.09375f, 0.15625f);
constexpr auto kSpray014b = cells_at<3>({{{0.125f, 0.578f, 0.0625f, 0.0625f},
                                          {0.0625f, 0.578f, 0.0625f, 0.0625f},
                                          {0, 0.578f, 0.0625f, 0.0625f}}});
constexpr auto kSpray014c = cells_at<5>({{{0, 0.125f, 0.0625f, 0.0625f},
                                          {0.0625f, 0.125f, 0.0625f, 0.0625f},
                                          {0.125f, 0.125f, 0.09375f, 0.09375f},
                                          {0.21875f, 0.125f, 0.09375f, 0.09375f},
                                          {0.3125f, 0.125f, 0.09375f, 0.09375f}}});
constexpr auto kSpray014d = cells_at<1>({{{0.5625f, 0.0625f, 0.0625f, 0.0625f}}});
constexpr auto kWater015a = effect_uv_grid<10>(0, 0, 0.25f, 0.25f);
constexpr auto kWater015b = effect_uv_grid<4>(0, 0.75f, 0.25f, 0.125f);
constexpr auto kWater015c = effect_uv_growing<11>(0, 0, 0.0625f, 0.125f, 2.0f);
constexpr auto kWater015e = effect_uv_grid<8>(0, 0, 0.1875f, 0.1875f);
constexpr auto kWater015f = effect_uv_grid<4>(0, 0.5f, 0.1875f, 0.09375f);
constexpr auto kDrip018a = effect_uv_grid<10>(0, 0, 0.1875f, 0.21875f);
constexpr auto kDrip018b = effect_uv_grid<7>(0, 0.5f, 0.125f, 0.125f);
constexpr auto kDrip018c = effect_uv_grid<3>(0, 0.625f, 0.125f, 0.125f);
constexpr auto kDrip018d = effect_uv_grid<8>(0, 0.4375f, 0.1875f, 0.15625f);
constexpr auto kDrip018e = effect_uv_grid<3>(0.375f, 0.625f, 0.125f, 0.125f);
constexpr auto kGlow117a = cells_at<3>({{{0, 0, 0.1875f, 0.1875f}, {0.1875f, 0, 0.1875f, 0.1875f},
                                         {0.375f, 0, 0.1875f, 0.1875f}}});
constexpr auto kGlow117b = cells_at<3>({{{0.5625f, 0, 0.1875f, 0.1875f}, {0.75f, 0, 0.1875f, 0.1875f},
                                         {0, 0.1875f, 0.1875f, 0.1875f}}});
constexpr auto kBubble119a = effect_uv_growing<15>(0, 0, 0.0625f, 0.1875f);
constexpr auto kBubble119b = effect_uv_growing<10>(0, 0.5f, 0.0625f, 0.125f);
// Runs down each column before moving right: k 0 is (0, 0), k 1 is (0, 0.5), k 2 is (0.25, 0), and
// k 7 is (0.75, 0.5). Row 8 is the end row that makes gkEff121 loop.
constexpr std::array<EffectUvRow, 9> kFlame121 = [] {
  std::array<EffectUvRow, 9> rows{};
  for (std::size_t k = 0; k < 8; ++k)
    rows[k] = {0.25f * static_cast<float>(k / 2), 0.5f * static_cast<float>(k % 2), 0.25f, 0.5f};
  rows[8] = kEffectUvEnd;
  return rows;
}();
// gkEff124 addresses this strip by fixed cell numbers, not by its end row, so inserting or
// removing a row among the first fifteen breaks its phases.
constexpr std::array<EffectUvRow, 23> kDrop124 = [] {
  std::array<EffectUvRow, 23> rows{};
  for (std::size_t k = 0; k < 15; ++k) rows[k] = {0.0625f * static_cast<float>(k), 0.9375f, 0.0625f, 0.0625f};
  for (std::size_t k = 0; k < 7; ++k) rows[15 + k] = {0.125f * static_cast<float>(k), 0.8125f, 0.125f, 0.125f};
  rows[22] = kEffectUvEnd;
  return rows;
}();
constexpr auto kPuff131 = effect_uv_growing<13>(0, 0, 0.0625f, 0.1875f);
constexpr auto kBurst132a = effect_uv_grid<7>(0, 0.5f, 0.125f, 0.125f);
constexpr auto kBurst132c = effect_uv_growing<11>(0, 0, 0.0625f, 0.1875f);
// The first cell stands three times, which holds the picture for three calls while ct0 still
// advances. gkEff132 ties its copies and its alpha table to those ct0 values.
constexpr auto kBurst132d = cells_at<8>({{{0, 0.875f, 0.09375f, 0.09375f},
                                          {0, 0.875f, 0.09375f, 0.09375f},
                                          {0, 0.875f, 0.09375f, 0.09375f},
                                          {0.09375f, 0.875f, 0.09375f, 0.09375f},
                                          {0.1875f, 0.875f, 0.09375f, 0.09375f},
                                          {0.28125f, 0.875f, 0.09375f, 0.09375f},
                                          {0.375f, 0.875f, 0.09375f, 0.09375f},
                                          {0.46875f, 0.875f, 0.09375f, 0.09375f}}});
// Alpha for each ct0 of gkEff132 type 3. There are nine entries for eight cells because the colour
// is set before the end row is tested, so ct0 8 is read once as well.
constexpr std::uint32_t kApatP3[9] = {208, 208, 208, 208, 192, 176, 160, 144, 0};

// Looks up the cell at ct0 without stepping it. A caller that resets ct0 or swaps uvp has to call
// it again, as the looping routines do, or it would draw the end row.
const EffectUvRow& ambient_row(const EffectSprite& w, std::string_view name) { return effect_uv_row(w, w.ct0, name); }

// 018's ground below the drop and its last height, kept as float bits.
float mark_height(const EffectSprite& w) { return std::bit_cast<float>(w.wk7); }
// Stores the bits of the float in the integer field wk7 with no conversion, so the value comes
// back exactly but means nothing when read as an integer. gkEff006 keeps its last height this way.
void set_mark_height(EffectSprite& w, float y) { w.wk7 = std::bit_cast<std::int32_t>(y); }

}  // namespace

// Type 0 is a steady three-cornered mark; other types take a cell by flr_no and fade out. Both end
// once the height stored by the previous call is below -100, because the new height is written
// last.
void gkEff006(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    if (w.type != 0) {
      // The unsigned cast covers both ends with one test: -1 becomes 4294967295 and fails like 8
      // does. kUvinfo006 has no end row, so this check is what bounds the index.
      if (static_cast<std::uint32_t>(w.flr_no) > 7u) {
        effect_report("gkEff006: flr_no ausserhalb uvinfo[8]");
        return ambient_end(w, shown);
      }
      w.tex_id = 5;
      set_quad_uv(w, kUvinfo006[static_cast<std::size_t>(w.flr_no)]);
      w.ct0 = 255;
      w.ani_ct = 0;
      w.vtx_n = 4;
    } else {
      w.tex_id = 6;
      w.vtx_n = 3;
      w.vtx[0].u = 0.5f, w.vtx[0].v = 1.0f;
      w.vtx[1].u = 0, w.vtx[1].v = 0;
      w.vtx[2].u = 1.0f, w.vtx[2].v = 0;
      set_quad_colour(w, 0xffc0c0c0u);
      w.ani_ct = w.mdlver;
    }
    set_effect_blend(w, 8, 6);
    w.ax = w.ay = 0;
    w.mode0 = 1;
  }
  if (w.type != 0) {
    // ct0 doubles as the alpha byte. It starts at 255, giving 0xffc0c0c0, and loses one a call;
    // the call that brings it to 0 ends the mark.
    set_quad_colour(w, static_cast<std::uint32_t>(w.ct0) << 24 | 0xc0c0c0u);
    if (--w.ct0 <= 0) return ambient_end(w, shown);
  }
  if (mark_height(w) < -100.0f) return ambient_end(w, shown);
  if (w.mdlver != 0) shown = 1;
  else mark_std_blend(w);
  // True when bit 0x80 is set and bit 0x200000 is clear. The height then comes from the offset
  // lox, loy, loz carried through the node matrix, otherwise from the sprite's own py.
  if ((w.flg & 0x200080u) == 0x80u) {
    // A missing matrix leaves the flags and the stored height as they were, so the mark lives on
    // and the next call tries again.
    if (!w.node_mtx) {
      effect_report("gkEff006: lkwkp->mlwP->owP[lkono] ohne Link");
      return;
    }
    NJS_VECTOR p;
    njCalcPoint(w.node_mtx->m, {w.lox, w.loy, w.loz}, p);
    set_mark_height(w, p.y);
  } else {
    set_mark_height(w, w.py);
  }
}

// Loops its strip for as long as it is called. Type 2 is an opening: it plays kFlame008c once and
// then goes over to the kFlame008b loop.
void gkEff008(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= kAmbientQuad;
    w.tex_id = 8;
    set_corners(w, kStanding);
    set_quad_colour(w, 0xffe0e0e0u);
    set_effect_blend(w, 8, 6);
    w.ani_ct = 0;
    w.uvp = w.type == 1 ? Strip(kFlame008b) : w.type == 2 ? Strip(kFlame008c) : Strip(kFlame008a);
    w.mode0 = 1;
  }
  const EffectUvRow* row = &ambient_row(w, "gkEff008");
  if (effect_uv_end(*row)) {
    // Clearing type stops this switch from running again at the next end. It does not bring in
    // kFlame008a, since the strip is chosen by type during setup alone.
    if (w.type == 2) {
      w.uvp = kFlame008b;
      w.type = 0;
    }
    w.ct0 = 0;
    row = &ambient_row(w, "gkEff008");
  }
  ambient_show(w, *row, shown);
}

// Type 0 rises and starts over, type 1 rises once and ends, and higher types stay at their height
// and end.
void gkEff010(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= kAmbientQuad;
    w.tex_id = 19;
    set_corners(w, kStanding);
    set_quad_colour(w, 0xffffffffu);
    if (w.type < 2) set_effect_blend(w, 11, 3);
    else set_effect_blend(w, 8, 6);
    // vy is no speed here. It keeps py so that type 0 can drop back when its strip ends: four
    // cells at 0.8 each lift it 3.2, then it restarts from the stored height.
    w.vy = w.py;  // the start height
    w.uvp = kSteam010;
    w.ani_ct = 0;
    w.mode0 = 1;
  }
  const EffectUvRow* row = &ambient_row(w, "gkEff010");
  if (effect_uv_end(*row)) {
    if (w.type != 0) return ambient_end(w, shown);
    w.py = w.vy;
    w.ct0 = 0;
    row = &ambient_row(w, "gkEff010");
  }
  if (w.type < 2) w.py += 0.8f;
  ambient_show(w, *row, shown);
}

// Plays one strip and ends. mdlver chooses between two families of strips and motion, and any
// value but 0 or 1 throws before the sprite is changed.
void gkEff011(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    if (w.mdlver != 0 && w.mdlver != 1) throw std::runtime_error("gkEff011 mdlver without an original branch");
    w.flg = kAmbientChildFlags;
    set_quad_colour(w, 0xffffffffu);
    // lkono 1 mirrors the picture. With mdlver 0, lkono above 1 also raises the starting speed,
    // for example from 0.4 to 0.5 for type 0.
    set_corners(w, w.lkono == 1 ? kMirrored : kBillboard);
    if (w.mdlver == 1) {
      w.tex_id = 11;
      set_effect_blend(w, 8, w.type == 3 ? 10 : 6);
      // Speeds are set for flr_no 1 alone, but the motion below tests flr_no != 0. A value such as
      // 2 thus starts at rest and just falls under the 0.03 pull.
      if (w.flr_no == 1) {
        move_back(w, 0.5f);
        w.vx = w.sx * 0.02f;
        w.vy = w.sy * 0.333f;
      } else {
        w.vx = w.vy = 0;
      }
      w.ani_ct = w.type;
      switch (w.type) {
        case 0: w.uvp = kPuff011a; break;
        case 1: w.uvp = kPuff011b; break;
        case 2: w.uvp = kPuff011c; break;
        case 3: w.uvp = kPuff011d; break;
        case 4: w.uvp = kPuff011e; break;
        // Types from 5 up, and negative ones, share this fallback. It has to override the texture,
        // blend, colour and ani_ct set a few lines above, so it must stay after them.
        default:
          w.tex_id = 2;
          set_effect_blend(w, 8, 10);
          set_quad_colour(w, 0xc0ffdcc0u);
          w.ani_ct = 1;
          w.uvp = kPuff011f;
      }
    } else {
      w.tex_id = 34;
      set_effect_blend(w, 8, 10);
      move_back(w, 0.5f);
      w.ani_ct = 0;
      const float l = w.lkono > 1 ? 0.5f : 0.4f;
      switch (w.type) {
        case 0: w.vy = l, w.ani_ct = 1, w.uvp = kPuff011g; break;
        case 1: w.vy = w.lkono >= 2 ? 1.0f : 0.8f, w.ani_ct = 1, w.uvp = kPuff011g; break;
        case 2: w.tex_id = 36, w.vy = l, w.uvp = kPuff011h; break;
        case 10: w.vy = w.lkono >= 2 ? 0.25f : 0.2f, w.uvp = kPuff011i; break;
        case 11: w.vy = l, w.uvp = kPuff011i; break;
        default: throw std::runtime_error("gkEff011 mdlver 0 type without an original UV table");
      }
      w.vx = 0;
    }
    w.mode0 = 1;
  }
  const EffectUvRow& row = ambient_row(w, "gkEff011");
  if (effect_uv_end(row)) return ambient_end(w, shown);
  size_from_row(w, row, 8.0f);
  set_quad_uv(w, row);
  if (w.mdlver == 1) {
    if (w.flr_no != 0) {
      move_back(w, w.vx);
      w.py += w.vy;
      w.vy -= 0.03f;
    } else {
      // The offset serves as a speed that keeps 0.7 of itself each call, so the drift levels off
      // near 1 / 0.3, about 3.3 times the first step.
      w.px += w.lox, w.py += w.loy, w.pz += w.loz;
      w.lox *= 0.7f, w.loy *= 0.7f, w.loz *= 0.7f;
    }
  } else {
    move_back(w, w.vx);
    // grow builds up the backward speed from 0 and fall pulls vy down. Type 0 with vy 0.4 and fall
    // 0.06 still rises on the seventh call, with 0.04, and sinks from the eighth.
    float grow = 0.02f, fall = 0.06f;
    if (w.type == 1) grow = 0.03f, fall = 0.15f;
    else if (w.type == 10) fall = 0.02f;
    else if (w.type == 11) grow = 0.03f, fall = 0.035f;
    w.vx += grow;
    w.py += w.vy;
    w.vy -= fall;
  }
  ++w.ct0;
  shown = 1;
}

// Types 0 to 2 play a strip at cell size and end with it. Type 3 holds one cell on a side-facing
// quad at the request's size and fades instead.
void gkEff014(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.tex_id = 3;
    set_quad_colour(w, 0xa0ffffffu);
    set_effect_blend(w, 8, 10);
    w.ani_ct = 0;
    switch (w.type) {
      case 0: w.ani_ct = 2, w.uvp = kSpray014a; break;
      case 1: w.ani_ct = 2, w.uvp = kSpray014b; break;
      case 2: w.uvp = kSpray014c; break;
      case 3:
        set_corners(w, kSide);
        w.ct1 = 200;
        w.uvp = kSpray014d;
        break;
      default: throw std::runtime_error("gkEff014 type without an original UV table");
    }
    w.mode0 = 1;
  }
  if (w.type == 2) {
    w.px += w.lox, w.py += w.loy, w.pz += w.loz;
    // Keeping 0.8 of the speed each call limits the whole drift to five times the first step.
    w.lox *= 0.8f, w.loy *= 0.8f, w.loz *= 0.8f;
  }
  const EffectUvRow& row = ambient_row(w, "gkEff014");
  if (w.type == 3) {
    // ct1 is the alpha and runs 200, 196 and so on down to 4, which is fifty drawn calls. ct0
    // never moves for type 3, so its end row is not reached and this test is the way out.
    if (w.ct1 < 1) return ambient_end(w, shown);
    set_quad_colour(w, static_cast<std::uint32_t>(w.ct1) << 24 | 0xffffffu);
    w.ct1 -= 4;
  } else {
    if (effect_uv_end(row)) return ambient_end(w, shown);
    size_from_row(w, row, 8.0f);
    ++w.ct0;
  }
  set_quad_uv(w, row);
  shown = 1;
}

// Types 0 and 3 are thrown spray that queues a ripple of type 1 or 4 when its strip ends. Type 5
// swings along an arc and queues a type 6 where it stops. Type 2 can wait before it plays. All of
// them go through the one strip cursor ct0.
void gkEff015(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg = kAmbientChildFlags;
    w.tex_id = 33;
    set_quad_colour(w, 0xa0ffffffu);
    set_effect_blend(w, 8, 6);
    w.ani_ct = 0;
    switch (w.type) {
      case 0: w.vx = 0.7f, w.vy = 0.2f, w.uvp = kWater015a; break;
      case 3: w.tex_id = 31, w.vx = 0.4f, w.vy = 0.3f, w.uvp = kWater015a; break;
      case 1: w.uvp = kWater015b; break;
      case 4: w.tex_id = 31, w.uvp = kWater015b; break;
      case 2:
        w.tex_id = 34;
        set_effect_blend(w, 8, 10);
        set_corners(w, kStanding);
        w.uvp = kWater015c;
        break;
      case 5:
        w.bpx = w.px, w.bpy = w.py, w.bpz = w.pz;
        // A type 5 request carries its arc in the scale fields: sz is the sideways reach and sy
        // the height. Both have to be saved before the line that overwrites sy and sz with sx, the
        // real size.
        w.vx = w.sz;
        w.vy = w.sy;
        w.ct1 = w.mdlver;  // the arc's start angle
        w.bsx = w.bsy = w.bsz = w.sy = w.sz = w.sx;
        w.tex_id = 36;
        w.uvp = kWater015e;
        break;
      case 6: w.tex_id = 36, w.uvp = kWater015f; break;
      default: throw std::runtime_error("gkEff015 type without an original UV table");
    }
    w.ct0 = 0;
    w.mode0 = 1;
  }
  if (w.type == 2) {
    // flr_no counts the calls to wait. With 3 the sprite stays hidden for three calls and shows
    // its first cell on the fourth, because ct0 does not move meanwhile.
    if (w.flr_no > 0) {
      w.flg |= kEffectHiddenFlag;
      --w.flr_no;
      shown = 0;
      return;
    }
    w.flg &= ~kEffectHiddenFlag;
  }
  const EffectUvRow* row = &ambient_row(w, "gkEff015");
  if (effect_uv_end(*row)) {
    if (w.type != 5) {
      if (w.type == 0 || w.type == 3) {
        // A ripple where the spray came down; the block's other fields stay.
        EF& g = global_ef();
        // The request block is shared, so fill it and queue it without another routine writing to
        // it in between.
        g.flg = kAmbientChildFlags;
        g.id = 15;
        // The following type is the ripple in the same texture group: 0 leads to 1 on texture 33,
        // and 3 leads to 4 on texture 31.
        g.type = w.type + 1;
        g.mdlver = 0;
        g.sx = g.sy = g.sz = 2.0f;
        // Scatters the ripple around the landing point. A draw of 0.5 gives no shift and a draw of
        // 0 shifts it by -1.
        g.px = w.px + 2.0f * original_rand_unit() - 1.0f;
        g.py = w.py;
        g.pz = w.pz + 2.0f * original_rand_unit() - 1.0f;
        g.ay = 0;
        queue_global_ef(0);
      }
      return ambient_end(w, shown);
    }
    w.ct0 = 0;
    row = &ambient_row(w, "gkEff015");
  }
  if (w.type == 2) size_from_row(w, *row, 8.0f);
  set_quad_uv(w, *row);
  if (w.type == 0 || w.type == 3) {
    w.sx += 0.1f, w.sy += 0.1f;
    move_back(w, w.vx);
    w.py += w.vy;
    w.vy -= 0.15f;
    w.vx -= w.vx * 0.07f;
  } else if (w.type == 5) {
    // d is the sideways distance along the facing and the cosine below gives the height. At ct1 0
    // the sprite sits at the full height vy over its base with d 0; towards 0x4000 it sinks to the
    // base while d nears -vx.
    const float d = -angle_sin(w.ct1) * w.vx;
    w.px = w.bpx + angle_sin(w.ay) * d;
    w.pz = w.bpz + angle_cos(w.ay) * d;
    w.py = w.bpy + angle_cos(w.ct1) * w.vy;
    w.ct1 = wrap_add(w.ct1, 512);
    w.sx += 0.001f;
    // 0x4000 is a quarter turn. From a start angle of 0 in steps of 512 it is reached on call 32,
    // which queues the type 6 splash at 1.2 times the size and ends without drawing.
    if (w.ct1 >= 0x4000) {
      EF& g = global_ef();
      g.flg = kAmbientChildFlags;
      g.id = 15;
      g.type = 6;
      g.mdlver = 0;
      g.sx = w.sx * 1.2f, g.sy = w.sy * 1.2f, g.sz = w.sz * 1.2f;
      g.px = w.px + original_rand_unit() - 0.5f;
      g.py = w.py;
      g.pz = w.pz + original_rand_unit() - 0.5f;
      g.ay = 0;
      queue_global_ef(0);
      return ambient_end(w, shown);
    }
  }
  ++w.ct0;
  shown = 1;
}

// Types 0, 1 and 3 loop, type 2 leads into 3, and type 4 plays once and ends. Types 10 and 11 also
// fall to the ground and shrink each time their strip starts over.
void gkEff018(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  const bool falling = w.type == 10 || w.type == 11;
  if (w.mode0 == 0) {
    w.flg |= kAmbientQuad;
    w.tex_id = 18;
    set_corners(w, kStanding);
    set_quad_colour(w, 0xffe0e0e0u);
    set_effect_blend(w, 8, 6);
    w.ani_ct = 0;
    switch (w.type) {
      case 0: w.uvp = kDrip018a; break;
      case 1: w.tex_id = 3, w.ani_ct = 3, w.uvp = kDrip018b; break;
      case 2: w.uvp = kDrip018c; break;
      case 3: w.uvp = kDrip018d; break;
      case 4: w.uvp = kDrip018e; break;
      case 10:
      case 11:
        w.uvp = w.mdlver != 0 ? Strip(kDrip018a) : Strip(kDrip018d);
        w.ct0 = w.flr_no;  // the request picks the first cell
        // A wait for type 10 before it begins to shrink; a draw of 0.5 gives 25 calls. It counts
        // on the ground only, since the falling branch sets ct1 back to 0.
        w.ct1 = w.type == 10 ? 10 + static_cast<std::int32_t>(original_rand_unit() * 30.0f) : 0;
        w.bpy = effect_ground_position({w.px, w.py + 2.0f, w.pz}, "gkEff018");
        w.vy = 0;
        w.loy = original_rand_unit() * 0.1f + 0.01f;
        break;
      default: throw std::runtime_error("gkEff018 type without an original UV table");
    }
    w.mode0 = 1;
  }
  // A one-time order written into mode1. The low 16 bits say 1 for the type 2 strip or 2 for the
  // closing type 4 strip; it is cleared after reading, so the strip is not restarted on the next
  // call.
  if (w.mode1 != 0) {
    const std::uint32_t change = static_cast<std::uint32_t>(w.mode1) & 0xffffu;
    if (change == 1) w.type = 2, w.uvp = kDrip018c, w.ct0 = 0;
    else if (change == 2) w.type = 4, w.uvp = kDrip018e, w.ct0 = 0;
    w.mode1 = 0;
  }
  const EffectUvRow* row = &ambient_row(w, "gkEff018");
  if (effect_uv_end(*row)) {
    // Type 1 opens on texture 3 and then moves to kDrip018a on texture 18. The texture and strip
    // have to change together, because the UVs fit just one of them.
    if (w.type == 1) {
      w.tex_id = 18;
      w.ani_ct = 0;
      w.uvp = kDrip018a;
    } else if (w.type == 2) {
      w.uvp = kDrip018d;
      w.type = 3;
    } else if (w.type == 4) {
      return ambient_end(w, shown);
    }
    w.ct0 = 0;
    row = &ambient_row(w, "gkEff018");
  }
  if (falling) {
    const bool above = w.py > w.bpy;
    if (w.ct1 > 0) {
      --w.ct1;
    } else if (w.ct0 == 0) {
      if (w.bsx > 0.5f) {
        EF& g = global_ef();
        g.flg = kAmbientChildFlags;
        g.id = 19;
        g.type = 3;
        g.mdlver = 0;
        g.sx = w.bsx, g.sy = w.bsy, g.sz = w.bsz;
        g.px = w.px, g.py = w.py, g.pz = w.pz;
        g.ax = g.ay = 0;
        queue_global_ef(0);
      }
      // Type 11 halves each round: from bsx 1 it goes to 0.5 and 0.25, then 0.125 falls under 0.2
      // and ends it. Type 10 loses less, 10 percent in the air and 5 on the ground.
      const float k = w.type == 11 ? 0.5f : above ? 0.9f : 0.95f;
      w.bsx *= k;
      w.bsy *= k;
      if (w.bsx < 0.2f) return ambient_end(w, shown);
    }
    w.px += w.lox;
    w.pz += w.loz;
    if (w.py > w.bpy) {
      w.py += w.vy;
      // Stops speeding up once vy has reached -1. loy is the random pull from setup, not a speed,
      // unlike in the drifting sprites.
      if (w.vy > -1.0f) w.vy -= w.loy;
      w.ct1 = 0;
      w.lox *= 0.95f, w.loz *= 0.95f;
    } else {
      w.py = w.bpy;
      w.lox *= 0.9f, w.loz *= 0.9f;
    }
  }
  size_from_row(w, *row, 4.0f);
  ambient_show(w, *row, shown);
}

// Loops one of two three-cell strips. The routine never sets mode0 to 2 itself; that value is how
// the glow gets told to stop.
void gkEff117(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= kAmbientQuad;
    w.tex_id = 38;
    set_quad_colour(w, 0xffffffffu);
    set_effect_blend(w, 8, 6);
    w.ct1 = 1 + static_cast<std::int32_t>(original_rand_unit() * 4.0f);
    w.uvp = w.type != 0 ? Strip(kGlow117b) : Strip(kGlow117a);
    w.mode0 = 1;
  }
  if (w.mode0 == 2) return ambient_end(w, shown);
  const EffectUvRow* row = &ambient_row(w, "gkEff117");
  if (effect_uv_end(*row)) {
    w.ct0 = 0;
    row = &ambient_row(w, "gkEff117");
  }
  ambient_show(w, *row, shown);
}

// Type 1 drifts sideways at a random speed and bobs on a sine; type 0 slides back, rises and
// fades. Both end with their strip.
void gkEff119(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= kAmbientQuad;
    w.tex_id = 39;
    set_quad_colour(w, 0xffffffffu);
    w.bpy = w.py;
    set_effect_blend(w, 11, 3);
    w.vx = original_rand_unit() * 0.4f - 0.2f;
    w.vz = original_rand_unit() * 0.4f - 0.2f;
    if (w.type == 1) {
      w.uvp = kBubble119b;
    } else if (w.type == 0) {
      set_quad_colour(w, 0xc0ffffffu);
      w.ct2 = 192;
      w.fparam = w.sz * 0.1f;
      w.uvp = kBubble119a;
    } else {
      throw std::runtime_error("gkEff119 type without an original UV table");
    }
    w.mode0 = 1;
  }
  const EffectUvRow& row = ambient_row(w, "gkEff119");
  if (effect_uv_end(row)) return ambient_end(w, shown);
  if (w.type == 1) {
    w.px += w.vx;
    w.pz += w.vz;
    // Height is worked out from the stored base bpy, so nothing builds up. Each cell adds 1024 of
    // the 16384 units in a quarter turn; at ct0 8 the lift is about 0.71 of sz.
    w.py = w.bpy + angle_sin(w.ct0 * 1024) * w.sz;
    size_from_row(w, row, 8.0f);
  } else {
    set_quad_colour(w, static_cast<std::uint32_t>(w.ct2) << 24 | 0xffffffu);
    // Damped before use, so the first step is 0.09 of sz and not 0.1, the next 0.081, and so on.
    w.fparam *= 0.9f;
    move_back(w, w.fparam);
    w.ct2 -= 8;
    w.py += 0.5f;
  }
  ambient_show(w, row, shown);
}

void gkEff121(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= kEffectQuadDrawn;
    w.tex_id = 40;
    set_corners(w, kHanging);
    set_quad_colour(w, 0xffffffffu);
    set_effect_blend(w, 8, 6);
    w.uvp = kFlame121;
    w.mode0 = 1;
  }
  const EffectUvRow* row = &ambient_row(w, "gkEff121");
  if (effect_uv_end(*row)) {
    w.ct0 = 0;
    row = &ambient_row(w, "gkEff121");
  }
  ambient_show(w, *row, shown);
}

// Setup draws nothing. Then mode 1 shows cells 0 to 4, mode 2 loops 5 to 8 while falling, and mode
// 3 shows 9 to 13 on the ground and ends.
void gkEff124(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= kAmbientQuad;
    w.tex_id = 33;
    set_corners(w, kStanding);
    set_quad_colour(w, 0xffffffffu);
    set_effect_blend(w, 8, 10);
    w.bpy = effect_ground_position({w.px, w.py - 3.0f, w.pz}, "gkEff124");
    w.uvp = kDrop124;
    w.ani_ct = 0;
    w.mode0 = 1;
    shown = 0;
    return;
  }
  // Copied before ct0 is stepped, so the cell drawn belongs to the count on entry. On the landing
  // call a falling cell is still drawn and cell 9 follows on the next.
  const EffectUvRow row = ambient_row(w, "gkEff124");
  if (w.mode0 == 1) {
    if (++w.ct0 > 4) w.mode0 = 2;
  } else if (w.mode0 == 2) {
    if (++w.ct0 > 8) w.ct0 = 5;
    if (w.vy > -2.0f) w.vy -= 0.1f;
    w.py += w.vy;
    if (w.py < w.bpy) {
      w.py = w.bpy;
      w.ct0 = 9;
      w.mode0 = 3;
    }
  } else if (w.mode0 == 3) {
    if (++w.ct0 > 14) return ambient_end(w, shown);
  }
  set_quad_uv(w, row);
  shown = 1;
}

// A flat quad in two forms: type 0 is a ring that spreads and fades, other types spin while they
// fade in and out.
void gkEff128(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    if (w.type == 0) {
      w.tex_id = 2;
      w.ani_ct = 1;
      set_quad_uv(w, {0.1875f, 0.3125f, 0.1875f, 0.1875f});
    } else {
      w.tex_id = 43;
      // Picks a quarter of the texture: flr_no 3 gives (0.5, 0.5).
      set_quad_uv(w, {static_cast<float>(w.flr_no % 2) * 0.5f, static_cast<float>(w.flr_no / 2) * 0.5f, 0.5f, 0.5f});
    }
    set_corners(w, kFlat);
    set_effect_blend(w, 8, 6);
    w.ct1 = 192;
    w.vx = w.sx * 0.1f;
    w.mode0 = 1;
  }
  std::uint32_t alpha;
  if (w.type == 0) {
    // Runs from 188 down to 4, so 47 calls are drawn. The size gains a tenth of its first value
    // each time and ends at 5.7 times it.
    w.ct1 -= 4;
    if (w.ct1 <= 0) return ambient_end(w, shown);
    w.sx += w.vx;
    w.sz += w.vx;
    alpha = static_cast<std::uint32_t>(w.ct1);
  } else {
    // sy holds the spin in degrees per call, and 182.04445 is 65536 / 360. The field is free for
    // this because the corners of kFlat all have y 0.
    w.ay = wrap_add(w.ay, saturate_cast<std::int32_t>(w.sy * 182.04445f));
    alpha = static_cast<std::uint32_t>(static_cast<std::int32_t>(160.0f * angle_sin(w.ct0))) & 0xffu;
    // Half a turn in steps of 512 takes 64 calls from 0. The sine stays at or above 0 over that
    // half, so alpha climbs to 160 at 0x4000 and returns; wrapping to 0 is the end signal.
    w.ct0 = (w.ct0 + 512) & 0x7fff;
    if (w.ct0 == 0) return ambient_end(w, shown);
  }
  if (w.mdlver == 0) set_quad_colour(w, alpha << 24 | 0xc8b440u);
  else if (w.mdlver == 1) set_quad_colour(w, alpha << 24 | 0xffffffu);
  else throw std::runtime_error("gkEff128 mdlver without an original colour");
  shown = 1;
}

void gkEff131(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= kAmbientQuad;
    w.tex_id = 2;
    set_quad_colour(w, 0x8010c040u);
    set_effect_blend(w, 8, 10);
    w.uvp = kPuff131;
    w.mode0 = 1;
  }
  w.px += w.lox, w.py += w.loy, w.pz += w.loz;
  w.lox *= 0.9f, w.loy *= 0.9f, w.loz *= 0.9f;
  const EffectUvRow& row = ambient_row(w, "gkEff131");
  if (effect_uv_end(row)) return ambient_end(w, shown);
  size_from_row(w, row, 4.0f);
  ambient_show(w, row, shown);
}

// Four unrelated bursts sharing one setup switch and one step switch. An unknown type gets no
// strip and is just marked as shown.
void gkEff132(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= kAmbientQuad;
    switch (w.type) {
      case 0:
        w.tex_id = 2;
        set_effect_blend(w, 8, 10);
        set_quad_colour(w, 0xff20e0ffu);
        w.uvp = kBurst132a;
        break;
      case 1:
        w.tex_id = 10;
        w.ani_ct = 2;
        set_effect_blend(w, 8, 10);
        set_quad_colour(w, 0xffffffffu);
        set_quad_uv(w, {0.875f, 0.25f, 0.125f, 0.125f});
        break;
      case 2:
        w.tex_id = 2;
        w.ani_ct = 1;
        set_effect_blend(w, 9, 10);
        w.ct3 = 192;
        w.uvp = kBurst132c;
        break;
      case 3:
        w.bpx = w.px, w.bpy = w.py, w.bpz = w.pz;
        // Saves the starting speed, as lox, loy and loz lose 40 percent each call and the copies
        // queued later need the undamped values.
        w.vx = w.lox, w.vy = w.loy, w.vz = w.loz;
        w.tex_id = 19;
        w.ani_ct = 0;
        set_effect_blend(w, 9, 10);
        w.fparam = 0.9f;
        w.uvp = kBurst132d;
        break;
      default: break;
    }
    w.mode0 = 1;
  }
  switch (w.type) {
    case 0: {
      const EffectUvRow& row = ambient_row(w, "gkEff132");
      if (effect_uv_end(row)) return ambient_end(w, shown);
      size_from_row(w, row, 4.0f);
      return ambient_show(w, row, shown);
    }
    case 1:
      w.px += w.lox, w.py += w.loy, w.pz += w.loz;
      w.lox *= 0.8f, w.loy *= 0.8f, w.loz *= 0.8f;
      w.sx *= 0.8f, w.sy *= 0.8f;
      // The size is its own timer: from sx 1 it is 0.107 after ten calls and 0.086 on the
      // eleventh, which ends it.
      if (w.sx < 0.1f) return ambient_end(w, shown);
      shown = 1;
      return;
    case 2: {
      set_quad_colour(w, static_cast<std::uint32_t>(w.ct3) << 24 | 0xffffffu);
      w.ct3 -= 14;
      w.px += w.vx, w.py += w.vy, w.pz += w.vz;
      // For type 2 the request's offset is an acceleration added to the speed, not a speed that
      // dies away.
      w.vx += w.lox, w.vy += w.loy, w.vz += w.loz;
      const EffectUvRow& row = ambient_row(w, "gkEff132");
      if (effect_uv_end(row)) return ambient_end(w, shown);
      size_from_row(w, row, 4.0f);
      return ambient_show(w, row, shown);
    }
    case 3: {
      // Copies carry mdlver 1 and so queue none themselves, which stops an endless chain. The
      // parent makes two. With a base of 1, which grows by 1.1 per call, they get 1.1 * 0.9 = 0.99
      // and 1.21 * 0.8 = 0.968.
      if ((w.ct0 == 1 || w.ct0 == 2) && w.mdlver == 0) {
        // A smaller copy from the start point, taking the offset as its speed.
        EF& g = global_ef();
        g.flg = kAmbientChildFlags;
        g.id = 132;
        g.type = 3;
        g.mdlver = 1;
        g.ax = g.ay = 0;
        g.sx = w.bsx * w.fparam, g.sy = w.bsy * w.fparam, g.sz = 1.0f;
        g.px = w.bpx, g.py = w.bpy, g.pz = w.bpz;
        const float offset[3] = {w.vx, w.vy, w.vz};
        queue_global_ef(0, offset);
        w.fparam -= 0.1f;
      }
      if (static_cast<std::uint32_t>(w.ct0) > 8u) throw std::runtime_error("gkEff132 cursor outside apat_p3");
      set_quad_colour(w, kApatP3[w.ct0] << 24 | 0xffffffu);
      w.px += w.lox, w.py += w.loy, w.pz += w.loz;
      w.lox *= 0.6f, w.loy *= 0.6f, w.loz *= 0.6f;
      const EffectUvRow& row = ambient_row(w, "gkEff132");
      if (effect_uv_end(row)) return ambient_end(w, shown);
      w.sx = w.bsx * row.w * 4.0f;
      w.sy = w.bsy * row.h * 4.0f;
      w.bsx *= 1.1f, w.bsy *= 1.1f;
      return ambient_show(w, row, shown);
    }
    default:
      shown = 1;
  }
}

}  // namespace orvek

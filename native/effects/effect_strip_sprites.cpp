// The flipbook sprites: camera-facing quads that step through a strip of
// cells of their texture group once or in a loop, some of them moving. Each
// sets itself up in its first frame and then shows the row at its cursor
// ct0 every frame until its strip's end mark or its own end rule.
#include <stdexcept>

#include "assets/matrix.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_hooks.h"
#include "effects/effect_strips.h"
#include "effects/effect_table_routines.h"

namespace orvek {
namespace {

// 151: ten quarter cells, four to a row.
constexpr auto kStrip151 = effect_uv_grid<10>(0, 0, 0.25f, 0.25f);
// 153: pairs of types share a cell of 0.3125 x 0.5.
constexpr std::array<EffectUvRow, 12> kUvinfoGeki = [] {
  std::array<EffectUvRow, 12> rows{};
  for (std::size_t t = 0; t < 12; ++t)
    rows[t] = {0.3125f * static_cast<float>((t / 2) % 3), 0.5f * static_cast<float>(t / 6), 0.3125f, 0.5f};
  return rows;
}();
constexpr auto kStrip155a = effect_uv_grid<7>(0, 0, 0.1875f, 0.1875f);
// At five cells to a row, the seven cells of the first strip end two cells into the second row,
// and 2 * 0.1875 = 0.375 is where this one starts. The third strip follows on in the same way.
constexpr auto kStrip155b = effect_uv_grid<7>(0.375f, 0.1875f, 0.1875f, 0.1875f);
constexpr auto kStrip155c = effect_uv_grid<7>(0.75f, 0.375f, 0.1875f, 0.1875f);
constexpr auto kStrip157 = effect_uv_growing<12>(0, 0, 0.125f, 0.25f);
constexpr auto kStrip159a = effect_uv_growing<24>(0, 0, 0.0625f, 0.25f);
constexpr auto kStrip159b = effect_uv_growing<26>(0, 0, 0.0625f, 0.25f);
constexpr auto kStrip161a = effect_uv_growing<15>(0, 0, 0.09375f, 0.1875f);
constexpr auto kStrip161b = effect_uv_growing<10>(0, 0, 0.09375f, 0.21875f);
// 161's other strip (and 171's): small cells, then large, then middling.
constexpr std::array<EffectUvRow, 11> kStrip161c = {{{0, 0, 0.15625f, 0.15625f},
                                                     {0.15625f, 0, 0.15625f, 0.15625f},
                                                     {0.3125f, 0, 0.15625f, 0.15625f},
                                                     {0.46875f, 0, 0.15625f, 0.15625f},
                                                     {0, 0.15625f, 0.3125f, 0.3125f},
                                                     {0.3125f, 0.15625f, 0.3125f, 0.3125f},
                                                     {0.625f, 0.15625f, 0.3125f, 0.3125f},
                                                     {0, 0.46875f, 0.21875f, 0.21875f},
                                                     {0.21875f, 0.46875f, 0.21875f, 0.21875f},
                                                     {0.4375f, 0.46875f, 0.21875f, 0.21875f},
                                                     kEffectUvEnd}};
constexpr auto kStrip167 = effect_uv_grid<13>(0, 0, 0.1875f, 0.25f);
constexpr auto kStrip169a = effect_uv_grid<10>(0, 0, 0.1875f, 0.1875f);
// Starts at 0.375, two rows of 0.1875 down, below the ten cells of the strip above.
constexpr auto kStrip169b = effect_uv_grid<14>(0, 0.375f, 0.1875f, 0.1875f);
constexpr std::array<EffectUvRow, 2> kStrip173 = {{{0, 0, 0.99609f, 0.99609f}, kEffectUvEnd}};
// Has no end row, so gkEff176 reads row 0 alone and moves no cursor.
constexpr std::array<EffectUvRow, 1> kStrip176 = {{{0, 0, 1, 1}}};
constexpr auto kStrip178 = effect_uv_grid<6>(0, 0, 0.3125f, 0.34375f);
constexpr auto kStrip180a = effect_uv_grid<10>(0, 0, 0.15625f, 0.15625f);
constexpr auto kStrip180b = effect_uv_grid<10>(0, 0.3125f, 0.15625f, 0.15625f);
constexpr auto kStrip188a = effect_uv_grid<12>(0, 0, 0.1875f, 0.1875f);
constexpr auto kStrip188b = effect_uv_grid<5>(0, 0.5625f, 0.1875f, 0.1875f);

// 163 type 1: eight cells, five hidden frames and a restart, for ever.
constexpr std::array<EffectUvRow, 14> kStrip163a = [] {
  std::array<EffectUvRow, 14> rows{};
  for (std::size_t k = 0; k < 8; ++k) rows[k] = {0.125f * static_cast<float>(k), 0.1875f, 0.125f, 0.125f};
  for (std::size_t k = 8; k < 13; ++k) rows[k] = {kStripHidden, 0, 0, 0};
  // A restart takes no call of its own: the cursor returns to 0 and that cell is shown at once, so
  // the cycle is 8 + 5 = 13 calls.
  rows[13] = {kStripRestart, 0, 0, 0};
  return rows;
}();
// 163's other types: twelve growing cells, a loop back to row 6, four cells
// and the end.
constexpr std::array<EffectUvRow, 18> kStrip163b = [] {
  std::array<EffectUvRow, 18> rows{};
  const auto grow = effect_uv_growing<12>(0, 0, 0.03125f, 0.09375f);
  for (std::size_t k = 0; k < 12; ++k) rows[k] = grow[k];
  // In a loop row the second field is the row to return to, not a coordinate. gkEff163 also relies
  // on this row's index, 12, to know when the sprite stops moving.
  rows[12] = {kStripLoop, 6, 0, 0};
  for (std::size_t k = 0; k < 4; ++k) rows[13 + k] = {0.09375f * static_cast<float>(k), 0.75f, 0.09375f, 0.09375f};
  rows[17] = kEffectUvEnd;
  return rows;
}();
// 184: ten quarter cells of the falling drop, a loop back to row 2, four
// splash cells and the end.
constexpr std::array<EffectUvRow, 16> kStrip184 = [] {
  std::array<EffectUvRow, 16> rows{};
  const auto fall = effect_uv_grid<10>(0, 0, 0.25f, 0.25f);
  for (std::size_t k = 0; k < 10; ++k) rows[k] = fall[k];
  // gkEff184 has the layout written into it: rows 0 to 9 fall, row 10 loops and row 11 opens the
  // splash. Moving a row here means changing those numbers there.
  rows[10] = {kStripLoop, 2, 0, 0};
  for (std::size_t k = 0; k < 4; ++k) rows[11 + k] = {0.25f * static_cast<float>(k), 0.75f, 0.25f, 0.125f};
  rows[15] = kEffectUvEnd;
  return rows;
}();

// 159's image in the group by step.
std::int32_t image159(std::int32_t type, std::int32_t step) {
  if (type == 1) return step <= 13 ? 0 : 2;
  // Steps 0 to 17 use image 0, steps 18 and 19 image 1, and later steps image 3.
  return step <= 17 ? 0 : step <= 19 ? 1 : 3;
}

// 185 and 186's four cells of a row.
EffectUvRow cell185(std::int32_t row, std::int32_t k) {
  // The fourth entry repeats the second, so the cells swing back and forth (left, middle, right,
  // middle) without a jump when k wraps.
  constexpr float us[4] = {0, 0.234375f, 0.46875f, 0.234375f};
  return {us[k & 3], 0.15625f * static_cast<float>(row), 0.234375f, 0.15625f};
}
constexpr std::array<std::array<EffectUvRow, 5>, 6> kStrips186 = [] {
  std::array<std::array<EffectUvRow, 5>, 6> strips{};
  constexpr float us[4] = {0, 0.234375f, 0.46875f, 0.234375f};
  for (std::size_t t = 0; t < 6; ++t) {
    for (std::size_t k = 0; k < 4; ++k) strips[t][k] = {us[k], 0.15625f * static_cast<float>(t), 0.234375f, 0.15625f};
    // Unlike cell185, whose cursor wraps, these strips play their four cells once.
    strips[t][4] = kEffectUvEnd;
  }
  return strips;
}();

// The first frame: the group, the unit quad and the cursor at 0. True when
// the caller is to set itself up.
bool strip_start(EffectSprite& w, std::int32_t group) {
  // Sprites choose their table inside the branch this opens. A work that arrives with mode0
  // already set skips that branch and keeps whatever uvp it had.
  if (w.mode0 != 0) return false;
  w.tex_id = group;
  reset_effect_quad(w);
  w.mode0 = 1;
  return true;
}

void strip_show(EffectSprite& w, const EffectUvRow& row, std::uint8_t& shown) {
  set_smoke_uv_colour(w, row, 0);
  // The cursor moves on after the row is used, so between calls ct0 names the next row. Anything
  // that depends on the current step has to be worked out before this call.
  ++w.ct0;
  shown = 1;
}

void strip_end(EffectSprite& w, std::uint8_t& shown) {
  w.flg = 0;
  shown = 0;
}

// A plain strip that ends at its end mark.
void strip_once(EffectSprite& w, std::uint8_t& shown, std::string_view name) {
  const EffectUvRow& row = effect_uv_row(w, w.ct0, name);
  // The end mark is not drawn; the last cell was shown in the call before.
  if (effect_uv_end(row)) return strip_end(w, shown);
  strip_show(w, row, shown);
}

void move_by_speed(EffectSprite& w) {
  w.px += w.vx;
  w.py += w.vy;
  w.pz += w.vz;
}

void set_speed(EffectSprite& w, const NJS_VECTOR& v) { w.vx = v.x, w.vy = v.y, w.vz = v.z; }

}  // namespace

void gkEff151(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 50)) {
    // Only types 0 and 1 exist for this strip, so everything else counts as 0.
    if (w.type != 1) w.type = 0;
    w.ani_ct = w.type == 1 ? 1 : 0;
    w.wk0 = w.type;  // the type the strip was started for
    w.uvp = kStrip151;
    w.vy = -0.1f;
    w.fparam = w.sz * 0.02f;
  } else if (w.type != w.wk0) {
    // A type changed while the strip runs starts it again from the first cell but keeps position
    // and fall speed. Writing an unknown type, such as 5 over 0, restarts it too, because the
    // comparison is made before the value is reduced.
    if (w.type != 1) w.type = 0;
    w.wk0 = w.type;
    w.ani_ct = w.type == 1 ? 1 : 0;
    w.ct0 = 0;
  }
  const EffectUvRow& row = effect_uv_row(w, w.ct0, "gkEff151");
  if (effect_uv_end(row)) return strip_end(w, shown);
  // The fall speeds up by fparam per call until it is at or below -3; with sz 1 the first move is
  // -0.12.
  if (w.vy > -3.0f) w.vy -= w.fparam;
  w.py += w.vy;
  strip_show(w, row, shown);
}

void gkEff153(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  // The unsigned comparison also catches negative types, and it runs before the type is used as an
  // index.
  if (static_cast<std::uint32_t>(w.type) > 11u)
    throw std::runtime_error("gkEff153 type outside the original uvinfo_geki table");
  if (strip_start(w, 51)) {
    // The span covers the one cell of this type, which is why row 0 is the right row below.
    w.uvp = std::span<const EffectUvRow>(&kUvinfoGeki[static_cast<std::size_t>(w.type)], 1);
  } else if (w.mode0 == 1) {
    // The first call leaves mode0 at 1, the second at 2 and the third ends the work, so the cell
    // is shown for two calls.
    w.mode0 = 2;
  } else {
    return strip_end(w, shown);
  }
  // A work placed past its first frame never took its cell.
  set_smoke_uv_colour(w, effect_uv_row(w, 0, "gkEff153"), 0);
  // The alpha falls evenly over 20 steps of flr_no: 4 gives 4 * 255 / 20 = 51 and so 204, while 20
  // or more gives 0.
  const std::int64_t fade = saturate_cast<std::int32_t>(static_cast<float>(w.flr_no) * 255.0f / 20.0f);
  const std::uint32_t alpha = w.flr_no < 20 ? static_cast<std::uint32_t>(255 - fade) & 0xffu : 0u;
  // Set after the cell, so that the faded colour is the one left on the quad.
  set_quad_colour(w, alpha << 24 | 0xffffffu);
  shown = 1;
}

void gkEff155(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 52)) w.uvp = w.type == 1 ? std::span<const EffectUvRow>(kStrip155b)
                                  : w.type == 2 ? std::span<const EffectUvRow>(kStrip155c)
                                                : std::span<const EffectUvRow>(kStrip155a);
  strip_once(w, shown, "gkEff155");
}

void gkEff157(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 53)) {
    w.uvp = kStrip157;
    // The speed is taken from the angles once, so turning the work later does not bend its path.
    set_speed(w, effect_facing(w.ax, w.ay, w.sz));
  }
  const EffectUvRow& row = effect_uv_row(w, w.ct0, "gkEff157");
  if (effect_uv_end(row)) return strip_end(w, shown);
  move_by_speed(w);
  strip_show(w, row, shown);
}

void gkEff159(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 54)) {
    // Has to come before the type is reduced, since type 2 becomes 0 below and then plays the same
    // strip as type 0. Each axis gets a speed within sz / 16 either way, for draws from 0 to 1.
    if (w.type == 2) {
      const float spread = w.sz * 0.125f;
      w.vx = (original_rand_unit() - 0.5f) * spread;
      w.vy = (original_rand_unit() - 0.5f) * spread;
      w.vz = (original_rand_unit() - 0.5f) * spread;
    }
    if (w.type != 1) w.type = 0;
    w.uvp = w.type == 1 ? std::span<const EffectUvRow>(kStrip159b) : std::span<const EffectUvRow>(kStrip159a);
  }
  const EffectUvRow& row = effect_uv_row(w, w.ct0, "gkEff159");
  if (effect_uv_end(row)) return strip_end(w, shown);
  // Uses the step about to be shown, before strip_show moves the cursor on.
  w.ani_ct = image159(w.type, w.ct0);
  move_by_speed(w);
  strip_show(w, row, shown);
}

void gkEff161(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 55)) {
    // The type carries two values: its last digit chooses the strip, and the whole number sets the
    // fall. Type 21 plays the first strip with fparam 21 / 500 = 0.042.
    const std::int32_t kind = w.type % 10;
    w.uvp = kind == 1 ? std::span<const EffectUvRow>(kStrip161a)
            : kind == 2 ? std::span<const EffectUvRow>(kStrip161b)
                        : std::span<const EffectUvRow>(kStrip161c);
    w.ani_ct = kind == 1 || kind == 2 ? 1 : 0;
    set_speed(w, effect_facing(w.ax, w.ay, w.sz));
    w.fparam = static_cast<float>(w.type) / 500.0f;
  }
  const EffectUvRow& row = effect_uv_row(w, w.ct0, "gkEff161");
  if (effect_uv_end(row)) return strip_end(w, shown);
  w.px += w.vx;
  w.pz += w.vz;
  // The pull grows by fparam per call, starting from nothing: type 50 has fparam 0.1 and loses 0,
  // 0.1 and 0.2 in its first three calls on top of vy.
  w.py += w.vy - static_cast<float>(w.ct1) * w.fparam;
  ++w.ct1;
  strip_show(w, row, shown);
}

void gkEff163(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 56)) {
    if (w.type == 1) {
      w.uvp = kStrip163a;
      set_effect_quad_corners(w, 0, w.ay, -w.ax, false);
    } else {
      w.type = 0;
      w.uvp = kStrip163b;
      float m[16];
      matrix_unit(m);
      // Turns a vector of length 0.5 along y by the work's angles, so the direction of travel
      // follows ax and ay while sz has no part in the speed.
      matrix_rotate_xyz(m, w.ax, w.ay, 0);
      NJS_VECTOR up;
      transform_vector(m, {0.0f, 0.5f, 0.0f}, up);
      set_speed(w, up);
    }
    // For the looping strip sz is a repeat count, not a size or speed.
    w.ct1 = saturate_cast<std::int32_t>(w.sz);
  }
  // Rows 0 to 12 are the growing cells and the loop, so the last four cells stay where the sprite
  // stopped.
  if (w.type == 0 && w.ct0 < 13) move_by_speed(w);
  const EffectUvRow* row = &effect_uv_row(w, w.ct0, "gkEff163");
  if (row->u == kStripEnd) return strip_end(w, shown);
  if (row->u == kStripRestart) {
    w.ct0 = 0;
  } else if (row->u == kStripLoop) {
    // The count drops on each arrival at the loop row; once it is below 1 the cursor steps past to
    // the closing cells.
    count_down(w.ct1);
    if (w.ct1 < 1) ++w.ct0;
    else w.ct0 = saturate_cast<std::int32_t>(row->v);
  } else if (row->u == kStripHidden) {
    // A hidden row uses up one call without drawing.
    ++w.ct0;
    shown = 0;
    return;
  }
  // Fetched again because the cursor may have left a control row, whose fields are not a cell.
  row = &effect_uv_row(w, w.ct0, "gkEff163");
  strip_show(w, *row, shown);
}

void gkEff167(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 57)) {
    w.uvp = kStrip167;
    set_effect_quad_corners(w, 0, w.ay, -w.ax, false);
  }
  strip_once(w, shown, "gkEff167");
}

void gkEff169(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 64)) {
    if (w.type != 1 && w.type != 2) w.type = 0;
    w.uvp = w.type == 0 ? std::span<const EffectUvRow>(kStrip169a) : std::span<const EffectUvRow>(kStrip169b);
    // Types 1 and 2 share a strip and differ in the last argument of the corner set-up, which is
    // why type 2 is kept apart above.
    set_effect_quad_corners(w, 0, w.ay, -w.ax, w.type == 2);
  }
  strip_once(w, shown, "gkEff169");
}

void gkEff171(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 55)) {
    w.uvp = kStrip161c;
    // The type is the number of passes: 3 plays the strip three times, with ct1 at 3, 2 and 1, and
    // ends at the third end mark.
    w.ct1 = w.type;
  }
  const EffectUvRow* row = &effect_uv_row(w, w.ct0, "gkEff171");
  if (effect_uv_end(*row)) {
    if (w.ct1 == 1) return strip_end(w, shown);
    if (w.ct1 > 1) --w.ct1;  // at 0 or below it never reaches 1: it loops for ever
    w.ct0 = 0;
    // Shows the first cell in the same call, so there is no blank between passes.
    row = &effect_uv_row(w, 0, "gkEff171");
  }
  strip_show(w, *row, shown);
}

void gkEff173(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (static_cast<std::uint32_t>(w.type) > 99u) throw std::runtime_error("gkEff173 type outside the original bltbl");
  if (strip_start(w, 70)) w.uvp = kStrip173;
  const EffectUvRow* row = &effect_uv_row(w, w.ct0, "gkEff173");
  if (effect_uv_end(*row)) {
    // The table is a single cell and its end mark, so the cursor goes back here on every second
    // cell and the sprite has no end of its own.
    w.ct0 = 0;
    row = &effect_uv_row(w, 0, "gkEff173");
  }
  w.bsx = w.bsy = 1.0f;
  // The tens digit of the type gives the first blend factor and the units digit the second, each
  // plus 2: type 64 gives 8 and 6. The limit of 99 keeps both in 2 to 11.
  set_effect_blend(w, w.type / 10 + 2, w.type % 10 + 2);
  strip_show(w, *row, shown);
}

void gkEff176(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 68)) w.uvp = kStrip176;
  // A work placed past its first frame never took its table.
  set_smoke_uv_colour(w, effect_uv_row(w, 0, "gkEff176"), 0);
  shown = 1;
}

void gkEff178(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 69)) {
    w.uvp = kStrip178;
    // The type picks the cell to start with; outside 0 to 5 the strip starts at its first cell.
    if (w.type >= 0 && w.type < 6) w.ct0 = w.type;
    w.fparam = w.sz;
  }
  // Counted before drawing, so with ct1 starting at 0 the call in which it reaches lkono shows
  // nothing: lkono 5 shows four cells, and 1 or less shows none.
  if (++w.ct1 >= w.lkono) return strip_end(w, shown);
  const EffectUvRow* row = &effect_uv_row(w, w.ct0, "gkEff178");
  if (effect_uv_end(*row)) {
    w.ct0 = 0;
    row = &effect_uv_row(w, 0, "gkEff178");
  }
  // The length of the step was fixed at set-up, but the angles are read in each call, so the
  // sprite follows a change of direction.
  const NJS_VECTOR step = effect_facing(w.ax, w.ay, w.fparam);
  w.px += step.x, w.py += step.y, w.pz += step.z;
  strip_show(w, *row, shown);
}

void gkEff180(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 408)) {
    w.uvp = w.type == 1 ? std::span<const EffectUvRow>(kStrip180b) : std::span<const EffectUvRow>(kStrip180a);
    w.ani_ct = w.type == 1 ? 1 : 0;
  }
  strip_once(w, shown, "gkEff180");
}

void gkEff184(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 33)) {
    w.uvp = kStrip184;
    set_speed(w, effect_facing(w.ax, w.ay, w.sz / 10.0f));
    w.fparam = 0.01f;
    w.ct1 = 99;
  }
  // Covers the falling rows and the loop row; once the cursor is at 11 the splash stays in place.
  if (w.ct0 <= 10) {
    float r[6];
    for (float& x : r) x = original_rand_unit();
    w.px += (r[0] - r[1]) * 0.0625f + w.vx;
    // The extra pull is used first and raised afterwards, so it goes 0.01, 0.02, 0.03 and so on.
    // The jitter from two draws stays within 0.0625 either way.
    w.py += (r[2] - r[3]) * 0.0625f + w.vy - w.fparam;
    w.fparam += 0.01f;
    w.pz += (r[4] - r[5]) * 0.0625f + w.vz;
  }
  // The floor the drop splashes on is its type, read as an unsigned number.
  const float floor = static_cast<float>(static_cast<std::uint32_t>(w.type));
  if (w.ct0 <= 9 && w.py <= floor) {
    // Puts the splash on the floor exactly, jumps over the loop row to the first splash cell and
    // enlarges the quad. As ct0 is then past 9, this cannot happen twice.
    w.py = floor;
    w.ct0 = 11;
    w.bsx *= 4.0f;
    w.bsy *= 4.0f;
  }
  const EffectUvRow* row = &effect_uv_row(w, w.ct0, "gkEff184");
  if (row->u == kStripEnd) return strip_end(w, shown);
  if (row->u == kStripRestart) {
    w.ct0 = 0;
  } else if (row->u == kStripLoop) {
    count_down(w.ct1);
    if (w.ct1 < 0) ++w.ct0;
    else w.ct0 = saturate_cast<std::int32_t>(row->v);
  } else if (row->u == kStripHidden) {
    ++w.ct0;
    shown = 0;
    return;
  }
  // Reads the row the cursor was moved to, since a loop row holds a target and not a cell.
  row = &effect_uv_row(w, w.ct0, "gkEff184");
  strip_show(w, *row, shown);
}

void gkEff185(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  // Leaves the work and shown untouched for a type without a row.
  if (w.type < 1 || w.type > 6) return;
  if (w.mode0 == 0) {
    w.tex_id = 410;
    w.flg |= kEffectQuadDrawn;
    set_effect_blend(w, 8, 6);
    w.ani_ct = 0;
    w.ct0 = 0;
    w.mode0 = 1;
  }
  set_quad_colour(w, 0xffffffffu);
  // Types count from 1 here and rows from 0, so type 6 uses row 5.
  set_quad_uv(w, cell185(w.type - 1, w.ct0));
  w.ct0 = (w.ct0 + 1) & 3;
  shown = 1;
}

void gkEff186(EffectSprite& w, const PlayerView& view, std::uint8_t& shown) {
  if (strip_start(w, 410)) {
    if (w.type < 0 || w.type > 5) w.type = 0;
    w.uvp = kStrips186[static_cast<std::size_t>(w.type)];
  }
  const EffectUvRow& row = effect_uv_row(w, w.ct0, "gkEff186");
  if (effect_uv_end(row)) return strip_end(w, shown);
  float m[16];
  matrix_unit(m);
  // The aim rotation goes into the matrix before the work's own angles; without an aim only those
  // angles turn the quad.
  if (view.aim_set) {
    matrix_rotate_z(m, view.aim_az);
    matrix_rotate_x(m, view.aim_ax);
    matrix_rotate_y(m, view.aim_ay);
  }
  matrix_rotate_xyz(m, w.ax, w.ay, 0);
  const float xs[4] = {-1, 1, -1, 1}, ys[4] = {-1, -1, 1, 1};
  for (int k = 0; k < 4; ++k) {
    NJS_VECTOR p;
    // The corners are built from the fixed square in each call, so the rotation does not add up
    // over time and follows a moving aim.
    transform_vector(m, {xs[k], ys[k], 0.0f}, p);
    w.vtx[k].x = p.x, w.vtx[k].y = p.y, w.vtx[k].z = p.z;
  }
  strip_show(w, row, shown);
}

void gkEff188(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (strip_start(w, 412))
    w.uvp = w.type == 1 ? std::span<const EffectUvRow>(kStrip188b) : std::span<const EffectUvRow>(kStrip188a);
  strip_once(w, shown, "gkEff188");
}

}  // namespace orvek

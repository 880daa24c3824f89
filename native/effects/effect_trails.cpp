// The flying object with its puff trail (22), the bouncing one with a near
// and a far trail (24), and the spark bursts (25, and 27 at the player's
// hand).
#include "effects/effect_trails.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "assets/matrix.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"

namespace orvek {
namespace {

constexpr std::uint32_t kTrailEffectsDraw = 0x10;        // world_flg
constexpr std::uint32_t kTrailAnimate = 0x8;             // draw_st
constexpr std::uint32_t kTrailThroughWalls = 0x40000000;  // cb_flg
constexpr std::uint32_t kTrailPieceFlags = 0x4100001;
constexpr std::int16_t kTrailNear = 1, kTrailFar = 2;

// One extra work must hold the whole array behind 4 leading bytes: 77 points of 16 bytes make 1236
// bytes in all. Raising a count or widening a struct has to keep within that room.
static_assert(4 + sizeof(TrailPoint) * kTrailPoints <= kExtraEffectWorkBytes);
// Effect 25 uses the same Spark with only 8 entries, so the check for 27's 16 sparks covers it
// too.
static_assert(4 + sizeof(Spark) * kSparks27 <= kExtraEffectWorkBytes);

// Effect 22's puffs: two small cells, three larger ones, then nine along v 0.875.
constexpr std::array<EffectUvRow, 14> kTrailRows022 = [] {
  std::array<EffectUvRow, 14> rows{};
  rows[0] = {0.0625f, 0.875f, 0.03125f, 0.03125f};
  rows[1] = {0.09375f, 0.875f, 0.03125f, 0.03125f};
  rows[2] = {0.0625f, 0.90625f, 0.0625f, 0.0625f};
  rows[3] = {0.0f, 0.875f, 0.0625f, 0.0625f};
  rows[4] = {0.0f, 0.9375f, 0.0625f, 0.0625f};
  // The nine cells lie side by side: row 5 starts at u 0.125, row 13 at 0.875 and ends at 0.96875.
  for (std::size_t r = 5; r < 14; ++r) rows[r] = {0.125f + 0.09375f * float(r - 5), 0.875f, 0.09375f, 0.09375f};
  return rows;
}();

// Every second row of effect 22's table, so the near trail runs through the same picture in 7
// steps instead of 14.
constexpr std::array<EffectUvRow, 7> kNearRows024 = {{{0.0625f, 0.875f, 0.03125f, 0.03125f},
                                                      {0.0625f, 0.90625f, 0.0625f, 0.0625f},
                                                      {0.0f, 0.9375f, 0.0625f, 0.0625f},
                                                      {0.21875f, 0.875f, 0.09375f, 0.09375f},
                                                      {0.40625f, 0.875f, 0.09375f, 0.09375f},
                                                      {0.59375f, 0.875f, 0.09375f, 0.09375f},
                                                      {0.78125f, 0.875f, 0.09375f, 0.09375f}}};

// Indexed by the far puff's frame minus 5: frames 0 to 4 are its undrawn wait, frames 5 to 14 pick
// these ten rows.
constexpr std::array<EffectUvRow, 10> kFarRows024 = {{{0.015625f, 0.0f, 0.15625f, 0.125f},
                                                      {0.015625f, 0.125f, 0.15625f, 0.15625f},
                                                      {0.015625f, 0.3125f, 0.15625f, 0.15625f},
                                                      {0.0f, 0.484375f, 0.1875f, 0.15625f},
                                                      {0.625f, 0.484375f, 0.1875f, 0.15625f},
                                                      {0.375f, 0.0f, 0.21875f, 0.1875f},
                                                      {0.375f, 0.40625f, 0.21875f, 0.1875f},
                                                      {0.0f, 0.640625f, 0.21875f, 0.21875f},
                                                      {0.4375f, 0.640625f, 0.1875f, 0.15625f},
                                                      {0.8125f, 0.65625f, 0.1875f, 0.15625f}}};

constexpr std::array<EffectUvRow, 10> kSparkRows = {{{0.0f, 0.0f, 0.1875f, 0.25f},
                                                     {0.1875f, 0.0f, 0.1875f, 0.25f},
                                                     {0.375f, 0.0f, 0.1875f, 0.25f},
                                                     {0.5625f, 0.0f, 0.1875f, 0.25f},
                                                     {0.75f, 0.0f, 0.1875f, 0.25f},
                                                     {0.0f, 0.25f, 0.1875f, 0.21875f},
                                                     {0.1875f, 0.25f, 0.1875f, 0.21875f},
                                                     {0.375f, 0.25f, 0.1875f, 0.21875f},
                                                     {0.5625f, 0.25f, 0.1875f, 0.21875f},
                                                     {0.0f, 0.46875f, 0.1875f, 0.21875f}}};

// A quad of half size (hw, hh) around its point with the row's UVs.
void trail_quad(EffectVertex (&quad)[4], const EffectUvRow& row, float hw, float hh, std::uint32_t colour) {
  // The corners run left to right along -hh, then left to right along +hh; the UV arrays below
  // follow the same order, with the row's v at -hh.
  const float xs[4] = {-hw, hw, -hw, hw}, ys[4] = {-hh, -hh, hh, hh};
  const float us[4] = {row.u, row.u + row.w, row.u, row.u + row.w};
  const float vs[4] = {row.v, row.v, row.v + row.h, row.v + row.h};
  for (int k = 0; k < 4; ++k) quad[k] = {xs[k], ys[k], 0.0f, us[k], vs[k], colour};
}

// The mark is set even when the view only updates, because gkDrawEffect passes over a work without
// it; only the geometry itself is left out then.
void mark_and_draw(EffectSprite& op, const PlayerView& view, void (*geometry)(EffectSprite&, const PlayerView&)) {
  op.special_draw = 1;
  if (!view.update_only) geometry(op, view);
}

// Effect 132's pieces thrown off along the object's heading, turned about Z
// at random.
void request_trail_piece(const EffectSprite& op) {
  EF& g = global_ef();
  g.flg = kTrailPieceFlags;
  g.id = 132;
  g.type = 1;
  g.mdlver = 0;
  g.sx = g.sy = g.sz = 1.0f;
  g.px = op.px, g.py = op.py, g.pz = op.pz;
  float m[16];
  matrix_unit(m);
  matrix_rotate_y(m, op.ay);
  matrix_rotate_x(m, op.ax);
  matrix_rotate_z(m, effect_degrees(original_rand_unit() * 360.0f));
  NJS_VECTOR lo;
  // Turning keeps the length, so each piece gets an offset about 0.71 long, and only its direction
  // changes with the heading and the random angle.
  transform_vector(m, {0.0f, 0.5f, 0.5f}, lo);
  const float offset[3] = {lo.x, lo.y, lo.z};
  queue_global_ef(0, offset);
}

void request_at(std::uint32_t flg, std::int32_t id, std::int32_t type, std::int32_t flr_no, std::int32_t mdlver,
                const NJS_VECTOR& at, float sx, float sy, float sz) {
  EF& g = global_ef();
  g.flg = flg;
  g.id = id;
  g.type = type;
  g.flr_no = flr_no;
  g.mdlver = mdlver;
  g.sx = sx, g.sy = sy, g.sz = sz;
  g.ax = g.ay = 0;
  g.px = at.x, g.py = at.y, g.pz = at.z;
  queue_global_ef(0);
}

// A zero length, or one that is not a number, fails the test and gives the zero vector instead of
// a division by zero; a spark given that speed stays in place unless gravity moves it.
NJS_VECTOR normalised(float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f};
  return {x / length, y / length, z / length};
}

// Node 9 of the player's model and the point 27 starts from.
NJS_VECTOR hand_point(BoneMatrix& m) {
  // The matrix goes back to the caller as well, since effect 27 turns its sparks' speeds with it.
  // It is fetched on each call, so the point follows the hand.
  m = effect_node_matrix(0, 0, 9, "gkEff027");
  NJS_VECTOR at;
  njCalcPoint(m.m, {-4.0f, 0.0f, -1.3f}, at);
  return at;
}

}  // namespace

TrailPoint* trail_points(EffectSprite& op, const char* name) {
  return reinterpret_cast<TrailPoint*>(extra_effect_payload(op, name));
}

Spark* burst_sparks(EffectSprite& op, const char* name) {
  return reinterpret_cast<Spark*>(extra_effect_payload(op, name));
}

// ---- Special geometry ----

void trail_geometry_022(EffectSprite& op, const PlayerView& view) {
  // With the bit clear nothing is laid or aged either: the puff of that tick is missing from the
  // trail and the others keep their cells.
  if (!(view.world_flg & kTrailEffectsDraw)) return;
  TrailPoint* points = trail_points(op, "gkEff022");
  const bool animate = (view.draw_st & kTrailAnimate) != 0;
  // The routine counts ct0 up before it draws, so the first tick is 1 and fills point 0, and tick
  // 16 fills point 15. Only a stepping run lays a puff, so a redraw cannot set one back to its
  // first cell.
  if (animate && op.ct0 >= 1 && op.ct0 <= 16) points[op.ct0 - 1] = {1, 0, op.px, op.py, op.pz};
  if (op.flr_no < 0 || op.flr_no > 1) throw std::runtime_error("gkEff022 trail texture frame outside its original pair");
  for (std::int32_t k = 0; k < kTrailPoints; ++k) {
    TrailPoint& p = points[k];
    if (!p.kind) continue;
    if (p.frame < 0 || p.frame > 13) throw std::runtime_error("gkEff022 trail cursor outside uvinfo");
    const EffectUvRow& row = kTrailRows022[static_cast<std::size_t>(p.frame)];
    EffectVertex quad[4];
    // The half size follows the cell's size in the texture: at scale 1 a cell 0.03125 wide gives
    // 0.25 and one 0.09375 wide gives 0.75, so the puff swells as its frame moves on.
    trail_quad(quad, row, row.w * op.bsx * 8.0f, row.h * op.bsy * 8.0f, 0xC0FFFFFFu);
    push_effect_sprite_record(op, {p.x, p.y, p.z}, quad, 9, op.flr_no, 8, 10, false);
    // The step comes after the record, so cell 13 is still drawn once before the point is freed.
    // Stepped once a tick, the puff of tick 16 shows its last cell at tick 29, before the work
    // ends at 31.
    if (animate && ++p.frame > 13) p.kind = 0;
  }
}

void trail_geometry_024(EffectSprite& op, const PlayerView& view) {
  if (!(view.world_flg & kTrailEffectsDraw)) return;
  TrailPoint* points = trail_points(op, "gkEff024");
  const bool animate = (view.draw_st & kTrailAnimate) != 0;
  // Ticks 1 to 32 each lay a pair: near puffs in points 0 to 31, far ones in 32 to 63, moved along
  // the view direction. This does not wait for a stepping run, so a second run at the same ct0
  // lays the same pair again from frame 0.
  if (op.ct0 >= 1 && op.ct0 <= 32) {
    points[op.ct0 - 1] = {kTrailNear, 0, op.px, op.py, op.pz};
    points[op.ct0 + 31] = {kTrailFar, 0, op.px + view.view_dir[0], op.py + view.view_dir[1], op.pz + view.view_dir[2]};
  }
  for (std::int32_t k = 0; k < 64; ++k) {
    TrailPoint& p = points[k];
    if (p.kind != kTrailNear && p.kind != kTrailFar) continue;
    const bool near = p.kind == kTrailNear;
    // A far puff waits five steps undrawn. Stepped once a tick, the one laid at tick 32 first
    // shows at tick 37 and last at tick 46, inside the work's 47 drawn ticks. The branch also
    // keeps the index frame - 5 below from going negative.
    if (!near && p.frame < 5) {
      if (animate) ++p.frame;
      continue;
    }
    if (near && (p.frame < 0 || p.frame > 6)) throw std::runtime_error("gkEff024 near trail cursor outside uvinfo0");
    if (!near && p.frame > 14) throw std::runtime_error("gkEff024 far trail cursor outside uvinfo1");
    const EffectUvRow& row = near ? kNearRows024[static_cast<std::size_t>(p.frame)]
                                  : kFarRows024[static_cast<std::size_t>(p.frame - 5)];
    EffectVertex quad[4];
    trail_quad(quad, row, row.w * op.bsx * 8.0f, row.h * op.bsy * 8.0f, near ? 0xE0FFFFFFu : 0x40FFFFFFu);
    push_effect_sprite_record(op, {p.x, p.y, p.z}, quad, 19, 0, near ? 8 : 11, near ? 10 : 3, false);
    if (animate && ++p.frame > (near ? 6 : 14)) p.kind = 0;
  }
}

void draw_effect_sparks(EffectSprite& op, const PlayerView& view, Spark* sparks, std::int32_t count, float gravity) {
  const bool animate = (view.draw_st & kTrailAnimate) != 0;
  for (std::int32_t k = 0; k < count; ++k) {
    Spark& s = sparks[k];
    if (!s.live) continue;
    if (s.frame < 0 || s.frame > 9) throw std::runtime_error("spark cursor outside its original uvinfo");
    EffectVertex quad[4];
    trail_quad(quad, kSparkRows[static_cast<std::size_t>(s.frame)], s.size, s.size, 0xE0FFFFFFu);
    push_effect_sprite_record(op, {s.x, s.y, s.z}, quad, 18, 0, 8, 10, true);
    if (!animate) continue;
    // The cells go round and never end a spark; how long it lasts is up to the routine that owns
    // the burst.
    s.frame = static_cast<std::int16_t>(s.frame == 9 ? 0 : s.frame + 1);
    s.size *= 0.8f;
    // The move uses the speed from before the slowing. Without gravity the steps shrink as 1, 0.8,
    // 0.64, so a spark of speed 1 stays within 5 of its start.
    s.x += s.vx, s.y += s.vy, s.z += s.vz;
    s.vx *= 0.8f, s.vy *= 0.8f, s.vz *= 0.8f;
    // Gravity is taken off after the slowing, so the fall levels out: with 0.1 the vertical speed
    // tends to -0.5.
    s.vy -= gravity;
  }
}

void spark_geometry_025(EffectSprite& op, const PlayerView& view) {
  draw_effect_sparks(op, view, burst_sparks(op, "gkEff025"), kSparks25, 0.0f);
}

void spark_geometry_027(EffectSprite& op, const PlayerView& view) {
  draw_effect_sparks(op, view, burst_sparks(op, "gkEff027"), kSparks27, 0.1f);
}

// ---- The routines ----

void gkEff022(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  op.flg |= kEffectHiddenFlag;
  if (op.mode0 == 0) {
    // Without an extra work the routine leaves with mode0 still 0 and ct0 uncounted, so no
    // geometry is run on a work that has no points.
    if (!take_extra_effect_work(op)) return;
    op.mode0 = 1;
  }
  ++op.ct0;
  // The move comes before the speed changes, and vy is added to loy rather than to the height.
  // From loy L and vy 0 the first four ticks rise by L, L, L - 0.01 and L - 0.03.
  op.px += op.lox, op.py += op.loy, op.pz += op.loz;
  op.loy += op.vy;
  op.vy -= 0.01f;
  // The end comes before the drawing, so tick 30 is the last one drawn. Pieces are requested on
  // ticks 1 to 15.
  if (op.ct0 >= 31) return end_extra_effect_work(op);
  if (op.ct0 < 16) request_trail_piece(op);
  mark_and_draw(op, view, trail_geometry_022);
}

void gkEff024(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  op.flg |= kEffectHiddenFlag;
  if (op.mode0 == 0) {
    if (!take_extra_effect_work(op)) return;
    op.mode0 = 1;
  }
  ++op.ct0;
  NJS_VECTOR p{op.px + op.lox, op.py + op.loy, op.pz + op.loz};
  op.px = p.x, op.py = p.y, op.pz = p.z;
  op.loy += op.vy;
  op.vy -= 0.01f;
  if (!(view.cb_flg & kTrailThroughWalls)) {
    // The wall test works on a copy, so that the height it gives back can be compared with the one
    // the move reached.
    NJS_VECTOR out = p;
    if (effect_wall_reflect(out, 0x400, 0.1f, 0.1f, op.dir, "gkEff024")) {
      op.px = out.x, op.py = out.y, op.pz = out.z;
      // A changed height while vy is negative counts as a bounce off the ground and turns only vy.
      // Any other hit keeps the horizontal speed but points it along the new heading.
      if (out.y != p.y && op.vy < 0.0f) {
        op.vy = -op.vy;
      } else {
        op.ay = op.dir;
        const float speed = std::sqrt(op.lox * op.lox + op.loz * op.loz);
        float m[16];
        matrix_unit(m);
        matrix_rotate_xyz(m, 0, op.ay, 0);
        NJS_VECTOR along;
        transform_vector(m, {0.0f, 0.0f, -speed}, along);
        op.lox = along.x, op.loz = along.z;
      }
      // Both kinds of hit cost a tenth of the horizontal speed: two hits leave 0.81 of it.
      op.lox *= 0.9f;
      op.loz *= 0.9f;
    }
  }
  if (op.ct0 >= 48) return end_extra_effect_work(op);
  // Requested after the wall test, so each burst starts at the corrected position.
  if (op.ct0 < 16) request_at(1, 25, 0, 0, 0, {op.px, op.py, op.pz}, 1.0f, 1.0f, 1.0f);
  mark_and_draw(op, view, trail_geometry_024);
}

void gkEff025(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  op.flg |= kEffectHiddenFlag;
  if (op.mode0 == 0) {
    if (!take_extra_effect_work(op)) return;
    Spark* sparks = burst_sparks(op, "gkEff025");
    for (std::int32_t k = 0; k < kSparks25; ++k) {
      Spark& s = sparks[k];
      s.live = 1, s.frame = 0, s.size = 1.0f;
      s.x = op.px + 2.0f * original_rand_unit() - 1.0f;
      s.y = op.py + 2.0f * original_rand_unit() - 1.0f;
      s.z = op.pz + 2.0f * original_rand_unit() - 1.0f;
      // Named one by one to fix the order of the random draws; as arguments of one call their
      // order would be unspecified and the same random sequence could give other sparks.
      const float vx = original_rand_unit() - 0.5f;
      const float vy = original_rand_unit() - 0.5f;
      const float vz = original_rand_unit() - 0.5f;
      const NJS_VECTOR v = normalised(vx, vy, vz);
      s.vx = v.x, s.vy = v.y, s.vz = v.z;
    }
    op.mode0 = 1;
  }
  ++op.ct0;
  if (op.ct0 >= 15) return end_extra_effect_work(op);
  // The sparks are not drawn or aged during ticks 1 to 5, so they start from cell 0 at tick 6.
  // Stepped once a tick up to 14, they reach cell 8 and never wrap.
  if (op.ct0 >= 6) mark_and_draw(op, view, spark_geometry_025);
}

void gkEff027(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  op.flg |= kEffectHiddenFlag;
  if (op.mode0 == 0) {
    if (!take_extra_effect_work(op)) return;
    BoneMatrix m;
    const NJS_VECTOR at = hand_point(m);
    Spark* sparks = burst_sparks(op, "gkEff027");
    for (std::int32_t k = 0; k < kSparks27; ++k) {
      Spark& s = sparks[k];
      s.live = 1, s.frame = 0, s.size = 1.0f;
      s.x = at.x + (original_rand_unit() - 0.5f);
      s.y = at.y + (original_rand_unit() - 0.5f);
      s.z = at.z + (original_rand_unit() - 0.5f);
      // Along the node's x axis the throw is always negative, from -1 to -2 for random values of 0
      // to 1, with up to 0.5 of spread on the other two axes.
      const float dx = -(original_rand_unit() + 1.0f);
      const float dy = original_rand_unit() - 0.5f;
      const float dz = original_rand_unit() - 0.5f;
      NJS_VECTOR v;
      transform_vector(m.m, {dx, dy, dz}, v);
      s.vx = v.x, s.vy = v.y, s.vz = v.z;
    }
    op.px = at.x, op.py = at.y, op.pz = at.z;
    op.mode0 = 1;
  }
  ++op.ct0;
  // This stands before the end test, so tick 9 still makes its request. Ticks 7, 8 and 9 ask for
  // sizes 3.5, 4 and 4.5 with depths 0.25, 0.5 and 0.75, each at the hand's current point, while
  // the sparks keep to their own paths.
  if (op.ct0 > 6) {
    BoneMatrix m;
    const NJS_VECTOR at = hand_point(m);
    const float c = static_cast<float>(op.ct0);
    request_at(kTrailPieceFlags, 2, 9, 3, 1, at, c * 0.5f, c * 0.5f, (c - 6.0f) * 0.25f);
  }
  if (op.ct0 >= 9) return end_extra_effect_work(op);
  mark_and_draw(op, view, spark_geometry_027);
}

}  // namespace orvek

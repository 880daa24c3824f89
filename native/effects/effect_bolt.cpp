// Effect 130, the bow's bolt: launched by the weapon code with its kind in
// `type` and its speed in lox..loz, it flies with a trail of small effects
// and ends at a wall, an enemy, the water or the end of its life with the
// impact of its kind. Everything it asks of the world goes through the
// projectile hook set; a missing hook is reported and reads as a miss.
#include "effects/effect_bolt.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "assets/matrix.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "player/combat_records.h"
#include "player/weapon_tables.h"

namespace orvek {

namespace {

// mode0 of the bolt.
constexpr std::int32_t kBoltLaunch = 0, kBoltFlight = 1, kBoltImpact = 2;
// The world's effect flag the burning bolt (kind 4) holds while it flies.
constexpr std::uint32_t kBoltBurningFlag = 0x2;
// The player's stflg bit while a bolt's impact runs.
constexpr std::uint32_t kBoltImpactStatus = 0x100;
// flg2: the bolt fell into water.
constexpr std::uint32_t kBoltInWater = 0x100000;
// Wall filter of the flight and the slide.
constexpr std::uint32_t kBoltWallFilter = 0x400;
// flg of the requests the bolt queues unless a step says otherwise.
constexpr std::uint32_t kBoltRequestFlags = 0x4100001;
// The PlayerView cb_flg bit that stops every bolt.
constexpr std::uint32_t kBoltStopBit = 0x4;
// st_flg bit of a room with water.
constexpr std::uint32_t kBoltRoomWater = 0x40;
// The weapon-table row of the hit constants is the kind's plus this.
constexpr std::int32_t kBoltWeaponRowBase = 14;
// Kind 6's blast names the weapon row 20 whatever its kind.
constexpr std::int32_t kBoltFlareWeaponRow = 20;

using BoltVector = NJS_VECTOR;

BoltVector bolt_add(const BoltVector& a, const BoltVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
BoltVector bolt_sub(const BoltVector& a, const BoltVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
BoltVector bolt_scale(const BoltVector& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
BoltVector bolt_speed(const EffectSprite& op) { return {op.lox, op.loy, op.loz}; }
void set_bolt_speed(EffectSprite& op, const BoltVector& v) { op.lox = v.x, op.loy = v.y, op.loz = v.z; }
BoltVector bolt_view_dir(const PlayerView& view) { return {view.view_dir[0], view.view_dir[1], view.view_dir[2]}; }

// A zero-length vector comes back unchanged, which avoids a division by zero; the negated test
// sends a NaN length the same way. Callers may therefore receive a zero vector, for instance from
// a bolt with no horizontal speed in bolt_debris.
BoltVector bolt_normalised(const BoltVector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(length > 0)) return v;
  return bolt_scale(v, 1.0f / length);
}

// A vector through the console matrix unit's rotations, in the order given.
BoltVector bolt_turned(const BoltVector& v, std::int32_t ay, std::int32_t ax = 0, std::int32_t az = 0) {
  // The angles left at their default of 0 add no turn, so a caller that names only ay gets a plain
  // turn about Y, which leaves v.y as it was.
  float m[16];
  matrix_unit(m);
  matrix_rotate_y(m, ay);
  matrix_rotate_x(m, ax);
  matrix_rotate_z(m, az);
  BoltVector out;
  transform_vector(m, v, out);
  return out;
}

// The global request block with the fields a step names; queue_global_ef
// with lkono 0 and the speed vector when given.
struct BoltRequest {
  std::int32_t id = 0, type = 0;
  BoltVector at{};
  BoltVector scale{1, 1, 1};
  std::uint32_t flg = kBoltRequestFlags;
  // An empty optional is different from 0: bolt_queue skips it, and the global block keeps
  // whatever value it already holds for that field. Steps that need 0 must therefore name it.
  std::optional<std::int32_t> flr_no, mdlver, ax, ay;
  std::optional<BoltVector> speed;

  BoltRequest(std::int32_t id_, std::int32_t type_, const BoltVector& at_, const BoltVector& scale_)
      : id(id_), type(type_), at(at_), scale(scale_) {}
  // Each setter stores its value and returns the same object, so a request can be built and passed
  // to bolt_queue in one expression.
  BoltRequest& with_flg(std::uint32_t v) { return flg = v, *this; }
  BoltRequest& with_flr_no(std::int32_t v) { return flr_no = v, *this; }
  BoltRequest& with_mdlver(std::int32_t v) { return mdlver = v, *this; }
  BoltRequest& with_ax(std::int32_t v) { return ax = v, *this; }
  BoltRequest& with_ay(std::int32_t v) { return ay = v, *this; }
  BoltRequest& with_speed(const BoltVector& v) { return speed = v, *this; }
};

// flg, id, type, place and scale are written for every request, while the optional fields are
// written only when set. The block is shared, so it has to be filled completely before
// queue_global_ef is called.
void bolt_queue(const BoltRequest& r) {
  EF& g = global_ef();
  g.flg = r.flg;
  g.id = r.id;
  g.type = r.type;
  if (r.flr_no) g.flr_no = *r.flr_no;
  if (r.mdlver) g.mdlver = *r.mdlver;
  g.px = r.at.x, g.py = r.at.y, g.pz = r.at.z;
  g.sx = r.scale.x, g.sy = r.scale.y, g.sz = r.scale.z;
  if (r.ax) g.ax = *r.ax;
  if (r.ay) g.ay = *r.ay;
  if (r.speed) {
    const float lo[3] = {r.speed->x, r.speed->y, r.speed->z};
    queue_global_ef(0, lo);
  } else {
    queue_global_ef(0);
  }
}

void bolt_player_mark(std::uint32_t mask) {
  const ProjectileHooks& hooks = projectile_hooks();
  if (!hooks.set_player_status) {
    effect_report("plp->stflg |= 0x100 ohne Spielerbesitzer (gkEff130)");
    return;
  }
  hooks.set_player_status(mask);
}

// The fly hit record of a blast or a flight test.
ORVEK_FLY_SHOT bolt_fly_record(const EffectSprite& op, const BoltVector& point, const BoltVector& vector,
                               std::uint32_t flags, std::int32_t weapon, float reach, float second) {
  ORVEK_FLY_SHOT shot{};
  shot.start[0] = point.x, shot.start[1] = point.y, shot.start[2] = point.z;
  shot.dir[0] = vector.x, shot.dir[1] = vector.y, shot.dir[2] = vector.z;
  // The start of the record is the place being tested, but mzl stays the launch place that
  // bolt_launch saved in bpx..bpz, however far the bolt has flown.
  shot.mzl[0] = op.bpx, shot.mzl[1] = op.bpy, shot.mzl[2] = op.bpz;
  shot.flags = flags;
  shot.wpn_no = weapon;
  shot.hit_rad = reach;
  shot.range = second;
  shot.hit_ax = op.ax;
  shot.hit_ay = op.ay;
  return shot;
}

// The answer is an enemy index, with a negative value for no hit. An unbound hook answers -1, so
// the flight simply goes on.
std::int32_t bolt_fly_test(const ORVEK_FLY_SHOT& shot, std::int32_t enemy) {
  const ProjectileHooks& hooks = projectile_hooks();
  if (!hooks.check_fly_atari) {
    effect_report("gkCheckFlyAtari (weapon:1148) ohne Gegnerbesitzer");
    return -1;
  }
  return hooks.check_fly_atari(shot, enemy);
}

// A blast at the position raised by `height`, along the speed vector.
void bolt_blast(const EffectSprite& op, float height, std::int32_t weapon, float reach, float second) {
  // The result of the test is dropped, since the impact is already running. ct2 names the enemy
  // the flight hit and is negative when the bolt ended at a wall, in water or by age.
  const BoltVector point{op.px, op.py + height, op.pz};
  bolt_fly_test(bolt_fly_record(op, point, bolt_speed(op), 0, weapon, reach, second), op.ct2);
}

// Kind 0 reads row 14 and kind 4 row 18. The sum is not range-checked here; gkEff130_weapon_row
// does that before the table is read.
std::int32_t bolt_weapon_index(const EffectSprite& op) { return op.type + kBoltWeaponRowBase; }

// ---- Launch ----

void bolt_launch(EffectSprite& op) {
  op.tex_id = 3;
  constexpr float kU[4] = {0.171875f, 0.265625f, 0.171875f, 0.265625f};
  constexpr float kV[4] = {0.25f, 0.25f, 0.34375f, 0.34375f};
  for (std::size_t i = 0; i < 4; ++i) {
    op.vtx[i].colour = 0xffffffffu;
    op.vtx[i].u = kU[i];
    op.vtx[i].v = kV[i];
  }
  // This must be saved before the first move, because every fly record built later hands it on as
  // mzl.
  op.bpx = op.px, op.bpy = op.py, op.bpz = op.pz;
  set_effect_blend(op, 8, 10);
  op.ani_ct = 0;
  switch (op.type) {
    case 0:
      // ct3 is lowered before it is tested, so a life of 15 gives 14 frames with a trail and an
      // enemy test, and the fifteenth move ends the flight.
      op.ct3 = 15;
      break;
    case 1:
    case 2:
    case 3:
      op.ct3 = 20;
      break;
    case 4:
      // Only kind 4 sets ani_ct to 2; it then falls through to share kind 6's life of 100 and
      // texture 10.
      op.ani_ct = 2;
      [[fallthrough]];
    case 6:
      op.ct3 = 100;
      op.tex_id = 10;
      break;
    default:  // kind 5 sets no life
      break;
  }
  // -1 means nothing hit yet. ct1 later takes the wall value, which bolt_debris and bolt_slide
  // read, and ct2 the enemy index.
  op.ct2 = op.ct1 = -1;
  op.mode0 = kBoltFlight;
}

// ---- Flight ----

void bolt_trail(EffectSprite& op) {
  const BoltVector at = effect_position(op);
  switch (op.type) {
    case 0:
    case 1:
    case 2:
    case 3: {
      const float r = original_rand_unit();
      bolt_queue(BoltRequest(2, 7, at, BoltVector{r + 2, r + 2, 0}).with_mdlver(4).with_ax(0).with_ay(0));
      break;
    }
    case 4: {
      gkEff130_set_uv(op);
      bolt_queue(BoltRequest(132, 0, at, BoltVector{4, 4, 0}).with_mdlver(0));
      for (int k = 0; k < 2; ++k) {
        // Each of the two sparks gets its own random roll about Z, so they leave the bolt in
        // different directions while still following its ay and ax.
        const std::int32_t roll = effect_degrees(original_rand_unit() * 360.0f);
        bolt_queue(
            BoltRequest(132, 1, at, BoltVector{1, 1, 0}).with_speed(bolt_turned({0, 0.5f, 0.5f}, op.ay, op.ax, roll)));
      }
      break;
    }
    case 6: {
      gkEff130_set_uv(op);
      // Leaves a gap in the trail on every third frame: the first flight frame has ct3 at 99 and
      // queues nothing, then 98 and 97 queue one each and 96 skips again.
      if (op.ct3 % 3 == 0) break;
      const float r = original_rand_unit();
      const float r2 = original_rand_unit();
      // The puff drifts against the flight at a fifth of its speed. The vertical part is jittered
      // first: a draw of 0.5 for r2 adds nothing, a draw of 0 lowers loy by 0.25 before the
      // scaling.
      bolt_queue(BoltRequest(132, 2, at, BoltVector{2 * r + 4, 2 * r + 4, 0})
                     .with_speed(BoltVector{-0.2f * op.lox, -0.2f * (op.loy + r2 * 0.5f - 0.25f), -0.2f * op.loz}));
      break;
    }
    default:
      break;
  }
}

// The water entry of a bolt in a room with water; true when it went in.
bool bolt_water(EffectSprite& op, const PlayerView& view, const BoltVector& from, const BoltVector& d) {
  // The segment tested is the frame's own movement, from the old place by d. An unbound hook or no
  // crossing returns false, and the flight goes on as if the room were dry.
  const ProjectileHooks& hooks = projectile_hooks();
  if (!hooks.check_l2_water) {
    effect_report("gkCheckL2Water (hitchk:5561) ohne Wasserbesitzer (gkEff130)");
    return false;
  }
  BoltVector p{};
  if (!hooks.check_l2_water(from, bolt_add(from, d), p)) return false;
  if (op.type == 4) gkEff130_clear_ef_flg(kBoltBurningFlag);
  queue_effect_at(108, p, 12);
  const BoltVector v = bolt_view_dir(view);
  const float rx = original_rand_unit(), rz = original_rand_unit();
  // The spray sits 1 below the entry point and one view vector back from it. Draws of 0.5 give no
  // sideways shift, and a draw of 0 shifts that axis by -0.5.
  const BoltVector spray{p.x + rx - 0.5f - v.x, p.y - 1.0f, p.z + rz - 0.5f - v.z};
  bolt_queue(BoltRequest(15, 2, spray, BoltVector{4.0f, 0.25f * original_rand_unit() + 1.6f, 4.0f})
                 .with_flg(1)
                 .with_flr_no(0)
                 .with_mdlver(0)
                 .with_ay(0));
  if (hooks.set_water_splash4) {
    hooks.set_water_splash4(spray, op.ay, 1, 1.6f, 1.6f, 1.6f);
  } else {
    effect_report("gkSetWaterSplash4 ohne Wasserbesitzer (gkEff130)");
  }
  // bolt_debris reads this bit to choose piece type 11 instead of 10. The bolt itself keeps its
  // moved place; only the splash effects use the entry point p.
  op.flg2 |= kBoltInWater;
  set_bolt_speed(op, d);
  op.mode0 = kBoltImpact;
  return true;
}

// The order of the tests decides how the bolt ends: wall first, then the stop bit, the life, an
// enemy and last the water. Each ending returns at once, so a bolt that meets a wall in its last
// frame still gets the wall's impact.
void bolt_flight(EffectSprite& op, const PlayerView& view, std::uint8_t& shown) {
  const ProjectileHooks& hooks = projectile_hooks();
  op.px += op.lox, op.py += op.loy, op.pz += op.loz;
  // Speed is changed after the move, so gravity shows from the next frame on: a level bolt drops 0
  // in its first frame, 0.02 in its second and 0.04 in its third. Kinds 4 and 6 fly straight.
  if (op.type >= 0 && op.type <= 3) op.loy -= 0.02f;
  // opx..opz must hold the place before this move; d is then the frame's real movement and serves
  // the wall, enemy and water tests alike.
  const BoltVector from{op.opx, op.opy, op.opz};
  BoltVector d = bolt_sub(effect_position(op), from);

  // A wall ends the flight just before the hit point.
  BoltVector hit{};
  int wall = -1;
  bool walled = false;
  if (hooks.check_l2_wall) {
    walled = hooks.check_l2_wall(from, d, kBoltWallFilter, hit, wall);
  } else {
    effect_report("gkCheckL2Wall (pwksub:718) ohne Wandsatz (gkEff130)");
  }
  if (walled) {
    if (op.type == 4) gkEff130_clear_ef_flg(kBoltBurningFlag);
    d = bolt_normalised(d);
    op.ct1 = wall;
    // The bolt is set back 3 units from the hit point along its path, so the impact effects start
    // in front of the wall: a hit at x = 10 while flying along +x leaves it at x = 7. d must be of
    // unit length for this, hence the normalising above.
    set_effect_position(op, bolt_sub(hit, bolt_scale(d, 3.0f)));
    op.mode0 = kBoltImpact;
    return;
  }

  op.ct3 -= 1;
  // The stop bit removes the bolt without any impact. The burning flag is cleared here whatever
  // the kind.
  if (view.cb_flg & kBoltStopBit) {
    gkEff130_clear_ef_flg(kBoltBurningFlag);
    op.flg = 0;
    return;
  }
  if (op.ct3 < 1) {
    // A burning bolt that runs out of life just goes out. The other kinds still get their impact,
    // with ct1 at -1 because no wall was met.
    if (op.type == 4) {
      gkEff130_clear_ef_flg(kBoltBurningFlag);
      op.flg = 0;
    } else {
      op.mode0 = kBoltImpact;
    }
    return;
  }

  bolt_trail(op);

  const WpnTabRow* row = gkEff130_weapon_row(bolt_weapon_index(op));
  // Without a row there is no hit radius or range to test with, so the bolt ends here without an
  // impact.
  if (!row) {
    op.flg = 0;
    return;
  }
  // The test starts at the moved place and carries twice the frame's movement, so a step of 3
  // units is passed as a vector of 6. Passing -1 names no particular enemy.
  op.ct2 = bolt_fly_test(
      bolt_fly_record(op, effect_position(op), bolt_scale(d, 2.0f), 0, bolt_weapon_index(op), row->hit_rad, row->range),
      -1);
  if (op.ct2 >= 0) {
    if (op.type == 4) gkEff130_clear_ef_flg(kBoltBurningFlag);
    if (hooks.mark_enemy_hit) {
      hooks.mark_enemy_hit(op.ct2);
    } else {
      effect_report("ene[ct2].flg2 |= 0x4 ohne Gegnerbesitzer (gkEff130)");
    }
    // The frame's movement replaces the stored speed, so the blast and the pieces follow the path
    // actually flown and not the speed already lowered by gravity.
    set_bolt_speed(op, d);
    op.mode0 = kBoltImpact;
    return;
  }

  if ((view.st_flg & kBoltRoomWater) && bolt_water(op, view, from, d)) return;
  // Reached only when nothing ended the flight, so the frame in which a bolt stops does not set
  // shown.
  shown = 1;
}

// ---- Impact ----

// Steps 1 and 2 of the exploding kinds: the late burst, then the end.
void bolt_burst_tail(EffectSprite& op, const PlayerView& view) {
  // The kind's first impact frame left mode1 at 1 and ct0 at 0. The count goes 1, 2, 3, so the
  // second burst comes three frames after the first, and the bolt ends in the frame after that.
  if (op.mode1 == 1) {
    op.ct0 += 1;
    if (op.ct0 > 2) {
      const float s = 2.8f;
      bolt_queue(BoltRequest(19, 1, bolt_add(effect_position(op), bolt_view_dir(view)), BoltVector{s, s, s}));
      op.mode1 = 2;
    }
  } else if (op.mode1 == 2) {
    op.flg = 0;
  }
}

void bolt_burst(const EffectSprite& op, std::int32_t type, float s) {
  bolt_queue(BoltRequest(19, type, effect_position(op), BoltVector{s, s, s}));
}

// The 20 pieces of kind 2 and the step after them.
void bolt_debris(EffectSprite& op) {
  const BoltVector u = bolt_normalised({op.lox, 0, op.loz});
  // From here on the bolt moves only horizontally at 0.5 per frame, whatever speed it arrived
  // with; bolt_slide starts from this value.
  set_bolt_speed(op, {u.x * 0.5f, 0, u.z * 0.5f});
  const std::int32_t type = (op.flg2 & kBoltInWater) ? 11 : 10;
  for (std::int32_t k = 0; k < 20; ++k) {
    const float r = original_rand_unit();
    // The heading fans out in steps of 3 degrees, from -36 for k = 0 through 0 for k = 12 to 21
    // for k = 19.
    BoltVector v = bolt_turned(u, effect_degrees(float((k - 12) * 3)));
    // With no wall, the fan is replaced by a random horizontal direction for each piece, so the
    // pieces scatter to all sides.
    if (op.ct1 == -1) {
      v.x = original_rand_unit() - 0.5f;
      v.z = original_rand_unit() - 0.5f;
    } else if (op.ct1 == 7) {
      // On a wall of value 7 the pieces carry on in the direction of flight; a draw of 0.5 gives a
      // factor of 0.65.
      const float f = 0.7f * original_rand_unit() + 0.3f;
      v.x *= f, v.z *= f;
    } else {
      // Against other walls the factor is negative, so the pieces are thrown back the way the bolt
      // came; a draw of 0.5 gives -0.35.
      const float f = -(0.5f * original_rand_unit() + 0.1f);
      v.x *= f, v.z *= f;
    }
    bolt_queue(BoltRequest(18, type, BoltVector{op.px, op.py - 2.5f, op.pz}, BoltVector{3 * r + 2, 3 * r + 2, 0})
                   .with_flr_no(k & 7)
                   .with_mdlver(k & 3)
                   .with_ax(0)
                   .with_ay(0)
                   .with_speed(v));
  }
  // Moves on to the slide, with its frame count at 0 and its blast reach, kept in fparam, starting
  // at 1.
  op.mode1 += 1;
  op.ct0 = 0;
  op.fparam = 1.0f;
}

// Kind 2 against a wall of value 7: the bolt slides on, blasting as it goes.
void bolt_slide(EffectSprite& op) {
  // A bolt that met no wall, or one of another value, ends here in the frame after its pieces. The
  // slide itself lasts at most 50 frames.
  if (op.ct0 >= 50 || op.ct1 != 7) {
    op.flg = 0;
    return;
  }
  op.px += op.lox, op.pz += op.loz;
  // Losing a tenth each frame, the steps run 0.5, 0.45, 0.405 and so on, so a full slide covers
  // just under 5 units.
  op.lox *= 0.9f, op.loz *= 0.9f;
  const BoltVector point{op.px, op.py + 2.0f, op.pz};
  if (effect_wall_hit(point, kBoltWallFilter, 1.0f, 1.0f, "gkCheckWallHit ohne Wandsatz (gkEff130)")) {
    op.flg = 0;
    return;
  }
  // The reach is fparam, used before it grows: 1.0, 1.5 and so on up to 4.0 in the seventh frame,
  // where it stays. The answer is ignored, so an enemy does not stop the slide.
  bolt_fly_test(bolt_fly_record(op, point, bolt_speed(op), 0x80, bolt_weapon_index(op), op.fparam, 0), -1);
  if (op.fparam < 4.0f) op.fparam += 0.5f;
  op.ct0 += 1;
}

// The angle counts 65536 to a full turn, and its sine sets the top byte over a fixed colour: 8192
// is 45 degrees and gives 45. The angle must stay between 0 and 32768, since a negative sine would
// wrap to a large top byte.
std::uint32_t bolt_flash_colour(float angle_units) {
  const float s = std::sin(angle_units * (6.283185307179586f / 65536.0f));
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(s * 64.0f)) << 24 | 0x10c040u;
}

// gkEff130 clears draw2d_poly at the start of each call, so this has to run in every frame in
// which the flash is to be seen.
void bolt_show_flash(EffectSprite& op, std::uint32_t colour) {
  for (ScreenVertex& v : op.vtx2d) v.colour = colour;
  op.vtx_n = 4;
  op.draw2d_poly = 1;
}

// Kind 3: a burst, sparks, then the screen's poison flash and the damage.
void bolt_poison(EffectSprite& op, const PlayerView& view) {
  if (op.mode1 == 0) {
    gkEff130_weapon_se(op, 280);
    bolt_burst(op, 0, 2.5f);
    // The corners cover a 640 by 480 screen in the vertex order of the quad. They are set once
    // here, and later frames change only the colour.
    constexpr float kCorners[4][2] = {{0, 0}, {640, 0}, {0, 480}, {640, 480}};
    for (std::size_t i = 0; i < 4; ++i) op.vtx2d[i].x = kCorners[i][0], op.vtx2d[i].y = kCorners[i][1];
    set_effect_blend(op, 8, 6);
    op.mode1 = 1;
    op.ct0 = 0;
  } else if (op.mode1 == 1) {
    if (op.ct0 == 2) {
      const float s = 2.8f;
      bolt_queue(BoltRequest(19, 1, bolt_add(effect_position(op), bolt_view_dir(view)), BoltVector{s, s, s}));
    }
    // Eight frames of four sparks, 32 in all, come before the flash; ct0 from 8 to 23 then
    // brightens the screen.
    if (op.ct0 < 8) {
      for (int k = 0; k < 4; ++k) {
        const float r = original_rand_unit();
        const std::int32_t ay = effect_degrees(original_rand_unit() * 360.0f);
        const std::int32_t ax = effect_degrees(original_rand_unit() * 90.0f);
        BoltVector v = bolt_turned({0, 0, -1}, ay, ax);
        v.x *= original_rand_unit() + 0.5f;
        v.y *= original_rand_unit() + 0.5f;
        v.z *= original_rand_unit() + 0.5f;
        bolt_queue(BoltRequest(131, 0, effect_position(op), BoltVector{r + 3, r + 3, 3})
                       .with_ax(ax)
                       .with_ay(ay)
                       .with_speed(v));
      }
    } else {
      // The angle starts at 0 for ct0 = 8 and reaches 15360 for ct0 = 23, where the top byte is
      // 63, just short of its peak of 64.
      bolt_show_flash(op, bolt_flash_colour(float(op.ct0 * 1024 - 8192)));
    }
    op.ct0 += 1;
    // The damage hook is called once, at the end of the rise. The change to mode1 2 keeps it from
    // being called again.
    if (op.ct0 >= 24) {
      const ProjectileHooks& hooks = projectile_hooks();
      if (hooks.set_bow_damage) {
        hooks.set_bow_damage();
      } else {
        effect_report("gkSetBowDamage (weapon:1258) ohne Gegnerbesitzer");
      }
      op.mode1 = 2;
      // The fade lowers ct0 before use, so it starts at 31 x 512 = 15872, close to where the rise
      // stopped, and falls to 512. The bolt ends when ct0 reaches 0.
      op.ct0 = 32;
    }
  } else if (op.mode1 == 2) {
    op.ct0 -= 1;
    if (op.ct0 > 0) {
      bolt_show_flash(op, bolt_flash_colour(float(op.ct0 * 512)));
    } else {
      op.flg = 0;
    }
  }
}

// Kind 4: a burning burst and five flames.
void bolt_fire(EffectSprite& op, const PlayerView& view) {
  if (op.mode1 != 0) {
    op.flg = 0;
    return;
  }
  gkEff130_weapon_se(op, 282);
  // The reach is a fixed 10 and not the weapon row's radius, so this kind needs no row lookup in
  // its impact.
  bolt_blast(op, 2.0f, bolt_weapon_index(op), 10.0f, 0);
  bolt_queue(BoltRequest(23, 0, bolt_sub(effect_position(op), bolt_view_dir(view)), BoltVector{4, 4, 4})
                 .with_flg(1)
                 .with_flr_no(1)
                 .with_mdlver(1)
                 .with_ax(0)
                 .with_ay(0));
  op.ct0 = 0;
  for (int k = 0; k < 5; ++k) {
    const float r = original_rand_unit();
    // The flames spread around the bolt's own heading: a draw of 0.5 keeps op.ay, a draw of 0
    // turns it by -80 degrees. The pitch varies likewise, with -60 for a draw of 0.
    const std::int32_t ay = op.ay + effect_degrees(160.0f * original_rand_unit() - 80.0f);
    const std::int32_t ax = op.ax + effect_degrees(120.0f * original_rand_unit() - 60.0f);
    bolt_queue(BoltRequest(22, 0, effect_position(op), BoltVector{r + 2, r + 2, 0})
                   .with_flg(1)
                   .with_flr_no(1)
                   .with_mdlver(1)
                   .with_ax(ax)
                   .with_ay(ay)
                   .with_speed(bolt_turned({0, 0, 1}, ay, ax)));
  }
  op.mode1 = 1;
}

// Kind 6: a flare's burst and the room's light flash.
void bolt_flare(EffectSprite& op, const PlayerView& view) {
  if (op.mode1 != 0) {
    op.flg = 0;
    return;
  }
  gkEff130_weapon_se(op, 279);
  bolt_blast(op, 0, kBoltFlareWeaponRow, 10.0f, 0);
  // Burst and light are placed one frame's movement back along the path, away from the point where
  // the bolt stopped.
  const BoltVector back = bolt_sub(effect_position(op), bolt_speed(op));
  bolt_queue(BoltRequest(23, 2, bolt_sub(back, bolt_scale(bolt_view_dir(view), 4.0f)), BoltVector{4, 4, 4})
                 .with_flg(1)
                 .with_flr_no(0)
                 .with_mdlver(1));
  effect_room_light0(back, {4.5f, 3.0f, 1.5f}, 20.0f, 100.0f, false,
                     "rom->lgtp[0] (gkEff130 type 6) ohne Lichtbesitzer");
  op.mode1 = 1;
}

void bolt_impact(EffectSprite& op, const PlayerView& view) {
  // The player is marked in every impact frame, not just the first, so each kind has to end its
  // impact by setting flg to 0.
  bolt_player_mark(kBoltImpactStatus);
  switch (op.type) {
    case 0:
    case 1: {
      if (op.mode1 != 0) {
        bolt_burst_tail(op, view);
        return;
      }
      const WpnTabRow* row = gkEff130_weapon_row(bolt_weapon_index(op));
      if (!row) {
        op.flg = 0;
        return;
      }
      if (op.type == 0) {
        gkEff130_weapon_se(op, 266);
        bolt_blast(op, 2.0f, bolt_weapon_index(op), row->hit_rad * 4.0f, row->range);
        bolt_burst(op, 0, 2.5f);
        bolt_burst(op, 2, 5.0f);
      } else {
        gkEff130_weapon_se(op, 268);
        bolt_blast(op, 3.0f, bolt_weapon_index(op), row->hit_rad * 6.0f, row->range);
        bolt_burst(op, 0, 2.5f);
        // Four fragments: one matrix turned further by 0, 90, 180 and 270
        // degrees before each, so they fly at 0, 90, 270 and 180 degrees.
        const BoltVector u = bolt_normalised({op.lox, 0.5f, op.loz});
        std::int32_t turn = 0;
        for (int k = 0; k < 4; ++k) {
          turn += effect_degrees(90.0f * float(k));
          BoltVector v = bolt_turned(u, turn);
          // Only the horizontal part is cut to a quarter; the upward share from the 0.5 above is
          // kept, so the fragments rise as they part.
          v.x *= 0.25f, v.z *= 0.25f;
          bolt_queue(BoltRequest(2, 8, effect_position(op), BoltVector{8, 8, 8})
                         .with_flr_no(0)
                         .with_mdlver(3)
                         .with_ay(0)
                         .with_speed(v));
        }
      }
      op.mode1 = 1;
      op.ct0 = 0;
      return;
    }
    case 2:
      if (op.mode1 == 0) {
        const WpnTabRow* row = gkEff130_weapon_row(bolt_weapon_index(op));
        if (!row) {
          op.flg = 0;
          return;
        }
        gkEff130_weapon_se(op, 267);
        bolt_blast(op, 2.0f, bolt_weapon_index(op), row->hit_rad * 4.0f, row->range);
        // mode1 is set before the call because bolt_debris adds one to it: the frame ends with
        // mode1 at 2, and the next one goes to bolt_slide.
        op.mode1 = 1;
        bolt_debris(op);
      } else if (op.mode1 == 1) {
        bolt_debris(op);
      } else if (op.mode1 == 2) {
        bolt_slide(op);
      }
      return;
    case 3:
      bolt_poison(op, view);
      return;
    case 4:
      bolt_fire(op, view);
      return;
    case 6:
      bolt_flare(op, view);
      return;
    default:
      // Kind 5 and the kinds past the table's have no life and no impact of
      // their own: such a bolt ends in its first impact frame rather than
      // marking the player every frame for ever.
      op.flg = 0;
      return;
  }
}

}  // namespace

// Switches between two texture cells as ct3 falls: an even count shows v from 0.125 to 0.25, an
// odd one v from 0 to 0.125. Kinds 4 and 6 call it each flight frame, replacing the UVs set at
// launch.
void gkEff130_set_uv(EffectSprite& op) {
  const bool even = op.ct3 % 2 == 0;
  const float a = even ? 0.125f : 0.0f, b = even ? 0.25f : 0.125f;
  constexpr float kU[4] = {0.875f, 1.0f, 0.875f, 1.0f};
  for (std::size_t i = 0; i < 4; ++i) {
    op.vtx[i].u = kU[i];
    op.vtx[i].v = i < 2 ? a : b;
  }
}

void gkEff130_clear_ef_flg(std::uint32_t mask) {
  const ProjectileHooks& hooks = projectile_hooks();
  if (!hooks.clear_effect_flags) {
    effect_report("sys->ef_flg &= ~0x2 ohne Besitzer (gkEff130)");
    return;
  }
  hooks.clear_effect_flags(mask);
}

// The caller supplies the text reported when no sound hook is bound, so the report can name the
// effect that asked. The sound is played at the effect's current place.
void projectile_weapon_se(const EffectSprite& op, std::int32_t sound, std::string_view unbound) {
  const ProjectileHooks& hooks = projectile_hooks();
  if (!hooks.player_weapon_se) {
    effect_report(unbound);
    return;
  }
  hooks.player_weapon_se(effect_position(op), sound, 1);
}

void gkEff130_weapon_se(const EffectSprite& op, std::int32_t sound) {
  projectile_weapon_se(op, sound, "CallPlayerWeaponSeEx ohne Stimmenbesitzer (gkEff130)");
}

// Returns a pointer into the shared table, or null after a report when the index is out of range.
// Callers must test for null before reading the row.
const WpnTabRow* gkEff130_weapon_row(std::int32_t index) {
  if (index < 0 || index >= kWeaponCount) {
    effect_report("gkEff130: WpnTab[type + 14] ausserhalb WpnTab[23]");
    return nullptr;
  }
  return &WpnTab[index];
}

void gkEff130(EffectSprite& op, const PlayerView& view, std::uint8_t& shown) {
  op.draw2d_poly = 0;
  // The launch changes mode0, and the separate test below then flies the bolt in the same call. An
  // impact set by the flight waits for the next call, because flight and impact are branches of
  // one test.
  if (op.mode0 == kBoltLaunch) bolt_launch(op);
  if (op.mode0 == kBoltFlight) {
    bolt_flight(op, view, shown);
  } else if (op.mode0 == kBoltImpact) {
    bolt_impact(op, view);
  }
}

}  // namespace orvek

// Family 03's hits: the damage bookkeeping of its two hit-point pools, the
// legs that come off, the hit marks, the choice of a reaction or a death,
// the reactions DG01 to DG12 and the deaths DD00 to DD05.
#include <bit>
#include <cstring>

#include "enemies/en03_support.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_sound.h"

namespace en03 {
namespace {

// The weapons' rows handed to the damage sum, by wpnr_no.
constexpr ORVEK_COMBAT_WEAPON_ROW kEn03Weapons[21] = {
    {0, {0, 0, 0}, 0, 0},    {0, {0, 0, 0}, 0, 0},   {4, {1, 0, 0}, 30, 20}, {10, {4, 3, 1}, 20, 10},
    {10, {4, 3, 1}, 20, 10}, {10, {4, 3, 1}, 10, 0}, {0, {0, 0, 0}, 25, 0},  {0, {0, 0, 0}, 25, 0},
    {25, {5, 3, 1}, 5, 0},   {0, {0, 0, 0}, 60, 0},  {0, {0, 0, 0}, 10, 0},  {0, {0, 0, 0}, 30, 0},
    {25, {5, 4, 2}, 10, 0},  {0, {0, 0, 0}, 60, 0},  {0, {0, 0, 0}, 0, 0},   {0, {0, 0, 0}, 0, 0},
    {15, {1, 1, 1}, 5, 0},   {0, {0, 0, 0}, 0, 0},   {0, {0, 0, 0}, 0, 0},   {0, {0, 0, 0}, 0, 0},
    {0, {0, 0, 0}, 0, 0}};
constexpr ORVEK_COMBAT_OBJECT_ROW kEn03Objects[38] = {};

// The hit reaction table by wpnr_no: bursts by hit variant, joint blood by
// variant, flags (1 fire, 2 acid, 4 flash).
struct DmgReact {
  // A burst of -1 leaves out the joint blood as well, since gkEne03_HitMark tests it before both.
  // The flags add up, so 5 means fire and flash.
  std::int8_t burst[3];
  std::int8_t joint_blood[3];
  std::int8_t flags;
};
constexpr DmgReact kDmgReact[21] = {
    {{0, 1, 0}, {0, 0, 0}, 0},    {{0, 1, 0}, {0, 0, 0}, 0},    {{0, 0, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {0, 0, 0}, 0},    {{1, 1, 0}, {0, 0, 0}, 0},    {{1, 1, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {0, 0, 0}, 0},    {{1, 1, 0}, {0, 0, 0}, 0},    {{0, 0, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {0, 0, 0}, 0},    {{0, 0, 0}, {0, 0, 0}, 0},    {{2, 1, 0}, {1, 0, 0}, 0},
    {{0, 0, 0}, {0, 0, 0}, 0},    {{1, 1, 0}, {0, 0, 0}, 0},    {{2, 1, 0}, {1, 1, 1}, 1},
    {{-1, -1, -1}, {0, 0, 0}, 2}, {{-1, -1, -1}, {0, 0, 0}, 1}, {{-1, -1, -1}, {0, 0, 0}, 0},
    {{2, 2, 2}, {1, 1, 1}, 5},    {{2, 2, 2}, {0, 0, 0}, 1},    {{2, 2, 2}, {1, 1, 1}, 5}};

// The blood table by djnt_no: no-fire flag, offset and spread in the joint's frame.
struct BloodRow {
  std::uint8_t no_fire;
  float offset[3];
  float spread[3];
};
constexpr BloodRow kBloodBody{1, {0, 0, 0}, {0, 0, 0}};
constexpr BloodRow kBloodTop{1, {0, 3, 0}, {2, 0, 2}};
constexpr BloodRow kBloodHead{1, {0, 6, 8}, {3, 0, 4}};
constexpr BloodRow kBloodJaw{1, {0, 6, -8}, {6, 3, 8}};
constexpr BloodRow kBloodLeft{0, {-1, 0, 0}, {1, 0, 0}};
constexpr BloodRow kBloodRight{0, {1, 0, 0}, {1, 0, 0}};
constexpr BloodRow kBloodTbl[37] = {
    kBloodBody,  kBloodTop,   kBloodHead,  kBloodJaw,   kBloodJaw,   kBloodJaw,   kBloodJaw,   kBloodLeft,
    kBloodLeft,  kBloodLeft,  kBloodRight, kBloodRight, kBloodRight, kBloodLeft,  kBloodLeft,  kBloodLeft,
    kBloodRight, kBloodRight, kBloodRight, kBloodLeft,  kBloodLeft,  kBloodLeft,  kBloodRight, kBloodRight,
    kBloodRight, kBloodLeft,  kBloodLeft,  kBloodLeft,  kBloodRight, kBloodRight, kBloodRight, kBloodBody,
    kBloodBody,  kBloodBody,  kBloodBody,  kBloodBody,  kBloodBody};

NJS_VECTOR position(const ORVEK_ENEMY_WORK* w) { return {w->px, w->py, w->pz}; }

// A fresh point of the blood row: offset + (r x s - s / 2) per axis.
bool blood_point(ORVEK_ENEMY_WORK* w, const BloodRow& row, NJS_VECTOR& out) {
  float p[3];
  for (int k = 0; k < 3; ++k) {
    float u = 0;
    if (!draw(w, u)) return false;
    // The spread is the full width around the offset: with offset 0 and spread 2, a draw of 0
    // gives -1 and a draw of 0.5 gives 0.
    p[k] = row.offset[k] + (u * row.spread[k] - row.spread[k] / 2.0f);
  }
  out = {p[0], p[1], p[2]};
  return true;
}

// The world point of a joint's local point; false after the report.
bool joint_point(ORVEK_ENEMY_WORK* w, std::int32_t joint, const NJS_VECTOR& local, NJS_VECTOR& out) {
  const auto point = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_point);
  if (!point || !point(w, joint, &local, &out)) {
    report(w, "mlwP->owP[n].mtx (en03)");
    return false;
  }
  return true;
}

void blood4(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, std::int32_t colour, std::int32_t count, std::int32_t type) {
  const auto blood = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetBloodEffect4);
  if (!blood) {
    report(w, "gkEne_SetBloodEffect4 (en03)");
    return;
  }
  const NJS_VECTOR direction{w->dvx, w->dvy, w->dvz};
  blood(&at, &direction, colour, count, type);
}

void mince(ORVEK_ENEMY_WORK* w, std::int32_t type, std::int32_t count) {
  if (const auto m = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetMinceEffect))
    m(w, type, count);
  else
    report(w, "gkEne_SetMinceEffect (en03)");
}

bool in(std::int32_t v, std::initializer_list<std::int32_t> list) {
  for (std::int32_t x : list)
    if (x == v) return true;
  return false;
}

// The bookkeeping of a hit: the damage, its side and the pools; false when
// the handling ends here.
bool take_hit(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, bool check) {
  // Cleared first, so that a hit whose handling ends early below is not taken a second time.
  w->flg &= ~kHit;
  orvek_enemy_calc_damage(w, kEn03Weapons, 21, kEn03Objects, 38);
  std::uint32_t& comb = family_work::comb_flg(*w);
  // Both side bits are replaced, so just one of 0x8, the front, and 0x4 is set afterwards, and
  // gkEne03_ReactionChoice can read 0x4 alone.
  comb = (comb & ~0xCu) | (gkEne03_CheckHitSide(w, e.matrix) ? 0x8u : 0x4u);
  const std::int32_t dmg = family_work::dmg(*w);
  // Weapon 16 without flg2 bit 0x4 costs hit points only when the count is 1; on other counts the
  // handling ends here with both pools untouched.
  if (w->wpnr_no == 16 && !(w->flg2 & 0x4) && family_work::comb_cnt(*w) != 1) return false;
  const bool front = (comb & 0x8u) != 0;
  Player p{};
  if ((check || !front) && !read_player(w, p)) return false;
  // With the low type bit set there is one pool, hp. Otherwise a front hit costs lower_hp alone,
  // and a hit from the other side costs hp, plus lower_hp when the body is on face 0 and the
  // player's hold bit 0x8 is clear. A front hit of 20 on pools of 100 each leaves lower_hp at 80
  // and hp at 100. The damage is widened before the minus, so that even the lowest 32-bit value
  // can be negated.
  if (w->type & 1) {
    w->hp = wrap_add(w->hp, -std::int64_t{dmg});
  } else if (front) {
    e.lower_hp = wrap_add(e.lower_hp, -std::int64_t{dmg});
  } else {
    if (e.face == 0 && !(p.hold_word & 0x8u)) e.lower_hp = wrap_add(e.lower_hp, -std::int64_t{dmg});
    w->hp = wrap_add(w->hp, -std::int64_t{dmg});
  }
  const bool soft17 = w->wpnr_no == 17 && !(w->flg2 & 0x4);
  // Only with check set does weapon 20 kill, by putting hp below 0 whatever the damage was. Weapon
  // 17 without flg2 bit 0x4 has cost its points by now but leaves no hit mark, and with check set
  // it ends the handling here.
  if (check) {
    if (w->wpnr_no == 20) w->hp = -1;
    if (soft17) return false;
  }
  if (!soft17) gkEne03_HitMark(w);
  return true;
}

void leg_loss(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  if (!(family_work::dmg(*w) > 15) || !in(w->wpnr_no, {11, 14, 15, 16, 20})) return;
  float u = 0;
  if (!draw(w, u) || !(u < 0.3f)) return;
  std::int32_t r = 0;
  if (!draw_int(w, r)) return;
  // The bit of value 4 picks the half, legs 0 to 3 or 4 to 7, and the low three bits pick a leg of
  // that same half: r 13 gives first 4 and g 5. A half that has lost a leg loses no more here.
  // Legs 0 and 4 block each other, so that one of the pair stays.
  const int first = (r & 4) ? 4 : 0;
  for (int j = first; j < first + 4; ++j)
    if (e.leg_lost[j]) return;
  const int g = r & 7;
  if (g == 0 && e.leg_lost[4]) return;
  if (g == 4 && e.leg_lost[0]) return;
  gkEne03_LoseLeg(w, g);
  mince(w, 2, 3);
  mince(w, 259, 2);
  gkEne_SetBloodEffect(w, 2, kLegJoints[g], nullptr);
}

// The "falling" of the reactions and deaths: the body moves by its velocity
// while no wall holds it; true once it has landed (the surface the floor).
bool falling(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  // The wall is tested before the step, so a call that moves the body returns false in any case
  // and the landing is acted on in a later call. Rebuilding the matrix for face 0 then drops
  // whatever tilt is left and keeps the heading.
  if (e.wall < 0) {
    fall_step(w, e);
    return false;
  }
  e.face = 0;
  gkEne03_SetWallMatrix(e.matrix, 0);
  return true;
}

// The start of a fall from the surface: the body's velocity, detached.
void detach(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, const NJS_VECTOR& v) {
  e.vel[0] = v.x, e.vel[1] = v.y, e.vel[2] = v.z;
  // A wall of -1 is what makes the later steps move the body by vel instead of treating it as
  // landed.
  e.wall = -1;
  (void)w;
}

// The step-by-step turn away from the surface of DG07 and DD04.
void surface_turn(ORVEK_EN03_EXP& e, std::uint8_t face) {
  // Called once a tick for 8 ticks, this adds up to a half turn from the ceiling, 8 x 4096 =
  // 32768, and to a quarter turn from a wall, 8 x 2048 = 16384.
  switch (face) {
    case 1: orvek::matrix_rotate_x(e.matrix, 4096); break;
    case 2: orvek::matrix_rotate_z(e.matrix, 2048); break;
    case 3: orvek::matrix_rotate_x(e.matrix, 2048); break;
    case 4: orvek::matrix_rotate_z(e.matrix, -2048); break;
    case 5: orvek::matrix_rotate_x(e.matrix, -2048); break;
    default: break;
  }
}

// The velocity of a body thrown off while climbing or hit in the air.
NJS_VECTOR throw_velocity(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  if (w->flg & kClimbing) {
    if (e.face <= 1) return {e.target_dir[0], e.target_dir[1], e.target_dir[2]};
    return row(e, 1);
  }
  NJS_VECTOR d{w->dvx, w->dvy, w->dvz};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A hit direction of length 0 stays 0, and the body then gets no speed. Otherwise the length is
  // taken out first and the sideways part doubled after it: (0, 0, 5) becomes (0, 0, 2).
  if (length > 0.0f) d = {d.x / length, d.y / length, d.z / length};
  return {2.0f * d.x, d.y, 2.0f * d.z};
}

// The upright turn of 8 ticks: the up axis toward (0, 1, 0) by the
// remaining angle over the ticks left, counted in ct1.
void upright_step(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, bool flipped = false) {
  // Dividing by the ticks left, 1/8, then 1/7 and so on to 1/1, gives equal steps and closes the
  // whole remaining angle in the last one. The test also keeps a ct1 of 0 from being divided by.
  if (w->ct1 <= 0) return;
  turn_up_toward(e, {0, 1, 0}, 1.0f / static_cast<float>(w->ct1), flipped);
  --w->ct1;
}

void finish_reaction(ORVEK_ENEMY_WORK* w, std::uint8_t state, bool brain) {
  w->flg &= ~kHit;
  end_state(w, state, brain);
}

// The plain reactions: one motion to its end, root offsets while it plays.
void plain_reaction(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, std::int32_t motion, std::int32_t blend,
                    const RootTable* roots, std::uint8_t state, bool brain, bool motion30) {
  if (w->mode3 == 0) {
    choose_motion(w, motion, blend);
    w->mtn_add = 0x10000;
    w->mode3 = 1;
    return;
  }
  if (w->mode3 != 1) {
    report(w, "gkEne03_DG01: mode3 ausserhalb");
    return;
  }
  // A frm_no of 0 is taken as the end of the motion, which relies on the frame having moved on
  // since the starting call. The offset is added before that test, so the last call applies one
  // too.
  if (roots) gkEne03_AddNullTrans(w, e.matrix, roots->rows, roots->count);
  if (w->frm_no != 0) return;
  if (motion30) choose_motion(w, 30);
  finish_reaction(w, state, brain);
}

void dg02(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  switch (w->mode3) {
    case 0: {
      detach(w, e, {0, -1, 0});
      e.face = 0;
      gkEne03_SetWallMatrix(e.matrix, 0);
      orvek::matrix_rotate_y(e.matrix, 0x8000);
      NJS_VECTOR key{}, turned{};
      if (!gkEne03_MotionRoot(w, 17, 0, &key)) return;
      // The turned root key of the new motion's first frame is taken off the position, so that
      // position plus key gives the old place and the body does not jump. This must follow the
      // turns of the matrix, which decide where the key points.
      orvek::transform_vector(e.matrix, key, turned);
      w->px -= turned.x, w->py -= turned.y, w->pz -= turned.z;
      family_work::mtn_flg(*w) |= 0x100u;
      root_angle_from(w, 17, 0);
      // The wall collision uses wall_r as the radius of the sphere, so the body falls almost as a
      // point; step 3 has to bring back 6 before the state ends.
      w->wall_r = 0.1f;
      choose_motion(w, 17, 10, 45875);
      w->mtn_add = 0x10000;
      w->mode3 = 1;
      return;
    }
    case 1:
      ease_ar(w);
      if (!falling(w, e)) return;
      family_work::mtn_flg(*w) &= ~0x100u;
      choose_motion(w, 18, 0, 0);
      w->flg2 &= ~0x1u;
      w->mode3 = 2;
      return;
    case 2:
      ease_ar(w);
      if (w->frm_no != 0) return;
      choose_motion(w, 16, 0, 0);
      w->mode3 = 3;
      return;
    case 3: {
      const RootTable t = reaction2_table();
      gkEne03_AddNullTrans(w, e.matrix, t.rows, t.count);
      if (w->frm_no != 0) return;
      w->wall_r = 6.0f;
      finish_reaction(w, 3, true);
      return;
    }
    default: report(w, "gkEne03_DG02: mode3 ausserhalb"); return;
  }
}

void dg04(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 == 0) {
    choose_motion(w, 22);
    w->mtn_add = 0x10000;
    NJS_VECTOR at{};
    if (joint_point(w, 2, {0, 3, 4}, at)) {
      blood4(w, at, 1, 9, 2);
      blood4(w, at, 1, 9, 1);
    }
    gkEne_SetBloodEffect(w, 1, 2, nullptr);
    for (int k = 0; k < 6; ++k) {
      float u[3] = {};
      for (float& v : u)
        if (!draw(w, v)) return;
      NJS_VECTOR hit{};
      // For draws from 0 to 1 the point lies at x -2 to 2, y 1 to 5 and z 1 to 7 in the frame of
      // joint 2. It becomes the hit point of the work, because the mince calls below are handed no
      // place of their own.
      if (!joint_point(w, 2, {u[0] * 4 - 2, u[1] * 4 + 1, u[2] * 6 + 1}, hit)) break;
      w->dpx = hit.x, w->dpy = hit.y, w->dpz = hit.z;
      gkEne_SetMinceEffect2(w, 258, 0.3f, 1);
      gkEne_SetMinceEffect2(w, 259, 0.3f, 1);
    }
    // From here on take_hit charges hp alone, and the choices of reaction and death use their
    // branches for a set type bit. A failed draw above returns before this point with mode3 still
    // 0, so the start is then run again.
    w->type = 1;
    family_work::capsule_tbl(*w) = capsule_table(1);
    gkEne03_HideParts(w, 2, 1);
    gkEne_EraseArrow(w, 2);
    w->ct1 = 4;
    w->mode3 = 1;
    return;
  }
  if (w->mode3 != 1) {
    report(w, "gkEne03_DG04: mode3 ausserhalb");
    return;
  }
  if (w->ct1 > 0) {
    --w->ct1;
    float u[3] = {};
    for (float& v : u)
      if (!draw(w, v)) return;
    NJS_VECTOR at{};
    if (joint_point(w, 2, {u[0] * 6 - 3, u[1] * 4 + 1, u[2] * 4 + 2}, at)) blood4(w, at, 1, 9, 1);
  }
  if (w->frm_no == 0) finish_reaction(w, 3, true);
}

void dg07(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  switch (w->mode3) {
    case 0:
      choose_motion(w, 50);
      w->mtn_add = 0;
      detach(w, e, row(e, 1));
      w->ct1 = 8;
      // Keeps the surface the body left, which picks the axis of the eight turns in step 1. The
      // motion stands still meanwhile and a new one starts at the landing.
      w->ct2 = e.face;
      w->mode3 = 1;
      return;
    case 1:
      if (w->ct1 > 0) {
        surface_turn(e, static_cast<std::uint8_t>(w->ct2));
        --w->ct1;
      }
      if (!falling(w, e)) return;
      choose_motion(w, 49, 3);
      w->mtn_add = 0x10000;
      w->flg2 &= ~0x1u;
      w->mode3 = 2;
      return;
    case 2:
      if (w->frm_no == 0) finish_reaction(w, 3, true);
      return;
    default: report(w, "gkEne03_DG07: mode3 ausserhalb"); return;
  }
}

void dg10(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  switch (w->mode3) {
    case 0:
      choose_motion(w, 56);
      w->mtn_add = 0x10000;
      detach(w, e, throw_velocity(w, e));
      if (w->flg & kClimbing) w->flg = (w->flg & ~kFallBits) | 0x30u;
      // Once this many ticks have passed the motion is stopped near its last frame and waits for
      // the landing. Step 2 lets it run on, with root offsets, until it wraps to frame 0.
      w->ct0 = gkEne03_FrameNum(w, 56) - 1;
      w->ct1 = 8;
      w->mode3 = 1;
      return;
    case 1:
      upright_step(w, e);
      if (count_down(w)) w->mtn_add = 0;
      if (!falling(w, e)) return;
      w->flg2 &= ~0x1u;
      w->mtn_add = 0x10000;
      w->mode3 = 2;
      return;
    case 2: {
      const RootTable t = reaction9_table();
      gkEne03_AddNullTrans(w, e.matrix, t.rows, t.count);
      if (w->frm_no != 0) return;
      choose_motion(w, 4, 5);
      finish_reaction(w, 3, true);
      return;
    }
    default: report(w, "gkEne03_DG10: mode3 ausserhalb"); return;
  }
}

// DG11 (upright) and DG12 (upside down): thrown off a climb.
void dg11_12(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, bool upside_down) {
  const char* name = upside_down ? "gkEne03_DG12: mode3 ausserhalb" : "gkEne03_DG11: mode3 ausserhalb";
  switch (w->mode3) {
    case 0: {
      const bool climbing = (w->flg & kClimbing) != 0;
      NJS_VECTOR v = climbing ? throw_velocity(w, e) : NJS_VECTOR{0, 0, 0};
      // Upside down, only the horizontal part of the up axis throws the body off. The speed has to
      // be worked out here, because the half turn further down changes the matrix it is read from.
      if (upside_down) v = climbing ? NJS_VECTOR{e.matrix[4], 0, e.matrix[6]} : NJS_VECTOR{0, 0, 0};
      if (!take_root_pose(w, e, true)) return;
      family_work::mtn_flg(*w) = (family_work::mtn_flg(*w) & ~0x2u) | 0x100u;
      if (upside_down) {
        orvek::matrix_rotate_x(e.matrix, 0x8000);
        NJS_VECTOR key{}, turned{};
        if (gkEne03_MotionRoot(w, 18, 0, &key)) {
          orvek::transform_vector(e.matrix, key, turned);
          w->px -= turned.x, w->py -= turned.y, w->pz -= turned.z;
        }
        choose_motion(w, 18, 30, 45875);
      } else {
        root_angle_from(w, 50, 0);
        choose_motion(w, 50);
      }
      w->mtn_add = 0x10000;
      detach(w, e, v);
      w->wall_r = 3.0f;
      w->flg = (w->flg & ~kFallBits) | 0x30u;
      w->ct1 = 8;
      w->mode3 = 1;
      return;
    }
    case 1: {
      ease_ar(w);
      // A matrix[5] below 0 means that the up axis points down, and the turn is told so anew in
      // each tick.
      upright_step(w, e, e.matrix[5] < 0.0f);
      if (e.wall < 0) {
        fall_step(w, e);
        return;
      }
      float top = 0;
      // Without a top height mode3 stays 1 and the landing is tried again in the next call. With
      // it, the body is set exactly on the wall before the matrix is rebuilt.
      if (!gkEne03_WallTop(w, e.wall, &top)) return;
      w->py = top;
      e.face = 0;
      gkEne03_SetWallMatrix(e.matrix, 0);
      family_work::mtn_flg(*w) &= ~0x100u;
      // The upside-down body keeps motion 18 from the start and goes on to motion 16 in step 2,
      // while the upright one lands with motion 49 and ends after it.
      if (!upside_down) {
        choose_motion(w, 49, 3);
        w->mtn_add = 0x10000;
      }
      w->flg2 &= ~0x1u;
      w->mode3 = 2;
      return;
    }
    case 2:
      ease_ar(w);
      if (w->frm_no != 0) return;
      if (!upside_down) {
        w->wall_r = 6.0f;
        finish_reaction(w, 3, true);
        return;
      }
      choose_motion(w, 16, 0, 0);
      w->mode3 = 3;
      return;
    case 3: {
      const RootTable t = reaction2_table();
      gkEne03_AddNullTrans(w, e.matrix, t.rows, t.count);
      if (w->frm_no != 0) return;
      w->wall_r = 6.0f;
      finish_reaction(w, 1, true);
      return;
    }
    default: report(w, name); return;
  }
}

// The last step of a death: the corpse on the floor with its blood pool.
void lie_down(ORVEK_ENEMY_WORK* w, bool hold_last) {
  // For a motion that may have wrapped to frame 0 this goes back to the last frame, which is 19
  // for a motion of 20. Callers that pass false have stopped by their counter and keep the frame
  // they reached.
  if (hold_last) w->frm_no = frame_fixed(wrap_add(gkEne03_FrameNum(w, w->mtn_no), -1));
  w->mtn_add = 0;
  w->flg &= ~kPlayerPush;
  w->flg2 |= 0x1;
  blood_pool(w);
}

void dd00(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  switch (w->mode3) {
    case 0:
      choose_motion(w, 23, 8);
      w->mtn_add = 0x10000;
      w->mode3 = 1;
      return;
    case 1: {
      const RootTable t = death0_table();
      gkEne03_AddNullTrans(w, e.matrix, t.rows, t.count);
      if (w->frm_no != 0) return;
      choose_motion(w, 24, 0);
      w->mode3 = 2;
      return;
    }
    case 2:
      if (w->frm_no != 0) return;
      lie_down(w, true);
      w->mode3 = 3;
      return;
    case 3: return;
    default: report(w, "gkEne03_DD00: mode3 ausserhalb"); return;
  }
}

// DD01 (from a wall), DD02 (from the ceiling) and DD04 (thrown off): a fall,
// then motion 24 or 49 on the floor.
void death_fall(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, std::int32_t kind) {
  const char* names[] = {"", "gkEne03_DD01: mode3 ausserhalb", "gkEne03_DD02: mode3 ausserhalb", "",
                         "gkEne03_DD04: mode3 ausserhalb"};
  switch (w->mode3) {
    case 0: {
      // Read before the flags are cleared below, because the wall death still asks for it after
      // kClimbBits is gone.
      const bool climbing = (w->flg & kClimbing) != 0;
      NJS_VECTOR v{0, -1, 0};
      if (kind == 1) {
        if (climbing) {
          w->flg &= ~kClimbBits;
          if (!take_root_pose(w, e, true)) return;
        }
        v = row(e, 1);
        v = {0.5f * v.x, 0.5f * v.y, 0.5f * v.z};
      } else if (kind == 4) {
        v = throw_velocity(w, e);
        if (!take_root_pose(w, e, false)) return;
        family_work::mtn_flg(*w) &= ~0x2u;
      }
      family_work::mtn_flg(*w) |= 0x100u;
      if (kind == 4) {
        root_angle_from(w, 50, 0);
        choose_motion(w, 50, 10, 52428);
        w->wall_r = 3.0f;
        w->flg = (w->flg & ~kFallBits) | 0x30u;
        w->ct2 = e.face;
      } else {
        root_angle_from(w, 17, 0);
        choose_motion(w, 17, 10, 45875);
        orvek::matrix_rotate_x(e.matrix, 0x8000);
        NJS_VECTOR key{}, turned{};
        if (gkEne03_MotionRoot(w, 17, 0, &key)) {
          orvek::transform_vector(e.matrix, key, turned);
          w->px -= turned.x, w->py -= turned.y, w->pz -= turned.z;
        }
        if (kind == 1 && climbing) {
          w->opx = w->px, w->opy = w->py, w->opz = w->pz;
          w->flg &= ~kClimbing;
        }
        w->flg &= ~kPlayerPush;
        w->flg2 |= 0x1;
        w->wall_r = 0.1f;
      }
      w->mtn_add = 0x10000;
      detach(w, e, v);
      w->ct1 = 8;
      w->mode3 = 1;
      return;
    }
    case 1: {
      ease_ar(w);
      if (kind == 1) upright_step(w, e, e.matrix[5] < 0.0f);
      if (kind == 4 && w->ct1 > 0) {
        surface_turn(e, static_cast<std::uint8_t>(w->ct2));
        --w->ct1;
      }
      if (e.wall < 0) {
        fall_step(w, e);
        return;
      }
      if (kind == 4) {
        float top = 0;
        if (!gkEne03_WallTop(w, e.wall, &top)) return;
        w->py = top;
      }
      e.face = 0;
      gkEne03_SetWallMatrix(e.matrix, 0);
      family_work::mtn_flg(*w) &= ~0x100u;
      if (kind == 4)
        choose_motion(w, 49, 3);
      else
        choose_motion(w, 24, kind == 2 ? 0 : 10);
      w->mtn_add = 0x10000;
      // Kind 2 counts one tick fewer than the motion has frames, and lie_down then sets the last
      // frame. Kinds 1 and 4 count two fewer and keep the frame they reach. A motion of 40 frames
      // gives 39 or 38.
      w->ct0 = gkEne03_FrameNum(w, w->mtn_no) - (kind == 2 ? 1 : 2);
      w->mode3 = 2;
      return;
    }
    case 2:
      ease_ar(w);
      if (!count_down(w)) return;
      if (kind == 4) {
        w->flg &= ~kPlayerPush;
        w->flg2 |= 0x1;
        w->wall_r = 6.0f;
        // Kind 4 has only played its landing by now. A mode2 of 5 with mode3 0 hands the body to
        // dd05 from its start, which plays motion 27 and lays it down.
        set_modes(w, 4, w->mode1, 5, 0);
        return;
      }
      lie_down(w, kind == 2);
      w->mode3 = 3;
      return;
    case 3: ease_ar(w); return;
    default: report(w, names[kind]); return;
  }
}

void dd03(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  // The burst is done in a single call at mode3 0, and from then on there is nothing left to play.
  if (w->mode3 == 1) return;
  if (w->mode3 != 0) {
    report(w, "gkEne03_DD03: mode3 ausserhalb");
    return;
  }
  w->mtn_no = 0;
  w->frm_no = 0;
  w->mtn_add = 0;
  w->flg = (w->flg & ~kPlayerPush) | kBurst;
  w->flg2 |= 0x1;
  gkEne_SetMinceEffect2(w, 2, 0.5f, 6);
  gkEne_SetMinceEffect2(w, 259, 0.3f, 8);
  blood4(w, position(w), 1, 9, 1);
  blood4(w, position(w), 1, 9, 2);
  // Legs already lost are passed over, as gkEne03_LoseLeg would start their separate works again.
  for (std::int32_t g = 0; g < static_cast<std::int32_t>(kEn03Legs); ++g)
    if (!e.leg_lost[g]) gkEne03_LoseLeg(w, g);
  w->mdflg |= 0x20;
  w->stflg |= 0x8;
  const auto hide = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::node_hide);
  for (std::int32_t object : {1, 2, 31, 32, 33, 34, 35, 36}) {
    if (!hide) {
      report(w, "objP[n].evalflags (en03)");
      return;
    }
    hide(w, object, 1);
    gkEne_EraseArrow(w, object);
  }
  w->mode3 = 1;
}

void dd05(ORVEK_ENEMY_WORK* w) {
  switch (w->mode3) {
    case 0:
      choose_motion(w, 27, 8);
      w->mtn_add = 0x10000;
      // Two short of the frame count, so that the stop comes before the motion wraps and lie_down
      // can leave the frame as it is.
      w->ct0 = gkEne03_FrameNum(w, 27) - 2;
      w->mode3 = 1;
      return;
    case 1:
      if (!count_down(w)) return;
      lie_down(w, false);
      w->mode3 = 2;
      return;
    case 2: return;
    default: report(w, "gkEne03_DD05: mode3 ausserhalb"); return;
  }
}

}  // namespace
}  // namespace en03

std::int32_t gkEne03_MotionRoot(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t frame, orvek::NJS_VECTOR* out) {
  using namespace en03;
  const auto key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_root_key);
  if (!key || !key(w, motion, frame, out)) {
    report(w, "mnwP[mtn].md2P->p[0] (en03)");
    return 0;
  }
  return 1;
}

void gkEne03_LoseLeg(ORVEK_ENEMY_WORK* w, std::int32_t g) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  if (!e || g < 0 || g >= static_cast<std::int32_t>(kEn03Legs)) return;
  // This mark is what keeps leg_loss and dd03 from taking the same leg again. A leg is three
  // joints in a row: the first gets flags 3, the next two get 2. The separate work of the leg, if
  // there is one, starts from the face the body is on now.
  e->leg_lost[g] = 1;
  const std::int32_t j = kLegJoints[g];
  gkEne03_OrPartsFlag(w, j, 3);
  gkEne03_OrPartsFlag(w, j + 1, 2);
  gkEne03_OrPartsFlag(w, j + 2, 2);
  if (e->legs[g]) gkEne03s_Start(e->legs[g], static_cast<std::int8_t>(e->face));
  w->mdflg |= 0x20;
}

std::int32_t gkEne03_DeathChoice(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  // The extension is used unchecked here, so the caller must have made sure that it exists. The
  // order of the tests is their priority: the burst, 3, comes before the place of the body, so
  // with the type bit set a damage of 26 bursts it even while climbing. The number becomes mode2
  // for gkEne03_Dead.
  ORVEK_EN03_EXP& e = *ext(w);
  const bool t1 = (w->type & 1) != 0;
  if (t1 && family_work::dmg(*w) >= 26) return 3;
  if (!t1 && w->wpnr_no == 20) return 3;
  // A climb between two faces that are both other than 0 gives the fall from a wall, 1; with face
  // 0 on either side the body is thrown off by 4.
  if (w->flg & kClimbing) return (e.face != 0 && e.next_face != 0) ? 1 : 4;
  if (e.face == 1) return 2;
  if (e.face >= 2) return 1;
  if (!t1) return in(w->wpnr_no, {5, 6, 11, 14, 15, 16}) ? 0 : 5;
  // With the type bit set and face 0, a body that no wall holds is in the air and needs the fall
  // of 4 first.
  return e.wall >= 0 ? 5 : 4;
}

std::int32_t gkEne03_ReactionChoice(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP& e = *ext(w);
  const std::int32_t dmg = family_work::dmg(*w);
  std::int32_t reaction = 0;
  if (!(w->type & 1)) {
    const std::int32_t wp = w->wpnr_no;
    // The burst needs lower_hp below 0 and a weapon from 5 to 20 other than 7, 17, 18 and 19.
    // Weapons 8, 9 and 12 also need a count of at least 6.
    const bool bursts = e.lower_hp < 0 && wp >= 5 && wp <= 20 && !in(wp, {7, 17, 18, 19}) &&
                        (!in(wp, {8, 9, 12}) || family_work::comb_cnt(*w) >= 6);
    if (bursts) reaction = 4;
    else if (dmg < 30) reaction = 0;
    else if (dmg < 50) reaction = 1;
    else reaction = e.face == 1 ? 2 : 3;
    // The place of the body overrides the choice by damage: a climbing body, or one that no wall
    // holds, gets a fall reaction even after a small hit, and even in place of the burst.
    if (w->flg & kClimbing) {
      float m[16];
      const auto joint = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
      if (!joint || !joint(w, 0, m)) {
        report(w, "mlwP->owP[n].mtx (en03)");
        return -1;
      }
      // m[5] is the height part of the up axis of joint 0, so the pose of the model, not the
      // surface, decides between upright and upside down.
      reaction = m[5] > 0.0f ? 11 : 12;
    } else if (e.wall < 0) {
      reaction = 10;
    }
    return reaction;
  }
  if (dmg < 30) reaction = 0;
  else if (dmg < 50) reaction = 6;
  else if (e.face != 0) reaction = 7;
  else reaction = (family_work::comb_flg(*w) & 0x4u) ? 9 : 8;
  if (w->flg & kClimbing) reaction = 11;
  else if (e.wall < 0) reaction = 10;
  return reaction;
}

void gkEne03_DamageCheck(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  if (!e) return;
  if (!take_hit(w, *e, true)) return;
  leg_loss(w, *e);
  // Only hp kills, and only below 0: a body at exactly 0 still reacts. A lower_hp below 0 leads to
  // the burst reaction instead.
  if (w->hp < 0) {
    w->flg = (w->flg & ~0x20u) | kDying;
    const NJS_VECTOR at = position(w);
    gkEne_CallSE(w, &at, 8977);
    w->mode0 = 4;
    w->mode3 = 0;
    // Chosen while the climbing flags still stand, since gkEne03_Dead runs the first step of the
    // death at once and that step may clear them.
    w->mode2 = static_cast<std::uint8_t>(gkEne03_DeathChoice(w));
    if (w->flg & kClimbing)
      if (ORVEK_EN03_GROUP* g = group(w)) g->flags &= kEn03GroupClimbing;
    gkEne03_Dead(w);
    return;
  }
  const std::int32_t reaction = gkEne03_ReactionChoice(w);
  // 0 is no reaction and -1 a joint matrix that could not be read; both leave the modes as they
  // were.
  if (reaction <= 0) return;
  w->mode0 = 3;
  w->mode3 = 0;
  w->mode2 = static_cast<std::uint8_t>(reaction);
  if (w->flg & kClimbing)
    if (ORVEK_EN03_GROUP* g = group(w)) g->flags &= kEn03GroupClimbing;
  if (w->type == 0) gkEne21_PlaySE(w, 8976);
  gkEne03_Damage(w);
}

void gkEne03_HitMark(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  if (w->djnt_no < 0 || w->djnt_no > 36) {
    report(w, "gkEne03_HitMark: BloodTbl[epw->djnt_no] hinter der Tabelle");
    return;
  }
  if (w->wpnr_no < 0 || w->wpnr_no > 20) {
    report(w, "gkEne03_HitMark: DmgReact[epw->wpnr_no] hinter der Tabelle");
    return;
  }
  const BloodRow& blood = kBloodTbl[w->djnt_no];
  const DmgReact& react = kDmgReact[w->wpnr_no];
  const std::uint32_t comb = family_work::comb_flg(*w);
  // Bit 0x40 wins over 0x20 when both are set.
  const int v = (comb & 0x40u) ? 2 : (comb & 0x20u) ? 1 : 0;
  if (react.burst[v] != -1) {
    NJS_VECTOR point{};
    if (!blood_point(w, blood, point)) return;
    if (const auto burst = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetBloodEffectBurst))
      burst(w, react.burst[v], w->djnt_no, &point, 0);
    else
      report(w, "gkEne_SetBloodEffectBurst (en03)");
    if (react.joint_blood[v]) gkEne_SetBloodEffect(w, 0, w->djnt_no, &point);
  }
  if ((react.flags & 1) && blood.no_fire == 0) {
    const auto fire = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetFireEffect);
    for (int k = 0; k < 4; ++k) {
      NJS_VECTOR point{};
      if (!blood_point(w, blood, point)) return;
      float u = 0;
      std::int32_t r = 0;
      if (!draw(w, u) || !draw_int(w, r)) return;
      if (!fire) {
        report(w, "gkEne_SetFireEffect (en03)");
        break;
      }
      // Made unsigned before the remainder, so that a negative r cannot give a negative result.
      // The value runs from 20 to 59: r -1 leaves 15 and gives 35.
      fire(w, w->djnt_no, &point, u * 0.5f + 0.5f, static_cast<std::int32_t>(static_cast<std::uint32_t>(r) % 40u) + 20);
    }
  }
  if (react.flags & 2) {
    NJS_VECTOR point{};
    if (!blood_point(w, blood, point)) return;
    if (const auto acid = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetAcidEffect))
      acid(w, w->djnt_no, &point, 2.0f);
    else
      report(w, "gkEne_SetAcidEffect (en03)");
  }
  if (react.flags & 4) {
    if (const auto colour = module_slot<MatColour>(6)) {
      colour(w, 0xff201010u);
      w->mdflg |= 0x400;
    } else {
      report(w, "npSetAllMatColor (en03)");
    }
  }
}

void gkEne03_Damage(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  if (!e) return;
  // A further hit during a reaction costs points and may leave a mark, but it neither starts a
  // death nor picks a new reaction here; both choices are made in gkEne03_DamageCheck.
  if ((w->flg & kHit) && !take_hit(w, *e, false)) {
    // The further hit's handling ended early; the reaction goes on.
  }
  switch (w->mode2) {
    case 0:
    case 5: break;
    case 1: plain_reaction(w, *e, 20, 10, nullptr, 3, true, false); break;
    case 2: dg02(w, *e); break;
    case 3: plain_reaction(w, *e, 19, 10, nullptr, 3, true, false); break;
    case 4: dg04(w); break;
    case 6: plain_reaction(w, *e, 52, 4, nullptr, 0, true, false); break;
    case 7: dg07(w, *e); break;
    case 8: {
      const RootTable t = reaction8_table();
      plain_reaction(w, *e, 26, 8, &t, 3, false, true);
      break;
    }
    case 9: {
      const RootTable t = reaction9_table();
      plain_reaction(w, *e, 56, 8, &t, 3, false, true);
      break;
    }
    case 10: dg10(w, *e); break;
    case 11: dg11_12(w, *e, false); break;
    case 12: dg11_12(w, *e, true); break;
    default: report(w, "gkEne03_DamageMode2[mode2]"); break;
  }
}

void gkEne03_Dead(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  if (!e) return;
  switch (w->mode2) {
    case 0: dd00(w, *e); break;
    case 1: death_fall(w, *e, 1); break;
    case 2: death_fall(w, *e, 2); break;
    case 3: dd03(w, *e); break;
    case 4: death_fall(w, *e, 4); break;
    case 5: dd05(w); break;
    default: report(w, "gkEne03_DeadMode2[mode2]"); break;
  }
}

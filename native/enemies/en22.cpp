// Family 22's per-tick routine, its init, the mode control, the motion step
// with its sounds and water effects, the step and water checks, the brain and
// the walk and charge states.
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "enemies/en22_support.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_walls.h"

namespace en22 {
namespace {

constexpr std::uint8_t kMirror[43] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 19, 20, 21,
                                      22, 23, 24, 25, 12, 13, 14, 15, 16, 17, 18, 34, 35, 36, 37,
                                      38, 39, 40, 41, 26, 27, 28, 29, 30, 31, 32, 33, 255};
constexpr std::uint8_t kShadowJoints[] = {2, 7, 13, 20, 28, 36, 255};

// The hit capsules of the body: joint a, joint b, radius x 10; 0 ends.
constexpr std::int16_t kBodyCapsules[][3] = {{3, 9, 55}, {2, 4, 50}, {26, 28, 25}, {34, 36, 25},
                                             {12, 14, 25}, {19, 21, 25}, {0, 0, 0}};

// A corner and an extent. The four entries tile the square from 0 to 140 in x and z, and
// gkEne22_GetArea returns their index.
struct Quadrant {
  float x0, z0, w, d;
};
constexpr Quadrant kQuadrants[4] = {{0, 0, 70, 70}, {70, 0, 70, 70}, {0, 70, 70, 70}, {70, 70, 70, 70}};
// Shares its index with kQuadrants: each point lies inside the quadrant of the same number, and
// gkEne22_SetTrgPos depends on that when it skips areas.
constexpr float kWayPoints[4][2] = {{50, 50}, {90, 50}, {50, 90}, {90, 90}};

// count says how many of the two pairs are in use. An unused pair is zero-filled, so without it a
// row such as motion 5 would also match at frame 0.
struct SoundRow {
  std::int32_t motion;
  std::int32_t frame[2];
  std::int32_t code[2];
  std::int32_t count;
};
constexpr SoundRow kSounds[] = {
    {2, {0, 38}, {0x12308, 0x12308}, 2},  {5, {9}, {0x12300}, 1},
    {6, {0, 36}, {0x12308, 0x12308}, 2},  {7, {4}, {0x12308}, 1},
    {8, {0}, {0x12308}, 1},               {9, {10}, {0x1012301}, 1},
    {10, {0, 20}, {0x1002304, 0x12309}, 2}, {11, {0}, {0x1002304}, 1},
    {13, {0}, {0x100230a}, 1},            {19, {0, 85}, {0x12309, 0x1002305}, 2},
    {20, {0}, {0x100230b}, 1},
};

// One motion and frame may appear in several rows, and gkEne22_WaterEffect starts an effect for
// each of them.
struct WaterRow {
  std::uint8_t motion, frame, joint;
};
constexpr WaterRow kFootsteps[] = {{2, 0, 28},  {2, 34, 36}, {5, 17, 2},  {6, 23, 2}, {6, 10, 2},
                                   {9, 37, 4},  {10, 20, 4}, {11, 13, 2}, {13, 8, 2}, {19, 8, 4},
                                   {19, 88, 4}, {20, 16, 3}, {20, 36, 3}};
constexpr WaterRow kSplashes[] = {
    {13, 5, 37},  {13, 6, 35},  {13, 6, 29},  {13, 6, 6},   {13, 7, 2},   {13, 8, 4},   {13, 8, 9},
    {13, 10, 13}, {13, 10, 20}, {10, 0, 2},   {10, 3, 11},  {10, 5, 29},  {10, 5, 9},   {10, 7, 7},
    {10, 10, 37}, {10, 12, 0},  {10, 17, 0},  {11, 3, 28},  {11, 4, 0},   {11, 5, 13},  {11, 6, 7},
    {11, 9, 36},  {11, 10, 20}, {11, 11, 10}, {11, 13, 11}, {19, 5, 2},   {19, 10, 10}, {19, 11, 4},
    {19, 12, 29}, {19, 12, 11}, {19, 16, 37}, {19, 25, 0},  {19, 38, 0},  {19, 51, 0},  {19, 65, 0},
    {19, 77, 29}, {19, 79, 37}, {19, 83, 4},  {19, 88, 2},  {20, 3, 13},  {20, 3, 4},   {20, 4, 20},
    {20, 5, 28},  {20, 5, 36},  {20, 6, 2},   {20, 6, 10},  {20, 24, 2},  {20, 27, 28}, {20, 29, 36},
    {20, 29, 6},  {20, 31, 9},  {20, 45, 3},  {20, 50, 0},  {20, 52, 9},  {20, 52, 28}, {20, 52, 36}};
static_assert(std::size(kSplashes) == 56);

constexpr std::uint8_t kStepJoints[] = {29, 36, 37, 13, 14, 20, 21};

// Reads the player's node 0 and leaves out untouched on failure; the report is left to the caller.
bool player_root(ORVEK_ENEMY_WORK* w, NJS_VECTOR& out) {
  const auto node = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  float m[16];
  if (!node || !node(0, m)) return false;
  out = {m[12], m[13], m[14]};
  return true;
}

void decrement(std::int32_t& counter) {
  if (counter > 0) --counter;
}

void turn_toward_target(ORVEK_ENEMY_WORK* w, const ORVEK_EN22_EXP0* e, std::int32_t step) {
  const NJS_VECTOR t{e->target[0], e->target[1], e->target[2]};
  gkEne_TurnToward(w, &t, step);
}

void add_angle(ORVEK_ENEMY_WORK* w, std::int32_t step) { w->ay = s16(std::int64_t{w->ay} + step); }

std::int32_t turn_step(ORVEK_ENEMY_WORK* w) { return family_work::turn_word(*w); }
// Kept in 16 bits with its sign, which holds the steps of 384 and 768 used here; the sign is the
// turning side.
void set_turn_step(ORVEK_ENEMY_WORK* w, std::int32_t v) { family_work::turn_word(*w) = static_cast<std::int16_t>(v); }

// The side to turn from a wall: the side walls' answer, or the parity of a
// random number (odd turns positive).
std::int32_t side_step(ORVEK_ENEMY_WORK* w, std::int32_t side, std::int32_t step) {
  if (side != 0) return side * step;
  return (rand_int(w) & 1) ? step : -step;
}

}  // namespace

// Changes the caller's copy of the player, so the caller has to store it. The mark lets gkEne22
// run the reaction: 0 leads to gkEne22_PlyDG00, other values to gkEne22_PlyDG01. The hit points
// are not clamped, so 20 become -10.
void shock_player(ORVEK_ENEMY_WORK* w, Player& p, std::uint8_t reaction) {
  p.flg |= 0x4u;
  p.hp = wrap_add(p.hp, -30);
  p.mode0 = 4;
  p.mode1 = 0;
  p.mode2 = reaction;
  p.mode3 = 0;
  if (ORVEK_EN22_EXP0* e = ext(w)) e->shock_mark = 1;
}

}  // namespace en22


std::int32_t gkEne22_Rand(ORVEK_ENEMY_WORK* work) { return en22::rand_int(work); }

void gkEne22_CallSE(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* position, std::int32_t code) {
  using namespace en22;
  if (!work || !position || (work->flg & kMuted)) return;
  const auto se = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::enemy_se);
  const auto current = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_current);
  if (!se || !current) {
    report(work, "RequestEnemySe (en22.c:2609)");
    return;
  }
  // The sound is requested for the table's current work, not for the work passed in.
  se(current(), position, code);
}

void gkEne22_AddSpeed(ORVEK_ENEMY_WORK* work, std::int32_t offset) {
  using namespace en22;
  if (const auto add = en01_callback(&ORVEK_EN01_CALLBACKS::gkAddSpeed))
    add(work, offset);
  else
    report(work, "gkAddSpeed (en22)");
}

std::int32_t gkEne22_IsMotionEnd(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  const auto frames = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!frames) {
    report(work, "mnwP[mtn_no].frm_num (en22)");
    return 0;
  }
  // Frames count from 0, so a motion of 20 frames ends on frame 19.
  return frame_of(work) + 1 == frames(work, work->mtn_no) ? 1 : 0;
}

std::int32_t gkEne22_GetArea(float x, float z) {
  using namespace en22;
  for (std::int32_t i = 0; i < 4; ++i) {
    const Quadrant& q = kQuadrants[i];
    if (gkEne_InRect(x, z, q.x0, q.z0, q.w, q.d)) return i;
  }
  return -1;
}

std::int32_t gkEne22_SameArea(float x1, float z1, float x2, float z2) {
  using namespace en22;
  // Points outside the quadrants get -1, so two of them also compare as the same area.
  return gkEne22_GetArea(x1, z1) == gkEne22_GetArea(x2, z2) ? 1 : 0;
}

void gkEne22(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  if (!work) return;
  gkEne22_ModeControl(work);
  // Fetched after the mode control because gkEne22_Init allocates the record there; without one
  // the rest of the tick is skipped.
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return;
  Player p{};
  if (read_player(work, p, "plp (en22 PlyDG)") && e->shock_mark) {
    // The reactions run only on a player this work put there.
    if (p.mode0 != 4 && p.mode0 != 6)
      e->shock_mark = 0;
    else if (p.mode2 != 0)
      gkEne22_PlyDG01(work, &p);
    else
      gkEne22_PlyDG00(work, &p);
  }
  // The damage was already worked out in gkEne22_ModeControl, so clearing it now makes a hit count
  // for one tick.
  if (work->flg & kHit) {
    std::memset(work->dam, 0, sizeof work->dam);
    work->flg &= ~kHit;
  }
  if (!(work->flg & kCollisionOff)) {
    if ((work->flg & kPlayerPush) && (e->flag & kEn22PlayerCollision)) {
      if (const auto push = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::enemy_player_push))
        push(work);
      else
        report(work, "gkCheckPlayer (en22)");
    }
    gkEne22_CheckWallStep(work);
  }
  // Comes after the movement and the pushes. The joint reads below use these matrices, while the
  // step check of the next tick still sees them from before its own move.
  if (const auto calc = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    calc(work);
  else
    report(work, "gkCalcModel (en22)");
  NJS_VECTOR j{};
  if (joint_or_report(work, 4, j)) {
    work->aox = j.x - work->px;
    work->aoz = j.z - work->pz;
  }
  // The attack capsule runs from joint 3 to joint 9, 2 above the feet.
  const std::pair<std::int32_t, float*> ends[2] = {{3, family_work::wpn_pos0(*work)},
                                                   {9, family_work::wpn_pos1(*work)}};
  for (const auto& [joint, end] : ends) {
    // An end whose joint cannot be read keeps its last position.
    if (!joint_or_report(work, joint, j)) continue;
    end[0] = j.x;
    end[1] = work->py + 2.0f;
    end[2] = j.z;
  }
  family_work::wpn_r(*work) = 5.5f;
  decrement(e->blood_count);
  decrement(e->spark_timer);
  decrement(e->contact);
  gkEne22_LightControl(work);
}

void gkEne22_ModeControl(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  // Needs bit 0x4 of flg set and bit 0x2 clear, and no open shock window. Otherwise the hit passes
  // without damage, and gkEne22 still clears it.
  if (e && (work->flg & 6u) == 4u && !(e->flag & kEn22ShockWindow)) {
    static ORVEK_COMBAT_WEAPON_ROW weapons[22];
    static const ORVEK_COMBAT_OBJECT_ROW objects[42] = {};
    // The initialiser runs once, on the first hit that gets here; rows it does not name stay zero.
    static const bool filled = [] {
      for (int r : {2, 3, 4, 7, 9}) weapons[r] = {40, {10, 8, 5}, 0, 0};
      weapons[5] = {90, {10, 8, 5}, 0, 0};
      weapons[8] = weapons[12] = {160, {10, 8, 5}, 0, 0};
      weapons[10] = {80, {10, 8, 0}, 0, 0};
      return true;
    }();
    (void)filled;
    orvek_enemy_calc_damage(work, weapons, 22, objects, 42);
    if (family_work::dmg(*work) != 0) {
      gkEne22_DamageBlood(work);
      // Damage is counted in the other modes too, but the hit side and the switch to the damage
      // mode are set only while the work moves.
      if (work->mode0 == 1) {
        const NJS_VECTOR v{work->dvx, work->dvy, work->dvz};
        static constexpr std::uint32_t kBits[4] = {0, 0x10, 0x20, 0x30};
        const std::int32_t q = gkEne_GetDirQuadrant(&v, work->ay);
        // The old side is cleared before the new one goes in: quadrant 2 stores 0x20. The mask
        // keeps the index inside the four entries whatever the call returns.
        e->flag = (e->flag & ~kEn22HitQuadrant) | kBits[q & 3];
        gkEne22_SetDamageMode(work);
      }
    }
  }
  // Dispatching after the damage lets a mode set above run in this same tick. Mode 2 does nothing
  // itself, yet its motion still advances below.
  switch (work->mode0) {
    case 0: gkEne22_Init(work); break;
    case 1: gkEne22_Move(work); break;
    case 2: break;
    case 3: gkEne22_Damage(work); break;
    case 4: gkEne22_Die(work); break;
    case 5:
      if (const auto event = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(work);
      else
        report(work, "gkEne_Event (subpl.c:143)");
      break;
    default: report(work, "gkEne22_Mode0[mode0] ausserhalb der Tabelle"); break;
  }
  gkEne22_MotionStep(work);
}

void gkEne22_Init(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  family_work::ar(*work) = 7.0f;
  work->family_196 = 6.0f;
  work->car = 7.0f;
  work->family_212 = 6.0f;
  work->stflg = 0;
  const ORVEK_EN01_CONTEXT* context = orvek_en01_get_context();
  if (!context) report(work, "sys->gm_mode (en22.c:921)");
  // World mode 2 starts with 160 hit points, and the rest, a missing context included, with 250.
  work->hp = context && context->world_mode == 2 ? 160 : 250;
  std::memset(work->dam, 0, sizeof work->dam);
  work->mtn_no = 0;
  family_work::mtn_flg(*work) = 0;
  work->frm_no = 0;
  work->mtn_add = 0;
  work->hokan_count = 0;
  family_work::mirror_tbl(*work) = kMirror;
  if (!work->exp0) {
    const auto alloc = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::world_alloc);
    work->exp0 = alloc ? alloc(sizeof(ORVEK_EN22_EXP0)) : nullptr;
    if (!work->exp0) {
      report(work, "gkEne_CallocWork(0xB0, 8) (en22)");
      // Leaves mode0 at 0, so the setup is tried again on the next tick.
      return;
    }
  } else {
    // Must come before the memset, which would wipe the flag that tells a light is held.
    if (ext(work)->flag & kEn22LightHeld) gkEne22_LightOff(work);
    std::memset(work->exp0, 0, sizeof(ORVEK_EN22_EXP0));
  }
  ORVEK_EN22_EXP0* e = ext(work);
  e->flag |= 0x41;
  e->flash_slot = -1;
  work->flg = (work->flg & ~kCollisionOff) | 0x78u;
  if (!(work->flg & kShadowMade)) {
    if (const auto shadow = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::effect_slot_start))
      shadow(kShadowJoints, work, 4, 4.0f, 4.0f, 8.0f);
    else
      report(work, "gkSetShadow (en22)");
    // Set even after a report, so neither the shadow nor the report is repeated when the work is
    // set up again.
    work->flg |= kShadowMade;
  }
  work->mdflg |= 0x20;
  family_work::capsule_tbl(*work) = kBodyCapsules;
  family_work::joint_list(*work)[0] = 255;
  family_work::joint_count(*work) = 2;
  set_modes(work, 1, 1, 0, 0);
}

std::int32_t gkEne22_MotionStep(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return 0;
  // Taken before the motion advances, so rows for frame 0 of a newly set motion can match.
  const std::int32_t a = frame_of(work);
  std::int32_t result = 0;
  if (const auto motion = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetMotion))
    result = motion(work, work->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*work)));
  else
    report(work, "gkSetMotion (en22)");
  // Refreshed after the mode routines have run, so a state sees the end of its motion one tick
  // later.
  if (result != 0)
    work->flg |= kMotionEnded;
  else
    work->flg &= ~kMotionEnded;
  if (work->mode0 < 5 && (work->stflg & kInWater)) gkEne22_WaterEffect(work, work->mtn_no, a);
  if (work->mtn_no == 9) gkEne22_GetDengekiColorAddr(work, a);
  // A nonzero calc_flg keeps the motion's sounds silent while the motion itself goes on.
  if (family_work::calc_flg(*work) == 0) {
    const NJS_VECTOR at{work->px, work->py, work->pz};
    for (const SoundRow& row : kSounds) {
      if (row.motion != work->mtn_no) continue;
      for (std::int32_t k = 0; k < row.count; ++k)
        if (row.frame[k] == a) gkEne22_CallSE(work, &at, row.code[k]);
    }
  }
  return result;
}

void gkEne22_WaterEffect(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t frame) {
  using namespace en22;
  for (const WaterRow& row : kFootsteps) {
    if (row.motion != motion || row.frame != frame) continue;
    NJS_VECTOR p{};
    if (!joint_or_report(work, row.joint, p)) continue;
    if (const auto effect = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetEffect))
      effect(108, &p, nullptr, nullptr, 15);
    else
      report(work, "gkSetEffect(108) (en22)");
  }
  for (const WaterRow& row : kSplashes) {
    if (row.motion != motion || row.frame != frame) continue;
    // Drawn before the joint is read, so a splash skipped for a missing joint still uses up one
    // random number.
    const float r = rand_fraction(work);
    NJS_VECTOR p{};
    if (!joint_or_report(work, row.joint, p)) continue;
    if (const auto splash = en01_callback(&ORVEK_EN01_CALLBACKS::ground_effect))
      splash(work, &p, 1, 2.0f + r, 0, 0);
    else
      report(work, "gkSetWaterSplash2 (en22)");
  }
}

void gkEne22_CheckWallStep(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return;
  const auto flags = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::system_flags);
  // The water bit is set here and not cleared, so the test stops once it has succeeded;
  // gkEne22_Init resets stflg.
  if (flags && (flags(2) & 0x40u) && !(work->stflg & kInWater)) {
    const NJS_VECTOR at{work->px, work->py, work->pz};
    if (const auto water = en01_callback(&ORVEK_EN01_CALLBACKS::gkCheckWater)) {
      if (water(&at)) work->stflg |= kInWater;
    } else {
      report(work, "gkCheckWater (en22)");
    }
  }
  if ((e->flag & kEn22StepKind) != 1 || !(work->flg & kStepCheck)) return;
  const NJS_VECTOR centre{centre_x(work), work->py, centre_z(work)};
  NJS_VECTOR push{};
  if (gkEne_CheckStepWall(work, &centre, &push, family_work::ar(*work), family_work::ar_h(*work))) {
    work->px += push.x;
    work->py += push.y;
    work->pz += push.z;
  }
  // Joint 28 is tested where its matrix puts it. The joints after it add the body's push, because
  // the matrices date from before that push; corrections made for one joint are not passed on to
  // the next.
  gkEne22_JointStepCheck(work, 28, &push, 2.0f, 0);
  for (const std::uint8_t joint : kStepJoints) gkEne22_JointStepCheck(work, joint, &push, 2.0f, 1);
}

void gkEne22_JointStepCheck(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* push, float radius,
                            std::int32_t add_push) {
  using namespace en22;
  NJS_VECTOR j{};
  if (!joint_or_report(work, joint, j)) return;
  // Uses the work's own height, so a raised limb is tested at the level of the body's origin.
  NJS_VECTOR trial{j.x, work->py, j.z};
  if (add_push && push) trial.x += push->x, trial.z += push->z;
  NJS_VECTOR out{};
  if (gkEne_CheckStepWall(work, &trial, &out, radius, family_work::ar_h(*work))) {
    work->px += out.x;
    work->py += out.y;
    work->pz += out.z;
  }
}

void gkEne22_Move(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return;
  NJS_VECTOR root{};
  if (!player_root(work, root)) {
    report(work, "plp->mlwP->owP[joint].mtx (en22)");
    return;
  }
  // Has to be fresh before the brain and the states run, since both decide by it. Without the
  // player's joint the whole move is skipped for the tick.
  e->dist = family_steps::hdist(centre_x(work), centre_z(work), root.x, root.z);
  // The brain goes first, so a state it picks starts in the same tick; other values of mode1 leave
  // the current state running undisturbed.
  if (work->mode1 == 1) gkEne22_Brain(work);
  switch (work->mode2) {
    case 0: gkEne22_MV00(work); break;
    case 1: gkEne22_MV01(work); break;
    case 2: gkEne22_MV02(work); break;
    case 3:
    case 5:
    case 6: break;
    case 4: gkEne22_MV04(work); break;
    default: report(work, "gkEne22_MoveMode2[mode2] ausserhalb der Tabelle"); break;
  }
  if (e->spark_timer == 0 && work->mode2 != 4) {
    gkEne22_SetSpark(work, 3);
    e->contact = 15;
    // Gives 60 to 89 ticks to the next spark: a draw of 47 leaves 17 and makes 77. gkEne22 counts
    // it down, also during state 4, where no spark is raised.
    e->spark_timer = rand_int(work) % 30 + 60;
    const NJS_VECTOR offset{0.0f, 5.0f, 0.0f};
    gkEne22_SetLight(work, 0, &offset, 0);
    const NJS_VECTOR at{work->px, work->py, work->pz};
    gkEne22_CallSE(work, &at, 0x1012302);
  }
  gkEne22_PlyerHitCheck(work);
}

void gkEne22_Brain(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return;
  // The low five bits of brain count from 0 to 15. The player is searched for on counts 0 to 3; a
  // find sets 0x20, and count 3 turns that into 0x40, which ends the search and shortens the idle
  // wait in gkEne22_MV00. After a miss the counter has to run round to 0 before the next look.
  if (!(e->brain & 0x40)) {
    e->brain |= 0x80;
    const std::uint8_t counter = e->brain & 0x1F;
    if (counter <= 3) {
      const NJS_VECTOR at{work->px, work->py, work->pz};
      if (const auto search = en01_callback(&ORVEK_EN01_CALLBACKS::view_cone_angle)) {
        std::int32_t found = -1;
        if (search(work, &at, work->ay, 18204, &found) && found != -1) e->brain |= 0x20;
      } else {
        report(work, "gkSearchPlayer (en22)");
      }
      if (counter == 3) {
        if (e->brain & 0x20) e->brain |= 0x40;
        e->brain &= static_cast<std::uint8_t>(~0xA0);
      }
    }
    const std::uint8_t next = counter + 1 > 15 ? 0 : counter + 1;
    // Replaces the counter and keeps the three flag bits, including those just changed at count 3.
    e->brain = static_cast<std::uint8_t>((e->brain & 0xE0) | next);
  }
  Player p{};
  if (!read_player(work, p, "plp (en22 Brain)")) return;
  const std::int32_t player_area = gkEne22_GetArea(p.px, p.pz);
  switch (work->mode2) {
    case 1:
      // A target in the player's own area is given up for another one.
      if (gkEne22_GetArea(e->target[0], e->target[2]) == player_area) gkEne22_SetTrgPos(work);
      if (p.flr_no == 0) set_modes(work, work->mode0, 1, 0, 0);
      break;
    case 2:
      // On floor 0 the charge follows the player, so the target moves each tick; on other floors
      // it stays with the way points.
      if (p.flr_no == 0) {
        e->target[0] = p.px;
        e->target[2] = p.pz;
      } else if (gkEne22_GetArea(e->target[0], e->target[2]) == player_area) {
        gkEne22_SetTrgPos(work);
      }
      break;
    case 4:
      if (e->dist < 20.0f) e->flag |= kEn22PlayerClose;
      break;
    case 0:
      // Waits until gkEne22_MV00 has set ct0, which would otherwise still hold a value from the
      // previous state.
      if (work->mode3 == 0) break;
      if (p.flr_no != 0) {
        (work->ct0 = wrap_add(work->ct0, -1));
        if (gkEne22_SameArea(work->px, work->pz, p.px, p.pz) || work->ct0 < 0 || e->dist < 42.0f) {
          gkEne22_SetTrgPos(work);
          std::uint8_t next = 2;
          // A wait that has run out picks walk or charge by parity; leaving early, for a shared
          // area or a distance below 42, means a charge.
          if (work->ct0 < 0) next = (rand_int(work) & 1) ? 1 : 2;
          set_modes(work, work->mode0, 1, next, 0);
          work->ct0 = rand_int(work) % 60 + 120;
        }
      } else if (e->dist <= 40.0f) {
        set_modes(work, work->mode0, 1, 2, 0);
        work->ct0 = rand_int(work) % 60 + 120;
      } else if (!(p.stflg & 0x80000000u)) {
        set_modes(work, work->mode0, 1, 4, 0);
        work->ct0 = rand_int(work) % 60 + 120;
      } else {
        work->ct0 = rand_int(work) % 60 + 120;
      }
      break;
    default: break;
  }
}

// Picks the way point nearest to the work, leaving out its own quadrant and the player's. From
// (30, 30) with the player at (100, 30), points 2 and 3 remain, about 63 and 85 away, so the
// target becomes (50, 90). Returns 0 and keeps the old target when the work stands outside the
// quadrants.
std::int32_t gkEne22_SetTrgPos(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  Player p{};
  if (!e || !read_player(work, p, "plp (en22 SetTrgPos)")) return 0;
  const std::int32_t own = gkEne22_GetArea(work->px, work->pz);
  const std::int32_t theirs = gkEne22_GetArea(p.px, p.pz);
  if (own == -1) return 0;
  std::int32_t best = -1;
  float best_d = 0.0f;
  for (std::int32_t i = 0; i < 4; ++i) {
    if (i == own || i == theirs) continue;
    const float d = family_steps::hdist(kWayPoints[i][0], kWayPoints[i][1], work->px, work->pz);
    if (best < 0 || d < best_d || best_d == 0.0f) {
      best = i;
      best_d = d;
    }
  }
  if (best < 0) return 0;
  e->target[0] = kWayPoints[best][0];
  e->target[1] = 0.0f;
  e->target[2] = kWayPoints[best][1];
  return 1;
}

void gkEne22_MV00(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return;
  if (work->mode3 == 0) {
    gkEne_ChangeMotion(work, 0, 0, 7);
    // The wait is 30 to 89 ticks once the player has been noticed, else 120 to 179. It is counted
    // down in gkEne22_Brain, not here.
    work->ct0 = rand_int(work) % 60 + ((e->brain & 0x40) ? 30 : 120);
    work->mode1 = 1;
    work->mode3 = 1;
  }
  if (motion_ended(work) && (rand_int(work) & 1)) {
    const NJS_VECTOR at{work->px, work->py, work->pz};
    gkEne22_CallSE(work, &at, 0x1012306);
  }
}

// Phases of the walk: 0 and 1 start it, 2 walks to the target, 3 turns from a wall and goes back
// to 2, 4 brakes and returns to idle.
void gkEne22_MV01(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return;
  switch (work->mode3) {
    case 0:
      change_motion(work, 1, 5);
      set_turn_step(work, 384);
      work->ct0 = work->ct1 = 0;
      work->spd = 0.0f;
      work->mode3 = 1;
      [[fallthrough]];
    case 1:
      if (motion_ended(work)) {
        change_motion(work, 2, 0);
        work->mode3 = 2;
        work->ct1 = rand_int(work) % 30 + 40;
      }
      // Reaches full speed after 20 ticks.
      work->spd = std::fmin(work->spd + 0.02f, 0.4f);
      turn_toward_target(work, e, 384);
      gkEne22_AddSpeed(work, 0);
      break;
    case 2:
      if (gkEne_CheckWallAhead(work, 0, 18.0f)) {
        set_turn_step(work, side_step(work, gkEne_CheckSideWallsAhead(work, 18.0f, 0), 384));
        change_motion(work, 2, 5);
        // The turn comes before the test, and the test wants a negative count, so 43 steps of 384
        // are made: 16512, just over a quarter of 0x10000.
        work->ct1 = 42;
        work->mode3 = 3;
        return;
      }
      // Arrival is accepted only at the end of a motion cycle, so the stopping motion does not cut
      // into a stride.
      if (motion_ended(work) && std::fabs(e->target[0] - work->px) < 10.0f &&
          std::fabs(e->target[2] - work->pz) < 10.0f) {
        change_motion(work, 4, 5);
        work->ct1 = 0;
        work->mode3 = 4;
      }
      turn_toward_target(work, e, 384);
      gkEne22_AddSpeed(work, 0);
      break;
    case 3:
      add_angle(work, turn_step(work));
      gkEne22_AddSpeed(work, -turn_step(work));
      if ((work->ct1 = wrap_add(work->ct1, -1)) < 0) {
        work->mode3 = 2;
        work->ct1 = rand_int(work) % 30 + 40;
      }
      break;
    case 4:
      if (motion_ended(work)) to_move(work, 0);
      work->spd = std::fmax(work->spd - 0.02f, 0.0f);
      gkEne22_AddSpeed(work, 0);
      break;
    default: break;
  }
}

namespace en22 {
namespace {

void resume_run(ORVEK_ENEMY_WORK* w) {
  // Read before the motion changes, as the run is resumed with the opposite side mirrored. ct0 at
  // 0 also starts the slowing in phase 2 over from 1.2.
  const bool was = mirrored(w);
  w->ct0 = 0;
  w->mode3 = 2;
  change_motion(w, 6, 5, !was);
}

void start_turning_run(ORVEK_ENEMY_WORK* w, std::int32_t step) {
  set_turn_step(w, step);
  // Turns to the positive side use the mirrored motion, so the step's sign decides both the angle
  // and the picture.
  change_motion(w, 7, 5, step > 0);
  w->mode3 = 4;
}

}  // namespace
}  // namespace en22

// Phases of the charge: 0 and 1 speed up, 2 runs, 3 brakes to idle, 4 and 5 turn off a wall or a
// shocked player, 6 and 7 swing round to the player. The turning phases lead back to 2 through
// resume_run.
void gkEne22_MV02(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  Player p{};
  if (!e || !read_player(work, p, "plp (en22 MV02)")) return;
  switch (work->mode3) {
    case 0:
      set_turn_step(work, 768);
      work->ct0 = 0;
      e->flag |= kEn22Charging;
      // A restarted charge skips the opening motion, runs at full speed at once and keeps its
      // earlier target; the flag is used up here.
      if (e->flag & kEn22RestartCharge) {
        e->flag &= ~kEn22RestartCharge;
        change_motion(work, 6, 5);
        work->ct0 = 0;
        work->spd = 1.2f;
        work->mode3 = 2;
        return;
      }
      change_motion(work, 5, 5);
      e->target[0] = p.px;
      e->target[2] = p.pz;
      work->spd = 0.0f;
      work->mode3 = 1;
      [[fallthrough]];
    case 1:
      if (motion_ended(work)) {
        change_motion(work, 6, 0);
        work->mode3 = 2;
        work->ct0 = 0;
      }
      work->spd = std::fmin(work->spd + 0.05f, 1.2f);
      turn_toward_target(work, e, 768);
      gkEne22_AddSpeed(work, 0);
      break;
    case 2: {
      // Speed drops by 0.01 a tick, from 1.2 to 0.8 in about forty. Then ct0 restarts, so the next
      // tick is fast again, unless the player is off the facing and over 20 away, which leads to
      // phase 6.
      work->spd = 1.2f - 0.01f * static_cast<float>(work->ct0);
      (work->ct0 = wrap_add(work->ct0, 1));
      if (work->spd < 0.8f) {
        work->ct0 = 0;
        work->spd = 0.8f;
        const NJS_VECTOR at{p.px, p.py, p.pz};
        if (gkEne_GetTurnDir(work, &at, 20480) != 0 && e->dist > 20.0f) {
          work->mode3 = 6;
          return;
        }
      }
      if (e->flag & kEn22PlayerShocked) {
        // Cleared as it is used, so one shock causes one turn away, to a random side.
        e->flag &= ~kEn22PlayerShocked;
        start_turning_run(work, (rand_int(work) & 1) ? 768 : -768);
        return;
      }
      if (gkEne_CheckWallAhead(work, 0, 18.0f)) {
        // The side walls are probed from a point 18 units ahead, not from the work itself.
        const NJS_VECTOR ahead{work->px - sin_a(work->ay) * 18.0f, work->py, work->pz - cos_a(work->ay) * 18.0f};
        start_turning_run(work, side_step(work, gkEne_CheckSideWallsAt(work, &ahead, 18.0f, 0), 768));
        return;
      }
      if (p.flr_no == 0 && e->dist >= 40.0f) {
        change_motion(work, 8, 5);
        work->mode3 = 3;
        return;
      }
      // Does not return, so the work still turns and moves this tick before the braking starts.
      if (std::fabs(e->target[0] - work->px) < 5.0f && std::fabs(e->target[2] - work->pz) < 5.0f) {
        change_motion(work, 8, 5);
        work->mode3 = 3;
      }
      turn_toward_target(work, e, 384);
      gkEne22_AddSpeed(work, 0);
      break;
    }
    case 3:
      if (motion_ended(work)) {
        // The charging flag stays up through the braking and falls only with the end of the
        // motion.
        e->flag &= ~kEn22Charging;
        to_move(work, 0);
      }
      work->spd = std::fmax(work->spd - 0.05f, 0.0f);
      gkEne22_AddSpeed(work, 0);
      break;
    case 4:
      // Holds the turning motion on frame 20 while a wall is still ahead. The release below sets
      // mtn_add to one whole frame in 16.16 and can override this in the same tick.
      if (frame_of(work) == 20) work->mtn_add = 0;
      work->spd = std::fmax(work->spd - 0.02f, 0.5f);
      if (gkEne_CheckWallAhead(work, 0, 18.0f) || frame_of(work) < 16) {
        add_angle(work, turn_step(work));
      } else {
        work->mode3 = 5;
        work->mtn_add = 0x10000;
      }
      gkEne22_AddSpeed(work, -turn_step(work));
      break;
    case 5:
      work->spd = std::fmin(work->spd + 0.05f, 1.2f);
      add_angle(work, turn_step(work));
      // Frame 31 of the turning motion is the point where the run takes over.
      if (frame_of(work) == 31) resume_run(work);
      gkEne22_AddSpeed(work, 0);
      break;
    case 6: {
      change_motion(work, 7, 5);
      const std::int32_t d = turn_from(gkEne_Atan2(work->px, work->pz, p.px, p.pz), work->ay);
      std::int32_t turn;
      // Picks the shorter way round and spreads it over small steps: a difference of 0x4000 gives
      // 512 a tick, and 0xC000 gives -512. The mirror bit again goes with the positive side.
      if (d <= 0x8000) {
        family_work::mtn_flg(*work) |= 0x2u;
        turn = d / 32;
      } else {
        turn = -((0x10000 - d) / 32);
      }
      family_work::dir_ay(*work) = turn;
      work->ct0 = 32;
      work->mode3 = 7;
      [[fallthrough]];
    }
    case 7:
      add_angle(work, family_work::dir_ay(*work));
      (work->ct0 = wrap_add(work->ct0, -1));
      work->spd = std::fmax(work->spd - 0.02f, 0.5f);
      // Tested after this tick's turn and decrement, so the swing ends when ct0 drops below zero.
      if (work->ct0 < 0) resume_run(work);
      gkEne22_AddSpeed(work, -turn_step(work));
      break;
    default: break;
  }
}

// Family 19's body: the per-tick routine and its modes, the init, the
// action machinery on the shared action table engine, the sensing of the
// player, the body push-out, the head, the foot anchor and the hit spheres.
#include "enemies/en19.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "enemies/en19_support.h"
#include "enemies/zonzon_geometry.h"

namespace en19 {

// Drives one enemy a tick at a time: gkEne19 picks a routine by mode0, and the init sets up the
// record in exp0 before the control mode takes over. A control tick runs damage, brain and action
// step first, then corrects the position, and rebuilds the model near the end so that joints and
// hit capsule match the final place. The flags word of the record is the shared state: the sensing
// and the motion attributes write it, and the action routines, head and foot anchor act on it.
// Engine calls go through looked-up services; a missing one is reported and its step skipped or
// the routine left. Angles count 65536 to the circle, and frame numbers carry 65536 per frame.
void act_root_turn(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t n);

namespace {

using action_table::ActionRecord;

constexpr std::uint32_t kF = 0x80020;
// Each key pairs the action being left with the one being entered. Rows keyed 255 cover all
// targets 0 to 21 and serve as the fallback in gkEne19_SetAction, so the rows above them are
// exceptions: 4 to 9 has its own row, while 3 to 9 ends at (255, 9). The row count 50 is repeated
// in gkEne19_ActionSearch and must change with the table.
constexpr ActionRecord kActions[50] = {
    {action_table::action_key(4, 9), 8, 4, 0, 8, 1.0f, kF, 9},
    {action_table::action_key(4, 10), 9, 4, 0, 8, 1.0f, kF, 10},
    {action_table::action_key(8, 8), 7, 0, 0, 8, 1.0f, kF, 8},
    {action_table::action_key(9, 4), 4, 38, 0, 8, 1.0f, kF, 4},
    {action_table::action_key(9, 5), 4, 38, 0, 8, 1.0f, kF, 5},
    {action_table::action_key(9, 6), 5, 56, 0, 8, 1.0f, kF, 6},
    {action_table::action_key(10, 4), 4, 4, 0, 8, 1.0f, kF, 4},
    {action_table::action_key(10, 5), 4, 4, 0, 8, 1.0f, kF, 5},
    {action_table::action_key(10, 6), 5, 22, 0, 8, 1.0f, kF, 6},
    {action_table::action_key(11, 0), 0, 0, 0, 32, 1.0f, kF, 0},
    {action_table::action_key(11, 11), 10, 0, 0, 8, 1.0f, kF, 11},
    {action_table::action_key(11, 16), 15, 0, 0, 8, 0.9f, kF, 16},
    {action_table::action_key(14, 5), 4, 40, 0, 6, 1.0f, kF, 5},
    {action_table::action_key(14, 15), 14, 4, 0, 8, 0.9f, kF, 15},
    {action_table::action_key(15, 5), 4, 4, 0, 6, 1.0f, kF, 5},
    {action_table::action_key(15, 14), 13, 4, 0, 8, 0.9f, kF, 14},
    {action_table::action_key(16, 4), 4, 4, 0, 8, 1.0f, kF, 4},
    {action_table::action_key(16, 5), 4, 4, 0, 8, 1.0f, kF, 5},
    {action_table::action_key(16, 6), 5, 26, 0, 8, 1.0f, kF, 6},
    {action_table::action_key(17, 4), 4, 40, 0, 8, 1.0f, kF, 4},
    {action_table::action_key(17, 5), 4, 40, 0, 8, 1.0f, kF, 5},
    {action_table::action_key(17, 6), 5, 58, 0, 10, 1.0f, kF, 6},
    {action_table::action_key(20, 4), 4, 38, 0, 8, 1.0f, kF, 4},
    {action_table::action_key(20, 5), 4, 38, 0, 8, 1.0f, kF, 5},
    {action_table::action_key(254, 0), 0, 0, 0, 0, 1.0f, 0x80000, 0},
    {action_table::action_key(254, 4), 4, 0, 0, 0, 1.0f, 0x80000, 4},
    {action_table::action_key(254, 5), 4, 0, 0, 0, 1.0f, 0x80000, 5},
    {action_table::action_key(254, 6), 5, 0, 0, 0, 1.0f, 0x80000, 5},
    {action_table::action_key(255, 0), 0, 0, 0, 8, 1.0f, kF, 0},
    {action_table::action_key(255, 1), 1, 0, 0, 8, 1.0f, kF, 1},
    {action_table::action_key(255, 2), 2, 0, 0, 8, 1.0f, kF, 2},
    {action_table::action_key(255, 3), 3, 0, 0, 8, 1.0f, kF, 3},
    {action_table::action_key(255, 4), 4, 0, 0, 8, 1.0f, kF, 4},
    {action_table::action_key(255, 5), 4, 0, 0, 8, 1.0f, kF, 5},
    {action_table::action_key(255, 6), 5, 0, 0, 12, 1.0f, kF, 6},
    {action_table::action_key(255, 7), 6, 0, 0, 8, 1.0f, kF, 7},
    {action_table::action_key(255, 8), 7, 0, 0, 16, 1.0f, kF, 8},
    {action_table::action_key(255, 9), 8, 0, 0, 8, 0.95f, kF, 9},
    {action_table::action_key(255, 10), 9, 0, 0, 8, 0.9f, kF, 10},
    {action_table::action_key(255, 11), 10, 0, 0, 16, 1.0f, kF, 11},
    {action_table::action_key(255, 12), 11, 0, 0, 8, 1.0f, kF, 12},
    {action_table::action_key(255, 13), 12, 0, 0, 8, 1.0f, kF, 13},
    {action_table::action_key(255, 14), 13, 0, 0, 8, 1.0f, kF, 14},
    {action_table::action_key(255, 15), 14, 0, 0, 8, 1.0f, kF, 15},
    {action_table::action_key(255, 16), 15, 0, 0, 8, 0.9f, kF, 16},
    {action_table::action_key(255, 17), 16, 0, 0, 8, 0.9f, kF, 17},
    {action_table::action_key(255, 18), 17, 0, 0, 8, 1.0f, kF, 18},
    {action_table::action_key(255, 19), 18, 0, 0, 8, 1.0f, kF, 19},
    {action_table::action_key(255, 20), 19, 0, 0, 8, 1.0f, kF, 20},
    {action_table::action_key(255, 21), 20, 0, 0, 8, 1.0f, kF, 21},
};

constexpr std::int16_t kPartTable[82] = {
    1,  1,  20, 0,  -8, 0,  1,  2,  10, 2,  3,  16, 3,  3,  12, 0,  15, 0,  14, 14, 20, -6, 18, 8,  6,  6,  20,
    6,  18, 8,  4,  5,  9,  5,  5,  12, 0,  9,  0,  7,  8,  9,  8,  9,  9,  9,  9,  15, 14, 0,  0,  15, 16, 9,
    16, 17, 9,  17, 17, 15, -14, 0, 0,  18, 19, 10, 19, 20, 8,  20, 21, 8,  22, 23, 10, 23, 24, 8,  24, 25, 8,  0};
// Maps each index to its partner on the other side: 6-9 swap with 14-17 and 18-21 with 22-25, the
// rest map to themselves. Applying it twice gives back the start, and an edit must keep that.
constexpr std::uint8_t kMirror[26] = {0,  1,  2,  3,  4,  5,  14, 15, 16, 17, 10, 11, 12,
                                      13, 6,  7,  8,  9,  22, 23, 24, 25, 18, 19, 20, 21};
// The joint bytes after the part table: 0x1105, 265 and 5401 as little-endian
// half-words, then 255.
constexpr std::uint8_t kJointBytes[8] = {0x05, 0x11, 0x09, 0x01, 0x19, 0x15, 0xFF, 0x00};

// Rows are the game mode 0 to 3, columns the type 0 to 2; mode 2 with type 1 gives 420. The init
// checks both indexes before reading.
constexpr std::int32_t kHp[4][3] = {{500, 700, 900}, {500, 700, 900}, {300, 420, 540}, {900, 900, 900}};
// Stretches the push-out ellipse along the body's local x only. With car at 6.5, type 0 gets half
// axes of 16.25 by 6.5, the other types 9.75 by 6.5.
constexpr float kBodyScale[3] = {2.5f, 1.5f, 1.5f};
// Per type, the first pair holds the half axes (x, z) for entering reach and the second pair those
// for staying in it. The second pair must be the larger, or the reach flag would flicker at the
// border.
constexpr float kReach[3][4] = {{13.0f, 11.0f, 15.0f, 13.0f}, {11.0f, 15.0f, 13.0f, 17.0f}, {12.0f, 13.0f, 14.0f, 15.0f}};

// The two chains share 0 and 1 and then follow one leg each, 22-25 here and 18-21 below, with 255
// closing the list. They are mirror partners under kMirror.
constexpr std::uint8_t kFootChain24[7] = {0, 1, 22, 23, 24, 25, 255};
constexpr std::uint8_t kFootChain20[7] = {0, 1, 18, 19, 20, 21, 255};

constexpr action_table::StepTexts kStepTexts{"gkSetMotion (en19.c:2844)", "epw->mnwP[mtn_no].frm_num (en19)",
                                             "epw->mnwP[mtn_no] fehlt (en19)",
                                             "gkEne19_ActionMain: frm_num - 1 == 0 (en19.c:2847, divbyzerocheck)"};

ORVEK_EN19_EXP0* rec(void* exp0) { return static_cast<ORVEK_EN19_EXP0*>(exp0); }

// ---- Action routines ----
void act_none(ORVEK_ENEMY_WORK*, void*, std::uint32_t) {}
void act_head_off(ORVEK_ENEMY_WORK*, void* x, std::uint32_t n) {
  if (n == 0) rec(x)->flags &= ~kEn19HeadTrack;
}
void act_head_on(ORVEK_ENEMY_WORK*, void* x, std::uint32_t n) {
  if (n == 0) rec(x)->flags |= kEn19HeadTrack;
}
// The step is chosen again on each call from the bearing the sensing left behind: under 5461
// (about 30 degrees) it is 182, about 1 degree, otherwise 327, about 1.8 degrees. Setting aflags
// bit 0x8 is what makes gkEne19_ActionMain apply the step to the yaw.
void act_walk_turn(ORVEK_ENEMY_WORK*, void* x, std::uint32_t n) {
  ORVEK_EN19_EXP0* e = rec(x);
  if (n == 0) {
    e->flags |= kEn19HeadTrack;
    e->action.aflags |= 0x8;
  }
  e->turn_step = e->bearing < 5461 ? 182 : 327;
}
void act_claw0(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t) { gkEne19_ClawAttack(w, rec(x), 0); }
void act_claw1(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t) { gkEne19_ClawAttack(w, rec(x), 1); }
void act_special(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t n) { gkEne19_SpecialAttack(w, rec(x), n); }
void act_low0(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t) { gkEne19_LowAttack(w, rec(x), 0); }
void act_low1(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t) { gkEne19_LowAttack(w, rec(x), 1); }
void act_rush0(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t n) { gkEne19_RushAttack(w, rec(x), 0, n); }
void act_rush1(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t n) { gkEne19_RushAttack(w, rec(x), 1, n); }
void act_flinch(ORVEK_ENEMY_WORK*, void* x, std::uint32_t n) {
  ORVEK_EN19_EXP0* e = rec(x);
  if (n != 0) return;
  // The flinch is mirrored when the old foot contact was on the first foot.
  e->flags = (e->flags & ~kEn19Mirrored) | ((e->saved.old_flags & kEn19Foot1) ? kEn19Mirrored : 0u);
}
// The side is taken from the flags saved before the action change, because gkEne19_ActionMain
// rewrites the live attribute bits each tick. Both branches set posture 1; they differ only in the
// mirroring.
void act_stagger(ORVEK_ENEMY_WORK*, void* x, std::uint32_t n) {
  ORVEK_EN19_EXP0* e = rec(x);
  if (n != 0) return;
  if (e->saved.old_flags & kEn19Attr8)
    e->flags |= kEn19Posture1 | kEn19Mirrored;
  else
    e->flags = (e->flags | kEn19Posture1) & ~kEn19Mirrored;
}
// Dropping the 0x60 bits also drops 0x40, which gates the player push-out in gkEne19_Control, so a
// collapsed body no longer shoves the player. Posture 1 gives way to posture 2 here; act_posture
// makes the reverse change and act_get_up ends posture 1.
void act_collapse(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t n) {
  if (n != 0) return;
  w->flg &= ~0x60u;
  rec(x)->flags = (rec(x)->flags & ~kEn19Posture1) | kEn19Posture2;
}
void act_get_up(ORVEK_ENEMY_WORK*, void* x, std::uint32_t n) {
  if (n == 0) rec(x)->flags &= ~kEn19Posture1;
}
// The 0x60 bits come back at the start, so the body pushes the player again, but posture 2 is held
// until act_rate reaches 65536.
void act_posture(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t n) {
  ORVEK_EN19_EXP0* e = rec(x);
  if (n == 0) w->flg |= 0x60u;
  if (e->action.act.act_rate >= 65536) e->flags = (e->flags & ~kEn19Posture2) | kEn19Posture1;
}

void e19_set_obj_angle(ORVEK_ENEMY_WORK* w, std::int32_t object, std::int32_t axis, std::int32_t angle, const char* text) {
  if (const auto f = e19_slot_or_report<ObjAng>(w, 5, text)) f(w, object, axis, angle);
}

}  // namespace

// Entries are picked by position, and the count 22 is passed on separately in gkEne19_SetAction.
// Inserting a routine in the middle shifts the ones after it, so the action table has to be
// adjusted along with it.
const action_table::ActionRoutine kActionRoutines[22] = {
    &act_none,   &act_none,  &act_head_off,  &act_none,     &act_head_on, &act_walk_turn, &act_walk_turn, &act_none,
    &act_root_turn, &act_claw0, &act_claw1, &act_special,  &act_low0,    &act_low1,      &act_rush0,     &act_rush1,
    &act_flinch, &act_flinch, &act_stagger, &act_collapse, &act_get_up,  &act_posture};

// On false the contents of m must not be used. The two failures carry different texts: the service
// is missing, or the joint is not in the model.
bool e19_joint_matrix(ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  if (!matrix) {
    e19_report(w, "mlwP->owP[n].mtx (en19)");
    return false;
  }
  if (!matrix(w, joint, m)) {
    e19_report(w, "mlwP->owP[n].mtx ausserhalb des Modells (en19)");
    return false;
  }
  return true;
}

bool e19_player_joint_matrix(ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  if (!matrix) {
    e19_report(w, "plp->mlwP->owP[n].mtx (en19)");
    return false;
  }
  if (!matrix(joint, m)) {
    e19_report(w, "plp->mlwP->owP[n].mtx fehlt (en19)");
    return false;
  }
  return true;
}

// keep masks the old flags and set adds bits: the head code passes ~0x2 with 0 to clear bit 0x2,
// and ~0 with 0x2 to set it.
void e19_joint_flags(ORVEK_ENEMY_WORK* w, std::int32_t joint, std::uint32_t keep, std::uint32_t set) {
  const auto f = e19_slot_or_report<JointFlags>(w, 6, "mlwP->owP[n].flg (en19)");
  if (f && !f(w, joint, keep, set)) e19_report(w, "mlwP->owP[n].flg ausserhalb des Modells (en19)");
}

// kind and sub are written only when the lookup succeeds, so on false the caller's old values
// remain. A floor that is simply not found gives false without a report.
bool e19_floor_kind(ORVEK_ENEMY_WORK* w, std::int32_t floor, float x, float z, const char* text, std::uint8_t& kind,
                std::uint8_t& sub) {
  const auto find = e19_slot_or_report<FloorFind>(w, 9, text);
  ORVEK_WALL record{};
  std::int32_t index = 0;
  if (!find || !find(floor, x, z, &record, &index)) return false;
  kind = record.kind;
  sub = record.group1;
  return true;
}

void e19_blood(ORVEK_ENEMY_WORK* w, std::int32_t n, const NJS_VECTOR& at, const NJS_VECTOR& direction,
           const char* missing) {
  const auto f = e19_slot_or_report<Blood>(w, 24, missing);
  if (!f) return;
  // The link lives on this stack frame, so its address holds only for the length of the call
  // below.
  const BloodLink link{w};
  f(&link, n, &at, &direction, 0);
}

// Moves the enemy by the root keys of its motion instead of by a turn step. The n == 0 call
// freezes the starting pose and matrix, and later calls place the keys relative to that start, so
// the yaw does not pile up from call to call.
void act_root_turn(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t n) {
  ORVEK_EN19_EXP0* e = rec(x);
  // Raised on each call because gkEne19_Control clears it after use. Without it the root object
  // would keep its own angles on top of those written to the work below.
  e->flags |= kEn19Rebase;
  if (n == 0) {
    e->flags &= ~kEn19HeadTrack;
    if (e->flags & kEn19SideA)
      e->flags |= kEn19Mirrored;
    else if (e->flags & kEn19SideB)
      e->flags &= ~kEn19Mirrored;
    // Copies the bytes of px and the two floats behind it without converting them, so px, py and
    // pz must stay adjacent in the work.
    std::memcpy(&e->turn_pose[0], &w->px, 12);
    e->turn_pose[3] = w->ax;
    e->turn_pose[4] = w->ay;
    e->turn_pose[5] = w->az;
    std::memcpy(e->base_mtx, w->mtx, sizeof e->base_mtx);
  }
  const auto angles = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_second_key);
  const auto position = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_root_key);
  if (!angles) e19_report(w, "gkGetObjMotion: md2P->p[1] (en19.c:2134)");
  if (!position) e19_report(w, "gkGetObjMotion: md2P->p[0] (en19.c:2134)");
  NJS_VECTOR a{}, p{};
  // Drops the fraction of the fixed-point frame: 98304 is frame 1.5 and reads key 1.
  const std::int32_t frame = w->frm_no / 65536;
  const bool got_a = angles && angles(w, w->mtn_no, frame, &a);
  const bool got_p = position && position(w, w->mtn_no, frame, &p);
  if (!got_a || !got_p) {
    e19_report(w, "gkGetObjMotion: Wurzelschluessel fehlen, pos/ang uninitialisiert (en19.c:2134, Motion.c:941)");
  } else {
    // The angle key carries three angle words in the vector's place.
    std::int32_t ax = std::bit_cast<std::int32_t>(a.x), ay = std::bit_cast<std::int32_t>(a.y),
                 az = std::bit_cast<std::int32_t>(a.z);
    // Reflects the key across the body's own left-right plane: sideways travel, yaw and roll
    // change sign, while pitch, height and forward travel stay.
    if (e->flags & kEn19Mirrored) {
      p.x = -p.x;
      ay = -ay;
      az = -az;
    }
    w->ax = ax;
    // The starting yaw is added and the sum wrapped to signed 16 bits, so a turn past the half
    // circle carries on from the negative end.
    w->ay = s16(std::int64_t{ay} + e->turn_pose[4]);
    w->az = az;
    const NJS_VECTOR t = apply(e->base_mtx, p);
    // Closes a tenth of the gap per call, so 10 units off target moves 1 and leaves 9. The height
    // py is left alone.
    w->px += (t.x - w->px) * 0.1f;
    w->pz += (t.z - w->pz) * 0.1f;
  }
  // About 0.8 on the 65536 scale: the head, released at the start, begins tracking again for the
  // last fifth of the action.
  if (e->action.act.act_rate > 52427) e->flags |= kEn19HeadTrack;
}


namespace {

using Mode = void (*)(ORVEK_ENEMY_WORK*);
void mode_nothing(ORVEK_ENEMY_WORK*) {}
// Indexed by mode0. The empty entry 4 is caught by the null test in gkEne19 and reported rather
// than called.
constexpr Mode kModes[6] = {&gkEne19_Init, &gkEne19_Control, &mode_nothing, &gkEne19_Stop, nullptr,
                            &gkEne19_EventMode};

// Starts the long-lived effects the flags ask for. Where no effect can be started for the rap or
// the claws, the stored handle is -1, the same value the init gives it.
void start_standing_effects(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e, std::uint32_t flags) {
  if (flags & kEn19Rap) {
    const auto rap = module_slot<Rap>(18);
    if (rap) {
      e->rap_handle = rap(&static_cast<const ORVEK_EN19_RAP*>(e->rap_rec)->part[0]);
    } else {
      e->rap_handle = -1;
      e19_report(w, "gkSetRapEff(310) gkEff30a (en19.c:245)");
    }
  }
  if (flags & kEn19Dust) {
    e->dust_wait = 0;
    if (const auto dust = e19_slot_or_report<Dust>(w, 19, "gkSetRapEff(349) gkEff349 (en19.c:250)"))
      if (dust(w) == 0) e19_report(w, "gkSetRapEff(349): OR_WORK-Pool voll (en19.c:250)");
  }
  if (flags & kEn19Claws) {
    const auto claw = module_slot<Claw>(20);
    // Three claw effects are started but only the handles of parts 10 and 12 are stored; the one
    // for part 11 is not kept.
    for (std::int32_t part = 10; part <= 12; ++part) {
      std::int32_t handle = -1;
      if (!claw) {
        e19_report(w, "gkSetRapEff(312) gkEff30c (en19.c:4796)");
      } else {
        handle = claw(w, 17, part);
        if (handle < 0) e19_report(w, "gkSetRapEff(312): OR_WORK-Pool voll (en19.c:4796)");
      }
      if (part == 10) e->claw_eff[0] = handle;
      if (part == 12) e->claw_eff[1] = handle;
    }
  }
}

}  // namespace

void gkEne19(ORVEK_ENEMY_WORK* w) {
  if (!w) return;
  ORVEK_EN19_EXP0* e = e19_ext(w);
  // Before the init has run a null exp0 is normal, so it is an error only in the other modes.
  if (w->mode0 != 0 && !e) {
    e19_report(w, "gkEne19: exp0 NULL bei mode0 != 0 (en19.c:234)");
    return;
  }
  if (w->mode0 != 0) {
    std::uint32_t gm_flg = 0;
    if (const auto flags = module_slot<GameFlags>(1)) {
      // Flags that can't be read count as 0, which lets the standing effects start.
      if (!flags(&gm_flg)) gm_flg = 0;
    } else {
      e19_report(w, "sys->gm_flg (en19.c:239)");
    }
    if (!w->exp2 && !(gm_flg & 1)) {
      // Here exp2 is a marker and not a pointer: null means the effects are still to be started,
      // all ones means done. It must not be dereferenced. The init sets it back to null, so the
      // effects start once per init, on the first later tick with game flag bit 0 clear.
      w->exp2 = reinterpret_cast<void*>(~std::uintptr_t{0});
      start_standing_effects(w, e, e->flags);
    }
  }
  if (w->mode0 < 6 && kModes[w->mode0]) {
    kModes[w->mode0](w);
    // Stored after the routine has run, so a mode change made inside it is already included: after
    // the init this holds 1, not 0. If the allocation failed, mode0 is still 0 and nothing is
    // written.
    if (w->mode0 != 0 && w->exp0) e19_ext(w)->last_mode0 = w->mode0;
  } else {
    e19_report(w, "gkEne19_Mode0[mode0] ohne Routine (en19.c:21)");
  }
}

// A record left in exp0 is zeroed and used again, so running the init twice does not allocate
// twice. A failed allocation returns before mode0 changes, and the next tick tries again.
void gkEne19_Init(ORVEK_ENEMY_WORK* w) {
  if (w->exp0) {
    std::memset(w->exp0, 0, EN19_EXP0);
  } else {
    const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) {
      e19_report(w, "gkEne_CallocWork (en19)");
      return;
    }
    w->exp0 = alloc(EN19_EXP0);
    if (!w->exp0) {
      e19_report(w, "gkEne_CallocWork: Budget erschoepft (en19.c:293)");
      return;
    }
  }
  ORVEK_EN19_EXP0* e = e19_ext(w);
  w->mode0 = 1;
  w->mode1 = w->mode2 = w->mode3 = 0;
  w->exp2 = nullptr;
  family_work::ar(*w) = 5.0f;
  family_work::ar_h(*w) = 4.0f;
  w->car = 6.5f;
  family_work::car_h(*w) = 4.0f;
  const auto mode = module_slot<GameMode>(0);
  if (!mode) {
    e19_report(w, "sys->gm_mode (en19.c:316)");
    return;
  }
  std::int32_t gm = 0;
  // The table kHp has just four mode rows, so a value outside 0 to 3 must stop here before it is
  // used as an index.
  if (!mode(&gm) || gm < 0 || gm > 3) {
    e19_report(w, "sys->gm_mode ausserhalb En19HpTbl[4] (en19.c:316)");
    return;
  }
  // The type indexes kHp, kBodyScale and kReach below, each with three entries per type.
  if (w->type >= 3) {
    e19_report(w, "epw->type ausserhalb En19HpTbl[][3] (en19.c:316)");
    return;
  }
  w->hp = e->hp_max = kHp[gm][w->type];
  family_work::capsule_tbl(*w) = kPartTable;
  e->body_scale = kBodyScale[w->type];
  w->flg2 |= 1;
  w->stflg |= 0x4000;
  w->mdflg &= ~0x20u;
  family_work::mirror_tbl(*w) = kMirror;
  w->mtn_no = 0;
  family_work::mtn_flg(*w) = 0;
  w->frm_no = w->mtn_add = w->hokan_rate = w->hokan_count = 0;
  // Among the bits set are 0x10 for the wall check and 0x60, whose 0x40 enables the player
  // push-out in gkEne19_Control. The cleared 0x2 is the bit gkEne19_Stop sets.
  w->flg = (w->flg | 0x178u) & ~0x2u;
  std::memcpy(family_work::joint_list(*w), kJointBytes, sizeof kJointBytes);
  family_work::joint_count(*w) = 4;
  e->epw = w;
  // With the radius below this shapes the hit capsule: gkEne19_CalcModel starts it at joint 4 and
  // gives it radius 3.
  e->hit_joint_base = 4;
  e->hit_radius = 3.0f;
  e->rage_timer = 3600;
  e->rap_rec = w->type == 1 ? &kRapA : &kRapB;
  std::memcpy(e->reach, kReach[w->type], sizeof e->reach);
  e->rap_handle = -1;
  e->claw_eff[0] = e->claw_eff[1] = -1;
  // The bit lives in the work and outlasts the record, so a second init does not ask for another
  // shadow.
  if (!(w->flg & 0x800)) {
    w->flg |= 0x800;
    if (const auto shadow = e19_slot_or_report<Shadow>(w, 17, "wnSetShadow gkEff304 (en19.c:372)")) {
      if (shadow(w, 24, 20, 2, 2.0f, 3.0f) < 0) e19_report(w, "wnSetShadow: eff-Pool voll (en19.c:372)");
    }
  }
  // Saves the rest positions of objects 10 to 13 for gkEne19_ResetParts. This has to come before
  // the type 0 block below, which moves the same objects and would otherwise have its moved places
  // saved as rest.
  for (std::int32_t i = 0; i < 4; ++i) {
    NJS_VECTOR p{};
    if (!gkEne19_GetObjPos(w, 10 + i, &p)) return;
    e->part_pos[i][0] = p.x, e->part_pos[i][1] = p.y, e->part_pos[i][2] = p.z;
  }
  if (w->type == 0) {
    const NJS_VECTOR aside{-1.0f, 0, 0}, out{3.0f, 0, 0};
    for (std::int32_t n = 10; n <= 12; ++n) gkEne19_SetObjPos(w, n, &aside);
    gkEne19_SetObjPos(w, 13, &out);
    for (std::int32_t n = 10; n <= 13; ++n) e19_joint_flags(w, n, ~0u, 0x2);
    // Rounds the yaw down to a multiple of 256, about 1.4 degrees: 0x1234 becomes 0x1200.
    w->ay &= ~0xFF;
  }
  if (const auto rm = e19_slot_or_report<RoomFlags>(w, 2, "sys->rm_flg (en19)")) rm(0, 0x1F);
  gkEne19_SetAction(w, e, 0);
  e->act_rows = 17;
  e->act_tbl = orvek_en19_player_rows();
  e->ply_row = -1;
  // Types 1 and 2 get different sets, bits 28-30 and bits 29-31, and type 0 gets none. The sensing
  // clears 0xF000000 each time, which is bits 24 to 27 and so leaves these standing.
  if (w->type == 1) e->flags |= 0x70000000u;
  if (w->type == 2) e->flags |= 0xE0000000u;
}

// The order matters. Damage comes before the brain so the brain decides on the current state, and
// the action step follows the brain so a new action runs in the same tick. Turning and pushing all
// come before gkEne19_CalcModel, so the model is built from the corrected position.
void gkEne19_Control(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN19_EXP0* e = e19_ext(w);
  gkEne19_DmgCheck(w, e);
  static constexpr Mode kBrains[3] = {&gkEne19_Brain0, &gkEne19_Brain1, &gkEne19_Brain2};
  if (w->type >= 3) {
    e19_report(w, "gkEne19_BrainType[type] ausserhalb (en19.c:446)");
    return;
  }
  kBrains[w->type](w);
  gkEne19_ActionMain(w, e);
  // act_root_turn has already put the root's angles into the work, so the root object's own are
  // zeroed or the turn would show twice. Its x and z offsets shrink to a quarter, 4 becoming 1,
  // while the height is kept.
  if (e->flags & kEn19Rebase) {
    NJS_VECTOR root{};
    gkEne19_GetObjPos(w, 0, &root);
    const auto angle = module_slot<ObjAng>(5);
    if (!angle) {
      e19_report(w, "mlwP->objP[0].ang (en19.c:454)");
      return;
    }
    for (std::int32_t axis = 0; axis < 3; ++axis) angle(w, 0, axis, 0);
    const NJS_VECTOR rebased{root.x * 0.25f, root.y, root.z * 0.25f};
    gkEne19_SetObjPos(w, 0, &rebased);
    e->flags &= ~kEn19Rebase;
  }
  // Has to follow gkEne19_ActionMain, which sets the foot contact bits for this frame that the
  // anchor relies on.
  if (e->flags & kEn19Anchor) gkEne19_CalcFixOffset(w, e);
  gkEne19_PlaySound(w, e);
  gkEne19_LookAt(w, e, (e->flags & kEn19HeadTrack) ? 1 : 0);
  if (w->type == 1 || w->type == 2) {
    const auto push = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_player_push);
    if (!push) {
      e19_report(w, "gkCheckPlayer (en19.c:473)");
      return;
    }
    push(w);
  }
  const auto apart = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_push_apart);
  if (!apart) {
    e19_report(w, "gkCheckEnemies (en19.c:476)");
    return;
  }
  apart(w);
  // Walls are checked after the pushes, since a push may have moved the enemy into one.
  if (w->flg & 0x10) {
    const auto walls = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::work_check_walls);
    if (!walls) {
      e19_report(w, "gkCheckWall (en19.c:480)");
      return;
    }
    walls(w);
  }
  // Moves the player out of the body, not the body away from the player. The ellipse lies in the
  // root joint's frame and is widened along local x by the type's body scale.
  if (w->flg & 0x40) {
    Player p{};
    float m[16];
    if (!e19_read_player(w, p) || !e19_joint_matrix(w, 0, m)) return;
    NJS_VECTOR at{p.px, p.py, p.pz};
    if (gkEne19_PushOutEllipse(m, w->car * e->body_scale, w->car, &at, p.reach[0])) {
      // The player has just been displaced, so the walls are tested at the new place, with one
      // unit added to the radius, before the result is written back.
      if (const auto wall = e19_slot_or_report<WallPush>(w, 13, "gkCheckWall(plp) (en19.c:498)"))
        wall(&at, p.reach[0] + 1.0f, 1.0f);
      // Only x and z go back to the player; the height stays as read. The two values are also
      // written to the player's extension at 72 and 80 so both copies agree.
      p.px = at.x, p.pz = at.z;
      e19_write_player(w, p);
      if (const auto pexp = e19_slot_or_report<ExtFloat>(w, 14, "PEXP0_F(72/80) (en19.c:503)")) {
        pexp(72, p.px);
        pexp(80, p.pz);
      }
    }
  }
  gkEne19_CalcModel(w, e);
  gkEne_PlyActionMain(w, e);
}

// Halts the motion by zeroing its advance. The model is not rebuilt in this mode.
void gkEne19_Stop(ORVEK_ENEMY_WORK* w) {
  w->flg |= 0x2;
  w->mtn_add = 0;
}

void gkEne19_EventMode(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN19_EXP0* e = e19_ext(w);
  // Takes the same way as the off branch of gkEne19_LookAt, which does not run in this mode;
  // otherwise a head turn from the last control tick would stay switched on.
  e->flags &= ~kEn19HeadTrack;
  e19_joint_flags(w, 4, ~0x2u, 0);
  e19_joint_flags(w, 5, ~0x2u, 0);
  const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event);
  if (!event) {
    e19_report(w, "gkEne_Event (en19.c:535)");
    return;
  }
  event(w);
  const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!motion) {
    e19_report(w, "gkSetMotion (en19.c:537)");
    return;
  }
  // mtn_add and the motion flags are read after the event call, so changes the event made to them
  // take effect in this tick.
  motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
  gkEne19_CalcModel(w, e);
}

const action_table::ActionRecord* gkEne19_ActionSearch(ORVEK_ENEMY_WORK* w, std::int32_t from, std::int32_t to) {
  const action_table::Found f = action_table::search(kActions, 50, from, to);
  if (f.past_end && w) e19_report(w, "gkEne19_ActionSearch: En19ActTbl[50] ausserhalb (en19.c:2664)");
  return f.record;
}

// Looks first for a row from the current action, then for a 255 row. Returns 0 and leaves the
// running action untouched when neither exists, so callers can tell a refused change from a
// started one.
std::int32_t gkEne19_SetAction(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e, std::int32_t action) {
  const action_table::ActionRecord* r = gkEne19_ActionSearch(w, e->action.act.act_no, action);
  // The fallback is skipped when the action asked for is already running. Asking again each tick
  // therefore does not restart it, unless the table has a row from the action to itself, as for 8
  // and 11.
  if (!r && action != e->action.act.act_no) r = gkEne19_ActionSearch(w, 255, action);
  if (!r) return 0;
  action_table::start(w, e->action, e->saved, e->flags, *r, action, kActionRoutines, 22);
  e->flags &= ~0x38000u;
  if (r->flags & action_table::kAnchor) e->flags |= kEn19Anchor;
  return 1;
}

// Turns the attribute word of the current motion frame into flags before the action routine runs,
// so the routine sees this frame's foot contact and attack window. A word of 0x1209 gives sound
// 0x12, kEn19Foot2 and kEn19Attr8. If the word can't be read it counts as 0, and sound and flags
// are cleared.
void gkEne19_ActionMain(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  std::int32_t word = 0;
  if (const auto attr = module_slot<MotionAttr>(7)) {
    if (!attr(w, w->mtn_no, w->frm_no / 65536, &word)) {
      e19_report(w, "mnwP[mtn_no].atrP[frm_no/65536] ausserhalb der Tabelle (en19.c:3815)");
      word = 0;
    }
  } else {
    e19_report(w, "mnwP[mtn_no].atrP (en19.c:3813)");
  }
  e->snd_no = (word >> 8) & 0xFF;
  std::uint32_t f = e->flags & ~(kEn19Foot1 | kEn19Foot2 | kEn19Attr8 | kEn19Attr4 | kEn19AttackWindow |
                                 kEn19Uninterruptible);
  // Bit 0x2 wins over 0x1, and 0x8 over 0x4, so at most one flag of each pair is set.
  if (word & 0x2)
    f |= kEn19Foot1;
  else if (word & 0x1)
    f |= kEn19Foot2;
  if (word & 0x8)
    f |= kEn19Attr8;
  else if (word & 0x4)
    f |= kEn19Attr4;
  if (word & 0x10) f |= kEn19AttackWindow;
  if (word & 0x20) f |= kEn19Uninterruptible;
  e->flags = f;
  action_table::run_routine(w, e, e->action);
  if (e->action.aflags & 0x8) {
    // Limits the step to the angle still open, so the body does not swing past the target: with a
    // bearing of 100 and a step of 182 it turns 100.
    const std::int32_t step = std::min(e->bearing, e->turn_step);
    if (e->flags & kEn19SideA) w->ay = s16(std::int64_t{w->ay} + step);
    if (e->flags & kEn19SideB) w->ay = s16(std::int64_t{w->ay} - step);
  }
  // Copied after the routine, which may have changed the mirroring, and before the motion is
  // stepped.
  family_work::mtn_flg(*w) = (family_work::mtn_flg(*w) & ~0x2u) | ((e->flags & kEn19Mirrored) ? 0x2u : 0u);
  action_table::step_motion(w, e->action, kStepTexts);
}

void gkEne19_SearchPlayer(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  Player p{};
  if (!e19_read_player(w, p)) return;
  e19_sense_player(w, e, p);
}

// Measures two points: target_dist, bearing and reach refer to the stored target, ply_dist and
// face_diff to the player itself. The two differ when the target is not the player.
void e19_sense_player(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e, const Player& p) {
  // The down bit follows the player: it is held while the targeted player is
  // dead or lying, and cleared once it stands again.
  e->flags &= ~kEn19PlayerDown;
  if ((e->flags & kEn19TargetPlayer) && (p.hp < 0 || (p.flg & 0x2))) e->flags |= kEn19PlayerDown;
  const float dx = w->px - e->target[0], dy = w->py - e->target[1], dz = w->pz - e->target[2];
  e->target_dist = std::sqrt(dx * dx + dy * dy + dz * dz);
  // The bands build on each other: a distance of 18 sets the 10 and 17 bits but not 20 or 25.
  e->flags &= ~(kEn19Dist10 | kEn19Dist20 | kEn19Dist25 | kEn19Dist17);
  if (e->target_dist >= 10.0f) e->flags |= kEn19Dist10;
  if (e->target_dist >= 20.0f) e->flags |= kEn19Dist20;
  if (e->target_dist >= 25.0f) e->flags |= kEn19Dist25;
  if (e->target_dist >= 17.0f) e->flags |= kEn19Dist17;
  const float qx = w->px - p.px, qy = w->py - p.py, qz = w->pz - p.pz;
  e->ply_dist = std::sqrt(qx * qx + qy * qy + qz * qz);
  const std::int32_t d = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.ay) - static_cast<std::uint32_t>(w->ay));
  // Past the half circle the value becomes a magnitude with the top bit as its sign mark, not a
  // negative number: a difference of 49152 is stored as 0x80004000. Readers must mask out the top
  // bit to get the 16384.
  e->face_diff = (d & 0x8000) ? static_cast<std::int32_t>((65536u - static_cast<std::uint32_t>(d)) | 0x80000000u) : d;
  // The vector runs from the target to the enemy, matching a yaw whose forward direction is the
  // negative axis, as the minus signs in gkEne19_CalcFixOffset show. The wrap picks the short way
  // round: angle 1000 against yaw 65000 gives 1536, not -64000.
  const std::int32_t m = s16(std::int64_t{orvek::radians_to_angle(std::atan2(dx, dz))} - w->ay);
  e->bearing = m < 0 ? -m : m;
  e->flags &= ~(kEn19SideA | kEn19SideB | 0xF000000u);
  // A difference of exactly zero counts as side A, so one of the two side bits is set after each
  // sensing and the turning code has a direction.
  e->flags |= m < 0 ? kEn19SideB : kEn19SideA;
  if (e->bearing > 5460) e->flags |= kEn19Bear30;
  if (e->bearing > 16383) e->flags |= kEn19Bear90;
  if (e->bearing > 21844) e->flags |= kEn19Bear120;
  if (e->bearing > 27305) e->flags |= kEn19Bear150;
  float mtx[16];
  // Without the root matrix the reach bits keep their earlier values, while distances and bearing
  // are already new.
  if (!e19_joint_matrix(w, 0, mtx)) return;
  e->flags &= ~kEn19ReachNow;
  const float rx = e->target[0] - mtx[12], rz = e->target[2] - mtx[14];
  // Multiplying by the matrix axes turns the world offset into the body's own x and z. Height
  // plays no part in the reach.
  const float lx = rx * mtx[0] + rz * mtx[2], lz = rx * mtx[8] + rz * mtx[10];
  const auto inside = [&](float a, float b) { return (lx * lx) / (a * a) + (lz * lz) / (b * b) <= 1.0f; };
  // Entering and leaving use different ellipses. For type 0, a target 14 units off along local x
  // is outside the entry axis of 13 but inside the stay axis of 15, so it counts as reachable only
  // if it already was.
  if (e->flags & kEn19InReach) {
    if (inside(e->reach[2], e->reach[3]))
      e->flags |= kEn19ReachNow;
    else
      e->flags &= ~kEn19InReach;
  } else if (inside(e->reach[0], e->reach[1])) {
    e->flags |= kEn19ReachNow | kEn19InReach;
  }
}

// Keeps a point of radius c outside an ellipse with half axes a and b around m, in the ground
// plane. With the identity, a 16.25, b 6.5, c 2 and a point at z 5, the border lies at 6.5, the
// limit is the root of 42.25 + 4, and the point lands at about z 6.8. The point's x and z are
// overwritten in both cases, so use them only when 1 is returned.
std::int32_t gkEne19_PushOutEllipse(const float* m, float a, float b, NJS_VECTOR* point, float c) {
  static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  if (!point) return 0;
  if (!m) m = kIdentity;
  const float rx = point->x - m[12], rz = point->z - m[14];
  const float g = rx * rx + rz * rz;
  // The point in the local frame, flattened.
  float qx = rx * m[0] + rz * m[2], qz = rx * m[8] + rz * m[10];
  if (a != 0) qx /= a;
  if (b != 0) qz /= b;
  float len = std::sqrt(qx * qx + qz * qz);
  // Written as a negated comparison so that a NaN length also takes this branch, along with zero.
  if (!(len > 0) || !std::isfinite(len)) {
    // On the axis itself there is no direction: push along the local z.
    qx = 0, qz = 1, len = 1;
  }
  qx = qx / len * a;
  qz = qz / len * b;
  const float o = qx * qx + qz * qz + c * c;
  bool inside = g < o;
  if (inside) {
    const float q = std::sqrt(qx * qx + qz * qz);
    const float s = q > 0 ? std::sqrt(o) / q : 0.0f;
    qx *= s, qz *= s;
  }
  // Back to world; the point keeps its own height.
  point->x = qx * m[0] + qz * m[8] + m[12];
  point->z = qx * m[2] + qz * m[10] + m[14];
  return inside ? 1 : 0;
}

void gkEne19_LookAt(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e, std::int32_t on) {
  if (!on) {
    e19_joint_flags(w, 4, ~0x2u, 0);
    e19_joint_flags(w, 5, ~0x2u, 0);
    return;
  }
  float m[16];
  if (!e19_joint_matrix(w, 5, m)) return;
  std::int32_t angles[3] = {};
  const auto read = e19_slot_or_report<ObjRead>(w, 3, "mlwP->objP[n] (en19)");
  if (!read) return;
  if (!read(w, 5, nullptr, angles)) {
    e19_report(w, "mlwP->objP[n] ausserhalb des Modells (en19)");
    return;
  }
  // Starts from the angle the head has now, so the turn is eased over several ticks instead of
  // jumping.
  std::int32_t a = angles[1];
  const std::int32_t goal = gkEne_Atan2(m[12], m[14], e->target[0], e->target[2]);
  // The remaining difference is wrapped before the division, so the head goes the short way. A
  // difference of 8000 moves it 1000 in this call; one below 8 divides to 0 and leaves it still.
  a += s16(std::int64_t{goal} - w->ay - a) / 8;
  // Limits the head to about 40 degrees either side of the body, even when the target is behind
  // it.
  a = std::clamp(a, -7281, 7281);
  e19_set_obj_angle(w, 5, 1, a, "mlwP->objP[5].ang[1] (en19.c:3078)");
  e19_set_obj_angle(w, 6, 1, 0, "mlwP->objP[5].ang[1] (en19.c:3078)");
  e19_joint_flags(w, 4, ~0u, 0x2);
  e19_joint_flags(w, 5, ~0u, 0x2);
}

// Keeps the standing foot in place by shifting the whole enemy against the foot's movement.
// fix_vel carries over between ticks, so the motion runs on when neither foot touches the ground.
void gkEne19_CalcFixOffset(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  NJS_VECTOR v{e->fix_vel[0], e->fix_vel[1], e->fix_vel[2]};
  const std::uint32_t contact = e->flags & (kEn19Foot1 | kEn19Foot2);
  if (contact) {
    bool second = contact == kEn19Foot2;
    // A mirrored motion puts the contact on the other leg, so the chain has to swap with it.
    if (e->flags & kEn19Mirrored) second = !second;
    const auto fix = module_slot<FixOffset>(8);
    if (!fix || !fix(w, second ? kFootChain20 : kFootChain24, &v)) {
      e19_report(w, "gkCalcFixOffset (en19.c:3002)");
      return;
    }
  } else {
    const float l2 = v.x * v.x + v.y * v.y + v.z * v.z;
    // The test is on the squared length: a drift longer than 0.5 is cut to length 0.25, a shorter
    // one loses 4 percent per call, so 0.4 becomes 0.384.
    if (l2 > 0.25f) {
      const float s = 0.25f / std::sqrt(l2);
      v = {v.x * s, v.y * s, v.z * s};
    } else {
      v = {v.x * 0.96f, v.y * 0.96f, v.z * 0.96f};
    }
  }
  e->fix_vel[0] = v.x, e->fix_vel[1] = v.y, e->fix_vel[2] = v.z;
  // Only the part along the facing axis moves the work.
  const float s = sin_a(w->ay), c = cos_a(w->ay);
  // The sideways part is dropped here. With yaw 0 the axis is z: an offset of 0.2 in z lowers pz
  // by 0.2, and its x part changes nothing.
  const float along = v.x * s + v.z * c;
  w->px -= s * along;
  w->pz -= c * along;
}

void gkEne19_CalcModel(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!calc) {
    e19_report(w, "gkCalcModel (en19.c:3171)");
    return;
  }
  // Must run before the joints are read below, or the capsule would be built from the old pose.
  calc(w);
  NJS_VECTOR a{}, b{}, c{};
  // If one joint can't be read, the capsule of the tick before stays whole instead of being half
  // updated.
  if (!gkEne19_GetJointPos(w, e->hit_joint_base, &a) || !gkEne19_GetJointPos(w, 19, &b) ||
      !gkEne19_GetJointPos(w, 23, &c))
    return;
  w->cap_p0[0] = a.x, w->cap_p0[1] = a.y, w->cap_p0[2] = a.z;
  // The far end is the midpoint between joints 19 and 23, one on each leg, so it stays centred
  // while the legs move apart.
  w->cap_p1[0] = (b.x + c.x) * 0.5f, w->cap_p1[1] = (b.y + c.y) * 0.5f, w->cap_p1[2] = (b.z + c.z) * 0.5f;
  w->cap_r = e->hit_radius;
}

// Undoes the shift the init gives objects 10 to 13 for type 0. Only positions are restored; the
// joint flag 0x2 set along with that shift is not touched.
void gkEne19_ResetParts(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  for (std::int32_t i = 0; i < 4; ++i) {
    const NJS_VECTOR p{e->part_pos[i][0], e->part_pos[i][1], e->part_pos[i][2]};
    gkEne19_SetObjPos(w, 10 + i, &p);
  }
}

std::int32_t gkEne19_GetJointMatrix(ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
  return e19_joint_matrix(w, joint, m) ? 1 : 0;
}

// out is written only on success, so check the result before using it.
std::int32_t gkEne19_GetJointPos(ORVEK_ENEMY_WORK* w, std::int32_t joint, NJS_VECTOR* out) {
  float m[16];
  if (!e19_joint_matrix(w, joint, m)) return 0;
  orvek::matrix_translation(m, *out);
  return 1;
}

std::int32_t gkEne19_GetObjPos(ORVEK_ENEMY_WORK* w, std::int32_t object, NJS_VECTOR* out) {
  const auto read = e19_slot_or_report<ObjRead>(w, 3, "mlwP->objP[n] (en19)");
  if (!read) return 0;
  // Asks for the position only and passes null for the angles; gkEne19_LookAt makes the opposite
  // request through the same service.
  if (!read(w, object, out, nullptr)) {
    e19_report(w, "mlwP->objP[n] ausserhalb des Modells (en19)");
    return 0;
  }
  return 1;
}

void gkEne19_SetObjPos(ORVEK_ENEMY_WORK* w, std::int32_t object, const NJS_VECTOR* p) {
  const auto write = e19_slot_or_report<ObjPos>(w, 4, "mlwP->objP[n].pos schreiben (en19)");
  if (!write) return;
  write(w, object, 0, p->x);
  write(w, object, 1, p->y);
  write(w, object, 2, p->z);
}

// Gives out the first row without a length; a caller has to know that there are 50.
const action_table::ActionRecord* orvek_en19_actions() { return en19::kActions; }

}  // namespace en19

// Family 17, the axe wielder: its tables, the init with its two linked
// parts, the tick with the hit check, the motion step (afterimages, shakes,
// debris, dust, foot lock and sounds), the brain, the states, the flinch,
// the camera shake, the sparks of a struck prop and the smoke requests.
#include <cmath>
#include <cstring>

#include "bridge/zonzon_services.h"
#include "enemies/en01_callback_slots.h"
#include "enemies/en17_support.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_motion.h"
#include "enemies/zonzon_sound.h"

namespace en17 {
namespace {

// The flags steer gkEne17_DmgChk: 0x1 and 0x2 start a drip of kind 1 or 2, 0x4 suppresses the
// per-joint blood, and 0x8 asks for joint blood instead. A reaction below 4 leads to the flinch, 4
// does not. Weapon 2 has 4 and 3, so it interrupts the enemy only with hit flag 0x1, while weapon
// 6 has 2 and 3 and does so either way.
struct WeaponReaction {
  std::int32_t flags, reaction, blood, reaction_1, blood_1;
};
// By weapon number: blood flags, reaction class and blood index, and the two
// with the hit flag 0x1.
constexpr WeaponReaction kWpnDamage[22] = {
    {0, 0, 0, 0, 0},   {0, 0, 0, 0, 0},   {0, 4, 3, 3, 3},   {0, 4, 10, 3, 10}, {0, 4, 10, 3, 10},
    {0, 4, 10, 3, 10}, {0, 2, 10, 3, 10}, {0, 4, 10, 3, 10}, {0, 4, 10, 3, 10}, {0, 4, 10, 3, 10},
    {0, 4, 7, 3, 7},   {0, 2, 5, 3, 5},   {0, 4, 10, 3, 10}, {0, 2, 3, 3, 3},   {0, 2, 10, 3, 10},
    {12, 2, 1, 3, 3},  {5, 2, 1, 3, 3},   {0, 2, 1, 3, 3},   {6, 2, 1, 3, 3},   {0, 2, 1, 3, 3},
    {6, 2, 1, 3, 3},   {0, 2, 1, 3, 3}};

// An offset and four values for the blood of one joint. In kBlood the row index equals the joint
// number, so a blood index from kWpnDamage selects a joint's row directly.
struct BloodRow {
  std::int32_t joint;
  float x, y, z, v[4];
};
constexpr BloodRow kBlood[24] = {
    {0, 0, 0, 0, {0, 0, 0, 0}},          {1, 0, -1, 1, {1.5f, 1, 3, 1}},
    {2, 0, 1, 1.5f, {1, 0.5f, 2, 1}},    {3, 0, 2.5f, 2.5f, {1, 1, 3, 1}},
    {4, 0, 0, 0, {0, 0, 4, 1}},          {5, 0, 1, 2, {0.5f, 0.5f, 2, 0.5f}},
    {6, 0.3f, 0, 2, {0, 0.5f, 2, 1}},    {7, 0, 0, 1.5f, {0.5f, 0.5f, 4, 0.5f}},
    {8, 0, 0, 0, {0.5f, 0.5f, 4, 1}},    {9, 0, 0, 0, {0.5f, 0.5f, 3, 0.5f}},
    {10, -0.3f, 0, 2, {0, 0.5f, 2, 1}},  {11, 0, 0, 1.5f, {0.5f, 0.5f, 4, 0.5f}},
    {12, 0, 0, 0, {0.5f, 0.5f, 4, 1}},   {13, 0, 0, 0, {0.5f, 0.5f, 3, 0.5f}},
    {14, 0, -3, 1.5f, {0.5f, 1.5f, 5, 1}}, {15, 0, 0, 0.5f, {0.5f, 0, 3, 1}},
    {16, 0, -1, 0.5f, {0.5f, 1, 3, 1}},  {17, 0, 0, 0.5f, {0.5f, 0, 2, 1}},
    {18, 0, 0, 0.5f, {0.5f, 0, 4, 1}},   {19, 0, -3, 1.5f, {0.5f, 1.5f, 5, 1}},
    {20, 0, 0, 0.5f, {0.5f, 0, 3, 1}},   {21, 0, -1, 0.5f, {0.5f, 1, 3, 1}},
    {22, 0, 0, 0.5f, {0.5f, 0, 2, 1}},   {23, 0, 0, 0.5f, {0.5f, 0, 4, 1}}};
// The table is handed to the blood services as it lies in memory, so a row has to stay at 32
// bytes: one integer and seven floats of four bytes.
static_assert(sizeof(kBlood) == 24 * 32);

// One row per weapon number, in step with kWpnDamage. gkEne17_DmgChk passes the row count 22 as a
// literal, so a longer table needs that call changed too.
constexpr ORVEK_COMBAT_WEAPON_ROW kCombatWeapons[22] = {
    {0, {0, 0, 0}, 0, 0},      {0, {0, 0, 0}, 0, 0},      {60, {10, 0, 0}, 0, 0},    {60, {20, 20, 20}, 0, 0},
    {60, {20, 20, 20}, 0, 0},  {60, {20, 20, 20}, 0, 0},  {60, {60, 60, 60}, 0, 0},  {60, {20, 20, 20}, 0, 0},
    {60, {4, 4, 4}, 0, 0},     {60, {20, 20, 20}, 0, 0},  {60, {20, 10, 10}, 0, 0},  {60, {60, 60, 30}, 0, 0},
    {60, {8, 8, 8}, 0, 0},     {60, {60, 60, 60}, 0, 0},  {60, {60, 60, 0}, 0, 0},   {60, {60, 60, 0}, 0, 0},
    {60, {60, 60, 20}, 0, 0},  {60, {10, 10, 0}, 0, 0},   {60, {60, 60, 60}, 0, 0},  {60, {60, 60, 60}, 0, 0},
    {60, {60, 60, 60}, 0, 0},  {0, {0, 0, 0}, 0, 0}};
constexpr ORVEK_COMBAT_OBJECT_ROW kCombatObjects[24] = {};

// Foot-lock windows: per motion four (leg, first, last) entries.
struct FootRow {
  // Leg 1 takes the left joint chain, 0 the right one, 2 the right one without the foot offset,
  // and -1 marks an empty entry. Both frame limits are inclusive, and the first window that
  // matches wins.
  std::int32_t motion;
  std::int32_t window[4][3];
};
// The row with motion -1 ends the search, so new rows go before it. Motion 3 shows the alternation
// of a walk: left on frames 0 to 11, right on 12 to 24, left on 25 to 35, right on 36 to 49.
constexpr FootRow kFootWindows[] = {
    {3, {{1, 0, 11}, {0, 12, 24}, {1, 25, 35}, {0, 36, 49}}},
    {15, {{1, 0, 44}, {0, 48, 96}, {1, 100, 140}, {0, 144, 195}}},
    {6, {{0, 0, 45}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
    {1, {{0, 0, 29}, {1, 30, 59}, {-1, 0, 0}, {-1, 0, 0}}},
    {2, {{0, 0, 59}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
    {5, {{0, 0, 79}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
    {16, {{2, 0, 319}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
    {11, {{0, 0, 44}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
    {12, {{1, 0, 21}, {0, 22, 70}, {0, -1, 0}, {-1, 0, 0}}},
    {-1, {}}};
constexpr std::uint8_t kChainRight[] = {0, 1, 19, 20, 21, 22, 23, 0xFF};
constexpr std::uint8_t kChainLeft[] = {0, 1, 14, 15, 16, 17, 18, 0xFF};
constexpr NJS_VECTOR kFootOffset{0, -0.8f, -2.5f};
constexpr NJS_VECTOR kNoOffset{0, 0, 0};

// Frame and sound are paired by index. A frame of -1 marks an unused slot, so its sound number is
// not looked at.
struct SoundRow {
  std::int32_t motion;
  std::int32_t frame[6];
  std::int32_t sound[6];
};
constexpr SoundRow kSounds[] = {
    {15, {0, 48, 72, 100, 140, 144}, {0x12300, 0x12300, 0x12304, 0x12300, 0x12304, 0x12300}},
    {1, {0, 30, -1, -1, -1, -1}, {0x12300, 0x12300}},
    {2, {32, 35, -1, -1, -1, -1}, {0x12303, 0x1002309}},
    {16, {132, 160, -1, -1, -1, -1}, {0x12303, 0x1002309}},
    {11, {19, 22, -1, -1, -1, -1}, {0x12307, 0x12303}},
    {17, {25, -1, -1, -1, -1, -1}, {0x12303}},
    {-1, {-1, -1, -1, -1, -1, -1}, {}}};

// Six joints closed by 0xFF. gkEne17_Init copies exactly seven bytes, so a longer list needs that
// length raised as well.
constexpr std::uint8_t kHitJoints[] = {5, 1, 12, 8, 21, 16, 0xFF};
// A permutation that swaps the paired joints: 6 to 9 change places with 10 to 13, and 14 to 18
// with 19 to 23, while 0 to 5 stay. Entry 6 holds 10 and entry 10 holds 6.
constexpr std::uint8_t kJointOrder[] = {0,  1,  2,  3,  4,  5,  10, 11, 12, 13, 6,  7,  8,
                                        9,  19, 20, 21, 22, 23, 14, 15, 16, 17, 18, 0xFF};
constexpr std::int16_t kParameters[16] = {1, 2, 20, 3, 3, 25, 0, 10, 0, 3, 3, 30, 0, 40, 16, 6};
constexpr std::uint8_t kShadow[] = {2, 5, 15, 20, 9, 13, 0xFF, 0};

void idle(ORVEK_ENEMY_WORK*) {}
// Mode 5 hands the tick's state work to the event service. The common steps in gkEne17, such as
// motion and capsule, still run afterwards.
void event_step(ORVEK_ENEMY_WORK* w) {
  if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
    event(w);
  else
    en17_report(w, "gkEne_Event (en17.c:305)");
}

// Indexed by mode0: 0 initialises, 1 moves, 3 flinches and 5 runs an event, while 2 and 4 leave
// the state alone. gkEne17 checks the index against 6 before the call.
constexpr void (*kMode0[6])(ORVEK_ENEMY_WORK*) = {&gkEne17_Init, &gkEne17_Move, &idle,
                                                 &gkEne17_Damage, &idle, &event_step};
// Indexed by mode2, like kMove. States 0 and 6 are the waiting ones and share one brain; the
// others decide inside their own MV routine when to leave.
constexpr void (*kBrain[7])(ORVEK_ENEMY_WORK*) = {&gkEne17_BR00, &idle, &idle, &idle, &idle, &idle, &gkEne17_BR00};
constexpr void (*kMove[7])(ORVEK_ENEMY_WORK*) = {&gkEne17_MV00, &gkEne17_MV01, &gkEne17_MV02, &gkEne17_MV03,
                                                &gkEne17_MV04, &gkEne17_MV05, &gkEne17_MV06};

// A failed draw returns 0 with ok false. Since 0 could also be a drawn value, callers have to test
// ok and give up their effect.
float rnd(ORVEK_ENEMY_WORK* w, bool& ok) {
  float u = 0;
  ok = draw(w, u);
  return u;
}

void play(ORVEK_ENEMY_WORK* w, std::int32_t sound) {
  if (w->flg & kMuted) return;
  const auto se = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se);
  if (!se) return en17_report(w, "RequestEnemySe (en17.c:1667)");
  const auto current = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  if (!current) return en17_report(w, "sys->enow (en17.c:1667)");
  const NJS_VECTOR at{w->px, w->py, w->pz};
  se(current(), &at, sound);
}

// Returns false only when the motion service is absent; result then keeps the caller's value. A
// non-zero result is what motion turns into kMotionEnd.
bool motion_step(ORVEK_ENEMY_WORK* w, const char* text, std::int32_t& result) {
  const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!motion) {
    en17_report(w, text);
    return false;
  }
  result = motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
  return true;
}
bool calc_model(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_WORK* of, const char* text) {
  const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!model) {
    en17_report(w, text);
    return false;
  }
  model(of);
  return true;
}

// The body capsule from joints 5, 16 and 21.
void body_capsule(ORVEK_ENEMY_WORK* w) {
  NJS_VECTOR top{}, a{}, b{};
  if (!joint_point(w, 5, top) || !joint_point(w, 16, a) || !joint_point(w, 21, b)) return;
  w->cap_r = 4.0f;
  w->cap_p0[0] = top.x;
  w->cap_p0[1] = top.y - 5.0f;
  w->cap_p0[2] = top.z;
  family_work::ar_h(*w) = top.y - w->py;
  family_work::car_h(*w) = top.y - w->py;
  w->cap_p1[0] = (a.x + b.x) * 0.5f;
  w->cap_p1[1] = (a.y + b.y) * 0.5f;
  w->cap_p1[2] = (a.z + b.z) * 0.5f;
}

// The afterimages of the axe: seven earlier poses of the arm.
bool afterimages(ORVEK_ENEMY_WORK* w) {
  ORVEK_ENEMY_WORK* a = arm(w);
  const std::int32_t saved = w->frm_no;
  if (!a) {
    en17_report(w, "gkEne17: exp2 (linker Arm) NULL (en17.c:569)");
    return false;
  }
  const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  const auto image = module_slot<Afterimage>(14);
  for (std::int32_t i = 0; i < 7; ++i) {
    // frm_no is fixed point with 65536 to a frame. The loop runs from seven frames back to one
    // frame back, so at frame 20 it poses frames 13 to 19.
    w->frm_no = wrap(std::int64_t{saved} + std::int64_t{i - 7} * 65536);
    if (!motion) {
      w->frm_no = saved;
      en17_report(w, "gkSetMotion (en17.c:566)");
      return false;
    }
    motion(w, 0, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
    if (!model) {
      w->frm_no = saved;
      en17_report(w, "gkCalcModel (en17.c:567)");
      return false;
    }
    model(w);
    model(a);
    float m[16];
    if (!joint_matrix(w, a, 1, m)) {
      w->frm_no = saved;
      return false;
    }
    const NJS_VECTOR offset{0, 0, -16.15572f};
    // White with an alpha that grows towards the present: 0x20 for the oldest image, 0x80 for the
    // newest, which gives 0x80FFFFFF when i is 6.
    if (image)
      image(w, m, &offset, static_cast<std::int32_t>(0xFFFFFFu | static_cast<std::uint32_t>(0x20 + i * 0x10) << 24));
    else
      en17_report(w, "gkEne17_AfterimageAxEffect (en17.c:578)");
  }
  // Leaves the body, but not the arm, posed four frames back and then restores just the counter.
  // The pose for the current frame comes from the later motion step and model calculation.
  w->frm_no = wrap(std::int64_t{saved} - 4 * 65536);
  motion(w, 0, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
  model(w);
  w->frm_no = saved;
  return true;
}

// A new shake replaces the strength of one still running instead of adding to it; shake then fades
// it tick by tick.
void start_shake(ORVEK_ENEMY_WORK* w, float strength) {
  ORVEK_EN17_WORK* e = ext(w);
  e->shake = strength;
  e->flags |= kExShake;
}

void debris(ORVEK_ENEMY_WORK* w, std::int32_t count) {
  const auto ptcl = module_slot<Ptcl>(11);
  for (std::int32_t k = 0; k < count; ++k) {
    bool ok = false;
    const float a = rnd(w, ok);
    if (!ok) return;
    const float b = rnd(w, ok);
    if (!ok) return;
    // A draw from 0 to 1 spreads the pieces up to 40 to either side on x and 20 on z around the
    // enemy, at a fixed height of 45. A draw of 0.25 for x gives 20 - 40 = -20.
    const NJS_VECTOR at{w->px + a * 80.0f - 40.0f, 45.0f, w->pz + b * 40.0f - 20.0f};
    if (!ptcl) return en17_report(w, "gkEff_SetPtcl (en17.c:627)");
    ptcl(w, &at, 8);
  }
}

void joint_puff(ORVEK_ENEMY_WORK* w, std::int32_t joint) {
  NJS_VECTOR p{};
  if (!joint_point(w, joint, p)) return;
  // Puts the puff just above height 0 whatever the joint's own height, and turns it by 32768, half
  // a circle in 16-bit angles, so that it faces away from the enemy's heading.
  dust_puff(w, {p.x, 1.0f, p.z}, wrap(std::int64_t{w->ay} + 32768));
}

// Shakes, debris and dust at their frames.
void motion_events(ORVEK_ENEMY_WORK* w, std::int32_t f) {
  const std::int32_t m = w->mtn_no;
  if ((m == 2 && f == 35) || (m == 5 && f == 42) || (m == 11 && f == 25) || (m == 16 && f == 168))
    start_shake(w, 2.0f);
  if (m == 15 && (f == 0 || f == 48 || f == 100 || f == 144)) start_shake(w, 1.0f);
  if (m == 15 && (f == 0 || f == 25)) debris(w, 4);
  if (m == 15 && (f == 0 || f == 100)) joint_puff(w, 17);
  if (m == 15 && (f == 48 || f == 144)) joint_puff(w, 22);
  if (m == 1 && f == 0) joint_puff(w, 23);
  if (m == 1 && f == 30) joint_puff(w, 18);
}

// Keeps a planted foot in place by moving the whole body against the drift that the fix service
// reports for the chain. Height is left alone.
void foot_lock(ORVEK_ENEMY_WORK* w, std::int32_t f) {
  for (const FootRow& row : kFootWindows) {
    if (row.motion < 0) break;
    if (row.motion != w->mtn_no) continue;
    for (const auto& window : row.window) {
      if (window[0] < 0 || f < window[1] || f > window[2]) continue;
      const std::uint8_t* chain = window[0] == 1 ? kChainLeft : kChainRight;
      const NJS_VECTOR* offset = window[0] == 2 ? &kNoOffset : &kFootOffset;
      const auto fix = module_slot<FixOffset>(4);
      if (!fix) return en17_report(w, "gkCalcFixOffset (en17.c:691)");
      NJS_VECTOR out{};
      fix(w, chain, offset, &out);
      // Motion 15 corrects by a fifth more than the measured drift: an offset of 0.5 on x moves
      // the body by 0.6.
      const float k = w->mtn_no == 15 ? 1.2f : 1.0f;
      w->px -= out.x * k;
      w->pz -= out.z * k;
      return;
    }
  }
}

void motion_sounds(ORVEK_ENEMY_WORK* w, std::int32_t f) {
  for (const SoundRow& row : kSounds) {
    if (row.motion < 0) break;
    if (row.motion != w->mtn_no) continue;
    for (int i = 0; i < 6; ++i)
      if (row.frame[i] >= 0 && row.frame[i] == f) play(w, row.sound[i]);
  }
}

// The frame is read before the motion is stepped, and the events, foot lock and sounds of this
// tick use that number. While calc_flg is non-zero the motion still runs, but without these side
// effects.
void motion(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN17_WORK* e = ext(w);
  if (e->flags & kExFrozen) return;
  const std::int32_t f = whole_frame(w);
  if (family_work::calc_flg(*w) == 0) {
    // The limit of 7 lets afterimages go seven frames back without falling below frame 0: at frame
    // 8 the oldest image is frame 1.
    if (w->type == 0 && (w->mtn_no == 15 || w->mtn_no == 16) && f > 7 && !afterimages(w)) return;
    motion_events(w, f);
  }
  std::int32_t result = 0;
  if (!motion_step(w, "gkSetMotion (en17.c:651)", result)) return;
  if (e->flags & kExRootOffset) {
    gkEne_ApplyRootOffset(w, f, 0);
    if (const auto origin = module_slot<WorkOrigin>(5))
      origin(w);
    else
      en17_report(w, "mlwP->objP->pos[0/2] = 0 (en17.c:655)");
  }
  if (family_work::calc_flg(*w) == 0) {
    if (w->flg & kFootLock) foot_lock(w, f);
    motion_sounds(w, f);
  }
  // The flag is rewritten after each completed step, and the states run before motion, so a state
  // sees the end of a motion one tick later. A step that gives up early leaves the old flag
  // standing.
  if (result)
    w->flg |= kMotionEnd;
  else
    w->flg &= ~kMotionEnd;
}

// Works on a copy of the player that is written back at the end, so both the knock back or throw
// and the following ThrownStep have to act on the same p. Player modes other than 4 and 6 are left
// untouched.
void player_step(ORVEK_ENEMY_WORK* w) {
  Player p{};
  if (!read_player(w, p)) return;
  if (p.mode0 != 4 && p.mode0 != 6) return;
  if (p.mode2 == 0)
    gkEne17_PlayerKnockBack(&p, w);
  else
    gkEne17_PlayerThrow(&p, w);
  gkEne17_ThrownStep(&p, w);
  write_player(w, p);
}

void checks(ORVEK_ENEMY_WORK* w) {
  if (w->flg & kDead) return;
  ORVEK_EN17_WORK* e = ext(w);
  if ((w->flg & 0x8) && (e->flags & kExCheckPlayer)) {
    if (const auto push = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_player_push))
      push(w);
    else
      en17_report(w, "gkCheckPlayer (en17.c:745)");
  }
  // The wall type is refreshed whatever the two gates around it say. It uses ar_h as body_capsule
  // left it on the tick before, or as gkEne17_Init set it.
  if (const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way)) {
    const NJS_VECTOR at{w->px, w->py, w->pz};
    e->wall_type = wall(&at, w->flg, family_work::ar(*w), family_work::ar_h(*w));
  } else {
    en17_report(w, "gkCheckWallType (en17.c:754)");
  }
  // The low four bits must be exactly 1, so another bit set among them switches the floor and wall
  // checks off. gkEne17_Init opens the gate with its 0x11 and 0x78.
  if ((e->flags & 0xF) == 1 && (w->flg & 0x10)) {
    if (const auto dansa = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::floor_trigger_check))
      dansa(w);
    else
      en17_report(w, "gkCheckDansa (en17.c:757)");
    if (const auto walls = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::work_check_walls))
      walls(w);
    else
      en17_report(w, "gkCheckWall (en17.c:758)");
  }
}

// The offset lies within half the strength to either side: strength 2 with a draw of 0.75 gives
// 1.5 - 1 = 0.5. At a fifth less per tick, strength 2 falls to 0.01 after 24 ticks and strength 1
// after 21; the next tick then ends the shake and clears the flag. Event mode 5 leaves it
// suspended.
void shake(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN17_WORK* e = ext(w);
  if (w->mode0 >= 5 || !(e->flags & kExShake)) return;
  if (e->shake <= 0.01f) {
    if (const auto end = module_slot<ShakeEnd>(16))
      end();
    else
      en17_report(w, "cam.ofx/ofy/ofz (en17.c:1681)");
    e->flags &= ~kExShake;
    return;
  }
  bool ok = false;
  const float r = rnd(w, ok);
  // A failed draw skips the fading too, so the shake goes on with the same strength next tick.
  if (!ok) return;
  if (const auto set = module_slot<ShakeY>(15))
    set(e->shake * r - e->shake / 2.0f);
  else
    en17_report(w, "cam.ofy (en17.c:1676)");
  e->shake *= 0.8f;
}

// Runs once per strike: kExStruck is cleared on success as well as when the arm or its matrix is
// missing, so an old strike doesn't spark later at another place.
void sparks(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN17_WORK* e = ext(w);
  if (!(e->flags & kExStruck)) return;
  float m[16];
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  if (!arm(w) || !matrix || !matrix(arm(w), 1, m)) {
    e->flags &= ~kExStruck;
    return en17_report(w, "((O_WRK*)epw->exp2)->mlwP->owP[1] (en17.c:386)");
  }
  // The point lies 17.5 along the negative z axis of the arm's joint 1, so the sparks follow the
  // arm's current pose.
  const NJS_VECTOR at = through(m, 0, 0, -17.5f);
  const auto spark = module_slot<Ptcl2>(12);
  for (int k = 0; k < 4; ++k) {
    if (!spark) {
      en17_report(w, "gkEff_SetPtcl2 (en17.c:392)");
      break;
    }
    spark(0, &at, m);
  }
  e->flags &= ~kExStruck;
  std::uint32_t light[17] = {3, 8, 4, 101};
  const float values[5] = {6.0f, 6.0f, 6.0f, 10.0f, 80.0f};
  // The light record mixes integers and floats in 32-bit words, so the floats are copied bit for
  // bit: five values into words 4 to 8 and the position into words 12 to 14. The remaining words
  // stay zero.
  std::memcpy(&light[4], values, sizeof values);
  std::memcpy(&light[12], &at, sizeof at);
  if (const auto set = module_slot<RoomLight>(17))
    set(2, light);
  else
    en17_report(w, "rom->lgtp[2] (en17.c:1854)");
  play(w, 0x1002309);
}

std::int32_t weapon(const ORVEK_ENEMY_WORK* w) { return w->wpnr_no; }

// A turn direction of 0 counts as ahead. The limit 8192 is an eighth of a full circle of 65536, or
// 45 degrees.
bool player_ahead(ORVEK_ENEMY_WORK* w, const Player& p) {
  const NJS_VECTOR at{p.px, p.py, p.pz};
  return gkEne_GetTurnDir(w, &at, 8192) == 0;
}
void turn_to(ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t step) {
  // The target takes the enemy's own height, which leaves the turn a purely horizontal question.
  const NJS_VECTOR at{x, w->py, z};
  gkEne_TurnToward(w, &at, step);
}
void turn_to_player(ORVEK_ENEMY_WORK* w, std::int32_t step) {
  Player p{};
  if (read_player(w, p)) turn_to(w, p.px, p.pz, step);
}
void change(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t f, std::int32_t h) { gkEne_ChangeMotion(w, m, frame(f), h); }
// mode1 set to 1 lets gkEne17_Move plan the route and run the brain, and 0 holds that back; mode2
// picks the state. The zero in mode3 makes the new state run its entry block, so a state change
// has to go through here or clear mode3 itself.
void to_state(ORVEK_ENEMY_WORK* w, std::uint8_t m1, std::uint8_t m2) {
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = 0;
}

// Dust burst: three rows of four smokes about a point of the joint.
void dust_burst(ORVEK_ENEMY_WORK* w, std::int32_t joint, NJS_VECTOR offset) {
  float m[16];
  if (!joint_matrix(w, w, joint, m)) return;
  for (int row = 0; row < 3; ++row) {
    // Offset is a private copy, pushed back before each row: a start of -15 places the rows at
    // -17, -19 and -21.
    offset.z -= 2.0f;
    NJS_VECTOR p = through(m, offset.x, offset.y, offset.z);
    p.y = 1.0f;
    for (int k = 0; k < 4; ++k) {
      bool ok = false;
      const float a = rnd(w, ok);
      if (!ok) return;
      const float b = rnd(w, ok);
      if (!ok) return;
      const float c = rnd(w, ok);
      if (!ok) return;
      // The shift is added to the same point, so the four smokes of a row wander on from one
      // another, up to 1 per axis each time, and the next row starts afresh from the joint.
      p.x += 2.0f * a - 1.0f;
      p.z += 2.0f * b - 1.0f;
      gkEff369(w, &p, 0, 2.0f, w->ay, 0.4f + 0.2f * c, 0);
    }
  }
}
void joint_rings(ORVEK_ENEMY_WORK* w) {
  NJS_VECTOR p{};
  if (!joint_point(w, 1, p)) return;
  // The four angles lie evenly around the backward direction 32768, at 12288 and 4096 to either
  // side. With four clouds per ring this asks for sixteen smokes.
  for (int k = 0; k < 4; ++k) dust_ring(w, {p.x, 1.0f, p.z}, wrap(std::int64_t{w->ay} + 20480 + k * 8192));
}

// MV00 and MV06: stand or recover, the brain blocked for a while.
void wait_state(ORVEK_ENEMY_WORK* w, std::int32_t m, bool weapon_test) {
  ORVEK_EN17_WORK* e = ext(w);
  if (w->mode3 == 0) {
    change(w, m, 0, 7);
    e->flags &= ~kExRootOffset;
    w->mode1 = 1;
    // The block lifts when the counter drops below 0, one tick more than the number set. With a
    // bonus of 20 and the player nearer than 24, the counter starts at 30 and the brain is free on
    // the 31st tick after entry. The bonus is used up here.
    w->ct0 = (e->player_distance < 24.0f ? 10 : 1) + e->wait_bonus;
    e->flags |= kExBrainBlocked;
    w->ct1 = 0;
    e->wait_bonus = 0;
    w->mode3 = 1;
    return;
  }
  w->ct0 = wrap(std::int64_t{w->ct0} - 1);
  if (w->ct0 < 0) e->flags &= ~kExBrainBlocked;
  if (!(e->flags & kExBrainBlocked)) return;
  if (weapon_test && weapon(w) >= 14 && weapon(w) <= 17) return;
  Player p{};
  if (!read_player(w, p)) return;
  // Eleven ticks with the player's 0x400 bit set, not necessarily in a row, end the wait early. In
  // MV00 weapons 14 to 17 rule this out, and the full time has to pass.
  if (p.stflg & 0x400) ++w->ct1;
  if (w->ct1 > 10) e->flags &= ~kExBrainBlocked;
}

}  // namespace

namespace {

// One dust cloud of `kind` within 1 of `at` on x and z, its size `base` plus
// up to 0.2, after `delay` ticks; false when a random draw fails.
bool dust_cloud(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, std::int32_t angle, std::int32_t kind, float base,
                std::int32_t delay) {
  bool ok = false;
  const float a = rnd(w, ok);
  if (!ok) return false;
  const float b = rnd(w, ok);
  if (!ok) return false;
  const float c = rnd(w, ok);
  if (!ok) return false;
  const NJS_VECTOR p{at.x + 2.0f * a - 1.0f, at.y, at.z + 2.0f * b - 1.0f};
  gkEff369(w, &p, kind, 2.0f, angle, base + 0.2f * c, delay);
  return true;
}

}  // namespace

void dust_puff(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, std::int32_t angle) { dust_cloud(w, at, angle, 0, 0.1f, 0); }

// Four clouds of kind 1 at nearly one spot, told apart by their delays of 0, 2, 4 and 6 ticks. The
// first failed draw drops the rest.
void dust_ring(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, std::int32_t angle) {
  for (std::int32_t k = 0; k < 4; ++k) {
    if (!dust_cloud(w, at, angle, 1, 1.2f, 2 * k)) return;
  }
}

}  // namespace en17


std::int32_t gkEff369(ORVEK_ENEMY_WORK* w, const orvek::NJS_VECTOR* position, std::int32_t kind, float scale,
                      std::int32_t angle, float size, std::int32_t delay) {
  using namespace en17;
  // The services are fetched before the effect is started, so a missing one can't leave a slot
  // occupied with its extra fields unset. The result is the slot index, or -1 when nothing was
  // started.
  const auto start = orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkSetEffectTb);
  const auto fields = orvek_shared_service(&ORVEK_ZONZON_SERVICES::effect_slot_write);
  const auto owner = orvek_shared_service(&ORVEK_ZONZON_SERVICES::model_texture_list);
  if (!start || !fields || !owner || !position) {
    en17_report(w, "gkEff369 Rauch (en17.c:1732)");
    return -1;
  }
  ORVEK_EFFECT_SET set{};
  set.flags = 0x1;
  set.id = 369;
  set.type = kind;
  set.position[0] = position->x;
  set.position[1] = position->y;
  set.position[2] = position->z;
  set.scale[0] = set.scale[1] = set.scale[2] = scale;
  set.ay = angle;
  const std::int32_t index = start(&set, position, ORVEK_ENEMY_REF{w, 0, 0}, 0);
  if (index == -1) return -1;
  // The parameter record 47, 32, owner, 7, size, 0.05, 0.9, delay: the
  // field mask 0x2F, the flag bits 0x20 (the smoke takes its own texture
  // list), the work's texture list, the variant word 7, the velocity (the
  // size as its speed along the angle, the rise and the damping the smoke
  // moves with) and ct3, the ticks it waits before it moves.
  ORVEK_EFFECT_FIELDS extra{};
  extra.mask = 47;
  extra.flags = 32;
  extra.texture_list = owner(w);
  extra.variant = 7;
  extra.direction[0] = size;
  extra.direction[1] = 0.05f;
  extra.direction[2] = 0.9f;
  extra.ct3 = delay;
  fields(index, &extra);
  return index;
}

void gkEne17(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  if (!w) return;
  if (!w->exp0 && w->mode0 != 0) return en17_report(w, "gkEne17: exp0 NULL bei mode0 != 0 (en17.c:377)");
  if (w->mode0 >= 6) return en17_report(w, "gkEne17_Mode0[mode0] ausserhalb (en17.c:298)");
  // Damage comes before the mode dispatch, so a hit that switches mode0 to 3 starts the flinch in
  // the same tick. Dead works and works without their block skip the evaluation.
  if ((w->flg & kHit) && !(w->flg & kDead) && w->exp0) gkEne17_DmgChk(w);
  kMode0[w->mode0](w);
  // gkEne17_Init may have failed in the call above, leaving no block or mode0 still 0. The steps
  // below need both; after a successful init they run in the same tick.
  if (!w->exp0 || w->mode0 == 0) return;
  ORVEK_EN17_WORK* e = ext(w);
  motion(w);
  player_step(w);
  NJS_VECTOR p0{};
  // Measured after the states have run, so states and brain decide with the distance of the tick
  // before. When the player's joint can't be read, the old distance stays.
  if (orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix) && player_joint_point(w, 0, p0))
    e->player_distance = family_steps::hdist(w->px, w->pz, p0.x, p0.z);
  // The per-joint damage is wiped after the hit has been evaluated, or it would count again with
  // the next hit. This happens for dead works too.
  if (w->flg & kHit) {
    std::memset(w->dam, 0, sizeof w->dam);
    w->flg &= ~kHit;
  }
  checks(w);
  // The pose is calculated after the motion, the thrown player and the wall checks, so the capsule
  // matches where the enemy ends up this tick.
  if (calc_model(w, w, "gkCalcModel (en17.c:767)")) body_capsule(w);
  shake(w);
  if (e->timer > 0) --e->timer;
  if (e->blood_timer > 0) --e->blood_timer;
  sparks(w);
}

void gkEne17_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  family_work::ar(*w) = 8.0f;
  w->family_196 = 0;
  w->stflg = 0;
  family_work::ar_h(*w) = 25.0f;
  w->car = 10.0f;
  family_work::car_h(*w) = 25.0f;
  w->hp = 250;
  std::memset(w->dam, 0, sizeof w->dam);
  family_work::mirror_tbl(*w) = kJointOrder;
  w->mtn_no = 0;
  family_work::mtn_flg(*w) = 0;
  w->frm_no = 0;
  w->mtn_add = 0;
  w->hokan_rate = 0;
  w->hokan_count = 0;
  // A work that already has its block keeps it along with its trail and linked parts, and just 84
  // bytes are cleared. A repeated init therefore spawns no second pair of children.
  if (w->exp0) {
    std::memset(w->exp0, 0, 84);
  } else {
    const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) return en17_report(w, "gkEne_CallocWork (en17.c:821)");
    w->exp0 = alloc(sizeof(ORVEK_EN17_WORK));
    w->exp1 = w->exp0 ? alloc(sizeof(ORVEK_EN17_TRAIL)) : nullptr;
    // Block and trail are needed together. Both pointers are dropped if one is missing, and since
    // mode0 is not yet advanced, the init is tried again on the next tick.
    if (!w->exp0 || !w->exp1) {
      w->exp0 = nullptr;
      w->exp1 = nullptr;
      return en17_report(w, "gkEne_CallocWork: Budget erschoepft (en17.c:821)");
    }
    if (!(w->flg & kNoParts)) {
      struct Link {
        std::int32_t joint, part, child;
        ORVEK_ENEMY_ROUTINE routine;
        const char* full;
      };
      const Link links[2] = {{13, 4, 31, &gkEne17LArm, "gkEne17_SetLinkWork: Gegnertabelle voll (en17.c:826)"},
                             {9, 3, 32, &gkEne17Sub, "gkEne17_SetLinkWork: Gegnertabelle voll (en17.c:828)"}};
      for (int i = 0; i < 2; ++i) {
        const auto spawn = module_slot<SpawnChild>(0);
        if (!spawn) {
          en17_report(w, "gkEne17_SetLinkWork (en17.c:826)");
          break;
        }
        ORVEK_ENEMY_WORK* child = spawn(w, links[i].joint, links[i].part, links[i].child);
        if (!child) {
          en17_report(w, links[i].full);
          // A full enemy table costs just this one part, and the other is still tried, whereas a
          // missing spawn service ends the loop. Child 31 goes to exp2 and child 32 to exp3, so
          // the order of links matters.
          continue;
        }
        (i == 0 ? w->exp2 : family_work::exp3(*w)) = child;
        if (const auto set = module_slot<SetCallFunc>(1))
          set(links[i].child, links[i].routine);
        else
          en17_report(w, "gkEne_SetCallFunc (en17.c:826)");
      }
    }
  }
  ORVEK_EN17_WORK* e = ext(w);
  e->flags |= 0x11;
  w->flg = (w->flg & ~kDead) | 0x78;
  // kShadowMade keeps a repeated init from starting a second shadow. Without the shadow service
  // the init stops here, before mode0 is advanced.
  if (!(w->flg & kShadowMade)) {
    const auto shadow = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_slot_start);
    if (!shadow) return en17_report(w, "gkSetShadow (en17.c:846)");
    shadow(kShadow, w, 1, 10.0f, 5.0f, 10.0f);
    w->flg |= kShadowMade;
  }
  std::memcpy(family_work::joint_list(*w), kHitJoints, 7);
  w->mode0 = 1;
  w->mode1 = 1;
  w->mode2 = 0;
  w->mode3 = 0;
  family_work::joint_count(*w) = 4;
  if (const auto setup = module_slot<ModelSetup>(2))
    setup(w);
  else
    en17_report(w, "mlwP->objP = *mbp; obj_a/obj_b (en17.c:862)");
  w->mdflg = 0;
  family_work::capsule_tbl(*w) = kParameters;
  std::int32_t result = 0;
  // With mtn_add at 0 and frame 0 this poses the opening motion, so the joints exist for the first
  // capsule. The result has no use here.
  motion_step(w, "gkSetMotion (en17.c:869)", result);
  if (calc_model(w, w, "gkCalcModel (en17.c:767)")) body_capsule(w);
}

void gkEne17_DmgChk(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  ORVEK_EN17_WORK* e = ext(w);
  orvek_enemy_calc_damage(w, kCombatWeapons, 22, kCombatObjects, 24);
  // A reference into the work, so the bit that a fatal blow sets below stays visible in comb_flg
  // after this routine.
  std::uint8_t& hit_flag = reinterpret_cast<std::uint8_t&>(family_work::comb_flg(*w));
  if (family_work::dmg(*w) != 0) {
    const std::int32_t cw = family_work::comb_wep(*w);
    if (cw < 0 || cw > 21) return en17_report(w, "En17_WpnDamageTbl[comb_wep] ausserhalb (en17.c:495)");
    const WeaponReaction& row = kWpnDamage[cw];
    // The hit's damage comes off the hit points here. The sound and the
    // blood follow while the work had hit points left before the hit; the
    // blow that takes the last of them bleeds from the second column. Below
    // 0 the work only reacts harder: it has no death of its own.
    const std::int32_t hp_before = w->hp;
    w->hp = wrap(std::int64_t{hp_before} - family_work::dmg(*w));
    if (hp_before >= 0) {
      play(w, 0x1002302);
      const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::object_count);
      if (!count) return en17_report(w, "mlwP->obj_num (en17.c:498)");
      // The cap of 64 bounds the walk over dam, and joint 0 is left out.
      const std::int32_t n = std::min(count(w), 64);
      for (std::int32_t i = 1; i < n; ++i) {
        if (w->dam[i] <= 0) continue;
        // Stored before the blood is skipped, since the drip and the joint blood below need the
        // last struck joint even for weapons with flag 0x4.
        family_work::hit_part(*w) = i;
        if (row.flags & 0x4) continue;
        const std::int32_t blood = ((hit_flag & 0x1) || w->hp < 0) ? row.blood_1 : row.blood;
        if (blood < 0 || blood > 23) return en17_report(w, "en17prt_blood_tbl[] ausserhalb (en17.c:503)");
        gkEne_SetBlood(w, static_cast<std::uint8_t>(blood), kBlood);
      }
    }
    // Drip and joint blood share one timer, which gkEne17 counts down, so repeated hits start a
    // new one at most every ten ticks. Weapon 16 with flags 5 skips the per-joint blood and drips
    // with kind 1; weapon 18 with 6 drips with kind 2.
    if ((row.flags & 0x3) && e->blood_timer < 1) {
      e->blood_timer = 10;
      gkEne_SetBloodDrip(w, family_work::hit_part(*w), kBlood, (row.flags & 0x2) ? 2 : 1);
    }
    if ((row.flags & 0x8) && e->blood_timer < 1) {
      e->blood_timer = 10;
      if (const auto joint_blood = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetSanEffect))
        joint_blood(w, family_work::hit_part(*w), kBlood);
      else
        en17_report(w, "gkEne_SetJointBlood (en17)");
    }
  }
  // The latch pairs up hits: the first sets it, the second clears it and raises kExSecondHit,
  // which gkEne17_DG00 reads for its counterattack. The attack states reset the latch on entry, so
  // counting starts over with an attack.
  if (e->hit_latch) {
    e->flags |= kExSecondHit;
    e->hit_latch = 0;
  } else {
    e->hit_latch = 1;
  }
  // A flinch already running or an event isn't interrupted by a further hit; the damage and blood
  // above have still been applied.
  if (w->mode0 != 1) return;
  e->flags = (e->flags & ~kExHitFlag4) | ((hit_flag & 0x4) ? kExHitFlag4 : 0);
  const std::int32_t wn = w->wpnr_no;
  if (wn < 0 || wn > 21) return en17_report(w, "En17_WpnDamageTbl[wpnr_no] ausserhalb (en17.c:459)");
  std::int32_t reaction = kWpnDamage[wn].reaction;
  // Below 0 hit points the second reaction column applies. Its values all lie under 4, so even
  // weapon 2, whose normal class is 4, now causes the flinch, leaving the exception for weapons 16
  // and 17 as the one way out.
  if (w->hp < 0) {
    hit_flag |= 0x1;
    family_work::comb_cnt(*w) = 0;
  }
  if (hit_flag & 0x1) reaction = kWpnDamage[wn].reaction_1;
  // Weapons 16 and 17 interrupt the enemy only while flg2 has bit 0x4. Clearing the three lower
  // modes makes gkEne17_DG00 start with its entry block.
  if (reaction < 4 && !((wn == 16 || wn == 17) && !(w->flg2 & 0x4))) {
    w->mode0 = 3;
    w->mode1 = w->mode2 = w->mode3 = 0;
  }
}

void gkEne17_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  ORVEK_EN17_WORK* e = ext(w);
  if (w->mode1 == 1) {
    e->think = 64;
    Player p{};
    if (read_player(w, p)) {
      const auto route = module_slot<CheckRoute>(3);
      if (!route) {
        en17_report(w, "gkCheckRoute (en17.c:933)");
      } else {
        const NJS_VECTOR from{w->px, w->py, w->pz}, to{p.px, p.py, p.pz};
        NJS_VECTOR way{};
        // A result of 255 means the player can be approached directly; otherwise the waypoint in
        // way becomes the target. Without the route service the last target stays, and the brain
        // still runs.
        const bool direct = route(&from, &to, &way) == 255;
        e->route_target[0] = direct ? p.px : way.x;
        e->route_target[2] = direct ? p.pz : way.z;
      }
      if (w->mode2 >= 7) return en17_report(w, "gkEne17_BrainMode2[mode2] ausserhalb (en17.c:309)");
      kBrain[w->mode2](w);
    }
  }
  // Checked again because the brain may just have changed mode2, and because this path is also
  // taken with the brain off. A state chosen by the brain runs its entry block in this same tick.
  if (w->mode2 >= 7) return en17_report(w, "gkEne17_MoveMode2[mode2] ausserhalb (en17.c:319)");
  kMove[w->mode2](w);
}

void gkEne17_Damage(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  if (w->mode2 != 0) return en17_report(w, "gkEne17_DamageMode2[mode2] ausserhalb (en17.c:330)");
  gkEne17_DG00(w);
}

void gkEne17_BR00(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  ORVEK_EN17_WORK* e = ext(w);
  // A state that hasn't run its entry block yet hasn't set kExBrainBlocked either. Without this
  // test the brain could leave a waiting state before its wait has begun.
  if (w->mode3 == 0) return;
  Player p{};
  if (!read_player(w, p)) return;
  if ((p.flg & 0x6) || (e->flags & kExBrainBlocked)) return;
  // With the player ahead, distance 20 gives state 3, and distance 12 gives state 4 if the 0x400
  // bit is set, or else 3. At 24 or more, or with the player off to the side, state 2 closes in.
  if (e->player_distance < 24.0f && player_ahead(w, p)) {
    to_state(w, 0, (e->player_distance < 15.5f && (p.stflg & 0x400)) ? 4 : 3);
  } else {
    to_state(w, 1, 2);
  }
}

void gkEne17_MV00(ORVEK_ENEMY_WORK* w) { en17::wait_state(w, 0, true); }
void gkEne17_MV06(ORVEK_ENEMY_WORK* w) { en17::wait_state(w, 17, false); }

// Walks towards route_target, which gkEne17_Move renews while mode1 is 1, and goes over to the
// attack in state 5 once the player is nearer than 22 and ahead.
void gkEne17_MV01(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  ORVEK_EN17_WORK* e = ext(w);
  if (w->mode3 == 0) {
    change(w, 1, 30, 5);
    w->flg |= kFootLock;
    w->ct0 = 0;
    w->mode3 = 1;
  }
  turn_to(w, e->route_target[0], e->route_target[2], 512);
  Player p{};
  if (!read_player(w, p)) return;
  if (!(p.flg & 0x6) && e->player_distance < 22.0f && player_ahead(w, p)) to_state(w, 0, 5);
}

// An advancing attack that goes on until a blow lands. It steers by the player's position itself,
// not by the planned route.
void gkEne17_MV02(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  ORVEK_EN17_WORK* e = ext(w);
  if (w->mode3 == 0) {
    change(w, 15, 188, 56);
    e->hit_latch = 0;
    w->flg |= kFootLock;
    w->mtn_add = frame(4);
    w->ct0 = 0;
    w->mode3 = 1;
  }
  turn_to_player(w, 728);
  const std::int32_t f = whole_frame(w);
  if (f >= 84 && f <= 176 && gkEne17_HitPlayer(w)) w->ct0 = 1;
  // ct0 remembers that a blow landed, and the state then waits for frame 136 or the motion's end
  // before it stops. A hit at frame 100 ends at 136; one at frame 150 has to wait for whichever
  // comes next.
  if (w->ct0 == 1 && ((w->flg & kMotionEnd) || whole_frame(w) == 136)) to_state(w, 0, 0);
}

void gkEne17_MV03(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  ORVEK_EN17_WORK* e = ext(w);
  if (w->mode3 == 0) {
    change(w, 16, 0, 80);
    e->hit_latch = 0;
    w->flg |= kFootLock;
    w->flg2 |= 0x1;
    w->mtn_add = frame(4);
    w->mode3 = 1;
  }
  const std::int32_t f = whole_frame(w);
  // Turning is limited to frames 72 to 120, so the direction is fixed well before the blow can hit
  // at 144, and a player who steps aside can escape it.
  if (f >= 72 && f <= 120) turn_to_player(w, 728);
  if (f == 156) {
    dust_burst(w, 0, {-4.5f, 0, -15.0f});
    joint_rings(w);
  }
  if (f >= 156 && f <= 168) debris(w, 2);
  if (f >= 144 && f <= 168) gkEne17_HitPlayer(w);
  Player p{};
  const bool have = read_player(w, p);
  // A living player who gets 24 or more away is followed with state 2, except on frames 148 to
  // 220, where the blow is carried through. Both exits have to drop the flg2 bit set on entry.
  if (have && e->player_distance >= 24.0f && p.hp >= 1 && !(f >= 148 && f <= 220)) {
    w->flg2 &= ~0x1u;
    to_state(w, 1, 2);
  } else if (w->frm_no >= frame(312)) {
    w->flg2 &= ~0x1u;
    to_state(w, 0, 0);
  }
}

void gkEne17_MV04(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  ORVEK_EN17_WORK* e = ext(w);
  if (w->mode3 == 0) {
    change(w, 11, 0, 10);
    e->hit_latch = 0;
    w->flg |= kFootLock;
    w->flg2 |= 0x1;
    w->mode3 = 1;
  }
  const std::int32_t f = whole_frame(w);
  if (f >= 21 && f <= 28) gkEne17_HitPlayer(w);
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!frames) return en17_report(w, "epw->mnwP[mtn_no].frm_num (en17.c:1177)");
  // Frames count from 0, so a motion of 45 frames ends at frame 44. State 6 follows with mode1 at
  // 1 and no bonus, which leaves the short basic wait.
  if (f + 1 >= frames(w, w->mtn_no)) {
    to_state(w, 1, 6);
    e->wait_bonus = 0;
    w->flg2 &= ~0x1u;
  }
}

// Follows the player up to frame 22 and then keeps its direction, while the blow can hit from 31
// to 36. The dust at 32 falls within that window, and the debris follows from 36 to 40.
void gkEne17_MV05(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  ORVEK_EN17_WORK* e = ext(w);
  if (w->mode3 == 0) {
    change(w, 2, 0, 10);
    e->hit_latch = 0;
    w->flg |= kFootLock;
    w->mode3 = 1;
  }
  const std::int32_t f = whole_frame(w);
  if (f <= 22) turn_to_player(w, 728);
  if (f >= 31 && f <= 36) gkEne17_HitPlayer(w);
  if (f == 32) {
    dust_burst(w, 0, {0, 0, -15.0f});
    joint_rings(w);
  }
  if (f >= 36 && f <= 40) debris(w, 2);
}

void gkEne17_DG00(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  ORVEK_EN17_WORK* e = ext(w);
  if (w->mode3 == 0) {
    const std::int32_t f = whole_frame(w);
    // Read before change replaces the motion. In motion 15 the frames 12 to 26 and those from 38
    // on give the longer stagger of motion 12; frames 27 to 37, or another motion, give motion 6.
    const bool heavy = w->mtn_no == 15 && f > 11 && !(f >= 27 && f <= 37);
    change(w, heavy ? 12 : 6, 0, 6);
    family_work::dir_ay(*w) = angle_units(std::atan2(w->dvx, w->dvz));
    e->flags &= ~kExFlinch;
    w->flg |= kFootLock;
    // States 3 and 4 set this bit and clear it at their own end, which a flinch prevents, so it is
    // cleared here on their behalf.
    w->flg2 &= ~0x1u;
    w->mode3 = 1;
  }
  const std::int32_t f = whole_frame(w);
  // Turns by half of the remaining angle per tick, and s16 picks the shorter way round: from 61440
  // to 4096 the difference of -57344 becomes 8192, so the step is 4096 forward across the zero
  // point.
  if (f < 10) w->ay = wrap(std::int64_t{w->ay} + s16(std::int64_t{family_work::dir_ay(*w)} - w->ay) / 2);
  // A second hit lets the enemy break off the flinch between frames 20 and 30 and strike back with
  // state 3, if the player is near and ahead. Weapon 14 denies it this.
  if (weapon(w) != 14 && (e->flags & kExSecondHit) && f >= 20 && f <= 30) {
    Player p{};
    if (read_player(w, p) && !(p.flg & 0x6) && e->player_distance < 24.0f && player_ahead(w, p)) {
      w->mode0 = 1;
      to_state(w, 0, 3);
      return;
    }
  }
  if (f == 31) {
    w->mode0 = 1;
    to_state(w, 1, 0);
    const std::int32_t wn = weapon(w);
    // The bonus lengthens the wait that MV00 sets up on the next tick: weapon 15 with the player
    // near gives 35 + 10 = 45, weapon 19 just the 10.
    e->wait_bonus = wn == 19 ? 0 : (wn >= 14 && wn <= 17) ? 35 : (wn == 5 || wn == 6) ? 5 : 20;
  }
}

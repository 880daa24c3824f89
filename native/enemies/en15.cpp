// Enemy family 15: its tables, init, per-tick routine, motion links, foot
// lock, movement states, attack choice, stagger and death.
#include "enemies/en15.h"

#include <cmath>
#include <cstring>

#include "enemies/en15_support.h"
#include "enemies/enemy_registration.h"
#include "enemies/zonzon_geometry.h"

namespace en15 {
namespace {

// The two bytes belong to the module, not to a work, so each call of gkEne15 with a work lowers
// them; two live creatures run them down twice as fast as one.
std::uint8_t counters[2] = {};

// The shadow's joints and the joint order list (no mirrored channels).
constexpr std::uint8_t kShadowJoints[] = {20, 23, 255};
constexpr std::uint8_t kJointOrder[24] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                          12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
// Init copies all eight bytes and sets the joint count to 4, so the 255 entry is counted as well.
constexpr std::uint8_t kHitJoints[8] = {4, 20, 23, 255, 0, 0, 0, 0};
constexpr std::uint8_t kFootChains[2][6] = {{0, 1, 18, 19, 20, 255}, {0, 1, 21, 22, 23, 255}};

// foot is the planted foot outside the ranges; inside a range it is the other one. range_count has
// to be right, because an unused range is zero-filled and would match frame 0.
struct FootLock {
  std::int32_t motion, foot;
  std::int32_t ranges[2][2];
  std::int32_t range_count;
};
// Motions with no row here, such as 0, 4, 5 and 11, get no foot correction at all.
constexpr FootLock kFootLocks[] = {
    {1, 1, {{40, 73}}, 1}, {2, 1, {{64, 92}}, 1},  {3, 0, {{25, 46}}, 1},  {6, 0, {}, 0},  {7, 1, {}, 0},
    {8, 1, {{18, 57}}, 1}, {9, 1, {{27, 91}}, 1},  {10, 0, {{25, 117}}, 1}, {12, 0, {}, 0}, {13, 1, {}, 0},
};

struct SoundRow {
  std::int32_t motion, frame, sound;
};
// A row fires on its exact frame, and the search stops at the first match, so a motion frame can
// start one sound at most.
constexpr SoundRow kSounds[] = {
    {1, 38, 74496},     {1, 74, 74496},     {2, 33, 74498},     {2, 11, 74496},     {2, 57, 74496},
    {2, 96, 74496},     {3, 32, 74500},     {3, 15, 74496},     {3, 47, 74496},     {3, 66, 74496},
    {4, 24, 74498},     {4, 20, 74496},     {6, 1, 16851722},   {7, 1, 16851722},   {8, 9, 16851723},
    {8, 12, 74496},     {8, 47, 74496},     {9, 13, 16851723},  {9, 26, 74496},     {9, 58, 74496},
    {10, 33, 16851724}, {10, 26, 74496},    {10, 49, 74496},    {10, 92, 74496},    {11, 8, 16851725},
    {11, 91, 8974},     {11, 150, 8974},    {12, 21, 74496},
};

struct MotionLink {
  std::int32_t current, requested, frame, start;  // frame -1: the current motion's last frame
};
// kRoutes refers to these rows by index, so new rows belong at the end, or the via numbers must be
// moved along with them.
constexpr MotionLink kLinks[] = {
    {1, 2, 55, 0},  {1, 3, 55, 0},  {1, 4, 55, 0},  {2, 1, -1, 0},  {3, 1, -1, 0},   {4, 1, -1, 23},
    {1, 5, 55, 0},  {1, 6, 55, 0},  {1, 7, 29, 0},  {6, 1, -1, 31}, {7, 1, -1, 38},  {8, 1, -1, 23},
    {9, 1, -1, 0},  {10, 1, -1, 64}, {1, 12, 55, 0}, {12, 0, -1, 0}, {0, 13, 1, 0},  {13, 1, -1, 23},
    {5, 0, -1, 0},  {5, 1, 0, 56},
};
// Requests reached through an intermediate motion: the link row used.
struct MotionRoute {
  std::int32_t current, requested, via;  // via: the index in kLinks
};
// A request for 0 during motion 1 uses row 14 and starts 12, from which row 15 leads to 0. A
// request for 1 during motion 0 passes through 13 in the same way. Motion 5 can also reach 1
// directly, but on its frame 0.
constexpr MotionRoute kRoutes[] = {{1, 0, 14}, {0, 1, 16}, {5, 1, 18}};

// The player may be attacked: attacks on and not dead.
bool attackable(Player& p) { return !family_work::attacks_off(p) && !(p.flg & kPlayerDead); }

// Returns to the deciding state and asks for motion 0; from motion 1 that request goes through
// motion 12 first.
void give_up(ORVEK_ENEMY_WORK* w) {
  w->mode0 = 1;
  w->mode1 = 0;
  w->ct2 = 30;
  family_work::turn_add(*w) = 0;
  ext(w)->next_mtn = 0;
}

// Changes state, turn step and request together. The motion itself does not start here:
// gkEne15_SetMtn runs before the mode step, so it sees the request on the next tick.
void go(ORVEK_ENEMY_WORK* w, std::uint8_t mode1, std::int16_t turn, std::int16_t motion) {
  w->mode1 = mode1;
  family_work::turn_add(*w) = turn;
  ext(w)->next_mtn = motion;
}

// The grab, or the give-up when the player may not be attacked.
void try_grab(ORVEK_ENEMY_WORK* w, Player& p) {
  if (!attackable(p)) return give_up(w);
  w->mode0 = 2;
  w->mode1 = 0;
  w->mode2 = 0;
  family_work::turn_add(*w) = 1456;
  ext(w)->next_mtn = 5;
}

// Angles are 65536 to the full turn, so 1820 is about 10 degrees to either side.
bool facing_close(std::int32_t a, float d) { return -1820 <= a && a < 1820 && d < 7.0f; }

void turn_toward_player(ORVEK_ENEMY_WORK* w, const Player& p) {
  const NJS_VECTOR at{p.px, p.py, p.pz};
  gkEne_TurnToward(w, &at, family_work::turn_add(*w));
}

// Passes a step of 0, so the motion starts on the frame just stored in frm_no. The answer sets or
// clears kMirrored; the plain advances elsewhere ignore it.
void set_motion_now(ORVEK_ENEMY_WORK* w) {
  const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!motion) return en15_report(w, "gkSetMotion (en15)");
  if (motion(w, 0, static_cast<std::int32_t>(family_work::mtn_flg(*w))))
    w->flg |= kMirrored;
  else
    w->flg &= ~kMirrored;
}

// Turns with the step left by the previous state, then picks the next state by distance. At 30 the
// creature circles with step 327, at 40 it approaches with step 145, and at 6 it grabs if it faces
// the player, or else closes in.
void decide(ORVEK_ENEMY_WORK* w) {
  Player p{};
  if (!read_player(w, p)) return;
  turn_toward_player(w, p);
  float d = 0;
  if (!gkEne15_GetJointDist(w, &p, &d)) return;
  const std::int32_t a = gkEne15_GetAngle(w, &p);
  if (d > 35.0f) return go(w, 3, 145, 1);
  if (d > 25.0f) return go(w, 2, 327, 1);
  if (facing_close(a, d)) return try_grab(w, p);
  w->ct2 = 30;
  go(w, 1, 1456, 1);
}

// Entered from circling below 9 but left above 16, so a player near one limit does not make the
// state flip every tick.
void close_in(ORVEK_ENEMY_WORK* w) {
  Player p{};
  if (!read_player(w, p)) return;
  turn_toward_player(w, p);
  float d = 0;
  if (!gkEne15_GetJointDist(w, &p, &d)) return;
  const std::int32_t a = gkEne15_GetAngle(w, &p);
  if (d > 16.0f) return go(w, 2, 327, 1);
  if (facing_close(a, d)) return try_grab(w, p);
  // Between 9 and 16 the one attack row that can match is the strike at a player behind, motion 4;
  // the others need a longer distance or the circling state.
  if (d > 9.0f) gkEne15_SelectAttack(w, &p);
}

void circle(ORVEK_ENEMY_WORK* w) {
  Player p{};
  if (!read_player(w, p)) return;
  float d = 0;
  if (!gkEne15_GetJointDist(w, &p, &d)) return;
  // The limits overlap with those of approach: it hands over below 25 and circling hands back
  // above 35, so distances between them keep the current state.
  if (d < 9.0f) {
    w->ct2 = 30;
    return go(w, 1, 1456, 1);
  }
  const NJS_VECTOR v{p.px - w->px, p.py - w->py, p.pz - w->pz};
  // v x (0, 1, 0), drawn toward the player when it is near.
  NJS_VECTOR side{-v.z, 0, v.x};
  // Both vectors have the same horizontal length, so the sum points 45 degrees inward. With v =
  // (0, 0, 10), side goes from (-10, 0, 0) to (-10, 0, 10), and the circle tightens.
  if (d < 16.0f) side = {side.x + v.x, side.y + v.y, side.z + v.z};
  const std::int32_t goal = orvek::radians_to_angle(std::atan2(side.x, side.z));
  gkEne15_TurnTo(&w->ay, w->flg, goal, family_work::turn_add(*w));
  if (d <= 35.0f) return gkEne15_SelectAttack(w, &p);
  go(w, 3, 145, 1);
}

void approach(ORVEK_ENEMY_WORK* w) {
  Player p{};
  if (!read_player(w, p)) return;
  turn_toward_player(w, p);
  float d = 0;
  if (!gkEne15_GetJointDist(w, &p, &d)) return;
  if (d < 25.0f) return go(w, 2, 327, 1);
  gkEne15_SelectAttack(w, &p);
}

void count_down(std::int32_t& c) {
  if (c != 0) --c;
}

// Takes the planted foot's offset off the work's position, in x and z but not in height. In motion
// 1 at frame 50 the range 40 to 73 flips foot 1 to 0, so the chain ending in joint 20 is used; at
// frame 80 it is the one ending in 23.
void foot_lock(ORVEK_ENEMY_WORK* w) {
  const std::int32_t f = whole_frame(w);
  for (const FootLock& row : kFootLocks) {
    if (row.motion != w->mtn_no) continue;
    std::int32_t foot = row.foot;
    for (std::int32_t i = 0; i < row.range_count; ++i)
      if (row.ranges[i][0] <= f && f <= row.ranges[i][1]) foot ^= 1;
    const auto fix = module_slot<FixOffset>(4);
    if (!fix) return en15_report(w, "gkFixPosition/gkCalcFixOffset (en15)");
    NJS_VECTOR offset{};
    fix(w, kFootChains[foot], nullptr, &offset);
    w->px -= offset.x;
    w->pz -= offset.z;
    return;
  }
}

void motion_sound(ORVEK_ENEMY_WORK* w) {
  const std::int32_t f = whole_frame(w);
  for (const SoundRow& row : kSounds) {
    if (row.motion == w->mtn_no && row.frame == f) {
      play_sound(w, NJS_VECTOR{w->px, w->py, w->pz}, row.sound);
      return;
    }
  }
}

void stagger(ORVEK_ENEMY_WORK* w) {
  // The mode can be set while an earlier motion still plays, for motions 6 and 7 wait for their
  // link frame when requested from motion 1. Until the stagger motion runs, nothing happens.
  if (w->mtn_no < 6 || w->mtn_no > 10) return;
  ORVEK_EN15* e = ext(w);
  const std::int32_t f = whole_frame(w);
  const bool last = last_frame(w);
  if (w->mtn_no == 10) {
    // The goal is fixed on frame 1, before the turn begins on frame 29, so the later ticks measure
    // against a heading that no longer moves with ay.
    if (f == 1) e->turn_goal = wrap(static_cast<std::int64_t>(w->ay) + 0x4000);
    if (f > 28 && !last && !(w->flg & kNoTurn)) {
      // A quarter turn is 16384 units: eighteen steps of 910 cover 16380, and the next tick sets
      // the goal itself instead of overshooting by the step.
      const std::int32_t left = s16(static_cast<std::int64_t>(e->turn_goal) - w->ay);
      if (left > 910)
        w->ay = wrap(static_cast<std::int64_t>(w->ay) + 910);
      else if (left < -910)
        w->ay = wrap(static_cast<std::int64_t>(w->ay) - 910);
      else
        w->ay = e->turn_goal;
    }
  }
  // Asking for motion 1 on the last frame is in time: the next gkEne15_SetMtn looks up the link
  // before it advances the frame, and the rows from 6 to 10 match on that last frame.
  if (!last) return;
  w->mode0 = 1;
  go(w, 3, 145, 1);
  w->ct1 = 60;
}

void dying(ORVEK_ENEMY_WORK* w) {
  if (w->mtn_no != 11) return;
  NJS_VECTOR head{};
  if (gkEne15_GetJointPos(w, 4, &head)) {
    // The radius follows the head outward as the body falls, and never drops below the 3.8 that
    // Init gave it.
    const float reach = std::hypot(head.x - w->px, head.z - w->pz);
    family_work::ar(*w) = reach > 3.8f ? reach : 3.8f;
  }
  if (!last_frame(w)) return;
  // kDead keeps gkEne15 from reaching the mode step again, so this block and the game flags below
  // run once.
  w->flg = (w->flg & ~kShown) | kDead;
  w->mtn_add = 0;
  if (w->mode1 == 0) gkEne15_SetGameFlags(w);
}

// Returns false when the mode has no routine.
bool mode_step(ORVEK_ENEMY_WORK* w) {
  // Mode 0 is reached when Init stopped early but the extension exists. Mode 5 normally ends the
  // tick in gkEne15, so its case here serves a change made earlier in the same tick.
  switch (w->mode0) {
    case 0: return true;
    case 1: gkEne15_Move(w); return true;
    case 2: gkEne15_Grab(w); return true;
    case 3: stagger(w); return true;
    case 4: dying(w); return true;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        en15_report(w, "gkEne_Event");
      return true;
    default:
      en15_report(w, "gkEne15 Mode_func[mode0]");
      return false;
  }
}

// Places two spheres that share one radius: one a unit below joint 4, one midway between joints 20
// and 23. If a joint can't be read, both keep their previous places.
void attack_spheres(ORVEK_ENEMY_WORK* w) {
  NJS_VECTOR head{}, left{}, right{};
  if (!gkEne15_GetJointPos(w, 4, &head) || !gkEne15_GetJointPos(w, 20, &left) || !gkEne15_GetJointPos(w, 23, &right))
    return;
  float* p0 = family_work::wpn_pos0(*w);
  float* p1 = family_work::wpn_pos1(*w);
  p0[0] = head.x, p0[1] = head.y - 1.0f, p0[2] = head.z;
  p1[0] = (left.x + right.x) * 0.5f, p1[1] = (left.y + right.y) * 0.5f, p1[2] = (left.z + right.z) * 0.5f;
  family_work::wpn_r(*w) = 2.5f;
}

}  // namespace

}  // namespace en15


std::uint8_t* orvek_en15_get_counters() { return en15::counters; }
void orvek_en15_reset_counters() { en15::counters[0] = en15::counters[1] = 0; }

// Order matters: gkEne15_SetMtn advances the motion before the foot lock and the sounds, so both
// see this tick's frame, and the walls are tested after the foot lock has moved the work. The mode
// step comes last, and the attack spheres follow the position it leaves.
void gkEne15(ORVEK_ENEMY_WORK* w) {
  using namespace en15;
  if (!w) return;
  for (std::uint8_t& c : en15::counters)
    if (c != 0) --c;
  // Init leaves mode0 at 0 whenever it returns early, so it is tried again on each tick until
  // everything it needs is there.
  if (w->mode0 == 0) gkEne15_Init(w);
  if (!w->svc) return;
  if (!w->exp0) return en15_report(w, "gkEne15: exp0 fehlt");
  const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!model) return en15_report(w, "gkCalcModel (en15)");
  model(w);
  // In event mode gkEne15_SetMtn is not reached, so the motion is advanced here. Damage, foot
  // lock, walls and control of the player are left out.
  if (w->mode0 == 5) {
    const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event);
    if (!event) return en15_report(w, "gkEne_Event");
    event(w);
    if (const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion))
      motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
    else
      en15_report(w, "gkSetMotion (en15)");
    return;
  }
  if (!(w->flg & kDead) && !(w->mdflg & 0x1)) {
    gkEne15_CheckDamage(w);
    gkEne15_SetMtn(w);
    foot_lock(w);
    if (const auto walls = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::work_check_walls))
      walls(w);
    else
      en15_report(w, "gkCheckWall (en15)");
    motion_sound(w);
    if (!mode_step(w)) return;
    attack_spheres(w);
  }
  // Outside the dead check on purpose of order: a player still under control goes on being driven
  // after the creature has died.
  if (ext(w)->ctl & 1) gkEne15_PlyFunc(w);
}

void gkEne15_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en15;
  if (!w) return;
  // An extension from an earlier attempt is kept, so a repeated Init does not allocate a second
  // one.
  if (!w->exp0) {
    const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) return en15_report(w, "gkGetFreeMemory (en15)");
    w->exp0 = alloc(sizeof(ORVEK_EN15));
    if (!w->exp0)
      return en15_report(w, "gkEne15_Init: Can't Get WorkMemory (Original schreibt danach nach NULL)");
  }
  ORVEK_EN15* e = ext(w);
  e->poison_ct = 0;
  e->next_mtn = -1;
  e->ctl = 0;
  w->mdflg &= ~0x4u;
  // Bits 1 and 2 end up clear, bits 3 to 6 and 8 set; the rest of the word is left as it was.
  w->flg = (w->flg & ~0x17Eu) | 0x178u;
  if (const auto flag = module_slot<EventFlag>(11))
    flag(57, 0);
  else
    en15_report(w, "gkCrFlg(sys->ev_flg) (en15)");
  w->aox = w->aoy = w->aoz = 0;
  family_work::capsule_tbl(*w) = kCapsules;
  family_work::ar(*w) = 3.8f;
  family_work::ar_h(*w) = 20.0f;
  w->car = 2.5f;
  family_work::car_h(*w) = 20.0f;
  std::memset(w->dam, 0, sizeof w->dam);
  std::int32_t mode = 0;
  const auto game_mode = module_slot<GameMode>(8);
  if (!game_mode || !game_mode(&mode)) return en15_report(w, "sys->gm_mode (en15)");
  w->hp = mode == 2 ? 360 : 600;
  orvek_enemy_end_frame(w);
  w->ct0 = w->ct1 = w->ct2 = 0;
  const auto has_model = module_slot<HasModel>(6);
  if (!has_model || !has_model(w, 0)) return en15_report(w, "mlwP->objP = mbp[0] (en15)");
  const auto words = module_slot<ModelWords>(7);
  if (!words) return en15_report(w, "obj_a/obj_b = mbp[0] (en15)");
  words(w, 0, 0);
  w->mdflg &= ~0x2u;
  // The flag is set even when the start answers with a negative number, so a full effect list is
  // reported but does not stop Init.
  if (!(w->flg & kShadowMade)) {
    const auto shadow = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_slot_start);
    if (!shadow) return en15_report(w, "gkSetShadow (en15)");
    if (shadow(kShadowJoints, w, 1, 6.0f, 5.0f, 5.0f) < 0) en15_report(w, "gkEne15_Init: eff[] voll (Schatten)");
    w->flg |= kShadowMade;
  }
  w->mdflg |= 0x20;
  std::memcpy(family_work::joint_list(*w), kHitJoints, sizeof kHitJoints);
  family_work::joint_count(*w) = 4;
  family_work::mtn_flg(*w) = 0;
  family_work::mirror_tbl(*w) = kJointOrder;
  w->ct2 = 0;
  // Leaving mode 0 marks Init as done, so it must stay below every early return.
  w->mode0 = 1;
  w->mode1 = 0;
  family_work::turn_add(*w) = 0;
  w->hokan_rate = w->hokan_count = 0;
  w->frm_no = 0;
  w->mtn_add = 0x10000;
  w->mtn_no = 0;
  set_motion_now(w);
  e->next_mtn = -1;
}

// Direct links are searched before routes. A route answers with its intermediate motion, not the
// requested one: 1 to 0 at frame 55 gives 12. An answer of 0 tells the caller to let the current
// motion play on.
ORVEK_EN15_LINK gkEne15_FindMtnLink(ORVEK_ENEMY_WORK* w) {
  using namespace en15;
  ORVEK_EN15_LINK none{-1, 0, 0};
  const std::int32_t requested = ext(w)->next_mtn;
  const std::int32_t count = gkEne15_GetFrameNum(w, w->mtn_no);
  // Without a frame count the answer is "none", which makes gkEne15_SetMtn start a different
  // requested motion at once.
  if (count == 0) return none;
  const std::int32_t f = whole_frame(w);
  bool exists = false;
  for (const MotionLink& l : kLinks) {
    if (l.current != w->mtn_no || l.requested != requested) continue;
    exists = true;
    if (l.frame == -1 ? f == count - 1 : f == l.frame) return {1, l.requested, l.start};
  }
  for (const MotionRoute& r : kRoutes) {
    if (r.current != w->mtn_no || r.requested != requested) continue;
    exists = true;
    const MotionLink& l = kLinks[r.via];
    if (l.frame == -1 ? f >= count - 1 : f == l.frame) return {1, l.requested, l.start};
  }
  return exists ? ORVEK_EN15_LINK{0, 0, 0} : none;
}

void gkEne15_SetMtn(ORVEK_ENEMY_WORK* w) {
  using namespace en15;
  ORVEK_EN15* e = ext(w);
  if (e->next_mtn != -1) {
    const ORVEK_EN15_LINK link = gkEne15_FindMtnLink(w);
    if (link.found == 1) {
      w->hokan_rate = 19660;
      w->hokan_count = 30;
      w->mtn_add = 0x10000;
      // frm_no keeps the frame in its upper 16 bits: a link from motion 4 starts motion 1 at frame
      // 23, stored as 1507328.
      w->frm_no = link.start * 65536;
      w->mtn_no = link.next;
      set_motion_now(w);
      // After an intermediate motion the request stays, so the following ticks look for the link
      // that leads on to it.
      if (w->mtn_no == e->next_mtn) e->next_mtn = -1;
      return;
    }
    // Requests without any link, such as 8 to 11, cut in at once on whatever frame is playing. A
    // request for the motion already running falls through and does not restart it.
    if (link.found == -1 && e->next_mtn != w->mtn_no) {
      w->hokan_rate = 6553;
      w->hokan_count = 0;
      w->frm_no = 0;
      w->mtn_add = 0x10000;
      w->mtn_no = e->next_mtn;
      set_motion_now(w);
      e->next_mtn = -1;
      return;
    }
  }
  const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!motion) return en15_report(w, "gkSetMotion (en15)");
  motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
}

void gkEne15_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en15;
  switch (w->mode1) {
    case 0: decide(w); break;
    case 1: close_in(w); break;
    case 2: circle(w); break;
    case 3: approach(w); break;
    case 4: gkEne15_Attack(w); break;
    default: en15_report(w, "gkEne15 Move_func[mode1]"); break;
  }
  // The timers run after the state, so a 30 set in this tick is already 29 at the next. They stand
  // still here during grab, stagger and death.
  count_down(w->ct2);
  count_down(w->ct0);
  count_down(w->ct1);
}

void gkEne15_SelectAttack(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER* player) {
  using namespace en15;
  if (!player || w->mtn_no != 1) return;
  const std::int32_t f = whole_frame(w);
  // The window closes just before frame 55, where motion 1 links to 2, 3 and 4. A request made on
  // frame 54 is taken once frame 55 has been reached.
  if (f < 47 || f > 54) return;
  const std::int32_t a = gkEne15_GetAngle(w, player);
  float x = 0;
  if (!gkEne15_GetJointDist(w, player, &x)) return;
  const bool side = (a >= -24576 && a <= -8193) || (a >= 8192 && a <= 24575);
  const bool behind = a <= -16384 || a >= 16384;
  const bool circling = w->mode1 == 2;
  struct Row {
    bool fires;
    std::int16_t motion, turn;
    std::uint8_t mode2;
    bool clears_ct3;
  };
  // The first row that fires wins, so the circling rows must come first. Circling with a = 10000
  // and x = 18 matches the second and the fourth row; the second gives motion 2 with turn 3276
  // instead of 0.
  const Row rows[] = {
      {circling && side && x >= 21 && x < 30, 3, 3276, 0, false},
      {circling && side && x >= 17 && x < 21, 2, 3276, 0, false},
      {a >= -2730 && a <= 2729 && x >= 21 && x < 30, 3, 3276, 0, false},
      {a >= -10922 && a <= 10921 && x >= 17 && x < 22, 2, 0, 0, false},
      {behind && x >= 0 && x < 22, 4, 0, 0, false},
      {a >= -16384 && a <= 16383 && x >= 22, 2, 0, 1, true},
      {behind && x >= 22, 4, 0, 1, true},
  };
  for (const Row& row : rows) {
    if (!row.fires) continue;
    if (row.clears_ct3) w->ct3 = 0;
    Player p = *player;
    // Tested before ct0, so a player who may not be attacked makes the creature give up even while
    // the attack delay is running.
    if (!attackable(p)) return give_up(w);
    if (w->ct0 != 0) return;
    w->mode0 = 1;
    w->mode1 = 4;
    family_work::turn_add(*w) = row.turn;
    w->mode2 = row.mode2;
    ext(w)->next_mtn = row.motion;
    return;
  }
}

void gkEne15_TurnTo(std::int32_t* angle, std::uint32_t flags, std::int32_t goal, std::int32_t step) {
  using namespace en15;
  if (!angle || (flags & kNoTurn)) return;
  // Turning away is turning toward the opposite heading: goal 0x2000 with step -100 becomes goal
  // 0xA000 with step 100. INT32_MIN has no positive counterpart, so it is capped.
  if (step < 0) {
    goal = static_cast<std::uint16_t>(wrap(static_cast<std::int64_t>(goal) + 0x8000));
    step = step == INT32_MIN ? INT32_MAX : -step;
  }
  *angle = step_turn(*angle, goal, step);
}

// Gives the player's bearing relative to ay, folded to within half a turn. A bearing of 4096 with
// ay 61440 differs by -315 degrees, which becomes 45 and returns 8192.
std::int32_t gkEne15_GetAngle(const ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER* p) {
  using namespace en15;
  const std::int32_t to = gkEne_Atan2(w->px, w->pz, p->px, p->pz);
  float degrees = static_cast<float>(static_cast<double>(static_cast<std::int64_t>(to) - w->ay) * 360.0 / 65536.0);
  if (!(std::fabs(degrees) < 1.0e9f)) return 0;
  degrees = std::fmod(degrees, 360.0f);
  if (degrees > 180.0f) degrees -= 360.0f;
  if (degrees <= -180.0f) degrees += 360.0f;
  return static_cast<std::int32_t>(degrees * 182.04445f);
}

std::int32_t gkEne15_GetJointDist(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER* p, float* out) {
  using namespace en15;
  NJS_VECTOR j{};
  if (!gkEne15_GetJointPos(w, 1, &j)) return 0;
  // The joint's own height is replaced by 0, so a raised player counts as farther away: 4 across
  // and 3 up give 5. On failure out is not written, so callers must test the result.
  const float dy = 0.0f - p->py, dx = j.x - p->px, dz = j.z - p->pz;
  *out = std::sqrt(dy * dy + dx * dx + dz * dz);
  return 1;
}

// The point is given in the joint's own space; with x, y and z all 0 it is the position
// gkEne15_GetJointPos reads from the matrix.
std::int32_t gkEne15_GetJointPoint(ORVEK_ENEMY_WORK* w, std::int32_t joint, float x, float y, float z,
                                   orvek::NJS_VECTOR* out) {
  using namespace en15;
  float m[16];
  if (!joint_matrix(w, joint, m)) return 0;
  orvek::njCalcPoint(m, NJS_VECTOR{x, y, z}, *out);
  return 1;
}

std::int32_t gkEne15_GetJointPos(ORVEK_ENEMY_WORK* w, std::int32_t joint, orvek::NJS_VECTOR* out) {
  using namespace en15;
  float m[16];
  if (!joint_matrix(w, joint, m)) return 0;
  *out = {m[12], m[13], m[14]};
  return 1;
}

std::int32_t gkEne15_GetFrameNum(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  using namespace en15;
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!frames) return en15_report(w, "epw->mnwP[mtn_no].frm_num (en15)"), 0;
  const std::int32_t count = frames(w, motion);
  if (count == 0) en15_report(w, "epw->mnwP[mtn_no] fehlt (en15)");
  return count;
}

void gkEne15_SetSmoke(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER* p) {
  using namespace en15;
  const auto request = module_slot<EffectRequest>(12);
  if (!request) return en15_report(w, "gkSetEffectTb (en15 SetSmoke)");
  std::uint32_t words[12] = {1, 257, 0, 0};
  const float at[6] = {p->px, p->py, p->pz, 0.5f, 0.5f, 0.5f};
  // The position and the three 0.5 values go in as raw float bits in words 4 to 9; words 10 and 11
  // stay 0.
  std::memcpy(words + 4, at, sizeof at);
  request(487, words, nullptr, nullptr, 0);
}

// The enemy-01 family's per-frame motion step, neck turning, attack checks,
// sounds, blood and the helpers its states share.
#include "enemies/en01_checks.h"

#include <cmath>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "bridge/en01_callbacks.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_body.h"
#include "enemies/en01_callback_slots.h"
#include "enemies/en01_damage_check.h"
#include "enemies/en01_motion.h"
#include "enemies/en01_search.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

namespace en01 {

void report(const ORVEK_ENEMY_WORK* work, const char* text) { orvek_enemy_report_own(work, text); }

// A missing service is reported and yields 0, so a caller cannot tell that from a drawn 0.
std::int32_t random(ORVEK_ENEMY_WORK* work) {
  if (const auto draw = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::random)) return draw();
  report(work, "rand");
  return 0;
}

// The result lies in 0 to n - 1. A negative draw leaves a negative remainder, which is folded up
// by n: a draw of -7 with n = 5 gives -2 and then 3. With n at 0 or below nothing is drawn, which
// also avoids a division by zero.
std::int32_t random_below(ORVEK_ENEMY_WORK* work, std::int32_t n) {
  if (n <= 0) return 0;
  const std::int32_t r = random(work) % n;
  return r < 0 ? r + n : r;
}

// False covers both a missing service and a failed read. Neither is reported here, so the callers
// name their own place in the report.
bool read_player(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER& player) {
  const auto get = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_get);
  return get && get(&player);
}

bool write_player(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_PLAYER& player) {
  const auto set = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_set);
  if (!set) return false;
  set(&player);
  return true;
}

// The position is the translation row of the joint's matrix, elements 12 to 14. A caller that also
// needs the axes passes its own 16 floats as matrix; otherwise a local buffer serves. On failure
// out keeps its old value and nothing is reported.
bool joint_position(ORVEK_ENEMY_WORK* work, std::int32_t joint, NJS_VECTOR& out, float* matrix) {
  const auto read = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  float* target = matrix ? matrix : m;
  if (!read || !read(work, joint, target)) return false;
  out = {target[12], target[13], target[14]};
  return true;
}

std::int32_t angle_to(const ORVEK_ENEMY_WORK* work, float x, float z) { return gkEne_Atan2(work->px, work->pz, x, z); }

std::int32_t frame_count(ORVEK_ENEMY_WORK* work, std::int32_t motion) {
  const auto frames = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::motion_frames);
  return frames ? frames(work, motion) : 0;
}

// Takes the start frame in whole frames and stores it as 16.16 fixed point, so frame 3 becomes
// 0x30000; gkEne01_ChangeMotion stores its frame unscaled. If motion m is already running, its
// frame and blend stay untouched and only the advance per step is set again. With play false that
// advance is 0, which holds the motion on its frame.
void start_motion(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t blend, std::int32_t frame, bool play) {
  if (!w) return;
  w->mtn_add = 0x10000;
  if (w->mtn_no != m) {
    w->flg &= ~0x2040000u;
    w->mtn_no = m;
    w->frm_no = frame * 65536;
    w->hokan_count = blend;
    w->hokan_rate = 0;
    w->mtn_md = 0x20;
  }
  if (!play) w->mtn_add = 0;
}

// On success the entries from 0 to count - 1 are read through at, and the callers here test each
// one for null. On failure count is not written and at may be null, so neither may be used.
bool enemy_list(ORVEK_ENEMY_WORK* work, std::int32_t& count, ORVEK_ENEMY_WORK* (*&at)(std::int32_t)) {
  const auto n = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_count);
  at = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_work);
  if (!n || !at) {
    report(work, "ene / sys->ewk_n");
    return false;
  }
  count = n();
  return true;
}

void mirror_modes(ORVEK_ENEMY_WORK* work) {
  auto* upper = static_cast<ORVEK_ENEMY_WORK*>(work->exp1);
  if (!upper) return;
  upper->mode0 = work->mode0;
  upper->mode1 = work->mode1;
  upper->mode2 = work->mode2;
  upper->mode3 = work->mode3;
}

// Clearing mode3 makes the newly chosen state begin at its first step. mode0 is left as it is.
void set_modes(ORVEK_ENEMY_WORK* work, std::uint8_t mode1, std::uint8_t mode2) {
  work->mode1 = mode1;
  work->mode2 = mode2;
  work->mode3 = 0;
}

// The blood and flesh of a worm bursting from the chest at joint 9.
void worm_burst_effects(ORVEK_ENEMY_WORK* work, float blood_y, float flesh_raise) {
  // The two effects are independent of each other: a missing blood callback is reported and the
  // flesh still follows. Only an unreadable joint 9 ends the function early, because the flesh
  // needs a world position while the blood is given the joint number and an offset.
  const NJS_VECTOR offset{0.0f, blood_y, 0.0f};
  if (const auto blood = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood4))
    blood(work, 9, &offset, gkEne01_SkinKind(work, 6), 0);
  else
    report(work, "gkEne_SetBlood4 (zonzon:683)");
  NJS_VECTOR at{};
  if (!en01::joint_position(work, 9, at)) {
    report(work, "mlwP->owP[joint].mtx");
    return;
  }
  at.y += flesh_raise;
  if (const auto meat = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetNikuhenEffect2))
    meat(work, 0, &at, 4, gkEne01_SkinKind(work, 5));
  else
    report(work, "gkEne_SetNikuhenEffect2 (zonzon:803)");
}

}  // namespace en01

namespace {

using en01::report;

using en01::kJointText;
constexpr const char* kAngleText = "mlwP->objP[n].ang";

// Sound-number additions of the voice range, by personal type.
constexpr std::int32_t kAddSeno[27] = {28, 32, 16, 0, 4, 8, 32, 36, 0, 8, 20, 24, 8, 12,
                                       8,  12, 16, 4, 40, 36, 40, 0, 8, 24, 20, 28, 8};

// The flinch of joint 8 after a hit without reaction: x-positive,
// x-negative, y-positive and y-negative rows over its eight steps.
constexpr std::int32_t kFlinch[4][8] = {
    {2048, 2560, 4096, 3584, 3072, 2048, 1024, 512},
    {-2048, -2560, -4096, -3584, -3072, -2048, -1024, -512},
    {2048, 2560, 4096, 3584, 3072, 2048, 1024, 512},
    {-2048, -2560, -4096, -3584, -3072, -2048, -1024, -512},
};

using en01::low16;

// Null means that no data is registered or that the slot is empty, and the callers test for it.
// The slot itself is used unchecked as an index, so pass only slot numbers that the table has.
const void* checks_data_table(std::int32_t slot) {
  const ORVEK_EN01_DATA* data = orvek_en01_get_data();
  return data ? data->table[slot] : nullptr;
}

// The enemy list holds a live worm (id 35) that is already out.
bool worm_out(ORVEK_ENEMY_WORK* work, bool& ok) {
  // A false result has two meanings: no such worm, or no list to search. The caller must look at
  // ok to tell them apart; gkEne01_PoisonCheck refuses in the second case too.
  std::int32_t n = 0;
  ORVEK_ENEMY_WORK* (*at)(std::int32_t) = nullptr;
  ok = en01::enemy_list(work, n, at);
  if (!ok) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    const ORVEK_ENEMY_WORK* q = at(i);
    // The mask tests three bits at once: 0x1 and 0x100000 must be set and 0x2 clear. Flags of
    // 0x100001 match, while 0x100003 and 0x1 do not.
    if (q && q->id == 35 && (q->flg & 0x100003u) == 0x100001u) return true;
  }
  return false;
}

// Reads axis 1 only. Since 0 is also a valid angle, ok is what tells a failed read from a joint at
// rest.
std::int32_t node_angle(ORVEK_ENEMY_WORK* work, std::int32_t node, bool& ok) {
  const auto get = en01_callback(&ORVEK_EN01_CALLBACKS::node_angle);
  ok = get != nullptr;
  if (!ok) {
    report(work, kAngleText);
    return 0;
  }
  return get(work, node, 1);
}

bool set_node_angle(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t axis, std::int32_t value) {
  const auto set = en01_callback(&ORVEK_EN01_CALLBACKS::node_set_angle);
  if (!set) {
    report(work, kAngleText);
    return false;
  }
  set(work, node, axis, value);
  return true;
}

// True means the line from one point to the other is blocked, with wall describing the obstacle.
// False with ok false means no test took place, so a caller must not take it for a clear view. The
// hit point is optional; without one it goes into a local that is dropped.
bool line_test(ORVEK_ENEMY_WORK* work, const NJS_VECTOR& from, NJS_VECTOR to, ORVEK_WALL& wall, NJS_VECTOR* hit,
               bool& ok) {
  const auto line = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  ok = line != nullptr;
  if (!ok) {
    report(work, "gkCollisionCheckLine (hitchkl:12)");
    return false;
  }
  NJS_VECTOR h{};
  std::int32_t number = 0;
  const bool blocked = line(1, &from, &to, hit ? hit : &h, work->flg, work->flr_no, &wall, &number) != 0;
  return blocked;
}

void root_translate(ORVEK_ENEMY_WORK* work, std::int32_t variant, std::int32_t f, const char* text) {
  if (const auto move = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_GetTranslateMtn))
    move(work, variant, f);
  else
    report(work, text);
}

void add_speed(ORVEK_ENEMY_WORK* work, std::int32_t angle) {
  if (const auto add = en01_callback(&ORVEK_EN01_CALLBACKS::gkAddSpeed))
    add(work, angle);
  else
    report(work, "gkAddSpeed (zonzon)");
}

// The result lets gkEne01_SetMtn skip the translation that follows when the node's own x and z
// could not be cleared.
bool clear_node_xz(ORVEK_ENEMY_WORK* work, std::int32_t node, const char* text) {
  const auto clear = en01_callback(&ORVEK_EN01_CALLBACKS::node_clear_xz);
  if (!clear) {
    report(work, text);
    return false;
  }
  clear(work, node);
  return true;
}

// A work that is all but standing still keeps its heading; the speed must exceed 0.05 before it
// turns.
void turn_to_target(ORVEK_ENEMY_WORK* work, const EN01_EXP0* e) {
  if (!(work->spd > 0.05f)) return;
  const NJS_VECTOR target{e->tgt[0], e->tgt[1], e->tgt[2]};
  gkEne01_TurnToward(work, &target, 0x100);
}

std::int32_t set_motion(ORVEK_ENEMY_WORK* work) {
  const auto step = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!step) {
    report(work, "gkSetMotion");
    return 0;
  }
  return step(work, work->mtn_add, work->mtn_md);
}

// The flinch of joint 8 that a hit without reaction on the main work leaves.
void flinch(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  // Two records take part: the step counter dmg_react lives in the upper half's record e, while
  // the flags that start and steer the flinch live in the linked main work's record me.
  ORVEK_ENEMY_WORK* main = work->lkwkp;
  EN01_EXP0* me = gkEne01_GetExp0(main);
  if (!me) {
    report(work, "en01:lkwkp fehlt bei flags 0x80000000 (en01:10367)");
    return;
  }
  if (!(me->flag & kEn01FlagNoReaction)) return;
  // The step indexes the eight columns of kFlinch, so a value above 7 is reported and restarted at
  // 0 before it is used.
  std::int32_t s = e->dmg_react;
  if (s > 7) {
    report(work, "rot_tbl[.][flinch_step] ausserhalb (en01:10372)");
    s = 0;
  }
  const bool front = (me->flag & kEn01FlagHitFront) != 0;
  const bool right = (me->flag2 & kEn01Flag2HitRight) != 0;
  // Axis 0 follows the front flag alone. Axis 1 takes the negative row when the front and right
  // flags differ: a front hit that is not from the right gives 2048 on axis 0 and -2048 on axis 1
  // at step 0.
  set_node_angle(work, 8, 0, kFlinch[front ? 0 : 1][s]);
  set_node_angle(work, 8, 1, kFlinch[front != right ? 3 : 2][s]);
  ++s;
  // Each call plays one step. After step 7 the counter returns to 0 and the flag on the main work
  // is cleared, which ends the flinch and readies the next one.
  if (s > 7) {
    s = 0;
    me->flag &= ~kEn01FlagNoReaction;
  }
  e->dmg_react = static_cast<std::uint8_t>(s);
}

// The jaw value of the chewing motions. Frames outside a table have no value
// and close the jaw.
void jaw(ORVEK_ENEMY_WORK* work, EN01_EXP0* e, std::int32_t f) {
  // Type 10 loses the flag on every call, so it leaves at the next line and its jaw value is not
  // touched here.
  if (work->type == 10) e->flag &= ~kEn01FlagRebased;
  if (!(e->flag & kEn01FlagRebased)) return;
  const float* table = nullptr;
  std::int32_t index = f, size = 72;
  const char* text = nullptr;
  std::int32_t slot = 0;
  switch (work->mtn_no) {
    case 8: case 120:
      slot = 12, text = "en01_kamikami (en01:2431)";
      break;
    case 85: case 121:
      slot = 13, text = "en01_kamikami2 (en01:2442)";
      break;
    case 0: case 40: case 41: case 117: case 125:
      slot = 14, text = "en01_mogmog (en01:2452)", size = 40;
      // These motions share a table of 40 entries that repeats as the motion runs on. Frame 85
      // lies in the third round, so the index is 85 - 40 * 2 = 5. The other tables hold 72 entries
      // and are read once, without wrapping.
      index = f - 40 * (work->frm_no / (40 * 65536));
      break;
    default:
      break;
  }
  if (text) {
    table = static_cast<const float*>(checks_data_table(slot));
    if (!table) report(work, text);
  }
  // A motion without a table, a missing table and a frame outside the table all end here, with bit
  // 0x2 of mdflg cleared along with the value. That bit is set only together with a value from a
  // table.
  if (!table || index < 0 || index >= size) {
    work->mdflg &= ~0x2u;
    work->shp_ct = 0.0f;
    return;
  }
  std::memcpy(&work->shp_ct, &table[index], sizeof(float));
  work->mdflg |= 0x2u;
}

void vibrate(ORVEK_ENEMY_WORK* work, std::int32_t value) {
  if (const auto start = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::vibration))
    start(1, value);
  else
    report(work, "StartVibrationEx (vibman)");
}

}  // namespace

// Answers 1 when the player is in reach, inside a narrow cone ahead and not screened by a wall.
// The cheap flag and angle tests come first and the line test last. Every missing service or
// record answers 0, so the attack is withheld when the state cannot be read.
std::int32_t gkEne01_PoisonCheck(ORVEK_ENEMY_WORK* work) {
  if (!work) return 0;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_PoisonCheck: exp0");
    return 0;
  }
  ORVEK_ENEMY_PLAYER player{};
  if (!en01::read_player(work, player)) {
    report(work, "plp (en01:11601)");
    return 0;
  }
  if (player.ply_id == 1) {
    bool ok = false;
    // For player id 1 a worm that is already out rules this attack out, and so does a list that
    // cannot be read.
    if (worm_out(work, ok) || !ok) return 0;
  }
  if ((player.flg & 0x4u) || (player.stflg & 0x80000000u) || (e->flag & kEn01FlagStairFall)) return 0;
  // The difference of the two headings is shifted by 0x1000 and wrapped to 16 bits, so one mask
  // tests both sides. Differences from -0x1000 to 0xFFF pass, about 22.5 degrees each way: 0xFFF
  // becomes 0x1FFF and passes, 0x1000 becomes 0x2000 and fails. Works with flag 0x80 skip the
  // test.
  if (!(work->flg & 0x80u) &&
      (low16(std::int64_t{en01::angle_to(work, player.px, player.pz)} - work->ay + 0x1000) & 0xE000u) != 0)
    return 0;
  if (!orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine)) {
    report(work, "gkCollisionCheckLine (hitchkl:12)");
    return 0;
  }
  NJS_VECTOR from{}, to{};
  // On the same floor the line runs 0.5 above both positions, and the player must be nearer than 9
  // with the area flag set. Across floors the reach grows to 13, the area flag is not asked for,
  // and the line drops from 10 above the enemy to the player's position.
  if (work->flr_no == player.flr_no) {
    if (!(e->flag & kEn01FlagInArea) || !(e->pl_dist < 9.0f)) return 0;
    from = {work->px, work->py + 0.5f, work->pz};
    to = {player.px, player.py + 0.5f, player.pz};
  } else {
    if (!(e->pl_dist < 13.0f)) return 0;
    from = {work->px, work->py + 10.0f, work->pz};
    to = {player.px, player.py, player.pz};
  }
  ORVEK_WALL wall{};
  bool ok = false;
  if (!line_test(work, from, to, wall, nullptr, ok)) return ok ? 1 : 0;
  // A blocked line still counts as open when the obstacle has attribute 1, 3 or 5; any other
  // attribute stops the attack.
  return wall.attribute == 1 || wall.attribute == 3 || wall.attribute == 5 ? 1 : 0;
}

// Answers 1 only if every condition for the worm attack holds at once: player id 1, enemy stype 21
// or 22, a worm of its own that is not yet flagged 0x2, and the right distance and headings.
// Unlike gkEne01_PoisonCheck it demands that the area flag is clear. It changes no state.
std::int32_t gkEne01_WormCheck(ORVEK_ENEMY_WORK* work) {
  if (!work) return 0;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_WormCheck: exp0");
    return 0;
  }
  ORVEK_ENEMY_PLAYER player{};
  if (!en01::read_player(work, player)) {
    report(work, "plp (en01:11735)");
    return 0;
  }
  if (player.ply_id != 1 || (player.stflg & 0x80000000u) || (player.flg & 0x4u)) return 0;
  if ((e->flag & kEn01FlagInArea) || (work->stype != 21 && work->stype != 22)) return 0;
  if (!e->worm || (e->worm->flg & 0x2u)) return 0;
  std::int32_t n = 0;
  ORVEK_ENEMY_WORK* (*at)(std::int32_t) = nullptr;
  if (!en01::enemy_list(work, n, at)) return 0;
  for (std::int32_t i = 0; i < n; ++i) {
    ORVEK_ENEMY_WORK* q = at(i);
    if (!q) continue;
    // One pass over the list looks for two obstacles: a worm already out, and another live enemy
    // of id 1 that is in a stair fall. The mask 0x83 keeps only works with bit 0x1 set and bits
    // 0x2 and 0x80 clear.
    if (q->id == 35 && (q->flg & 0x100003u) == 0x100001u) return 0;
    if (q != work && q->id == 1 && (q->flg & 0x83u) == 1) {
      const EN01_EXP0* qe = gkEne01_GetExp0(q);
      if (qe && (qe->flag & kEn01FlagStairFall)) return 0;
    }
  }
  // Both ends of the range count, so 10.0 and 15.0 pass.
  if (!(e->pl_dist >= 10.0f && e->pl_dist <= 15.0f)) return 0;
  // The same masked test as in gkEne01_PoisonCheck with a cone twice as wide: differences from
  // -0x2000 to 0x1FFF pass, about 45 degrees each way.
  if (!(work->flg & 0x80u) &&
      (low16(std::int64_t{en01::angle_to(work, player.px, player.pz)} - work->ay + 0x2000) & 0xC000u) != 0)
    return 0;
  // This compares the two headings and not a direction to a point: the player's heading must lie
  // within 0x2000 of the enemy's, so both look roughly the same way.
  if (low16(std::int64_t{player.ay} - work->ay + 0x2000) >= 0x4000u) return 0;
  // The heights are compared exactly, so the slightest difference in y, as on a step or slope,
  // refuses the attack.
  if (!(player.py == work->py) || player.not_grabbable != 0 || (player.flg & 0x2u) || player.hp < 0) return 0;
  return 1;
}

// Returns the next neck angle on the way to the target, relative to the heading base. A call moves
// at most 0x38E, about 5 degrees, except where the limit of 0x238E, about 50 degrees to either
// side, is put in directly. On failure the current angle comes back, so the neck holds still. The
// result may leave the 16-bit range, which is why current is wrapped again on entry.
std::int32_t gkEne01_SideRotNeck(ORVEK_ENEMY_WORK* work, std::int32_t n, const NJS_VECTOR* target,
                                 std::int32_t base, std::int32_t current) {
  NJS_VECTOR joint{};
  if (!target || !en01::joint_position(work, n, joint)) {
    report(work, "gkEne01_SideRotNeck: mlwP->owP[n].mtx (en01:882)");
    return current;
  }
  const float raw = static_cast<float>(std::atan2(joint.x - target->x, joint.z - target->z)) * -orvek::kRadiansToAngle;
  // t is the wanted angle, c the present one and d the way from c to t, all wrapped to 16 bits, so
  // a d below 0x8000 means turning in the positive direction. The sums run in 64 bits so that no
  // intermediate can overflow.
  const std::uint32_t t = low16(-std::int64_t{orvek::saturate_cast<std::int32_t>(raw)} - base);
  const std::uint32_t c = low16(current);
  const std::uint32_t d = low16(std::int64_t{t} - c);
  // With the target less than about one step away the neck takes t itself, which keeps it from
  // swinging around the goal. If t lies beyond the limit of 0x238E on either side, the neck stays
  // where it is.
  if (low16(std::int64_t{d} + 0x38E) < 0x71Cu) return low16(std::int64_t{t} + 0x238E) > 0x471Cu ? current : t;
  // A target straight ahead brings the neck back towards 0 from the side it is on.
  if (t == 0) return static_cast<std::int32_t>(c <= 0x8000u ? c - 0x38E : c + 0x38E);
  // The unsigned compare lets c run from -0x271C to 0x1FFF. From 0x1FFF one step gives 0x238D,
  // just inside the limit; from 0x2000 on the limit itself is returned.
  if (d < 0x8000u) return low16(std::int64_t{c} - 0x2000) >= 0xB8E4u ? static_cast<std::int32_t>(c + 0x38E) : 0x238E;
  // The mirror case: c from -0x2000 to 0x271C may take a step, and beyond that the result is
  // 0xDC72, which is -0x238E in 16 bits. From 0xE000 the step lands exactly on it.
  return low16(std::int64_t{c} + 0x2000) <= 0x471Cu ? static_cast<std::int32_t>(c) - 0x38E : 0xDC72;
}

void gkEne01_RotNeck(ORVEK_ENEMY_WORK* work, std::int32_t n, std::int32_t m) {
  if (!work) return;
  std::int32_t base = work->ay;
  // A work with flag 0x80 takes its heading from the work it is linked to, so the neck is measured
  // against that one's ay.
  if (work->flg & 0x80u) {
    if (!work->lkwkp) {
      report(work, "gkEne01_RotNeck: lkwkp == NULL (en01b:862)");
      return;
    }
    base = work->lkwkp->ay;
  }
  const auto matrix = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  float pm[16];
  if (!matrix || !matrix(m, pm)) {
    report(work, "plp->mlwP->owP[n].mtx (en01b:865)");
    return;
  }
  bool ok = false;
  const std::int32_t current = node_angle(work, n, ok);
  if (!ok) return;
  const NJS_VECTOR target{pm[12], pm[13], pm[14]};
  // n is the enemy's own joint and m the player's node to look at. Only axis 1 of joint n is
  // written.
  set_node_angle(work, n, 1, gkEne01_SideRotNeck(work, n, &target, base, current));
}

// Sets the upper half's neck in one of three ways, in this order: flag 0x1000 puts the stored
// angles back, a moving enemy that has noticed a near player follows the player, and otherwise the
// neck eases back to straight. The angle is carried from call to call in torso_ay.
void gkEne01_SearchNeck(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne_CallocWork(0xb0, 8)");
    return;
  }
  if (work->mode0 > 4 || !(e->flag & kEn01FlagUpperBody)) return;
  const EN01_EXP0* le = gkEne01_GetExp0(work->lkwkp);
  if (!le) {
    report(work, "gkEne01_SearchNeck: lkwkp->exp0");
    return;
  }
  // The flags of both halves are joined, so it is enough if either record carries one.
  const std::uint32_t f = e->flag | le->flag;
  std::int32_t neck = e->torso_ay;
  if (f & 0x1000u) {
    set_node_angle(work, 8, 1, static_cast<std::int16_t>(work->family_652[0]));
    set_node_angle(work, 11, 1, neck);
    return;
  }
  if ((f & kEn01FlagMoving) && ((e->srch_flg | le->srch_flg) & 0x40u) && e->pl_dist < 35.0f) {
    // gkEne01_RotNeck steps from the angle it finds in the joint, so the stored angle must be
    // written there first. The result is then read back into torso_ay; if that read fails, the old
    // value stays.
    if (!set_node_angle(work, 11, 1, neck)) return;
    gkEne01_RotNeck(work, 11, 5);
    bool ok = false;
    const std::int32_t now = node_angle(work, 11, ok);
    if (ok) e->torso_ay = now;
    return;
  }
  // Values below 0x8000 are turns to one side and fall, the others are turns to the other side and
  // rise towards a full circle. Both stop at 0 and do not overshoot: 0x500 goes to 0x172 and then
  // 0, and 0xFE00 would reach 0x1018E and becomes 0.
  if (neck != 0 && neck < 0x8000) {
    neck -= 0x38E;
    if (neck < 0) neck = 0;
  } else if (neck >= 0x8000) {
    neck += 0x38E;
    if (neck > 0xFFFF) neck = 0;
  }
  e->torso_ay = neck;
  set_node_angle(work, 11, 1, neck);
}

void gkEne01_SePlay(ORVEK_ENEMY_WORK* work, std::int32_t s) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_SePlay: exp0");
    return;
  }
  if (work->flg & 0x10000u) return;
  const auto play = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::enemy_se);
  const auto owner = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_current);
  if (!play || !owner) {
    report(work, "RequestEnemySe (sdfunc)");
    return;
  }
  // Only the low byte decides whether the sound is a voice. It is kept from before the addition,
  // so the test for 20 and 21 below works for every personal type. With personal type 2 a low byte
  // of 20 becomes 36.
  const std::int32_t low = s & 0xFF;
  if (low >= 20 && low <= 63) {
    if (e->personal_type < 0 || e->personal_type > 26) {
      report(work, "add_seno[personal_type] ausserhalb (en01:11385)");
      return;
    }
    s += kAddSeno[e->personal_type];
    if (low == 20 || low == 21) {
      const auto playing = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::enemy_se_playing);
      if (!playing) {
        report(work, "ChechPlayEnemySe (sdfunc)");
        return;
      }
      // The query uses the shifted number, so it asks about this personal type's variant. If that
      // is silent, the voice still starts only on an odd draw, which thins out these two sounds.
      if (playing(s, owner()) != 0) return;
      if (!(en01::random(work) & 1)) return;
    }
  }
  // The same bit lets gkEne01_SetWaterEffect run. Under it two sounds are exchanged for the
  // numbers two higher, and 0x2303 is dropped.
  if (work->stflg & 0x100000u) {
    if (s == 0x1130E || s == 0x1130F) s += 2;
    if (s == 0x2303) return;
  }
  const NJS_VECTOR at{work->px, work->py, work->pz};
  play(owner(), &at, s);
}

void gkEne01_SetBlood(ORVEK_ENEMY_WORK* work, std::int32_t flesh) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_SetBlood: exp0");
    return;
  }
  const auto* rows = static_cast<const std::int32_t*>(checks_data_table(4));
  if (!rows) {
    report(work, "En01_WpnDamageTbl (en01:934)");
    return;
  }
  // Effects of an upper half are drawn on the work it is linked to, while the damage flags, hit
  // joint, weapon and hp are still read from the half that was hit.
  ORVEK_ENEMY_WORK* target = work;
  if (e->flag & kEn01FlagUpperBody) {
    target = work->lkwkp;
    if (!target) {
      report(work, "en01:lkwkp fehlt bei flags 0x80000000 (en01:3347)");
      return;
    }
  }
  // A weapon number past the table's rows makes no blood.
  if (work->wpnr_no < 0 || work->wpnr_no >= kEn01WeaponRows) return;
  const std::int32_t* row = rows + 5 * work->wpnr_no;
  // Hits on joints 2 to 7 bleed at joint 1 with the offset 2.0 down; all others bleed at joint 9
  // with the offset 2.5 up.
  const bool limb = work->djnt_no >= 2 && work->djnt_no <= 7;
  const std::int32_t k = limb ? 1 : 9;
  const NJS_VECTOR offset{0.0f, limb ? -2.0f : 2.5f, 0.0f};
  const auto blood2 = [&](const NJS_VECTOR& v, const char* way_text) {
    const auto way = en01_callback(&ORVEK_EN01_CALLBACKS::player_weapon_status);
    std::uint32_t w = 0;
    if (!way || !way(&w)) {
      report(work, way_text);
      return;
    }
    if (const auto b2 = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood2))
      b2(target, 9, &v, static_cast<std::int32_t>(w));
    else
      report(work, "gkEne_SetBlood2 (zonzon:466)");
  };
  const auto blood4 = [&](std::int32_t pattern) {
    if (const auto b4 = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood4))
      b4(target, k, &offset, gkEne01_SkinKind(work, 6), pattern);
    else
      report(work, "gkEne_SetBlood4 (zonzon:683)");
  };
  // Bit 0x4000 in word 0 of the weapon's row turns off all blood, but not the flesh at the end of
  // the function.
  if (!(row[0] & 0x4000)) {
    NJS_VECTOR v{};
    if (work->djnt_no == 1 || work->djnt_no == 8 || work->djnt_no == 9) {
      v = {-work->dvx, -work->dvy, -work->dvz};
      if (const auto link = en01_callback(&ORVEK_EN01_CALLBACKS::link_blood))
        link(target, work->djnt_no, &v, 0.5f);
      else
        report(work, "gkLinkBlood (effect:736)");
    }
    // The first branch serves hits that leave hp at 0 or more with damage bit 0x1 clear, and draws
    // blood each time. The other is held back by setblood_ct, which is set to 20 and must have
    // dropped below 1 before more is drawn.
    if (!(work->dmflg & 0x1u) && work->hp >= 0) {
      if (row[2] == 9) {
        blood2(v, "plp->way (en01:3408)");
        blood4((work->dmflg & 0x40u) ? 3 : 0);
      } else if (!checks_data_table(8)) {
        report(work, "en01prt_blood_tbl (en01:1123)");
      } else if (const auto b = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood)) {
        // Word 2 of the weapon's row is the kind of blood its hits draw.
        b(target, row[2], checks_data_table(8));
      } else {
        report(work, "gkEne_SetBlood (zonzon:415)");
      }
    } else if (e->setblood_ct < 1 && e->head_dam != -1) {
      e->setblood_ct = 20;
      if (row[4] == 9) {
        // The shift turns damage bit 0x40 into a pattern number: with it 0x60 >> 5 = 3, without it
        // 0x20 >> 5 = 1. The branch above uses 3 and 0 instead.
        blood4(static_cast<std::int32_t>(((work->dmflg & 0x40u) | 0x20u) >> 5));
        blood2(NJS_VECTOR{0.0f, 2.5f, 0.0f}, "plp->way (en01:3396)");
      } else {
        blood4(0);
      }
    }
  }
  // Only the sign of flesh counts: a negative value suppresses the pieces. They also need hp below
  // 0, so a surviving target sheds none.
  if ((row[0] & 0x1) && (work->dmflg & 0x10u) && e->head_dam != -1 && work->hp < 0 && flesh >= 0) {
    NJS_VECTOR at{};
    if (!en01::joint_position(target, work->djnt_no, at)) {
      report(work, kJointText);
      return;
    }
    if (const auto meat = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetNikuhenEffect2))
      meat(target, 0, &at, 4, gkEne01_SkinKind(work, 5));
    else
      report(work, "gkEne_SetNikuhenEffect2 (zonzon:803)");
  }
}

std::int32_t gkEne01_SetMtn(ORVEK_ENEMY_WORK* work) {
  if (!work) return 0;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_SetMtn: exp0");
    return 0;
  }
  if (e->flag & 0x10u) return 0;
  // The whole frame is taken before the motion step, and the root translation, water effect, jaw
  // and motion table all get this one value. A frm_no of 0x58000 gives 5.
  const std::int32_t f = work->frm_no / 65536;
  std::int32_t r = 0;
  if (e->flag & kEn01FlagUpperBody) {
    const auto shift = en01_callback(&ORVEK_EN01_CALLBACKS::object_window_shift);
    if (!shift) {
      report(work, "gkEne01_SetMtn: objP/owP += 8 (en01:10347)");
      return 0;
    }
    // The shift makes the motion step work on the upper half's nodes. It has to be undone straight
    // after, because the calls below name joint 8 by its unshifted number; do not return between
    // the two calls.
    shift(work, 1);
    r = set_motion(work);
    shift(work, 0);
    if ((e->flag & 0x2000000u) && clear_node_xz(work, 8, "mlwP->objP[8].pos[0]/[2] = 0 (en01:10358)")) {
      root_translate(work, 2, f, "gkEne_GetTranslateMtn2 (zonzon)");
      turn_to_target(work, e);
      add_speed(work, 0);
    }
    flinch(work, e);
  } else {
    r = set_motion(work);
    // Flag 0x1000000 wins if both are set. It moves the work by the motion's translation alone,
    // while 0x2000000 also adds speed and, for motions 1 and 32, turns towards the target.
    if (e->flag & 0x1000000u) {
      if (clear_node_xz(work, 0, "mlwP->objP[0].pos[0]/[2] = 0 (en01:10412)"))
        root_translate(work, 1, f, "gkEne_GetTranslateMtn (zonzon:209)");
    } else if ((e->flag & 0x2000000u) && clear_node_xz(work, 0, "mlwP->objP[0].pos[0]/[2] = 0 (en01:10418)")) {
      root_translate(work, 2, f, "gkEne_GetTranslateMtn2 (zonzon)");
      if (work->mtn_no == 1 || work->mtn_no == 32) turn_to_target(work, e);
      add_speed(work, 0);
    }
  }
  // Bit 0x2000000 of flg keeps the result of the latest motion step. start_motion and
  // gkEne01_ChangeMotion clear it when they begin another motion.
  if (r != 0)
    work->flg |= 0x2000000u;
  else
    work->flg &= ~0x2000000u;
  if (work->mode0 < 5) gkEne01_SetWaterEffect(work, f);
  jaw(work, e, f);
  gkEne01_CheckMtnTbl(work, f);
  return r;
}

void gkEne01_SetVibration(ORVEK_ENEMY_WORK* work, std::int32_t kind) {
  // Kinds 0 to 2 become vibration numbers 9 to 11; any other kind is ignored without a report.
  if (kind >= 0 && kind <= 2) vibrate(work, 9 + kind);
}

void gkEne01_SetWaterEffect(ORVEK_ENEMY_WORK* work, std::int32_t frame) {
  if (!work || !(work->stflg & 0x100000u)) return;
  const auto* rows = static_cast<const EN01_WATER_ROW*>(checks_data_table(11));
  if (!rows) {
    report(work, "en01_weff_tbl (en01:2059)");
    return;
  }
  // The table ends with a row of motion -1; no real table is longer than 64 rows.
  for (std::int32_t i = 0; i < 64 && rows[i].motion != -1; ++i) {
    // Only the first row for the running motion is used, since the function returns after it.
    if (rows[i].motion != work->mtn_no) continue;
    for (const EN01_WATER_EFFECT& fx : rows[i].effect) {
      if (fx.frame == -1) break;
      // Several entries may share a frame and all of them fire. In each entry the kind and the
      // joint are separate switches: -1 in either leaves out its part, so an entry can give an
      // effect, a splash or both.
      if (fx.frame != frame) continue;
      if (fx.kind != -1) {
        NJS_VECTOR at{};
        if (!en01::joint_position(work, 0, at)) {
          report(work, kJointText);
          return;
        }
        if (const auto effect = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetEffect))
          effect(108, &at, nullptr, work, fx.kind);
        else
          report(work, "gkSetEffect (effect)");
      }
      if (fx.joint != -1) {
        const NJS_VECTOR v = orvek_enemy_turned_y(NJS_VECTOR{fx.x, 0.0f, fx.z}, work->ay);
        NJS_VECTOR p{};
        if (!en01::joint_position(work, fx.joint, p)) {
          report(work, kJointText);
          return;
        }
        const NJS_VECTOR at{p.x - v.x, p.y, p.z - v.z};
        // Kinds below 11, including -1, give 0.8; 11 and 12 give 1.4; higher ones give 2.0.
        const float size = fx.kind < 11 ? 0.8f : (fx.kind <= 12 ? 1.4f : 2.0f);
        if (const auto splash = en01_callback(&ORVEK_EN01_CALLBACKS::ground_effect))
          splash(work, &at, 1, size, 0, 0);
        else
          report(work, "gkSetWaterSplash2 (effect)");
      }
    }
    return;
  }
}

// Probes a line of length d, 5 above the ground position, in the direction ay + a. It returns 1
// and fills slide and turn only if a wall is met; on 0 both keep their old contents, so test the
// result first. Walls with attribute bit 0x8 do not count.
std::int32_t gkEne01_HitWallNormal(ORVEK_ENEMY_WORK* work, std::int32_t a, float d, NJS_VECTOR* slide,
                                   std::int32_t* turn) {
  if (!work || !slide || !turn || !work->svc) return 0;
  const std::int32_t facing = en01::wrap_add(work->ay, a);
  const NJS_VECTOR from{work->px, work->py + 5.0f, work->pz};
  const NJS_VECTOR end{work->px - orvek::angle_sin(facing) * d, work->py + 5.0f,
                       work->pz - orvek::angle_cos(facing) * d};
  ORVEK_WALL wall{};
  NJS_VECTOR hit{};
  bool ok = false;
  if (!line_test(work, from, end, wall, &hit, ok) || (wall.attribute & 0x8u)) return 0;
  NJS_VECTOR normal = hit;
  if (const auto read = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::last_line_normal)) read(&normal);
  if (normal.x == 0.0f && normal.y == 0.0f && normal.z == 0.0f) {
    report(work, "gkGetHitCollisionNormal (hitchk)");
    return 0;
  }
  const std::int32_t wall_angle = orvek::radians_to_angle(static_cast<float>(std::atan2(normal.x, normal.z)));
  // The turn is brought into the range from -0x7FFF to 0x8000, so its sign gives the side: 0x9000
  // becomes -0x7000, while 0x8000 stays positive.
  std::int32_t t = static_cast<std::int32_t>(low16(std::int64_t{wall_angle} + a - work->ay));
  if (t > 0x8000) t -= 0x10000;
  *turn = t;
  // x and z of slide are offsets from a point 1.5 behind the work to the end of the probe, but y
  // is the work's own height. With a = 0 and d = 5 the offset is 6.5 long, straight ahead.
  const std::int32_t back = en01::wrap_add(work->ay, -0x8000);
  *slide = {end.x - (work->px - orvek::angle_sin(back) * 1.5f), work->py,
            end.z - (work->pz - orvek::angle_cos(back) * 1.5f)};
  return 1;
}

// frame goes into frm_no as it is, so it must already be in 16.16 form. A return of -1 means that
// m was running already and only its advance was set again; 0 means that it has been started.
std::int32_t gkEne01_ChangeMotion(ORVEK_ENEMY_WORK* work, std::int32_t m, std::int32_t frame, std::int32_t blend) {
  if (!work) return -1;
  work->mtn_add = 0x10000;
  if (work->mtn_no == m) return -1;
  work->flg &= ~0x2040000u;
  work->mtn_no = m;
  work->frm_no = frame;
  work->hokan_count = blend;
  work->hokan_rate = 0;
  work->mtn_md = 0x20;
  return 0;
}

void gkEne01_SetMouthEffect(ORVEK_ENEMY_WORK* work, std::int32_t count) {
  if (!work) return;
  float m[16];
  NJS_VECTOR joint{};
  if (!en01::joint_position(work, 11, joint, m)) {
    report(work, kJointText);
    return;
  }
  NJS_VECTOR at{};
  // The effect starts one unit along the joint's negative z axis, so the point follows the turn of
  // joint 11.
  orvek::njCalcPoint(m, NJS_VECTOR{0.0f, 0.0f, -1.0f}, at);
  const auto start = en01_callback(&ORVEK_EN01_CALLBACKS::gkSetEffectTb);
  if (!start) {
    report(work, "gkSetEffectTb (effect:436)");
    return;
  }
  // The effect request: flags, effect number, type, position, scale on the
  // three axes, the angle and two spare words.
  std::uint32_t request[12] = {0, 350, 0};
  // Words 3 to 5 take the position and 6 to 8 the scale as raw float bits, which is why they are
  // copied and not converted.
  std::memcpy(&request[3], &at, sizeof at);
  const float scale[3] = {3.5f, 3.5f, 3.5f};
  std::memcpy(&request[6], scale, sizeof scale);
  request[9] = static_cast<std::uint32_t>(work->ay);
  for (std::int32_t pass = 0; pass < count; ++pass) {
    const std::int32_t slot = start(request, &at, work, 0);
    // A refused effect is skipped and the loop goes on with the next pass.
    if (slot == -1) continue;
    const auto write = en01_callback(&ORVEK_EN01_CALLBACKS::effect_slot_write2);
    if (!write) {
      report(work, "eff[eno] (effect)");
      continue;
    }
    // Owner (mask 0x1), flag bits (0x4), the kind with its model (0x8) and
    // three words (0x40).
    std::uint8_t fields[76] = {};
    ORVEK_ENEMY_WORK* owner = work;
    const std::uint32_t flag_bits = 0x20, kind = static_cast<std::uint32_t>(gkEne01_SkinKind(work, 7));
    // The middle word grows by 3 with each pass, 0, 3, 6 and so on, so the effects started by one
    // call differ from each other.
    const std::uint32_t words[3] = {0, static_cast<std::uint32_t>(3 * pass), 0};
    std::memcpy(fields, &owner, sizeof owner);
    std::memcpy(fields + 20, &flag_bits, 4);
    std::memcpy(fields + 24, &owner, sizeof owner);
    std::memcpy(fields + 32, &kind, 4);
    std::memcpy(fields + 48, words, sizeof words);
    // 77 is 0x1 + 0x4 + 0x8 + 0x40, the sum of the masks named above. It must change together with
    // the fields that are filled in.
    write(slot, 77, fields);
  }
}


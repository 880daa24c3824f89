// Family 04 on the move (mode0 1): the three spawn types, the brain that
// picks between standing, wandering, chasing, searching, leaping, swiping,
// grabbing, watching, feeding and the stairs, and the movement states.
#include <algorithm>
#include <cmath>

#include "enemies/en04_support.h"

namespace en04 {
namespace {

// Decides what the enemy does next and where it heads. gkEne04_Move dispatches on w->type: types 1
// and 2 wait for their trigger and then become type 0, the ordinary behaviour. Type 0 measures the
// distance, marks the player's zone, runs the brain when mode1 is 1, and then hands over to
// gkEne04_MoveMode2 unless the brain has left mode0 1. The brain refreshes sight and target, then
// lets the helper for the current mode2 pick a new one. gkEne04_PlayerDist has to run first,
// because the brain and its helpers read e->dist.
inline bool en04_latch(const ORVEK_EN04* e) { return !(e->sight & 0x80); }
inline bool en04_seen(const ORVEK_EN04* e) { return e->sight & 0x40; }
// The first pair of modes counts at any distance, the second only nearer than 40.
inline bool en04_watched_action(const Player& p, float dist) {
  return (p.mode1 == 1 && p.mode2 == 0x45) || (p.mode2 == 6 && dist < 40.0f);
}
inline void en04_set_target(ORVEK_EN04* e, float x, float z) {
  e->target[0] = x;
  e->target[2] = z;
}
// mode1 1 is what lets gkEne04_MoveType0 call the brain, and mode2 2 selects the chase.
inline void en04_chase(ORVEK_ENEMY_WORK* w) { set_modes(w, 1, 1, 2, 0); }

// The player is close, in front, on the work's floor and free: the
// conditions of the brain's close attacks.
bool en04_attack_range(ORVEK_ENEMY_WORK* w, const ORVEK_EN04* e, const Player& p) {
  return e->dist < 20.0f && !(e->state & kSecondSet) && !(p.flg & 4) && p.flr_no == w->flr_no;
}

// A free line from the work to the player: 1 free, 0 blocked, -1 after a report.
std::int32_t en04_free_line(ORVEK_ENEMY_WORK* w, const Player& p) {
  const std::int32_t hit = line_check(w, pos(w), player_pos(p));
  return hit < 0 ? -1 : hit == 0 ? 1 : 0;
}

// Tries the choices in order, and a later set_move replaces an earlier one. Only the grab returns
// at once, as it leaves mode0 1 altogether.
void en04_brain_chase(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e, Player& p) {
  if (en04_attack_range(w, e, p)) {
    if (e->dist <= 11.0f && within(w, p, 0x800)) {
      // The grab needs a player outside the zone, free to be grabbed, and passing the heading
      // test; otherwise the enemy falls back to mode2 9.
      const bool free = !(e->state & kPlayerZone) && p.not_grabbable == 0 && !(p.flg & 6) &&
                        !(p.stflg & 0x80000000u) && !gkEne_InFrontArc(w->ay, p.ay);
      if (free) {
        // Bit 4 is written back at once, so en04_attack_range fails for other enemies while this
        // one holds the player.
        p.flg |= 0x10004;
        set_modes(w, 2, 0, 0, 0);
        e->state |= kGrabbing;
        write_player(w, p);
        return;
      }
      set_move(w, 0, 9, 0);
    } else if (e->dist > 11.0f && within(w, p, 0x400) && (!gkEne_InFrontArc(w->ay, p.ay) || p.mode2 != 6)) {
      const std::int32_t free = en04_free_line(w, p);
      if (free < 0) return;
      if (free) set_move(w, 0, 7, 0);
    }
    // Remembers that the player was in the front half. Once the player has left it, each step has
    // the chance of r % 64 being 57 to 63, 7 values in 64, to turn round.
    if (within(w, p, 0x4000)) {
      e->state |= kPlayerAhead;
    } else if (e->state & kPlayerAhead) {
      std::int32_t r = 0;
      if (!rand_number(w, r)) return;
      if (r % 64 > 56) e->state = (e->state & ~kPlayerAhead) | kTurnAround | kJumpedBack;
    }
  }
  // Needs bit 4 of flg, which en04_attack_range requires to be clear, so this cannot undo an
  // attack chosen above.
  if (e->dist >= 8.0f && e->dist <= 15.0f && (p.flg & 4) && within(w, p, 0x1000)) set_move(w, 0, 4, 0);
  // gkEne04_KaidanCheck claims the stair when it succeeds, so mode2 is tested first: an attack
  // chosen above must not leave a stair marked as used.
  if (w->mode2 == 2 && gkEne04_KaidanCheck(w) == 1) {
    e->state |= kStairInUse;
    set_move(w, 0, 11, 0);
    // Copies px, py and pz as one run and relies on them being adjacent. gkEne04_DG01 measures its
    // throw from this point.
    std::copy(&w->px, &w->px + 3, e->hold);
  }
}

void en04_brain_watch(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e, const Player& p) {
  if (p.hp < 0) {
    set_move(w, 0, 12, 0);
    // Each way out of watching clears kRecovering, which also ends the immunity in
    // gkEne04_DamageCheck.
    e->state &= ~kRecovering;
    return;
  }
  if (!en04_attack_range(w, e, p)) return;
  if (e->dist <= 11.0f && within(w, p, 0x800)) {
    set_move(w, 0, 9, 0);
    e->state &= ~kRecovering;
  } else if (e->dist > 11.0f && within(w, p, 0x400)) {
    const std::int32_t free = en04_free_line(w, p);
    if (free == 1) {
      set_move(w, 0, 7, 0);
      e->state &= ~kRecovering;
    }
  }
}

// Builds up suspicion in ct1 and starts the chase at 65. The player's speed arrives as raw bits
// and is turned back into a float.
void en04_brain_search(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e, const Player& p) {
  const auto speed = module(&ORVEK_EN04_SERVICES::host_word);
  std::uint32_t word = 0;
  if (!speed || !speed(&word)) {
    report(w, "plp->spd");
    return;
  }
  const float v = std::bit_cast<float>(word);
  if (e->dist >= 11.0f) {
    // Far away, a fast player in front adds 6 against a loss of 1, so 13 such steps from 0 reach
    // 65.
    if (w->ct2 > 0) step(w->ct1, -1);
    if (within(w, p, 0x800) && v >= 0.9f) step(w->ct1, 6);
  } else {
    // Close by, a fast player adds 21 a step: 21, 42, 63, 84, so the fourth step starts the chase.
    step(w->ct1, v >= 0.9f ? 21 : 1);
    if (within(w, p, 0x800) && !(p.flg & 4) && p.flr_no == w->flr_no && e->dist > 8.0f)
      module_flags() |= kSeenClose;
  }
  if (w->ct1 >= 65 || (p.mode1 == 1 && p.mode2 == 0x45) || (module_flags() & kSeenClose) ||
      (e->state & kSecondSet))
    en04_chase(w);
}

// The wall type toward the player at distance d; false after a failed check.
bool en04_wall_toward_player(ORVEK_ENEMY_WORK* w, float d, std::int32_t& type) {
  Player p{};
  if (!read_player(w, p)) return false;
  // The heading is subtracted because gkEne04_CheckWallType adds it back.
  const std::int32_t a = wrap(std::int64_t{gkEne_Atan2(w->px, w->pz, p.px, p.pz)} - w->ay);
  return gkEne04_CheckWallType(w, a, d, &type) != 0;
}

}  // namespace
}  // namespace en04

std::int32_t gkEne04_PlayerDist(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  const auto matrix = work_slot(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  float m[16];
  if (!matrix || !matrix(1, m)) {
    report(w, "plp->mlwP->owP[1] (en04.c:1061)");
    return 0;
  }
  // Elements 12 and 14 are the node's x and z. Height is ignored, so callers compare floors
  // separately: offsets of 3 and 4 give 5 on any floor.
  const float dz = m[14] - w->pz, dx = m[12] - w->px;
  ext(w)->dist = std::sqrt(dz * dz + dx * dx);
  return 1;
}

std::int32_t gkEne04_CheckWallType(ORVEK_ENEMY_WORK* w, std::int32_t angle, float d, std::int32_t* out) {
  using namespace en04;
  const std::int32_t a = add_angle(w->ay, angle);
  // Forward is minus sine and minus cosine: at heading 0 the tested point is d towards negative z.
  const std::int32_t type = wall_type_at(w, {w->px - sin_a(a) * d, w->py, w->pz - cos_a(a) * d});
  if (type < 0) return 0;
  *out = type;
  return 1;
}

// The sign points to the open side: a wall only at 0x4000 gives -1, a wall only at 0xC000 gives 1.
// No wall gives 0, and walls on both sides give the caller's value.
std::int32_t gkEne04_CheckSides(ORVEK_ENEMY_WORK* w, float d, std::int32_t value, std::int32_t* out) {
  std::int32_t l = 0, r = 0;
  if (!gkEne04_CheckWallType(w, 0xC000, d, &l) || !gkEne04_CheckWallType(w, 0x4000, d, &r)) return 0;
  *out = (l != 0 && r != 0) ? value : (r == 0) - (l == 0);
  return 1;
}

void gkEne04_SetWalkMotion(ORVEK_ENEMY_WORK* w, std::int32_t t) {
  using namespace en04;
  static constexpr std::int32_t kFirst[3] = {3, 1, 2}, kSecond[3] = {41, 34, 40};
  // Turns the sign of t into a table column: 0 takes the middle entry, positive the first,
  // negative the last.
  const int i = t == 0 ? 1 : t > 0 ? 0 : 2;
  swap_walk_motion(w, (ext(w)->state & kSecondSet) ? kSecond[i] : kFirst[i]);
}

void gkEne04_ResumeChase(ORVEK_ENEMY_WORK* w, float x, float z) {
  using namespace en04;
  ORVEK_EN04* e = ext(w);
  start_motion(w, 1);
  turn_acc(w) = 0;
  w->ct0 = w->ct1 = w->ct2 = 0;
  if (e->state & kJumpedBack) {
    std::int32_t r = 0;
    if (!rand_number(w, r)) return;
    // Gives 20 to 34 for a non-negative r: r = 44 leaves 14 and so 34.
    w->ct1 = r % 15 + 20;
  }
  e->state &= ~(kTurnAround | kPlayerAhead | kEscaped);
  w->spd = 0.6f;
  en04_set_target(e, x, z);
  set_move(w, 1, 2, 1);
  // The chase turns toward the player at its own rate, not the swipe's.
  turn_spd(w) = 0x480;
}

namespace en04 {
namespace {

// The first family area record (of this work's id) for which `match` holds,
// copied with its index: 1, 0 when none, -1 after a failed read.
template <typename Match>
std::int32_t en04_scan_areas(ORVEK_ENEMY_WORK* w, Match match, ORVEK_WALL* out, std::int32_t* index) {
  const auto count = module(&ORVEK_EN04_SERVICES::floor_cache_refresh);
  const auto read = module(&ORVEK_EN04_SERVICES::floor_cache_read);
  if (!count || !read) {
    report(w, "rom->flrp/sys->mflrp");
    return 0;
  }
  for (std::int32_t i = 0, n = count(); i < n; ++i) {
    ORVEK_WALL r{};
    if (!read(i, &r)) {
      report(w, "flrp[index]");
      return -1;
    }
    // The scan stops at the first match, so the order of the records decides between overlapping
    // areas.
    if (family_area(r, w->id) && match(r)) {
      if (out) *out = r;
      if (index) *index = i;
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace en04

// The result has three values, and -1 counts as true in a plain test, so compare it with 1.
std::int32_t gkEne04_FindFloorArea(ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t floor, std::int32_t kind,
                                   ORVEK_WALL* out, std::int32_t* index) {
  return en04::en04_scan_areas(
      w,
      [&](const ORVEK_WALL& r) {
        return r.floor == floor && r.group1 == kind && gkEne_InRect(x, z, r.x, r.z, r.width, r.depth);
      },
      out, index);
}

std::int32_t gkEne04_FindStairExit(ORVEK_ENEMY_WORK* w, std::int32_t kind, std::int32_t prm3, ORVEK_WALL* out) {
  return en04::en04_scan_areas(
      w, [&](const ORVEK_WALL& r) { return r.floor == w->flr_no && r.group1 == kind && r.group3 == prm3; }, out,
      nullptr);
}

// Moves a waiting enemy to an exit and returns 1 when it comes out. With random 0 it uses the exit
// paired with the player's own entry, once per mark; with random set it picks among the other
// entries on the enemy's floor.
std::int32_t gkEne04_AtariCheck2(ORVEK_ENEMY_WORK* w, std::int32_t random) {
  using namespace en04;
  Player p{};
  if (!read_player(w, p)) return 0;
  ORVEK_WALL entry{};
  std::int32_t e_index = -1;
  if (gkEne04_FindFloorArea(w, p.px, p.pz, p.flr_no, 6, &entry, &e_index) != 1) return 0;
  const std::uint32_t c = entry.group3;
  if (c > 32) return 0;
  if (!random) {
    const std::uint32_t bit = 1u << (c % 32);
    if (stair_used_mask() & bit) return 0;
    // Marked before the toss below, so an entry whose toss fails is used up as well.
    stair_used_mask() |= bit;
  }
  const auto count = module(&ORVEK_EN04_SERVICES::floor_cache_refresh);
  if (!count) {
    report(w, "rom->flr_n/sys->mflr_n");
    return 0;
  }
  const auto read = module(&ORVEK_EN04_SERVICES::floor_cache_read);
  if (!read) {
    report(w, "flrp");
    return 0;
  }
  std::uint8_t wells[32] = {};
  std::int32_t n = 0;
  for (std::int32_t j = 0, total = count(); j < total; ++j) {
    if (j == e_index) continue;
    ORVEK_WALL r{};
    if (!read(j, &r)) {
      report(w, "flrp[index]");
      return 0;
    }
    if (!family_area(r, w->id) || r.group1 != 6 || r.floor != w->flr_no) continue;
    if (!random && (stair_used_mask() & (1u << (r.group3 % 32)))) continue;
    // n keeps counting past the 32 stored values, which lets the check below notice an overfull
    // list.
    if (n < 32) wells[n] = r.group3;
    ++n;
  }
  std::int32_t prm3 = static_cast<std::int32_t>(c);
  if (!random) {
    // While other unused entries remain, an odd number declines this one. With none left the enemy
    // comes out without a toss.
    if (n > 0) {
      std::int32_t r = 0;
      if (!rand_number(w, r)) return 0;
      if (r & 1) return 0;
    }
  } else {
    if (n == 0) return 0;
    if (n > 32) {
      report(w, "gkEne04_AtariCheck2 original work[32] overflow");
      return 0;
    }
    std::int32_t k = 0;
    if (n > 1) {
      std::int32_t r = 0;
      if (!rand_number(w, r)) return 0;
      k = r % n;
    }
    prm3 = wells[k];
  }
  ORVEK_WALL exit{};
  if (gkEne04_FindStairExit(w, 7, prm3, &exit) != 1) return 0;
  if (exit.group2 > 3) {
    report(w, "kaidan_ang[ATR.prm2]");
    return 0;
  }
  const auto room_flag = work_slot(w, &ORVEK_ENEMY_SERVICES::system_flags_or);
  // Checked before the body is moved, so it is not placed at an exit whose room flag could not be
  // set.
  if (!random && !room_flag) {
    report(w, "sys->rm_flg");
    return 0;
  }
  // The centre of the exit: x 10 with width 4 gives 12.
  w->px = exit.x + exit.width * 0.5f;
  w->pz = exit.z + exit.depth * 0.5f;
  w->ay = kStairAngles[exit.group2];
  // The room flag of the exit (prm3 from 16 up names bit prm3 - 16).
  const std::uint32_t bit = 1u << ((static_cast<std::uint32_t>(exit.group3) - 16u) & 31u);
  if (!random) {
    room_flag(1, bit);
    // Shared by the module: later type 2 enemies see it in gkEne04_Move and take the random
    // choice.
    module_flags() |= kCameOut;
    return 1;
  }
  std::int32_t r = 0;
  if (!rand_number(w, r)) return 0;
  // Only a multiple of 3 also sets the room flag; the enemy has come out in either case.
  if (r % 3 != 0) return 1;
  if (!room_flag) {
    report(w, "sys->rm_flg");
    return 0;
  }
  room_flag(1, bit);
  return 1;
}

void gkEne04_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  ORVEK_EN04* e = ext(w);
  if (!e) {
    report(w, "EN04 exp0");
    return;
  }
  // Cleared at the start of each step, so it lasts only if something sets it again.
  e->state &= ~kLook;
  switch (w->type) {
    case 0:
      gkEne04_MoveType0(w);
      return;
    case 1: {
      if (!gkEne04_PlayerDist(w)) return;
      Player p{};
      if (!read_player(w, p)) return;
      ORVEK_WALL a{}, b{};
      const std::int32_t pa = gkEne04_FindFloorArea(w, p.px, p.pz, p.flr_no, 1, &a, nullptr);
      if (pa < 0) return;
      const std::int32_t wa = gkEne04_FindFloorArea(w, w->px, w->pz, w->flr_no, 2, &b, nullptr);
      if (wa < 0) return;
      // The player's area of kind 1 and the enemy's area of kind 2 are paired by group3; standing
      // in matching ones starts the chase.
      if (pa == 1 && wa == 1 && a.group3 == b.group3) {
        w->type = 0;
        en04_chase(w);
      }
      break;
    }
    case 2:
      if (!gkEne04_PlayerDist(w)) return;
      if (module_flags() & kCameOut) {
        // The result is not needed: if no exit is chosen, the enemy starts the chase from where it
        // stands.
        gkEne04_AtariCheck2(w, 1);
        w->type = 0;
        en04_chase(w);
      } else if (gkEne04_AtariCheck2(w, 0) == 1) {
        w->type = 0;
        en04_chase(w);
      }
      break;
    default:
      report(w, "gkEne04_MoveType index");
      return;
  }
  if (w->mode0 == 1) gkEne04_MoveMode2(w);
}

void gkEne04_MoveType0(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  ORVEK_EN04* e = ext(w);
  if (!gkEne04_PlayerDist(w)) return;
  Player p{};
  if (!read_player(w, p)) return;
  const std::int32_t zone = gkEne04_FindFloorArea(w, p.px, p.pz, p.flr_no, 0, nullptr, nullptr);
  if (zone < 0) return;
  e->state = (e->state & ~kPlayerZone) | (zone == 1 ? kPlayerZone : 0);
  if (w->mode1 == 1) gkEne04_Brain(w);
  // The brain may just have started a grab, and then no movement state may run in this step.
  if (w->mode0 != 1) return;
  // A point 6 units ahead, so the area is noticed before the body reaches it.
  const float ax = w->px - 6.0f * sin_a(w->ay), az = w->pz - 6.0f * cos_a(w->ay);
  const bool second = gkEne04_FindFloorArea(w, ax, az, w->flr_no, 5, nullptr, nullptr) == 1;
  e->state = (e->state & ~kSecondSet) | (second ? kSecondSet : 0);
  ORVEK_WALL fence{};
  if ((w->mode2 == 2 || w->mode2 == 3) && gkEne04_FindFloorArea(w, ax, az, w->flr_no, 4, &fence, nullptr) == 1) {
    ORVEK_EN04_OBJECT o{};
    if (!read_object(w, fence.group2, o, "sys->obwp[ATR.prm2]")) return;
    if (o.active == 0) {
      if (fence.group3 > 3) {
        report(w, "ang_tbl[ATR.prm3]");
        return;
      }
      o.flags2 |= 1;
      o.angle2 = kStairAngles[fence.group3];
      o.state = 0;
      write_object(fence.group2, o);
      gkEne04_PlaySE(w, 0x1130F);
    }
  }
  gkEne04_MoveMode2(w);
}

void gkEne04_Brain(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  ORVEK_EN04* e = ext(w);
  gkEne04_Sight(w);
  Player p{};
  if (!read_player(w, p)) return;
  // A player in plain sight is the target itself. Otherwise the next point of the route is, and if
  // no route is found the old target stays.
  if (en04_latch(e) && en04_seen(e) && e->dist < 50.0f && !e->wall_between && p.flr_no == w->flr_no) {
    en04_set_target(e, p.px, p.pz);
  } else {
    const auto route = module(&ORVEK_EN04_SERVICES::route_step);
    if (!route) {
      report(w, "gkCheckRoute");
      return;
    }
    const NJS_VECTOR from = pos(w), to = player_pos(p);
    NJS_VECTOR next{};
    if (route(&from, &to, &next)) en04_set_target(e, next.x, next.z);
  }
  switch (w->mode2) {
    case 0:
      // Standing only records the alert, whereas mode2 1 below goes straight into the chase.
      if ((within(w, p, 0x3000) && e->dist < 35.0f) || en04_watched_action(p, e->dist)) e->state |= kAlerted;
      break;
    case 1:
      if ((within(w, p, 0x2000) && e->dist < 20.0f) || en04_watched_action(p, e->dist) || (e->state & kSecondSet))
        en04_chase(w);
      break;
    case 2:
      en04_brain_chase(w, e, p);
      break;
    case 4:
      en04_brain_watch(w, e, p);
      break;
    case 6:
      en04_brain_search(w, e, p);
      break;
    case 3:
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
      break;
    default:
      report(w, "gkEne04_BrainMode2 index (12 has no entry)");
      break;
  }
}

// Claims the stair ahead when it leads towards the player's floor. The stair is recorded and
// flagged only after every test has passed, so a refusal leaves nothing to undo.
std::int32_t gkEne04_KaidanCheck(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  Player p{};
  if (!read_player(w, p)) return 0;
  if (p.stflg & 0x80000000u) return 0;
  const auto count = work_slot(w, &ORVEK_ENEMY_SERVICES::table_count);
  if (!count) {
    report(w, "sys->ewk_n");
    return 0;
  }
  const auto at = work_slot(w, &ORVEK_ENEMY_SERVICES::table_work);
  if (!at) {
    report(w, "ene[index]");
    return 0;
  }
  for (std::int32_t i = 0, n = count(); i < n; ++i) {
    const ORVEK_ENEMY_WORK* q = at(i);
    if (!q) {
      report(w, "ene[index]");
      return 0;
    }
    // One member of the family uses stairs at a time: another active one with kStairInUse refuses
    // this request, whichever stair it is on.
    if (q != w && q->id == 4 && (q->flg & 1) && !(q->flg & 2) && q->exp0 &&
        (static_cast<const ORVEK_EN04*>(q->exp0)->state & kStairInUse))
      return 0;
  }
  const auto stair = module(&ORVEK_EN04_SERVICES::stair_area_ahead);
  if (!stair) {
    report(w, "gkKaidanAtrCheck");
    return 0;
  }
  ORVEK_WALL r{};
  std::int32_t index = 0;
  if (!stair(w, 7.0f, &r, &index) || r.group2 != 4) return 0;
  const bool up = r.kind == 0;
  // From floor 1 with the player on floor 2 only a stair up is accepted; on equal floors both
  // directions are refused.
  if (up ? p.flr_no <= w->flr_no : p.flr_no >= w->flr_no) return 0;
  const auto flag = work_slot(w, &ORVEK_ENEMY_SERVICES::gkSetUseKaidanFlag);
  if (!flag) {
    report(w, "gkSetUseKaidanFlag");
    return 0;
  }
  ORVEK_EN04* e = ext(w);
  e->stair = r;
  e->stair_index = index;
  e->stair_used = 1;
  flag(index, 1);
  return 1;
}

// Steers round obstacles in five states: pick a turn, advance to a wall, turn off it, follow it,
// and round its corner. Returns 0, 1 or 2 for a negative, zero or positive turn, and -1 on
// failure.
std::int32_t gkEne04_Escape(ORVEK_ENEMY_WORK* w, std::int32_t limit, std::int32_t s) {
  using namespace en04;
  ORVEK_EN04* e = ext(w);
  Player p{};
  if (!read_player(w, p)) return -1;
  std::int32_t turn = 1;
  switch (esc_state(e)) {
    case 0: {
      const std::int32_t t = turn_dir(w, p.px, p.pz, s);
      turn_acc(w) = static_cast<std::int16_t>(t ? t : s);
      e->state &= ~kEscaped;
      set_esc_state(e, 1);
      e->esc_count = 0;
      [[fallthrough]];
    }
    case 1:
      if (e->wall_now) {
        set_esc_state(e, 2);
        turn = turn_acc(w);
      }
      // The cap of 8 keeps the count from reaching the 12 needed for kEscaped until the enemy is
      // following a wall.
      e->esc_count = std::min(e->esc_count, 8);
      break;
    case 2:
      if ((e->wall_history & 0xF) == 0) {
        std::int32_t side = 0;
        if (!gkEne04_CheckSides(w, 3.0f, 1, &side)) return -1;
        set_esc_state(e, 3);
        e->esc_timer = 0;
        // Flips the open side into the walled one: a wall only at 0x4000 gives side -1 and so 1,
        // which state 3 multiplies back to 0x4000.
        esc_side(w) = static_cast<std::int16_t>(side ? -side : 1);
      }
      w->ay = add_angle(w->ay, turn_acc(w));
      turn = turn_acc(w);
      e->esc_count = std::min(e->esc_count, 8);
      break;
    case 3: {
      std::int32_t type = 0;
      if (!gkEne04_CheckWallType(w, esc_side(w) * 0x4000, 3.0f, &type)) return -1;
      if ((type == 0 && e->esc_timer == 0) || (e->wall_history & 1)) {
        set_esc_state(e, 4);
        turn_acc(w) = esc_side(w);
        // A quarter turn still to make. State 4 takes off s each step, so with s = 0x400 it lasts
        // 16 steps.
        e->esc_timer = 0x4000;
      } else if (e->esc_timer > 0) {
        step(e->esc_timer, -1);
      }
      turn = 0;
      break;
    }
    case 4:
      // Here turn_acc is only a sign, so it is scaled by s; state 2 adds its turn_acc to the
      // heading directly.
      w->ay = add_angle(w->ay, std::int64_t{turn_acc(w)} * s);
      step(e->esc_timer, -s);
      if (e->esc_timer < 1) {
        set_esc_state(e, 3);
        // Waits four steps before a gap at the side counts again, so the corner just rounded does
        // not start another turn.
        e->esc_timer = 4;
      }
      turn = turn_acc(w);
      break;
    default:
      report(w, "gkEne04_Escape state undefined return");
      return -1;
  }
  std::int32_t type = 0;
  if (!en04_wall_toward_player(w, 4.0f, type)) return -1;
  // The way towards the player is open for 4 units and the detour has lasted long enough, so the
  // escape is marked as done.
  if (type == 0 && e->esc_count > 12) {
    esc_side(w) = 0;
    e->state |= kEscaped;
  }
  // Going over the limit starts the whole detour again from state 0 on the next call.
  if (step(e->esc_count, 1) > limit) set_esc_state(e, 0);
  return (turn > 0) - (turn < 0) + 1;
}

// Family 05's sight, brain, ledge and leap tests and its movement states:
// wait, search walk, chase run, ledge jumps, leaps, falls, climbs.
#include <algorithm>
#include <cmath>

#include "assets/saturate.h"
#include "bridge/zonzon_services.h"
#include "enemies/en05_support.h"
#include "enemies/zonzon_motion.h"

namespace en05 {
namespace {

using SearchPlayer = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t*);
using CheckRoute = std::int32_t (*)(const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR*);
using AddSpeed = void (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using ObjectAttr = std::int32_t (*)(std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t*);
using Stance = std::int32_t (*)(std::int32_t*);

// Bit in a room object's attribute word. A ledge jump sets it on both objects of a step ledge at
// take-off and clears it on landing, and the ledge test passes over a step ledge whose first
// object carries it.
constexpr std::uint32_t kLedgeInUse = 0x400000;
// Stored in flr_no by the states that leave the ground; the landing code calls recompute_floor
// afterwards, so tests against a floor number should not be relied on in between.
constexpr std::int8_t kAirborne = -128;

// Reads or changes a room object's attribute word; false after the report.
bool en05_object_attr(ORVEK_ENEMY_WORK* w, std::int32_t object, std::uint32_t set, std::uint32_t clear,
                      std::uint32_t* old) {
  std::uint32_t value = 0;
  const auto attr = module_slot<ObjectAttr>(11);
  // With set and clear both 0 the call only reads. A null old is allowed, so callers that just
  // change bits need not take the former value.
  if (!attr || !attr(object, set, clear, &value)) {
    report(w, "rom->etcp[n].attr (en05)");
    return false;
  }
  if (old) *old = value;
  return true;
}

// The return value only tells whether the question could be asked; the answer is in inside, which
// stays untouched on failure. Callers have to test both.
bool en05_wall_type(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& p, std::uint32_t flags, float radius, float height,
                    bool& inside) {
  const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  if (!wall) {
    report(w, "gkCheckWallType (en05)");
    return false;
  }
  inside = wall(&p, flags, radius, height) != 0;
  return true;
}

// The steering point toward the player through the route; false after a report.
bool en05_route(ORVEK_ENEMY_WORK* w, const Player& p, NJS_VECTOR& target) {
  const auto route = module_slot<CheckRoute>(1);
  if (!route) {
    report(w, "gkCheckRoute (en05)");
    return false;
  }
  const NJS_VECTOR from{w->px, w->py, w->pz};
  const NJS_VECTOR to{p.px, p.py, p.pz};
  NJS_VECTOR out{};
  const std::int32_t result = route(&from, &to, &out);
  if (result < 0) {
    report(w, "gkCheckRoute (en05): rom->rutp");
    return false;
  }
  // A low byte of 0xff means that no waypoint is needed and the player's own position is the
  // target; otherwise the point the route service wrote is used. A negative result has already
  // been turned away, because -1 would also have 0xff in its low byte.
  target = (result & 0xff) == 0xff ? to : out;
  ORVEK_EN05* e = ext(w);
  // The chosen point is also kept as the last seen place, so see_x and see_z can hold a waypoint
  // instead of the player's position.
  e->see_x = target.x;
  e->see_z = target.z;
  return true;
}

// Angles divide a full turn into 65536 units, so a limit of 546 is about 3 degrees. The sum is
// made in 64 bits so that it cannot overflow before s16 folds it back.
void en05_turn_toward(ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t limit) {
  w->ay = s16(std::int64_t{w->ay} + gkEne_GetTurnToward(w, x, z, limit));
}

// Marks or frees the two room objects of a step ledge.
bool en05_mark_ledge(ORVEK_ENEMY_WORK* w, const ORVEK_WALL& r, bool on) {
  const std::uint32_t set = on ? kLedgeInUse : 0, clear = on ? 0 : kLedgeInUse;
  // The second object is touched only if the first call succeeds, so a false result can leave the
  // first one already changed.
  return en05_object_attr(w, r.group2, set, clear, nullptr) && en05_object_attr(w, r.group3, set, clear, nullptr);
}

// A leap is ruled out by a mark of group 32 under the enemy or of group 33 under the player, each
// looked up on its own floor. The return value reports whether the lookup worked, and clear holds
// the verdict only when it did.
bool en05_no_leap_marks(ORVEK_ENEMY_WORK* w, const Player& p, bool& clear) {
  ORVEK_WALL r{};
  std::int32_t found = 0;
  if (!gkEne_CheckEventAtr(w, w->flr_no, w->px, w->pz, 5, 32, 32, &r, &found)) return false;
  if (found) {
    clear = false;
    return true;
  }
  if (!gkEne_CheckEventAtr(w, p.flr_no, p.px, p.pz, 5, 33, 33, &r, &found)) return false;
  clear = !found;
  return true;
}

// A landing point blocked on the way (mode 1) is clamped and refused.
std::int32_t en05_path_to(ORVEK_ENEMY_WORK* w, float height) {
  ORVEK_EN05* e = ext(w);
  const NJS_VECTOR from{w->px, w->py, w->pz};
  NJS_VECTOR to{e->jmp_x, e->jmp_y, e->jmp_z};
  // Zero is a free line, a positive value a hit and a negative one a failed test. Only a hit moves
  // the stored landing point; both nonzero cases refuse the leap before the costlier probe walk
  // starts.
  const std::int32_t hit = line(w, 1, from, to, w->flg, w->flr_no);
  if (hit != 0) {
    if (hit > 0) e->jmp_x = to.x, e->jmp_y = to.y, e->jmp_z = to.z;
    return 0;
  }
  return gkEne05_CheckJumpPath(w, NJS_VECTOR{e->jmp_x, e->jmp_y, e->jmp_z}, height);
}

}  // namespace
}  // namespace en05

// ---- Tests of the room ----

std::int32_t gkEne_CheckEventAtr(ORVEK_ENEMY_WORK* w, std::int32_t floor, float x, float z, std::int32_t owner,
                                 std::int32_t low, std::int32_t high, ORVEK_WALL* record, std::int32_t* found) {
  using namespace en05;
  // Cleared before anything can fail, since a return of 1 means only that the search ran. Callers
  // must read found to learn whether a record matched.
  if (found) *found = 0;
  const auto count = orvek_shared_service(&ORVEK_ZONZON_SERVICES::floor_cache_refresh);
  const auto read = orvek_shared_service(&ORVEK_ZONZON_SERVICES::floor_cache_read);
  if (!count || !read) {
    report(w, "gkEne_CheckEventAtr: rom->flrp/sys->mflrp (en05)");
    return 0;
  }
  for (std::int32_t i = 0, n = count(); i < n; ++i) {
    ORVEK_WALL r{};
    // An unreadable record ends the search as a plain miss, with found still 0.
    if (!read(i, &r)) return 1;
    if (!(r.flags & 0x1) || r.shape != 2 || r.kind != owner) continue;
    if (r.group1 < low || r.group1 > high) continue;
    // All four borders belong to the rectangle: with r.x = 10 and r.width = 20, x matches from 10
    // through 30. The first record that passes wins, so table order decides between overlapping
    // ones.
    if (x < r.x || x > r.x + r.width || z < r.z || z > r.z + r.depth || r.floor != floor) continue;
    if (record) *record = r;
    if (found) *found = 1;
    return 1;
  }
  return 1;
}

void gkEne05_SetBrainWait(ORVEK_ENEMY_WORK* w, std::int32_t n) {
  using namespace en05;
  float r = 0;
  if (!draw(w, r)) return;
  // The random part is cut to whole counts: n = 15 and r = 0.75 give 15 + 7 = 22. If the draw
  // fails, the former wait stays in force.
  ext(w)->brain_wait = n + static_cast<std::int32_t>(r * 10.0f);
}

std::int32_t gkEne05_SetMotionTimer(ORVEK_ENEMY_WORK* w, std::int32_t k) {
  using namespace en05;
  std::int32_t n = 0;
  if (!frame_count(w, w->mtn_no, n)) return 0;
  // The length is taken from mtn_no, so the motion must already be set. For a motion of 40 frames
  // and k = 2 the timer becomes 38.
  w->ct0 = n - k;
  return 1;
}

std::int32_t gkEne05_SetLanding(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t blend) {
  using namespace en05;
  if (!start_timed(w, motion, 0, blend, k05, 2)) return 0;
  // Moves the calling state on to its landing step, which must therefore directly follow its
  // flight step. If the motion cannot start, mode3 stays and the caller gets here again on its
  // next call.
  ++w->mode3;
  recompute_floor(w);
  return 1;
}

std::int32_t gkEne05_CheckClearPath(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  Player p{};
  if (!read_player(w, p)) return 0;
  const NJS_VECTOR from{w->px, w->py + 10.0f, w->pz};
  NJS_VECTOR to{p.px, p.py + 10.0f, p.pz};
  // Both a hit and a failed line test count as not clear, so an attack is never started on an
  // unknown answer. The line runs 10 units above both positions.
  return line(w, 3, from, to, 0x4400, w->flr_no) == 0 ? 1 : 0;
}

// Walks eleven evenly spaced probes from the enemy to the target, both ends included; a leap of 40
// units is probed every 4. Any wall at a probe, any other enemy too near it or any missing service
// refuses the path.
std::int32_t gkEne05_CheckJumpPath(ORVEK_ENEMY_WORK* w, const orvek::NJS_VECTOR& target, float height) {
  using namespace en05;
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  const auto at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  if (!count || !at) {
    report(w, "ene[] (en05)");
    return 0;
  }
  const std::int32_t n = count();
  for (int i = 0; i <= 10; ++i) {
    const float t = static_cast<float>(i) / 10.0f;
    const NJS_VECTOR probe{w->px + (target.x - w->px) * t, w->py + (target.y - w->py) * t,
                           w->pz + (target.z - w->pz) * t};
    bool inside = false;
    if (!en05_wall_type(w, probe, 0, 2.0f, height, inside) || inside) return 0;
    for (std::int32_t k = 0; k < n; ++k) {
      const ORVEK_ENEMY_WORK* q = at(k);
      // Skips empty slots, the enemy itself and works whose flags do not have bits 0x1 and 0x8 set
      // with 0x2 clear.
      if (!q || q == w || (q->flg & 0xb) != 9) continue;
      // The gap is measured on the ground plane only, so an enemy well above or below the path
      // still blocks it. Two radii of 4 need at least 8 units between the centres.
      if (hdist(q->px, q->pz, probe.x, probe.z) < q->car + w->car) return 0;
    }
  }
  return 1;
}

// Aims at where the player is about to be, then picks a landing point beside it. The jmp fields
// are written before the last tests, so they may have changed even when the result is 0; only a
// result of 1 makes them usable.
std::int32_t gkEne05_CheckJump(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  Player p{};
  if (!read_player(w, p)) return 0;
  bool clear = false;
  if (!en05_no_leap_marks(w, p, clear) || !clear) return 0;
  float d = 0;
  if (p.mode2 == 3 || p.mode2 == 6) {
    const auto stance = module_slot<Stance>(15);
    if (!stance) {
      report(w, "gkEne05_CheckJump: PEXP0_I(0x14)");
      return 0;
    }
    std::int32_t s = 0;
    stance(&s);
    // The value indexes the two three-entry tables below, so anything outside 0 to 2 has to stop
    // here.
    if (s < 0 || s > 2) {
      report(w, "gkEne05_CheckJump: dist uninitialisiert (PEXP0_I(0x14) > 2)");
      return 0;
    }
    static constexpr float kNear[3] = {8, 7, 6}, kFar[3] = {25, 23, 20};
    // The lead depends on both the player's mode and the stance value: mode 3 with value 1 aims 7
    // units ahead, mode 6 with the same value 23.
    d = p.mode2 == 3 ? kNear[s] : kFar[s];
  } else if (p.mode2 == 9 || p.mode2 == 12) {
    // A negative lead puts the aimed point 10 units behind the player, since a positive one is
    // measured along the facing.
    d = -10;
  }
  const float px = p.px - sin_a(p.ay) * d, pz = p.pz - cos_a(p.ay) * d;
  const float dist = hdist(w->px, w->pz, px, pz);
  if (dist < 30.0f || dist > 50.0f) return 0;
  ORVEK_EN05* e = ext(w);
  // The added quarter turn makes m perpendicular to the line between aimed point and enemy, so the
  // landing point lies 7 units to the side of the aimed point and not on top of it.
  const std::int32_t m = s16(std::int64_t{gkEne_GetVectorAngle(w->px - px, w->pz - pz)} + 16384);
  e->jmp_x = px - sin_a(m) * 7.0f;
  e->jmp_z = pz - cos_a(m) * 7.0f;
  e->jmp_y = p.py;
  // The landing point must lie within about 25 degrees of the present heading, as 4551 / 65536 of
  // a turn is 25 degrees.
  if (std::abs(angle_diff(angle_to_point(w, e->jmp_x, e->jmp_z), w->ay)) > 4551) return 0;
  return en05_path_to(w, 25.0f);
}

std::int32_t gkEne05_CheckLeapOver(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  Player p{};
  if (!read_player(w, p)) return 0;
  bool clear = false;
  if (!en05_no_leap_marks(w, p, clear) || !clear) return 0;
  // The direction from enemy to player has to agree with the player's facing to about 20 degrees.
  // A partner is held to the same test with a looser limit of about 60 degrees.
  if (std::abs(angle_diff(gkEne_GetVectorAngle(p.px - w->px, p.pz - w->pz), p.ay)) > 3640) return 0;
  ORVEK_EN05* e = ext(w);
  if (const ORVEK_ENEMY_WORK* q = e->partner) {
    if (std::abs(angle_diff(gkEne_GetVectorAngle(p.px - q->px, p.pz - q->pz), p.ay)) > 10922) return 0;
  }
  // Forward is minus sine and minus cosine, so this point lies 10 units beyond the player along
  // the enemy's own heading.
  e->jmp_x = p.px - sin_a(w->ay) * 10.0f;
  e->jmp_z = p.pz - cos_a(w->ay) * 10.0f;
  e->jmp_y = p.py;
  return en05_path_to(w, 40.0f);
}

// Tries four groups of ledge records in a fixed order and starts the first fitting move. The
// result 1 means that the brain must stop for this call: a move began, a matching ledge did not
// suit, or a lookup failed. Only 0 lets it go on to the attacks. q is the heading rounded to a
// quarter turn, and x, z is the point just ahead where the ledge is sought.
std::int32_t gkEne05_CheckLedge(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER& p, std::int32_t q, float x, float z) {
  using namespace en05;
  ORVEK_EN05* e = ext(w);
  const std::int32_t f0 = w->flr_no, floor = p.flr_no;
  ORVEK_WALL r{};
  // 1: step ledges.
  if (f0 != floor) {
    const std::int32_t got = ledge_record(w, x, z, 0, 7, r);
    if (got < 0) return 1;
    if (got && quarter_of(r) == s16(q)) {
      std::uint32_t attr = 0;
      if (!en05_object_attr(w, r.group2, 0, 0, &attr)) return 1;
      // A step ledge in use does not end the search; control falls through to the other groups.
      if (!(attr & kLedgeInUse)) {
        e->jmp_valid = 1;
        e->jmp_atr = r;
        // For step ledges the record's attribute is a size that fixes both distances: h = 10 gives
        // 3 * 10 + 10 = 40 units forward and 2 * 10 = 20 units up or down.
        const float h = static_cast<float>(static_cast<std::int32_t>(r.attribute));
        e->jmp_x = w->px - sin_a(q) * (3.0f * h + 10.0f);
        e->jmp_z = w->pz - cos_a(q) * (3.0f * h + 10.0f);
        const bool down = r.group1 >= 4;
        // The jump starts only if it leads toward the player's floor. A ledge going the wrong way
        // still ends the brain's call with 1, but no state is started.
        if (down ? floor < f0 : floor > f0) {
          e->jmp_y = down ? w->py - 2.0f * h : w->py + 2.0f * h;
          start_state(w, 7);
        }
        return 1;
      }
    }
  }
  // 2: short jumps of 9 units.
  if (f0 != floor || e->pl_dist > 20.0f) {
    const std::int32_t got = ledge_record(w, x, z, 8, 15, r);
    if (got < 0) return 1;
    if (got && quarter_of(r) == s16(q) && !(p.stflg & 0x20)) {
      e->jmp_x = w->px - sin_a(q) * 20.0f;
      e->jmp_z = w->pz - cos_a(q) * 20.0f;
      const bool down = r.group1 >= 12;
      if (down ? f0 >= floor : floor >= f0) {
        e->jmp_y = down ? w->py - 9.0f : w->py + 9.0f;
        // The jump needs its record: the landing frees what the take-off marked.
        e->jmp_valid = 1;
        e->jmp_atr = r;
        start_state(w, 7);
      }
      return 1;
    }
  }
  // 3: climbs.
  if (f0 != floor || e->pl_dist > 50.0f) {
    const std::int32_t got = ledge_record(w, x, z, 16, 23, r);
    if (got < 0) return 1;
    if (got && quarter_of(r) == s16(q)) {
      e->jmp_valid = 1;
      e->jmp_atr = r;
      const bool down = r.group1 >= 21;
      if (down ? f0 >= floor : floor >= f0) {
        // The low two bits of group1 name the side of the rectangle to climb from. The enemy is
        // sent to 11 units outside that side and keeps its other coordinate: a record with x = 100
        // and width = 20 gives 131 in the default case.
        switch (r.group1 & 3) {
          case 0: e->jmp_x = w->px, e->jmp_z = r.z + r.depth + 11.0f, dir_ay(w) = 0; break;
          case 1: e->jmp_x = r.x - 11.0f, e->jmp_z = w->pz, dir_ay(w) = -16384; break;
          case 2: e->jmp_x = w->px, e->jmp_z = r.z - 11.0f, dir_ay(w) = 32768; break;
          default: e->jmp_x = r.x + r.width + 11.0f, e->jmp_z = w->pz, dir_ay(w) = 16384; break;
        }
        // Holds the starting height, not the goal. The climb state adds the height gained or lost
        // when its motion has ended.
        e->jmp_y = w->py;
        start_state(w, down ? 13 : 12);
      }
      return 1;
    }
  }
  // 4: level jumps.
  if (f0 != floor) {
    const std::int32_t got = ledge_record(w, x, z, 24, 31, r);
    if (got < 0) return 1;
    if (got && quarter_of(r) == s16(q)) {
      e->jmp_valid = 1;
      e->jmp_atr = r;
      e->jmp_x = w->px - sin_a(q) * 15.0f;
      e->jmp_z = w->pz - cos_a(q) * 15.0f;
      e->jmp_y = w->py;
      // Heads exactly along the rounded quarter, though the enemy itself may still face up to an
      // eighth of a turn away from it.
      dir_ay(w) = q;
      start_state(w, 7);
      return 1;
    }
  }
  return 0;
}

// ---- Sight and brain ----

void gkEne05_SearchPlayer(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  ORVEK_EN05* e = ext(w);
  Player p{};
  if (!read_player(w, p)) return;
  // Refreshed before the sight test, because the brain and the movement states need the distance
  // even when the player is not seen.
  e->pl_dist = hdist(w->px, w->pz, p.px, p.pz);
  bool seen = false;
  // A height difference of 30 or more counts as unseen without asking the search service.
  if (std::fabs(w->py - p.py) < 30.0f) {
    const auto search = module_slot<SearchPlayer>(3);
    std::int32_t result = -1;
    if (!search) {
      report(w, "gkSearchPlayer (en05)");
      return;
    }
    if (!search(w, 21845, &result)) {
      report(w, "gkSearchPlayer (en05): plp");
      return;
    }
    if (result != -1) {
      const NJS_VECTOR from{w->px, w->py + 15.0f, w->pz};
      NJS_VECTOR to{p.px, p.py + 15.0f, p.pz};
      const std::int32_t hit = line(w, 2, from, to, 0x4400, -1);
      // A failed line test leaves both the memory of the player and its counter as they were.
      if (hit < 0) return;
      if (hit == 0) {
        e->see_no = result;
        e->found = 1;
        e->see_x = p.px, e->see_y = p.py, e->see_z = p.pz;
        w->ct3 = 0;
        seen = true;
      }
    }
  }
  // The player is remembered for a while after going out of sight: found is dropped on the 91st
  // unseen call in a row. The counter runs only while found is set, because the increment stands
  // last in the condition.
  if (!seen && e->found && ++w->ct3 > 90) {
    e->found = 0;
    w->ct3 = 0;
  }
}

// Decides the next state by priority: chase, ledges, leaps, then close attacks. Each early return
// gives the rest of the list up for this call. Later tests lean on earlier ones, for example on
// the player being on the same floor and already found.
void gkEne05_BR00(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  ORVEK_EN05* e = ext(w);
  // Has to come first, since everything below reads the partner's flags, mode and extension.
  if (e->partner && (e->partner->flg & kDead)) e->partner = nullptr;
  Player p{};
  if (!read_player(w, p)) return;
  if (p.hp < 0) {
    if (e->pl_dist < 30.0f && within(w, p, 7281)) start_state(w, 11);
    return;
  }
  ORVEK_EN05* pe = e->partner ? static_cast<ORVEK_EN05*>(e->partner->exp0) : nullptr;
  // The step is reset only on entering the chase. Doing it on every call would restart a run that
  // is already going.
  const auto chase = [w] {
    if (w->mode2 != 2) {
      w->mode2 = 2;
      w->mode3 = 0;
    }
  };
  if (e->found && e->pl_dist > 20.0f) {
    if (e->partner && !pe) {
      report(w, "gkEne05: Partner-exp0 noch NULL");
      return;
    }
    // Of a pair, only the nearer one takes up the chase here: with own distance 30 and partner
    // distance 40 this one runs and the partner does not. At equal distances neither starts.
    if (!pe || pe->pl_dist > e->pl_dist) chase();
  }
  // A partner in mode0 3 overrides that choice and brings this enemy in, even if it has not seen
  // the player itself.
  if (e->partner && e->partner->mode0 == 3) {
    e->found = 1;
    chase();
  }
  // Dropped before the ledge test so that the movement states cannot pick up a record left from an
  // earlier decision.
  e->jmp_valid = 0;
  // Adding half a quarter before masking rounds to the nearest quarter turn: 0x2800 + 0x2000 =
  // 0x4800 becomes 0x4000, while 0x1800 + 0x2000 = 0x3800 becomes 0.
  const std::int32_t q = s16((std::int64_t{w->ay} + 0x2000) & 0xc000);
  if (gkEne05_CheckLedge(w, p, q, w->px - sin_a(q) * 7.0f, w->pz - cos_a(q) * 7.0f)) return;
  if (p.stflg & 0x30) return;
  std::int32_t own_floor = 0;
  if (!floor_number(w, own_floor) || own_floor != p.flr_no) return;
  // This leap stands before the pause test, so a pending hit on the partner lets a type 0 enemy
  // leap even while brain_wait is still running.
  if (w->type == 0 && e->partner && (e->partner->flg & kHitPending) && gkEne05_CheckJump(w)) {
    start_state(w, 5);
    gkEne05_SetBrainWait(w, 15);
    return;
  }
  if (e->brain_wait > 0) {
    --e->brain_wait;
    return;
  }
  float r = 0;
  if (w->type == 0 && e->found && e->pl_dist < 25.0f && within(w, p, 3640) && (p.stflg & 0x400)) {
    if (!draw(w, r)) return;
    if (r < 0.3f && gkEne05_CheckLeapOver(w)) {
      start_state(w, 9);
      return;
    }
  }
  if (!e->found) return;
  // While the partner is committed to an attack, this enemy holds back from everything below.
  if (e->partner && (e->partner->flg & kCommitted)) return;
  if (p.ply_id < 0 || p.ply_id > 3) {
    report(w, "gkEne05_BR00: crit_hp[sys->ply_id] ausserhalb");
    return;
  }
  const std::int32_t critical = p.ply_id == 0 ? 100 : 110;
  const std::int32_t f = whole_frame(w);
  if (p.hp < critical && e->pl_dist < 30.0f) {
    // Ties the attack to parts of the walk and run cycles: frames 10 to 13 of motion 1, or frames
    // before 4 and after 39 of motion 0. Other motions allow it at any time.
    const bool allowed = w->mtn_no == 1 ? (f >= 10 && f <= 13) : w->mtn_no == 0 ? (f < 4 || f > 39) : true;
    if (!draw(w, r)) return;
    // The weaker the enemy, the likelier the try: below 30 hp it passes for r up to 0.5, below 60
    // for r up to 0.25, and from 60 up never.
    const bool tries = w->hp < 30 ? r <= 0.5f : w->hp < 60 ? r <= 0.25f : false;
    if (tries && allowed && within(w, p, 3640)) {
      start_state(w, 6);
      gkEne05_SetBrainWait(w, 15);
      return;
    }
  }
  const bool swipe_window = w->mtn_no == 1 ? (f != 9 && f < 13) : w->mtn_no == 0 ? (f >= 8 && f <= 30) : true;
  if (swipe_window) {
    if (!draw(w, r)) return;
    // A player with 120 hp or less is attacked more readily, as more draws fall below 0.75 than
    // below 0.5. A draw that fails sets no pause, so the chance comes again on a later call.
    const float threshold = p.hp > 120 ? 0.5f : 0.75f;
    if (r < threshold && gkEne05_CheckClearPath(w) && e->pl_dist < 20.0f && within(w, p, 5461)) {
      w->flg |= kCommitted;
      // The state is picked by the current motion: 3 from the run (motion 1), 17 from motion 7 and
      // 15 from anything else.
      start_state(w, w->mtn_no == 1 ? 3 : w->mtn_no == 7 ? 17 : 15);
      gkEne05_SetBrainWait(w, 5);
      return;
    }
  }
  if (w->type == 1) return;
  if (!draw(w, r)) return;
  if (r < 0.5f && gkEne05_CheckJump(w)) {
    w->flg |= kCommitted;
    start_state(w, 5);
    gkEne05_SetBrainWait(w, 15);
  }
}

// ---- Movement states ----

namespace en05 {
namespace {

void en05_mv00(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 == 0) {
    w->flg |= kFixOffset;
    if (w->mtn_no != 3) start_motion(w, 3, 0, 20, k07);
    // Clears the flag even when motion 3 was already playing and start_motion was skipped.
    mtn_flg(w) &= ~0x2u;
    w->ct0 = 30;
    w->mode3 = 1;
    return;
  }
  if (run_out(w)) to_brain(w);
}

void en05_mv16(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 == 0) {
    float r = 0;
    if (!draw(w, r)) return;
    w->flg |= kFixOffset;
    if (w->mtn_no != 7) start_motion(w, 7, 0, 20, k07);
    mtn_flg(w) &= ~0x2u;
    // Gives a wait of varying length: r = 0.5 makes 20 + 10 = 30. The draw is made before any
    // change, so a failed one simply leaves the setup for the next call.
    w->ct0 = 20 + static_cast<std::int32_t>(r * 20.0f);
    w->mode3 = 1;
    return;
  }
  if (run_out(w)) to_brain(w);
}

// Steers a walk without a target. ct1 holds the chosen turning side from call to call so that the
// enemy does not swing to and fro in a corner, and ct2 counts the calls with a free way until that
// side is forgotten.
void en05_wander(ORVEK_ENEMY_WORK* w) {
  const NJS_VECTOR from{w->px, w->py, w->pz};
  NJS_VECTOR ahead{w->px - sin_a(w->ay) * 50.0f, w->py, w->pz - cos_a(w->ay) * 50.0f};
  NJS_VECTOR n{};
  const std::int32_t hit = line(w, 1, from, ahead, w->flg, w->flr_no, &n);
  if (hit < 0) return;
  if (hit) {
    bool measured = false;
    NJS_VECTOR h = ahead;
    if (w->ct1 == 0) {
      // The wall normal turned into the work's own axes.
      const std::int32_t back = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(w->ay));
      const float s = sin_a(back), c = cos_a(back);
      const float tx = n.x * c + n.z * s, tz = -n.x * s + n.z * c;
      // Rounding can push the value slightly past 1, for which acos would return NaN. The factor
      // below is 65536 / (2 * pi) and turns radians into angle units, so cz = 0.5 gives about
      // 10922, or 60 degrees.
      const float cz = std::clamp(tz, -1.0f, 1.0f);
      const std::int32_t off = static_cast<std::int32_t>(std::acos(cz) * 10430.381f);
      // Within about 30 degrees the normal does not clearly favour a side, so the free space to
      // the left and right along the wall is measured. At a slant the sign of tx settles it
      // without further line tests.
      if (off <= 5461) {
        // Starts one normal's length off the wall, so that the two side lines do not begin in it.
        h = {ahead.x + n.x, ahead.y + n.y, ahead.z + n.z};
        NJS_VECTOR a{h.x + n.z * 100.0f, h.y, h.z - n.x * 100.0f};
        NJS_VECTOR b{h.x - n.z * 100.0f, h.y, h.z + n.x * 100.0f};
        if (line(w, 1, h, a, w->flg, w->flr_no) < 0 || line(w, 1, h, b, w->flg, w->flr_no) < 0) return;
        const float la = hdist(h.x, h.z, a.x, a.z), lb = hdist(h.x, h.z, b.x, b.z);
        w->ct1 = la <= lb ? 1 : -1;
        measured = true;
      } else {
        w->ct1 = tx <= 0.0f ? 1 : -1;
      }
    }
    const NJS_VECTOR& to = measured ? h : ahead;
    // The distance sets the turning rate: up to 10 units the full 273 per call, at 20 units about
    // half of that. Written as a negated comparison, the test below also catches NaN, not just 0.
    const float d = hdist(w->px, w->pz, to.x, to.z);
    if (!(d > 0.0f)) {
      report(w, "gkEne05_MV01: rate uninitialisiert bei dist 0 (en05.c:1632)");
      return;
    }
    w->ct2 = 0;
    // ct1 is the side (1 or -1) unless something else wrote it: a wild value
    // saturates instead of overflowing.
    w->ay = s16(std::int64_t{w->ay} +
                orvek::saturate_cast<std::int32_t>(std::min(1.0f, 10.0f / d) * static_cast<float>(w->ct1) * 273.0f));
    return;
  }
  // A second, shorter test with the wall radius, made only when the long line is free. If it finds
  // a wall, the turn follows the side already held in ct1, and with no side held there is no turn.
  const NJS_VECTOR probe{w->px - sin_a(w->ay) * 15.0f, w->py, w->pz - cos_a(w->ay) * 15.0f};
  bool inside = false;
  if (!en05_wall_type(w, probe, 0, w->wall_r, 20.0f, inside)) return;
  if (inside) {
    w->ct2 = 0;
    w->ay = s16(std::int64_t{w->ay} + std::int64_t{w->ct1} * 546);
  } else if (++w->ct2 > 30) {
    w->ct1 = 0;
  }
}

void en05_mv01(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN05* e = ext(w);
  if (w->mode3 == 0) {
    float r = 0;
    if (!draw(w, r)) return;
    w->flg &= ~kFixOffset;
    if (w->mtn_no != 0) {
      // Picks the frame at which the walk cycle is joined. It reads flag 0x2 of the old motion, so
      // it must run before that flag is cleared below.
      const std::int32_t frame = w->mtn_no == 34 ? 0 : (mtn_flg(w) & 0x2) ? 46 : 15;
      start_motion(w, 0, frame, 10, k05);
    }
    mtn_flg(w) &= ~0x2u;
    w->ct1 = w->ct2 = 0;
    w->spd = 0.3f;
    w->ct0 = 200 + static_cast<std::int32_t>(r * 100.0f);
    // No return here: the first call goes on to take a walking step as well.
    w->mode3 = 1;
  }
  const RootTable root = root_table(0);
  gkEne_AddNullTrans(ORVEK_ENEMY_REF{w, 0, 0}, root.rows, root.length);
  Player p{};
  if (!read_player(w, p)) return;
  if (e->found) {
    NJS_VECTOR target{};
    if (!en05_route(w, p, target)) return;
    en05_turn_toward(w, target.x, target.z, 546);
  } else {
    en05_wander(w);
  }
  // Close to the player on the same floor, a stronger turn of up to 1638 units, about 9 degrees,
  // is added to the route steering of this call.
  if (e->found && e->pl_dist < 20.0f && w->flr_no == p.flr_no) en05_turn_toward(w, p.px, p.pz, 1638);
  // The counter wraps as the console's does, whatever value it was left at.
  w->ct0 = static_cast<std::int32_t>(static_cast<std::uint32_t>(w->ct0) - 1u);
  if (w->ct0 <= 0) {
    w->ct0 = 60;
    w->ct1 = 0;
    // When the time is up, only an enemy that has not found the player goes back to waiting;
    // otherwise the walk continues with a fresh count of 60.
    if (!e->found) {
      w->mode1 = 1;
      w->mode2 = 0;
      w->mode3 = 0;
    }
  }
}

// Tells whether the player can be run at directly: found by the narrow search, joined by a free
// line and with no wall at any of eleven probes between the two. Every failure counts as not free,
// which sends the chase into its careful steering.
bool en05_chase_line_free(ORVEK_ENEMY_WORK* w) {
  const auto search = module_slot<SearchPlayer>(3);
  if (!search) {
    report(w, "gkSearchPlayer (en05)");
    return false;
  }
  std::int32_t result = -1;
  if (!search(w, 5461, &result) || result == -1) return false;
  Player p{};
  if (!read_player(w, p)) return false;
  const NJS_VECTOR from{p.px, p.py, p.pz};
  NJS_VECTOR to{w->px, w->py, w->pz};
  if (line(w, 3, from, to, 0x4400, w->flr_no) != 0) return false;
  for (int i = 0; i <= 10; ++i) {
    const float t = static_cast<float>(i) / 10.0f;
    const NJS_VECTOR probe{w->px + (p.px - w->px) * t, w->py + (p.py - w->py) * t, w->pz + (p.pz - w->pz) * t};
    bool inside = false;
    if (!en05_wall_type(w, probe, 0, 2.0f, 25.0f, inside) || inside) return false;
  }
  return true;
}

void en05_mv02(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN05* e = ext(w);
  if (w->mode3 == 0) {
    w->flg &= ~kFixOffset;
    if (w->mtn_no != 1) {
      // Carries the stride over from the walk by scaling its frame: frame 30 of motion 0 joins the
      // run at frame 10.
      const std::int32_t frame = w->mtn_no == 0 ? whole_frame(w) / 3 : 10;
      start_motion(w, 1, frame, 10, k07);
    }
    mtn_flg(w) &= ~0x2u;
    w->spd = 1.2f;
    dir_ay(w) = w->ay;
    w->ct0 = 30;
    w->mode3 = 1;
  }
  if (const auto add = module_slot<AddSpeed>(4))
    add(w, 0);
  else
    report(w, "gkAddSpeed (en05)");
  Player p{};
  if (!read_player(w, p)) return;
  NJS_VECTOR target{};
  if (!en05_route(w, p, target)) return;
  if (!e->found) {
    en05_turn_toward(w, target.x, target.z, 546);
  } else if (en05_chase_line_free(w)) {
    en05_turn_toward(w, target.x, target.z, 546);
  } else {
    // With the way blocked, the direction of movement takes the whole turn at once while the body
    // follows by a quarter: t = 4000 adds 4000 to dir_ay and 1000 to ay.
    const std::int32_t t = gkEne_GetTurnToward(w, target.x, target.z, 21845);
    dir_ay(w) = s16(std::int64_t{w->ay} + t);
    w->ay = s16(std::int64_t{w->ay} + t / 4);
  }
  if (w->ct0 > 0) --w->ct0;
  // The run lasts at least 30 calls before nearness can hand control back to the brain.
  if (w->ct0 == 0 && e->pl_dist < 15.0f) to_brain(w);
}

void en05_land_ledge(ORVEK_ENEMY_WORK* w, ORVEK_EN05* e) {
  w->flg |= 0x380000;
  e->limb_r_goal = e->limb_r = 0.1f;
  e->body_r_goal = 5.0f;
  e->car_goal = 4.0f;
  w->flg = (w->flg & ~kNoPlayerPush) | 0x20;
  w->flg2 &= ~0x1u;
  start_timed(w, 48, 0, 10, k05, 2);
  recompute_floor(w);
  float y = 0;
  if (ground_height(w, y)) w->py = y;
  // The same group limit as at take-off, so exactly the ledges that were marked are freed. Leaving
  // this out would keep the ledge closed to later jumps.
  if (e->jmp_valid && e->jmp_atr.group1 <= 7) en05_mark_ledge(w, e->jmp_atr, false);
  w->mode3 = 3;
}

void en05_mv07(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN05* e = ext(w);
  switch (w->mode3) {
    case 0: {
      // The ledge is claimed before anything else changes. On failure mode3 stays 0 and the whole
      // setup is tried again.
      if (e->jmp_valid && e->jmp_atr.group1 <= 7 && !en05_mark_ledge(w, e->jmp_atr, true)) return;
      std::int32_t n = 0;
      if (!frame_count(w, 46, n)) return;
      w->flg2 |= 0x1;
      w->flr_no = kAirborne;
      start_motion(w, 46, 0, 10, k05);
      w->flg = (w->flg & ~0x380020u) | kNoPlayerPush | kFixOffset;
      w->ct0 = n - 1;
      dir_ay(w) = angle_to_point(w, e->jmp_x, e->jmp_z);
      w->mode3 = 1;
      return;
    }
    case 1: {
      ease_to(w, dir_ay(w), 16);
      if (!run_out(w)) return;
      // The record is needed for more than the mark: its group decides the shape of the arc below.
      if (!e->jmp_valid) {
        report(w, "gkEne05_MV07: EXP0_I(0x74) NULL (en05.c:2194)");
        return;
      }
      if (!start_timed(w, 47, 0, 20, k07, 2)) return;
      w->flg &= ~(kFixOffset | kGrounded);
      w->ay = dir_ay(w);
      float rise = 0;
      const std::int32_t sub = e->jmp_atr.group1;
      if (sub >= 24 && sub <= 32) {
        // A level jump aims 6 units above the ground so that the enemy comes down onto the far
        // edge. Its rise is fixed, whereas other jumps add 10 units to the height difference.
        e->jmp_y = w->py + 6.0f;
        rise = 13.0f;
      } else {
        rise = w->py < e->jmp_y ? e->jmp_y + 10.0f - w->py : w->py + 10.0f - e->jmp_y;
      }
      // With 0.5 taken from vy per step, the peak is about vy squared, so the root of the wanted
      // rise is the take-off speed. A jump 20 units up has a rise of 30 and vy of about 5.48.
      e->vy = std::sqrt(std::max(rise, 0.0f));
      const float under = e->vy * e->vy - (e->jmp_y - w->py);
      // Solves the arc for the step at which it comes down to the target height. In that example
      // under is 30 - 20 = 10, and (3.16 + 5.48) * 2 = 17.28 is cut to 17 steps. The lower bound
      // of 1 keeps the divisions below from dividing by 0.
      const float t = std::max(1.0f, std::floor((std::sqrt(std::max(under, 0.0f)) + e->vy) * 2.0f));
      const float l = hdist(w->px, w->pz, e->jmp_x, e->jmp_z);
      e->vx = -l * sin_a(w->ay) / t;
      e->vz = -l * cos_a(w->ay) / t;
      e->body_r_goal = e->body_r = 0.5f;
      e->car_goal = w->car = 2.0f;
      w->mode3 = 2;
      return;
    }
    case 2:
      // Stops the flight motion when its timer ends, so that the pose holds however long the fall
      // still takes.
      if (w->ct0 > 0 && --w->ct0 == 0) w->mtn_add = 0;
      // Tested before the move, so no further flight step is added once the body has touched
      // ground.
      if (w->flg & kGrounded) {
        en05_land_ledge(w, e);
        return;
      }
      e->vy -= 0.5f;
      w->px += e->vx, w->py += e->vy, w->pz += e->vz;
      return;
    default:
      e->limb_r_goal = 2.0f;
      step_flat(w);
      e->vx *= 0.6f;
      e->vz *= 0.6f;
      if (run_out(w)) {
        resume(w);
        e->body_r = 5.0f;
        e->limb_r = 2.0f;
        w->car = 4.0f;
      }
      return;
  }
}

// Motion 9 without blend, off the ground with the velocity (0, vy, 0);
// false while the motion cannot start.
bool en05_take_off(ORVEK_ENEMY_WORK* w, float vy) {
  // The motion comes first, so a refusal leaves flags and speeds as they were and the state can
  // try again.
  if (!start_timed(w, 9, 0, 0, 0, 1)) return false;
  w->flg &= ~(kGrounded | kFixOffset);
  ORVEK_EN05* e = ext(w);
  e->vx = 0, e->vy = vy, e->vz = 0;
  return true;
}

// Flies until the body meets a floor, then lands with motion 11.
void en05_fall_to_landing(ORVEK_ENEMY_WORK* w) {
  if (w->flg & kGrounded)
    gkEne05_SetLanding(w, 11, 10);
  else
    fall(w);
}

// Crouches, jumps straight up with a speed of 7 and lands. The flight has to be step 2, because
// the shared landing code raises mode3 by one to reach the final step.
void en05_mv08(ORVEK_ENEMY_WORK* w) {
  switch (w->mode3) {
    case 0:
      if (!start_timed(w, 8, 0, 10, k05, 1)) return;
      w->flg |= kFixOffset;
      w->flr_no = kAirborne;
      w->mode3 = 1;
      return;
    case 1:
      if (!run_out(w) || !en05_take_off(w, 7.0f)) return;
      w->mode3 = 2;
      return;
    case 2:
      en05_fall_to_landing(w);
      return;
    default:
      if (run_out(w)) resume(w);
      return;
  }
}

void en05_mv10(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN05* e = ext(w);
  switch (w->mode3) {
    case 0:
      // A plain fall: the same flight as the jump but with no upward speed and no crouch before
      // it.
      if (!en05_take_off(w, 0.0f)) return;
      w->mode3 = 1;
      return;
    case 1:
      en05_fall_to_landing(w);
      return;
    default:
      if (run_out(w)) {
        to_brain(w);
        // Set after returning to the brain, so the enemy comes out of the fall aware of the
        // player.
        e->found = 1;
      }
      return;
  }
}

void en05_mv09(ORVEK_ENEMY_WORK* w) {
  static constexpr LeapSteps kShortLeap{8, 10, 9, 0, 0, 11, 4.4f, 20.0f};
  leap_step(w, kShortLeap);
}

void en05_mv11(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 == 0) {
    w->flg |= kFixOffset;
    start_motion(w, 35, 68, 60, k09);
    w->mode3 = 1;
    return;
  }
  // Loops frames 68 to 140 of motion 35. frm_no keeps the whole frame in its upper 16 bits, hence
  // the factor 65536, and the short blend covers the jump back. This state has no exit of its own.
  if (whole_frame(w) >= 140) {
    w->frm_no = 68 * 65536;
    w->hokan_count = 10;
    w->hokan_rate = k07;
  }
}

void en05_climb_frames(ORVEK_ENEMY_WORK* w, ORVEK_EN05* e) {
  struct Cue {
    std::int32_t motion, off, on;
  };
  static constexpr Cue kCues[] = {{44, 14, 33}, {49, 10, 35}, {45, 15, 30}, {50, 15, 34}};
  const std::int32_t f = whole_frame(w);
  for (const Cue& c : kCues) {
    if (c.motion != w->mtn_no) continue;
    // Each cue fires on one exact whole frame: motion 44 drops flag 0x20 at frame 14 and gets it
    // back at 33. The radius shrinks at once but grows back through its goal.
    if (f == c.off) {
      w->flg &= ~0x20u;
      w->car = e->car_goal = 2.0f;
    } else if (f == c.on) {
      w->flg |= 0x20;
      e->car_goal = 4.0f;
    }
  }
}

void en05_climb(ORVEK_ENEMY_WORK* w, bool up) {
  ORVEK_EN05* e = ext(w);
  // A nonzero group2 marks the tall climb, which selects both the motion here and the final height
  // at the end.
  const bool tall = e->jmp_atr.group2 != 0;
  if (w->mode3 == 0) {
    if (!e->jmp_valid) {
      report(w, "gkEne05_MV12/13: EXP0_I(0x74) NULL");
      return;
    }
    w->flr_no = kAirborne;
    w->flg &= ~(0x10u | 0x3c0000u | kGrounded | kClimbing);
    w->flg |= kClimbing | 0x10000000u | kNoPlayerPush;
    start_motion(w, up ? (tall ? 49 : 44) : (tall ? 50 : 45), 0, 10, k07);
    mtn_flg(w) &= ~0x2u;
    w->ct0 = 8;
    w->mode3 = 1;
    return;
  }
  if (w->ct0 > 0) {
    ease_to(w, dir_ay(w), w->ct0);
    // Dividing by the calls left gives equal steps that end exactly on the target: 16 units over 8
    // calls go 16 / 8 = 2, then 14 / 7 = 2, and so on.
    w->px += (e->jmp_x - w->px) / static_cast<float>(w->ct0);
    w->pz += (e->jmp_z - w->pz) / static_cast<float>(w->ct0);
    --w->ct0;
  }
  en05_climb_frames(w, e);
  // Everything below finishes the climb and waits until the motion's frame counter stands at 0.
  if (w->frm_no != 0) return;
  NJS_VECTOR root{};
  // The body's end point is read while the climb motion is still set. Both lookups come before any
  // change, so a failure leaves the climb as it stands.
  if (!chain_end(w, 0, root)) return;
  NJS_VECTOR key{};
  const auto root_key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_root_key);
  if (!root_key || !root_key(w, 3, 0, &key)) {
    report(w, "mnwP[3].md2P->p[0] (en05)");
    return;
  }
  w->px = root.x;
  w->pz = root.z;
  if (!up) w->flg |= kGrounded;
  w->flg |= 0x20;
  start_motion(w, 3, 0, 0, 0);
  resume(w);
  const float s = sin_a(w->ay), c = cos_a(w->ay);
  // Takes away the first root key of motion 3, turned to the enemy's heading. Without it the body
  // would jump sideways by that offset when the motion changes.
  w->px -= key.x * c + key.z * s;
  w->pz -= -key.x * s + key.z * c;
  // The old position is moved along too, so the shift does not look like a movement made in this
  // call.
  w->opx = w->px;
  w->opz = w->pz;
  // Starts from the height stored before the climb: from 100, a tall climb up ends at 125.1 and a
  // low one down at 91.1. The ground service, if present, then sets the exact height.
  w->py = e->jmp_y + (up ? (tall ? 25.1f : 9.1f) : (tall ? -24.9f : -8.9f));
  w->opy = w->py;
  w->flg &= ~(0x10u | 0x20u | 0x3c0000u | kGrounded | kNoPlayerPush | 0x10000000u | kClimbing);
  w->flg |= 0x10u | 0x20u | 0x3c0000u | kGrounded;
  recompute_floor(w);
  float y = 0;
  const auto ground = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::ground_position);
  if (ground) {
    const NJS_VECTOR p{w->px, w->py, w->pz};
    y = ground(&p);
    w->py = y;
  }
}

void en05_mv14(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 != 0) return;
  w->flg |= 0x40078;
  mtn_flg(w) &= ~0x2u;
  start_motion(w, 3, 0, 0, 0);
  float y = 0;
  if (!ground_height(w, y)) return;
  w->py = y;
  std::int32_t f = 0;
  if (!floor_number(w, f)) return;
  w->flr_no = static_cast<std::int8_t>(f);
  // Reached only when both the ground height and the floor number were found; until then the setup
  // repeats on each call, and afterwards the state does nothing more.
  w->mode3 = 1;
}

}  // namespace

// Runs crouch, flight, landing and slide for any leap, with motions and speeds supplied by the
// caller. It returns true only in the flight step, including the call in which the body touches
// down.
bool leap_step(ORVEK_ENEMY_WORK* w, const LeapSteps& s) {
  ORVEK_EN05* e = ext(w);
  switch (w->mode3) {
    case 0:
      if (!start_timed(w, s.crouch, 0, s.crouch_blend, k05, 0)) return false;
      w->flg = (w->flg & ~0x20u) | kFixOffset;
      w->flr_no = kAirborne;
      // Copies the landing point, so the flight keeps to it even if the jmp fields are written
      // again during the crouch.
      family_work::set_tgt(*w, 0, e->jmp_x);
      family_work::set_tgt(*w, 2, e->jmp_z);
      dir_ay(w) = angle_to_point(w, e->jmp_x, e->jmp_z);
      w->mode3 = 1;
      return false;
    case 1: {
      ease_to(w, dir_ay(w), 16);
      if (!run_out(w)) return false;
      if (!start_timed(w, s.flight, 0, s.flight_blend, s.flight_rate, 2)) return false;
      w->flg = (w->flg & ~(kFixOffset | kGrounded)) | 0x20;
      const float l = hdist(w->px, w->pz, family_work::tgt(*w, 0), family_work::tgt(*w, 2));
      e->vy = s.vy;
      // Spreads the distance over s.divisor steps: 40 units with a divisor of 20 give 2 units per
      // step. The divisor must not be 0.
      e->vx = -sin_a(dir_ay(w)) * l / s.divisor;
      e->vz = -cos_a(dir_ay(w)) * l / s.divisor;
      w->mode3 = 2;
      return false;
    }
    case 2:
      if (w->flg & kGrounded) {
        if (!start_timed(w, s.landing, 0, 4, k05, 2)) return true;
        recompute_floor(w);
        step_flat(w);
        w->mode3 = 3;
      } else {
        fall(w);
        if (run_out(w)) w->mtn_add = 0;
      }
      return true;
    default:
      step_flat(w);
      e->vx *= 0.7f;
      e->vz *= 0.7f;
      if (run_out(w)) {
        mtn_flg(w) &= ~0x2u;
        // Frees the partner's brain to attack again; the leaping enemy itself goes straight into
        // the chase run.
        w->flg &= ~kCommitted;
        w->mode1 = 1;
        w->mode2 = 2;
        w->mode3 = 0;
      }
      return false;
  }
}

}  // namespace en05

// Runs one step of the state in mode2. These numbers are the ones the brain and ledge tests pass
// to start_state, so a state's number has to be changed in both places. State 4 is accepted and
// does nothing.
void gkEne05_MoveMode2(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  switch (w->mode2) {
    case 0: en05_mv00(w); return;
    case 1: en05_mv01(w); return;
    case 2: en05_mv02(w); return;
    case 3: gkEne05_MV03(w); return;
    case 4: return;
    case 5: gkEne05_MV05(w); return;
    case 6: gkEne05_MV06(w); return;
    case 7: en05_mv07(w); return;
    case 8: en05_mv08(w); return;
    case 9: en05_mv09(w); return;
    case 10: en05_mv10(w); return;
    case 11: en05_mv11(w); return;
    case 12: en05_climb(w, true); return;
    case 13: en05_climb(w, false); return;
    case 14: en05_mv14(w); return;
    case 15: gkEne05_MV15(w); return;
    case 16: en05_mv16(w); return;
    case 17: gkEne05_MV17(w); return;
    default: report(w, "gkEne05_MoveMode2[mode2]"); return;
  }
}

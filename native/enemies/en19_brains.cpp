// Family 19's three brains: each sets the target, senses the player and
// steps a small machine of mode, state and step that starts at most one
// action a tick. A state change that re-runs the machine in the same tick
// is bounded: past four passes the tick ends with a report, so a faulty
// table cannot loop a tick.
#include <cstdint>

#include "enemies/en19_support.h"

namespace en19 {
namespace {

// Counts calls of the machine, not repeats: the fourth call that still asks for another one ends
// the tick. The longest chain the machines below can make is three calls, for example a walk that
// falls back to state 0, which picks the walk again, which then starts its action and returns
// false.
constexpr int kMaxPasses = 4;
constexpr std::int32_t kRmFlagBank = 1;

// The machine's view of one tick.
struct Tick {
  ORVEK_ENEMY_WORK* w;
  ORVEK_EN19_EXP0* e;
  // The end is the action's own act_end, while the machines compare P() with fixed numbers for
  // steps that may happen before the action is over.
  bool P_end() const { return e->action.act.act_rate >= e->action.act.act_end; }
  std::int32_t P() const { return e->action.act.act_rate; }
  bool has(std::uint32_t bit) const { return (e->flags & bit) != 0; }
  bool T() const { return has(kEn19TargetPlayer); }
  bool R() const { return has(kEn19ReachNow); }
  bool B30() const { return has(kEn19Bear30); }
  bool B90() const { return has(kEn19Bear90); }
  bool D20() const { return has(kEn19Dist20); }
  bool D25() const { return has(kEn19Dist25); }
  bool H() const { return (e->ply_flg & 0x1) != 0; }
  bool DN() const { return has(kEn19PlayerDown); }
  void act(std::int32_t a) const { gkEne19_SetAction(w, e, a); }
  // Moving to state 0 leaves the old step in place, which is harmless where state 0 ignores the
  // step. Where state 0 does read it, in the last mode of types 0 and 2, it must have been cleared
  // beforehand, as mode() and a move to a nonzero state do.
  void state(std::int32_t s) const {
    e->brain_state = s;
    if (s != 0) e->brain_step = 0;
  }
  // Does not touch wait, rush_count or dmg_lvl. The type 0 machine relies on that: the damage
  // level that led to mode 1 is still there for state 6 of that mode to test.
  void mode(std::int32_t m, std::int32_t s = 0) const {
    e->brain_mode = m;
    e->brain_state = s;
    e->brain_step = 0;
  }
  // `first` when the target lies on side A (side B when mirrored), else
  // `second`.
  std::int32_t by_side(std::int32_t first, std::int32_t second) const {
    // The side bits swap meaning while the body is mirrored. With side A set, claw() gives 10
    // unmirrored; mirrored, it gives 10 only if side B is set, else 9. With neither bit set the
    // result is `second`.
    const bool mirrored = has(kEn19Mirrored);
    return (mirrored ? has(kEn19SideB) : has(kEn19SideA)) ? first : second;
  }
  // The claw swing and the rush on the side of the target.
  std::int32_t claw() const { return by_side(10, 9); }
  std::int32_t rush() const { return by_side(15, 14); }
  // Alternates from the action now playing, so a chain that opened with 14 goes 14, 15, 14. Any
  // current action other than 14 yields 14.
  std::int32_t other_rush() const { return e->action.act.act_no == 14 ? 15 : 14; }
};

using Machine = bool (*)(const Tick&);  // true: run the machine again this tick

void run(const Tick& t, Machine machine) {
  for (int pass = 0; machine(t); ++pass) {
    if (pass + 1 >= kMaxPasses) {
      e19_report(t.w, "gkEne19_Brain: mehr als 4 Durchlaeufe in einem Tick (en19)");
      return;
    }
  }
}

// The player as the target, unless the target is held fixed; p is the
// player read.
bool e19_target_player(const Tick& t, Player& p) {
  // The player is read even when the target is held fixed, because the caller senses with p
  // afterwards. On a failed read the brain gives up the whole tick, so its timers, flags and
  // machine stand still.
  if (!e19_read_player(t.w, p)) return false;
  if (!t.has(kEn19TargetFixed)) {
    t.e->target[0] = p.px, t.e->target[1] = p.py, t.e->target[2] = p.pz;
    t.e->flags |= kEn19TargetPlayer;
  }
  return true;
}

std::uint32_t e19_room_flags(ORVEK_ENEMY_WORK* w) {
  const auto read = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::system_flags);
  if (!read) {
    e19_report(w, "sys->rm_flg lesen (en19)");
    // Without the service the bank reads as 0, so requests that the room makes through these flags
    // are simply not seen.
    return 0;
  }
  return read(kRmFlagBank);
}
void e19_room_flags_update(ORVEK_ENEMY_WORK* w, std::uint32_t set, std::uint32_t clear) {
  if (const auto rm = e19_slot_or_report<RoomFlags>(w, 2, "sys->rm_flg (en19)")) rm(set, clear);
}

// ---- Type 0 ----
bool brain0(const Tick& t) {
  ORVEK_EN19_EXP0* e = t.e;
  std::int32_t& step = e->brain_step;
  switch (e->brain_mode) {
    case 0:
      switch (e->brain_state) {
        case 0:
          // The wait is only counted here, at one per tick with action 0 requested each time. A
          // wait of 20 therefore gives 20 idle ticks, and the choice falls on the next one.
          if (e->wait > 0) {
            --e->wait;
            t.act(0);
            return false;
          }
          // Turning comes before attacking, and an attack needs both reach and the player as the
          // target. In reach of a target that is not the player, the enemy walks.
          t.state(t.B90() ? 2 : (t.R() && t.T()) ? 3 : 1);
          return true;
        case 1:
          if (step == 0) {
            t.act(4);
            step = 1;
          } else if (t.R() || t.B90()) {
            t.state(0);
            return true;
          }
          return false;
        case 2:
          if (step == 0) {
            t.act(8);
            // The turn also ends early once the bearing is below 1820, about one eighteenth of its
            // range of 0 to 32768. It returns false, so state 0 chooses again on the next tick,
            // from freshly sensed values.
            step = 1;
          } else if (t.P() >= 65536 || e->bearing < 1820) {
            t.state(0);
          }
          return false;
        case 3:
          if (step == 0) {
            t.act(t.H() || t.DN() ? 0 : t.claw());
            step = 1;
          } else if (t.P_end()) {
            t.state(0);
          }
          return false;
        case 6:
          if (step == 0) {
            // A level above 2 is deliberately not cleared here, since step 2 and then mode 1 still
            // test it. Lighter levels are cleared before their action starts, so that a nonzero
            // level in step 1 means a new hit, which restarts the reaction on the next tick.
            if (e->dmg_lvl > 2) {
              t.act(18);
              step = 2;
            } else {
              const std::int32_t level = e->dmg_lvl;
              e->dmg_lvl = 0;
              t.act(level == 2 ? 17 : 16);
              step = 1;
            }
          } else if (step == 1) {
            if (t.P_end())
              t.state(0);
            else if (e->dmg_lvl != 0)
              step = 0;
          } else if (step == 2) {
            // Levels 3 and 4 play action 18 to its end and then spend the wait of 120 in mode 1.
            // Level 5 and above cuts over as soon as the rate passes 39321 and enters state 6 of
            // mode 1 directly, with no wait.
            if (e->dmg_lvl < 5) {
              if (t.P_end()) {
                t.mode(1);
                e->wait = 120;
              }
            } else if (t.P() > 39321) {
              t.mode(1, 6);
            }
          }
          return false;
        default:
          return false;
      }
    case 1:
      // Cleared on every tick of mode 1, whatever its state.
      t.w->dm_time = 0;
      switch (e->brain_state) {
        case 0:
          // The wait drops only in this state, so time spent in the attack of state 3 does not use
          // it up. When it runs out, state 7 plays action 20 and returns the enemy to mode 0.
          if (e->wait < 1) {
            t.state(7);
            return true;
          }
          --e->wait;
          if (t.B90() || !t.R()) {
            t.act(1);
            return false;
          }
          t.state(3);
          return true;
        case 3:
          if (step == 0) {
            if (!t.T() || t.H()) {
              t.act(1);
            } else {
              // Only side B is tested, unlike by_side. Unmirrored with neither side bit set, this
              // starts 13, where by_side(13, 12) would give 12.
              const bool side_b = t.has(kEn19SideB);
              t.act(t.has(kEn19Mirrored) ? (side_b ? 13 : 12) : (side_b ? 12 : 13));
            }
            step = 1;
          } else if (t.P_end()) {
            t.state(0);
          }
          return false;
        case 6:
          if (step == 0) {
            // A hit below level 5 is dropped and state 0 runs in the same tick, so it neither
            // interrupts the countdown nor plays a reaction. From level 5 on, action 19 plays out
            // and mode 2 follows.
            if (e->dmg_lvl < 5) {
              t.state(0);
              e->dmg_lvl = 0;
              return true;
            }
            e->dmg_lvl = 0;
            t.act(19);
            step = 1;
          } else if (t.P_end()) {
            t.mode(2);
          }
          return false;
        case 7:
          if (step == 0) {
            t.act(20);
            step = 1;
          }
          if (step == 1 && t.P_end()) t.mode(0);
          return false;
        default:
          return false;
      }
    case 2:
      if (e->brain_state == 0) {
        t.mode(3);
        t.act(2);
      } else if (e->brain_state == 6) {
        t.state(0);
        e->dmg_lvl = 0;
      }
      return false;
    case 3:
      // The machine has no way out of mode 3. A hit is swallowed by returning to state 0, and as
      // state(6) also cleared the step, this block then runs once more.
      if (e->brain_state == 0 && step == 0) {
        t.w->mtn_add = 0;
        t.w->flg |= 0x2;
        t.act(2);
        step = 1;
      } else if (e->brain_state == 6) {
        t.state(0);
        e->dmg_lvl = 0;
      }
      return false;
    default:
      return false;
  }
}

// The walk of brains 1 and 2.
bool walk_step(const Tick& t, std::int32_t action) {
  std::int32_t& step = t.e->brain_step;
  if (step == 0) {
    t.act(action);
    step = 1;
    return false;
  }
  bool leave;
  // A bearing past B30 alone does not stop the walk; B90 or reach does. With neither B30 nor
  // reach, it stops in the rush window, D20 set and D25 clear, unless the player is held. State 0
  // then runs in the same tick.
  if (t.B30() || t.R())
    leave = t.B90() || t.R();
  else
    leave = t.D20() && !t.D25() && !t.H();
  if (!leave) return false;
  t.state(0);
  return true;
}

void turn_step(const Tick& t) {
  if (t.e->brain_step == 0) {
    t.act(8);
    t.e->brain_step = 1;
  } else if (t.P_end() || t.e->bearing < 1820) {
    t.state(0);
  }
}

// The attack of brains 1 and 2; `wide` is the bearing test that ends the
// heavy attack early.
void attack_step(const Tick& t, bool wide, std::int32_t wait) {
  std::int32_t& step = t.e->brain_step;
  if (step == 0) {
    if (t.H() || t.DN()) {
      t.act(11);
      step = 2;
    } else {
      t.act(t.claw());
      step = 1;
    }
    return;
  }
  // Only action 11 can be broken off, and only while its rate is at most 32768; later it plays to
  // its end. Breaking off sets the wait, so state 0 idles before it chooses again, whereas a
  // normal end sets none.
  if (step == 2 && t.P() <= 32768 && (wide || !t.R())) {
    t.e->wait = wait;
    t.state(0);
    return;
  }
  if (t.P_end()) t.state(0);
}

// ---- Type 1 ----
bool brain1(const Tick& t) {
  ORVEK_EN19_EXP0* e = t.e;
  std::int32_t& step = e->brain_step;
  const bool enraged = e->brain_mode == 4;
  if (e->brain_mode != 0 && !enraged) return false;
  switch (e->brain_state) {
    case 0:
      if (enraged) {
        // The enraged choice knows only turn, claw and walk: state 4 is not picked, and whether
        // the target is the player is not asked.
        if (e->wait < 1) {
          if (!t.B90()) {
            t.state(t.R() ? 3 : 1);
            return true;
          }
          t.state(2);
          return true;
        }
        --e->wait;
        t.act(0);
        return false;
      }
      if (e->wait > 0) {
        --e->wait;
        t.act(0);
        return false;
      }
      if (t.B30()) {
        t.state(t.B90() ? 2 : t.R() ? 3 : 1);
      } else if (t.R() && t.T()) {
        // State 4 needs all of these at once: no B30, D20 set, D25 clear, the player as target,
        // and the player neither held nor down. Any one failing means walking.
        t.state(3);
      } else if (!t.D20() || t.D25() || !t.T() || t.H() || t.DN()) {
        t.state(1);
      } else {
        t.state(4);
      }
      return true;
    case 1:
      if (enraged) {
        if (step == 0) {
          t.act(6);
          step = 1;
        } else if (t.B90() || t.R()) {
          t.state(0);
          return true;
        }
        return false;
      }
      return walk_step(t, 5);
    case 2:
      turn_step(t);
      return false;
    case 3:
      attack_step(t, t.B90(), enraged ? 32 : 20);
      return false;
    case 4:
      if (enraged) return false;
      if (step == 0) {
        e->rush_count = 1;
        t.act(t.rush());
        // rush_count starts at 1 and a follow-up is allowed while it is at most 2, so a chain has
        // at most three rushes. Each follow-up cuts in from rate 45875 on, before the current rush
        // has to end.
        step = 1;
      } else if (t.P() >= 45875 && !t.B30() && !t.D25() && !t.H() && e->rush_count <= 2) {
        if (t.w->hp >= 0) {
          ++e->rush_count;
          t.act(t.other_rush());
        }
      } else if (t.P_end()) {
        t.state(0);
      }
      return false;
    case 6:
      if (enraged) {
        if (step == 0) {
          const std::int32_t level = e->dmg_lvl;
          e->dmg_lvl = 0;
          t.act(level > 3 ? 17 : 16);
          step = 1;
        }
        if (step == 1) {
          if (t.P_end())
            t.state(0);
          else if (t.P() >= 32768 && e->dmg_lvl != 0)
            step = 0;
        }
        return false;
      }
      if (step == 0) {
        // While rage_timer runs, hits below level 5 only stagger, and levels 3 and 4 also halve
        // it, rounding down: 301 becomes 150 and 1 becomes 0. With the timer at 0, or from level 5
        // on, action 17 plays and its end switches to mode 4.
        if (e->rage_timer != 0 && e->dmg_lvl < 5) {
          if (e->dmg_lvl > 2) e->rage_timer = e->rage_timer * 50 / 100;
          e->dmg_lvl = 0;
          t.act(16);
          step = 1;
        } else {
          t.act(17);
          step = 2;
        }
      } else if (step == 1) {
        if (t.P_end())
          t.state(0);
        else if (t.P() >= 32768 && e->dmg_lvl != 0)
          step = 0;
      } else if (step == 2 && t.P_end()) {
        t.mode(4);
      }
      return false;
    default:
      return false;
  }
}

// ---- Type 2 ----
bool brain2(const Tick& t) {
  ORVEK_EN19_EXP0* e = t.e;
  std::int32_t& step = e->brain_step;
  switch (e->brain_mode) {
    case 0:
      switch (e->brain_state) {
        case 0:
          if (e->wait > 0) {
            --e->wait;
            t.act(0);
            return false;
          }
          // Turning is reserved for the player as target. On the way to a route's alternative
          // point the target bit is clear, so every branch here leads to the walk.
          if (t.B30() && t.B90()) {
            t.state(t.T() ? 2 : 1);
          } else if (t.B30()) {
            t.state(t.R() && t.T() ? 3 : 1);
          } else if (t.R() && t.T()) {
            t.state(3);
          } else if (!t.D20() || t.D25() || !t.T() || t.H() || t.DN()) {
            t.state(1);
          } else {
            t.state(4);
          }
          return true;
        case 1:
          return walk_step(t, 5);
        case 2:
          turn_step(t);
          return false;
        case 3:
          attack_step(t, t.B30(), 20);
          return false;
        case 4:
          if (step == 0) {
            e->rush_count = 1;
            t.act(t.rush());
            step = 1;
          } else if (t.P() >= 45875 && !t.H() && !t.B30() && !t.D25() && e->rush_count < 3 && t.T() &&
                     t.w->hp >= 0) {
            ++e->rush_count;
            t.act(t.other_rush());
          } else if (t.P_end()) {
            t.state(0);
          }
          return false;
        case 6:
          if (step == 0) {
            // Unlike type 0, every level above 2 is final here: step 2 does not look at the level
            // again and goes on to mode 1, state 6, then mode 3.
            if (e->dmg_lvl > 2) {
              t.w->flg &= ~0x60u;
              t.act(18);
              step = 2;
            } else {
              const std::int32_t level = e->dmg_lvl;
              e->dmg_lvl = 0;
              t.act(level == 2 ? 17 : 16);
              step = 1;
            }
          } else if (step == 1) {
            if (t.P_end())
              t.state(0);
            else if (e->dmg_lvl != 0)
              step = 0;
          } else if (step == 2 && t.P() > 39321) {
            t.mode(1, 6);
          }
          return false;
        default:
          return false;
      }
    case 1:
      if (e->brain_state != 6) return false;
      if (step == 0) {
        e->dmg_lvl = 0;
        t.act(19);
        step = 1;
      } else if (t.P_end()) {
        t.mode(3);
      }
      return false;
    case 3:
      if (e->brain_state == 0) {
        if (step == 0) {
          t.w->flg |= 0x2;
          t.act(2);
          step = 1;
        } else {
          // Repeated on each later tick in this state, where type 0 clears it only once on entry.
          t.w->mtn_add = 0;
        }
      } else if (e->brain_state == 6) {
        t.state(0);
        e->dmg_lvl = 0;
      }
      return false;
    default:
      return false;
  }
}

// Type 2 walks the room's routes: the route's point when the route leads
// straight on, else its alternative.
bool e19_target_route(const Tick& t) {
  // A fixed target keeps both its point and its target-player bit as they were.
  if (t.has(kEn19TargetFixed)) return true;
  float j1[16], j0[16];
  if (!e19_joint_matrix(t.w, 1, j1) || !e19_joint_matrix(t.w, 0, j0)) return false;
  // An offset rather than a position: joint 1 minus joint 0 in x and z, and the work's own height
  // minus joint 0's in y.
  const NJS_VECTOR v{j1[12] - j0[12], t.w->py - j0[13], j1[14] - j0[14]};
  NJS_VECTOR primary{}, alternative{};
  const auto route = e19_slot_or_report<Route>(t.w, 10, "gkCheckRoute (en19.c:1566)");
  if (!route) {
    // Without the route service the enemy goes straight for the player.
    Player p{};
    return e19_target_player(t, p);
  }
  const std::int32_t id = route(&v, &primary, &alternative);
  const auto box_of = e19_slot_or_report<RouteId>(t.w, 11, "gkCheckRouteID (en19.c:1573)");
  // Without the id service the box is 255, so only a route id of 255 still leads to the primary
  // point. An id of 7, for instance, then takes the alternative and clears the target-player bit,
  // which keeps type 2 from clawing or rushing.
  const std::int32_t box = box_of ? box_of(&primary) : 255;
  if (id == 255 || id == box) {
    t.e->target[0] = primary.x, t.e->target[1] = primary.y, t.e->target[2] = primary.z;
    t.e->flags |= kEn19TargetPlayer;
  } else {
    t.e->target[0] = alternative.x, t.e->target[1] = alternative.y, t.e->target[2] = alternative.z;
    t.e->flags &= ~kEn19TargetPlayer;
  }
  return true;
}

}  // namespace

void gkEne19_Brain0(ORVEK_ENEMY_WORK* w) {
  const Tick t{w, e19_ext(w)};
  ORVEK_EN19_EXP0* e = t.e;
  Player p{};
  if (!e19_target_player(t, p)) return;
  e19_sense_player(w, e, p);
  // A pending level above 2 forces state 6 from any mode, but not while state 6 is already
  // running; it then stays pending until that state is left. This comes before the machine so that
  // the reaction starts in the same tick.
  if (e->dmg_lvl_pending > 2 && e->brain_state != 6) {
    e->dmg_lvl = e->dmg_lvl_pending;
    e->dmg_lvl_pending = 0;
    t.state(6);
  }
  run(t, &brain0);
}

void gkEne19_Brain1(ORVEK_ENEMY_WORK* w) {
  const Tick t{w, e19_ext(w)};
  ORVEK_EN19_EXP0* e = t.e;
  Player p{};
  if (!e19_target_player(t, p)) return;
  e19_sense_player(w, e, p);
  // Running out does not enrage the enemy by itself; it only decides what the next hit or the next
  // reset leads to.
  if (e->rage_timer > 0) --e->rage_timer;
  bool reset = e->last_mode0 == 5;
  if (!reset && (e19_room_flags(w) & 0x8)) reset = true;
  if (reset) {
    e19_room_flags_update(w, 0, 0x8);
    // -2 equals none of the action numbers this brain requests, so the action that was playing no
    // longer counts as the current one.
    e->action.act.act_no = -2;
    t.mode(e->rage_timer > 0 ? 0 : 4);
  }
  std::uint8_t kind = 0, sub = 0;
  const bool floor = e19_floor_kind(w, w->flr_no, w->px, w->pz, "gkCheckFloorEnemy (en19.c:1050)", kind, sub);
  // The three status bits are cleared first and then set again from this tick's floor, mode and
  // hp, so none outlives its cause. They are set before the machine runs, so a switch to mode 4
  // shows in 0x4 one tick later.
  e19_room_flags_update(w, 0, 0x7);
  std::uint32_t bits = 0;
  if (floor && kind == 19 && sub == 4) bits |= 0x1;
  if (floor && kind == 19 && sub == 5) bits |= 0x2;
  if (e->brain_mode == 4 || w->hp < 0) bits |= 0x4;
  if (bits) e19_room_flags_update(w, bits, 0);
  if (e19_room_flags(w) & 0x10) {
    e19_room_flags_update(w, 0, 0x10);
    gkEne19_ResetParts(w, e);
  }
  run(t, &brain1);
}

void gkEne19_Brain2(ORVEK_ENEMY_WORK* w) {
  const Tick t{w, e19_ext(w)};
  // The target must be set before sensing and sensing must precede the machine, which decides from
  // the flag bits. If a joint matrix cannot be read, all of it is skipped for this tick.
  if (!e19_target_route(t)) return;
  gkEne19_SearchPlayer(w, t.e);
  run(t, &brain2);
}

}  // namespace en19

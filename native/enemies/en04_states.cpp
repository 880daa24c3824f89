// Family 04's movement states MV00 to MV12: stand, wander, chase, the
// blocked turn, watch, get up, search, leap, jump back, swipe, the turning
// walk, the stair climb and feeding.
#include <algorithm>
#include <cmath>

#include "enemies/en04_support.h"

namespace en04 {
namespace {

// Stores x and z only, so target[1] keeps its old value. The wander and chase states steer by this
// stored point rather than by the player's live position, so it goes stale until something writes
// it again.
inline void en04_target(ORVEK_EN04* e, const Player& p) {
  e->target[0] = p.px;
  e->target[2] = p.pz;
}
inline bool en04_seen_close(const ORVEK_EN04* e) { return (e->sight & 0x40) && e->dist < 35.0f; }

// The leap's and the jump-back's vertical step with the landing.
bool en04_fall_to_ground(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e, float k, bool clear_airborne) {
  float g = 0;
  if (!ground(w, w->flr_no, g)) return false;
  rise(w, vspeed(e), post_inc(w->ct0), k);
  if (land(w, g) && clear_airborne) e->state &= ~kAirborne;
  return true;
}

// Stand. The random wait is r % 128 + 100, so r = 130 gives 102 counts. Becoming alerted cuts the
// wait short, but only type 0 goes on to motion 48 and out of the state; other types stay in step
// 1 until something outside this function moves them.
void en04_mv00(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  const bool alerted = e->state & kAlerted;
  switch (w->mode3) {
    case 0: {
      std::int32_t r = 0;
      // Leaving before anything is written keeps mode3 at 0, so the whole setup runs again on the
      // next call. The other states use the same pattern for failed reads.
      if (!rand_number(w, r)) return;
      start_motion(w, w->type == 0 ? 47 : 49, 7);
      w->mode1 = 1;
      w->ct0 = r % 128 + 100;
      w->mode3 = 1;
      break;
    }
    case 1:
      e->state |= kLook;
      e->head = 4096;
      step(w->ct0, -1);
      if ((w->ct0 < 1 || alerted) && w->type == 0) {
        start_motion(w, 48, 10);
        if (!alerted) {
          e->head = 0;
          e->state &= ~kLook;
        }
        w->mode3 = 2;
      }
      break;
    case 2:
      if (alerted) e->state |= kLook;
      // The exit goes to mode2 2, the chase, when alerted, otherwise to mode2 1, the wander. Step
      // 0 there does its own setup.
      if (gkEne04_MotionEnd(w)) set_move(w, 1, alerted ? 2 : 1, 0);
      break;
    default:
      report(w, "gkEne04_MV00 mode3");
      break;
  }
}

// Wander: walk straight until the count runs out or a wall is met, turn about a quarter circle,
// then walk again. It turns towards the stored target only while the player is seen within 35
// units.
void en04_mv01(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  if (en04_seen_close(e)) e->state |= kLook;
  switch (w->mode3) {
    case 0: {
      Player p{};
      if (!read_player(w, p)) return;
      std::int32_t r = 0;
      if (!rand_number(w, r)) return;
      start_motion(w, 0, 7);
      turn_spd(w) = 0x100;
      w->ct0 = r % 32 + 75;
      w->ct2 = 0;
      en04_target(e, p);
      w->mode3 = 1;
      [[fallthrough]];
    }
    case 1:
      w->spd = 0.15f;
      if (en04_seen_close(e)) turn_toward(w, e->target[0], e->target[2], turn_spd(w));
      add_speed(w, 0);
      if (e->wall_now == 0 && w->ct0 != 0) {
        step(w->ct0, -1);
      } else {
        std::int32_t l = 0, r = 0;
        if (!gkEne04_CheckWallType(w, -0x4000, 10.0f, &l) || !gkEne04_CheckWallType(w, 0x4000, 10.0f, &r)) return;
        // Probes 10 units out, a quarter turn to either side. A wall on the -0x4000 side only
        // gives +1 and one on the +0x4000 side only gives -1, so the turn leads away from it.
        // Walls on both sides or on neither give 0, and a random bit picks the direction.
        const std::int32_t v = (l != 0 && r != 0) ? 0 : (l != 0) - (r != 0);
        if (v == 0) {
          std::int32_t n = 0;
          if (!rand_number(w, n)) return;
          turn_spd(w) = static_cast<std::int16_t>((n & 1) ? 256 : -256);
        } else {
          turn_spd(w) = static_cast<std::int16_t>(v * 256);
        }
        w->mode3 = 2;
        // ct0 now measures angle instead of time. Losing 256 a call from 0x4000, it reaches 0
        // after 64 calls, and the turn ends only below 0, so the heading changes by slightly more
        // than a quarter circle.
        w->ct0 = 0x4000;
        w->ct1 = 0x100;
      }
      break;
    case 2: {
      w->spd = 0.08f;
      add_speed(w, 0x10);
      w->ay = add_angle(w->ay, turn_spd(w));
      step(w->ct0, -256);
      if (w->ct0 < 0) {
        std::int32_t r = 0;
        // If this fails, ct0 stays negative, so the turn goes on and the draw is tried again on
        // the next call.
        if (!rand_number(w, r)) return;
        w->mode3 = 1;
        w->ct0 = r % 32 + 75;
      }
      break;
    }
    default:
      report(w, "gkEne04_MV01 mode3");
      return;
  }
  if (step(w->ct2, 1) % 90 == 0) gkEne04_PlaySE(w, 0x1012302);
}

// Picks the walk animation only and doesn't alter the heading. A target inside the 0x238E cone,
// about 50 degrees, or a player nearer than 15 units counts as straight ahead, so small
// corrections don't bring up a turning walk.
void en04_walk_motion(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e, std::int32_t turn) {
  if (within(w, e->target[0], e->target[2], 0x238E) || e->dist < 15.0f) turn = 0;
  gkEne04_SetWalkMotion(w, turn);
}

// Chase. Step 0 takes the player's position as target, step 1 runs at it, and steps 2 and 3 turn
// round while moving when kTurnAround is raised. Entering at step 1, as the jump-back does, skips
// the setup and so keeps the earlier target and kJumpedBack.
void en04_mv02(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  std::int32_t turn = 0;
  switch (w->mode3) {
    case 0: {
      Player p{};
      if (!read_player(w, p)) return;
      w->mtn_add = 0x10000;
      // When motion 1 is already playing it is left to run on, so re-entering the chase doesn't
      // restart the walk cycle.
      if (w->mtn_no == 6)
        gkEne04_StartMotion(w, 1, 5, 0);
      else if (w->mtn_no != 1)
        gkEne04_StartMotion(w, 1, 0, 7);
      turn_acc(w) = 0;
      turn_spd(w) = 0x480;
      w->ct0 = w->ct1 = w->ct2 = w->ct3 = 0;
      if (e->state & kJumpedBack) {
        std::int32_t r = 0;
        if (!rand_number(w, r)) return;
        // After a jump back, ct1 starts between 20 and 34. While it is above 9, step 1 keeps to
        // its loose steering even at full speed, which delays the full turn towards the target.
        w->ct1 = r % 15 + 20;
      }
      e->state &= ~(kTurnAround | kPlayerAhead | kEscaped);
      w->spd = 0.08f;
      en04_target(e, p);
      w->mode3 = 1;
      [[fallthrough]];
    }
    case 1: {
      if (e->state & kTurnAround) {
        w->mode3 = 2;
        turn = 1;
        break;
      }
      speed_up(w, 0.1f, 1.2f);
      const float tx = e->target[0], tz = e->target[2];
      // Loose steering, used until the speed reaches 1.2 and ct1 has run down. turn_acc is renewed
      // only at a wall, so without one the enemy holds its last turn rate, which is 0 after the
      // setup. Once ct1 drops below 11 it is pinned to 5, under the limit of 9, so from then on
      // speed alone decides.
      if (w->spd < 1.2f || w->ct1 > 9) {
        if (e->wall_now) {
          turn_acc(w) = static_cast<std::int16_t>(turn_dir(w, tx, tz, turn_spd(w)) +
                                                  ((e->state & kJumpedBack) ? 0 : 0x40));
          e->state &= ~kJumpedBack;
        }
        w->ay = add_angle(w->ay, turn_acc(w));
        if (step(w->ct1, -1) < 11) {
          w->ct1 = 5;
          e->state &= ~kJumpedBack;
        }
      } else {
        turn_acc(w) = static_cast<std::int16_t>(turn_dir(w, tx, tz, turn_spd(w)));
        turn_toward(w, tx, tz, turn_spd(w));
      }
      turn = turn_acc(w);
      // ct2 counts calls with neither sight bit set, and above 5 the enemy gives up and searches.
      // Bit 0x40 resets the count, while bit 0x80 freezes it without a reset.
      if (!(e->sight & 0x80)) {
        if (!(e->sight & 0x40)) {
          if (step(w->ct2, 1) > 5) {
            set_modes(w, 1, 1, 6, 0);
            return;
          }
        } else {
          w->ct2 = 0;
        }
      }
      // A wall contact alone isn't enough: either the target must lie outside the 0x2000 cone with
      // the player 20 or more units off, or a wall must stand between them.
      const bool blocked = (!within(w, tx, tz, 0x2000) && e->dist >= 20.0f && e->wall_now) ||
                           (e->wall_between && e->wall_now);
      if (blocked) {
        // Blocked calls add 2 and free ones take 1 back, so short scrapes fade out while steady
        // contact builds up. From 0, the eleventh blocked call in a row makes 22, passes 20 and
        // starts the blocked turn, MV03.
        step(w->ct0, 2);
        if (w->ct0 > 20) {
          set_modes(w, 1, 0, 3, 0);
          add_speed(w, 0);
          return;
        }
      } else if (w->ct0 > 0) {
        step(w->ct0, -1);
      }
      add_speed(w, 0);
      break;
    }
    case 2:
    case 3: {
      if (w->mode3 == 2) {
        turn_acc(w) = 0;
        w->mode3 = 3;
        w->ct0 = 0;
      }
      const std::int32_t t = turn_dir(w, e->target[0], e->target[2], 0x500);
      // The offset -t is taken before the heading moves by t, so movement lags behind the body and
      // the enemy swings round in a curve instead of pivoting.
      add_speed(w, -t);
      turn_speed_step(w);
      w->ay = add_angle(w->ay, t);
      turn_acc(w) = static_cast<std::int16_t>(turn_acc(w) + 0x500);
      // turn_acc sums the turn in steps of 0x500 and is read as unsigned, because as a signed
      // 16-bit value it goes negative past 0x7FFF. From 0, 25 steps make 0x7D00 and the 26th makes
      // 0x8200, which ends the turn after about half a circle. A t of 0, with no turn left to
      // make, ends it sooner.
      if (as_u16(turn_acc(w)) > 0x7FFF || t == 0) {
        e->state &= ~kTurnAround;
        w->ct0 = 0;
        turn_acc(w) = 0;
        w->mode3 = 1;
      }
      turn = t;
      break;
    }
    default:
      report(w, "gkEne04_MV02 mode3");
      return;
  }
  en04_walk_motion(w, e, turn);
}

// Blocked turn: rotate while walking until no wall is touched, then chase again. The side is
// chosen once, in step 0, first away from a lone side wall, then towards the target, then at
// random, so the enemy can't waver between two directions while stuck.
void en04_mv03(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  switch (w->mode3) {
    case 0: {
      std::int32_t l = 0, r = 0;
      if (!gkEne04_CheckWallType(w, -0x4000, 10.0f, &l) || !gkEne04_CheckWallType(w, 0x4000, 10.0f, &r)) return;
      const std::int32_t v = (l != 0 && r != 0) ? 0 : (l != 0) - (r != 0);
      std::int32_t t = v * 0x600;
      if (v == 0) {
        t = turn_dir(w, e->target[0], e->target[2], 0x600);
        if (t == 0) {
          std::int32_t n = 0;
          if (!rand_number(w, n)) return;
          t = (n & 1) ? 0x600 : -0x600;
        }
      }
      turn_spd(w) = static_cast<std::int16_t>(t);
      // The wall test waits until these 8 counts are used up. At 0x600 a call that is 0x3000, or
      // 67.5 degrees, of turning before a brief loss of contact can end the state.
      w->ct0 = 8;
      w->ct1 = 0;
      w->mode3 = 1;
      [[fallthrough]];
    }
    case 1:
      w->ay = add_angle(w->ay, turn_spd(w));
      add_speed(w, 0);
      if (w->ct0 > 0) {
        step(w->ct0, -1);
      } else if (e->wall_now == 0) {
        set_move(w, 1, 2, 0);
        turn_spd(w) = 0x480;
      }
      break;
    default:
      report(w, "gkEne04_MV03 mode3");
      return;
  }
  gkEne04_SetWalkMotion(w, turn_spd(w));
}

// Watch: play motion 7 under kRootLock, then stand in motion 49, turning towards the player's
// joint 0 by up to 0x200 a call. The state lasts until bit 4 of the player's flags clears, one of
// the bits a fatal grab sets, and only then is kRecovering dropped.
void en04_mv04(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  switch (w->mode3) {
    case 0:
      start_motion(w, 7, 7);
      e->state |= kRootLock;
      w->mode3 = 1;
      w->mode1 = 0;
      break;
    case 1: {
      NJS_VECTOR p0{};
      if (!gkEne04_GetPlayerJointPos(w, 0, &p0)) return;
      w->ay = add_angle(w->ay, gkEne_GetTurnDir(w, &p0, 0x200));
      if (w->flg & kMotionEnded) {
        start_motion(w, 49);
        e->state &= ~kRootLock;
        w->mode3 = 2;
        w->mode1 = 1;
      }
      break;
    }
    case 2: {
      NJS_VECTOR p0{};
      if (!gkEne04_GetPlayerJointPos(w, 0, &p0)) return;
      Player p{};
      if (!read_player(w, p)) return;
      w->ay = add_angle(w->ay, gkEne_GetTurnDir(w, &p0, 0x200));
      if (!(p.flg & 4)) {
        set_move(w, 1, 2, 0);
        e->state &= ~kRecovering;
      }
      break;
    }
    default:
      report(w, "gkEne04_MV04 mode3");
      break;
  }
}

// Get up. Bit 1 of flg2 is held from the start of the motion to its end. With kSecondSet the enemy
// goes straight to the chase and drops kRecovering here; otherwise it goes to the watch state,
// which drops the flag later.
void en04_mv05(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  switch (w->mode3) {
    case 0:
      if (w->mtn_no == 45) w->ay = add_angle(w->ay, 0x8000);
      w->mtn_add = 0x10000;
      if (!(e->state & kSecondSet)) {
        start_motion(w, 15);
      } else {
        start_motion(w, 46);
        e->state &= ~kRootLock;
      }
      e->state |= kJustUp;
      w->flg2 |= 1;
      w->mode3 = 1;
      [[fallthrough]];
    case 1: {
      Player p{};
      if (!read_player(w, p)) return;
      w->ay = add_angle(w->ay, turn_dir(w, p.px, p.pz, 0x200));
      // frm_no carries the whole frame in its upper 16 bits, so this is true from 0x1E0000, frame
      // 30, onwards.
      if (w->frm_no > 0x1DFFFF) e->state &= ~kJustUp;
      if (gkEne04_MotionEnd(w)) {
        w->mode3 = 0;
        w->flg2 &= ~1u;
        if (!(e->state & kSecondSet)) {
          w->mode1 = 0;
          w->mode2 = 4;
        } else {
          w->mode1 = 1;
          w->mode2 = 2;
          e->state &= ~kRecovering;
        }
      }
      break;
    }
    default:
      report(w, "gkEne04_MV05 mode3");
      break;
  }
}

// The turn step of the search: (16 - r mod 7) x 16.
std::int32_t en04_search_turn(std::int32_t r) { return (16 - r % 7) * 16; }

// Search: alternate between a curving walk (step 1) and a straight one (step 2), turning back
// towards the player after the straight part. A wall found between them hands control to
// gkEne04_Escape in step 3, and once that raises kEscaped the search starts afresh.
void en04_mv06(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  e->state |= kLook;
  switch (w->mode3) {
    case 0: {
      Player p{};
      if (!read_player(w, p)) return;
      std::int32_t r1 = 0, r2 = 0;
      if (!rand_number(w, r1) || !rand_number(w, r2)) return;
      start_motion(w, 0, 7);
      // The turn step runs from 256 for a remainder of 0 down to 160 for a remainder of 6, so
      // successive curves differ in tightness.
      turn_spd(w) = static_cast<std::int16_t>(en04_search_turn(r1));
      w->ct0 = r2 % 32 + 45;
      w->ct1 = 0;
      en04_target(e, p);
      e->state &= ~kEscaped;
      w->mode3 = 1;
      [[fallthrough]];
    }
    case 1:
      if (w->mode3 == 1) {
        w->spd = 0.15f;
        add_speed(w, 0);
        w->ay = add_angle(w->ay, turn_spd(w));
        if (step(w->ct0, -1) == 0) {
          std::int32_t r = 0;
          if (!rand_number(w, r)) return;
          w->mode3 = 2;
          w->ct0 = r % 32 + 15;
        }
        break;
      }
      [[fallthrough]];
    case 2: {
      add_speed(w, 0);
      // A wall ends the straight walk early. The new turn uses the player's live position for its
      // direction and a fresh random step for its size.
      if (step(w->ct0, -1) == 0 || e->wall_now) {
        Player p{};
        if (!read_player(w, p)) return;
        std::int32_t r1 = 0, r2 = 0;
        if (!rand_number(w, r1) || !rand_number(w, r2)) return;
        turn_spd(w) = static_cast<std::int16_t>(turn_dir(w, p.px, p.pz, en04_search_turn(r1)));
        w->mode3 = 1;
        w->ct0 = r2 % 32 + 45;
      }
      break;
    }
    case 3:
      add_speed(w, 0);
      gkEne04_Escape(w, 600, 256);
      if (e->state & kEscaped) w->mode3 = 0;
      // Returns instead of breaking, because the wall test below would otherwise clear the escape
      // counters again while the escape is running.
      return;
    default:
      report(w, "gkEne04_MV06 mode3");
      return;
  }
  Player p{};
  if (!read_player(w, p)) return;
  std::int32_t type = 0;
  // The bearing to the player is made relative to the enemy's own heading, as the side probes'
  // angles are. The subtraction is done in 64 bits and then wrapped, so it can't overflow.
  if (!gkEne04_CheckWallType(w, wrap(std::int64_t{gkEne_Atan2(w->px, w->pz, p.px, p.pz)} - w->ay), 8.0f, &type)) return;
  if (type) {
    set_esc_state(e, 0);
    e->esc_count = 0;
    e->esc_timer = 0;
    w->mode3 = 3;
  }
}

// The leap's touch: 2 the fatal grab, 1 a late hit, 0 nothing; false when
// the state changed.
bool en04_leap_touch(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e, std::int32_t result) {
  if (result == 2) {
    set_modes(w, 2, 0, 1, 0);
    e->state = (e->state & ~kAirborne) | kGrabbing;
    Player p{};
    if (read_player(w, p)) {
      p.flg |= 0x10004;
      write_player(w, p);
    }
    return true;
  }
  if (result == 1) {
    start_motion(w, 9);
    set_modes(w, 1, 0, 8, 0);
    hurt_player(w, 12);
    return true;
  }
  return false;
}

// Leap: wind up, take off, then either land and run on or kick off a wall. ct0 is the wind-up
// count first and the time in the air after take-off, so it is zeroed at launch and runs on
// through steps 2 to 4.
void en04_mv07(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  // Read before the switch, so in a call that starts a new motion f still belongs to the old one.
  // The equality tests below need the motion to pass through exactly that whole frame.
  const std::int32_t f = whole_frame(w);
  switch (w->mode3) {
    case 0:
      start_motion(w, 4, 7);
      w->spd = 0.4f;
      w->ct0 = 11;
      w->mode3 = 1;
      [[fallthrough]];
    case 1:
      add_speed(w, 0);
      if (step(w->ct0, -1) < 1) {
        w->ct0 = 0;
        e->state |= kAirborne;
        set_vspeed(e, 2.2f);
        w->spd = 1.9f;
        w->mode3 = 2;
      }
      break;
    case 2: {
      add_speed(w, 0);
      rise(w, vspeed(e), post_inc(w->ct0), 0.28f);
      Player p{};
      if (!read_player(w, p)) return;
      // Before frame 13 a hit is a light one: 6 to the player and a jump back from step 2. From
      // frame 13 the second attack check takes over, which can grab, or hit for 12. With no touch
      // by frame 17 the leap goes on to step 3.
      if (f < 13 && !(w->flg & kMotionEnded)) {
        if (gkEne04_AttackHit(w, 0) == 1) {
          start_motion(w, 8, 5);
          set_modes(w, 1, 0, 8, 2);
          hurt_player(w, 6);
        }
        break;
      }
      if (!en04_leap_touch(w, e, gkEne04_AttackHit(w, 1)) && f == 17) {
        start_motion(w, 5);
        w->mode3 = 3;
      }
      break;
    }
    case 3: {
      add_speed(w, 0);
      rise(w, vspeed(e), post_inc(w->ct0), 0.28f);
      NJS_VECTOR j{};
      if (!joint(w, 5, j)) return;
      if (en04_leap_touch(w, e, gkEne04_AttackHit(w, 1))) break;
      // Forward is minus sine and minus cosine of the heading, so this point lies 6 units in front
      // of joint 5.
      const NJS_VECTOR ahead{j.x - 6.0f * sin_a(w->ay), j.y, j.z - 6.0f * cos_a(w->ay)};
      NJS_VECTOR n{};
      ORVEK_WALL wall{};
      const std::int32_t hit = line_check(w, j, ahead, &n, &wall);
      if (hit < 0) return;
      // A wall kick needs a wall without attribute bit 8 whose normal points back at the enemy to
      // within 0x2000. turn_d is the signed difference that squares the body up to that wall.
      if (hit == 1 && !(wall.attribute & 8) && faces_back(n, w->ay, 0x2000)) {
        turn_d(w) = s16(std::int64_t{gkEne_GetVectorAngle(n.x, n.z)} - w->ay);
        start_motion(w, 20);
        w->mode3 = 6;
        w->ct0 = 0;
      } else if (w->ct0 > 7) {
        start_motion(w, 6);
        w->mode3 = 4;
      }
      break;
    }
    case 4:
      add_speed(w, 0);
      if (!en04_fall_to_ground(w, e, 0.28f, false)) return;
      if (f == 9) {
        w->mode3 = 5;
        // Cleared here because the call above passes false, so touching the floor before frame 9
        // doesn't drop the flag.
        e->state &= ~kAirborne;
      }
      break;
    case 5:
      add_speed(w, 0);
      slow_to(w, 0.2f, 1.2f);
      if (gkEne04_MotionEnd(w)) set_move(w, 1, 2, 0);
      break;
    case 6:
      // Spreads the turn over frames 0 to 7. A turn_d of 0x800, for example, gives 0x100 a frame.
      if (f < 8) w->ay = add_angle(w->ay, turn_d(w) / 8);
      w->spd = 2.0f - static_cast<float>(w->ct0) * 0.1f;
      add_speed(w, 0);
      step(w->ct0, 1);
      if (f == 11) {
        w->mode3 = 7;
        w->ct0 = 10;
        w->spd = 1.9f;
      }
      break;
    case 7:
      // The body still faces the wall, so the enemy travels backwards. At frame 20 the root angle
      // is cleared and the heading flipped by the same 0x8000, which lets it run on in the
      // direction it was already moving.
      add_speed(w, 0x8000);
      slow_to(w, 0.2f, 1.2f);
      if (!en04_fall_to_ground(w, e, 0.28f, true)) return;
      if (f == 20) {
        clear_root_angle(w);
        start_motion(w, 1, 5);
        w->ay = add_angle(w->ay, 0x8000);
        set_move(w, 1, 2, 0);
      }
      break;
    default:
      report(w, "gkEne04_MV07 mode3");
      break;
  }
}

// Jump back, in two forms. Steps 0 and 1 follow a late hit: hop backwards, then turn round into
// the chase. Steps 2 to 5 follow an early hit: pass the player, then either run on (4) or wheel
// round (5).
void en04_mv08(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  const std::int32_t f = whole_frame(w);
  switch (w->mode3) {
    case 0:
      e->state |= kJumpedBack;
      w->ct0 = 8;
      w->ct1 = 5;
      set_vspeed(e, 2.2f);
      turn_spd(w) = 0;
      w->spd = 0.8f;
      body_h(w) = 1.5f;
      w->mode3 = 1;
      [[fallthrough]];
    case 1:
      if (f < 10) {
        // ct0 starts at 8, so the speed begins at 0.8 and loses 0.05 a call: 0.8, 0.75, 0.7 and so
        // on.
        w->spd = 1.2f - static_cast<float>(w->ct0) * 0.05f;
        add_speed(w, 0);
        step(w->ct0, 1);
      }
      if (f >= 14 && f <= 25) {
        body_h(w) = 3.5f;
        float g = 0;
        if (!ground(w, w->flr_no, g)) return;
        rise(w, vspeed(e), w->ct1, 0.28f);
        if (w->py > g) {
          w->spd = 0.8f;
          add_speed(w, 0x8000);
        } else {
          w->py = g;
          e->state &= ~kAirborne;
          w->flg |= kGrounded;
        }
        step(w->ct1, 1);
      }
      if (f == 26) {
        clear_root_angle(w);
        start_motion(w, 1, 5);
        w->ay = add_angle(w->ay, 0x8000);
        set_move(w, 1, 2, 0);
      }
      break;
    case 2: {
      Player p{};
      if (!read_player(w, p)) return;
      float g = 0;
      if (!ground(w, w->flr_no, g)) return;
      e->state |= kJumpedBack;
      w->ct0 = 0;
      w->ct1 = 10;
      set_vspeed(e, 2.5f);
      const float x = w->px, y = w->py, z = w->pz;
      // Borrows the player's position so that gkEne04_CheckSides probes around the player. The
      // enemy's own position goes back before the result is tested; returning first would leave it
      // standing on the player.
      w->px = p.px;
      w->py = p.py;
      w->pz = p.pz;
      turn_spd(w) = 0;
      w->spd = 1.0f;
      std::int32_t s = 0;
      const bool ok = gkEne04_CheckSides(w, 5.0f, 3, &s) != 0;
      w->px = x;
      w->py = y;
      w->pz = z;
      if (!ok) return;
      e->target[0] = w->px - 40.0f * sin_a(w->ay);
      e->target[1] = g;
      e->target[2] = w->pz - 40.0f * cos_a(w->ay);
      std::int32_t turn = 0;
      if (s != 3) {
        // With s at 0, a clear line to the point 40 units ahead makes s 1, and a wall there leaves
        // it 0. A result of 3 or a final 0 gives no turn, which later selects step 5.
        if (s == 0) {
          s = 1;
          const std::int32_t hit = line_check(w, pos(w), {e->target[0], e->target[1], e->target[2]});
          if (hit < 0) return;
          if (hit == 1) s = 0;
        }
        if (s > 0) w->mtn_md |= 4;
        turn = s * 0x222;
      }
      w->mode3 = 3;
      turn_spd(w) = static_cast<std::int16_t>(turn);
      break;
    }
    case 3: {
      float g = 0;
      if (!ground(w, w->flr_no, g)) return;
      // Ten frames at 0x222, which is 546, add up to 5460, or about 30 degrees.
      if (f >= 4 && f <= 13) w->ay = add_angle(w->ay, turn_spd(w));
      if (f < 13)
        rise(w, 0.3f, post_inc(w->ct0), 0.02f);
      else
        rise(w, vspeed(e), post_inc(w->ct1), 0.28f);
      if (w->py <= g) {
        w->py = g;
        e->state &= ~kAirborne;
        w->flg |= kGrounded;
      }
      if (f == 26) {
        w->mtn_add = 0x10000;
        // Has to read turn_spd before the line below replaces it with the chase's 0x480.
        w->mode3 = turn_spd(w) == 0 ? 5 : 4;
        start_motion(w, 1, 5);
        turn_spd(w) = 0x480;
        w->spd = 0.08f;
        w->ct0 = 12;
      }
      break;
    }
    case 4:
      if (step(w->ct0, -1) < 0) {
        // Setting bit 0x80 keeps the chase from counting the player as lost straight away.
        // Entering at step 1 keeps the target 40 units ahead, so the enemy first runs clear
        // instead of turning back at once.
        e->sight = 0x84;
        set_move(w, 1, 2, 1);
      }
      speed_up(w, 0.1f, 1.2f);
      add_speed(w, 0);
      gkEne04_SetWalkMotion(w, 0);
      break;
    case 5:
      add_speed(w, -0x500);
      turn_speed_step(w);
      w->ay = add_angle(w->ay, 0x500);
      turn_acc(w) = static_cast<std::int16_t>(turn_acc(w) + 0x500);
      if (as_u16(turn_acc(w)) > 0x7FFF) set_move(w, 1, 2, 0);
      swap_walk_motion(w, (e->state & kSecondSet) ? 41 : 3);
      break;
    default:
      report(w, "gkEne04_MV08 mode3");
      break;
  }
}

// Swipe. The body turns by -546 a call and hits for 6 only during frames 4 to 13. If the player
// can't be read at the end, kRootLock stays on and the exit is tried again on the next call.
void en04_mv09(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  switch (w->mode3) {
    case 0:
      start_motion(w, 36, 5);
      w->spd = 0;
      turn_spd(w) = -546;
      e->state |= kRootLock;
      w->mode3 = 1;
      [[fallthrough]];
    case 1: {
      const std::int32_t f = whole_frame(w);
      if (f >= 4 && f <= 13) {
        w->ay = add_angle(w->ay, turn_spd(w));
        if (gkEne04_AttackHit(w, 0) == 1) hurt_player(w, 6);
      }
      if (w->flg & kMotionEnded) {
        Player p{};
        if (!read_player(w, p)) return;
        e->state &= ~kRootLock;
        gkEne04_ResumeChase(w, p.px, p.pz);
      }
      break;
    }
    default:
      report(w, "gkEne04_MV09 mode3");
      break;
  }
}

// Turning walk. mode3 stays 0 throughout, so there is no setup step; turn_d must hold the full
// turn on entry and is applied in eighths during frames 0 to 7.
void en04_mv10(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 != 0) {
    report(w, "gkEne04_MV10 mode3");
    return;
  }
  start_motion(w, 33, 5);
  if (whole_frame(w) < 8) w->ay = add_angle(w->ay, turn_d(w) / 8);
  speed_up(w, 0.1f, 1.2f);
  add_speed(w, 0);
  if (w->flg & kMotionEnded) {
    Player p{};
    if (!read_player(w, p)) return;
    gkEne04_ResumeChase(w, p.px, p.pz);
  }
}

// Stair climb: turn to the stair's angle, play the climb motion, then settle on the new floor.
// kind 0 climbs and other kinds descend, by 2 units per group2, so a group2 of 6 moves the goal
// height by 12.
void en04_mv11(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  const bool up = e->state & kClimbUp;
  switch (w->mode3) {
    case 0: {
      const float rise_by = 2.0f * static_cast<float>(e->stair.group2);
      if (e->stair.kind == 0) {
        set_stair_h(w, w->py + rise_by);
        e->state |= kClimbUp;
      } else {
        set_stair_h(w, w->py - rise_by);
        e->state &= ~kClimbUp;
      }
      e->state |= kOnStairs;
      // Keeps the index within the four stair angles. mode3 is still 0 here, so a bad value is
      // reported again on the next call.
      if (e->stair.group1 > 3) {
        report(w, "kaidan_ang[ATR.prm1]");
        return;
      }
      stair_ang(w) = kStairAngles[e->stair.group1];
      turn_d(w) = s16(std::int64_t{stair_ang(w)} - w->ay) / 10;
      w->ct0 = 10;
      w->mode3 = 1;
      break;
    }
    case 1:
      w->ay = add_angle(w->ay, turn_d(w));
      if (step(w->ct0, -1) < 0) {
        start_motion(w, up ? 37 : 38, 5);
        e->state = (e->state & ~kCheckPlayer) | 0x40020000u;
        w->flg2 |= 1;
        // Copies three consecutive floats starting at px, so the position fields must stay next to
        // each other in the work struct.
        std::copy(&w->px, &w->px + 3, e->hold);
        // Sets the exact angle, since the tenths lose their remainder in the division and the
        // count runs past 0 before the turn stops.
        w->ay = stair_ang(w);
        w->mode3 = 2;
      }
      break;
    case 2: {
      if (up) {
        NJS_VECTOR j{};
        if (!joint(w, 5, j)) return;
        body_top(w) = j.y - w->py;
      }
      if (!gkEne04_MotionEnd(w)) break;
      // The floor number comes from the goal height worked out in step 0 and must be set before
      // the ground lookup, which reads the height of that floor.
      w->flr_no = static_cast<std::int8_t>(gkEne04_CheckFloorNum(w, stair_h(w)));
      float g = 0;
      if (!ground(w, w->flr_no, g)) return;
      w->py = g;
      w->flg2 &= ~1u;
      start_motion(w, 1, 10);
      w->mtn_md |= 0x100;
      gkEne04_ClrUseKaidan(w);
      body_top(w) = 4.0f;
      e->state = (e->state & ~0x40020010u) | kCheckPlayer;
      set_move(w, 1, 2, 0);
      break;
    }
    default:
      report(w, "gkEne04_MV11 mode3");
      break;
  }
}

// Feeding: walk up to the player's joint 1, play motion 42 under kRootLock from 9 units or closer,
// then hold motion 43. Step 3 has no way out of its own, so only code outside this function can
// end it.
void en04_mv12(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e) {
  switch (w->mode3) {
    case 0:
      start_motion(w, 0, 7);
      w->mode3 = 1;
      break;
    case 1: {
      NJS_VECTOR p1{};
      if (!gkEne04_GetPlayerJointPos(w, 1, &p1)) return;
      w->spd = 0.15f;
      add_speed(w, 0);
      w->ay = add_angle(w->ay, gkEne_GetTurnDir(w, &p1, 0x100));
      if (e->dist <= 9.0f) {
        start_motion(w, 42, 7);
        e->state |= kRootLock;
        w->mode3 = 2;
      }
      break;
    }
    case 2: {
      NJS_VECTOR p1{};
      if (!gkEne04_GetPlayerJointPos(w, 1, &p1)) return;
      w->ay = add_angle(w->ay, gkEne_GetTurnDir(w, &p1, 0x100));
      if (w->flg & kMotionEnded) {
        e->state &= ~kRootLock;
        start_motion(w, 43, 7);
        w->mode3 = 3;
      }
      break;
    }
    case 3:
      break;
    default:
      report(w, "gkEne04_MV12 mode3");
      break;
  }
}

}  // namespace
}  // namespace en04

// Runs one state per call, chosen by mode2. A state that changes mode2 or mode3 takes effect on
// the next call, because nothing here loops.
void gkEne04_MoveMode2(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  ORVEK_EN04* e = ext(w);
  if (!e) {
    report(w, "EN04 exp0");
    return;
  }
  switch (w->mode2) {
    case 0:
      return en04_mv00(w, e);
    case 1:
      return en04_mv01(w, e);
    case 2:
      return en04_mv02(w, e);
    case 3:
      return en04_mv03(w, e);
    case 4:
      return en04_mv04(w, e);
    case 5:
      return en04_mv05(w, e);
    case 6:
      return en04_mv06(w, e);
    case 7:
      return en04_mv07(w, e);
    case 8:
      return en04_mv08(w, e);
    case 9:
      return en04_mv09(w, e);
    case 10:
      return en04_mv10(w);
    case 11:
      return en04_mv11(w, e);
    case 12:
      return en04_mv12(w, e);
    default:
      report(w, "gkEne04_MoveMode2 index");
      return;
  }
}

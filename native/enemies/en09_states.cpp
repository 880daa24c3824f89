// Family 09's move states: waiting, walking, lying in wait, the vault and
// the arm climb, the arm swipe and the close swipe, turning round, facing
// the player and the leaps between floors.
#include <cstdio>

#include "enemies/en09_support.h"
#include "enemies/zonzon_walls.h"

namespace en09 {
namespace {

NJS_VECTOR en09_target(const ORVEK_EN09_WORK* e) { return {e->target[0], e->target[1], e->target[2]}; }

// The player's root joint (service slot 50); false after "gkEne09: plp->owP[0]".
bool en09_player_root(ORVEK_ENEMY_WORK* w, NJS_VECTOR& out) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  float m[16]{};
  if (!matrix || !matrix(0, m)) {
    report(w, "gkEne09: plp->owP[0]");
    return false;
  }
  out = {m[12], m[13], m[14]};
  return true;
}

// Clears the attack and arm flags only. kAirborne, kRise, kStandUp and the like stay set, so a
// state that sets them must clear them before it ends here.
void en09_end_state(ORVEK_ENEMY_WORK* w, ORVEK_EN09_WORK* e) {
  e->state &= ~(st::kAttacking | st::kArmSet | st::kHoldArm | st::kArmNoPlayer | st::kArmNoEnemies);
  root_bits(e, 0);
  to_walk(w);
}

// One tick of an arm stretch toward `reach`: the step of tick n, never past it.
bool en09_stretch(ORVEK_ENEMY_WORK* w, ORVEK_EN09_WORK* e, float reach) {
  // The last step is cut to fit: with reach 10 and 9.5 already out, a step of 2 becomes 0.5.
  // arm_reach adds up whole steps, while gkEne09_ArmExtend gets a quarter of each.
  if (e->arm_reach >= reach) return false;
  const float step = std::min(stretch_step(w->ct1++), reach - e->arm_reach);
  e->arm_step = step;
  e->arm_reach += step;
  gkEne09_ArmExtend(w, step / 4.0f);
  return true;
}

// The far edge of the chosen area, by the quadrant of the target angle.
float en09_area_distance(ORVEK_ENEMY_WORK* w, const ORVEK_EN09_WORK* e) {
  const ORVEK_WALL& a = e->atari;
  // The mask brings negative angles into 0 to 65535. Heading 16384 moves toward smaller x, so the
  // far edge is a.x: from px 30 to an edge at 22 the distance is 8.
  const std::int32_t q = target_angle(w) & 0xFFFF;
  if (q >= 8193 && q <= 24575) return std::fabs(w->px - a.x);
  if (q >= 24577 && q <= 40959) return std::fabs(a.z + a.depth - w->pz);
  if (q >= 40961 && q <= 57343) return std::fabs(a.x + a.width - w->px);
  return std::fabs(w->pz - a.z);
}

// The floor number follows from the current height, so call this after py has moved. Without the
// service the old number stays.
void en09_recompute_floor(ORVEK_ENEMY_WORK* w) {
  if (const auto level = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::floor_level))
    w->flr_no = static_cast<std::int8_t>(level(w->py));
}

// The vault and the climb (mode2 4 and 14): up the wall on the arm.
void en09_vault(ORVEK_ENEMY_WORK* w, bool climb) {
  ORVEK_EN09_WORK* e = ext(w);
  switch (w->mode3) {
    case 0:
      gkEne09_ArmRest(w);
      // The climb has a fixed reach and the vault a measured one. A negative measurement is raised
      // to 0 below, so the arm is not driven backwards.
      e->arm_reach = climb ? 13.0f : gkEne09_ChkArmLen2(w);
      e->arm_reach = std::max(e->arm_reach, 0.0f);
      start_motion(w, 6, 0, 5);
      root_bits(e, 0);
      e->state |= st::kArmSet | st::kArmNoPlayer | st::kArmNoEnemies;
      e->base_height = w->py;
      w->flg2 |= kAirborne;
      if (climb) w->flg &= ~0x100u;
      w->mode3 = 1;
      return;
    case 1: {
      const std::int32_t f = whole_frame(w);
      // Each tick turns a fifth of what is left, the short way round: 1000 units shrink by 200,
      // then 160, then 128.
      if (f < 5) w->ay = s16(std::int64_t{w->ay} + s16(std::int64_t{target_angle(w)} - w->ay) / 5);
      // At one frame per tick, four calls of a sixteenth add up to a quarter of arm_reach. Frame
      // 18 both extends and moves on, so this line must stay ahead of the next test.
      if (f >= 15 && f <= 18) gkEne09_ArmExtend(w, e->arm_reach / 16.0f);
      if (f >= 18) {
        start_motion(w, 21, 0, 0);
        w->mode3 = 2;
      }
      return;
    }
    case 2:
      if (motion_done(w)) {
        start_motion(w, 9, 0, 0);
        e->state |= st::kRise | st::kHoldArm;
        w->mode3 = 3;
      }
      return;
    case 3:
      gkEne09_ArmExtend(w, -e->arm_reach / 28.0f);
      if (climb) w->py += 2.0f / 28.0f;
      if (motion_done(w)) {
        // n is read before the next motion starts and is at least 1, so it can divide. With 15
        // units to the far edge and n 24, the vault moves (15 + 9) / 24 = 1 unit per tick.
        const std::int32_t n = std::max(frame_count(w), 1);
        start_motion(w, 12, 0, 0);
        e->state &= ~st::kArmSet;
        if (!climb && !e->atari_valid) {
          report(w, "EN09 vault route ATR");
          w->spd = 0.0f;
        } else {
          w->spd = climb ? 1.4f : (en09_area_distance(w, e) + 9.0f) / static_cast<float>(n);
        }
        w->ct0 = 0;
        w->mode3 = 4;
      }
      return;
    case 4: {
      ++w->ct0;
      // ct0 grows each tick, so the drop speeds up: 0.15, 0.30, 0.45, together 0.9 after three
      // ticks. low stops it.
      const float low = e->base_height - 0.414835f;
      w->py = std::max(w->py - 0.15f * static_cast<float>(w->ct0), low);
      if (w->py <= low) w->py = e->base_height - 0.4f;
      w->px -= sin_a(w->ay) * w->spd;
      w->pz -= cos_a(w->ay) * w->spd;
      if (motion_done(w)) {
        start_motion(w, 52, 0, 0);
        float top = e->base_height;
        // The enemy is put on the next floor up only if a height is found for it. The floor number
        // is then derived from the new py, so py is set first.
        if (floor_height(w, w->flr_no + 1, top)) {
          w->py = top;
          en09_recompute_floor(w);
        }
        e->state &= ~0x40B0u;
        e->state &= ~(st::kRise | st::kHoldArm);
        w->flg2 &= ~kAirborne;
        // The climb cleared this bit in its first step; it has to be back before walking resumes.
        w->flg |= 0x100;
        gkEne09_ArmRest(w);
        w->mode3 = 5;
      }
      return;
    }
    default:
      if (motion_done(w)) en09_end_state(w, e);
      return;
  }
}

// The leaps (mode2 10 up, 11 down).
void en09_leap(ORVEK_ENEMY_WORK* w, bool down) {
  ORVEK_EN09_WORK* e = ext(w);
  const std::int32_t frames = down ? kJumpDownFrames : kJumpUpFrames;
  const ArmKey* curve = table<ArmKey>(down ? 17 : 16);
  if (w->mode3 == 0) {
    if (!down && w->type == 9) w->type = 0;
    start_motion(w, down ? 44 : 43, 0, 5);
    root_bits(e, st::kRootHeight);
    e->state |= down ? 0x800B0u : 0x480B0u;
    w->flg2 |= kAirborne;
    // Moves the enemy onto the edge point that gkEne09_JumpCheck left in the target. That test
    // allows at most 2 units across the edge, so the shift is small.
    w->px = e->target[0];
    w->pz = e->target[2];
    target_angle(w) = s16(std::int64_t{w->ay} + turn_left(w));
    w->mode3 = 1;
    return;
  }
  if (w->mode3 == 1) {
    const std::int32_t f = whole_frame(w);
    if (trace_on("EN09_JUMP_DBG"))
      std::fprintf(stderr, "EN09JUMP down=%d f=%d py=%.3f flr=%d state=%x mtn=%u add=%d\n", down ? 1 : 0, f,
                   double(w->py), int{w->flr_no}, e->state, static_cast<unsigned>(w->mtn_no), w->mtn_add);
    if (f < 5) w->ay = s16(std::int64_t{w->ay} + s16(std::int64_t{target_angle(w)} - w->ay) / 5);
    // f indexes the arm curve, so a frame outside the table is reported and the arm left as it is
    // for that tick.
    if (f < 0 || f >= frames) {
      report(w, "EN09 jump arm table index");
    } else {
      // The arm is corrected from its measured length, not by a fixed step: with 12 in the curve
      // and 8 measured, it gets (12 - 8) / 4 = 1.
      float tip = 0.0f;
      if (node_x(w, 10, tip, "gkEne09: objP Arm fehlt")) gkEne09_ArmExtend(w, (curve[f].length - tip) / 4.0f);
    }
    // The floor number changes in mid leap, at frame 69 going up and 45 going down, and is derived
    // once more when the motion ends.
    if (!down && f == 69) {
      en09_recompute_floor(w);
      if (trace_on("EN09_JUMP_DBG"))
        std::fprintf(stderr, "EN09JUMP f69 py=%.3f -> floor_num=%d\n", double(w->py), int{w->flr_no});
      e->state &= ~st::kArmSet;
    }
    if (down && f == 30) e->state &= ~st::kArmSet;
    if (down && f == 45) en09_recompute_floor(w);
    if (motion_done(w)) {
      start_motion(w, 1, 0, 10);
      w->mtn_md |= kLeapMode;
      en09_recompute_floor(w);
      drop_to_floor(w);
      w->flg2 = 0;
      e->state &= ~(0x480B0u | 0x800B0u);
      root_bits(e, 0);
      gkEne09_ArmRest(w);
      w->ct0 = 0;
      w->mode3 = 2;
    }
    return;
  }
  if (++w->ct0 >= 10) {
    w->mtn_md &= ~kLeapMode;
    en09_end_state(w, e);
  }
}

}  // namespace
}  // namespace en09

// Runs one tick of the state in mode2. Each state keeps its progress in mode3, so whoever changes
// mode2 must also zero mode3, or the new state starts partway through its steps.
void gkEne09_MoveMode2(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  if (!ext(w)) return;
  switch (w->mode2) {
    case 0:
      gkEne09_MV00(w);
      return;
    case 1:
      gkEne09_MV01(w);
      return;
    case 2:
      return;
    case 3:
      gkEne09_MV03(w);
      return;
    case 4:
      gkEne09_MV04(w);
      return;
    case 5:
      gkEne09_MV05(w);
      return;
    case 6:
      gkEne09_MV06(w);
      return;
    case 7:
      gkEne09_MV07(w);
      return;
    case 8:
      gkEne09_MV08(w);
      return;
    case 9:
      gkEne09_MV09(w);
      return;
    case 10:
    case 11:
      gkEne09_MV10(w);
      return;
    case 12:
    case 13:
      gkEne09_MV12(w);
      return;
    case 14:
      gkEne09_MV14(w);
      return;
    default:
      report(w, "gkEne09_MoveMode2 ausserhalb");
      return;
  }
}

void gkEne09_MV00(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  if (w->mode3 == 0) {
    start_motion(w, 1, 0, 15);
    const std::int32_t n = frame_count(w);
    if (n > 0) w->frm_no = frame(gkEne_Rand(n));
    root_bits(e, 0);
    gkEne09_ArmRest(w);
    w->ct0 = 200 + gkEne_Rand(128);
    // This switches the decisions on from the next tick, because gkEne09_MoveType reads mode1
    // before it runs the state. Type 10 goes on waiting without them.
    if (w->type != 10) w->mode1 = 1;
    w->mode3 = 1;
    return;
  }
  if (w->type == 10) return;
  const bool seen = en09_sees_player(w);
  // A sighting or a hit ends the wait at once; otherwise ct0 runs out. After a sighting the alert
  // is set by hand, so the walk starts out alerted.
  if (seen || (w->flg & kHit) || --w->ct0 <= 0) {
    if (seen) e->state |= st::kAlerted, e->alert = 15;
    to_walk(w);
  }
}

void gkEne09_MV01(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  if (w->mode3 == 0) {
    start_motion(w, 0, 0, 15);
    root_bits(e, 0);
    w->flg |= kRootMotion;
    w->mode3 = 1;
  }
  if (e->state & st::kAlerted) {
    const NJS_VECTOR t = en09_target(e);
    face(w, t.x, t.z, 364);
    return;
  }
  if (gkEne_CheckWallAhead(w, 0, 6.0f)) {
    // The side is chosen once and kept in turn_left while the wall stays ahead, so the enemy does
    // not swing to and fro. Clear space resets it to 0 for the next wall.
    if (turn_left(w) == 0) {
      const std::int32_t side = gkEne_CheckSideWalls(w, 6.0f, 0);
      turn_left(w) = side != 0 ? 364 * side : (gkEne_Rand(2) ? 364 : -364);
    }
    w->ay = s16(std::int64_t{w->ay} + turn_left(w));
  } else {
    turn_left(w) = 0;
  }
}

void gkEne09_MV03(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  switch (w->mode3) {
    case 0:
      // The motion picked here decides how the state ends: 56 is followed by 54, and 39 by 29.
      start_motion(w, w->mtn_no == 53 ? 56 : 39, 0, 0);
      w->mtn_add = 0;
      w->ct0 = 30 + gkEne_Rand(60);
      e->state |= 0x2011;
      w->flg |= 0x20;
      w->flg2 |= kAirborne;
      w->mode3 = 1;
      return;
    case 1:
      // kHitNow cuts the wait short and is cleared here, so the same hit is not acted on twice.
      if (--w->ct0 <= 0 || (e->state & st::kHitNow)) {
        start_motion(w, w->mtn_no == 39 ? 29 : 54, 0, 0);
        e->state &= ~st::kHitNow;
        w->mode3 = 2;
      }
      return;
    default: {
      const std::int32_t f = whole_frame(w);
      if ((w->mtn_no == 29 && f == 50) || (w->mtn_no == 54 && f == 65)) e->state &= ~st::kDamageTest;
      if ((w->mtn_no == 29 && f >= 56) || (w->mtn_no == 54 && motion_done(w))) {
        w->flg2 &= ~kAirborne;
        e->state &= ~0x2010u;
        en09_end_state(w, e);
      }
      return;
    }
  }
}

void gkEne09_MV04(ORVEK_ENEMY_WORK* w) { en09::en09_vault(w, false); }
void gkEne09_MV14(ORVEK_ENEMY_WORK* w) { en09::en09_vault(w, true); }

void gkEne09_MV05(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  switch (w->mode3) {
    case 0: {
      turn_step(w) = 1456;
      e->state |= st::kArmSet | st::kArmNoPlayer | st::kArmNoEnemies;
      w->flg2 |= kAirborne;
      gkEne09_ArmRest(w);
      float len = 0.0f;
      NJS_VECTOR hit{};
      ORVEK_WALL wall{};
      // The measurement is repeated because the decision step keeps only its verdict. On failure
      // kAirborne is cleared by hand, since en09_end_state leaves it set.
      if (!gkEne09_ChkArmLen(w, &len, &hit, &wall)) {
        report(w, "gkEne09_MV05: ChkArmLen ohne gueltiges Ergebnis");
        w->flg2 &= ~kAirborne;
        en09_end_state(w, e);
        return;
      }
      e->arm_len = len - 3.0f;
      e->atari_target[0] = hit.x;
      e->atari_target[1] = hit.y;
      e->atari_target[2] = hit.z;
      e->base_height = hit.y;
      e->arm_reach = 0.0f;
      start_motion(w, 7, 0, 5);
      root_bits(e, 0);
      w->ct1 = 0;
      w->mode3 = 1;
      return;
    }
    case 1: {
      face(w, e->atari_target[0], e->atari_target[2], turn_step(w));
      const std::int32_t n = frame_count(w);
      // The arm starts out three frames before the motion's end: with 20 frames, from frame 17 on.
      // A count of 0 just waits.
      if (n == 0 || whole_frame(w) < n - 3) return;
      NJS_VECTOR hand{}, tip{};
      if (!joint(w, 13, hand, "EN09 MV05 owP[13]")) return;
      const float step = stretch_step(w->ct1++);
      gkEne09_ArmExtend(w, step / 4.0f);
      e->arm_reach += step;
      if (!chain_end(w, 2, tip)) return;
      NJS_VECTOR to = tip;
      // The stretch ends when the line meets something or when the summed steps reach arm_len. A
      // measured 20 gives 17, because 3 were taken off at the start.
      if (line(w, hand, to) > 0 || e->arm_reach >= std::max(e->arm_len, 0.1f)) {
        start_motion(w, 19, 0, 0);
        w->mode3 = 2;
      }
      return;
    }
    case 2:
      if (motion_done(w)) {
        start_motion(w, 10, 0, 0);
        e->state |= st::kStandUp | st::kHoldArm;
        gkEne09_ArmMeasure(w);
        w->ct0 = 0;
        w->mode3 = 3;
      }
      return;
    case 3:
      if (w->ct0 < 6) gkEne09_ArmRetract(w, 6);
      face(w, e->atari_target[0], e->atari_target[2], turn_step(w));
      if (++w->ct0 >= 6 && motion_done(w)) {
        gkEne09_ArmRest(w);
        start_motion(w, 14, 0, 0);
        w->hokan_rate = 0xCCCC;
        w->mtn_add = 0x10000;
        w->mode3 = 4;
      }
      return;
    case 4:
      if (motion_done(w)) {
        // mode0 3 leaves the move states, so the clean-up in the last step does not run on this
        // path.
        if (e->state & st::kLanding) {
          e->state &= ~st::kLanding;
          set_modes(w, 3, 0, 0, 0);
          return;
        }
        NJS_VECTOR root{};
        if (!joint(w, 0, root, "EN09 MV05 owP[0]")) return;
        // Spreads the remaining height over the 12 frames in which the last step raises py. With
        // base_height 30 and the root at 5.856668, 24 units remain and each tick rises 2.
        e->climb_step = (e->base_height - 0.143332f - root.y) / 12.0f;
        start_motion(w, 15, 0, 0);
        w->spd = 0.3f;
        w->mode3 = 5;
      }
      return;
    default:
      if (whole_frame(w) < 12) {
        w->py += e->climb_step;
        w->px -= sin_a(w->ay) * w->spd;
        w->pz -= cos_a(w->ay) * w->spd;
      }
      if (motion_done(w)) {
        en09_recompute_floor(w);
        e->state &= ~(st::kStandUp | st::kHoldArm);
        w->flg2 &= ~kAirborne;
        en09_end_state(w, e);
      }
      return;
  }
}

void gkEne09_MV06(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  if (w->mode3 == 0) {
    start_motion(w, 16, 0, 5);
    root_bits(e, 0);
    turn_step(w) = 1820;
    e->state |= st::kArmSet;
    e->arm_reach = 0.0f;
    w->ct1 = 0;
    w->ct2 = 0;  // 1 once the hand touched
    w->mode3 = 1;
    return;
  }
  NJS_VECTOR root{};
  // The swipe aims at the player's root joint. If it cannot be read, the whole tick is skipped and
  // the state stays where it is.
  if (!en09_player_root(w, root)) return;
  face(w, root.x, root.z, turn_step(w));
  const std::int32_t f = whole_frame(w);
  // The length is fixed once, at frame 16: a player 40 away gives 25. Under 15 it becomes 0 and
  // en09_stretch does nothing.
  if (f == 16) e->arm_len = std::max(e->player_dist - 15.0f, 0.0f);
  // ct2 ends both the stretch and the touch test after the first contact, so the sound plays once
  // per swipe.
  if (f >= 16 && f < 25 && w->ct2 == 0) {
    en09_stretch(w, e, e->arm_len);
    if (f >= 19 && gkEne09_CollChkArm2(w) >= 0) {
      gkEne09_PlaySE(w, 0x12307);
      w->ct2 = 1;
    }
  }
  if (f == 25) {
    gkEne09_ArmMeasure(w);
    w->ct0 = 0;
  }
  if (f > 25 && w->ct0 < 8) {
    gkEne09_ArmRetract(w, 8);
    if (++w->ct0 == 8) gkEne09_ArmRest(w);
  }
  if (motion_done(w)) {
    // The motion can end before the eighth retract tick, so the arm is put to rest here as well.
    gkEne09_ArmRest(w);
    // en09_choose_attack skips its four tests until this wait is back at 0.
    e->attack_wait = 10 + gkEne_Rand(15);
    en09_end_state(w, e);
  }
}

void gkEne09_MV07(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  Player p{};
  if (!read_player(w, p)) return;
  if (w->mode3 == 0) {
    // rel is the player's bearing relative to the heading, from 0 to 65535. A bearing of 0xC000
    // with ay 0 selects motion 49, one of 0x2000 selects 45.
    const std::int32_t rel = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(std::int64_t{gkEne_GetVectorAngle(w->px - p.px, w->pz - p.pz)} - w->ay) & 0xFFFF);
    start_motion(w, rel >= 0x8001 && rel <= 0xE7FF ? 49 : 45, 0, 8);
    root_bits(e, 0);
    turn_step(w) = 1536;
    e->state |= st::kAttacking;
    w->ct0 = 0;
    w->ct2 = 0;
    w->mode3 = 1;
    return;
  }
  if (w->ct0 < 5) {
    ease_toward(w, p.px, p.pz, 5);
    ++w->ct0;
  }
  const std::int32_t f = whole_frame(w);
  const bool window = (w->mtn_no == 45 && f >= 10 && f <= 15) || (w->mtn_no == 49 && f >= 13 && f <= 16);
  // ct2 allows one strike per swing. A miss leaves it at 0, so the next frame in the window tries
  // again.
  if (window && w->ct2 == 0) {
    const auto capsule = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_joint_pair);
    const auto touches = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::sphere_hits_capsule);
    ORVEK_ENEMY_CAPSULE c{};
    NJS_VECTOR hand{};
    if (!capsule || !touches || !capsule(&c)) {
      report(w, "gkEne09_MV07: plp->watr");
    } else if (chain_end(w, 2, hand) && touches(&hand, 3.0f, &c.p0, &c.p1, c.r) && !(p.flg & 0x4) &&
               static_cast<std::int32_t>(p.stflg) >= 0 && !(e->state & st::kHolding)) {
      const std::int32_t d = s16(std::int64_t{p.ay} - w->ay);
      // With the player facing 0 and the enemy 0x2000, d is -8192, or 57344 when masked. That
      // gives side 1 for motion 45 but 0 for motion 49.
      const std::uint8_t side = w->mtn_no == 45 ? ((d & 0xFFFF) < 8193 || (d & 0xFFFF) > 40959) : d >= 0;
      strike_player(w, p, hand, 20, 1, side);
      w->ct2 = 1;
    }
  }
  if (motion_done(w)) {
    e->attack_wait = 10 + gkEne_Rand(15);
    en09_end_state(w, e);
  }
}

void gkEne09_MV08(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  Player p{};
  if (!e || !read_player(w, p)) return;
  // The first call goes on to turn as well, so the state takes twelve calls in all.
  if (w->mode3 == 0) {
    start_motion(w, 0, 0, 8);
    root_bits(e, 0);
    w->ct0 = 0;
    w->mode3 = 1;
  }
  ease_toward(w, p.px, p.pz, 12);
  if (++w->ct0 >= 12) en09_end_state(w, e);
}

void gkEne09_MV09(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  Player p{};
  if (!e || !read_player(w, p)) return;
  if (w->mode3 == 0) {
    start_motion(w, 1, 0, 10);
    root_bits(e, 0);
    w->flg |= kRootMotion;
    w->ct0 = 0;
    w->mode3 = 1;
  }
  if (w->ct0 < 10) {
    ease_toward(w, p.px, p.pz, 10);
    ++w->ct0;
    return;
  }
  // Test 1 wants a distance between 17 and 20, whereas this state was entered below 17. If it
  // fails, the enemy goes back to walking.
  if (!(p.flg & 0x4) && gkEne09_AttackCheck(w, &p, 1))
    set_modes(w, 1, 0, 12, 0);
  else
    en09_end_state(w, e);
}

// The direction is read from mode2 on every tick, so mode2 must not change between 10 and 11
// during a leap.
void gkEne09_MV10(ORVEK_ENEMY_WORK* w) { en09::en09_leap(w, w->mode2 == 11); }

/*
 * Runs the player's movement as a small state machine: mode2 picks the action and mode3 its stage,
 * 0 for the entering tick and 1 while it goes on. The transition turns the pad's direction bits
 * into mode2 and sets mode3 back to 0 when an action must restart; the dispatcher then works out
 * the turn speed and calls the matching handler. Handlers may switch the action themselves by
 * writing mode2 and mode3, and the new one enters at its next dispatch. The bits of flg carry news
 * between actions, such as a frame worth keeping or a quick turn in progress, which pl_turn_step
 * finishes.
 */
#include "player/control_actions.h"

#include <cmath>

#include "assets/angles.h"
#include "assets/saturate.h"
#include "assets/wrapping.h"
#include "player/footsteps.h"
#include "player/map_motion_frame.h"

namespace orvek {

namespace {

// Flag words of the binding; a missing word reads as 0 and keeps no writes.
struct Words {
  // The spares stand before the references because members are initialised in declaration order,
  // and a reference may bind to one of them.
  std::uint32_t spare_flg = 0, spare_env = 0, spare_stflg = 0, spare_status = 0, spare_look = 0;
  std::uint32_t& flg;
  std::uint32_t& env;
  std::uint32_t& stflg;
  std::uint32_t& status;
  std::uint32_t& look;
  explicit Words(const ORVEK_PLAYER_BIND& b)
      : flg(b.flg ? *b.flg : spare_flg),
        env(b.env_flags ? *b.env_flags : spare_env),
        stflg(b.stflg ? *b.stflg : spare_stflg),
        status(b.status_flags ? *b.status_flags : spare_status),
        look(b.look_flags ? *b.look_flags : spare_look) {}
  // A copy's references would still point at the spares of the object it was copied from.
  Words(const Words&) = delete;
};

// Turns the facing by a float step in angle units, truncated toward zero.
void turn(ORVEK_PLAYER_ACTION& a, float step) { a.angle = wrap_add(a.angle, saturate_cast<std::int32_t>(step)); }

// Moves the position by speed along angle.
void move_along(ORVEK_PLAYER_ACTION& a, std::int32_t angle) {
  a.x -= angle_sin(angle) * a.speed;
  a.z -= angle_cos(angle) * a.speed;
}

// The danger level the rows are looked up at.
std::uint32_t row_level(const ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b) {
  // With 0x1000000 set the rows stay at level 0, and danger slows the walk and run through
  // move_factor instead.
  return (b.control_flags & 0x1000000u) ? 0u : static_cast<std::uint32_t>(a.dmlvl);
}

std::uint32_t row_motion(const ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b, std::uint32_t row) {
  return pl_mtn_act_reported(b, static_cast<std::uint32_t>(a.wpntp), row_level(a, b), row);
}

// The current frame moved onto the row's motion.
std::int32_t frame_on_row(const ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b, std::uint32_t row) {
  // Reads a.mtn_no as the motion being left, so call it before the new motion is stored.
  return rescale_motion_frame(pl_motion_frames(b, a.mtn_no), pl_motion_frames(b, row_motion(a, b, row)), a.frm_no);
}

// Leaves frm_no alone; the caller picks the starting frame. The clock step 0x10000 is one whole
// frame in 16.16 fixed point.
void action_start_motion(ORVEK_PLAYER_ACTION& a, std::uint32_t motion, std::int32_t rate, std::int32_t count) {
  a.mtn_no = motion;
  a.hokan_rate = rate;
  a.hokan_count = count;
  a.mtn_add = 0x10000;
}

// What every action's entering tick does besides its own part.
void enter(ORVEK_PLAYER_ACTION& a, Words& w, float move_class) {
  // Setting mode3 to 1 here lets the handler's running part follow in the same tick.
  w.env &= ~0x1u;
  w.look |= 0x4u;
  a.move_class = move_class;
  a.mode3 = 1;
}

bool is_wading(const Words& w) { return (w.stflg & 0x100000u) != 0; }

void wading_entry_effect(const ORVEK_PLAYER_BIND& b, const Words& w) {
  if (is_wading(w)) player_wading_effect(b, 10);
}

// The walk's and run's speed factors: wading 0.8, and with scaled speeds 0.8
// at danger level 1 and 0.6 at 2.
float move_factor(const ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b, const Words& w) {
  float f = 1.0f;
  if (is_wading(w)) f *= 0.8f;
  // The factors multiply: wading at level 2 gives 0.8 * 0.6 = 0.48 when speeds are scaled.
  if (b.control_flags & 0x1000000u) {
    if (a.dmlvl == 1) f *= 0.8f;
    if (a.dmlvl == 2) f *= 0.6f;
  }
  return f;
}

// Curve numbers by level: walk 0..2, run 3..5, backward 6..8.
std::int32_t curve_of(std::int32_t first, const ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b) {
  // A level above 2, or a negative one, which turns huge as unsigned, falls back to the first
  // curve: run at level 2 takes 3 + 2 = 5, at level 3 it takes 3.
  return first + static_cast<std::int32_t>(row_level(a, b) > 2 ? 0 : row_level(a, b));
}

bool near_enemy(const ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b) {
  if (!b.callbacks.near_enemy) {
    player_report(b, "gkSearchNearEnemyB");
    return false;
  }
  return b.callbacks.near_enemy(b.context, a.angle);
}

void quick_turn(ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b, Words& w) {
  // Enters the run with mode3 already 1, skipping run's own entry, so motion, frame and move class
  // are set up here. 0x100000 starts pl_turn_step, 0x4000000 makes run sidestep and ignore the
  // pad, and 0x10000 holds off the transition. With yrct at 8 the half turn takes 0x8000 / 8 =
  // 0x1000 units a tick.
  w.flg |= 0x4110000u;
  a.target_angle = wrap_add(a.angle, 0x8000);
  a.mode2 = kActRun;
  a.mode3 = 1;
  w.look |= 0x4u;
  a.frm_no = frame_on_row(a, b, kRowRun);
  action_start_motion(a, row_motion(a, b, kRowRun), 0xA666, 16);
  a.move_class = 3.0f;
  a.yrct = 8;
  player_step_request(a, b, 17, 1, 15);
}

void stand(ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b, Words& w) {
  if (a.mode3 == 0) {
    // The mask below drops 0x10000, so it is saved first and put back while stflg holds 0x8000.
    const std::uint32_t kept = (w.stflg & 0x8000u) ? (w.flg & 0x10000u) : 0u;
    w.flg = (w.flg & 0xFD7EEFFFu) | kept;
    action_start_motion(a, row_motion(a, b, kRowStand), 0xA666, 5);
    a.frm_no = 0;
    a.counter = 0;
    // Each step covers 0.3 of the way to the standing point and is taken while the blend count is
    // above 2. From 5, a count falling by one a tick gives three steps, 0.9 of the distance.
    a.dx = 0.3f * (a.stand_x - a.x);
    a.dz = 0.3f * (a.stand_z - a.z);
    enter(a, w, 0.0f);
  }
  if (a.mode3 == 1) {
    if (a.hokan_count > 2) {
      a.x += a.dx;
      a.z += a.dz;
    }
    if (a.hokan_count == 0) w.flg &= ~0xC0000u;
    // Stops at the largest value, since a signed overflow would be undefined.
    if (a.counter < 0x7FFFFFFF) ++a.counter;
    // The count starts at 0 on entry and rises in that same tick, so the idle sequence is chosen
    // on the 301st tick of calm standing.
    if (a.counter > 300 && a.dmlvl == 0 && !(b.character == 1 && b.weapon == 1)) {
      w.flg |= 0x10000u;
      a.mode2 = kActIdle;
      a.mode3 = 0;
    }
  }
  player_danger_update(a, b, kRowStand);
}

void turn_in_place(ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b, Words& w) {
  const bool down = a.mode2 == kActTurnDown;
  // Set on every tick, so turning down plays the clip backward; the entry below fills in the
  // motion by hand because action_start_motion would force it forward.
  a.mtn_add = down ? -0x10000 : 0x10000;
  const float step = a.turn_factor * 7.2f * kDegreesToAngle;
  turn(a, down ? -step : step);
  if (a.mode3 == 0) {
    w.flg &= 0xFD73FFFFu;
    a.mtn_no = row_motion(a, b, kRowTurn);
    a.hokan_rate = 0xA666;
    a.hokan_count = 8;
    a.frm_no = 0;
    enter(a, w, 0.0f);
  }
  if (a.mode3 == 1) player_turn_footsteps(a, b);
  player_danger_update(a, b, kRowTurn);
}

void walk(ORVEK_PLAYER_ACTION& a, ORVEK_PLAYER_BIND& b, Words& w, float t) {
  if (a.mode2 == kActWalkTurnDown) turn(a, -t);
  if (a.mode2 == kActWalkTurnUp) turn(a, t);
  if (a.mode3 == 0) {
    w.flg &= ~0xC0000u;
    // 0x800000 is left by run when its button is let go: the walk then goes on from the matching
    // frame instead of frame 5. The flag is used up here.
    a.frm_no = (w.flg & 0x800000u) ? frame_on_row(a, b, kRowWalk) : 5 << 16;
    w.flg &= ~0x800000u;
    action_start_motion(a, row_motion(a, b, kRowWalk), 0xA666, 8);
    enter(a, w, 2.0f);
    wading_entry_effect(b, w);
  }
  if (a.mode3 == 1) {
    // Looked up again while walking, so a new weapon or danger level changes the clip without
    // restarting the frame.
    a.mtn_no = row_motion(a, b, kRowWalk);
    w.flg |= 0x2000000u;
    a.speed = gkGetTransZ(a, b, curve_of(0, a, b)) * move_factor(a, b, w);
    player_footsteps(a, b, kStepWalk, 0);
  }
  move_along(a, a.angle);
  if (a.mode3 == 1) {
    // Checked after the move, so this tick still advances at walking speed. 0x10000 keeps the
    // transition away until run clears it on leaving.
    if (b.pad & kPadRun) {
      w.flg |= 0x10000u;
      a.mode2 = kActRun;
      a.mode3 = 0;
      return;
    }
    // stflg 0x80 stops this from triggering twice and makes the transition leave the action alone.
    if (b.aux > 5 && !(w.stflg & 0x80u)) {
      w.status |= 0x4u;
      w.stflg |= 0x10080u;
      a.mode2 = kActWallStop;
      a.mode3 = 0;
    }
  }
  player_danger_update(a, b, kRowWalk);
}

void run(ORVEK_PLAYER_ACTION& a, ORVEK_PLAYER_BIND& b, Words& w) {
  if (a.mode3 == 0) {
    w.flg &= ~0xC0000u;
    a.frm_no = frame_on_row(a, b, kRowRun);
    action_start_motion(a, row_motion(a, b, kRowRun), 0xA666, 4);
    enter(a, w, 3.0f);
  }
  if (a.mode3 == 1) {
    w.flg |= 0x2000000u;
    // During a quick turn the body slides 0.2 a tick at a right angle to the target facing. Speed
    // 0 cancels move_along below, and the standing point follows so that a later stand does not
    // pull the player back.
    if (w.flg & 0x4000000u) {
      a.speed = 0.0f;
      const std::int32_t side = wrap_add(a.target_angle, 0x4000);
      a.x -= 0.2f * angle_sin(side);
      a.z -= 0.2f * angle_cos(side);
      a.stand_x = a.x;
      a.stand_z = a.z;
    } else {
      a.speed = gkGetTransZ(a, b, curve_of(3, a, b)) * move_factor(a, b, w);
      if (!(b.pad & kPadForward)) {
        w.flg &= ~0x10000u;
        a.mode2 = kActStand;
        a.mode3 = 0;
        return;
      }
      // 0x800000 tells walk to carry on from the current frame.
      if (!(b.pad & kPadRun)) {
        w.flg = (w.flg & ~0x10000u) | 0x800000u;
        a.mode2 = kActWalk;
        a.mode3 = 0;
        return;
      }
      const float step = a.turn_factor * 4.5f * kDegreesToAngle;
      if (b.pad & kPadTurnDown) turn(a, -step);
      if (b.pad & kPadTurnUp) turn(a, step);
    }
  }
  move_along(a, a.angle);
  if (a.mode3 == 1) player_footsteps(a, b, kStepRun, 1);
  player_danger_update(a, b, kRowRun);
}

void backward(ORVEK_PLAYER_ACTION& a, ORVEK_PLAYER_BIND& b, Words& w, float t) {
  if (a.mode2 == kActBackwardTurnDown) turn(a, -t);
  if (a.mode2 == kActBackwardTurnUp) turn(a, t);
  if (a.mode3 == 0) {
    w.flg &= 0xFBF3FFFFu;
    // 0x2000000 is set by walk and run and dropped on entering stand or a turn, so backing away
    // out of movement keeps a matching frame and otherwise starts at 25.
    a.frm_no = (w.flg & 0x2000000u) ? frame_on_row(a, b, kRowBackward) : 25 << 16;
    w.flg &= ~0x800000u;
    action_start_motion(a, row_motion(a, b, kRowBackward), 0xC000, 8);
    a.variant = 0;
    enter(a, w, -1.0f);
    wading_entry_effect(b, w);
  }
  if (a.mode3 == 1) {
    a.mtn_no = row_motion(a, b, kRowBackward);
    // Needs a fresh press; it returns before the backward step, as the turn has already set up the
    // run.
    if (b.pad_trg & kPadRun) return quick_turn(a, b, w);
    if (a.dmlvl == 0 && near_enemy(a, b)) {
      a.mode2 = kActWeaponMove;
      a.mode3 = 0;
      return;
    }
    a.speed = -gkGetTransZ(a, b, curve_of(6, a, b)) * (is_wading(w) ? 0.8f : 1.0f);
    player_footsteps(a, b, kStepBackward, 0);
  }
  // The path is reversed by half a turn while the facing stays as it is.
  move_along(a, wrap_add(a.angle, 0x8000));
  player_danger_update(a, b, kRowBackward);
}

void weapon_move(ORVEK_PLAYER_ACTION& a, ORVEK_PLAYER_BIND& b, Words& w, float t) {
  if (a.mode3 == 0) {
    w.flg &= ~0xC0000u;
    a.frm_no = frame_on_row(a, b, kRowRun);
    action_start_motion(a, row_motion(a, b, kRowWeaponMove), 0xC000, 8);
    a.variant = 0;
    enter(a, w, -1.0f);
  }
  if (a.mode3 == 1) {
    if (b.pad_trg & kPadRun) return quick_turn(a, b, w);
    if (!(b.pad & kPadBackward)) {
      a.mode2 = kActStand;
      a.mode3 = 0;
      return;
    }
    if (!near_enemy(a, b)) {
      w.flg |= 0x800000u;
      a.mode2 = kActBackward;
      a.mode3 = 0;
      return;
    }
    a.speed = -gkGetTransZ(a, b, 10) * (is_wading(w) ? 0.8f : 1.0f);
    // The transition does not change this action for backward input, so the turn buttons are read
    // here rather than through separate turning actions.
    if (b.pad & kPadTurnDown) turn(a, -t);
    if (b.pad & kPadTurnUp) turn(a, t);
    player_footsteps(a, b, kStepWeaponMove, 0);
  }
  move_along(a, wrap_add(a.angle, 0x8000));
  player_danger_update(a, b, kRowWeaponMove);
}

void idle(ORVEK_PLAYER_ACTION& a, ORVEK_PLAYER_BIND& b, Words& w) {
  if (a.mode3 == 0) {
    w.flg |= 0xD0000u;
    action_start_motion(a, row_motion(a, b, kRowIdle), 0xC000, 8);
    a.frm_no = 0;
    enter(a, w, 0.0f);
  }
  if (a.mode3 == 1) {
    const std::uint32_t frames = pl_motion_frames(b, a.mtn_no);
    // Ends on the last frame: a clip of 40 frames passes at frame 39. An unknown length of 0 never
    // ends, and mode3 2 keeps the second clip from being restarted.
    if (frames != 0 && static_cast<std::int64_t>(a.frm_no / 65536) >= std::int64_t{frames} - 1) {
      action_start_motion(a, row_motion(a, b, kRowIdle) + 1u, 0xC000, 4);
      a.frm_no = 0;
      a.mode3 = 2;
    }
  }
  // Called before the test so that pad input cannot skip the danger update.
  const bool danger_changed = player_danger_update(a, b, kRowIdle) != 0;
  if ((b.pad & 0x1Fu) || danger_changed) {
    // Entry set 0x10000, so the transition was held off; clearing it lets the pad choose again,
    // and mode2 stays idle until then.
    w.flg &= ~0x10000u;
    b.pad &= ~0xFu;
  }
}

void special_pose(ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b, Words& w) {
  w.status |= 0x4u;
  if (a.mode3 == 0) {
    w.flg |= 0x10000u;
    w.stflg |= 0x10000u;
    player_flags_mark_1e0(&w.look);
    w.env |= 0x1u;
    action_start_motion(a, 45, 0xC000, 4);
    a.frm_no = 0;
    a.move_class = 0.0f;
    a.mode3 = 1;
  }
  if (a.mode3 != 1) return;
  const std::uint32_t frames = pl_motion_frames(b, a.mtn_no);
  // Signed 64-bit arithmetic keeps clips shorter than 6 frames from wrapping. With 40 frames, 0x8
  // goes from frame 34 on.
  if (static_cast<std::int64_t>(a.frm_no / 65536) >= std::int64_t{frames} - 6) w.flg &= ~0x8u;
  if (w.flg & 0x400000u) {
    w.flg &= ~0x10000u;
    w.stflg &= ~0x10000u;
    // A clock step of 0 freezes the pose on its present frame.
    a.mtn_add = 0;
    w.status &= ~0x4u;
    if (b.cb_flg)
      *b.cb_flg |= 0x10u;
    else
      player_report(b, "gkCPM2_act_cro: sys->cb_flg 0x10");
  }
}

}  // namespace

void player_status_transition(ORVEK_PLAYER_ACTION& a, ORVEK_PLAYER_BIND& b, std::int32_t* out_flag) {
  Words w(b);
  // While stflg holds 0x80, letting go of forward moves mode3 from 5 to 6 and chooses no action.
  if (!(b.pad & kPadForward) && (w.stflg & 0x80u)) {
    w.flg |= 0x200000u;
    if (a.mode3 == 5) a.mode3 = 6;
    return;
  }
  if (out_flag) *out_flag = 0;
  w.flg &= ~0x200000u;
  w.stflg &= ~0x400u;
  w.status &= ~0x4u;
  const auto forward = [&](std::int32_t mode) {
    w.flg |= 0x200000u;
    if (w.stflg & 0x80u) return;
    // Restarts on a new press; adding a turn while forward is held swaps mode2 and lets the
    // running motion go on.
    if (!(b.pad_old & kPadForward)) a.mode3 = 0;
    a.mode2 = mode;
  };
  const auto backward = [&](std::int32_t mode) {
    w.flg |= 0x200000u;
    if (a.mode2 == kActWeaponMove) return;
    a.mode2 = mode;
    if (!(b.pad_old & kPadBackward)) a.mode3 = 0;
  };
  const auto turning = [&](std::int32_t mode) {
    // Compares actions rather than old pad bits, so holding the same turn or standing still does
    // not restart the motion.
    if (a.mode2 != mode) a.mode3 = 0;
    a.mode2 = mode;
  };
  // Opposed directions such as 3 or 12 match no case and count as standing.
  switch (b.pad & 0xFu) {
    case 1: return forward(kActWalk);
    case 9: return forward(kActWalkTurnDown);
    case 5: return forward(kActWalkTurnUp);
    case 2: return backward(kActBackward);
    case 10: return backward(kActBackwardTurnDown);
    case 6: return backward(kActBackwardTurnUp);
    case 8: return turning(kActTurnDown);
    case 4: return turning(kActTurnUp);
    default:
      w.flg |= 0x10u;
      turning(kActStand);
  }
}

std::int32_t gkCPM2_act_cro(ORVEK_PLAYER_ACTION& a, ORVEK_PLAYER_BIND& b) {
  Words w(b);
  float f = 1.0f;
  if ((b.control_flags & 0x40u) && !(w.stflg & 0x30u)) {
    if (b.analog_valid == 0) player_report(b, "sys->pad_dx/pad_ax (Analogausschlag)");
    const float deflection = (b.pad & (kPadTurnUp | kPadTurnDown)) ? b.pad_ax : b.pad_dx;
    // Scales by 1/128: a deflection of 64 gives 0.5, so the walk turns 2 degrees a tick instead of
    // 4.
    f = std::fabs(deflection) * 0.0078125f;
    if (a.dmlvl == 2) f *= 0.8f;
  } else if (a.dmlvl == 2) {
    f = 0.8f;
  }
  // Stored before the dispatch because run and the turn in place derive their own steps from it.
  a.turn_factor = f;
  const float t = f * 4.0f * kDegreesToAngle;

  switch (a.mode2) {
    case kActStand: stand(a, b, w); return 1;
    case kActTurnDown:
    case kActTurnUp: turn_in_place(a, b, w); return 1;
    case kActWalk:
    case kActWalkTurnDown:
    case kActWalkTurnUp: walk(a, b, w, t); return 1;
    case kActRun: run(a, b, w); return 1;
    case kActBackward:
    case kActBackwardTurnDown:
    case kActBackwardTurnUp: backward(a, b, w, t); return 1;
    case kActWeaponMove: weapon_move(a, b, w, t); return 1;
    case kActIdle: idle(a, b, w); return 1;
    case kActSpecialPose: special_pose(a, b, w); return 1;
    default: return 0;
  }
}

void pl_turn_step(ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b) {
  Words w(b);
  if (!(w.flg & 0x100000u)) return;
  // A zero count would divide by zero below.
  if (a.yrct == 0) {
    player_report(b, "EXP_WORK.yrct 0 bei flg 0x100000");
    return;
  }
  const std::int32_t left = angle_difference(a.angle, a.target_angle);
  // Divides what is left by the ticks left, so what truncation loses is spread over the later
  // ticks.
  a.angle = wrap_add(a.angle, left / a.yrct);
  const std::int32_t was = a.yrct;
  a.yrct = static_cast<std::int32_t>(static_cast<std::uint32_t>(a.yrct) - 1u);
  if (was > 1) return;
  // The last tick lands exactly on the target, whatever rounding remains.
  a.angle = a.target_angle;
  // Must come before 0x4000000 is cleared, since that bit tells a quick turn from other turns.
  if (w.flg & 0x4000000u) player_quick_turn_landing(a, b);
  w.flg &= ~0x4100000u;
  w.stflg &= ~0x800u;
  a.stand_x = a.x;
  a.stand_z = a.z;
}

void player_flags_mark_1e0(std::uint32_t* look_flags) {
  if (look_flags) *look_flags = (*look_flags & ~0x4u) | 0x1E0u;
}

}  // namespace orvek

// The actions a scene gives the player: idle, standing or turning in place,
// walking, running or backing with synthetic speeds, walking or running to a
// point, and the event motions that play once, hold near a frame or stop.
#include <cmath>

#include "assets/angles.h"
#include "assets/saturate.h"
#include "enemies/subpl.h"
#include "player/control_actions.h"
#include "player/footsteps.h"
#include "player/map_motion_frame.h"

namespace orvek {

namespace {

// The move bits are two of the three bits that idle sets in flg; standing, turning and moving
// clear them again. Standing waits for its blend to finish first, the others clear them on their
// first tick.
constexpr std::uint32_t kFlgMoveBits = 0xC0000, kActionsFlgStepping = 0x200000, kFlgInterruptedRun = 0x800000;
constexpr std::uint32_t kWading = 0x100000;
constexpr std::int32_t kActionsOneFrame = 0x10000;
// Angles run 65536 units to the full turn, so one degree is 65536 / 360 units. kPointTurnLimit,
// 910 units, is therefore just under 5 degrees.
constexpr float kActionsUnitsPerDegree = 182.04445f;
constexpr std::int32_t kPointTurnLimit = 910;
constexpr std::uint32_t kStandMotionNumber = 42;  // an event motion number meaning the stand row

// Moves 2 walk, 3 run, 4 walk backward: motion row, footstep kind, turn rate.
struct EventMove {
  std::uint32_t row, step_kind;
  float degrees;
};
// Indexed by mode2 - 2, so the order must follow modes 2, 3 and 4. event_move also tests the index
// itself: 1 is the run, 2 the backward walk.
constexpr EventMove kMoves[3] = {{kRowWalk, kStepWalk, 4.0f}, {kRowRun, kStepRun, 4.5f}, {kRowBackward, kStepBackward, 4.0f}};

// Kinds 0 to 29 give motions 200 to 229, anything above gives 0. A negative kind has to be kept
// out by the caller, as pl_smove05 does.
std::uint32_t basic_motion_pl(std::int32_t kind) { return kind < 30 ? 200u + static_cast<std::uint32_t>(kind) : 0u; }

// Binds the three flag words once so that the actions can write them without null checks. A word
// the bind lacks is replaced by a local zero: it reads as no flags set, and writes to it are gone
// after the tick.
struct Flags {
  std::uint32_t spare = 0;
  std::uint32_t& flg;
  std::uint32_t& look;
  std::uint32_t& stflg;
  std::uint32_t spare_look = 0, spare_stflg = 0;
  explicit Flags(const ORVEK_PLAYER_BIND& b)
      : flg(b.flg ? *b.flg : spare), look(b.look_flags ? *b.look_flags : spare_look),
        stflg(b.stflg ? *b.stflg : spare_stflg) {}
};

// Frame count for the event actions: only a missing callback is reported.
std::uint32_t event_frames(const ORVEK_PLAYER_BIND& b, std::uint32_t motion) {
  if (!b.callbacks.motion_frames) {
    player_report(b, "plp->mnwP[mtn_no].frm_num");
    return 0;
  }
  return b.callbacks.motion_frames(b.context, motion);
}

std::uint32_t actions_row_motion(const ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b, std::uint32_t row) {
  return pl_mtn_act_reported(b, static_cast<std::uint32_t>(a.wpntp), static_cast<std::uint32_t>(a.dmlvl), row);
}

// Leaves frm_no alone, so each caller sets the frame itself. A caller that carries the frame over
// must call rescaled first, because that reads the outgoing motion from mtn_no, which is
// overwritten here.
void start(ORVEK_PLAYER_ACTION& a, std::uint32_t motion, std::int32_t rate, std::int32_t count) {
  a.mtn_no = motion;
  a.hokan_rate = rate;
  a.hokan_count = count;
  a.mtn_add = kActionsOneFrame;
}

std::int32_t rescaled(const ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b, std::uint32_t motion) {
  return rescale_motion_frame(event_frames(b, a.mtn_no), event_frames(b, motion), a.frm_no);
}

// Angle 0 moves toward negative z and a quarter turn (0x4000) toward negative x.
void actions_move_along(ORVEK_PLAYER_ACTION& a, std::int32_t angle) {
  a.x -= angle_sin(angle) * a.speed;
  a.z -= angle_cos(angle) * a.speed;
}

// The synthetic speed of a step: the base plus a wave over the motion's
// frames. A motion of no frames has no wave (the console divided by 0).
float step_speed(const ORVEK_PLAYER_ACTION& a, const ORVEK_PLAYER_BIND& b, bool run, bool backward) {
  const std::uint32_t n = event_frames(b, a.mtn_no);
  const float base = run ? 0.9f : backward ? 0.14f : 0.18f;
  if (n == 0) {
    player_report(b, "pl_smove: frm_num 0 (Division durch null im Original)");
    return base;
  }
  // Spreads one full turn over the motion. With 40 frames the step is 1638, so frame 10 has phase
  // 16380, nearly a quarter turn: a run is then at its peak of about 1.0, a walk at its low of
  // about 0.18. At frame 0 it is the reverse, 0.9 and 0.33. The absolute value gives two waves per
  // motion, and the speed never falls below the base.
  const std::uint16_t step = static_cast<std::uint16_t>(65536u / n);
  const std::int32_t phase = static_cast<std::int32_t>((static_cast<std::uint32_t>(a.frm_no >> 16) * step) & 0xFFFF);
  return run ? std::fabs(angle_sin(phase) * 0.1f) + base : std::fabs(angle_cos(phase) * 0.15f) + base;
}

void floor_step(const ORVEK_PLAYER_ACTION&, const PlayerEventMotionInput& in) {
  if (in.floor_step_sound)
    in.floor_step_sound(in.bind->context, in.flr_snd, 0);
  else
    player_report(*in.bind, "CallPlayerFootStepSe(plp->flr_snd)");
}

void idle(ORVEK_PLAYER_ACTION& a, ORVEK_PLAYER_BIND& b, Flags& f) {
  // mode3 is the stage: 0 starts the idle row, 1 waits for its last frame, 2 leaves the follow-up
  // motion running with nothing more to do here.
  if (a.mode3 == 0) {
    f.flg |= 0xD0000;
    f.look |= 0x4;
    start(a, actions_row_motion(a, b, kRowIdle), 0xC000, 8);
    a.frm_no = 0;
    a.move_class = 0;
    a.mode3 = 1;
    return;
  }
  if (a.mode3 != 1) return;
  const std::uint32_t n = event_frames(b, a.mtn_no);
  // A motion of 30 frames ends at frame 29. The test for n keeps a missing motion, with a count of
  // 0, from counting as finished at once.
  if (n > 0 && (a.frm_no >> 16) >= static_cast<std::int32_t>(n) - 1) {
    a.mtn_no = actions_row_motion(a, b, kRowIdle) + 1;
    a.hokan_rate = 0xC000;
    a.hokan_count = 4;
    a.frm_no = 0;
    a.mode3 = 2;
  }
}

void stand_or_turn(ORVEK_PLAYER_ACTION& a, const ORVEK_EVENT_PARAM& p, const PlayerEventMotionInput& in, Flags& f) {
  ORVEK_PLAYER_BIND& b = *in.bind;
  if (p.kind == 0) {
    if (a.mode3 == 0) {
      start(a, actions_row_motion(a, b, kRowStand), 0x8000, 8);
      a.frm_no = 0;
      a.counter = 0;
      a.move_class = 0;
      // The step toward the stand point is fixed once at the start, three tenths of the distance
      // on each axis, and is added only while the blend counter is above 2.
      a.dx = 0.3f * (a.stand_x - a.x);
      a.dz = 0.3f * (a.stand_z - a.z);
      a.mode3 = 1;
    }
    if (a.mode3 == 1) {
      if (a.hokan_count == 0) f.flg &= ~kFlgMoveBits;
      if (a.hokan_count > 2) {
        a.x += a.dx;
        a.z += a.dz;
      }
    }
  } else if (p.kind == 1 || p.kind == 2) {
    if (a.mode3 == 0) {
      f.flg &= ~kFlgMoveBits;
      start(a, actions_row_motion(a, b, kRowTurn), 0x8000, 8);
      a.frm_no = 0;
      a.move_class = 0;
      a.mode3 = 1;
    }
    // With a turn factor of 1 this is about 1310 units a tick, or 7.2 degrees. Kind 1 lowers the
    // angle and plays the turn motion backward, kind 2 raises it and plays it forward.
    const std::int32_t t = saturate_cast<std::int32_t>(a.turn_factor * 7.2f * kActionsUnitsPerDegree);
    a.angle = p.kind == 1 ? a.angle - t : a.angle + t;
    a.mtn_add = p.kind == 1 ? -kActionsOneFrame : kActionsOneFrame;
    const std::int32_t frame = a.frm_no >> 16;
    if (frame == 1 || frame == static_cast<std::int32_t>(event_frames(b, a.mtn_no) / 2)) floor_step(a, in);
  }
  f.flg &= ~kActionsFlgStepping;
}

void event_move(ORVEK_PLAYER_ACTION& a, const ORVEK_EVENT_PARAM& p, ORVEK_PLAYER_BIND& b, Flags& f, int which) {
  const EventMove& m = kMoves[which];
  const bool run = which == 1, backward = which == 2;
  const bool wading = (f.stflg & kWading) != 0;
  if (a.mode3 == 0) {
    f.flg &= ~kFlgMoveBits;
    const std::uint32_t motion = actions_row_motion(a, b, m.row);
    if (run) {
      f.look |= 0x4;
      // The frame is rescaled from the old motion to the new one, so it has to happen before start
      // replaces mtn_no.
      a.frm_no = rescaled(a, b, motion);
      start(a, motion, 0x8000, 4);
      a.move_class = 3.0f;
    } else {
      // An interrupted run, or backing with pad bit 0x1 held, carries the old frame over;
      // otherwise backing starts at frame 25 and walking at frame 5. The flag is read here before
      // it is cleared below, and the run branch leaves it untouched.
      const bool carry = (f.flg & kFlgInterruptedRun) || (backward && (b.pad_old & 0x1));
      a.frm_no = carry ? rescaled(a, b, motion) : (backward ? 25 : 5) << 16;
      f.flg &= ~kFlgInterruptedRun;
      f.look |= 0x4;
      start(a, motion, backward ? 0xC000 : 0x8000, 8);
      if (backward) a.variant = 0;
      a.move_class = backward ? -1.0f : 2.0f;
      if (wading) player_wading_effect(b, 10);
    }
    a.mode3 = 1;
  }
  if (a.mode3 == 1) {
    float speed = step_speed(a, b, run, backward);
    if (wading) speed *= 0.8f;
    // The two reductions multiply: a run at dmlvl 2 while wading keeps 0.64 of its speed.
    if (run && a.dmlvl == 2) speed *= 0.8f;
    a.speed = speed;
    const std::int32_t t = saturate_cast<std::int32_t>(m.degrees * a.turn_factor * kActionsUnitsPerDegree);
    if (p.kind == 1) a.angle -= t;
    if (p.kind == 2) a.angle += t;
    const std::int32_t frame = a.frm_no >> 16;
    const std::int32_t variant = run ? 1 : 0;
    if (frame == footstep_frame(static_cast<std::uint32_t>(b.character), 0, m.step_kind))
      player_step_request(a, b, 17, variant, 15);
    if (frame == footstep_frame(static_cast<std::uint32_t>(b.character), 1, m.step_kind))
      player_step_request(a, b, 21, variant, 19);
  }
  // The angle has already been turned this tick, so the step follows the new heading. Backing
  // moves half a turn away from the facing and leaves the angle itself unchanged.
  actions_move_along(a, backward ? a.angle - 0x8000 : a.angle);
}

// Walking or running to the point packed in the variant word: x the word
// divided by 65536 toward zero (0xFF6AFF38 gives -149, not the high half's
// -150), z its low half as a signed number, both in hundredths.
void to_point(ORVEK_PLAYER_ACTION& a, ORVEK_EVENT_PARAM& p, ORVEK_PLAYER_BIND& b, Flags& f, bool run) {
  // The variant word is unpacked again every tick, so it must keep the target for the whole
  // action. The word 0xFF6AFF38 gives x -1.49 and z -2.0, its low half being -200.
  const float tx = static_cast<float>(a.variant / 65536) * 0.01f;
  const float tz = static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(a.variant & 0xFFFF))) * 0.01f;
  if (a.mode3 == 0) {
    if (!run) p.mode_word &= ~0x2;
    f.flg &= ~kFlgMoveBits;
    const std::uint32_t motion = actions_row_motion(a, b, run ? kRowRun : kRowWalk);
    a.frm_no = rescaled(a, b, motion);
    if (!run) f.flg &= ~kFlgInterruptedRun;
    start(a, motion, 0x8000, run ? 4 : 8);
    if (!run) f.flg |= kActionsFlgStepping;
    a.mode3 = 1;
  }
  if (a.mode3 == 1) {
    a.speed = step_speed(a, b, run, false);
    // Turns by at most the limit each tick while moving on. Nothing here tests for arrival: the
    // stage stays 1 until the action is changed from outside.
    a.angle += gkSubpl_TurnToPoint(a.x, a.z, a.angle, tx, tz, kPointTurnLimit);
    const std::int32_t frame = a.frm_no >> 16;
    const std::int32_t variant = run ? 1 : 0;
    // Footsteps fall on fixed frames here, not on the per-character frames that event_move looks
    // up.
    if (frame == (run ? 10 : 17)) player_step_request(a, b, 17, variant, 15);
    if (frame == (run ? 0 : 35)) player_step_request(a, b, 21, variant, 19);
  }
  actions_move_along(a, a.angle);
}

}  // namespace

// Plays an event motion. With use_number the kind is the motion number itself, otherwise an index
// for basic_motion_pl. Stage 0 only sets up; the chosen stage first acts on the next call.
void pl_smove05(ORVEK_PLAYER_ACTION& a, ORVEK_EVENT_PARAM& p, const PlayerEventMotionInput& in, bool use_number) {
  ORVEK_PLAYER_BIND& b = *in.bind;
  switch (a.mode3) {
    case 0: {
      std::uint32_t motion = 0;
      if (use_number) {
        motion = static_cast<std::uint32_t>(p.kind) == kStandMotionNumber ? actions_row_motion(a, b, kRowStand)
                                                                           : static_cast<std::uint32_t>(p.kind);
      } else if (p.kind >= 0 && p.kind < 32) {
        motion = basic_motion_pl(p.kind);
      } else {
        // The stage stays 0 on this path, so the motion is left as it was and the report comes
        // again on every call.
        player_report(b, "pl_smove05: basic_motion_pl ausserhalb der Tabelle");
        return;
      }
      p.mode_word &= ~0x2;
      a.hokan_rate = 0xC000;
      // When a number is given, the blend counter and the frame step stay as the caller set them.
      if (!use_number) {
        a.hokan_count = 8;
        a.mtn_add = kActionsOneFrame;
      }
      // Variant 1 holds near frame_limit (stage 3), 2 stops at the current frame (stage 4), and
      // any other value plays once to the end (stage 1, then 2).
      a.mode3 = a.variant == 1 ? 3 : a.variant == 2 ? 4 : 1;
      a.mtn_no = motion;
      break;
    }
    case 1: {
      const std::uint32_t n = event_frames(b, a.mtn_no);
      if (n > 0 && (a.frm_no >> 16) >= static_cast<std::int32_t>(n) - 1) {
        a.hokan_rate = 0xC000;
        a.hokan_count = 4;
        if (!use_number) a.mtn_add = kActionsOneFrame;
        a.mode3 = 2;
      }
      break;
    }
    case 3:
      // With a limit of 20, reaching frame 19 sets the motion back to 18. The stage does not
      // change, so this repeats each time the frame gets there, restarting the blend counter at 4.
      if ((a.frm_no >> 16) >= p.frame_limit - 1) {
        a.hokan_rate = 0xC000;
        a.hokan_count = 4;
        if (!use_number) a.mtn_add = kActionsOneFrame;
        a.frm_no = (p.frame_limit - 2) * kActionsOneFrame;  // the motion holds near the limit
      }
      break;
    case 4:
      // Hands the current whole frame back through the parameters. At frame 12 the limit becomes
      // 12 and the motion is set to 11, which a step of one frame brings back to 12.
      p.frame_limit = a.frm_no / 65536;
      a.frm_no = ((a.frm_no >> 16) - 1) * kActionsOneFrame;  // under a forward clock the frame stays
      break;
    default: break;
  }
}

// Runs one tick of the action in mode2. A new action must come with mode3 at 0, or its setup is
// skipped. The result 1 says that the mode is known, not that the action has finished; 0 means no
// bind or an unknown mode.
std::int32_t gkCPM0_event(ORVEK_PLAYER_ACTION& a, ORVEK_EVENT_PARAM& p, const PlayerEventMotionInput& in) {
  if (!in.bind) return 0;
  ORVEK_PLAYER_BIND& b = *in.bind;
  Flags f(b);
  switch (a.mode2) {
    case 0:
    case 9: idle(a, b, f); return 1;
    case 1: stand_or_turn(a, p, in, f); return 1;
    case 2:
    case 3:
    case 4: event_move(a, p, b, f, a.mode2 - 2); return 1;
    case 5: pl_smove05(a, p, in, false); return 1;
    case 6:
    case 7: to_point(a, p, b, f, a.mode2 == 7); return 1;
    case 8: pl_smove05(a, p, in, true); return 1;
    default: player_report(b, "gkCPM0_event: plp->mode2 ausserhalb von gkCPM0_event_tbl"); return 0;
  }
}

}  // namespace orvek

/*
 * Runs the push as a small state machine whose step is kept in mode[3]. Step 0 picks a turning
 * side, 1 and 2 turn, 3 and 4 lean in, 5 loops while the input is held, and 6 and 7 play the lean
 * backward and hand control back. Whatever the step, the same tail then poses the player at the
 * frame held before the clock moves, advances the clock and records whether the clip stands on its
 * last frame. The steps read that bit one tick later, so the tail has to run on each active tick.
 */
#include "player/routine_push.h"

#include <algorithm>
#include <cstdint>

#include "assets/angles.h"
#include "assets/player_asset.h"
#include "assets/saturate.h"
#include "assets/wrapping.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "player/player_action.h"

namespace orvek {

namespace {

constexpr std::uint32_t kStatusBank = 5, kEnvBank = 15;
// stflg while the push holds the player; the flg bits the lean-in clears.
constexpr std::uint32_t kStPushing = 0x10080;
constexpr std::uint32_t kFlgKeepOnLeanIn = 0xFD73FFFFu;
constexpr std::uint32_t kFlgMoving = 0x200000, kPushFlgLastFrame = 0x400000, kFlgPushLoop = 0x10000000;
constexpr std::uint32_t kStatusSpecial = 0x4, kEnvSpecialPose = 0x1;
// Within this many angle units the player already faces the push direction.
constexpr std::int32_t kFacingTolerance = 1309;
constexpr std::int32_t kPushBlendRate = 0xA666, kBlendSteps = 4, kForward = 0x10000;
// The push clips of the push library.
constexpr std::uint32_t kPushLean = 0, kPushLoop = 1;
// What a push asks for at each end of its loop: room sound 18 and a
// vibration of pattern 8.
constexpr std::int32_t kPushSound = 18, kVibration = 0, kPushVibration = 8;

// The clock is 64 bits wide with 0x10000 per frame, so from frame 32768 on it no longer fits a
// signed 32-bit word. It is held at the limit instead of turning negative.
std::int32_t to_word(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

std::int32_t heading(const World& world) { return static_cast<std::int32_t>(world.player_pose->word & 0xFFFFu); }

void set_heading(World& world, ORVEK_PLAYER_ACTION& action, std::int32_t angle) {
  world.player_pose->word = (world.player_pose->word & 0xFFFF0000u) | (static_cast<std::uint32_t>(angle) & 0xFFFFu);
  action.angle = angle;
}

// The frame count of the clip the player is posed with: the push library's
// while it is selected, else the player asset's; 0 when there is none.
std::uint32_t clip_frames(World& world, std::uint64_t motion) {
  if (world.push_library_selected) {
    // The size is checked before the cast, since a motion number above 32 bits would otherwise be
    // cut down to the number of an unrelated clip.
    const DecodedMotion* clip = motion <= 0xFFFFFFFFu ? world.push_library_motion(static_cast<std::uint32_t>(motion)) : nullptr;
    return clip ? clip->frames : 0;
  }
  if (world.player_asset && world.player_asset->has_motion(motion)) return world.player_asset->motion_frames(motion);
  return 0;
}

void start_clip(World& world, ORVEK_PLAYER_ACTION& action, std::uint32_t clip, std::int32_t add) {
  // A clip number is looked up in whichever library is selected, so the selection and the number
  // have to change together.
  world.push_library_selected = 1;
  *world.player_motion = clip;
  action.mtn_no = clip;
  action.hokan_rate = kPushBlendRate;
  action.hokan_count = kBlendSteps;
  action.mtn_add = add;
}

void signal_push(World& world) {
  world.request_room_se(kPushSound);
  world.queue_host_request(kVibration, kPushVibration);
}

}  // namespace

bool gkCPM2_act_rpsh(World& world, bool held) {
  if (!world.event_vm || !world.player_action || !world.player_pose || !world.player_motion ||
      !world.player_motion_clock)
    return false;
  std::uint8_t* mode = world.player_control;
  if (!world.player_turn.flag || mode[2] != kActRoutinePush) {
    world.player_turn.flag = 0;
    return false;
  }
  EventFlags& flags = world.event_vm->flags;
  std::uint32_t& flg = flags.word0(kPlayerFlg);
  std::uint32_t& stflg = flags.word0(kPlayerStFlg);
  ORVEK_PLAYER_ACTION& action = *world.player_action;
  flags.word0(kStatusBank) |= kStatusSpecial;

  std::int64_t& frame = *world.player_motion_clock;
  const std::int32_t angle = heading(world);
  const std::int32_t target = world.player_turn.target;
  switch (mode[3]) {
    case 0: {
      stflg |= kStPushing;
      // Clears the bits 0x028C0000 and leaves the others, the last-frame bit included.
      flg &= kFlgKeepOnLeanIn;
      flags.word0(kEnvBank) |= kEnvSpecialPose;
      const std::uint16_t turn = pl_mtn_act_at(static_cast<std::uint32_t>(action.wpntp),
                                               static_cast<std::uint32_t>(action.dmlvl), kRowTurn);
      // A failed lookup is reported and the player keeps its previous motion number, but the turn
      // still goes ahead.
      if (turn == kNoMotion) {
        world.report("gkCPM2_act_rpsh: PlMtnAct-Zeile ausserhalb der Tabelle");
      } else {
        *world.player_motion = turn;
        action.mtn_no = turn;
      }
      world.push_library_selected = 0;
      action.hokan_rate = kPushBlendRate;
      action.hokan_count = kBlendSteps;
      action.mtn_add = kForward;
      frame = 0;
      // Reading the wrapped difference as a signed 16-bit value picks the shorter way round.
      // Target 0x1000 from heading 0xF000 gives +0x2000, so step 2 adds; the reverse gives
      // -0x2000, so step 1 subtracts.
      mode[3] = static_cast<std::int16_t>(wrap_sub(target, angle)) < 0 ? 1 : 2;
      break;
    }
    case 1:
    case 2: {
      const std::int32_t apart = std::int32_t{static_cast<std::int16_t>(target)} - static_cast<std::int16_t>(angle);
      if (apart > kFacingTolerance || apart < -kFacingTolerance) {
        const float factor = action.dmlvl == 2 ? 0.8f : 1.0f;
        // 7.2 degrees is about 1310 angle units, or about 1049 at dmlvl 2. Both are smaller than
        // the 2619 units the tolerance spans from side to side, so a turn cannot jump over it.
        // Raising the step or narrowing the tolerance has to keep that relation.
        const std::int32_t step = saturate_cast<std::int32_t>(7.2f * kDegreesToAngle * factor);
        set_heading(world, action, mode[3] == 1 ? wrap_sub(angle, step) : wrap_add(angle, step));
        // Turning the other way plays the same turn clip backward.
        action.mtn_add = mode[3] == 1 ? -kForward : kForward;
      } else {
        mode[3] = 3;
      }
      break;
    }
    case 3:
      start_clip(world, action, kPushLean, kForward);
      frame = 0;
      // Removes the remainder of up to 1309 units that the turning steps accept.
      set_heading(world, action, target);
      mode[3] = 4;
      break;
    case 4:
      flg |= kFlgMoving;
      // The bit comes from the previous tick's tail, which already measured the lean clip started
      // in step 3. A last frame reached by the turn clip therefore cannot cut the lean short.
      if (flg & kPushFlgLastFrame) {
        start_clip(world, action, kPushLoop, kForward);
        frame = 0;
        mode[3] = 5;
        signal_push(world);
      }
      break;
    case 5:
      flg |= kFlgPushLoop;
      if (flg & kPushFlgLastFrame) signal_push(world);
      // A release is acted on at once, without waiting for the loop clip to finish its round.
      if (!held) mode[3] = 6;
      break;
    case 6: {
      flg &= ~kFlgPushLoop;
      start_clip(world, action, kPushLean, -kForward);
      const std::uint32_t frames = clip_frames(world, kPushLean);
      // Starts on the last frame: a clip of 30 frames gives 29 * 0x10000, and the tail steps down
      // from there.
      frame = frames > 0 ? (std::int64_t{frames} - 1) * 0x10000 : 0;
      mode[3] = 7;
      break;
    }
    case 7:
      // The test is for frame 0, not for a negative clock, because the tail wraps a clock below
      // zero back to the clip's end and the lean would replay.
      if (frame < 0x10000) {
        mode[0] = 1;
        mode[1] = mode[2] = mode[3] = 0;
        world.push_library_selected = 0;
        action.mtn_add = 0;
        stflg &= ~kStPushing;
        world.player_turn.flag = 0;
      }
      break;
    default:
      break;
  }

  // Pose with the frame and blend of this tick, then advance the clock.
  const std::int64_t posed = frame;
  const std::int32_t blend = std::max(action.hokan_count, 0);
  if (action.hokan_count != 0) --action.hokan_count;
  const std::uint32_t frames = clip_frames(world, *world.player_motion);
  if (frames > 0) {
    const std::int64_t end = std::int64_t{frames} * 0x10000;
    // The remainder of a negative number is negative in C++, hence the second round. With 30
    // frames, clock 0 and a step of -0x10000, the result is 29 * 0x10000.
    frame = ((frame + action.mtn_add) % end + end) % end;
  } else {
    frame = 0;
  }
  // A clip without frames stands at its end, so the push never waits on it.
  if (frame / 0x10000 >= std::int64_t{frames} - 1) flg |= kPushFlgLastFrame;
  else flg &= ~kPushFlgLastFrame;
  action.frm_no = to_word(frame);
  // Copied only after the last-frame bit is settled, so the copy carries this tick's value.
  world.event_vm->bank13_copy = flg;
  // Takes the frame from before the advance, while frm_no already holds the next one.
  world.set_player_motion(*world.player_motion, to_word(posed), 0,
                          static_cast<std::uint32_t>(blend), action.hokan_rate);
  return true;
}

}  // namespace orvek

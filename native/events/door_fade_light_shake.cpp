// The fade, light and shake procedures of a door sequence.
#include "events/door_procedures.h"

namespace orvek {

namespace {

// Fade record, 13 words.
enum FadeWord {
  // Levels, steps and targets are read as floats; delays, colours and modes as integers. Words 1
  // to 5 and 7 to 11 describe the two ramps in the same order.
  kFadeStartDelay = 0,
  kFadeFirstColor = 1,
  kFadeFirstLevel = 2,
  kFadeFirstStep = 3,
  kFadeFirstTarget = 4,
  kFadeFirstMode = 5,
  kFadeHold = 6,
  kFadeSecondColor = 7,
  kFadeSecondLevel = 8,
  kFadeSecondStep = 9,
  kFadeSecondTarget = 10,
  kFadeSecondMode = 11,
  kFadeEndDelay = 12,
};

// Shake record, 5 words.
enum ShakeWord { kShakeStartDelay = 0, kShakeRepeats = 1, kShakeSoundChoice = 2, kShakePattern = 3, kShakeInterval = 4 };

constexpr std::int32_t kShakeSystemSound = 10;
constexpr std::int32_t kShakeVibrationKind = 2;

// A light set: ambient r, g, b, light count, then lights of 9 words:
// relative flag, colour r, g, b, position x, y, z, near, far.
constexpr int kLightSetAmbient = 0;
constexpr int kLightSetCount = 3;
constexpr int kLightFirstWord = 4;
constexpr int kLightWords = 9;
// In bytes, not words: a set with room for three lights takes 4 + 9 * 3 = 31 words, and 31 * 4 =
// 124. It must change along with kLightWords or the limit of three lights.
constexpr std::uint64_t kSecondLightSet = 124;
constexpr float kAmbientLimit = 0.4f;

}  // namespace

void door_fade(DoorWork& work) {
  const std::uint8_t* p = work.fade_params;
  if (!p) return;
  switch (work.fade_state) {
    case 0:
      work.fade_timer = door_word(p, kFadeStartDelay);
      work.fade_state = 1;
      [[fallthrough]];
    case 1:
      if (!door_timer_runs_out(work.fade_timer)) return;
      work.fade_color = static_cast<std::uint32_t>(door_word(p, kFadeFirstColor));
      work.fade_rate = door_float(p, kFadeFirstLevel);
      work.status |= kDoorOverlay | kDoorModelShown;
      work.fade_state = 2;
      [[fallthrough]];
    case 2:
      work.fade_rate += door_float(p, kFadeFirstStep);
      if (door_compare(work.fade_rate, door_word(p, kFadeFirstMode), door_float(p, kFadeFirstTarget))) {
        // Only the overlay goes off here; kDoorModelShown stays up through the hold and the second
        // ramp.
        work.status &= ~kDoorOverlay;
        work.fade_timer = door_word(p, kFadeHold);
        work.fade_state = 3;
      }
      return;
    case 3:
      if (!door_timer_runs_out(work.fade_timer)) return;
      work.fade_color = static_cast<std::uint32_t>(door_word(p, kFadeSecondColor));
      work.fade_rate = door_float(p, kFadeSecondLevel);
      work.status |= kDoorOverlay;
      work.fade_state = 4;
      [[fallthrough]];
    case 4:
      work.fade_rate += door_float(p, kFadeSecondStep);
      if (door_compare(work.fade_rate, door_word(p, kFadeSecondMode), door_float(p, kFadeSecondTarget))) {
        work.status &= ~(kDoorOverlay | kDoorModelShown);
        work.status |= kDoorFadeSecondHalf;
        work.fade_timer = door_word(p, kFadeEndDelay);
        work.fade_state = 5;
      }
      return;
    case 5:
      if (!door_timer_runs_out(work.fade_timer)) return;
      work.status |= kDoorFinished;
      // No case handles state 6, so later calls change nothing.
      work.fade_state = 6;
      return;
    default:
      return;
  }
}

void door_light_update(DoorWork& work, const std::uint8_t* set) {
  if (work.light_state == 0) {
    // Ambient is worked out once, while light_state is 0, so a later change to ambient_offset has
    // no effect in state 1. The limit works per channel and only from above: 0.3 + 0.2 gives 0.4.
    for (int c = 0; c < 3; ++c) {
      const float a = door_float(set, kLightSetAmbient + c) + work.ambient_offset[c];
      work.ambient[c] = a > kAmbientLimit ? kAmbientLimit : a;
    }
    work.light_on = 1;
    work.light_state = 1;
  }
  if (work.light_state != 1) return;
  std::int32_t count = door_word(set, kLightSetCount);
  // Keeping the count within 0 to 3 keeps the reads inside the 31 words of a set. Points past the
  // count are left as they were.
  if (count < 0) count = 0;
  if (count > 3) count = 3;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* light = set + 4 * (kLightFirstWord + kLightWords * i);
    DoorLight& point = work.points[i];
    for (int c = 0; c < 3; ++c) point.color[c] = door_float(light, 1 + c) * work.light_rate[c];
    for (int c = 0; c < 3; ++c) point.position[c] = door_float(light, 4 + c);
    if (door_word(light, 0) != 0) {
      // The position was just reloaded from the record, so the camera offset does not pile up from
      // call to call.
      point.position[0] += work.camera_position.x;
      point.position[1] += work.camera_position.y;
      point.position[2] += work.camera_position.z;
    }
    point.range[0] = door_float(light, 7);
    point.range[1] = door_float(light, 8);
    point.enabled = 1;
  }
}

void door_light_fixed(DoorWork& work) {
  if (!work.light_params) return;
  door_light_update(work, work.light_params);
}

void door_light_sided(DoorWork& work) {
  if (!work.light_params) return;
  // The side is chosen anew in each call, but the ambient stays that of the set used in state 0.
  door_light_update(work, work.light_params + ((work.status & kDoorSideB) ? kSecondLightSet : 0));
}

void door_shake(DoorWork& work) {
  const std::uint8_t* p = work.shake_params;
  if (!p) return;
  switch (work.shake_state) {
    case 0:
      work.shake_timer = door_word(p, kShakeStartDelay);
      work.shake_repeats = door_word(p, kShakeRepeats);
      work.shake_state = 1;
      [[fallthrough]];
    case 1:
      if (work.shake_timer != 0) {
        work.shake_timer = wrap_sub(work.shake_timer, 1);
        return;
      }
      work.shake_state = 2;
      [[fallthrough]];
    case 2: {
      if (work.shake_repeats == 0) return;
      // Counts calls in this state, not shakes: with 8 repeats and an interval of 3, the timer is
      // reloaded in calls 1 and 5 only, since it needs calls 2 to 4 to get back to 0.
      work.shake_repeats = wrap_sub(work.shake_repeats, 1);
      const std::int32_t interval = door_word(p, kShakeInterval);
      const std::int32_t pattern = door_word(p, kShakePattern);
      if (work.shake_timer == 0) {
        work.shake_timer = interval;
        work.shake_sounds = wrap_add(work.shake_sounds, 1);
        work.shake_sound = door_word(p, kShakeSoundChoice) == 0 ? kShakeSystemSound : -1;
        work.shake_vibrations = wrap_add(work.shake_vibrations, 1);
        work.vibration_kind = kShakeVibrationKind;
        work.vibration_pattern = pattern;
      } else {
        work.shake_timer = wrap_sub(work.shake_timer, 1);
      }
      // The call that reloads the timer also passes this test, so it raises shake_vibrations by
      // two in all but shake_sounds by one.
      if (work.shake_timer == interval) {
        work.shake_vibrations = wrap_add(work.shake_vibrations, 1);
        work.vibration_kind = kShakeVibrationKind;
        work.vibration_pattern = pattern;
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace orvek

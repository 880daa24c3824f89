// The camera procedures of a door sequence. Types 1, 2, 3 and 7 run until the
// sequence ends; types 4, 5 and 6 do their part and then hand the slot over to
// the next record of a chain stored right behind their own.
#include <cmath>

#include "assets/angles.h"
#include "events/console_int.h"
#include "events/door_procedures.h"

namespace orvek {

namespace {

constexpr float kRadiansToAngleUnits = 10430.381f;  // 65536 / 2 pi, as the console scales atan2

bool side_b(const DoorWork& work) { return (work.status & kDoorSideB) != 0; }
bool mirrored(const DoorWork& work) { return (work.request_flags & kDoorRequestMirror) != 0; }

NJS_VECTOR record_vector(const std::uint8_t* p, int first) {
  return {door_float(p, first), door_float(p, first + 1), door_float(p, first + 2)};
}

void set_angles(DoorWork& work, const std::uint8_t* p, int first) {
  for (int k = 0; k < 3; ++k) work.camera_angles[k] = door_word(p, first + k);
}

void orbit_step(DoorWork& work) { door_orbit_point(work.camera_position, work.orbit_a, work.orbit_b, work.orbit_distance); }

// Ends a chained record: the next record starts right behind this one.
void hand_over(DoorWork& work, std::uint32_t record_size, std::int32_t next_type) {
  work.camera_state = 0;
  work.camera_params += record_size;
  work.camera_handler = door_camera_handler(next_type);
}

// --- Types 1 and 7 -----------------------------------------------------------
// Record: 0 side A delay; 1-3 side A position; 4 side B delay; 5-7 side B
// position; 8-10 angles; 11 orbit angle a; 12 orbit angle b; 13 orbit
// distance; 14 distance step; 15 height target; 16 height mode; 17 angle-a
// target; 18 angle-a step; 19 angle-a mode. Words 11 and 17 to 19 are negated
// with kDoorNegateOrbit.

std::int32_t orbit_sign(const DoorWork& work) { return (work.status & kDoorNegateOrbit) ? -1 : 1; }

void track_load_orbit(DoorWork& work, const std::uint8_t* p) {
  const std::int32_t n = orbit_sign(work);
  work.camera_timer = door_word(p, side_b(work) ? 4 : 0);
  work.orbit_a = (work.status & kDoorDouble) ? 0 : wrap_mul(n, door_word(p, 11));
  work.orbit_b = door_word(p, 12);
  work.orbit_distance = door_float(p, 13);
}

void track_from_state1(DoorWork& work, const std::uint8_t* p) {
  if (work.camera_state == 1) {
    if (!door_timer_runs_out(work.camera_timer)) return;
    work.status |= kDoorCameraMoving;
    work.camera_state = 2;
  }
  if (work.camera_state != 2) return;
  if (!door_compare(work.camera_position.z, door_word(p, 16), door_float(p, 15))) {
    work.camera_state = 3;
    return;
  }
  orbit_step(work);
  work.orbit_distance += door_float(p, 14);
  const std::int32_t n = orbit_sign(work);
  if (door_compare_int(work.orbit_a, wrap_mul(n, door_word(p, 19)), wrap_mul(n, door_word(p, 17))))
    work.orbit_a = wrap_add(work.orbit_a, wrap_mul(n, door_word(p, 18)));
}

}  // namespace

void door_camera_track(DoorWork& work) {
  const std::uint8_t* p = work.camera_params;
  if (work.camera_state == 0) {
    track_load_orbit(work, p);
    const int first = side_b(work) ? 5 : 1;
    work.camera_position = record_vector(p, first);
    set_angles(work, p, 8);
    work.camera_state = 1;
  }
  track_from_state1(work, p);
}

void door_camera_track_delayed(DoorWork& work) {
  const std::uint8_t* p = work.camera_params;
  if (work.camera_state == 0) {
    track_load_orbit(work, p);
    work.camera_state = 1;
    return;
  }
  track_from_state1(work, p);
}

// --- Type 2 ------------------------------------------------------------------
// Two sides of 11 words (side B at 11): 0-2 start position; 3-5 target point;
// 6 angle z; 7 orbit angle a; 8 orbit angle b; 9 orbit distance; 10 distance
// step. Word 22: delay. Aims at the target at the end of every tick.

void door_camera_aim(DoorWork& work) {
  const std::uint8_t* p = work.camera_params;
  const int s = side_b(work) ? 11 : 0;
  switch (work.camera_state) {
    case 0:
      work.camera_timer = door_word(p, 22);
      work.camera_position = record_vector(p, s);
      work.orbit_a = door_word(p, s + 7);
      work.orbit_b = door_word(p, s + 8);
      work.orbit_distance = door_float(p, s + 9);
      work.camera_angles[2] = door_word(p, s + 6);
      work.camera_state = 1;
      [[fallthrough]];
    case 1:
      if (!door_timer_runs_out(work.camera_timer)) break;
      work.status |= kDoorCameraMoving | 0x210000;  // door sound 0 of nibble 1, sound 1 of nibble 2
      work.camera_state = 2;
      [[fallthrough]];
    case 2:
      orbit_step(work);
      work.orbit_distance += door_float(p, s + 10);
      break;
    default:
      break;
  }
  const NJS_VECTOR target = record_vector(p, s + 3);
  const float dx = target.x - work.camera_position.x;
  const float dy = target.y - work.camera_position.y;
  const float dz = target.z - work.camera_position.z;
  work.camera_angles[0] = console_float_to_int(std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * kRadiansToAngleUnits);
  work.camera_angles[1] = console_float_to_int(std::atan2(-dx, -dz) * kRadiansToAngleUnits);
}

// --- Type 3 ------------------------------------------------------------------
// Two sides of 17 words (side B at 17): 0-2 start position; 3-5 start angles;
// 6-8 target angles; 9 angle ease rate; 10 orbit angle a; 11 orbit angle b;
// 12 orbit distance; 13 distance step; 14 start angle speed; 15 angle
// acceleration; 16 step interval. Words 34 delay, 35 ease delay, 36 slope angle.

void door_camera_drift(DoorWork& work) {
  const std::uint8_t* p = work.camera_params;
  const int s = side_b(work) ? 17 : 0;
  switch (work.camera_state) {
    case 0:
      work.camera_timer = door_word(p, 34);
      work.camera_timer2 = door_word(p, 35);
      work.camera_position = record_vector(p, s);
      set_angles(work, p, s + 3);
      work.orbit_a = door_word(p, s + 10);
      work.orbit_b = door_word(p, s + 11);
      work.camera_state = 1;
      [[fallthrough]];
    case 1:
      if (!door_timer_runs_out(work.camera_timer)) break;
      work.orbit_distance = door_float(p, s + 12);
      work.camera_speed = door_word(p, s + 14);
      work.camera_timer = door_word(p, s + 16);
      work.camera_saved = work.camera_position;
      work.camera_state = 2;
      work.status |= kDoorCameraMoving;
      [[fallthrough]];
    case 2: {
      if (!door_timer_runs_out(work.camera_timer)) break;
      orbit_step(work);
      work.orbit_distance += door_float(p, s + 13);
      work.camera_speed = wrap_add(work.camera_speed, door_word(p, s + 15));
      work.orbit_b = wrap_add(work.orbit_b, work.camera_speed);
      const float slope = std::tan(static_cast<float>(door_word(p, 36)) * kAngleUnitRadians);
      const float rise = work.camera_position.y - work.camera_saved.y;
      const float run = work.camera_position.z - work.camera_saved.z;
      if (rise <= -slope * run) {
        work.orbit_distance = door_float(p, s + 12);
        work.camera_speed = door_word(p, s + 14);
        work.orbit_b = door_word(p, s + 11);
        work.status |= 0x10000;  // door sound 0 of nibble 1
        work.camera_timer = door_word(p, s + 16);
        work.camera_saved = work.camera_position;
      }
      break;
    }
    default:
      break;
  }
  if (work.camera_timer2 > 0) {
    work.camera_timer2 = wrap_sub(work.camera_timer2, 1);
    return;
  }
  const float rate = door_float(p, s + 9);
  for (int k = 0; k < 3; ++k) {
    const std::int32_t angle = work.camera_angles[k];
    const float difference = static_cast<float>(wrap_sub(door_word(p, s + 6 + k), angle));
    work.camera_angles[k] = console_float_to_int(difference * rate + static_cast<float>(angle));
  }
}

// --- Type 4 ------------------------------------------------------------------
// 0-2 side A position; 3-5 side A angles; 6-8 side B position; 9-11 side B
// angles; 12 hold time; 13 next type.

void door_camera_hold(DoorWork& work) {
  std::uint8_t* p = work.camera_params;
  if (work.camera_state == 0) {
    const int s = side_b(work) ? 6 : 0;
    work.camera_timer = door_word(p, 12);
    work.camera_position = record_vector(p, s);
    set_angles(work, p, s + 3);
    work.camera_state = 1;
  }
  if (work.camera_state != 1) return;
  if (door_timer_runs_out(work.camera_timer)) hand_over(work, 56, door_word(p, 13));
}

// --- Type 5 ------------------------------------------------------------------
// 0-11 two sides of position and angles; 12 delay; 13 fade start; 14 fade step
// up; 15 fade target up; 16 mode up; 17 hold; 18 fade level after the cut;
// 19 fade step down; 20 fade target down; 21 mode down; 22 next type. The
// overlay shows whatever colour the fade procedure last set.

void door_camera_fade_link(DoorWork& work) {
  std::uint8_t* p = work.camera_params;
  switch (work.camera_state) {
    case 0:
      work.camera_timer = door_word(p, 12);
      work.camera_state = 1;
      [[fallthrough]];
    case 1: {
      if (work.camera_timer > 0) {
        work.camera_timer = wrap_sub(work.camera_timer, 1);
        if (work.camera_timer == 0) {
          work.status |= kDoorOverlay;
          work.fade_rate = door_float(p, 13);
        }
        return;
      }
      work.fade_rate += door_float(p, 14);
      if (!door_compare(work.fade_rate, door_word(p, 16), door_float(p, 15))) return;
      work.fade_rate = door_float(p, 18);
      work.camera_timer = door_word(p, 17);
      work.camera_state = 2;
      const int s = side_b(work) ? 6 : 0;
      work.camera_position = record_vector(p, s);
      set_angles(work, p, s + 3);
      if (mirrored(work)) work.camera_position.x = -work.camera_position.x;
      return;
    }
    case 2:
      if (work.camera_timer >= 1) {
        work.camera_timer = wrap_sub(work.camera_timer, 1);
        return;
      }
      work.fade_rate += door_float(p, 19);
      if (door_compare(work.fade_rate, door_word(p, 21), door_float(p, 20))) {
        work.status &= ~kDoorOverlay;
        hand_over(work, 92, door_word(p, 22));
      }
      return;
    default:
      return;
  }
}

// --- Type 6 ------------------------------------------------------------------
// 0-11 two sides of target position and target angles; 12 position delay;
// 13 angle delay; 14-16 position factors; 17-19 angle factors; 20 duration
// (counted down in the record itself); 21 next type.

void door_camera_ease(DoorWork& work) {
  std::uint8_t* p = work.camera_params;
  if (work.camera_state == 0) {
    work.camera_timer = door_word(p, 12);
    work.camera_timer2 = door_word(p, 13);
    work.ease_t1 = 0.0f;
    work.ease_t2 = 0.0f;
    work.ease_rate1 = 1.0f / static_cast<float>(wrap_sub(door_word(p, 20), door_word(p, 12))) * 0.6f;
    work.ease_rate2 = 1.0f / static_cast<float>(wrap_sub(door_word(p, 20), door_word(p, 13))) * 0.6f;
    work.camera_state = 1;
  }
  if (work.camera_state != 1) return;
  const int s = side_b(work) ? 6 : 0;
  if (work.camera_timer > 0) {
    work.camera_timer = wrap_sub(work.camera_timer, 1);
  } else {
    work.ease_t1 += work.ease_rate1;
    NJS_VECTOR target = record_vector(p, s);
    if (mirrored(work)) target.x = -target.x;
    float* position[3] = {&work.camera_position.x, &work.camera_position.y, &work.camera_position.z};
    const float goal[3] = {target.x, target.y, target.z};
    for (int k = 0; k < 3; ++k)
      *position[k] = (goal[k] - *position[k]) * door_float(p, 14 + k) * work.ease_t1 + *position[k];
  }
  if (work.camera_timer2 > 0) {
    work.camera_timer2 = wrap_sub(work.camera_timer2, 1);
  } else {
    work.ease_t2 += work.ease_rate2;
    for (int k = 0; k < 3; ++k) {
      std::int32_t goal = door_word(p, s + 3 + k);
      if (k == 1 && mirrored(work)) goal = wrap_neg(goal);
      const std::int16_t difference = static_cast<std::int16_t>(wrap_sub(goal, work.camera_angles[k]));
      const float step = static_cast<float>(difference) * door_float(p, 17 + k) * work.ease_t2;
      work.camera_angles[k] = wrap_add(work.camera_angles[k], console_float_to_int(step));
    }
  }
  const std::int32_t duration = door_word(p, 20);
  door_put_word(p, 20, wrap_sub(duration, 1));
  if (duration <= 0) hand_over(work, 88, door_word(p, 21));
}

}  // namespace orvek

#pragma once
// The door procedures, one plain function per procedure type, each running
// one tick of its slot on the work. The tables of door_work.cpp bind them by
// type; each file of the family documents its records.
#include "events/door_work.h"

namespace orvek {

// Fade slot, type 1 (door_fade_light_shake.cpp).
void door_fade(DoorWork& work);

// Light slot: type 1 lights from set 1; type 2 from set 2 on side B.
void door_light_fixed(DoorWork& work);
void door_light_sided(DoorWork& work);
void door_light_update(DoorWork& work, const std::uint8_t* set);

// Shake slot, type 1.
void door_shake(DoorWork& work);

// Camera slot, types 1 to 7 (door_camera.cpp).
void door_camera_track(DoorWork& work);
void door_camera_aim(DoorWork& work);
void door_camera_drift(DoorWork& work);
void door_camera_hold(DoorWork& work);
void door_camera_fade_link(DoorWork& work);
void door_camera_ease(DoorWork& work);
void door_camera_track_delayed(DoorWork& work);

// Door motion slot, types 1 to 7 (door_motion.cpp).
void door_swing(DoorWork& work);
void door_slide_nodes(DoorWork& work);
void door_swing_pair(DoorWork& work);
void door_lift(DoorWork& work);
void door_spin(DoorWork& work);
void door_hide(DoorWork& work);
void door_swing_alt(DoorWork& work);

}  // namespace orvek

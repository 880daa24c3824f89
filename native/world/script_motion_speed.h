#pragma once
// The speed table of the room event commands that start or change a motion:
// a one-byte index into it gives the motion rate in 16.16 frames per tick.
#include <cstdint>

namespace orvek {

inline constexpr std::uint32_t kScriptMotionSpeeds = 26;

// The rate of speed index `index`; 26 or more throws "script motion speed
// outside original table".
std::uint32_t script_motion_speed(std::uint32_t index);

}  // namespace orvek

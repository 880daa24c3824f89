#pragma once
// Rescaling a motion frame from one clip onto another.
#include <cstdint>

// The 16.16 frame `frame` of a clip of old_count frames mapped onto a clip of
// new_count frames (whole frames, clamped to new_count).
std::int32_t map_motion_frame(std::int32_t old_count, std::int32_t new_count, std::int32_t frame);

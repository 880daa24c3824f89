#pragma once
// Rescaling a motion frame from one clip onto another.
#include <cstdint>

namespace orvek {

// The 16.16 frame of a clip of old_count frames mapped onto a clip of
// new_count frames, by whole frames in single precision: never negative,
// never beyond new_count, and frame 0 when old_count is 0 (a missing motion).
std::int32_t rescale_motion_frame(std::uint32_t old_count, std::uint32_t new_count, std::int32_t frm_no);

}  // namespace orvek

// The same for the carried-over callers, with signed counts (a negative count
// maps like 0).
std::int32_t map_motion_frame(std::int32_t old_count, std::int32_t new_count, std::int32_t frame);

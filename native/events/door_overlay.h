#pragma once
// The fade overlay of the door scene: the picture blended toward the fade
// procedure's colour by its fade rate.
#include <cstdint>

namespace orvek {

// Blends count 0xAARRGGBB pixels toward color by t (clamped to 0..1; a NaN
// counts as 0): each colour byte becomes (int)(source * (1 - t) + colour * t)
// in float arithmetic, truncated, and alpha 255.
void door_fade_overlay(std::uint32_t* pixels, std::uint64_t count, std::uint32_t color, float t);

}  // namespace orvek

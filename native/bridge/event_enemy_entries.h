#pragma once
// The event side's blood angle: whole degrees (mirrored with flag mask 2)
// as a signed 16-bit angle of 65536 units per turn.
#include <cstdint>

namespace orvek {

std::int16_t event_blood_angle(std::int32_t degrees, std::uint32_t flags);

}  // namespace orvek

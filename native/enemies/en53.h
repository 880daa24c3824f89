#pragma once
// Helpers of the enemy-53 family.
#include <cstdint>

// The number of the `length` bytes equal to the low byte of `value`.
std::int32_t en53_count_matching(const std::uint8_t* bytes, std::uint32_t length, std::int32_t value);

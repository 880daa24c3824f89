#pragma once
// Room floats that must never stop a room from loading (light values, the fog
// values of event camera keys): an infinity or NaN is replaced by the largest
// float of the same sign instead of being refused.
#include <cstdint>
#include <cstring>
#include <limits>

#include "assets/asset_view.h"

namespace orvek {

inline float asset_float_clamped(AssetView view, std::uint64_t offset) {
  const std::uint32_t bits = view.u32(offset);
  if ((bits & 0x7f800000u) == 0x7f800000u) {
    const float largest = std::numeric_limits<float>::max();
    return (bits & 0x80000000u) ? -largest : largest;
  }
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace orvek

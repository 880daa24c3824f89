#pragma once
// Small arithmetic rules the setup stage and the rasteriser share. Every
// float that becomes an integer is bounded first, so that NaN and huge
// values from damaged data convert to a defined number.
#include <cstdint>

namespace orvek {

// v limited to [low, high]; NaN gives low.
[[gnu::always_inline]] inline float raster_clamp(float v, float low, float high) { return v >= low ? (v <= high ? v : high) : low; }

// floor(v) without a library call: exact for every float (NaN, infinities
// and values beyond 2^23 are their own floor, and -0 stays -0).
[[gnu::always_inline]] inline float raster_floor(float v) {
  if (!(v < 8388608.0f && v > -8388608.0f) || v == 0.0f) return v;
  const float truncated = static_cast<float>(static_cast<std::int32_t>(v));
  return truncated > v ? truncated - 1.0f : truncated;
}

// The truncated byte of v limited to 0..255.
[[gnu::always_inline]] inline std::uint32_t raster_byte(float v) { return static_cast<std::uint32_t>(raster_clamp(v, 0.0f, 255.0f)); }

}  // namespace orvek

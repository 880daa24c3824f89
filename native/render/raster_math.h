#pragma once
// Small arithmetic rules the setup stage and the rasteriser share. Every
// float that becomes an integer is bounded first, so that NaN and huge
// values from damaged data convert to a defined number.
#include <cstdint>

namespace orvek {

// v limited to [low, high]; NaN gives low.
[[gnu::always_inline]] inline float raster_clamp(float v, float low, float high) { return v >= low ? (v <= high ? v : high) : low; }

// The truncated byte of v limited to 0..255.
[[gnu::always_inline]] inline std::uint32_t raster_byte(float v) { return static_cast<std::uint32_t>(raster_clamp(v, 0.0f, 255.0f)); }

}  // namespace orvek

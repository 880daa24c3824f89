/*
 * Blends a run of pixels toward one colour in place, with colour times t worked out once before
 * the loop.
 */
#include "events/door_overlay.h"

namespace orvek {

void door_fade_overlay(std::uint32_t* pixels, std::uint64_t count, std::uint32_t color, float t) {
  // The negated test also catches a NaN, which t < 0.0f would let through.
  if (!(t > 0.0f)) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  const float keep = 1.0f - t;
  const float fade[3] = {static_cast<float>(color >> 16 & 0xFF) * t, static_cast<float>(color >> 8 & 0xFF) * t,
                         static_cast<float>(color & 0xFF) * t};
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    const auto blend = [&](int shift, int c) {
      return static_cast<std::uint32_t>(static_cast<float>(p >> shift & 0xFF) * keep + fade[c]);
    };
    pixels[i] = 0xFF000000u | blend(16, 0) << 16 | blend(8, 1) << 8 | blend(0, 2);
  }
}

}  // namespace orvek

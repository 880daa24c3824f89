#include "render/shadow_raster.h"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace orvek {

namespace {

// Fractions between two table entries: one mantissa step of 1/16 at each
// binary exponent of q.
constexpr float kFogStepScale[8] = {16.0f, 8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f};
constexpr std::uint32_t kFogLargestQ = 0x437ffff9u;  // 255.9999, just below 256

}  // namespace

DepthTransport depth_transport(float near_clip, float far_clip) {
  if (!(near_clip < far_clip)) throw std::runtime_error("shadow: finite njClipZ range required for transported depth");
  if (!std::isfinite(-near_clip) || !std::isfinite(-far_clip))
    throw std::runtime_error("shadow depth: nonfinite clip input");
  const float a = std::fmin(-1.0f, -near_clip);
  const float b = std::fmax(-65535.0f, -far_clip);
  if (!(a > b)) throw std::runtime_error("shadow depth: invalid clip ordering");
  return {a * 65536.0f / (b - a), -(a * 65536.0f * b / (b - a))};
}

std::uint32_t shadow_depth(float p, float q, float inv_z) {
  if (!std::isfinite(inv_z) || !(inv_z > 0.0f)) throw std::runtime_error("shadow depth: invalid reciprocal Z");
  float d = p + inv_z * q;
  if (!std::isfinite(d)) throw std::runtime_error("shadow depth: nonfinite vertex value");
  d = d < 0.0f ? 0.0f : (d > 65534.0f ? 65534.0f : d);
  const auto fixed = static_cast<std::uint32_t>(d * 16.0f);
  return (fixed >> 4) & 0xFFFFFFu;
}

float fog_sample(const Scene& scene, float depth) {
  if (!scene.fog_enabled) return 255.0f;
  const float density = scene.fog_scale;
  if (!std::isfinite(depth) || !std::isfinite(density) || !(density > 0.0f))
    throw std::runtime_error("fog sample: invalid depth or uninstalled density");
  const float largest = std::bit_cast<float>(kFogLargestQ);
  float q = depth < 0.0f ? largest : density / depth;  // +0 gives +inf, -0 gives -inf
  q = q < 1.0f ? 1.0f : (q > largest ? largest : q);
  if (q >= 248.0f) return scene.fog_table[127];
  const std::uint32_t i = (std::bit_cast<std::uint32_t>(q) >> 19) - 2032u;
  const float base = std::bit_cast<float>(i * 0x80000u + 0x3f800000u);
  const float e = (q - base) * kFogStepScale[i / 16];
  return (1.0f - e) * scene.fog_table[i] + e * scene.fog_table[i + 1];
}

}  // namespace orvek

#pragma once
// 16-bit angles and the scalar helpers of the console graphics library.
//
// An angle is an integer of which only the low 16 bits count: 65536 units per
// turn, 16384 a quarter turn. Sines come from a quarter-wave table so that the
// game sees exactly the console's values, including its signed zeros.
#include <cmath>
#include <cstdint>
#include <limits>

#include "assets/saturate.h"

namespace orvek {

using Angle = std::int32_t;

inline constexpr int kSineTableSize = 16384;
// The float nearest 2*pi/65536 (bits 0x38C90FDB): one angle unit in radians.
inline constexpr float kAngleUnitRadians = 9.58738019e-5f;
// Radians to angle units, as the console's arcsine scales them.
inline constexpr float kRadiansToAngle = 10430.380859375f;
// Degrees to angle units, as the game's data and scripts scale them.
inline constexpr float kDegreesToAngle = 182.04445f;

// Entry i = sinf(i * kAngleUnitRadians). Filled by init_sine_table; it is also
// filled when the program starts, so reading it before the explicit call is safe.
extern float sine_table[kSineTableSize];

// Fills sine_table. Filling it again writes the same values.
void init_sine_table();

inline float angle_sin(Angle angle) {
  const std::uint32_t a = static_cast<std::uint32_t>(angle);
  const std::uint32_t q = a & 0x3FFFu;
  const float value = sine_table[(a & 0x4000u) ? 16383u - q : q];
  return (a & 0x8000u) ? -value : value;
}

inline float angle_cos(Angle angle) {
  const std::uint32_t a = static_cast<std::uint32_t>(angle);
  const std::uint32_t q = a & 0x3FFFu;
  const float value = sine_table[(a & 0x4000u) ? q : 16383u - q];
  return (((a >> 14) ^ (a >> 15)) & 1u) ? -value : value;
}

inline void angle_sincos(Angle angle, float& sine, float& cosine) {
  sine = angle_sin(angle);
  cosine = angle_cos(angle);
}

// Radians in angle units, truncated toward zero and kept inside the int range
// (a NaN gives 0).
inline Angle radians_to_angle(float radians) { return saturate_cast<Angle>(radians * kRadiansToAngle); }

// `to` - `from` taken as a signed 16-bit angle: the short way round.
inline std::int32_t angle_difference(Angle from, Angle to) {
  return static_cast<std::int16_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}

// asin in angle units, truncated toward zero; asin(1) gives 16384. An argument
// outside [-1, 1] (or a NaN) has no arcsine and gives 0.
inline std::int32_t angle_asin(float x) { return radians_to_angle(std::asin(x)); }

inline float float_fract(float x) { return x - std::floor(x); }

// 1/sqrt(|x|); a zero of either sign gives the largest float with its sign.
inline float inverse_sqrt(float x) {
  if (x == 0.0f) return std::copysign(std::numeric_limits<float>::max(), x);
  return 1.0f / std::sqrt(std::fabs(x));
}

inline float safe_sqrt(float x) { return std::sqrt(std::fabs(x)); }

}  // namespace orvek

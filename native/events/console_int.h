#pragma once
// The console's float-to-integer conversion, as the door procedures and the
// death scene see it: truncation toward zero, and the one "invalid" answer
// -2147483648 for a NaN or a value outside the 32-bit range. Packet data can
// make any of these products NaN (a zero-width ease, a zero radius), so every
// conversion of those routines goes through here instead of a bare cast.
#include <cstdint>
#include <limits>

namespace orvek {

inline std::int32_t console_float_to_int(double value) {
  // 2^31 and -2^31 are exact doubles; the minimum itself converts normally.
  constexpr double kUpper = 2147483648.0;
  if (!(value > -kUpper - 1.0 && value < kUpper)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace orvek

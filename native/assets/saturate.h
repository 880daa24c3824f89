#pragma once
// Float-to-integer conversion that is defined for every input.
//
// A plain cast of a float that does not fit the target type (or of a NaN) is
// undefined behaviour in C++. Game data can make any coordinate, rate or angle
// non-finite or huge, so every such truncation goes through saturate_cast:
// it truncates toward zero like the cast, gives 0 for a NaN and the nearest
// bound of the target type for a value beyond its range (infinities included).
#include <concepts>
#include <cstdint>
#include <limits>

namespace orvek {

namespace detail {
// 2^bits as a float of type F (exact: a power of two).
template <std::floating_point F>
constexpr F power_of_two(int bits) {
  F value = 1;
  for (int i = 0; i < bits; ++i) value *= 2;
  return value;
}
}  // namespace detail

template <std::integral Int, std::floating_point Float>
constexpr Int saturate_cast(Float value) noexcept {
  using limits = std::numeric_limits<Int>;
  // Both bounds are powers of two (or 0), so they are exact in any float type.
  constexpr Float upper = detail::power_of_two<Float>(limits::digits);  // one past the maximum
  constexpr Float lower = limits::is_signed ? -upper : Float(0);       // the minimum itself
  if (value != value) return 0;
  if (value >= upper) return limits::max();
  if (value <= lower) return limits::min();
  return static_cast<Int>(value);
}

// Truncation to a 32-bit integer followed by keeping its low 16 bits, the way
// the console stores a converted angle into a halfword.
template <std::floating_point Float>
constexpr std::int16_t saturate_to_angle16(Float value) noexcept {
  return static_cast<std::int16_t>(saturate_cast<std::int32_t>(value));
}

}  // namespace orvek

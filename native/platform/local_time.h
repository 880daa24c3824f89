#pragma once
// The wall clock's time of day in the user's time zone, for screens that show
// a clock.
#include <cstdint>
#include <optional>

namespace orvek {

struct LocalTime {
  std::int32_t hour = 0;    // 0..23
  std::int32_t minute = 0;  // 0..59
  std::int32_t second = 0;  // 0..60
};

// The seconds since 1970 of the system clock converted to local time; empty
// when the conversion fails.
std::optional<LocalTime> local_time_now();

}  // namespace orvek

#include "platform/monotonic_clock.h"

#include <time.h>

namespace orvek {

std::uint64_t monotonic_nanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // Widening before the multiplication keeps it in 64 bits: 2 s and 5 ns give 2000000005.
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace orvek

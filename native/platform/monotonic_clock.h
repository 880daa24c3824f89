#pragma once
// A clock that never steps backwards, for temporary file names and timing.
#include <cstdint>

namespace orvek {

// Nanoseconds since an arbitrary fixed point (boot); never decreases.
std::uint64_t monotonic_nanoseconds();

}  // namespace orvek

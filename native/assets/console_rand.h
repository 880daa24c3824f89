#pragma once
// The console game's random generator. It is the only random source of the
// carried-over routines and the game's behaviour depends on its exact sequence;
// the room event interpreter reseeds it.
#include <cstdint>

namespace orvek {

// 1 when the program starts.
extern std::uint32_t console_seed;

// Next value, 0 to 2147483647.
inline std::int32_t console_rand() {
  console_seed = console_seed * 1103515245u + 12345u;
  return static_cast<std::int32_t>(console_seed & 0x7FFFFFFFu);
}

// Next value as a fraction in [0, 1): the value divided by 2^31, in double
// precision.
inline double console_rand_unit() { return static_cast<double>(console_rand()) / 2147483648.0; }

inline void console_srand(std::uint32_t seed) { console_seed = seed; }

}  // namespace orvek

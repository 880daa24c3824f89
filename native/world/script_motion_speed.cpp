/*
 * Turns a script's speed index into a motion rate through a fixed table, refusing indexes past its
 * end.
 */
#include "world/script_motion_speed.h"

#include <array>
#include <stdexcept>

namespace orvek {

std::uint32_t script_motion_speed(std::uint32_t index) {
  // 65536 is the normal rate; most entries are 65536 / k, truncated.
  static constexpr std::array<std::uint32_t, kScriptMotionSpeeds> kRates{
      32768, 65536, 65536, 32768, 21845, 16384, 13107, 10922, 32768, 16384, 10922, 8192, 6553,
      5461,  9362,  8192,  7281,  6553,  5957,  5461,  4681,  4096,  3640,  3276,  2978, 2730};
  if (index >= kRates.size()) throw std::runtime_error("script motion speed outside original table");
  // Index 4 gives 21845, or 65536 / 3: one frame every three ticks.
  return kRates[index];
}

}  // namespace orvek

/*
 * Keeps shared effect values in function-local statics, handed out by reference for callers to
 * change.
 */
#include "effects/effect_globals.h"

namespace orvek {

std::uint32_t& effect_blood_pool_counter() {
  static std::uint32_t counter = 0;
  return counter;
}

float& effect_127_level() {
  static float level = 0;
  return level;
}

}  // namespace orvek

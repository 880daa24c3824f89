/*
 * Holds the single wind record the weather effects share.
 */
#include "effects/effect_wind.h"

namespace orvek {

EffectWind& effect_wind_state() {
  static EffectWind wind;
  return wind;
}

}  // namespace orvek

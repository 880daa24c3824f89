/*
 * Both steps report through effect_report, clear the work's flg and return false, so neither is
 * drawn that frame.
 */
#include "enemies/en21_effect_steps.h"

#include "effects/effect_hooks.h"

namespace orvek {

bool en21_effect_fade_step(EffectCompactWork& work) {
  effect_report("en21_effect_fade_step: not built yet");
  work.flg = 0;
  return false;
}

bool en21_effect_burst_step(EffectCompactWork& work) {
  effect_report("en21_effect_burst_step: not built yet");
  work.flg = 0;
  return false;
}

}  // namespace orvek

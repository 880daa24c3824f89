/*
 * Keeps one zero-initialised mirror record, built on the first call.
 */
#include "effects/effect_mirror_state.h"

namespace orvek {

EffectMirrorState& effect_mirror_state() {
  static EffectMirrorState state;
  return state;
}

}  // namespace orvek

#pragma once
// The mirror plane the effect code keeps for the room's mirror pass.
//
// Stand-in: the plane stays undefined (all zero) until the effect subsystem
// builds the mirror, so the reflection cannot be made and no mirror is on.
#include "assets/matrix.h"

namespace orvek {

struct EffectMirrorState {
  NJS_PLANE plane{};  // a point on the mirror and its normal
};

// The one mirror record of the running game.
EffectMirrorState& effect_mirror_state();

}  // namespace orvek

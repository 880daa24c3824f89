#pragma once
// The mirror plane the effect code keeps for the room's mirror pass: its
// point and normal, written by the mirror effect and read by the billboard
// draw and the scene build. All zero (no mirror can be made) until a mirror
// effect runs.
#include "assets/matrix.h"

namespace orvek {

struct EffectMirrorState {
  NJS_PLANE plane{};  // a point on the mirror and its normal
};

// The one mirror record of the running game.
EffectMirrorState& effect_mirror_state();

}  // namespace orvek

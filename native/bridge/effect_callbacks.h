#pragma once
// The world's answers to the effect routines: the EffectCallbacks record the
// player pass installs, every member a lambda that captures only the World.
#include "effects/effect_hooks.h"

namespace orvek {

class World;

// A complete record of the world's effect services.
EffectCallbacks make_effect_callbacks(World& world);

}  // namespace orvek

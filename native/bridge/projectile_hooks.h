#pragma once
// The world's answers to the bolt, arrow and mucus effects: the ProjectileHooks
// the player pass installs, and the host record the bow routines get.
#include <cstdint>

#include "effects/effect_hooks.h"

namespace orvek {

class World;

// The 14 projectile hooks, each a lambda that captures only the World.
ProjectileHooks make_world_hook_set(World& world);

}  // namespace orvek

#pragma once
// The world's answers to the bolt, arrow and mucus effects: the WorldHookSet
// the player pass installs, and the host record the bow routines get.
#include <cstdint>

#include "bridge/weapon_host_records.h"
#include "effects/effect_hooks.h"
#include "player/weapon_routines.h"

namespace orvek {

class World;

// The host record of one bow call on this world (its damage tables are
// null until the weapon code brings them).
FlyHost fly_host(World& world);

// The 14 projectile hooks, each a lambda that captures only the World.
WorldHookSet make_world_hook_set(World& world);

}  // namespace orvek

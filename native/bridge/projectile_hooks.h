#pragma once
// The world's answers to the bolt, arrow and mucus effects: the WorldHookSet
// the player pass installs, and the record the bow routines get from it.
#include <cstdint>

#include "bridge/weapon_host_records.h"
#include "effects/effect_hooks.h"

struct ORVEK_ENEMY_TABLE;

namespace orvek {

class World;

// What the bow routines reach the world through, in this order; it lives on
// the caller's stack for one call.
struct FlyHost {
  World* world = nullptr;
  // 1 when the capsule from segment[0..2] to segment[3..5] touches a wall.
  std::int32_t (*check_wall_sphere)(void* world, const float* segment, std::int32_t flags) = nullptr;
  // Adds the text to the world's gap set.
  void (*report)(void* world, const char* text) = nullptr;
  // The near, middle and far enemy damage tables (null until the weapon
  // code brings them).
  const void* damage_near = nullptr;
  const void* damage_middle = nullptr;
  const void* damage_far = nullptr;
};

// The host record of one bow call on this world.
FlyHost fly_host(World& world);

// The bolt's hit test against the enemies and its damage. Stand-ins until
// the bow code exists: each reports "<routine>: not built yet" through the
// host and does nothing (the hit test answers 0, no hit).
std::int32_t gkCheckFlyAtari(ORVEK_ENEMY_TABLE* table, const ORVEK_GA_WORK& work, std::int32_t n,
                             const FlyHost& host);
void gkSetBowDamage(ORVEK_ENEMY_TABLE* table, const FlyHost& host);

// The 14 projectile hooks, each a lambda that captures only the World.
WorldHookSet make_world_hook_set(World& world);

}  // namespace orvek

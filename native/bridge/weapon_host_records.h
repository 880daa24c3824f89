#pragma once
// What the world hands the weapon routines for a single call (a flying
// shot, the nearest-target search, a scripted gun fire or case): the
// combat service block (player/combat_services.h) filled with world
// callbacks, the table block, the system record and, in the request form,
// the link of the firing entity. Each lives on the caller's stack for
// exactly one call into the weapon code; nothing keeps a pointer to it
// afterwards.
#include <cstdint>

#include "player/combat_records.h"
#include "player/combat_services.h"

namespace orvek {

class World;

// The context of a request-form service block: the world and the entity
// whose joint fires (kind 0 the player, 1 a character), so that the effects
// it starts hang on that entity.
struct WeaponRequestContext {
  World* world = nullptr;
  std::int32_t link_kind = 0;
  std::int32_t link_index = 0;
};

}  // namespace orvek

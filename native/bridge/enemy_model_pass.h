#pragma once
// Posing enemy models from their works: gkCalcModel finds a work's root
// matrix (its own place, a parent's or the player's node, or the entity it
// hangs from) and poses its model's node tree or its window of it.
#include "enemies/enemy_work.h"

// The service-table form (ORVEK_ENEMY_SERVICES slot 24): the current world's
// entity that holds the work.
void gkCalcModel(ORVEK_ENEMY_WORK* work);

namespace orvek {

class World;
struct WorldEntity;

using ::gkCalcModel;

// Poses the entity's work; every state it cannot pose from is filed among
// the world's gaps and leaves the matrices as they were. Returns 0.
int gkCalcModel(World& world, WorldEntity& entity);

}  // namespace orvek

// The partner's side of an enemy's target choice. Until the partner is part
// of the program every enemy targets player 1, and the choice is filed among
// the world's gaps as not built.
#include "world/world.h"

namespace orvek {

void World::choose_enemy_target(ORVEK_ENEMY_WORK*) { report("World::choose_enemy_target: not built yet"); }

}  // namespace orvek

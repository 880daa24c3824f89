// The floor the player stands on, as the host records it each tick. Not
// built yet: each call is noted among the world's gaps.
#include "world/world.h"

namespace orvek {

void World::update_player_floor(std::int32_t) { report("World::update_player_floor: not built yet"); }

}  // namespace orvek

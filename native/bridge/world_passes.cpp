#include "bridge/world_passes.h"

#include "world/world.h"

namespace orvek {

void World::frame_pass() {
  position_pass();
  gkObjLinkSetObjPly(*this);
}

// The position pass and the player pass come with their own parts of the
// bridge. Until then the position pass runs the enemy pass, its part that
// exists, and both file themselves among the gaps.
void World::position_pass() {
  report("World::position_pass: not built yet");
  enemy_pass();
}

void gkObjLinkSetObjPly(World& world) { world.report("gkObjLinkSetObjPly: not built yet"); }

}  // namespace orvek

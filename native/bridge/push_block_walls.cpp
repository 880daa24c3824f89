// World::sync_push_block_walls: the push blocks' positions handed to the
// push-block module and the collision walls refreshed.
//
// Stand-in: the block positions and the wall refresh come with the bridge's
// wall part; until then a world with a push-block module reports the sync as
// not built yet, and one without has nothing to sync.
#include "world/world.h"

namespace orvek {

void World::sync_push_block_walls() {
  if (push_blocks) report("World::sync_push_block_walls: not built yet");
}

}  // namespace orvek

// The bridge's wall part: World::refresh_collision_walls folds the walls that
// carried-over code and the room objects add into the collision query set;
// World::sync_push_block_walls hands the push blocks' positions to the
// push-block module first.
//
// Stand-in: handing the block positions to the module comes with the
// module's wall interface; until then a world with a push-block module
// reports the sync as not built yet. The refresh itself is whole.
#include "player/player_push.h"
#include "world/world.h"

namespace orvek {

void World::refresh_collision_walls() {
  std::vector<CollisionWall> other = wall_list;
  if (push_blocks) {
    const std::vector<CollisionWall> blocks = push_blocks->block_walls();
    other.insert(other.end(), blocks.begin(), blocks.end());
  }
  other.insert(other.end(), moving_walls.begin(), moving_walls.end());
  wall_set->rebuild(room_walls, room_height, other);
  extra_walls.clear();
  if (push_blocks)
    for (const CompactWall& area : push_blocks->push_areas()) extra_walls.push_back(area.to_wall());
}

void World::sync_push_block_walls() {
  if (push_blocks) report("World::sync_push_block_walls: not built yet");
  refresh_collision_walls();
}

}  // namespace orvek

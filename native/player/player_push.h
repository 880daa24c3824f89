#pragma once
// The push-block module of a room: the blocks the player can push, their
// walls and the push motion. The World owns one when its room has blocks.
//
// Stand-in: a module with no blocks until the player subsystem builds the
// module; the World can already own and release one, and the collision reads
// the module's walls and areas through the functions below, which the module
// overrides (tests give them a fake).
#include <vector>

#include "world/collision_wall.h"

namespace orvek {

class PlayerPush {
 public:
  virtual ~PlayerPush() = default;

  // The blocks' own walls, two per block, in block order.
  virtual std::vector<CollisionWall> block_walls() const { return {}; }
  // The push areas, one per block, four units larger than the block.
  virtual std::vector<CompactWall> push_areas() const { return {}; }
  // The stair areas, two per block.
  virtual std::vector<CompactWall> stair_areas() const { return {}; }
};

}  // namespace orvek

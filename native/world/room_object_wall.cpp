// gkObj008: a room object that carries a collision box. On its first frame
// the object gets a wall of its own in moving_walls; on later frames the
// wall follows node 0 of the object's model as it stood one frame earlier,
// since the node matrix is taken only at the end of each step.
#include <cstring>

#include "world/room_objects.h"

namespace orvek {
namespace {

constexpr std::uint32_t kWallRequested = 0x100000;  // object_flags
constexpr std::uint32_t kObjectWallFlags = 0x81;    // active, and the object-wall bit
// The box: 12 x 20 x 22 units, its corner 6 and 11 units off the object.
constexpr float kWallOffsetX = 6.0f, kWallOffsetZ = 11.0f;
constexpr float kWallWidth = 12.0f, kWallHeight = 20.0f, kWallDepth = 22.0f;
// Floor level L stands at entry L + 2 of the floor height table.
constexpr std::int64_t kFloorHeightBias = 2;

}  // namespace

void gkObj008(World& world) {
  bool walls_changed = false;
  for_each_running_object(world, kObjectMovingWall, [&](std::uint32_t index, WorldEntity& e) {
    if (!e.wall_assigned && !(e.object_flags & kWallRequested)) {
      CollisionWall wall;
      wall.flags = kObjectWallFlags;
      wall.floor = e.floor_level;
      wall.x = e.position.x - kWallOffsetX;
      wall.y = world.floor_heights.at(static_cast<std::size_t>(std::int64_t(e.floor_level) + kFloorHeightBias));
      wall.z = e.position.z - kWallOffsetZ;
      wall.width = kWallWidth;
      wall.height = kWallHeight;
      wall.depth = kWallDepth;
      e.object_flags |= kWallRequested;
      e.wall_origin = e.position;
      e.wall_index = static_cast<std::int32_t>(world.moving_walls.size());
      world.moving_walls.push_back(wall);
      e.wall_assigned = 1;
      walls_changed = true;
    } else if (e.wall_assigned && e.wall_index >= 0 &&
               static_cast<std::size_t>(e.wall_index) < world.moving_walls.size()) {
      if (!e.model_matrix_valid) {
        world.report("gkObj008: owP[0] vor dem ersten gkCalcModel");
      } else {
        CollisionWall& wall = world.moving_walls[static_cast<std::size_t>(e.wall_index)];
        wall.x = e.model_matrix[12] - kWallOffsetX;
        wall.y = e.model_matrix[13];
        wall.z = e.model_matrix[14] - kWallOffsetZ;
        walls_changed = true;
      }
    } else {
      // Requested (or given an index that no longer names a wall) without a
      // wall to move.
      e.wall_assigned = 1;
      world.report("gkObj008: flg 0x100000 ohne zugeteiltes mwalp[ct0]");
    }
    const EntityMatrix node0 = world.entity_matrix(kEntityObject, index, 0);
    if (node0.valid) {
      std::memcpy(e.model_matrix, node0.matrix.m, sizeof e.model_matrix);
      e.model_matrix_valid = 1;
    }
  });
  if (walls_changed) world.refresh_collision_walls();
}

}  // namespace orvek

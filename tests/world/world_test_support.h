#pragma once
// Short builders of wall records for the collision tests.
#include <cstdint>
#include <vector>

#include "world/collision_wall.h"

namespace world_test {

// An active wall of the shape with its corner, base height and extents.
inline orvek::CollisionWall wall(std::uint32_t shape, float x, float y, float z, float width, float height,
                                 float depth, std::uint32_t direction = 0) {
  orvek::CollisionWall w;
  w.flags = orvek::kWallActive;
  w.shape = shape;
  w.direction = direction;
  w.x = x;
  w.y = y;
  w.z = z;
  w.width = width;
  w.height = height;
  w.depth = depth;
  return w;
}

inline orvek::CollisionWall with_attribute(orvek::CollisionWall w, std::uint32_t attribute, std::int32_t floor = 0) {
  w.attribute = attribute;
  w.floor = floor;
  return w;
}

inline orvek::CollisionWall inactive(orvek::CollisionWall w) {
  w.flags &= ~orvek::kWallActive;
  return w;
}

}  // namespace world_test

#pragma once
// Point queries over wall lists: the ground under a point and the first wall
// that a standing body touches. Lists are scanned linearly in order; nothing
// is allocated.
#include <cstdint>
#include <span>

#include "world/collision_wall.h"

namespace orvek {

// The state of one ground search over one or more lists: the nearest surface
// at or below the point (a ramp also from slightly above).
struct GroundQuery {
  NJS_VECTOR point{};
  float default_height = 0;
  float best = 10000.0f;     // distance from the point down to the best surface so far
  float ground = -1000.0f;   // the height found
  std::uint32_t list = 0;    // the winner's list id and index
  std::uint64_t index = 0;
  bool found = false;
  // A ramp whose direction is not 0..3 offers no surface instead of throwing
  // "ATR ramp direction outside 0..3" (for searches that raise nothing).
  bool skip_bad_ramps = false;

  // One pass over a list; a wall wins only when strictly nearer than every
  // wall before it (in this list and in the lists scanned earlier).
  void scan_walls(std::span<const CollisionWall> walls, std::uint32_t list_id);
  void scan_compact_walls(std::span<const CompactWall> walls, std::uint32_t list_id);
};

// Ground height under point over walls: -1000.0 when nothing lies below it
// (within 10000 units). The index out, when given, receives the winner's
// index or -1.
float wall_ground_height(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& point,
                         std::int64_t* index = nullptr);

// The first wall in list order that a body of the radius standing at point,
// reaching step above its feet, touches; nothing is ranked by distance.
WallHit find_wall_hit(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& point,
                      std::uint32_t flags, float radius, float step);

// The same, and with flag 0x200 it skips walls whose attribute has 0x20
// (ramps excepted).
WallHit find_wall_hit_ex(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& point,
                         std::uint32_t flags, float radius, float step);

}  // namespace orvek

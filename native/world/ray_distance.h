#pragma once
// How far along a ray the first vertical wall begins (the third-person camera
// pulls in before walls with it), and the ground height under a point.
#include <cstdint>
#include <span>

#include "world/collision_wall.h"

namespace orvek {

// Any floor level, for collision_ray_distance.
inline constexpr std::int32_t kAnyFloor = -32768;

// The ray parameter t (in units of the direction's length) at which the
// nearest wall of shapes 0..5 is entered, or maximum when none is entered
// before it; 0 when the origin is inside a wall. Floor-bound walls take part
// only on their floor (or for kAnyFloor).
float collision_ray_distance(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& origin,
                             const NJS_VECTOR& direction, float maximum, std::int32_t floor, std::uint32_t flags);

// wall_ground_height without the index: -1000.0 when nothing is below. It
// raises nothing: a ramp whose direction is not 0..3 offers no surface.
float ground_height_at(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& point);

}  // namespace orvek

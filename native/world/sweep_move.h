#pragma once
// Swept movement of a circular body through vertical walls (boxes, cylinders
// and triangle prisms; ramps and slabs take no part): the body walks from
// start to target in sub-steps of at most a quarter of its radius and is
// pushed out of every wall it overlaps. Its height is interpolated, never pushed.
#include <cstdint>
#include <span>

#include "world/collision_wall.h"

namespace orvek {

// The position reached. floor_heights is the room's floor height table (level
// L at entry L + 2); entries 0 to 30 decide the floor level of each sub-step.
// Throws "nonfinite collision input", "invalid collision dimensions" (radius
// or step not positive, default height negative) or "movement too large"
// (more than 4096 sub-steps) before moving.
NJS_VECTOR collision_sweep_move(std::span<const CollisionWall> walls, float default_height,
                                std::span<const float, 32> floor_heights, const NJS_VECTOR& start,
                                const NJS_VECTOR& target, float radius, float step, std::uint32_t flags,
                                std::uint32_t flags2);

// Pushes the circle at p (x and z) out of the polygon of count corners; true
// when it moved.
bool push_circle_out_of_polygon(NJS_VECTOR& p, const XzPoint* corners, int count, float radius);

}  // namespace orvek

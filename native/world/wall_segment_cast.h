#pragma once
// The segment cast of the wall module: where a segment first enters a wall
// of a list, behind the bridge's line services, the turning room objects and
// the combat code. A cheap broad test per wall (box, capsule or triangle
// bounds against the cast's thin capsule) gates the face tests; every hit
// shortens the capsule, so later walls are tested against the nearer part.
#include <cstdint>
#include <span>

#include "world/collision_wall.h"

namespace orvek {

// The segment from origin to origin + displacement.
struct SegmentCast {
  NJS_VECTOR origin{};
  NJS_VECTOR displacement{};
};

// True on a hit. distance receives the distance of the nearest face crossing
// from the origin (|displacement| without a hit), point that crossing (the
// segment's end without a hit), index the hit wall's index (-1 without a
// hit); every output is optional. Flags 0x400 skip the wall shapes 1, 3
// and 5. Faces are moved 0.1 into the solid and tested on the whole line,
// behind the origin too, so a cast starting inside a wall may hit a face
// behind it.
bool walls_sweep_sphere(std::span<const CollisionWall> walls, float default_height, const SegmentCast& query,
                        std::uint32_t flags, float* distance = nullptr, NJS_VECTOR* point = nullptr,
                        std::int32_t* index = nullptr);

}  // namespace orvek

#pragma once
// Does a capsule, or a thin probe between two points, touch any wall of a
// list? Walls are visited in list order and the first one touched answers.
// Ramps (shape 6) are never touched; the radius plays no part for triangles.
#include <cstdint>
#include <span>
#include <vector>

#include "world/collision_primitives.h"

namespace orvek {

// Wall attribute bits of these tests.
inline constexpr std::uint32_t kWallProbeInvisible = 0x10;  // skipped by probes

// Caller flag of collision_probe_point: probing is on.
inline constexpr std::uint32_t kProbeEnabled = 0x4;

enum class CapsuleTestMode : std::uint8_t {
  probe = 0,    // skips probe-invisible walls and the wall shapes 1, 3 and 5
  capsule = 1,  // flags 0x400 skip shapes 1, 3, 5; flags 0x40000000 skip attribute 0x2000000
};

// Whether the capsule from a to b of radius r touches an active wall.
bool walls_capsule_test(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& a,
                        const NJS_VECTOR& b, float r, CapsuleTestMode mode, std::uint32_t flags);

// The capsule mode of walls_capsule_test.
bool walls_hit_sphere(std::span<const CollisionWall> walls, float default_height, const Capsule& capsule,
                      std::uint32_t flags);

// Appends to out, in list order, every wall that some capsule lying inside
// the box lo..hi (each capsule's segment grown by its radius) could touch in
// the capsule mode under flags: the walls that mode skips, ramps and walls
// clear of the box are left out, so the capsules answer against out as they
// answer against the whole list. A box with a NaN corner keeps every wall.
void walls_near_box(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& lo,
                    const NJS_VECTOR& hi, std::uint32_t flags, std::vector<CollisionWall>& out);

// 0 unless flags has 0x4; then -28 when the probe from a to b (radius 0.1)
// touches a wall, else 0.
int collision_probe_point(std::span<const CollisionWall> walls, float default_height, std::uint32_t flags,
                          const NJS_VECTOR& a, const NJS_VECTOR& b);

}  // namespace orvek

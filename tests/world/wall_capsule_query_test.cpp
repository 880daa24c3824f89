// Capsules and probes against wall lists: the shape filters of the two modes,
// the attribute filters, default heights, ramps that never stop a capsule,
// triangles that ignore the radius and hanging boxes with their lowered top.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "world/wall_capsule_query.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using world_test::inactive;
using world_test::wall;
using world_test::with_attribute;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kDefault = 20;

const CollisionWall kBox = wall(kWallBox, 0, 0, 0, 10, 5, 10);
const CollisionWall kRoundWall = wall(kWallCylinderWall, 20, 0, 0, 3, 5, 0);
const CollisionWall kRamp = wall(kWallRamp, 40, 0, 0, 10, 5, 10, 0);
const CollisionWall kTriangle = wall(kWallTriangle, 60, 0, 0, 10, 5, 10, 0);
const CollisionWall kHanging = wall(kWallSlab, 80, 10, 0, 10, -3, 10);

// A horizontal segment across x = x0 at height y and depth z.
Capsule across_x(float x0, float y, float z, float r) { return {{x0 - 5, y, z}, {x0 + 5, y, z}, r}; }

TEST(WallsHitSphere, Cases) {
  struct Case {
    const char* name;
    std::vector<CollisionWall> walls;
    Capsule capsule;
    std::uint32_t flags;
    bool hit;
  } cases[] = {
      {"through a box", {kBox}, across_x(0, 2, 5, 0.5f), 0, true},
      {"beside a box", {kBox}, across_x(0, 2, 11, 0.5f), 0, false},
      {"resting against a round wall", {kRoundWall}, {{20, 2, 3.4f}, {20, 2, 8}, 0.5f}, 0, true},
      {"the same with flags 0x400", {kRoundWall}, {{20, 2, 3.4f}, {20, 2, 8}, 0.5f}, 0x400, false},
      {"a ramp never stops it", {kRamp}, across_x(45, 2, 5, 1), 0, false},
      {"height 0 takes the default", {wall(kWallBox, 0, 0, 0, 10, 0, 10)}, across_x(5, 15, 5, 0.5f), 0, true},
      {"above a box of height 5", {kBox}, across_x(5, 15, 5, 0.5f), 0, false},
      {"attribute 0x2000000 under 0x40000000", {with_attribute(kBox, 0x2000000)}, across_x(0, 2, 5, 0.5f), 0x40000000, false},
      {"attribute 0x2000000 without the flag", {with_attribute(kBox, 0x2000000)}, across_x(0, 2, 5, 0.5f), 0, true},
      {"probe-invisible walls stop capsules", {with_attribute(kBox, 0x10)}, across_x(0, 2, 5, 0.5f), 0, true},
      {"a segment crossing a triangle's diagonal plane", {kTriangle}, {{58, 2, 3}, {64, 2, 3}, 0}, 0, true},
      {"a triangle ignores the radius", {kTriangle}, {{58, 2, -1}, {72, 2, -1}, 5}, 0, false},
      {"a segment starting inside a triangle", {kTriangle}, {{61, 2, 1}, {61, 2, 2}, 0}, 0, false},
      {"under a hanging box", {kHanging}, {{85, 8.5f, 5}, {85, 6.5f, 5}, 0}, 0, true},
      {"in the lowered 0.1 of its top", {kHanging}, {{85, 9.95f, 5}, {85, 9.95f, 6}, 0}, 0, false},
      {"inactive walls", {inactive(kBox)}, across_x(0, 2, 5, 0.5f), 0, false},
      {"shape 8", {wall(8, 0, 0, 0, 10, 5, 10)}, across_x(0, 2, 5, 0.5f), 0, false},
      {"the second wall touches", {kRamp, kBox}, across_x(0, 2, 5, 0.5f), 0, true},
      {"a point inside a box", {kBox}, {{0.5f, 2, 5}, {0.5f, 2, 5}, 0}, 0, true},
      {"a point exactly on a face is rejected by the strict bounds", {kBox}, {{0, 2, 5}, {0, 2, 5}, 0}, 0, false},
      {"a NaN end", {kBox}, {{kNaN, 2, 5}, {50, 2, 50}, 0.5f}, 0, false},
      {"a NaN end, the other inside", {kBox}, {{kNaN, 2, 5}, {5, 2, 5}, 0.5f}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(walls_hit_sphere(c.walls, kDefault, c.capsule, c.flags), c.hit);
    EXPECT_EQ(walls_capsule_test(c.walls, kDefault, c.capsule.p0, c.capsule.p1, c.capsule.radius,
                                 CapsuleTestMode::capsule, c.flags),
              c.hit);
  }
}

TEST(CollisionProbePoint, Cases) {
  const NJS_VECTOR a{-5, 2, 5}, b{5, 2, 5};
  struct Case {
    const char* name;
    CollisionWall wall;
    std::uint32_t flags;
    int result;
  } cases[] = {
      {"probing off: 0 even through a wall", kBox, 0, 0},
      {"probing off with every other bit", kBox, ~0x4u, 0},
      {"through a box", kBox, 0x4, -28},
      {"through a box wall", wall(kWallBoxWall, 0, 0, 0, 10, 5, 10), 0x4, 0},
      {"through a probe-invisible box", with_attribute(kBox, 0x10), 0x4, 0},
      {"flags 0x40000000 do not filter probes", with_attribute(kBox, 0x2000000), 0x40000004, -28},
      {"a box 0.05 beside the probe (radius 0.1)", wall(kWallBox, -5, 0, 5.05f, 10, 5, 10), 0x4, -28},
      {"a box 0.15 beside it", wall(kWallBox, -5, 0, 5.15f, 10, 5, 10), 0x4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CollisionWall> walls{c.wall};
    EXPECT_EQ(collision_probe_point(walls, kDefault, c.flags, a, b), c.result);
  }
}

}  // namespace

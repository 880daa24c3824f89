// The ray distance to the first vertical wall and the ground wrapper.
#include <gtest/gtest.h>

#include <vector>

#include "world/ray_distance.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using world_test::inactive;
using world_test::wall;
using world_test::with_attribute;

// One row of the ray table: the arguments passed to collision_ray_distance and the distance it
// must return. The rows are filled by position, so the field order here must match the order of
// values in each row.
struct RayCase {
  const char* name;
  std::vector<CollisionWall> walls;
  // The direction need not be of unit length, since the result counts in multiples of it: with (2,
  // 0, 0) a side 10 away is reached at 5. A zero direction is allowed too, and gives 0 inside a
  // box and the maximum outside.
  NJS_VECTOR origin, direction;
  // Doubles as the answer for a miss, so a row expecting 100 with a maximum of 100 means that no
  // wall stopped the ray.
  float maximum;
  // Matters just for walls whose attribute has bit 1 set: such a wall on floor 3 stops a ray given
  // 3 or kAnyFloor, but not one given 4.
  std::int32_t floor;
  // Bits that leave walls out: 0x400 drops kWallBoxWall but keeps kWallBox, and 0x40000000 drops
  // walls with attribute 0x2000000.
  std::uint32_t flags;
  float t;
};

TEST(CollisionRayDistance, EntryParameters) {
  const CollisionWall box = wall(kWallBox, 10, 0, -5, 10, 20, 10);  // x 10..20, z -5..5, y 0..20
  // Spans x 4..6, in front of the other box. Its row lists it second, so a search that stopped at
  // the first wall hit would answer 10 instead of 4.
  const CollisionWall near_box = wall(kWallBox, 4, 0, -5, 2, 20, 10);
  // Centre x 10 and radius 3, so a ray along z 0 enters at 10 - 3 = 7, while one at z 4 passes
  // outside the radius.
  const CollisionWall post = wall(kWallCylinder, 10, 0, 0, 3, 20, 0);
  const NJS_VECTOR east{1, 0, 0};
  const RayCase cases[] = {
      {"nothing: the maximum", {}, {0, 5, 0}, east, 100, kAnyFloor, 0, 100},
      {"a box side", {box}, {0, 5, 0}, east, 100, kAnyFloor, 0, 10},
      {"units of the direction's length", {box}, {0, 5, 0}, {2, 0, 0}, 100, kAnyFloor, 0, 5},
      {"beyond the maximum", {box}, {0, 5, 0}, east, 8, kAnyFloor, 0, 8},
      {"starting inside", {box}, {15, 5, 0}, east, 100, kAnyFloor, 0, 0},
      {"the nearer box though later", {box, near_box}, {0, 5, 0}, east, 100, kAnyFloor, 0, 4},
      {"pointing away", {box}, {0, 5, 0}, {-1, 0, 0}, 100, kAnyFloor, 0, 100},
      {"parallel to a side, outside", {box}, {0, 5, 6}, east, 100, kAnyFloor, 0, 100},
      {"parallel along the side line", {box}, {0, 5, 5}, east, 100, kAnyFloor, 0, 10},
      {"horizontal above the top", {box}, {0, 21, 0}, east, 100, kAnyFloor, 0, 100},
      {"horizontal below the base", {box}, {0, -1, 0}, east, 100, kAnyFloor, 0, 100},
      {"falling in through the top", {box}, {15, 30, 0}, {0, -1, 0}, 100, kAnyFloor, 0, 10},
      {"rising in through the base", {box}, {15, -10, 0}, {0, 1, 0}, 100, kAnyFloor, 0, 10},
      {"falling past the wall", {box}, {0, 45, 0}, {1, -1, 0}, 100, kAnyFloor, 0, 100},
      {"sloping in through a side", {box}, {0, 0, 0}, {1, 1, 0}, 100, kAnyFloor, 0, 10},
      {"height 0 takes the default", {wall(kWallBox, 10, 0, -5, 10, 0, 10)}, {0, 40, 0}, east, 100, kAnyFloor, 0,
       10},
      {"a cylinder", {post}, {0, 5, 0}, east, 100, kAnyFloor, 0, 7},
      {"a cylinder missed", {post}, {0, 5, 4}, east, 100, kAnyFloor, 0, 100},
      {"vertical inside a cylinder", {post}, {11, 30, 1}, {0, -1, 0}, 100, kAnyFloor, 0, 10},
      {"vertical outside a cylinder", {post}, {14, 30, 0}, {0, -1, 0}, 100, kAnyFloor, 0, 100},
      {"a triangle's hypotenuse", {wall(kWallTriangle, 0, 0, 0, 10, 20, 10)}, {10, 5, 10}, {-1, 0, -1}, 100,
       kAnyFloor, 0, 5},
      {"a negative triangle", {wall(kWallTriangle, 0, 0, 0, -10, 20, -10, 3)}, {-10, 5, -10}, {1, 0, 1}, 100,
       kAnyFloor, 0, 5},
      {"ramps and slabs take no part",
       {wall(kWallRamp, 10, 0, -5, 10, 20, 10), wall(kWallSlab, 10, 10, -5, 10, -20, 10)}, {0, 5, 0}, east, 100,
       kAnyFloor, 0, 100},
      {"inactive walls", {inactive(box)}, {0, 5, 0}, east, 100, kAnyFloor, 0, 100},
      {"0x400 skips box walls", {wall(kWallBoxWall, 10, 0, -5, 10, 20, 10)}, {0, 5, 0}, east, 100, kAnyFloor, 0x400,
       100},
      {"0x400 keeps boxes", {box}, {0, 5, 0}, east, 100, kAnyFloor, 0x400, 10},
      {"attribute 0x2000000 under 0x40000000", {with_attribute(box, 0x2000000)}, {0, 5, 0}, east, 100, kAnyFloor,
       0x40000000, 100},
      {"attribute 0x2000000 otherwise", {with_attribute(box, 0x2000000)}, {0, 5, 0}, east, 100, kAnyFloor, 0, 10},
      {"floor-bound: its floor", {with_attribute(box, 1, 3)}, {0, 5, 0}, east, 100, 3, 0, 10},
      {"floor-bound: another floor", {with_attribute(box, 1, 3)}, {0, 5, 0}, east, 100, 4, 0, 100},
      {"floor-bound: any floor", {with_attribute(box, 1, 3)}, {0, 5, 0}, east, 100, kAnyFloor, 0, 10},
      {"not floor-bound: any floor argument", {with_attribute(box, 0, 3)}, {0, 5, 0}, east, 100, 4, 0, 10},
      // A wall of no width clips the ray by its line alone, wherever along it.
      {"a box of no width", {wall(kWallBox, 10, 0, 20, 0, 20, 10)}, {0, 5, 0}, east, 100, kAnyFloor, 0, 10},
      {"a zero direction inside", {box}, {15, 5, 0}, {0, 0, 0}, 100, kAnyFloor, 0, 0},
      {"a zero direction outside", {box}, {0, 5, 0}, {0, 0, 0}, 100, kAnyFloor, 0, 100},
  };
  for (const RayCase& c : cases) {
    // The default height of 50 stands in for a wall height of 0: the row with its origin at y 40
    // hits only because of it, as a top at 20 would lie below the ray.
    EXPECT_FLOAT_EQ(collision_ray_distance(c.walls, 50, c.origin, c.direction, c.maximum, c.floor, c.flags), c.t)
        << c.name;
  }
}

TEST(GroundHeightAt, IsTheGroundSearchWithoutTheIndex) {
  const std::vector<CollisionWall> walls = {wall(kWallBox, 0, 0, 0, 10, 5, 10)};
  // The point at y 9 is above the box top at 0 + 5, so that top is the ground.
  EXPECT_EQ(ground_height_at(walls, 50, {5, 9, 5}), 5);
  // x 15 is outside the box's 0..10, and -1000 is the answer when no surface lies under the point,
  // as with an empty list.
  EXPECT_EQ(ground_height_at(walls, 50, {15, 9, 5}), -1000);
  EXPECT_EQ(ground_height_at({}, 50, {5, 9, 5}), -1000);
  // It raises nothing: a ramp of a bad direction offers no surface.
  const std::vector<CollisionWall> with_bad_ramp = {wall(kWallBox, 0, 0, 0, 10, 5, 10),
                                                    wall(kWallRamp, 0, 0, 0, 10, 8, 10, 4)};
  // The ramp covers the same x and z range as the box, so the point is over both, and the box must
  // still supply the ground.
  EXPECT_EQ(ground_height_at(with_bad_ramp, 50, {5, 9, 5}), 5);
}

}  // namespace

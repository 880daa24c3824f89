// The ground under a point and the first wall a standing body touches, over
// lists of every shape, with the tie rules and the strict and inclusive bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/expect.h"
#include "world/wall_queries.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using world_test::inactive;
using world_test::wall;
using world_test::with_attribute;

// A row expects either a height together with the position of its wall in the row's own list, or
// the pair -1000 and -1 when no surface qualifies.
struct GroundCase {
  const char* name;
  std::vector<CollisionWall> walls;
  NJS_VECTOR p;
  float ground;
  std::int64_t index;
};

TEST(WallGroundHeight, SurfacesOfEveryShape) {
  const CollisionWall box = wall(kWallBox, 0, 0, 0, 10, 5, 10);
  // The surface of a slab is its own y, here 10; the height of -3 does not move it.
  const CollisionWall slab = wall(kWallSlab, 0, 10, 0, 10, -3, 10);
  // Direction 0 climbs along x, 10 up over a run of 10, so the surface height equals x: 5 at x = 5
  // and 7 at x = 7.
  const CollisionWall ramp = wall(kWallRamp, 0, 0, 0, 10, 10, 10, 0);
  // The reach downward is strict: from 10005 the top at 5 is exactly 10000 away and is lost, from
  // 10004.5 it is 9999.5 away and is found. In the row where the snap wins, the box top lies 1
  // below y = 6 and the ramp 1 above it. Plain distances would tie and leave the win with the
  // earlier box, so a snapped ramp has to rank as nearer.
  const GroundCase cases[] = {
      {"box top", {box}, {5, 10, 5}, 5, 0},
      {"near edges are on the box", {box}, {0, 10, 0}, 5, 0},
      {"the far edge is not", {box}, {10, 10, 5}, -1000, -1},
      {"standing exactly on the top", {box}, {5, 5, 5}, 5, 0},
      {"below the top", {box}, {5, 4.9f, 5}, -1000, -1},
      {"height 0 takes the default", {wall(kWallBox, 0, 0, 0, 10, 0, 10)}, {5, 100, 5}, 64, 0},
      {"a box wall has no surface", {wall(kWallBoxWall, 0, 0, 0, 10, 5, 10)}, {5, 10, 5}, -1000, -1},
      {"inactive walls are skipped", {inactive(box)}, {5, 10, 5}, -1000, -1},
      {"shape 9 is skipped", {wall(9, 0, 0, 0, 10, 5, 10)}, {5, 10, 5}, -1000, -1},
      {"more than 10000 below", {box}, {5, 10005, 5}, -1000, -1},
      {"just within 10000", {box}, {5, 10004.5f, 5}, 5, 0},
      {"cylinder", {wall(kWallCylinder, 0, 2, 0, 4, 3, 0)}, {2, 9, 3}, 5, 0},
      {"cylinder rim is outside", {wall(kWallCylinder, 0, 2, 0, 4, 3, 0)}, {0, 9, 4}, -1000, -1},
      {"triangle", {wall(kWallTriangle, 0, 0, 0, 10, 5, 10)}, {2, 9, 2}, 5, 0},
      {"beyond the hypotenuse", {wall(kWallTriangle, 0, 0, 0, 10, 5, 10)}, {6, 9, 6}, -1000, -1},
      {"negative triangle", {wall(kWallTriangle, 0, 0, 0, -10, 5, -10, 3)}, {-2, 9, -2}, 5, 0},
      {"a triangle wall has no surface", {wall(kWallTriangleWall, 0, 0, 0, 10, 5, 10)}, {2, 9, 2}, -1000, -1},
      {"on a ramp", {ramp}, {5, 8, 5}, 5, 0},
      {"just under a ramp's surface snaps up", {ramp}, {5, 4.5f, 5}, 5, 0},
      {"under a ramp's base", {ramp}, {5, -0.5f, 5}, -1000, -1},
      {"the snap beats a surface below", {box, ramp}, {7, 6, 5}, 7, 1},
      {"a slab's surface", {slab}, {5, 12, 5}, 10, 0},
      {"0.00005 under a slab stands on it", {slab}, {5, 10 - 0.00005f, 5}, 10, 0},
      {"0.0002 under a slab does not", {slab}, {5, 10 - 0.0002f, 5}, -1000, -1},
      {"a slab of height 0 is still a surface", {wall(kWallSlab, 0, 10, 0, 10, 0, 10)}, {5, 12, 5}, 10, 0},
      {"equal surfaces: the earlier wins", {box, wall(kWallBox, -5, 0, -5, 20, 5, 20)}, {5, 10, 5}, 5, 0},
      {"the nearer surface wins", {box, slab}, {5, 12, 5}, 10, 1},
      {"a nearer one later in the list", {slab, box}, {5, 7, 5}, 5, 1},
      {"an empty list", {}, {5, 7, 5}, -1000, -1},
  };
  for (const GroundCase& c : cases) {
    // No row expects 99, so a query that leaves its output unwritten fails, on a miss as well as
    // on a find.
    std::int64_t index = 99;
    EXPECT_EQ(wall_ground_height(c.walls, 64, c.p, &index), c.ground) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
    // The index output may be left out, and the height must not depend on whether it is asked for.
    EXPECT_EQ(wall_ground_height(c.walls, 64, c.p), c.ground) << c.name;
  }
}

// The direction matters only once the point is over the ramp: x = 5 lies within 0..10 and throws,
// x = 15 lies outside and gets the ordinary -1000. A bad ramp therefore does not disturb queries
// elsewhere.
TEST(WallGroundHeight, RampsWithABadDirectionThrowOnlyWhenStoodOn) {
  const std::vector<CollisionWall> walls = {wall(kWallRamp, 0, 0, 0, 10, 10, 10, 4)};
  std::int64_t index = 99;
  EXPECT_EQ(fixtures::error_of([&] { wall_ground_height(walls, 64, {5, 5, 5}, &index); }),
            "ATR ramp direction outside 0..3");
  // The throw comes before the output is written, so the caller's index keeps its old value.
  EXPECT_EQ(index, 99);
  EXPECT_EQ(wall_ground_height(walls, 64, {15, 5, 5}, &index), -1000);
}

// The radius widens the footprint of most shapes, while the step lets a wall count whose base
// begins above the point: from y = -2 a step of 2 reaches a base at 0, from y = -2.5 it does not.
struct TouchCase {
  const char* name;
  std::vector<CollisionWall> walls;
  NJS_VECTOR p;
  std::uint32_t flags;
  float radius, step;
  int index;  // of the wall hit, -1 none
};

// The hit is recognised by x, shape and attribute, not by an index, so walls sharing a row must
// differ in at least one of the three or a wrong pick would go unnoticed.
void expect_touch(const TouchCase& c, const WallHit& hit) {
  // This has to return before the lookup below, where -1 converted to an unsigned index would read
  // far outside the list.
  if (c.index < 0) {
    EXPECT_FALSE(hit.valid) << c.name;
    return;
  }
  // A failed ASSERT leaves only this helper: the fields of an invalid hit are not compared, and
  // the caller's loop goes on with its next row.
  ASSERT_TRUE(hit.valid) << c.name;
  const CollisionWall& want = c.walls[static_cast<std::size_t>(c.index)];
  EXPECT_EQ(hit.wall.x, want.x) << c.name;
  EXPECT_EQ(hit.wall.shape, want.shape) << c.name;
  EXPECT_EQ(hit.wall.attribute, want.attribute) << c.name;
}

TEST(FindWallHit, FirstTouchInListOrder) {
  const CollisionWall box = wall(kWallBox, 0, 0, 0, 10, 5, 10);
  const CollisionWall slab = wall(kWallSlab, 0, 10, 0, 10, 2, 10);  // its edge t = 12
  const CollisionWall far_box = wall(kWallBox, 20, 0, 0, 10, 5, 10);
  // The widened footprint includes its near side and excludes its far side: with radius 0.5, x =
  // -0.5 touches and x = 10.5 does not. A ramp is tested by its extents and not by its slope,
  // since at x = 0 its surface is at height 0 and y = 1 still touches. With 0x100 a slab's edge
  // must lie strictly between the point and the point plus the step: from y = 11 the edge at 12
  // counts for a step of 1.5 but not for 1.
  const TouchCase cases[] = {
      {"the far edge touches with any radius", {box}, {10, 1, 5}, 0, 0.001f, 0, 0},
      {"the far edge without a radius", {box}, {10, 1, 5}, 0, 0, 0, -1},
      {"the far edge plus the radius", {box}, {10.5f, 1, 5}, 0, 0.5f, 0, -1},
      {"the near edge minus the radius", {box}, {-0.5f, 1, 5}, 0, 0.5f, 0, 0},
      {"at the top", {box}, {5, 5, 5}, 0, 1, 0, 0},
      {"above the top", {box}, {5, 5.01f, 5}, 0, 1, 0, -1},
      {"under the base within the step", {box}, {5, -2, 5}, 0, 1, 2, 0},
      {"under the base beyond the step", {box}, {5, -2.5f, 5}, 0, 1, 2, -1},
      {"height 0 takes the default", {wall(kWallBox, 0, 0, 0, 10, 0, 10)}, {5, 40, 5}, 0, 1, 0, 0},
      {"list order, not distance", {far_box, box}, {9, 1, 5}, 0, 15, 0, 0},
      {"inactive walls are skipped", {inactive(box), far_box}, {9, 1, 5}, 0, 15, 0, 1},
      {"0x400 skips box walls", {wall(kWallBoxWall, 0, 0, 0, 10, 5, 10), box}, {5, 1, 5}, 0x400, 1, 0, 1},
      {"0x400 skips cylinder walls", {wall(kWallCylinderWall, 5, 0, 5, 3, 5, 0)}, {5, 1, 5}, 0x400, 1, 0, -1},
      {"0x400 skips triangle walls", {wall(kWallTriangleWall, 0, 0, 0, 10, 5, 10)}, {2, 1, 2}, 0x400, 1, 0, -1},
      {"0x400 keeps slabs", {slab}, {5, 9, 5}, 0x400, 1, 4, 0},
      {"cylinder within radius and width", {wall(kWallCylinder, 0, 0, 0, 3, 5, 0)}, {3.9f, 1, 0}, 0, 1, 0, 0},
      {"cylinder at radius plus width", {wall(kWallCylinder, 0, 0, 0, 3, 5, 0)}, {4, 1, 0}, 0, 1, 0, -1},
      {"triangle with a radius", {wall(kWallTriangle, 0, 0, 0, 10, 5, 10)}, {6, 1, 5}, 0, 1, 0, 0},
      {"ramp ignores the radius", {wall(kWallRamp, 0, 0, 0, 10, 5, 10, 0)}, {-0.1f, 1, 5}, 0, 5, 0, -1},
      {"ramp inside", {wall(kWallRamp, 0, 0, 0, 10, 5, 10, 0)}, {0, 1, 5}, 0, 5, 0, 0},
      {"slab: its edge within a step while below its base", {slab}, {5, 9, 5}, 0, 1, 3, 0},
      {"slab: an edge beyond the step", {slab}, {5, 8, 5}, 0, 1, 3, -1},
      {"slab: standing on the base", {slab}, {5, 10, 5}, 0, 1, 3, -1},
      {"slab step-up: edge above within the step", {slab}, {5, 11, 5}, 0x100, 1, 1.5f, 0},
      {"slab step-up: edge exactly a step above", {slab}, {5, 11, 5}, 0x100, 1, 1, -1},
      {"slab step-up: at the edge", {slab}, {5, 12, 5}, 0x100, 1, 5, -1},
      {"slab grown by the radius", {slab}, {-0.9f, 9, 5}, 0, 1, 3, 0},
      {"an empty list", {}, {5, 1, 5}, 0, 1, 0, -1},
  };
  // The default height is 50 here, which is why the box of height 0 still touches a point at y =
  // 40.
  for (const TouchCase& c : cases) expect_touch(c, find_wall_hit(c.walls, 50, c.p, c.flags, c.radius, c.step));
}

// The three walls start at x = 0, 1 and 2, so the x comparison alone tells which one was returned
// although they overlap at the tested point.
TEST(FindWallHit, TheExVariantFiltersAttribute0x20ExceptRamps) {
  const CollisionWall marked = with_attribute(wall(kWallBox, 0, 0, 0, 10, 5, 10), 0x20);
  const CollisionWall plain = wall(kWallBox, 1, 0, 0, 10, 5, 10);
  const CollisionWall ramp = with_attribute(wall(kWallRamp, 2, 0, 0, 10, 5, 10, 0), 0x20);
  // The first two rows share their walls and point and differ only in the flag. That lets the
  // closing check run the plain query on the first row with 0x200 set and expect the answer of the
  // second.
  const TouchCase cases[] = {
      {"0x200 skips the marked wall", {marked, plain}, {5, 1, 5}, 0x200, 1, 0, 1},
      {"without 0x200 it counts", {marked, plain}, {5, 1, 5}, 0, 1, 0, 0},
      {"ramps are never filtered", {ramp, plain}, {5, 1, 5}, 0x200, 1, 0, 0},
  };
  for (const TouchCase& c : cases) expect_touch(c, find_wall_hit_ex(c.walls, 50, c.p, c.flags, c.radius, c.step));
  // The plain query has no such filter.
  expect_touch(cases[1], find_wall_hit(cases[0].walls, 50, cases[0].p, 0x200, 1, 0));
}

}  // namespace

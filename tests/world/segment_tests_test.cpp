// Segments against walls: the faces of every shape, front faces only, the
// nearest hit over a list, the filters, and the small geometric helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/angles.h"
#include "world/segment_tests.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using world_test::inactive;
using world_test::wall;
using world_test::with_attribute;

// One segment against a list of walls. The index refers to this case's own list; with -1 the
// expected point and normal are not read, so those rows leave them empty.
struct LineCase {
  const char* name;
  std::vector<CollisionWall> walls;
  NJS_VECTOR start, end;
  int index;         // of the wall hit, -1 none
  NJS_VECTOR point;  // the hit point
  NJS_VECTOR normal;
};

// Checks both sides of the contract: a hit moves end to the hit point and writes the normal, while
// a miss leaves both as the caller set them.
void expect_line(const LineCase& c, const WallHit& hit, const NJS_VECTOR& end, const NJS_VECTOR& normal) {
  if (c.index < 0) {
    EXPECT_FALSE(hit.valid) << c.name;
    EXPECT_EQ(end.x, c.end.x) << c.name;  // untouched
    EXPECT_EQ(end.y, c.end.y) << c.name;
    EXPECT_EQ(end.z, c.end.z) << c.name;
    // 7 is the value run_plain puts in the normal beforehand; finding it again shows that a miss
    // wrote nothing.
    EXPECT_EQ(normal.x, 7.0f) << c.name;
    return;
  }
  ASSERT_TRUE(hit.valid) << c.name;
  // The wall is recognised by attribute and x together, so walls that share a list must differ in
  // at least one of them.
  EXPECT_EQ(hit.wall.attribute, c.walls[static_cast<std::size_t>(c.index)].attribute) << c.name;
  EXPECT_EQ(hit.wall.x, c.walls[static_cast<std::size_t>(c.index)].x) << c.name;
  EXPECT_NEAR(end.x, c.point.x, 1e-4) << c.name;
  EXPECT_NEAR(end.y, c.point.y, 1e-4) << c.name;
  EXPECT_NEAR(end.z, c.point.z, 1e-4) << c.name;
  // Normals are not unit length but grow with the face, so the tolerance grows too: 1e-4 for a box
  // face, 0.02 for a component of 200.
  const float scale = std::max({std::fabs(c.normal.x), std::fabs(c.normal.y), std::fabs(c.normal.z), 1.0f});
  EXPECT_NEAR(normal.x, c.normal.x, 1e-4 * scale) << c.name;
  EXPECT_NEAR(normal.y, c.normal.y, 1e-4 * scale) << c.name;
  EXPECT_NEAR(normal.z, c.normal.z, 1e-4 * scale) << c.name;
}

// The end goes in as the segment's end and comes out as the hit point, so a copy is passed and the
// case keeps its original. The 50 is the room height, which a box of height 0 takes as its own.
void run_plain(const LineCase& c) {
  NJS_VECTOR end = c.end, normal{7, 7, 7};
  const WallHit hit = collision_check_line(c.walls, 50, c.start, end, normal);
  expect_line(c, hit, end, normal);
}

// Box and slab normals are unit vectors along an axis. A segment only hits a face it enters from
// the front, and one that ends exactly on the face plane does not count.
TEST(CollisionCheckLine, BoxAndSlabFaces) {
  const CollisionWall box = wall(kWallBox, 0, 0, 0, 10, 20, 10);
  // The same box under another attribute, so the tie case can tell which of two walls at the same
  // place was reported.
  CollisionWall other = box;
  other.attribute = 9;
  const CollisionWall far_box = with_attribute(wall(kWallBox, 30, 0, 0, 10, 20, 10), 5);
  // A slab hangs down from its y: the surface is at 10 and the height of -4 puts the underside at
  // 6.
  const CollisionWall slab = wall(kWallSlab, 0, 10, 0, 10, -4, 10);
  // In the grazing row the segment falls from y 30 to 10 while x goes from -5 to 5, so it reaches
  // x 0 and y 20 together. Top and side meet there, and the top's normal is expected.
  const LineCase cases[] = {
      {"top", {box}, {5, 30, 5}, {5, 10, 5}, 0, {5, 20, 5}, {0, 1, 0}},
      {"near z side", {box}, {5, 5, -10}, {5, 5, 10}, 0, {5, 5, 0}, {0, 0, -1}},
      {"near x side", {box}, {-10, 5, 5}, {10, 5, 5}, 0, {0, 5, 5}, {-1, 0, 0}},
      {"far z side", {box}, {5, 5, 20}, {5, 5, 5}, 0, {5, 5, 10}, {0, 0, 1}},
      {"far x side", {box}, {20, 5, 5}, {5, 5, 5}, 0, {10, 5, 5}, {1, 0, 0}},
      {"bottom", {box}, {5, -10, 5}, {5, 10, 5}, 0, {5, 0, 5}, {0, -1, 0}},
      {"height 0 takes the default", {wall(kWallBox, 0, 0, 0, 10, 0, 10)}, {5, 60, 5}, {5, 10, 5}, 0, {5, 50, 5},
       {0, 1, 0}},
      {"from inside out: nothing", {box}, {5, 5, 5}, {20, 5, 5}, -1, {}, {}},
      {"grazing the top edge", {box}, {-5, 30, 5}, {5, 10, 5}, 0, {0, 20, 5}, {0, 1, 0}},
      {"ending on the face plane", {box}, {-10, 5, 5}, {0, 5, 5}, -1, {}, {}},
      {"passing beside it", {box}, {-10, 5, 11}, {20, 5, 11}, -1, {}, {}},
      {"both ends beyond one side", {box}, {11, 5, -10}, {11, 5, 20}, -1, {}, {}},
      {"the nearer box though later", {far_box, box}, {-10, 5, 5}, {50, 5, 5}, 1, {0, 5, 5}, {-1, 0, 0}},
      {"the nearer box first", {box, far_box}, {-10, 5, 5}, {50, 5, 5}, 0, {0, 5, 5}, {-1, 0, 0}},
      {"the same point: the earlier wall", {box, other}, {-10, 5, 5}, {50, 5, 5}, 0, {0, 5, 5}, {-1, 0, 0}},
      {"inactive walls", {inactive(box)}, {-10, 5, 5}, {10, 5, 5}, -1, {}, {}},
      {"slab underside", {slab}, {5, 0, 5}, {5, 20, 5}, 0, {5, 6, 5}, {0, -1, 0}},
      {"slab surface", {slab}, {5, 20, 5}, {5, 0, 5}, 0, {5, 10, 5}, {0, 1, 0}},
      {"slab side", {slab}, {-5, 8, 5}, {5, 8, 5}, 0, {0, 8, 5}, {-1, 0, 0}},
      {"slab side at its surface height", {slab}, {-5, 10, 5}, {5, 10, 5}, 0, {0, 10, 5}, {-1, 0, 0}},
      {"slab of height 0 has no sides", {wall(kWallSlab, 0, 10, 0, 10, 0, 10)}, {-5, 10, 5}, {5, 10, 5}, -1, {}, {}},
      {"shape 8 takes no part", {wall(8, 0, 0, 0, 10, 20, 10)}, {-10, 5, 5}, {10, 5, 5}, -1, {}, {}},
      {"an empty list", {}, {-10, 5, 5}, {10, 5, 5}, -1, {}, {}},
  };
  for (const LineCase& c : cases) run_plain(c);
}

// These faces give normals as long as the product of their edges. The prism's leg of 10 by 20
// gives 200, its top of 10 by 10 gives 100, and the ramp's (-100, 100, 0) has length 141.
TEST(CollisionCheckLine, CylinderTriangleAndRampFaces) {
  const CollisionWall post = wall(kWallCylinder, 0, 0, 0, 5, 20, 0);
  const float r = 5;
  // Side 8 joins c(7) = (r cos 315, -r sin 315) and c(0) = (r, 0); at z = 1 it lies at:
  const float c7x = r * angle_cos(57344), c7z = -r * angle_sin(57344);
  // The post is tested as eight flat sides, not as a round surface. Both c7x and c7z are about
  // 3.536, so at z = 1 the side lies at 5 - 1.464 / 3.536, about 4.586, where a true circle would
  // give about 4.899.
  const float side_x = r + (1 - 0) / (c7z - 0) * (c7x - r);
  // The right angle sits at the wall's x and z, with the legs along its width and depth. The other
  // directions pair with negative sizes: direction 1 has a depth of -10, so its long face runs
  // from (10, 0) to (0, -10).
  const CollisionWall prism = wall(kWallTriangle, 0, 0, 0, 10, 20, 10);
  // Direction 0 rises towards +x, from height 0 at x 0 to 10 at x 10, hence the hit at (5, 5, 5).
  // Direction 1 rises towards -z, so at z 2 its surface is at 8.
  const CollisionWall ramp = wall(kWallRamp, 0, 0, 0, 10, 10, 10, 0);
  const LineCase cases[] = {
      {"cylinder top from above", {post}, {1, 40, 1}, {1, 0, 1}, 0, {1, 20, 1}, {0, r * r * (angle_sin(8192) + angle_cos(8192) - 1), 0}},
      {"straight up through the top: nothing", {post}, {0, 10, 0}, {0, 40, 0}, -1, {}, {}},
      {"straight up from below: nothing", {post}, {0, -10, 0}, {0, 40, 0}, -1, {}, {}},
      {"cylinder side", {post}, {20, 5, 1}, {0, 5, 1}, 0, {side_x, 5, 1}, {20 * c7z, 0, 20 * (r - c7x)}},
      {"cylinder missed beside it", {post}, {20, 5, 6}, {-20, 5, 6}, -1, {}, {}},
      {"prism hypotenuse", {prism}, {10, 5, 10}, {0, 5, 0}, 0, {5, 5, 5}, {200, 0, 200}},
      {"prism leg x", {prism}, {-5, 5, 2}, {5, 5, 2}, 0, {0, 5, 2}, {-200, 0, 0}},
      {"prism leg z", {prism}, {2, 5, -5}, {2, 5, 5}, 0, {2, 5, 0}, {0, 0, -200}},
      {"prism top", {prism}, {2, 30, 2}, {2, 0, 2}, 0, {2, 20, 2}, {0, 100, 0}},
      {"prism from inside out", {prism}, {2, 5, 2}, {20, 5, 20}, -1, {}, {}},
      {"no bottom face", {prism}, {2, -10, 2}, {2, 10, 2}, -1, {}, {}},
      {"direction 1 hypotenuse", {wall(kWallTriangle, 0, 0, 0, 10, 20, -10, 1)}, {10, 5, -10}, {0, 5, 0}, 0,
       {5, 5, -5}, {200, 0, -200}},
      {"direction 2 hypotenuse", {wall(kWallTriangle, 0, 0, 0, -10, 20, 10, 2)}, {-10, 5, 10}, {0, 5, 0}, 0,
       {-5, 5, 5}, {-200, 0, 200}},
      {"direction 3 hypotenuse", {wall(kWallTriangle, 0, 0, 0, -10, 20, -10, 3)}, {-10, 5, -10}, {0, 5, 0}, 0,
       {-5, 5, -5}, {-200, 0, -200}},
      {"direction 2 leg x", {wall(kWallTriangle, 0, 0, 0, -10, 20, 10, 2)}, {5, 5, 2}, {-5, 5, 2}, 0, {0, 5, 2},
       {200, 0, 0}},
      {"direction 1 leg z", {wall(kWallTriangle, 0, 0, 0, 10, 20, -10, 1)}, {2, 5, 5}, {2, 5, -5}, 0, {2, 5, 0},
       {0, 0, 200}},
      {"ramp from above: a normal of length 141", {ramp}, {5, 20, 5}, {5, -5, 5}, 0, {5, 5, 5}, {-100, 100, 0}},
      {"ramp from below: nothing", {ramp}, {5, -5, 5}, {5, 20, 5}, -1, {}, {}},
      {"ramp rising towards -z", {wall(kWallRamp, 0, 0, 0, 10, 10, 10, 1)}, {5, 20, 2}, {5, -5, 2}, 0, {5, 8, 2},
       {0, 100, 100}},
      {"ramp of direction 4 lies flat", {wall(kWallRamp, 0, 0, 0, 10, 10, 10, 4)}, {5, 20, 2}, {5, -5, 2}, 0,
       {5, 0, 2}, {0, 100, 0}},
  };
  for (const LineCase& c : cases) run_plain(c);
}

// Each case holds a single wall that the segment certainly crosses, so the outcome depends only on
// the flags, the floor and the skip switch.
TEST(CollisionCheckLine2, Filters) {
  const CollisionWall box_wall = wall(kWallBoxWall, 0, 0, 0, 10, 20, 10);
  // This slab fills heights 6 to 10, so the shared segment at height 8 meets it as well as the box
  // wall.
  const CollisionWall slab = wall(kWallSlab, 0, 10, 0, 10, -4, 10);
  struct Case {
    const char* name;
    CollisionWall wall;
    std::uint32_t flags;
    // The caller's floor, of which only the low byte counts, read as signed: 0x103 becomes 3 and
    // 255 becomes -1.
    std::int32_t floor;
    bool skip_switch;
    bool hit;
  };
  // Attribute 1 ties a box wall to its floor but leaves a slab open to every floor, and attribute
  // 2 matters only when 0x4000 is set.
  const Case cases[] = {
      {"0x400 skips box walls", box_wall, 0x400, 0, false, false},
      {"0x400 keeps slabs", slab, 0x400, 0, false, true},
      {"the skip switch skips attribute 4", with_attribute(box_wall, 4), 0, 0, true, false},
      {"also on slabs", with_attribute(slab, 4), 0, 0, true, false},
      {"attribute 4 without the switch", with_attribute(box_wall, 4), 0, 0, false, true},
      {"floor-bound: its floor", with_attribute(box_wall, 1, 3), 0, 3, false, true},
      {"floor-bound: another floor", with_attribute(box_wall, 1, 3), 0, 4, false, false},
      {"the caller's floor is a signed byte", with_attribute(box_wall, 1, 3), 0, 0x103, false, true},
      {"floor 255 is -1", with_attribute(box_wall, 1, -1), 0, 255, false, true},
      {"slabs are not floor-bound here", with_attribute(slab, 1, 3), 0, 4, false, true},
      {"attribute 2 under 0x4000", with_attribute(box_wall, 2), 0x4000, 0, false, false},
      {"attribute 2 otherwise", with_attribute(box_wall, 2), 0, 0, false, true},
  };
  for (const Case& c : cases) {
    const std::vector<CollisionWall> walls = {c.wall};
    // Set afresh for each case, because a hit shortens it to the wall.
    NJS_VECTOR end{5, 8, 20}, normal{};
    EXPECT_EQ(collision_check_line2(walls, 50, {5, 8, -10}, end, normal, c.flags, c.floor, c.skip_switch).valid,
              c.hit)
        << c.name;
    // The unfiltered call must hit in every case, which proves that a miss above comes from the
    // filter and not from the geometry.
    NJS_VECTOR plain_end{5, 8, 20};
    EXPECT_TRUE(collision_check_line(walls, 50, {5, 8, -10}, plain_end, normal).valid) << c.name;
  }
}

// The order of the points decides the front: the first edge (0, 0, 10) crossed with (10, 0, 0)
// gives (0, 100, 0), so only a segment coming down can hit.
TEST(SegmentPolygonHit, FrontFacesInsideTheEdges) {
  const NJS_VECTOR triangle[3] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}};  // faces +y
  struct Case {
    const char* name;
    NJS_VECTOR start, end;
    int count;
    bool hit;
    NJS_VECTOR point;
  };
  // The limits differ: a point on an edge is inside, but a segment that merely ends on the plane
  // is a miss. Fewer than three points never make a hit.
  const Case cases[] = {
      {"down through it", {2, 5, 2}, {2, -5, 2}, 3, true, {2, 0, 2}},
      {"on an edge", {0, 5, 2}, {0, -5, 2}, 3, true, {0, 0, 2}},
      {"up through its back", {2, -5, 2}, {2, 5, 2}, 3, false, {2, 5, 2}},
      {"beside it", {8, 5, 8}, {8, -5, 8}, 3, false, {8, -5, 8}},
      {"stopping short", {2, 5, 2}, {2, 1, 2}, 3, false, {2, 1, 2}},
      {"ending on it", {2, 5, 2}, {2, 0, 2}, 3, false, {2, 0, 2}},
      {"too few points", {2, 5, 2}, {2, -5, 2}, 2, false, {2, -5, 2}},
      {"grazing: nearly parallel", {-1, 0.01f, 2}, {20, -0.01f, 2}, 3, false, {20, -0.01f, 2}},
  };
  for (const Case& c : cases) {
    // In the rows that miss, the expected point equals the segment's end, so these checks also
    // show that a miss leaves it alone.
    NJS_VECTOR end = c.end;
    EXPECT_EQ(segment_polygon_hit(c.start, end, triangle, c.count), c.hit) << c.name;
    EXPECT_NEAR(end.x, c.point.x, 1e-5) << c.name;
    EXPECT_NEAR(end.y, c.point.y, 1e-5) << c.name;
    EXPECT_NEAR(end.z, c.point.z, 1e-5) << c.name;
  }
}

// The line is endless both ways and its direction may have any length. In the first row (3, 4, 0)
// lies 1.5 times the direction (2, 0, 0) along the line, which puts the foot at (3, 0, 0) and the
// distance at 4; the third row's foot lies at -0.6.
TEST(NearestPointOnLine, DistanceAndFoot) {
  struct Case {
    NJS_VECTOR point, origin, direction;
    NJS_VECTOR nearest;
    float distance;
  };
  const Case cases[] = {
      {{3, 4, 0}, {0, 0, 0}, {2, 0, 0}, {3, 0, 0}, 4},
      {{1, 1, 1}, {1, 1, 1}, {0, 1, 0}, {1, 1, 1}, 0},   // the origin itself
      {{-3, 4, 0}, {0, 0, 0}, {5, 0, 0}, {-3, 0, 0}, 4}, // behind the origin
      {{3, 4, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 5},   // no direction: the origin
  };
  for (const Case& c : cases) {
    // No row expects a 9, so a call that failed to write the foot would be noticed.
    NJS_VECTOR nearest{9, 9, 9};
    EXPECT_FLOAT_EQ(nearest_point_on_line(c.point, c.origin, c.direction, nearest), c.distance);
    EXPECT_FLOAT_EQ(nearest.x, c.nearest.x);
    EXPECT_FLOAT_EQ(nearest.y, c.nearest.y);
    EXPECT_FLOAT_EQ(nearest.z, c.nearest.z);
  }
}

// The result tells the two outcomes apart: 0 means the line meets the plane at point, and any
// other value is the origin's distance from the plane, with point its projection onto it.
TEST(LinePlaneIntersect, MeetsOrProjects) {
  struct Case {
    const char* name;
    NJS_VECTOR origin, direction, plane_point, normal;
    float result;
    NJS_VECTOR point;
  };
  // In the slanted row y falls from 10 to 2 in 8 steps of the direction, and x grows by 8. The
  // nearly parallel line would only meet its plane 1000 steps behind the origin, so it gets the
  // projection instead. The last row starts below the plane with a normal of length 2, yet the
  // distance is a plain 10: neither the side nor the normal's length enters into it.
  const Case cases[] = {
      {"meets", {0, 10, 0}, {0, -2, 0}, {0, 0, 0}, {0, 5, 0}, 0, {0, 0, 0}},
      {"meets behind the origin", {3, 10, 1}, {0, 3, 0}, {0, 0, 0}, {0, 5, 0}, 0, {3, 0, 1}},
      {"slanted", {0, 10, 0}, {1, -1, 0}, {0, 2, 0}, {0, 1, 0}, 0, {8, 2, 0}},
      {"nearly parallel: the projection", {4, 10, 0}, {1, 0.01f, 0}, {0, 0, 0}, {0, 1, 0}, 10, {4, 0, 0}},
      {"no direction", {4, -10, 0}, {0, 0, 0}, {0, 0, 0}, {0, 2, 0}, 10, {4, 0, 0}},
  };
  for (const Case& c : cases) {
    NJS_VECTOR point{};
    EXPECT_FLOAT_EQ(line_plane_intersect(c.origin, c.direction, c.plane_point, c.normal, point), c.result) << c.name;
    EXPECT_NEAR(point.x, c.point.x, 1e-5) << c.name;
    EXPECT_NEAR(point.y, c.point.y, 1e-5) << c.name;
    EXPECT_NEAR(point.z, c.point.z, 1e-5) << c.name;
  }
}

}  // namespace

// The wall module's building blocks: quads, segments through quads, capsule
// pairs, boxes and triangle prisms, with the console tolerances (0.001 corner
// snap, 6.25 radians, 0.025 and 0.995 parallel limits) and degenerate input.
#include <gtest/gtest.h>

#include <limits>

#include "world/box_capsule_tests.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using world_test::wall;

// Feeds small tables of hand-placed points, segments and capsules to the wall module's geometric
// predicates and compares the yes or no answers. The shapes grow step by step: a unit square,
// segments through it, a capsule against a capsule or sphere, a capsule against a box, and last
// the triangular wall. Many rows sit just either side of a limit, so a changed tolerance or a <
// turned into <= fails a named row. The NaN rows expect false, which a check written only as
// "reject what lies outside" would miss, since ordered comparisons with NaN are false.
constexpr float kTestsNaN = std::numeric_limits<float>::quiet_NaN();

// The unit square of the plane y = 0.
const NJS_VECTOR kC0{0, 0, 0}, kC1{1, 0, 0}, kC2{1, 0, 1}, kC3{0, 0, 1};

// From a point inside, the four corners span angles that add up to 2 pi, about 6.283, which is
// above the 6.25 limit. At 0.5 above the centre each angle is acos(1/3), about 1.231, so the sum
// is only 4.92; at 0.005 above, it is still about 6.283.
TEST(PointInQuad, Cases) {
  struct Case {
    const char* name;
    NJS_VECTOR x;
    bool inside;
  } cases[] = {
      {"the centre", {0.5f, 0, 0.5f}, true},
      {"outside but within the corner snap (squared 0.0008)", {-0.02f, 0, -0.02f}, true},
      {"outside beyond the snap (squared 0.0013)", {-0.03f, 0, -0.02f}, false},
      {"on an edge", {0.5f, 0, 0}, true},
      {"outside", {1.5f, 0, 0.5f}, false},
      {"above the centre: the angles no longer add up", {0.5f, 0.5f, 0.5f}, false},
      {"slightly above the centre still counts", {0.5f, 0.005f, 0.5f}, true},
      {"NaN", {kTestsNaN, 0, 0.5f}, false},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ does not stop the loop, so the trace is what tells which row failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(point_in_quad(kC0, kC1, kC2, kC3, c.x), c.inside);
  }
}

// d is the displacement from p0, not the end point. The parallel row would reach y = 0 at x = 0.9,
// inside the square, but its cosine 0.25 / 10.003 is just under 0.025. The steep row has cosine
// 0.026 and crosses at t = 0.1 / 0.26, where x is about 0.5.
TEST(SegmentCrossesQuad, Cases) {
  const NJS_VECTOR up{0, 1, 0};
  struct Case {
    const char* name;
    NJS_VECTOR p0, d;
    bool crosses;
  } cases[] = {
      {"straight down through the middle", {0.5f, 1, 0.5f}, {0, -2, 0}, true},
      {"straight up through it (both sides count)", {0.5f, -1, 0.5f}, {0, 2, 0}, true},
      {"stops short", {0.5f, 1, 0.5f}, {0, -0.9f, 0}, false},
      {"starts beyond", {0.5f, -0.1f, 0.5f}, {0, -2, 0}, false},
      {"ends exactly on the plane", {0.5f, 1, 0.5f}, {0, -1, 0}, true},
      {"beside the quad", {1.5f, 1, 0.5f}, {0, -2, 0}, false},
      {"parallel (cosine 0.025 or less)", {0.5f, 0.01f, 0.5f}, {10, -0.25f, 0}, false},
      {"steep enough", {-3.35f, 0.1f, 0.5f}, {10, -0.26f, 0}, true},
      {"zero length", {0.5f, 0, 0.5f}, {0, 0, 0}, false},
      {"NaN", {kTestsNaN, 1, 0.5f}, {0, -2, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(segment_crosses_quad(kC0, kC1, kC2, kC3, up, c.p0, c.d), c.crosses);
  }
}

// A hit needs a distance strictly below the sum of the radii: 1.5 against 1.6 hits, 1.6 against
// 1.6 does not. In the 0.996 row the axes pass about 0.3 apart near the rod's start, yet a's ends
// at x = -40 and 60 decide, so the order of the arguments matters for near-parallel pairs.
TEST(SegmentSegmentTest, Cases) {
  const Capsule rod{{0, 0, 0}, {10, 0, 0}, 1};
  struct Case {
    const char* name;
    Capsule a;
    bool hit;
  } cases[] = {
      {"crossing", {{5, -3, 0}, {5, 3, 0}, 0}, true},
      {"crossing above within the radii", {{5, -3, 1.5f}, {5, 3, 1.5f}, 0.6f}, true},
      {"crossing above at exactly the radii", {{5, -3, 1.6f}, {5, 3, 1.6f}, 0.6f}, false},
      {"its end stops short of the rod", {{5, 3, 0}, {5, 1.5f, 0}, 0.4f}, false},
      {"its end reaches the rod", {{5, 3, 0}, {5, 1.2f, 0}, 0.4f}, true},
      {"beyond the rod's end", {{12, -3, 0}, {12, 3, 0}, 0.5f}, false},
      {"parallel: the ends are tested", {{10.5f, 0.5f, 0}, {20, 0.5f, 0}, 0.1f}, true},
      {"parallel beside the rod", {{2, 1.5f, 0}, {8, 1.5f, 0}, 0.6f}, true},
      {"parallel apart", {{2, 1.7f, 0}, {8, 1.7f, 0}, 0.6f}, false},
      // cosine 0.996: parallel, so only a's ends count; both lie far away.
      {"parallel by 0.995, middle over the rod", {{-40, 0.3f, -3.6f}, {60, 0.3f, 5.36f}, 0.1f}, false},
      {"zero-length a on the rod", {{3, 0.5f, 0}, {3, 0.5f, 0}, 0}, true},
      {"NaN", {{kTestsNaN, 0, 0}, {5, 3, 0}, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(segment_segment_test(c.a, rod), c.hit);
  }
}

// The reach is 1 + 1 = 2 and the rod's ends are round. The point (11.5, 1.5) is less than 2 past
// the end on each axis, but sqrt(1.5² + 1.5²) is about 2.12, so it misses.
TEST(SphereTouchesCapsule, StrictReach) {
  const Capsule rod{{0, 0, 0}, {10, 0, 0}, 1};
  EXPECT_TRUE(sphere_touches_capsule({5, 1.9f, 0}, 1, rod));
  EXPECT_FALSE(sphere_touches_capsule({5, 2, 0}, 1, rod));
  EXPECT_TRUE(sphere_touches_capsule({11.9f, 0, 0}, 1, rod));
  EXPECT_FALSE(sphere_touches_capsule({11.5f, 1.5f, 0}, 1, rod));
  EXPECT_TRUE(sphere_touches_capsule({-1.5f, 0.5f, 0}, 1, rod));
}

// The box counts as solid here, so a capsule wholly inside touches it even with radius 0. Past an
// edge the true diagonal distance counts: offsets of 0.3 give 0.42 and hit with r = 0.5, while
// offsets of 0.4 give 0.57 and miss.
TEST(BoxTouchesCapsule, Cases) {
  const BoxCorners box = box_corners(0, 10, 0, 5, 0, 10);
  struct Case {
    const char* name;
    Capsule c;
    bool hit;
  } cases[] = {
      {"an end just beyond the x face within r", {{10.4f, 2, 5}, {20, 2, 5}, 0.5f}, true},
      {"an end beyond the x face by r", {{10.5f, 2, 5}, {20, 2, 5}, 0.5f}, false},
      {"an end just above the top", {{5, 5.4f, 5}, {5, 9, 5}, 0.5f}, true},
      {"beyond an edge diagonally by less than r", {{10.3f, 2, 10.3f}, {20, 2, 20}, 0.5f}, true},
      {"beyond an edge diagonally by more than r", {{10.4f, 2, 10.4f}, {20, 2, 20}, 0.5f}, false},
      {"through the box", {{-5, 2, 5}, {15, 2, 5}, 0}, true},
      {"through a face only (no edge near)", {{5, 10, 5}, {5, -5, 5}, 0}, true},
      {"inside entirely", {{4, 2, 4}, {6, 3, 6}, 0}, true},
      {"rejected on x", {{11, 2, 5}, {20, 2, 5}, 0.9f}, false},
      {"NaN", {{kTestsNaN, 2, 5}, {20, 2, 5}, 0.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(box_touches_capsule(box, c.c), c.hit);
  }
}

// Unlike box_touches_capsule, this test answers for the box's surface. The deep capsule stays 2
// away from the nearest face, more than its radius 0.5, and so misses; swapping the two functions
// would change that answer.
TEST(BoxCapsuleTest, Cases) {
  const BoxCorners box = box_corners(0, 10, 0, 5, 0, 10);
  struct Case {
    const char* name;
    Capsule c;
    bool hit;
  } cases[] = {
      {"an end within r of a face", {{10.4f, 2, 5}, {20, 2, 5}, 0.5f}, true},
      {"an end r away", {{10.6f, 2, 5}, {20, 2, 5}, 0.5f}, false},
      {"near an edge", {{10.3f, 2, 10.3f}, {20, 2, 20}, 0.5f}, true},
      {"through a face", {{5, 10, 5}, {5, -5, 5}, 0}, true},
      {"deep inside touches nothing", {{4, 2, 4}, {6, 3, 6}, 0.5f}, false},
      {"an end inside near a face", {{9.8f, 2, 5}, {9.9f, 2, 5}, 0.5f}, true},
      {"zero-length far away", {{30, 2, 5}, {30, 2, 5}, 0.5f}, false},
      {"NaN", {{kTestsNaN, 2, 5}, {20, 2, 5}, 0.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(box_capsule_test(box, c.c), c.hit);
  }
}

// The signs of width and depth choose the side of the corner on which the prism lies. With legs of
// 10, (2, 2) gives 0.2 + 0.2 = 0.4 and is inside, while (6, 6) gives 1.2 and is beyond the
// hypotenuse. The wall's own z is included when the depth runs upwards from it and excluded when
// it runs downwards.
TEST(TrianglePrismContains, EveryDirection) {
  struct Case {
    const char* name;
    CollisionWall w;
    NJS_VECTOR x;
    bool inside;
  } cases[] = {
      {"direction 0 near the right angle", wall(kWallTriangle, 0, 0, 0, 10, 5, 10, 0), {2, 1, 2}, true},
      {"direction 0 beyond the hypotenuse", wall(kWallTriangle, 0, 0, 0, 10, 5, 10, 0), {6, 1, 6}, false},
      {"direction 0 the corner (x, z)", wall(kWallTriangle, 0, 0, 0, 10, 5, 10, 0), {0, 0, 0}, true},
      {"direction 0 the far x end is open", wall(kWallTriangle, 0, 0, 0, 10, 5, 10, 0), {10, 1, 0}, false},
      {"direction 0 the top is closed", wall(kWallTriangle, 0, 0, 0, 10, 5, 10, 0), {2, 5, 2}, true},
      {"direction 0 above", wall(kWallTriangle, 0, 0, 0, 10, 5, 10, 0), {2, 5.01f, 2}, false},
      {"direction 1 (depth negative)", wall(kWallTriangle, 0, 0, 0, 10, 5, -10, 1), {2, 1, -2}, true},
      {"direction 1 the corner z is open", wall(kWallTriangle, 0, 0, 0, 10, 5, -10, 1), {2, 1, 0}, false},
      {"direction 2 (width negative)", wall(kWallTriangle, 0, 0, 0, -10, 5, 10, 2), {-2, 1, 2}, true},
      {"direction 3 (both negative)", wall(kWallTriangle, 0, 0, 0, -10, 5, -10, 3), {-2, 1, -2}, true},
      {"direction 3 beyond the hypotenuse", wall(kWallTriangle, 0, 0, 0, -10, 5, -10, 3), {-6, 1, -6}, false},
      {"height 0 takes the default (20)", wall(kWallTriangle, 0, 0, 0, 10, 0, 10, 0), {2, 19, 2}, true},
      {"zero width", wall(kWallTriangle, 0, 0, 0, 0, 5, 10, 0), {0, 1, 2}, false},
      {"NaN", wall(kWallTriangle, 0, 0, 0, 10, 5, 10, 0), {kTestsNaN, 1, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 20 is the height used when the wall's own height is 0; the rows with height 5 must
    // ignore it.
    EXPECT_EQ(triangle_prism_contains(c.w, 20, c.x), c.inside);
  }
}

}  // namespace

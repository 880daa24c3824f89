// The small geometric tests: lines, capsules, spheres, the packed-box
// push-out and the scan quadrilateral, with the console tolerances (the 0.975
// parallel rule, distances below 0.158 counting as 0, ties moving x) and
// degenerate input (zero lengths, zero radii, NaN).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world/collision_primitives.h"

namespace {

using namespace orvek;

constexpr float kPrimitivesNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

void expect_point(const NJS_VECTOR& p, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
  EXPECT_NEAR(p.z, z, tolerance);
}

// A line is an origin and a direction whose length must not change the answer: the skew case uses
// lengths 2 and 5 and expects the plain gap of 2 in y. Snapping a small gap to 0 belongs to
// crossing lines; the parallel pair 0.1 apart keeps its 0.1.
TEST(LineLineClosestPoints, DistancesAndPoints) {
  struct Case {
    const char* name;
    Line a, b;
    float distance;
  } cases[] = {
      {"crossing lines 0.1 apart count as touching", {{0, 0, 0}, {1, 0, 0}}, {{0, 0.1f, 0}, {0, 0, 1}}, 0},
      {"parallel lines 0.1 apart", {{0, 0, 0}, {1, 0, 0}}, {{5, 0.1f, 0}, {-3, 0, 0}}, 0.1f},
      {"crossing lines 0.158 apart", {{0, 0, 0}, {1, 0, 0}}, {{0, 0.158f, 0}, {0, 0, 1}}, 0.158f},
      {"crossing lines 0.157 apart", {{0, 0, 0}, {1, 0, 0}}, {{0, 0.157f, 0}, {0, 0, 1}}, 0},
      {"skew lines 2 apart", {{0, 0, 0}, {2, 0, 0}}, {{3, 2, 1}, {0, 0, 5}}, 2},
      // cos 0.974: not parallel; the distance is the skew distance along n.
      {"just inside the parallel limit", {{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {0.974f, 0, std::sqrt(1 - 0.974f * 0.974f)}}, 1},
      // cos 0.976: parallel; the distance is of line 1's origin from line 2.
      {"just beyond it", {{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {0.976f, 0, std::sqrt(1 - 0.976f * 0.976f)}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(line_line_closest_points(c.a, c.b), c.distance, 1e-5f);
  }
}

TEST(LineLineClosestPoints, PointsLieOnTheInfiniteLines) {
  NJS_VECTOR p, q;
  line_line_closest_points({{0, 0, 0}, {1, 0, 0}}, {{7, 2, 3}, {0, 0, -2}}, &p, &q);
  expect_point(p, 7, 0, 0);
  expect_point(q, 7, 2, 0);
  // Parallel: line 1's origin and its projection onto line 2.
  line_line_closest_points({{1, 0, 0}, {1, 0, 0}}, {{5, 3, 0}, {-1, 0, 0}}, &p, &q);
  // Parallel lines have no single nearest pair, so a fixed choice is needed: the origin (1, 0, 0)
  // drops onto the line y = 3 at (1, 3, 0), 4 units from that line's own origin.
  expect_point(p, 1, 0, 0);
  expect_point(q, 1, 3, 0);
  // Either output may be left out.
  EXPECT_NEAR(line_line_closest_points({{0, 0, 0}, {1, 0, 0}}, {{7, 2, 3}, {0, 0, -2}}, nullptr, &q), 2, 1e-5f);
  expect_point(q, 7, 2, 0);
}

TEST(LineLineClosestPoints, DegenerateInputGivesNumbersOrNaNNeverAFault) {
  NJS_VECTOR p, q;
  // A zero direction normalises to zero: the point is the origin, the
  // distance 0.
  EXPECT_EQ(line_line_closest_points({{1, 2, 3}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}, &p, &q), 0);
  // These two points are the square root of 13, about 3.6, apart while the returned distance is 0,
  // so with a zero direction the 0 says nothing about the real gap.
  expect_point(p, 1, 2, 3);
  expect_point(q, 1, 0, 0);
  EXPECT_EQ(line_line_closest_points({{1, 2, 3}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}, &p, &q), 0);
  EXPECT_TRUE(std::isnan(line_line_closest_points({{kPrimitivesNaN, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {0, 0, 1}}, &p, &q)));
  line_line_closest_points({{kInf, 0, 0}, {1, kInf, 0}}, {{0, 1, 0}, {0, 0, 1}}, &p, &q);
}

TEST(PointLineDistance, OriginAndProjection) {
  NJS_VECTOR closest{9, 9, 9};
  EXPECT_EQ(point_line_distance({1, 2, 3}, {{1, 2, 3}, {0, 5, 0}}, &closest), 0);
  expect_point(closest, 1, 2, 3);
  // The offset from the line's origin is (3, 4, 0); the 4 runs along the line and drops out,
  // leaving distance 3 and the foot (1, 6, 3).
  EXPECT_NEAR(point_line_distance({4, 6, 3}, {{1, 2, 3}, {0, 5, 0}}, &closest), 3, 1e-5f);
  expect_point(closest, 1, 6, 3);
  EXPECT_NEAR(point_line_distance({4, 6, 3}, {{1, 2, 3}, {0, -0.5f, 0}}), 3, 1e-5f);
  // A zero direction: the distance to the origin, the origin as the point.
  EXPECT_NEAR(point_line_distance({4, 6, 3}, {{1, 2, 3}, {0, 0, 0}}, &closest), 5, 1e-5f);
  expect_point(closest, 1, 2, 3);
}

TEST(CapsulesOverlap, Cases) {
  const Capsule rod{{0, 0, 0}, {10, 0, 0}, 1};
  struct Case {
    const char* name;
    Capsule a, b;
    bool hit;
  } cases[] = {
      {"parallel side by side just inside the radii", rod, {{2, 2.99f, 0}, {8, 2.99f, 0}, 2}, true},
      {"parallel side by side just outside", rod, {{2, 3.01f, 0}, {8, 3.01f, 0}, 2}, false},
      {"nearly parallel (cos above 0.975)", rod, {{2, 2.9f, 0}, {8, 2.95f, 0.8f}, 2}, true},
      {"crossing", rod, {{5, -5, 0}, {5, 5, 0}, 0}, true},
      {"crossing above within the radii", rod, {{5, -5, 1.9f}, {5, 5, 1.9f}, 1}, true},
      {"crossing above beyond the radii", rod, {{5, -5, 2.1f}, {5, 5, 2.1f}, 1}, false},
      {"beyond the end of the longer capsule", rod, {{12.5f, -5, 0}, {12.5f, 5, 0}, 1}, false},
      {"the end cap reaches", rod, {{11.9f, -5, 0}, {11.9f, 5, 0}, 1}, true},
      {"the shorter one's end reaches the longer", rod, {{3, 1.5f, 0}, {3, 7, 0}, 0.6f}, true},
      {"zero radii touching ends", {{0, 0, 0}, {1, 0, 0}, 0}, {{1, 0, 0}, {1, 1, 0}, 0}, true},
      {"zero-length capsule inside the other", rod, {{4, 0.5f, 0}, {4, 0.5f, 0}, 0}, true},
      {"zero-length capsule outside", rod, {{4, 1.5f, 0}, {4, 1.5f, 0}, 0.4f}, false},
      {"both zero-length", {{0, 0, 0}, {0, 0, 0}, 1}, {{0, 1.5f, 0}, {0, 1.5f, 0}, 1}, true},
      {"a NaN end never hits", rod, {{kPrimitivesNaN, 0, 0}, {1, 9, 1}, 1}, false},
      {"infinite end never faults", rod, {{kInf, 0, 0}, {1, 1, 1}, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(capsules_overlap(c.a, c.b), c.hit);
    // The answer must not depend on the order of the arguments, whichever capsule is the shorter.
    EXPECT_EQ(capsules_overlap(c.b, c.a), c.hit);
  }
}

TEST(CapsulesOverlapAt, ContactPoint) {
  NJS_VECTOR contact{99, 99, 99};
  // The shorter capsule's axis is 2.5 from the longer's: the contact lies on
  // the shorter one's surface, its radius towards the longer one.
  ASSERT_TRUE(capsules_overlap_at({{0, 0, 0}, {10, 0, 0}, 1}, {{5, 2.5f, -1}, {5, 2.5f, 1}, 2}, contact));
  expect_point(contact, 5, 0.5f, 0);
  // The longer one's nearest point lies within the shorter one's radius.
  ASSERT_TRUE(capsules_overlap_at({{0, 0, 0}, {10, 0, 0}, 1}, {{5, 0.5f, -1}, {5, 0.5f, 1}, 2}, contact));
  // The axes are 0.5 apart here, so a full step of 2 would overshoot to y -1.5; the point stops on
  // the longer capsule's axis instead.
  expect_point(contact, 5, 0, 0);
  // A miss leaves the contact alone.
  contact = {99, 99, 99};
  EXPECT_FALSE(capsules_overlap_at({{0, 0, 0}, {10, 0, 0}, 1}, {{5, 9, -1}, {5, 9, 1}, 2}, contact));
  expect_point(contact, 99, 99, 99);
}

// The limit is the sum of the radii, 2, and touching counts. The diagonal case shows that the ends
// are round: 1.5 past p1 in x and 1.5 aside in y is a distance of about 2.12, a miss that a
// box-shaped reach of 2 would call a hit.
TEST(SphereHitsCapsule, Cases) {
  const Capsule rod{{0, 0, 0}, {10, 0, 0}, 1};
  struct Case {
    const char* name;
    Sphere s;
    bool hit;
  } cases[] = {
      {"beside the middle", {{5, 1.9f, 0}, 1}, true},
      {"exactly touching", {{5, 2, 0}, 1}, true},
      {"beside the middle, apart", {{5, 2.1f, 0}, 1}, false},
      {"beyond p1 within the cap", {{11.9f, 0, 0}, 1}, true},
      {"beyond p1 outside the cap diagonally", {{11.5f, 1.5f, 0}, 1}, false},
      {"behind p0 within the cap", {{-1.9f, 0, 0}, 1}, true},
      {"behind p0, apart", {{-2.1f, 0, 0}, 1}, false},
      {"zero radii on the axis", {{3, 0, 0}, 0}, true},
      {"NaN", {{kPrimitivesNaN, 0, 0}, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sphere_hits_capsule(c.s, rod), c.hit);
  }
  EXPECT_TRUE(sphere_hits_capsule({{0, 1, 0}, 1}, {{0, 0, 0}, {0, 0, 0}, 0}));
}

TEST(SpheresOverlap, Boundary) {
  EXPECT_TRUE(spheres_overlap({{0, 0, 0}, 1}, {{3, 0, 0}, 2}));
  EXPECT_FALSE(spheres_overlap({{0, 0, 0}, 1}, {{3.001f, 0, 0}, 2}));
  EXPECT_TRUE(spheres_overlap({{1, 1, 1}, 0}, {{1, 1, 1}, 0}));
  EXPECT_FALSE(spheres_overlap({{kPrimitivesNaN, 1, 1}, 5}, {{1, 1, 1}, 5}));
}

// Outside points move to the surface along the line from the nearest axis point: (4, 3, 0) stops 1
// from the axis, (13, 0, 0) goes back to 10 + 1. A point on the axis has no such direction and has
// to come back as it was.
TEST(CapsuleNearestPoint, Cases) {
  const Capsule rod{{0, 0, 0}, {10, 0, 0}, 1};
  struct Case {
    const char* name;
    NJS_VECTOR p;
    NJS_VECTOR expected;
  } cases[] = {
      {"inside stays", {4, 0.5f, 0.5f}, {4, 0.5f, 0.5f}},
      {"beside the middle", {4, 3, 0}, {4, 1, 0}},
      {"beyond p1", {13, 0, 0}, {11, 0, 0}},
      {"behind p0", {-2, 0, 0}, {-1, 0, 0}},
      {"on the axis at p0", {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NJS_VECTOR out;
    capsule_nearest_point(c.p, rod, out);
    expect_point(out, c.expected.x, c.expected.y, c.expected.z);
  }
}

// The footprint 0..10 grows by a and b, 2 each in most cases, to -2..12, with the low edge
// included and the high edge not; a point within goes to the nearest grown side. At the centre the
// four sides tie and the high x side wins. Vertically the body spans py to py + c: -3.01 + 3 is
// still below the base at 0, a miss.
TEST(CompactBoxPushOut, Cases) {
  CompactWall box;
  box.x = 0;
  box.y = 0;
  box.z = 0;
  box.width = 10;
  box.height = 5;
  box.depth = 10;
  struct Case {
    const char* name;
    float px, py, pz, a, b, c;
    float height;  // the wall's stored height
    int result;
    float out_x, out_z;
  } cases[] = {
      {"the centre moves to the far x side", 5, 0, 5, 2, 2, 3, 5, 1, 12, 5},
      {"near the low x side", 1, 0, 5, 2, 2, 3, 5, 1, -2, 5},
      {"near the high z side", 5, 0, 9, 2, 2, 3, 5, 1, 5, 12},
      {"a tie moves x", 9, 0, 9, 2, 2, 3, 5, 1, 12, 9},
      {"the grown low edge is inside", -2, 0, 5, 2, 2, 3, 5, 1, -2, 5},
      {"the grown high edge is outside", 12, 0, 5, 2, 2, 3, 5, 0, 12, 5},
      {"above the top", 5, 5.01f, 5, 2, 2, 3, 5, 0, 5, 5},
      {"standing on the top", 5, 5, 5, 2, 2, 3, 5, 1, 12, 5},
      {"head below the base", 5, -3.01f, 5, 2, 2, 3, 5, 0, 5, 5},
      {"height 0 takes the default (20)", 5, 15, 5, 2, 2, 3, 0, 1, 12, 5},
      {"zero half sizes", 2, 0, 5, 0, 0, 0, 5, 1, 0, 5},
      {"NaN is outside", kPrimitivesNaN, 0, 5, 2, 2, 3, 5, 0, kPrimitivesNaN, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's height replaces the 5 set above; for 0 the 20 passed to the call stands in, so py
    // 15 is still within the box.
    box.height = c.height;
    float x = c.px, z = c.pz;
    EXPECT_EQ(compact_box_push_out(box, 20, x, c.py, z, c.a, c.b, c.c), c.result);
    // NaN differs from itself, so EXPECT_EQ could not confirm that x is still NaN.
    if (std::isnan(c.out_x)) EXPECT_TRUE(std::isnan(x));
    else EXPECT_EQ(x, c.out_x);
    EXPECT_EQ(z, c.out_z);
  }
}

// At height b the quad spans from its left to its right chain, and a is inside when left <= a <
// right. At b 5 that is about 0.83 to 9.17, so 5 is in; at the bottom both limits are 5 and
// nothing fits.
TEST(PointInQuadScan, EdgesAndChains) {
  // A kite: bottom (5, 0), left (0, 4), right (10, 6), top (5, 10).
  const ScanQuad kite{{{5, 0}, {0, 4}, {10, 6}, {5, 10}}};
  struct Case {
    const char* name;
    float a, b;
    bool inside;
  } cases[] = {
      {"a pointed bottom has no width", 5, 0, false},
      {"the upper vertex", 5, 10, false},
      {"the middle", 5, 5, true},
      {"the left chain's x is inside", 0, 4, true},
      {"the right chain's x is outside", 10, 6, false},
      {"left of the left chain", -0.1f, 4, false},
      {"below the quad", 5, -0.001f, false},
      {"NaN", kPrimitivesNaN, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(point_in_quad_scan(c.a, c.b, kite), c.inside);
  }
  // Flat edges have slope 0: a rectangle with y0 = y1 and y2 = y3 includes
  // its lower edge and excludes its upper one.
  const ScanQuad rectangle{{{0, 0}, {4, 0}, {0, 3}, {4, 3}}};
  EXPECT_TRUE(point_in_quad_scan(0, 0, rectangle));
  EXPECT_TRUE(point_in_quad_scan(3.99f, 2.99f, rectangle));
  EXPECT_FALSE(point_in_quad_scan(4, 1, rectangle));
}

}  // namespace

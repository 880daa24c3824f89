// The wall module's segment cast: faces inset by 0.1, faces behind the
// origin, the nearest crossing whatever the list order, the cylinder's
// tangent-plane side, ramps, hanging boxes, triangles by direction and the
// outputs of a miss.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "world/wall_capsule_query.h"
#include "world/wall_segment_cast.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using world_test::inactive;
using world_test::wall;

constexpr float kCastNaN = std::numeric_limits<float>::quiet_NaN();
// A wall of height 0 becomes 20 high, so its inset top lies at 19.9 and a cast down from y = 30
// travels 10.1.
constexpr float kCastDefault = 20;

struct Result {
  bool hit;
  float distance;
  NJS_VECTOR point;
  std::int32_t index;
};

// The result starts zeroed, and index 0 would name a real wall, so a miss passes only if the cast
// itself writes -1. The second vector is relative to the origin, not an end point.
Result cast(const std::vector<CollisionWall>& walls, NJS_VECTOR origin, NJS_VECTOR displacement,
            std::uint32_t flags = 0) {
  Result r{};
  r.hit = walls_sweep_sphere(walls, kCastDefault, {origin, displacement}, flags, &r.distance, &r.point, &r.index);
  return r;
}

// A miss reports the whole cast: the length of the displacement, its end point and index -1. The
// distance has no sign, so from x = 3 the face at 0.1 behind the origin gives 2.9. The side of a
// round wall and the slope of a ramp are not inset: the head-on cast stops at 20 - 3 = 17, and the
// ramp at x = 44 is hit at 4 * 5 / 10 = 2.
TEST(WallsSweepSphere, Cases) {
  const CollisionWall near_box = wall(kWallBox, 10, 0, 0, 10, 5, 10);
  const CollisionWall far_box = wall(kWallBox, 30, 0, 0, 10, 5, 10);
  // Off centre, the plane touching the circle on the side of the origin is crossed at about x =
  // 17.341, z = 2, which is 3.327 from the axis. Pulled in to the radius of 3 this becomes 17.6024
  // and 1.8031, and the expected distance of 7.6049 is measured to that point, which no longer
  // lies on the cast line.
  const CollisionWall round = wall(kWallCylinder, 20, 0, 0, 3, 10, 0);
  // The hypotenuse is inset at right angles to itself, so on it x - 60 + z is 10 less 0.1 times
  // the root of 2, about 9.859. The diagonal cast from (70, 10) meets it at 64.9293 and 4.9293.
  const CollisionWall triangle = wall(kWallTriangle, 60, 0, 0, 10, 5, 10, 0);
  struct Case {
    const char* name;
    std::vector<CollisionWall> walls;
    NJS_VECTOR origin, displacement;
    std::uint32_t flags;
    bool hit;
    float distance;
    NJS_VECTOR point;
    std::int32_t index;
  } cases[] = {
      {"a miss", {near_box}, {0, 2, 20}, {50, 0, 0}, 0, false, 50, {50, 2, 20}, -1},
      {"the near box's inset face", {near_box, far_box}, {0, 2, 5}, {50, 0, 0}, 0, true, 10.1f, {10.1f, 2, 5}, 0},
      {"the near box listed last", {far_box, near_box}, {0, 2, 5}, {50, 0, 0}, 0, true, 10.1f, {10.1f, 2, 5}, 1},
      {"a face behind the origin", {wall(kWallBox, 0, 0, 0, 10, 5, 10)}, {3, 2, 5}, {20, 0, 0}, 0, true, 2.9f, {0.1f, 2, 5}, 0},
      {"the top of a box of height 0 (the default)", {wall(kWallBox, 0, 0, 0, 10, 0, 10)}, {5, 30, 5}, {0, -40, 0}, 0,
       true, 10.1f, {5, 19.9f, 5}, 0},
      {"the sloped face of a ramp", {wall(kWallRamp, 40, 0, 0, 10, 5, 10, 0)}, {44, 10, 5}, {0, -20, 0}, 0, true, 8,
       {44, 2, 5}, 0},
      {"a ramp of direction 4 is skipped", {wall(kWallRamp, 40, 0, 0, 10, 5, 10, 4)}, {44, 10, 5}, {0, -20, 0}, 0, false,
       20, {44, -10, 5}, -1},
      {"a round wall head on", {round}, {10, 5, 0}, {20, 0, 0}, 0, true, 7, {17, 5, 0}, 0},
      {"a round wall off centre (tangent plane)", {round}, {10, 5, 2}, {20, 0, 0}, 0, true, 7.6049f,
       {17.6024f, 5, 1.8031f}, 0},
      {"a round wall's top cap", {round}, {20, 20, 1}, {0, -30, 0}, 0, true, 10.1f, {20, 9.9f, 1}, 0},
      {"a hanging box's lowered top", {wall(kWallSlab, 80, 10, 0, 10, -3, 10)}, {85, 20, 5}, {0, -20, 0}, 0, true,
       10.1f, {85, 9.9f, 5}, 0},
      {"a hanging box under flags 0x400", {wall(kWallSlab, 80, 10, 0, 10, -3, 10)}, {85, 20, 5}, {0, -20, 0}, 0x400,
       true, 10.1f, {85, 9.9f, 5}, 0},
      {"a box wall under flags 0x400", {wall(kWallBoxWall, 10, 0, 0, 10, 5, 10)}, {0, 2, 5}, {50, 0, 0}, 0x400, false,
       50, {50, 2, 5}, -1},
      {"a box wall without the flag", {wall(kWallBoxWall, 10, 0, 0, 10, 5, 10)}, {0, 2, 5}, {50, 0, 0}, 0, true, 10.1f,
       {10.1f, 2, 5}, 0},
      {"a triangle's leg along x", {triangle}, {62, 2, -10}, {0, 0, 20}, 0, true, 10.1f, {62, 2, 0.1f}, 0},
      {"a triangle's hypotenuse", {triangle}, {70, 2, 10}, {-20, 0, -20}, 0, true, 7.1716f, {64.9293f, 2, 4.9293f}, 0},
      {"a triangle of direction 5 is skipped", {wall(kWallTriangle, 60, 0, 0, 10, 5, 10, 5)}, {62, 2, -10}, {0, 0, 20},
       0, false, 20, {62, 2, 10}, -1},
      {"a triangle whose signs disagree with its direction is not supported: never hit",
       {wall(kWallTriangle, 70, 0, 0, -10, 5, 10, 0)}, {62, 2, -10}, {0, 0, 20}, 0, false, 20, {62, 2, 10}, -1},
      {"a negative triangle (direction 3)", {wall(kWallTriangle, 70, 0, 10, -10, 5, -10, 3)}, {62, 2, 20}, {0, 0, -20},
       0, true, 10.1f, {62, 2, 9.9f}, 0},
      {"inactive walls", {inactive(near_box)}, {0, 2, 5}, {50, 0, 0}, 0, false, 50, {50, 2, 5}, -1},
      {"shape 8", {wall(8, 10, 0, 0, 10, 5, 10)}, {0, 2, 5}, {50, 0, 0}, 0, false, 50, {50, 2, 5}, -1},
      {"zero displacement", {wall(kWallBox, 0, 0, 0, 10, 5, 10)}, {3, 2, 5}, {0, 0, 0}, 0, false, 0, {3, 2, 5}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = cast(c.walls, c.origin, c.displacement, c.flags);
    EXPECT_EQ(r.hit, c.hit);
    // The tolerance absorbs the rounding of the expected values and stays a hundred times smaller
    // than the inset, so a face taken without its inset still fails.
    EXPECT_NEAR(r.distance, c.distance, 1e-3f);
    EXPECT_NEAR(r.point.x, c.point.x, 1e-3f);
    EXPECT_NEAR(r.point.y, c.point.y, 1e-3f);
    EXPECT_NEAR(r.point.z, c.point.z, 1e-3f);
    EXPECT_EQ(r.index, c.index);
  }
}

// Both queries follow the same path from y = 10 down to y = -10, yet only the cast sees the ramp,
// so one cannot stand in for the other. The cast takes a displacement, the capsule its second end
// point.
TEST(WallsSweepSphere, RampStopsTheCastButNotACapsule) {
  const std::vector<CollisionWall> walls{wall(kWallRamp, 40, 0, 0, 10, 5, 10, 0)};
  EXPECT_TRUE(walls_sweep_sphere(walls, kCastDefault, {{44, 10, 5}, {0, -20, 0}}, 0));
  EXPECT_FALSE(walls_hit_sphere(walls, kCastDefault, {{44, 10, 5}, {44, -10, 5}, 0.5f}, 0));
}

TEST(WallsSweepSphere, OutputsAreOptional) {
  const std::vector<CollisionWall> walls{wall(kWallBox, 10, 0, 0, 10, 5, 10)};
  EXPECT_TRUE(walls_sweep_sphere(walls, kCastDefault, {{0, 2, 5}, {50, 0, 0}}, 0));
  // Starting from 7 shows that the index is written even when the two outputs before it are null.
  std::int32_t index = 7;
  EXPECT_TRUE(walls_sweep_sphere(walls, kCastDefault, {{0, 2, 5}, {50, 0, 0}}, 0, nullptr, nullptr, &index));
  EXPECT_EQ(index, 0);
}

// With finite values this path would enter the box at x = 10.1, so the misses come from the bad
// numbers alone. A comparison with NaN is false, so a test that only rejects what is out of range
// would let such a crossing through. The list holds a box, a cylinder, a triangle and a ramp to
// cover their separate face tests.
TEST(WallsSweepSphere, NonFiniteInputHitsNothing) {
  const std::vector<CollisionWall> walls{wall(kWallBox, 10, 0, 0, 10, 5, 10), wall(kWallCylinder, 30, 0, 0, 3, 10, 0),
                                         wall(kWallTriangle, 60, 0, 0, 10, 5, 10, 0),
                                         wall(kWallRamp, 40, 0, 0, 10, 5, 10, 0)};
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (const SegmentCast& q : {SegmentCast{{kCastNaN, 2, 5}, {50, 0, 0}}, SegmentCast{{0, 2, 5}, {kInf, 0, 0}},
                               SegmentCast{{0, 2, 5}, {kCastNaN, kCastNaN, kCastNaN}}}) {
    // Zero is a valid index here, so the miss has to overwrite it.
    std::int32_t index = 0;
    EXPECT_FALSE(walls_sweep_sphere(walls, kCastDefault, q, 0, nullptr, nullptr, &index));
    EXPECT_EQ(index, -1);
  }
}

}  // namespace

// Capsules and probes against wall lists: the shape filters of the two modes,
// the attribute filters, default heights, ramps that never stop a capsule,
// triangles that ignore the radius and hanging boxes with their lowered top;
// the walls kept near a box of capsules are all the walls they can touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "world/wall_capsule_query.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using world_test::inactive;
using world_test::wall;
using world_test::with_attribute;

constexpr float kQueryNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kQueryDefault = 20;

const CollisionWall kBox = wall(kWallBox, 0, 0, 0, 10, 5, 10);
const CollisionWall kRoundWall = wall(kWallCylinderWall, 20, 0, 0, 3, 5, 0);
const CollisionWall kRamp = wall(kWallRamp, 40, 0, 0, 10, 5, 10, 0);
const CollisionWall kQueryTriangle = wall(kWallTriangle, 60, 0, 0, 10, 5, 10, 0);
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
      {"a segment crossing a triangle's diagonal plane", {kQueryTriangle}, {{58, 2, 3}, {64, 2, 3}, 0}, 0, true},
      {"a triangle ignores the radius", {kQueryTriangle}, {{58, 2, -1}, {72, 2, -1}, 5}, 0, false},
      {"a segment starting inside a triangle", {kQueryTriangle}, {{61, 2, 1}, {61, 2, 2}, 0}, 0, false},
      {"under a hanging box", {kHanging}, {{85, 8.5f, 5}, {85, 6.5f, 5}, 0}, 0, true},
      {"in the lowered 0.1 of its top", {kHanging}, {{85, 9.95f, 5}, {85, 9.95f, 6}, 0}, 0, false},
      {"inactive walls", {inactive(kBox)}, across_x(0, 2, 5, 0.5f), 0, false},
      {"shape 8", {wall(8, 0, 0, 0, 10, 5, 10)}, across_x(0, 2, 5, 0.5f), 0, false},
      {"the second wall touches", {kRamp, kBox}, across_x(0, 2, 5, 0.5f), 0, true},
      {"a point inside a box", {kBox}, {{0.5f, 2, 5}, {0.5f, 2, 5}, 0}, 0, true},
      {"a point exactly on a face is rejected by the strict bounds", {kBox}, {{0, 2, 5}, {0, 2, 5}, 0}, 0, false},
      {"a NaN end", {kBox}, {{kQueryNaN, 2, 5}, {50, 2, 50}, 0.5f}, 0, false},
      {"a NaN end, the other inside", {kBox}, {{kQueryNaN, 2, 5}, {5, 2, 5}, 0.5f}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(walls_hit_sphere(c.walls, kQueryDefault, c.capsule, c.flags), c.hit);
    EXPECT_EQ(walls_capsule_test(c.walls, kQueryDefault, c.capsule.p0, c.capsule.p1, c.capsule.radius,
                                 CapsuleTestMode::capsule, c.flags),
              c.hit);
  }
}

// The box of a set of capsules: each segment grown by its radius.
void grow_box(const Capsule& c, NJS_VECTOR& lo, NJS_VECTOR& hi) {
  const float r = std::fabs(c.radius);
  lo = {std::min({lo.x, c.p0.x - r, c.p1.x - r}), std::min({lo.y, c.p0.y - r, c.p1.y - r}),
        std::min({lo.z, c.p0.z - r, c.p1.z - r})};
  hi = {std::max({hi.x, c.p0.x + r, c.p1.x + r}), std::max({hi.y, c.p0.y + r, c.p1.y + r}),
        std::max({hi.z, c.p0.z + r, c.p1.z + r})};
}

// Every wall that one of the capsules touches on its own is kept, whatever
// its shape, sign of extents, height or attributes; walls far from the box,
// skipped walls and ramps are not. Walls are placed around the box's faces so
// that many of them graze it.
TEST(WallsNearBox, KeepsEveryWallACapsuleInsideTouches) {
  std::mt19937 rng(23);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::size_t touched = 0, dropped = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<Capsule> capsules;
    NJS_VECTOR lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (int k = 0; k < 4; ++k) {
      const Capsule c{{uniform(-20, 20), uniform(0, 15), uniform(-20, 20)},
                      {uniform(-20, 20), uniform(0, 15), uniform(-20, 20)},
                      pick(3) == 0 ? 0.0f : uniform(0.05f, 2.0f)};
      capsules.push_back(c);
      grow_box(c, lo, hi);
    }
    const std::uint32_t flags = std::array<std::uint32_t, 3>{0, 0x400, 0x40000000}[pick(3)];
    std::vector<CollisionWall> walls;
    for (int k = 0; k < 60; ++k) {
      // A corner near a face of the box, extents of either sign.
      const float edge[3][2] = {{lo.x, hi.x}, {lo.y, hi.y}, {lo.z, hi.z}};
      float corner[3];
      for (int axis = 0; axis < 3; ++axis) {
        const float at = edge[axis][pick(2)];
        corner[axis] = pick(2) ? at + uniform(-4, 4) : uniform(edge[axis][0], edge[axis][1]);
      }
      CollisionWall w = wall(static_cast<std::uint32_t>(pick(9)), corner[0], corner[1], corner[2],
                             uniform(-8, 8), pick(4) == 0 ? 0.0f : uniform(-8, 8), uniform(-8, 8),
                             static_cast<std::uint32_t>(pick(4)));
      if (pick(8) == 0) w.flags = 0;
      if (pick(4) == 0) w.attribute = 0x2000000;
      walls.push_back(w);
    }
    std::vector<CollisionWall> near;
    walls_near_box(walls, kQueryDefault, lo, hi, flags, near);
    for (const CollisionWall& w : walls) {
      const bool kept = std::any_of(near.begin(), near.end(), [&](const CollisionWall& n) {
        return n.shape == w.shape && n.x == w.x && n.y == w.y && n.z == w.z && n.width == w.width;
      });
      bool touches = false;
      for (const Capsule& c : capsules) touches = touches || walls_hit_sphere(std::vector{w}, kQueryDefault, c, flags);
      if (touches) {
        ++touched;
        EXPECT_TRUE(kept) << "round " << round << " shape " << w.shape;
      }
      if (!kept) ++dropped;
    }
  }
  // The property was exercised on both sides.
  EXPECT_GT(touched, 500u);
  EXPECT_GT(dropped, 3000u);
}

TEST(WallsNearBox, DropsSkippedWallsAndKeepsAllForANaNBox) {
  const std::vector<CollisionWall> walls{kBox, kRoundWall, kRamp, kQueryTriangle, kHanging, inactive(kBox),
                                         wall(8, 0, 0, 0, 10, 5, 10)};
  const NJS_VECTOR lo{-100, -100, -100}, hi{100, 100, 100};
  std::vector<CollisionWall> near;
  walls_near_box(walls, kQueryDefault, lo, hi, 0, near);
  ASSERT_EQ(near.size(), 4u);  // the ramp, the inactive wall and shape 8 are left out, in list order
  EXPECT_EQ(near[1].shape, kWallCylinderWall);
  near.clear();
  walls_near_box(walls, kQueryDefault, lo, hi, 0x400, near);
  EXPECT_EQ(near.size(), 3u);  // and the round wall under 0x400

  // A box clear of everything keeps nothing; with a NaN corner it keeps
  // every wall the mode tests.
  near.clear();
  walls_near_box(walls, kQueryDefault, {500, 0, 500}, {510, 5, 510}, 0, near);
  EXPECT_TRUE(near.empty());
  walls_near_box(walls, kQueryDefault, {kQueryNaN, 0, 500}, {510, 5, 510}, 0, near);
  EXPECT_EQ(near.size(), 4u);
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
    EXPECT_EQ(collision_probe_point(walls, kQueryDefault, c.flags, a, b), c.result);
  }
}

}  // namespace

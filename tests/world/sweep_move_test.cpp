// Swept movement of a circular body: sub-steps, passes, the wall filters and
// the error texts, then its properties on random rooms judged by an
// independent overlap measure in double precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fixtures/expect.h"
#include "world/sweep_move.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using world_test::inactive;
using world_test::wall;
using world_test::with_attribute;

// Level 0 at 0, level 1 at 100, level 2 at 200.
std::array<float, 32> floors() {
  // Entry i holds the height where level i - 2 starts. Entry 2 stays 0 for level 0, and the other
  // zeros stand for levels that do not exist.
  std::array<float, 32> t{};
  t[3] = 100;
  t[4] = 200;
  return t;
}

// Runs one move with a default wall height of 50 and a step of 16.5. With radius 2 a sub-step
// covers at most 0.5, a quarter of the radius.
NJS_VECTOR sweep(const std::vector<CollisionWall>& walls, NJS_VECTOR from, NJS_VECTOR to, float radius = 2,
                 std::uint32_t flags = 0, std::uint32_t flags2 = 0) {
  const std::array<float, 32> table = floors();
  return collision_sweep_move(walls, 50, table, from, to, radius, 16.5f, flags, flags2);
}

struct SweepCase {
  const char* name;
  std::vector<CollisionWall> walls;
  NJS_VECTOR from, to;
  std::uint32_t flags, flags2;
  // The expected end. A blocked body rests 0.001 beyond its reach, so a side at x = 10 stops
  // radius 2 at 10 - 2 - 0.001 = 7.999.
  NJS_VECTOR want;
};

TEST(SweepMove, SlidesAndStopsAtWalls) {
  // It spans z -50 to 50, so a body sliding along its side in these cases does not get round its
  // end.
  const CollisionWall box = wall(kWallBox, 10, 0, -50, 10, 20, 100);    // x 10..20
  // The reach is 3 + 2, so from the left the body stops at x = 10 - 5 - 0.001 = 4.999.
  const CollisionWall post = wall(kWallCylinder, 10, 0, 0, 3, 20, 0);  // reach 5 with radius 2
  const SweepCase cases[] = {
      {"free movement", {}, {0, 0, 0}, {8, 4, 6}, 0, 0, {8, 4, 6}},
      {"stops before a box side", {box}, {0, 0, 0}, {15, 0, 0}, 0, 0, {7.999f, 0, 0}},
      {"slides along the side", {box}, {0, 0, 0}, {15, 0, 10}, 0, 0, {7.999f, 0, 10}},
      {"no move out of a box: one sub-step of length 0", {box}, {11, 0, 0}, {11, 0, 0}, 0, 0, {7.999f, 0, 0}},
      {"the box's corner pushes along the nearer edge only", {wall(kWallBox, 0, 0, 0, 10, 20, 10)}, {-1, 0, 0.5f},
       {-1, 0, 0.5f}, 0, 0, {-2.001f, 0, 0.5f}},
      {"inactive walls are skipped", {inactive(box)}, {0, 0, 0}, {15, 0, 0}, 0, 0, {15, 0, 0}},
      {"above the wall's top", {box}, {0, 21, 0}, {15, 21, 0}, 0, 0, {15, 21, 0}},
      {"below its base by more than a step", {box}, {0, -17, 0}, {15, -17, 0}, 0, 0, {15, -17, 0}},
      {"below its base within a step", {box}, {0, -16, 0}, {15, -16, 0}, 0, 0, {7.999f, -16, 0}},
      {"0x400 skips box walls", {wall(kWallBoxWall, 10, 0, -50, 10, 20, 100)}, {0, 0, 0}, {15, 0, 0}, 0x400, 0,
       {15, 0, 0}},
      {"attribute 2 under 0x4000", {with_attribute(box, 2)}, {0, 0, 0}, {15, 0, 0}, 0x4000, 0, {15, 0, 0}},
      {"attribute 2 without it", {with_attribute(box, 2)}, {0, 0, 0}, {15, 0, 0}, 0, 0, {7.999f, 0, 0}},
      {"attribute 4 under the second flags", {with_attribute(box, 4)}, {0, 0, 0}, {15, 0, 0}, 0, 0x40000000,
       {15, 0, 0}},
      {"ramps take no part", {wall(kWallRamp, 10, 0, -50, 10, 20, 100, 0)}, {0, 0, 0}, {15, 0, 0}, 0, 0, {15, 0, 0}},
      {"slabs take no part", {wall(kWallSlab, 10, 10, -50, 10, -20, 100)}, {0, 5, 0}, {15, 5, 0}, 0, 0, {15, 5, 0}},
      {"a cylinder stops the body at its reach", {post}, {0, 0, 0}, {10, 0, 0}, 0, 0, {4.999f, 0, 0}},
      {"at a cylinder's centre: back where it came from", {post}, {10, 0, 0.5f}, {10, 0, 0}, 0, 0, {10, 0, 5.001f}},
      {"from the centre to the centre: towards +x", {post}, {10, 0, 0}, {10, 0, 0}, 0, 0, {15.001f, 0, 0}},
      {"a triangle's hypotenuse", {wall(kWallTriangle, 0, 0, 0, 10, 20, 10)}, {10, 0, 10}, {5, 0, 5}, 0, 0,
       {5 + 2.001f / std::sqrt(2.0f), 0, 5 + 2.001f / std::sqrt(2.0f)}},
      {"a triangle with negative extents", {wall(kWallTriangle, 0, 0, 0, -10, 20, -10, 3)}, {-10, 0, -10},
       {-5, 0, -5}, 0, 0, {-5 - 2.001f / std::sqrt(2.0f), 0, -5 - 2.001f / std::sqrt(2.0f)}},
  };
  for (const SweepCase& c : cases) {
    const NJS_VECTOR p = sweep(c.walls, c.from, c.to, 2, c.flags, c.flags2);
    // The tolerance is smaller than the 0.001 gap, so a body resting exactly at its reach would
    // fail.
    EXPECT_NEAR(p.x, c.want.x, 2e-4) << c.name;
    // Walls push in x and z only, so the height must arrive as requested even when the body is
    // blocked.
    EXPECT_NEAR(p.y, c.want.y, 2e-4) << c.name;
    EXPECT_NEAR(p.z, c.want.z, 2e-4) << c.name;
  }
}

TEST(SweepMove, OverlappingBoxesAreResolvedOverSeveralPasses) {
  // Two boxes forming an L; a body pushed out of the first lands in the second.
  const std::vector<CollisionWall> walls = {wall(kWallBox, 0, 0, 0, 10, 20, 10), wall(kWallBox, -4, 0, 8, 4, 20, 20)};
  // Start and target are equal, so all the pushing happens in the passes of a single sub-step.
  const NJS_VECTOR p = sweep(walls, {1, 0, 9}, {1, 0, 9});
  // Out of both: left of the first box's x = 0 side is inside the second, so
  // the body ends past one of their outer sides.
  const bool clear_of_first = p.x <= -2 || p.x >= 12 || p.z <= -2 || p.z >= 12;
  // Both tests use the footprint grown by the radius: the second box covers x -4 to 0 and z 8 to
  // 28, which becomes -6 to 2 and 6 to 30. Which side the body leaves by is left open.
  const bool clear_of_second = p.x <= -6 || p.x >= 2 || p.z <= 6 || p.z >= 30;
  EXPECT_TRUE(clear_of_first && clear_of_second) << p.x << "," << p.z;
}

TEST(SweepMove, FloorBoundWallsBlockOnlyOnTheirLevel) {
  // The wall is bound to level 2. Its height of 1000 covers all heights used here, so only the
  // level decides whether it blocks.
  const CollisionWall gate = with_attribute(wall(kWallBox, 10, 0, -50, 10, 1000, 100), 1, 2);
  struct Case {
    float y;
    bool blocked;
  };
  // Levels: below 100 is 0, 100..199 is 1, 200 and up is 2.
  for (const Case& c : {Case{50, false}, Case{150, false}, Case{200, true}, Case{250, true}}) {
    const NJS_VECTOR p = sweep({gate}, {0, c.y, 0}, {15, c.y, 0});
    // A blocked body stands at 7.999 and a free one reaches 15, so 10 separates the two.
    EXPECT_EQ(p.x < 10, c.blocked) << c.y;
  }
  // The level follows the interpolated height of each sub-step: climbing, the
  // body passes the gate below level 2; descending, it is held at the gate
  // until its height falls below 200 (sub-step 21 of 60) and then walks on.
  const NJS_VECTOR climbing = sweep({gate}, {0, 0, 0}, {30, 200, 0});
  // The gate can touch the body only between x = 8 and 22, where the height is at most about 147.
  // Level 2 starts at 200, which is reached only at x = 30.
  EXPECT_EQ(climbing.x, 30);
  const NJS_VECTOR descending = sweep({gate}, {0, 300, 0}, {30, 0, 0});
  // The 30 units take 60 sub-steps of 0.5, each lowering the body by 5. At sub-step 20 the height
  // is 200 and the gate still holds; from 21 to 60 the body makes 40 free sub-steps from where it
  // was held. It ends at 27.999, not 30, as the lost distance is not made up.
  EXPECT_NEAR(descending.x, 7.999f + 0.5f * 40, 1e-4);
}

TEST(SweepMove, FloorLevelsCountOnlyNonZeroEntriesAndEntryTwo) {
  const CollisionWall level_minus_one = with_attribute(wall(kWallBox, 10, -1000, -50, 10, 2000, 100), 1, -1);
  std::array<float, 32> table{};
  table[1] = -50;   // level -1 starts at -50
  // It lies below -40 as well, so counting it could change the level found by the first sweep.
  table[31] = -60;  // entry 31 is never read
  const NJS_VECTOR at_minus_40 =
      collision_sweep_move(std::vector{level_minus_one}, 50, table, {0, -40, 0}, {15, -40, 0}, 2, 16.5f, 0, 0);
  // At -40 the body is above -50 but below entry 2, so it is on level -1 and the wall holds it.
  EXPECT_LT(at_minus_40.x, 10);
  const NJS_VECTOR at_0 =
      collision_sweep_move(std::vector{level_minus_one}, 50, table, {0, 0, 0}, {15, 0, 0}, 2, 16.5f, 0, 0);
  // Entry 2 counts although it is 0, so at height 0 the body has left level -1 and passes.
  EXPECT_EQ(at_0.x, 15);
  // Entries other than 2 count only when non-zero: below every level the level is 0.
  table[1] = 0;
  const NJS_VECTOR at_minus_70 =
      collision_sweep_move(std::vector{level_minus_one}, 50, table, {0, -70, 0}, {15, -70, 0}, 2, 16.5f, 0, 0);
  // With entry 1 cleared no level starts at or below -70. The fallback is level 0, so the wall
  // bound to -1 lets the body through.
  EXPECT_EQ(at_minus_70.x, 15);
}

TEST(SweepMove, RefusesBadInputBeforeMoving) {
  // Both values are used in the cases because a NaN fails every ordered comparison while an
  // infinity passes some, so a range check alone can treat them differently.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  const std::array<float, 32> table = floors();
  struct Case {
    const char* name;
    NJS_VECTOR from, to;
    float radius, step, height;
    // The checks have an order: a NaN step gives the nonfinite text, not the one for dimensions.
    // "(no error)" marks input that must be accepted.
    std::string error;
  };
  // The limit of 1024 radii means at most 4096 sub-steps. The huge move has finite ends, but their
  // difference of 6e38 overflows a float. The radius 1e-45f is the smallest subnormal, and a
  // quarter of it rounds to 0, so a move of length 0 has to be accepted without relying on that
  // division.
  const Case cases[] = {
      {"NaN start", {nan, 0, 0}, {0, 0, 0}, 1, 1, 50, "nonfinite collision input"},
      {"infinite target y", {0, 0, 0}, {0, -inf, 0}, 1, 1, 50, "nonfinite collision input"},
      {"infinite radius", {0, 0, 0}, {0, 0, 0}, inf, 1, 50, "nonfinite collision input"},
      {"NaN step", {0, 0, 0}, {0, 0, 0}, 1, nan, 50, "nonfinite collision input"},
      {"NaN default height", {0, 0, 0}, {0, 0, 0}, 1, 1, nan, "nonfinite collision input"},
      {"zero radius", {0, 0, 0}, {1, 0, 0}, 0, 1, 50, "invalid collision dimensions"},
      {"negative step", {0, 0, 0}, {1, 0, 0}, 1, -1, 50, "invalid collision dimensions"},
      {"negative default height", {0, 0, 0}, {1, 0, 0}, 1, 1, -0.5f, "invalid collision dimensions"},
      {"a little more than 1024 radii", {0, 0, 0}, {1024.01f, 0, 0}, 1, 1, 50, "movement too large"},
      {"a huge finite move", {-3e38f, 0, 0}, {3e38f, 0, 0}, 1, 1, 50, "movement too large"},
      {"a tiny radius", {0, 0, 0}, {1, 0, 0}, 1e-30f, 1, 50, "movement too large"},
      {"exactly 1024 radii", {0, 0, 0}, {1024, 0, 0}, 1, 1, 50, "(no error)"},
      {"no move with a radius too small to divide by", {5, 0, 5}, {5, 0, 5}, 1e-45f, 1, 50, "(no error)"},
      {"a zero default height", {0, 0, 0}, {1, 0, 0}, 1, 1, 0, "(no error)"},
  };
  for (const Case& c : cases) {
    // The wall list is empty, so the outcome depends on the numbers alone.
    EXPECT_EQ(fixtures::error_of([&] {
                collision_sweep_move({}, c.height, table, c.from, c.to, c.radius, c.step, 0, 0);
              }),
              c.error)
        << c.name;
  }
  // The longest move allowed at this radius still has to end on the exact target height after 4096
  // sub-steps.
  const NJS_VECTOR p = collision_sweep_move({}, 50, table, {0, 0, 0}, {1024, 8, 0}, 1, 1, 0, 0);
  EXPECT_EQ(p.y, 8);
}

// --- properties on random rooms ----------------------------------------------

double segment_distance(double px, double pz, double ax, double az, double bx, double bz) {
  const double ex = bx - ax, ez = bz - az, l2 = ex * ex + ez * ez;
  // Projects the point onto the segment and limits it to the ends. A segment of length 0 uses its
  // start, which avoids dividing by 0.
  const double u = l2 > 0 ? std::clamp(((px - ax) * ex + (pz - az) * ez) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (ax + ex * u), pz - (az + ez * u));
}

// How deep a body of the radius at p reaches into a vertical wall (negative
// when clear), in double precision from the wall's footprint.
double overlap(const CollisionWall& w, const NJS_VECTOR& p, double radius) {
  const double px = p.x, pz = p.z;
  // A circle needs no polygon: the overlap is the sum of the radii less the distance of the
  // centres.
  if (w.shape == kWallCylinder || w.shape == kWallCylinderWall)
    return std::fabs(double(w.width)) + radius - std::hypot(px - w.x, pz - w.z);
  std::vector<std::array<double, 2>> poly;
  if (w.shape <= kWallBoxWall) {
    // One operand is widened first, so the corner is added in double and not rounded to float.
    poly = {{{w.x, w.z}}, {{double(w.x) + w.width, w.z}}, {{double(w.x) + w.width, double(w.z) + w.depth}},
            {{w.x, double(w.z) + w.depth}}};
  } else {
    poly = {{{w.x, w.z}}, {{double(w.x) + w.width, w.z}}, {{w.x, double(w.z) + w.depth}}};
  }
  double nearest = std::numeric_limits<double>::infinity();
  int positive = 0, negative = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % poly.size()];
    nearest = std::min(nearest, segment_distance(px, pz, a[0], a[1], b[0], b[1]));
    // The sign tells on which side of the edge the point lies.
    const double cross = (b[0] - a[0]) * (pz - a[1]) - (b[1] - a[1]) * (px - a[0]);
    positive += cross > 0;
    negative += cross < 0;
  }
  // Inside means that no two edges disagree on the side. Both signs are accepted since a negative
  // extent reverses the winding, and a point on an edge line adds to neither count.
  const bool inside = positive == 0 || negative == 0;
  // From inside, the body must cross the nearest edge and then clear it by its radius. With radius
  // 2, a centre 1 inside overlaps by 3, one 1 outside by 1, and one 3 outside by -1.
  return inside ? radius + nearest : radius - nearest;
}

TEST(SweepMove, PropertiesOnRandomRooms) {
  // The fixed seed gives the same rooms on each run of a build, so a failure can be repeated.
  std::mt19937 random(0x5EE9);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  const std::array<float, 32> table = floors();
  int clean = 0, sweeps = 0;
  for (int room = 0; room < 60; ++room) {
    std::vector<CollisionWall> walls;
    const int count = 1 + static_cast<int>(random() % 12);
    for (int k = 0; k < count; ++k) {
      const std::uint32_t shape = random() % 6;
      const std::uint32_t direction = random() % 4;
      float width = uniform(2, 30), depth = uniform(2, 30);
      // Triangles get extents whose signs match their direction: bit 2 turns the width negative
      // and bit 1 the depth, so direction 3 has both.
      if (shape >= kWallTriangle) {
        if (direction & 2) width = -width;
        if (direction & 1) depth = -depth;
      }
      if (shape == kWallCylinder || shape == kWallCylinderWall) width = uniform(1, 10);
      // About a quarter of the walls have height 0, which makes the default of 50 apply.
      walls.push_back(wall(shape, uniform(-60, 60), uniform(-5, 5), uniform(-60, 60), width,
                           random() % 4 == 0 ? 0.0f : uniform(5, 40), depth, direction));
    }
    for (int s = 0; s < 10; ++s) {
      const NJS_VECTOR from{uniform(-80, 80), uniform(-2, 8), uniform(-80, 80)};
      const NJS_VECTOR to{uniform(-80, 80), uniform(-2, 8), uniform(-80, 80)};
      const float radius = uniform(0.5f, 4);
      const NJS_VECTOR p = collision_sweep_move(walls, 50, table, from, to, radius, 16.5f, 0, 0);
      // The height is the interpolated one, to the bit.
      const float n = std::max(1.0f, std::ceil(std::hypot(to.x - from.x, to.z - from.z) / (radius * 0.25f)));
      // Multiplying before dividing matters, as n / n taken first would be exactly 1 and skip a
      // rounding that the compared height contains.
      EXPECT_EQ(p.y, from.y + (to.y - from.y) * n / n);
      ++sweeps;
      // A sub-step at p whose first pass pushes nothing leaves p as it is; then
      // no participating wall may overlap the body by more than 1e-3.
      const NJS_VECTOR again = collision_sweep_move(walls, 50, table, p, p, radius, 16.5f, 0, 0);
      // A body that still moves was left between walls when the passes ran out, so nothing is
      // claimed about its overlap.
      if (again.x != p.x || again.z != p.z) continue;
      ++clean;
      for (const CollisionWall& w : walls) {
        const float top = w.y + w.height_or(50);
        // The same height filter as in the sweep: a base up to 16.5 above the body still blocks, a
        // top below it does not.
        if (!(w.y <= p.y + 16.5f && p.y <= top)) continue;
        EXPECT_LE(overlap(w, p, radius), 1e-3) << "room " << room << " shape " << w.shape;
      }
    }
  }
  // Nearly every sweep ends with a clean pass.
  EXPECT_GT(clean, sweeps * 9 / 10);
}

TEST(PushCircleOutOfPolygon, EdgesAndDegenerateShapes) {
  struct Case {
    const char* name;
    std::vector<XzPoint> corners;
    NJS_VECTOR p;
    bool pushed;
    // The expected position, which for a case that is not pushed is the unchanged start.
    float x, z;
  };
  const std::vector<XzPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<XzPoint> clockwise = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  // A push ends at 2 + 0.001 from the nearest point of the outline. At (11, 11) that point is the
  // corner (10, 10), only about 1.41 away, so the body moves out along the diagonal. On an edge
  // the distance is 0 and gives no direction, hence the normal. The flat polygon has no interior,
  // so the body stays on its own side, at z = 2.001.
  const Case cases[] = {
      {"clear of it", square, {-3, 0, 5}, false, -3, 5},
      {"exactly at the radius", square, {-2, 0, 5}, false, -2, 5},
      {"within the radius outside", square, {-1, 0, 5}, true, -2.001f, 5},
      {"inside: out through the nearest edge", square, {1, 0, 5}, true, -2.001f, 5},
      {"inside, either winding", clockwise, {1, 0, 5}, true, -2.001f, 5},
      {"inside at the centre: the first edge keeps the tie", square, {5, 0, 5}, true, 5, -2.001f},
      {"on an edge: its outward normal", square, {0, 0, 5}, true, -2.001f, 5},
      {"outside a corner", square, {11, 0, 11}, true, 10 + 2.001f / std::sqrt(2.0f), 10 + 2.001f / std::sqrt(2.0f)},
      {"a flat polygon is never inside", {{0, 0}, {10, 0}, {10, 0}, {0, 0}}, {5, 0, 1}, true, 5, 2.001f},
      {"a flat polygon far away", {{0, 0}, {10, 0}, {10, 0}, {0, 0}}, {5, 0, 3}, false, 5, 3},
      {"a point polygon: no edges", {{1, 1}, {1, 1}, {1, 1}}, {1, 0, 1}, false, 1, 1},
  };
  for (const Case& c : cases) {
    // A copy, because the function moves the point in place.
    NJS_VECTOR p = c.p;
    EXPECT_EQ(push_circle_out_of_polygon(p, c.corners.data(), static_cast<int>(c.corners.size()), 2), c.pushed)
        << c.name;
    EXPECT_NEAR(p.x, c.x, 1e-5) << c.name;
    EXPECT_NEAR(p.z, c.z, 1e-5) << c.name;
    // The push works in the XZ plane and must leave the height alone.
    EXPECT_EQ(p.y, 0) << c.name;
  }
}

}  // namespace

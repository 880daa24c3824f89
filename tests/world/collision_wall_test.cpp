// Wall records in both forms, and the per-wall geometry: ramp surfaces, the
// triangle test with its rounded hypotenuse, and the push-outs of reflect.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "world/collision_wall.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using world_test::wall;

// Direction 0x103, flags 0x1FF and tag 0x1234 do not fit a byte, so 3, 0xFF and 0x34 remain, and
// widening cannot restore what packing dropped. The coordinates and the 32-bit attribute pass
// unchanged.
TEST(CollisionWallRecords, PackingKeepsLowBytesAndWideningSignExtendsOnlyTheFloor) {
  CollisionWall w = wall(kWallSlab, 1.5f, -2.0f, 3.25f, 4.0f, -5.0f, 6.0f, 0x103);
  w.flags = 0x1FF;
  w.floor = -128;
  w.attribute = 0x2000021;
  w.tags = {0x1234, 0xFF, 0x80, 7};
  const CompactWall c = CompactWall::from_wall(w);
  EXPECT_EQ(c.flags, 0xFF);
  EXPECT_EQ(c.shape, 7);
  EXPECT_EQ(c.direction, 3);
  EXPECT_EQ(c.floor, -128);
  EXPECT_EQ(c.attribute, 0x2000021u);
  EXPECT_EQ(c.tags, (std::array<std::uint8_t, 4>{0x34, 0xFF, 0x80, 7}));

  const CollisionWall back = c.to_wall();
  EXPECT_EQ(back.flags, 0xFFu);  // a set high bit is not a sign
  EXPECT_EQ(back.direction, 3u);
  EXPECT_EQ(back.floor, -128);
  EXPECT_EQ(back.tags, (std::array<std::uint32_t, 4>{0x34, 0xFF, 0x80, 7}));
  EXPECT_EQ(back.x, 1.5f);
  EXPECT_EQ(back.y, -2.0f);
  EXPECT_EQ(back.z, 3.25f);
  EXPECT_EQ(back.width, 4.0f);
  EXPECT_EQ(back.height, -5.0f);
  EXPECT_EQ(back.depth, 6.0f);

  // Both ends of the signed byte range and the values around 0 must survive the round trip; a
  // floor widened without its sign would turn -1 into 255.
  for (std::int32_t floor : {-128, -1, 0, 1, 127}) {
    w.floor = floor;
    EXPECT_EQ(CompactWall::from_wall(w).to_wall().floor, floor);
  }
  w.floor = 200;  // beyond a byte: its low byte, read signed
  // 200 is 0xC8, and 200 - 256 = -56.
  EXPECT_EQ(CompactWall::from_wall(w).to_wall().floor, -56);
}

TEST(CollisionWallRecords, PackingResizesTheListInPlace) {
  std::vector<CompactWall> compact(10);
  // Shrinking a vector by resize keeps its buffer, so an equal address afterwards shows that
  // packing reused the caller's storage and did not build a new list.
  const CompactWall* storage = compact.data();
  const std::vector<CollisionWall> walls = {wall(0, 1, 2, 3, 4, 5, 6), wall(2, 7, 8, 9, 10, 11, 12)};
  pack_compact_walls(walls, compact);
  ASSERT_EQ(compact.size(), 2u);
  EXPECT_EQ(compact.data(), storage);
  EXPECT_EQ(compact[1].shape, 2);
  EXPECT_EQ(compact[1].depth, 12.0f);
  pack_compact_walls({}, compact);
  EXPECT_TRUE(compact.empty());
}

TEST(CollisionWallRecords, ReadFromRoomBytes) {
  fixtures::ByteWriter b;
  b.zeros(4);  // the record need not start at 0
  // The record is 36 bytes: four single bytes, a 32-bit attribute, six floats from offset 8 and
  // four tag bytes from offset 32. The floor byte 0xFE reads as -2.
  b.u8(0x81).u8(6).u8(2).u8(0xFE).u32(0x2000001);
  b.f32(-10.5f).f32(20.0f).f32(30.0f).f32(40.0f).f32(0.0f).f32(-60.0f);
  b.u8(1).u8(2).u8(0xFF).u8(4);
  const Bytes bytes = b.bytes();
  const CompactWall c = read_compact_wall(AssetView(bytes), 4);
  EXPECT_EQ(c.flags, 0x81);
  EXPECT_EQ(c.shape, 6);
  EXPECT_EQ(c.direction, 2);
  EXPECT_EQ(c.floor, -2);
  EXPECT_EQ(c.attribute, 0x2000001u);
  EXPECT_EQ(c.x, -10.5f);
  EXPECT_EQ(c.height, 0.0f);
  EXPECT_EQ(c.depth, -60.0f);
  EXPECT_EQ(c.tags, (std::array<std::uint8_t, 4>{1, 2, 0xFF, 4}));

  Bytes infinite = bytes;
  // Height is the fifth float, at 8 + 4 * 4 = 24 in the record. Its bytes were 0, so these two
  // writes make it infinite, which the reader refuses.
  infinite[4 + 24 + 3] = 0x7F;  // height becomes 0x7F800000
  infinite[4 + 24 + 2] = 0x80;
  EXPECT_EQ(fixtures::error_of([&] { read_compact_wall(AssetView(infinite), 4); }), "nonfinite asset coordinate");
  // The buffer holds 4 + 36 = 40 bytes, so a record starting at 5 lacks its last byte.
  const std::string cut = fixtures::error_of([&] { read_compact_wall(AssetView(bytes), 5); });
  EXPECT_EQ(cut.substr(0, 26), "binary field outside asset");
}

// The height is scaled by how far the point is along the slope: x 15 is 5 of 20, a quarter, giving
// 5 + 2 = 7 for direction 0 and 13 - 2 = 11 for direction 3. The other coordinate lies outside the
// ramp's footprint in these cases, so the method must not test the footprint.
TEST(CollisionWallGeometry, RampHeightPerDirection) {
  struct Case {
    std::uint32_t direction;
    NJS_VECTOR p;
    float height;
  };
  // A ramp over x 10..30, z 100..140 from y 5 rising 8.
  const Case cases[] = {
      {0, {15, 0, 0}, 5 + 8 * 0.25f},   // rises towards +x
      {3, {15, 0, 0}, 13 - 8 * 0.25f},  // towards -x
      {2, {0, 0, 110}, 5 + 8 * 0.25f},  // towards +z
      {1, {0, 0, 110}, 13 - 8 * 0.25f}, // towards -z
      {0, {30, 0, 0}, 13},
      {1, {0, 0, 100}, 13},
  };
  for (const Case& c : cases) {
    const CollisionWall ramp = wall(kWallRamp, 10, 5, 100, 20, 8, 40, c.direction);
    EXPECT_FLOAT_EQ(ramp.ramp_height(c.p), c.height) << c.direction;
  }
  EXPECT_EQ(fixtures::error_of([] { wall(kWallRamp, 0, 0, 0, 1, 1, 1, 4).ramp_height({0, 0, 0}); }),
            "ATR ramp direction outside 0..3");
}

// The corners come in rising z, and the two edges that bound the band change at c1.z and at c2.z.
// At z 3 the limits are c0-c2 at -1.5 and c1-c3 at 3.5, so x -1.5 is inside and 3.5 is not.
TEST(CollisionWallGeometry, PointInBandEdgesAndBounds) {
  // A parallelogram leaning right: (0,0) (4,2) (-2,4) (2,6); edge slopes 2 and -0.5.
  const std::array<XzPoint, 4> band = {XzPoint{0, 0}, XzPoint{4, 2}, XzPoint{-2, 4}, XzPoint{2, 6}};
  struct Case {
    XzPoint p;
    bool inside;
  };
  const Case cases[] = {
      {{0, 0}, false},       // the lowest corner has no width
      {{0, -0.01f}, false},  // below
      {{2, 6}, false},       // the top bound is exclusive
      {{1, 1}, true},        // lower part: between c0-c1 (x 2) and c0-c2 (x -0.5)
      {{-0.5f, 1}, true},    // the smaller crossing is inclusive
      {{2, 1}, false},       // the larger is not
      {{3.9f, 2}, true},     // middle from c1.z on: between c0-c2 (x -1) and c1-c3 (x 4)
      {{-1.5f, 3}, true},
      {{3.5f, 3}, false},
      {{0, 5}, true},        // upper part: between c2-c3 (x 0) and c1-c3 (x 2.5)
      {{-0.1f, 5}, false},
      {{2.5f, 5}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(point_in_band(c.p, band), c.inside) << c.p.x << "," << c.p.z;
  // Vertical edges: a square.
  const std::array<XzPoint, 4> square = {XzPoint{0, 0}, XzPoint{4, 0}, XzPoint{0, 4}, XzPoint{4, 4}};
  EXPECT_TRUE(point_in_band({2, 2}, square));
  EXPECT_FALSE(point_in_band({4, 2}, square));
}

TEST(CollisionWallGeometry, TriangleContains) {
  struct Case {
    const char* name;
    std::uint32_t direction;
    float width, depth;
    NJS_VECTOR p;
    float r, step;
    bool inside;
  };
  // Triangles with the right angle at (0, 0), base 0, height 10, legs of 10.
  const Case cases[] = {
      {"inside, no radius", 0, 10, 10, {2, 5, 2}, 0, 0, true},
      {"beyond the hypotenuse", 0, 10, 10, {6, 5, 6}, 0, 0, false},
      {"on the corner", 0, 10, 10, {0, 5, 0}, 0, 0, true},
      {"on the far leg end", 0, 10, 10, {10, 5, 0}, 0, 0, false},
      {"above the top", 0, 10, 10, {2, 10.5f, 2}, 0, 0, false},
      {"at the top", 0, 10, 10, {2, 10, 2}, 0, 0, true},
      {"below, within the step", 0, 10, 10, {2, -1, 2}, 0, 1, true},
      {"below the step", 0, 10, 10, {2, -1.5f, 2}, 0, 1, false},
      {"negative extents, quadrant -x -z", 3, -10, -10, {-2, 5, -2}, 0, 0, true},
      {"negative extents, far corner side", 3, -10, -10, {-6, 5, -6}, 0, 0, false},
      {"x at the corner is outside for -x", 3, -10, -10, {0, 5, -2}, 0, 0, false},
      {"radius reaches over the hypotenuse", 0, 10, 10, {6, 5, 5}, 1, 0, true},
      {"radius band ends", 0, 10, 10, {6.5f, 5, 6.5f}, 1, 0, false},
      {"radius past the far end of a leg", 0, 10, 10, {10.1f, 5, 0.5f}, 1, 0, true},
      {"inside near the corner with a radius", 0, 10, 10, {3, 5, 3}, 1, 0, true},
      {"radius: too near the right-angle corner", 0, 10, 10, {0.5f, 5, 3}, 1, 0, false},
      {"direction 1 (towards -z) with a radius", 1, 10, -10, {6, 5, -5}, 1, 0, true},
      {"direction 2 (towards -x) with a radius", 2, -10, 10, {-6, 5, 5}, 1, 0, true},
      {"direction 3 with a radius, outside", 3, -10, -10, {-7, 5, -7}, 1, 0, false},
      {"direction 5 is the plain test", 5, 10, 10, {2, 5, 2}, 1, 0, true},
  };
  for (const Case& c : cases) {
    const CollisionWall t = wall(kWallTriangle, 0, 0, 0, c.width, 10, c.depth, c.direction);
    // A direction outside 0..3 does not throw here, unlike in reflect. The 100 has no effect,
    // because these walls store a height of 10.
    EXPECT_EQ(t.triangle_contains(100, c.p, c.r, c.step), c.inside) << c.name;
  }
  // Height 0 means the default height.
  const CollisionWall flat = wall(kWallTriangle, 0, 0, 0, 10, 0, 10);
  EXPECT_TRUE(flat.triangle_contains(50, {2, 40, 2}, 0, 0));
  EXPECT_FALSE(flat.triangle_contains(30, {2, 40, 2}, 0, 0));
}

// With radius 2 the box grows to -2..12, and a corner is round unless its mask bit is set; bit 1
// squares the low corner, bit 8 the far one. (-1, -1) is about 1.41 from corner (0, 0), less than
// 2, so it goes out along the diagonal to about (-1.41, -1.41). (-1.8, -1.8) is about 2.55 away
// and stays put although it lies within the grown square.
TEST(CollisionWallGeometry, PushOutRoundedBox) {
  const CollisionWall box = wall(kWallBox, 0, 0, 0, 10, 10, 10);
  struct Case {
    const char* name;
    NJS_VECTOR p;
    std::uint32_t mask;
    bool pushed;
    float x, z;
  };
  // Pushed out of a corner at 45 degrees (sine and cosine come from the table).
  const float sine = 2 * angle_sin(8192), cosine = 2 * angle_cos(8192);
  const Case cases[] = {
      {"rounded corner", {-1, 5, -1}, 0, true, 0 - sine, 0 - cosine},
      {"square corner from the mask", {-1, 5, -1}, 1, true, -2, -1},
      {"outside the rounded corner", {-1.8f, 5, -1.8f}, 0, false, -1.8f, -1.8f},
      {"far corner", {11, 5, 11}, 0, true, 10 + sine, 10 + cosine},
      {"far corner square", {11, 5, 11}, 8, true, 12, 11},
      {"side", {-1, 5, 4}, 0, true, -2, 4},
      {"z side", {4, 5, 10.5f}, 0, true, 4, 12},
      {"beyond the grown box", {12, 5, 4}, 0, false, 12, 4},
  };
  for (const Case& c : cases) {
    NJS_VECTOR p = c.p;
    EXPECT_EQ(box.push_out_rounded_box(100, p, 2, 0, c.mask), c.pushed) << c.name;
    EXPECT_FLOAT_EQ(p.x, c.x) << c.name;
    EXPECT_FLOAT_EQ(p.z, c.z) << c.name;
  }
  NJS_VECTOR above{4, 11, 4};
  EXPECT_FALSE(box.push_out_rounded_box(100, above, 2, 0, 0));
}

// One bounce with the state expected after it. Headings are integers with 0x8000 as half a turn
// and are kept unwrapped, so a negated 0x4000 is -0x4000 and not 0xC000.
struct ReflectCase {
  const char* name;
  CollisionWall wall;
  NJS_VECTOR p;
  float r;
  std::int32_t heading;
  NJS_VECTOR want;
  std::int32_t want_heading;
};

// The face a point leaves through sets the heading: a box's x face negates it, its z face gives
// 0x8000 - heading (0x7000 from 0x1000), and a top leaves it alone. The cylinder uses 2 * angle +
// 0x8000 - heading; at its centre the angle is 0 and the point lands 3 + 1 = 4 from the axis, at z
// 1.
TEST(CollisionWallGeometry, Reflect) {
  const CollisionWall box = wall(kWallBox, 0, 0, 0, 10, 20, 10);
  const CollisionWall cylinder = wall(kWallCylinder, 5, 0, 5, 3, 20, 0);
  const CollisionWall triangle = wall(kWallTriangle, 0, 0, 0, 10, 100, 10);
  const ReflectCase cases[] = {
      {"box x face: the heading is negated, not wrapped", box, {0.5f, 5, 4}, 1, 0x4000, {-1, 5, 4}, -0x4000},
      {"box far x face", box, {9.5f, 5, 4}, 1, 0x1000, {11, 5, 4}, -0x1000},
      {"box z face", box, {4, 5, 9.8f}, 1, 0x1000, {4, 5, 11}, 0x7000},
      {"box top", box, {4, 19.5f, 5}, 1, 0x1000, {4, 20, 5}, 0x1000},
      {"box: an x and z tie goes to x", box, {0, 5, 0}, 1, 0x100, {-1, 5, 0}, -0x100},
      {"box wall as box", wall(kWallBoxWall, 0, 0, 0, 10, 20, 10), {0.5f, 5, 4}, 1, 7, {-1, 5, 4}, -7},
      {"box: height 0 is the default", wall(kWallBox, 0, 0, 0, 10, 0, 10), {4, 49.5f, 5}, 1, 3, {4, 50, 5}, 3},
      {"cylinder centre: angle 0, placed at -z", cylinder, {5, 5, 5}, 1, 0x1000, {5, 5, 1}, 0x7000},
      {"cylinder side", cylinder, {7, 5, 5}, 1, 0, {9, 5, 5}, 2 * -16384 + 0x8000},
      {"cylinder near its top", cylinder, {6, 19.5f, 5}, 1, 5, {6, 20, 5}, 5},
      {"slab pushes to its surface y", wall(kWallSlab, 0, 30, 0, 10, -4, 10), {5, 29.5f, 5}, 1, 9, {5, 30, 5}, 9},
      {"ramp above its surface: nothing", wall(kWallRamp, 0, 0, 0, 10, 10, 10, 0), {5, 6, 5}, 1, 9, {5, 6, 5}, 9},
      {"ramp below its surface", wall(kWallRamp, 0, 0, 0, 10, 10, 10, 0), {5, 4.5f, 5}, 1, 9, {5, 5, 5}, 9},
      {"shape 8 is ignored", wall(8, 0, 0, 0, 10, 20, 10), {5, 5, 5}, 1, 9, {5, 5, 5}, 9},
      {"triangle leg x = 0", triangle, {-0.5f, 50, 5}, 1, 0x1234, {-1, 50, 5}, -0x1234},
      {"triangle leg z = 0", triangle, {5, 50, -0.5f}, 1, 0x1234, {5, 50, -1}, -0x1234},
      {"triangle leg missed", triangle, {20, 50, 20}, 1, 0x1234, {20, 50, 20}, 0x1234},
  };
  for (const ReflectCase& c : cases) {
    NJS_VECTOR p = c.p;
    std::int32_t heading = c.heading;
    // Position and heading are changed in place, hence the copies. The 50 is the height for walls
    // that store 0, which puts one box's point at y 50.
    c.wall.reflect(50, p, c.r, 0, heading);
    EXPECT_NEAR(p.x, c.want.x, 1e-5) << c.name;
    EXPECT_NEAR(p.y, c.want.y, 1e-5) << c.name;
    EXPECT_NEAR(p.z, c.want.z, 1e-5) << c.name;
    EXPECT_EQ(heading, c.want_heading) << c.name;
  }
}

// (4, 4) moves 2 in x and 2 in z to (6, 6), about 2.83 in all. That is nearer than a leg moved out
// by 1, at 5, and the top, at 50. The slope faces 45 degrees, 8192 units, so the heading becomes
// 0xB000.
TEST(CollisionWallGeometry, ReflectOffTheHypotenuse) {
  // Inside the triangle of legs 10 with radius 1: the point goes to its foot on
  // the hypotenuse of the triangle moved by (1, 1), x + z = 12.
  const CollisionWall triangle = wall(kWallTriangle, 0, 0, 0, 10, 100, 10);
  NJS_VECTOR p{4, 50, 4};
  std::int32_t heading = 0x1000;
  triangle.reflect(50, p, 1, 0, heading);
  EXPECT_NEAR(p.x, 6, 1e-5);
  EXPECT_NEAR(p.z, 6, 1e-5);
  EXPECT_EQ(p.y, 50);
  EXPECT_EQ(heading, 0x8000 + 2 * 8192 - 0x1000);
  // Nearer the top than the hypotenuse: onto the top.
  p = {4, 99, 4};
  triangle.reflect(50, p, 1, 0, heading);
  // At y 99 the top is 1 away, against about 2.83 for the hypotenuse.
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(p.y, 100);
}

TEST(CollisionWallGeometry, ReflectRefusesBadDirectionsBeforeTouchingAnything) {
  for (const auto& [shape, text] : {std::pair{kWallTriangle, "ATR triangle direction outside 0..3"},
                                    std::pair{kWallTriangleWall, "ATR triangle direction outside 0..3"},
                                    std::pair{kWallRamp, "ATR ramp direction outside 0..3"}}) {
    const CollisionWall w = wall(shape, 0, 0, 0, 10, 10, 10, 4);
    // The point lies inside these shapes, where a valid direction such as 0 would have moved it,
    // so unchanged values show that the direction is checked first.
    NJS_VECTOR p{2, 1, 2};
    std::int32_t heading = 77;
    EXPECT_EQ(fixtures::error_of([&] { w.reflect(50, p, 1, 0, heading); }), text);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 1);
    EXPECT_EQ(heading, 77);
  }
}

// Signed overflow is undefined in C++, so the heading arithmetic has to wrap modulo 2^32. For
// INT_MIN + 5 the true result 2147516411 exceeds INT_MAX, and the stored bits become 0x80007FFB.
TEST(CollisionWallGeometry, RepeatedReflectionsWrapInsteadOfOverflowing) {
  const CollisionWall box = wall(kWallBox, 0, 0, 0, 10, 20, 10);
  NJS_VECTOR p{0.5f, 5, 4};
  std::int32_t heading = INT_MIN;
  box.reflect(50, p, 1, 0, heading);  // -INT_MIN wraps to itself
  EXPECT_EQ(heading, INT_MIN);
  p = {4, 5, 9.8f};
  heading = INT_MIN + 5;  // 0x8000 - heading wraps past INT_MAX
  box.reflect(50, p, 1, 0, heading);
  EXPECT_EQ(static_cast<std::uint32_t>(heading), 0x8000u - 0x80000005u);
  const CollisionWall cylinder = wall(kWallCylinder, 5, 0, 5, 3, 20, 0);
  p = {5, 5, 5};
  heading = INT_MAX;
  cylinder.reflect(50, p, 1, 0, heading);
  EXPECT_EQ(static_cast<std::uint32_t>(heading), 0x8000u - 0x7FFFFFFFu);
}

// Converting a NaN float to an integer is undefined in C++, so the angle needs a defined value
// before it enters the heading.
TEST(CollisionWallGeometry, DegenerateWallsGiveAnglesWithoutUndefinedConversions) {
  // A NaN radius makes every angle NaN: the angle becomes 0, nothing traps.
  CollisionWall cylinder = wall(kWallCylinder, 5, 0, 5, std::nanf(""), 20, 0);
  NJS_VECTOR p{5, 5, 5};
  std::int32_t heading = 1;
  cylinder.reflect(50, p, 1, 0, heading);
  cylinder.x = std::nanf("");
  cylinder.width = 3;
  p = {5, 5, 5};
  cylinder.reflect(50, p, 1, 0, heading);
  // Two outcomes are accepted for a NaN centre: x became NaN, or the point went onto the top at 0
  // + 20.
  EXPECT_TRUE(std::isnan(p.x) || p.y == 20);
  const CollisionWall triangle = wall(kWallTriangle, 0, 0, 0, 0, 100, 0);
  // With legs of 0 the hypotenuse shrinks to a point and gives no direction to take an angle from;
  // the call just has to return.
  p = {0, 50, 0};
  triangle.reflect(50, p, 1, 0, heading);
}

}  // namespace

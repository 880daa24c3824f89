// The moving-body wall pass: box push-outs with their corner squares, side
// and axis references and ties, push counting and wall marks, round walls
// with contact reports, triangles, ramps in the check rule, hanging boxes,
// motion-floor edge walls, the floor snap, the filters and the three errors.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "fixtures/expect.h"
#include "world/body_wall_pass.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using fixtures::error_of;
using world_test::inactive;
using world_test::wall;
using world_test::with_attribute;

constexpr float kDefault = 20;
constexpr float kR = 3.5f;
constexpr float kH = 16.5f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Floor heights: level 0 at 0, level 1 at 50, level 2 at 100.
std::array<float, 32> floor_table() {
  std::array<float, 32> t{};
  t[3] = 50;
  t[4] = 100;
  return t;
}

// The lists of one query and the cells of one body.
struct Room {
  std::vector<CollisionWall> walls;
  std::vector<CollisionWall> interactions;
  std::vector<CollisionWall> triggers;
  std::array<float, 32> heights = floor_table();
  BodyCells cells;

  CollisionContext context() { return {walls, interactions, triggers, heights, kDefault}; }
  bool move(NJS_VECTOR& target, const NJS_VECTOR& start) {
    return hitchk_move_work(context(), cells.bind(), target, start, kR, kH);
  }
  bool check(NJS_VECTOR& p) { return hitchk_check_work(context(), cells.bind(), p, kR, kH); }
};

void expect_xz(const NJS_VECTOR& p, float x, float z, float tolerance = 1e-4f) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.z, z, tolerance);
}

TEST(HitchkBoxPushOut, Cases) {
  const CollisionWall box = wall(kWallBox, 0, 0, 0, 10, 5, 30);
  const float r = 2;
  const float diagonal = std::sqrt(2.0f);
  struct Case {
    const char* name;
    NJS_VECTOR p, other;
    std::uint32_t mask;
    bool side_from_other, axis_from_other, round;
    BoxPushResult result;
    float x, z;
  } cases[] = {
      {"the centre moves to the far x side", {5, 0, 15}, {5, 0, 15}, 0, false, false, true, {1, 1, 0}, 12, 15},
      {"a tie moves x", {9, 0, 29}, {9, 0, 29}, 0, false, false, true, {1, 1, 0}, 12, 29},
      {"the nearer z side", {5, 0, 31}, {5, 0, 31}, 0, false, false, true, {1, 1, 0}, 5, 32},
      {"the side from the other point", {9, 0, 15}, {-20, 0, 15}, 0, true, false, true, {1, 1, 0}, -2, 15},
      {"the axis from the other point", {9, 0, 15}, {9, 0, 31}, 0, false, true, true, {1, 1, 0}, 9, 32},
      {"a corner from the diagonal: radial push", {10.5f, 0, 30.5f}, {10.5f, 0, 30.5f}, 0, false, false, true,
       {1, 1, 1}, 10 + diagonal, 30 + diagonal},
      {"a corner square beyond r of the corner", {11.6f, 0, 31.6f}, {11.6f, 0, 31.6f}, 0, false, false, true,
       {1, 0, 1}, 11.6f, 31.6f},
      {"a masked corner stays square", {10.5f, 0, 30.5f}, {10.5f, 0, 30.5f}, kCornerHighHigh, false, false, true,
       {1, 1, 0}, 12, 30.5f},
      {"corners not rounded", {10.5f, 0, 30.5f}, {10.5f, 0, 30.5f}, 0, false, false, false, {1, 1, 0}, 12, 30.5f},
      {"the low corner's bit", {-0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, kCornerLowLow, false, false, true, {1, 1, 0}, -2,
       -0.5f},
      {"outside the grown box", {12, 0, 5}, {12, 0, 5}, 0, false, false, true, {0, 0, 0}, 12, 5},
      {"above the box", {5, 5.01f, 5}, {5, 0, 5}, 0, false, false, true, {0, 0, 0}, 5, 5},
      {"standing on its top", {5, 5, 5}, {5, 5, 5}, 0, false, false, true, {1, 1, 0}, 12, 5},
      {"NaN", {kNaN, 0, 5}, {5, 0, 5}, 0, false, false, true, {0, 0, 0}, kNaN, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NJS_VECTOR p = c.p;
    const BoxPushResult result =
        hitchk_box_push_out(box, kDefault, p, c.other, r, 1, c.mask, c.side_from_other, c.axis_from_other, c.round);
    EXPECT_EQ(result.overlapping, c.result.overlapping);
    EXPECT_EQ(result.moved, c.result.moved);
    EXPECT_EQ(result.corner, c.result.corner);
    if (std::isnan(c.x)) EXPECT_TRUE(std::isnan(p.x));
    else expect_xz(p, c.x, c.z, 1e-3f);
  }
}

TEST(HitchkMoveWork, BoxFromTheStartSide) {
  Room room;
  room.walls = {wall(kWallBox, 0, 0, 0, 10, 5, 10)};
  // Walking in from -x: the start chooses the near side even past the centre.
  NJS_VECTOR target{6, 0, 5};
  EXPECT_TRUE(room.move(target, {-5, 0, 5}));
  expect_xz(target, -kR, 5);
  EXPECT_EQ(room.cells.stflg & kBodyTouchedWall, kBodyTouchedWall);
  // The check rule chooses from the position: the far side.
  NJS_VECTOR p{6, 0, 5};
  EXPECT_TRUE(room.check(p));
  expect_xz(p, 10 + kR, 5);
}

TEST(HitchkMoveWork, FiltersAndDefaultHeight) {
  const CollisionWall box = wall(kWallBox, 0, 0, 0, 10, 5, 10);
  struct Case {
    const char* name;
    CollisionWall wall;
    std::uint32_t flg, stflg;
    std::int32_t floor;
    float y;
    bool touched;
  } cases[] = {
      {"a box", box, 0, 0, 0, 0, true},
      {"an inactive box", inactive(box), 0, 0, 0, 0, false},
      {"shape 8", wall(8, 0, 0, 0, 10, 5, 10), 0, 0, 0, 0, false},
      {"a box wall under flg 0x400", wall(kWallBoxWall, 0, 0, 0, 10, 5, 10), 0x400, 0, 0, 0, false},
      {"a box under flg 0x400", box, 0x400, 0, 0, 0, true},
      {"a floor-bound box of another floor", with_attribute(box, 0x1, 1), 0, 0, 0, 0, false},
      {"a floor-bound box of the body's floor", with_attribute(box, 0x1, 1), 0, 0, 1, 0, true},
      {"attribute 2 under flg 0x4000", with_attribute(box, 0x2), 0x4000, 0, 0, 0, false},
      {"attribute 4 under stflg 0x40000000", with_attribute(box, 0x4), 0, 0x40000000, 0, 0, false},
      {"attribute 4 without it", with_attribute(box, 0x4), 0, 0, 0, 0, true},
      {"the head below the base", wall(kWallBox, 0, 20, 0, 10, 5, 10), 0, 0, 0, 3.49f, false},
      {"the head reaching the base", wall(kWallBox, 0, 20, 0, 10, 5, 10), 0, 0, 0, 3.5f, true},
      {"height 0 takes the default", wall(kWallBox, 0, 0, 0, 10, 0, 10), 0, 0, 0, 19.9f, true},
      {"above height 5", box, 0, 0, 0, 5.1f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Room room;
    room.walls = {c.wall};
    room.cells.flg = c.flg;
    room.cells.stflg = c.stflg;
    room.cells.floor = c.floor;
    NJS_VECTOR target{5, c.y, 1};
    EXPECT_EQ(room.move(target, {5, c.y, -10}), c.touched);
    EXPECT_EQ((room.cells.stflg & kBodyTouchedWall) != 0, c.touched);
  }
}

TEST(HitchkMoveWork, PushCountingAndWallMarks) {
  // A push-counting box; the body faces +z (heading 0) from below it. The
  // point 5 behind the body must lie on the box for the count to run.
  struct Case {
    const char* name;
    std::uint32_t attribute;
    std::uint8_t pushing_allowed;
    std::int32_t heading;
    NJS_VECTOR target;
    std::int32_t counter_before, counter_after;
  } cases[] = {
      {"not allowed: unchanged", 0x10000, 0, 0, {5, 0, 8}, 4, 4},
      {"the point behind lies on the box", 0x10000, 1, 0, {5, 0, 8}, 4, 5},
      {"the point behind is off the box", 0x10000, 1, 0, {5, 0, 4}, 4, 0},
      {"the quadrant's exemption bit", 0x10000 | 0x40000, 1, 0, {5, 0, 8}, 4, 0},
      {"another quadrant's bit does not exempt", 0x10000 | 0x200000, 1, 0, {5, 0, 8}, 4, 5},
      {"heading 0x4000 looks 5 behind in -x", 0x10000 | 0x40000, 1, 0x4000, {8, 0, 5}, 4, 5},
      {"no push-counting attribute", 0, 1, 0, {5, 0, 8}, 4, 4},
      {"a corner push resets it, even when not allowed", 0x10000, 0, 0, {-1, 0, -1}, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Room room;
    // The box is the second wall, after one far away.
    room.walls = {wall(kWallBox, 500, 0, 500, 10, 5, 10),
                  with_attribute(wall(kWallBox, 0, 0, 0, 10, 5, 20), c.attribute)};
    room.cells.push_counter = c.counter_before;
    room.cells.pressed_wall = -1;
    WallCheckContext body = room.cells.bind();
    body.pushing_allowed = c.pushing_allowed;
    body.heading = c.heading;
    NJS_VECTOR target = c.target;
    hitchk_move_work(room.context(), body, target, c.target, kR, kH);
    EXPECT_EQ(room.cells.push_counter, c.counter_after);
    // A raised count names the pressed box.
    EXPECT_EQ(room.cells.pressed_wall, c.counter_after > c.counter_before ? 1 : -1);
  }
}

TEST(HitchkMoveWork, MarksTouchedWallsOnlyOutsideTheCheckRule) {
  Room room;
  room.walls = {wall(kWallBox, 100, 0, 0, 10, 5, 10), wall(kWallBox, 0, 0, 0, 10, 5, 10)};
  room.cells.stflg = kBodyMarksWalls;
  room.cells.touched_wall = -1;
  NJS_VECTOR target{5, 0, 1};
  room.move(target, target);
  EXPECT_EQ(room.walls[1].attribute, kWallTouched);
  EXPECT_EQ(room.walls[0].attribute, 0u);
  EXPECT_EQ(room.cells.touched_wall, 1);
  // A marked wall is not marked again; the check rule marks nothing.
  room.cells.touched_wall = -1;
  target = {5, 0, 1};
  room.move(target, target);
  EXPECT_EQ(room.cells.touched_wall, -1);
  room.walls[1].attribute = 0;
  NJS_VECTOR p{5, 0, 1};
  room.check(p);
  EXPECT_EQ(room.walls[1].attribute, 0u);
}

TEST(HitchkMoveWork, RoundWallPlacesTheBodyOnTheCircle) {
  Room room;
  room.walls = {wall(kWallCylinder, 0, 0, 0, 4, 10, 0)};
  for (const NJS_VECTOR& target0 : {NJS_VECTOR{1, 0, 2}, NJS_VECTOR{-3, 0, -0.5f}, NJS_VECTOR{0, 0, 7.4f}}) {
    NJS_VECTOR target = target0;
    EXPECT_TRUE(room.move(target, target0));
    EXPECT_NEAR(std::hypot(target.x, target.z), 4 + kR, 1e-3f);
    // Pushed straight away from the axis (to within the angle's resolution).
    EXPECT_NEAR(std::atan2(target.x, target.z), std::atan2(target0.x, target0.z), 2e-4f);
  }
  // Exactly on the axis: atan2(0, 0) is angle 0, so the body goes to -z.
  NJS_VECTOR target{0, 0, 0};
  room.move(target, target);
  expect_xz(target, 0, -(4 + kR));
  // Outside R and above the top.
  target = {0, 0, 7.6f};
  EXPECT_FALSE(room.move(target, target));
  target = {0, 10.1f, 0};
  EXPECT_FALSE(room.move(target, target));
}

TEST(HitchkMoveWork, RoundWallContacts) {
  const CollisionWall reporting = with_attribute(wall(kWallCylinder, 0, 0, 0, 4, 10, 0), 0x40);
  struct Case {
    const char* name;
    std::uint32_t flg, stflg;
    bool callback, answer, override_flg;
    std::int32_t heading;
    std::string error;
    std::uint32_t mode, flg_after, st_flg_after, attribute_after;
    bool moved;
  } cases[] = {
      {"no report without stflg 0x40000000", 0, 0, false, false, false, 0, "(no error)", 0, 0, 0, 0x40, true},
      {"no callback throws", 0, 0x40000000, false, false, false, 0,
       "motion wall attribute 0x40 requires native effect29 owner", 0, 0, 0, 0x40, false},
      {"heading towards the wall: mode 258", 0, 0x40000000, true, false, false, 0x8000, "(no error)", 258, 0x10004, 4,
       0x40, true},
      {"heading away from it: mode 2", 0, 0x40000000, true, false, false, 0, "(no error)", 2, 0x10004, 4, 0x40, true},
      {"the callback clears 0x40", 0, 0x40000000, true, true, false, 0x8000, "(no error)", 258, 0x10004, 4, 0, true},
      {"flg 0x2 keeps it quiet", 0x2, 0x40000000, false, false, false, 0, "(no error)", 0, 0x2, 0, 0x40, true},
      {"the override is written instead", 0, 0x40000000, true, false, true, 0x8000, "(no error)", 258, 0, 4, 0x40,
       true},
      {"stflg 0x4000 passes through it", 0, 0x40004000, false, false, false, 0, "(no error)", 0, 0, 0, 0x40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Room room;
    room.walls = {reporting};
    room.cells.flg = c.flg;
    room.cells.stflg = c.stflg;
    std::uint32_t override_cell = 0;
    WallCheckContext body = room.cells.bind();
    body.heading = c.heading;
    std::int32_t seen = -1;
    if (c.callback) {
      body.on_wall_contact = [&](const CollisionWall& w, std::int32_t index) {
        EXPECT_EQ(w.attribute, 0x40u);
        seen = index;
        return c.answer;
      };
    }
    if (c.override_flg) body.flg_override = &override_cell;
    // The body stands at +z of the wall; heading 0x8000 faces -z, towards it.
    // A heading away from the wall (a contact from behind) gives mode 2.
    NJS_VECTOR target{0, 0, 5};
    EXPECT_EQ(error_of([&] { hitchk_move_work(room.context(), body, target, target, kR, kH); }), c.error);
    EXPECT_EQ(room.cells.mode, c.mode);
    EXPECT_EQ(room.cells.flg, c.flg_after);
    EXPECT_EQ(room.cells.st_flg, c.st_flg_after);
    EXPECT_EQ(room.walls[0].attribute, c.attribute_after);
    EXPECT_EQ(target.z != 5, c.moved);
    if (c.callback) {
      EXPECT_EQ(seen, 0);
    }
    if (c.override_flg) {
      EXPECT_EQ(override_cell, 0x10004u);
    }
  }
}

TEST(HitchkMoveWork, Triangles) {
  // Direction 0: right angle at (0, 0), legs 10 along +x and +z.
  Room room;
  room.walls = {wall(kWallTriangle, 0, 0, 0, 10, 5, 10, 0)};
  // Inside near the hypotenuse: onto the hypotenuse line moved out by r on
  // both axes (through (r, 10 + r) along (10, -10): x + z = 10 + 2r).
  NJS_VECTOR target{6, 0, 6};
  EXPECT_TRUE(room.move(target, target));
  expect_xz(target, 5 + kR, 5 + kR);
  // Beyond the x = 0 leg: the leg along z pushes it out to -r.
  target = {-1, 0, 5};
  EXPECT_TRUE(room.move(target, target));
  expect_xz(target, -kR, 5);
  // Beyond the z = 0 leg.
  target = {5, 0, -1};
  EXPECT_TRUE(room.move(target, target));
  expect_xz(target, 5, -kR);
  // Far away.
  target = {30, 0, 30};
  EXPECT_FALSE(room.move(target, target));
  // A direction above 3 throws.
  room.walls[0].direction = 4;
  target = {6, 0, 6};
  EXPECT_EQ(error_of([&] { room.move(target, target); }), "motion triangle direction outside 0..3");
}

TEST(HitchkMoveWork, NegativeTriangle) {
  // Direction 3: right angle at (0, 0), legs 10 along -x and -z.
  Room room;
  room.walls = {wall(kWallTriangle, 0, 0, 0, -10, 5, -10, 3)};
  NJS_VECTOR target{-6, 0, -6};
  EXPECT_TRUE(room.move(target, target));
  expect_xz(target, -5 - kR, -5 - kR);
}

TEST(HitchkCheckWork, RampsLiftOnlyInTheCheckRule) {
  // A ramp rising toward +x from y 0 to 60 over x 0..100; level 1 is at 50.
  Room room;
  room.walls = {wall(kWallRamp, 0, 0, 0, 100, 60, 10, 0)};
  room.cells.flg = kBodyOnFloorLevels;
  NJS_VECTOR target{40, 0, 5};
  EXPECT_FALSE(room.move(target, target));
  EXPECT_EQ(target.y, 0);  // snapped to level 0's height
  EXPECT_EQ(target.x, 40);
  // The check rule: onto the slope line through (0, 0, 5) along (100, 60, 0).
  NJS_VECTOR p{40, 0, 5};
  EXPECT_TRUE(room.check(p));
  EXPECT_NEAR(p.x, 40 * 100 * 100 / 13600.0f, 1e-3f);
  EXPECT_NEAR(p.y, 40 * 100 * 60 / 13600.0f, 1e-3f);
  EXPECT_EQ(room.cells.floor, 0);
  // Near the top the body reaches level 1, another level than the ramp's:
  // it is set down on level 1's height where it stands.
  p = {99, 55, 5};
  EXPECT_TRUE(room.check(p));
  EXPECT_EQ(room.cells.floor, 1);
  EXPECT_EQ(p.y, 50);
  EXPECT_EQ(p.x, 99);
  // A ramp of the body's level below level 0's height: the body rises to it.
  room.walls[0].y = -20;
  room.cells.floor = 0;
  p = {10, -19, 5};
  EXPECT_TRUE(room.check(p));
  EXPECT_EQ(p.y, 0);
  EXPECT_LT(p.x, 10);
  // Without flg 0x100 ramps are not honoured.
  room.walls[0].y = 0;
  room.cells.flg = 0;
  p = {40, 0, 5};
  EXPECT_FALSE(room.check(p));
  // A bad direction throws, in range only.
  room.cells.flg = kBodyOnFloorLevels;
  room.walls[0].direction = 7;
  p = {40, 0, 5};
  EXPECT_EQ(error_of([&] { room.check(p); }), "motion ramp direction outside 0..3");
  p = {400, 0, 5};
  EXPECT_EQ(error_of([&] { room.check(p); }), "(no error)");
}

TEST(HitchkCheckWork, RoundsHeightsToHundredths) {
  EXPECT_EQ(round_to_hundredths(1.2345f), 1.23f);
  EXPECT_EQ(round_to_hundredths(1.2391f), 1.24f);  // + 0.001 first
  EXPECT_EQ(round_to_hundredths(-1.2345f), -1.23f);
  EXPECT_EQ(round_to_hundredths(kNaN), 0);
  // A box whose base lies 0.004 above the body's head: the check rule rounds
  // the base down to it, the move rule does not.
  Room room;
  room.walls = {wall(kWallBox, 0, kH + 0.004f, 0, 10, 5, 10)};
  NJS_VECTOR target{5, 0, 1};
  EXPECT_FALSE(room.move(target, target));
  NJS_VECTOR p{5, 0, 1};
  EXPECT_TRUE(room.check(p));
}

TEST(HitchkMoveWork, HangingBoxes) {
  // A box hanging from y 30 down to 20.
  const CollisionWall hanging = wall(kWallSlab, 0, 30, 0, 10, -10, 10);
  struct Case {
    const char* name;
    std::uint32_t flg;
    float y;
    bool touched;
  } cases[] = {
      {"free body: its head reaches the underside", 0, 4, true},
      {"free body: below it", 0, 3.4f, false},
      {"free body: above its top", 0, 30.5f, false},
      {"on floor levels: the underside between feet and head", kBodyOnFloorLevels, 4, true},
      {"on floor levels: standing above the underside", kBodyOnFloorLevels, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Room room;
    room.walls = {hanging};
    room.cells.flg = c.flg;
    NJS_VECTOR target{5, c.y, 2};
    const NJS_VECTOR start{5, c.y, -20};
    EXPECT_EQ(room.move(target, start), c.touched);
    if (c.touched) expect_xz(target, 5, -kR);
  }
  // Floor-bound hanging boxes act on their floor only.
  Room room;
  room.walls = {with_attribute(hanging, 0x1, 2)};
  NJS_VECTOR target{5, 4, 2};
  EXPECT_FALSE(room.move(target, target));
}

TEST(HitchkMoveWork, FloorSnapWhenNothingWasTouched) {
  Room room;
  room.cells.flg = kBodyOnFloorLevels;
  room.cells.floor = 2;
  NJS_VECTOR target{500, 3, 500};
  EXPECT_FALSE(room.move(target, target));
  EXPECT_EQ(target.y, 100);
  EXPECT_EQ(room.cells.stflg & kBodyTouchedWall, 0u);
  // Without flg 0x100 the height stays.
  room.cells.flg = 0;
  target = {500, 3, 500};
  room.move(target, target);
  EXPECT_EQ(target.y, 3);
  // A floor outside the table.
  room.cells.flg = kBodyOnFloorLevels;
  for (std::int32_t floor : {-3, 30, std::numeric_limits<std::int32_t>::min()}) {
    room.cells.floor = floor;
    EXPECT_EQ(error_of([&] { room.move(target, target); }), "motion floor outside original grand table");
  }
}

TEST(HitchkMotionFloorWalls, EdgeWalls) {
  // Motion floors of level 0: F at 0..20 x 0..20, a neighbour at x 20..40.
  CollisionWall f = wall(kWallCylinder, 0, 7, 0, 20, 1, 20);
  f.tags[0] = 1;
  CollisionWall east = f;
  east.x = 20;
  Room room;
  room.interactions = {wall(kWallCylinder, 0, 0, 0, 100, 1, 100), f, east};  // parameter 0: no motion floor
  room.cells.stflg = kBodyOnMotionFloor;
  const float r = 2;
  // In F's middle: every probe is on F; no edge walls.
  MotionFloorEdges edges = hitchk_motion_floor_walls(room.context(), room.cells.bind(), {10, 0, 10}, r);
  EXPECT_EQ(edges.count, 0u);
  EXPECT_EQ(room.cells.motion_floor.index, 1);
  EXPECT_EQ(room.cells.motion_floor.valid, 1);
  // Near F's corner at (0, 0): the -z and -x probes are off every motion floor.
  edges = hitchk_motion_floor_walls(room.context(), room.cells.bind(), {1, 0, 1}, r);
  ASSERT_EQ(edges.count, 2u);
  const CollisionWall& south = edges.walls[0];
  EXPECT_EQ(south.shape, kWallBoxWall);
  EXPECT_EQ(south.attribute, kWallMotionFloorEdge);
  EXPECT_EQ(south.y, 7);
  EXPECT_EQ(south.height, 1);
  EXPECT_EQ(south.x, -4);
  EXPECT_EQ(south.z, -5);
  EXPECT_EQ(south.width, 28);
  EXPECT_EQ(south.depth, 4);
  const CollisionWall& west = edges.walls[1];
  EXPECT_EQ(west.x, -5);
  EXPECT_EQ(west.z, -4);
  EXPECT_EQ(west.width, 4);
  EXPECT_EQ(west.depth, 28);
  // At F's east edge the neighbour covers +x: no wall there.
  edges = hitchk_motion_floor_walls(room.context(), room.cells.bind(), {19.5f, 0, 10}, r);
  EXPECT_EQ(edges.count, 0u);
  // Off every motion floor the earlier selection stays; +z and +x edges.
  edges = hitchk_motion_floor_walls(room.context(), room.cells.bind(), {45, 0, 25}, r);
  EXPECT_EQ(room.cells.motion_floor.index, 1);
  EXPECT_EQ(edges.count, 4u);
  EXPECT_EQ(edges.walls[1].x, 20 + r / 2);
  EXPECT_EQ(edges.walls[2].z, 20 + r / 2);
  // Another floor level: the motion floors are not the body's.
  room.cells.floor = 1;
  room.cells.motion_floor = {};
  edges = hitchk_motion_floor_walls(room.context(), room.cells.bind(), {10, 0, 10}, r);
  EXPECT_EQ(edges.count, 0u);
  EXPECT_EQ(room.cells.stflg & kBodyOnMotionFloor, 0u);
  // Without stflg 0x20000 nothing happens.
  room.cells.floor = 0;
  edges = hitchk_motion_floor_walls(room.context(), room.cells.bind(), {1, 0, 1}, r);
  EXPECT_EQ(edges.count, 0u);
  // A selection outside the list is cleared.
  room.cells.stflg = kBodyOnMotionFloor;
  room.cells.motion_floor = {9, 1};
  edges = hitchk_motion_floor_walls(room.context(), room.cells.bind(), {500, 0, 500}, r);
  EXPECT_EQ(edges.count, 0u);
  EXPECT_EQ(room.cells.motion_floor.valid, 0);
  EXPECT_EQ(room.cells.stflg & kBodyOnMotionFloor, 0u);
}

TEST(HitchkMoveWork, EdgeWallsKeepTheBodyOnItsMotionFloor) {
  CollisionWall f = wall(kWallCylinder, 0, 0, 0, 20, 1, 20);
  f.tags[0] = 1;
  Room room;
  room.interactions = {f};
  room.cells.stflg = kBodyOnMotionFloor;
  room.cells.motion_floor = {0, 1};
  // Stepping off F's -x edge: the west edge wall (x from -2.5r to -0.5r)
  // pushes the body back onto F, to its far side x = -0.5r + r.
  NJS_VECTOR target{-1, 0, 10};
  EXPECT_TRUE(room.move(target, {1, 0, 10}));
  EXPECT_NEAR(target.x, 0.5f * kR, 1e-4f);
}

}  // namespace

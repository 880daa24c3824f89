// The floor-trigger pass of a moving body: a table of trigger records ×
// positions × headings, the flags each sets and clears, the index output,
// and the motion-floor probes.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "world/floor_trigger_pass.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using world_test::inactive;
using world_test::wall;
using world_test::with_attribute;

// A trigger box at x 0..10, y 0..5, z 0..10 with its first parameter.
CollisionWall trigger(std::uint32_t shape, std::uint32_t parameter = 0, std::uint32_t attribute = 0,
                      std::int32_t floor = 0) {
  // The box is the same for each record, so a row's outcome turns on shape, attribute, floor and
  // parameter, and on where the body stands and heads.
  CollisionWall t = with_attribute(wall(shape, 0, 0, 0, 10, 5, 10), attribute, floor);
  t.tags[0] = parameter;
  return t;
}

// The cells expected after one pass. flags_c omits the kept bit 0x1, which the check adds. A
// trigger_value of -7 and an index of -1 are the seeded values: the pass wrote nothing there.
struct Outcome {
  std::uint32_t stflg, flags_c, cb_flg;
  std::int32_t trigger_value, trigger_mode, index;
};

// The shape picks the rule: 0 sets cb_flg 0x200 and writes the record's index, 1 copies the
// parameter to trigger_value, 3 acts on the parameter as a kind. Box faces count as inside, so
// {10, 5, 10} hits while a height of 5.01 misses.
TEST(HitchkFloorWallPass, TriggerTable) {
  const NJS_VECTOR inside{5, 2, 5}, outside{15, 2, 5};
  // For shape 0 an attribute bit blocks one heading quadrant: 0x1000, 0x800, 0x400 and 0x2000
  // block quadrants 0 to 3. A heading of 0xE000 already counts as quadrant 0, though 0xE000 /
  // 0x4000 would give 3, so quadrants do not start at multiples of 0x4000.
  struct Case {
    const char* name;
    CollisionWall trigger;
    // With attribute 0x1, shape 0 tests previous instead of position. At heading 0 the rear point
    // lies 6 lower in z: a previous z of 12 gives 6, inside 0..10, and 17 gives 11, outside.
    NJS_VECTOR position, previous;
    std::int32_t heading;
    std::uint32_t flg, stflg;
    Outcome expected;
  } cases[] = {
      {"floor index", trigger(0), inside, inside, 0, 0, 0, {0, 0, 0x200, -7, 0, 0}},
      {"floor index: outside", trigger(0), outside, inside, 0, 0, 0, {0, 0, 0, -7, 0, -1}},
      {"floor index: the far corner is inside", trigger(0), {10, 5, 10}, inside, 0, 0, 0, {0, 0, 0x200, -7, 0, 0}},
      {"floor index: above the box", trigger(0), {5, 5.01f, 5}, inside, 0, 0, 0, {0, 0, 0, -7, 0, -1}},
      {"floor index: ignored under flg 0x2", trigger(0), inside, inside, 0, 0x2, 0, {0, 0, 0, -7, 0, -1}},
      {"floor index: ignored under flg 0x4", trigger(0), inside, inside, 0, 0x4, 0, {0, 0, 0, -7, 0, -1}},
      {"floor index: quadrant 0 bit, heading 0", trigger(0, 0, 0x1000), inside, inside, 0, 0, 0, {0, 0, 0, -7, 0, -1}},
      {"floor index: quadrant 0 bit, heading 0x4000", trigger(0, 0, 0x1000), inside, inside, 0x4000, 0, 0,
       {0, 0, 0x200, -7, 0, 0}},
      {"floor index: quadrant 1 bit, heading 0x4000", trigger(0, 0, 0x800), inside, inside, 0x4000, 0, 0,
       {0, 0, 0, -7, 0, -1}},
      {"floor index: quadrant 2 bit, heading 0x8000", trigger(0, 0, 0x400), inside, inside, 0x8000, 0, 0,
       {0, 0, 0, -7, 0, -1}},
      {"floor index: quadrant 3 bit, heading 0xC000", trigger(0, 0, 0x2000), inside, inside, 0xC000, 0, 0,
       {0, 0, 0, -7, 0, -1}},
      {"floor index: heading 0xE000 is quadrant 0 again", trigger(0, 0, 0x1000), inside, inside, 0xE000, 0, 0,
       {0, 0, 0, -7, 0, -1}},
      // Shape 0 with attribute 0x1: the point 6 behind the previous position.
      {"behind: the previous position's rear point", trigger(0, 0, 0x1), outside, {5, 2, 12}, 0, 0, 0,
       {0, 0, 0x200, -7, 0, 0}},
      {"behind: the position itself does not count", trigger(0, 0, 0x1), inside, {5, 2, 17}, 0, 0, 0,
       {0, 0, 0, -7, 0, -1}},
      {"behind: another floor", trigger(0, 0, 0x1, 3), outside, {5, 2, 12}, 0, 0, 0, {0, 0, 0, -7, 0, -1}},
      {"behind: heights are not tested", trigger(0, 0, 0x1), outside, {5, 500, 12}, 0, 0, 0,
       {0, 0, 0x200, -7, 0, 0}},
      {"trigger value", trigger(1, 42), inside, inside, 0, 0, 0, {0, 0, 0, 42, 0, -1}},
      {"trigger value: floor bound needs stflg 0x10", trigger(1, 42, 0x1), inside, inside, 0, 0, 0,
       {0, 0, 0, -7, 0, -1}},
      {"trigger value: with stflg 0x10", trigger(1, 42, 0x1), inside, inside, 0, 0, 0x10, {0x10, 0, 0, 42, 0, -1}},
      {"kind 1", trigger(3, 1), inside, inside, 0, 0, 0, {0x100000, 0, 0, -7, 0, -1}},
      {"kind 3", trigger(3, 3), inside, inside, 0, 0, 0, {0, 0x8, 0, -7, 2, -1}},
      {"kind 4", trigger(3, 4), inside, inside, 0, 0, 0, {0, 0, 0, -7, 0, 0}},
      {"kind 4 with flg 0x10000000", trigger(3, 4), inside, inside, 0, 0x10000000, 0, {0, 0, 0x8000000, -7, 0, 0}},
      {"kind 2 does nothing", trigger(3, 2), inside, inside, 0, 0, 0, {0, 0, 0, -7, 0, -1}},
      {"a cylinder-shaped record does nothing", trigger(2, 1), inside, inside, 0, 0, 0, {0, 0, 0, -7, 0, -1}},
      {"inactive", inactive(trigger(0)), inside, inside, 0, 0, 0, {0, 0, 0, -7, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CollisionWall> triggers{c.trigger};
    const std::array<float, 32> heights{};
    BodyCells cells;
    // flg is an input: 0x2 or 0x4 switches the floor index off, and 0x10000000 makes kind 4 set
    // cb_flg 0x8000000 as well as the index.
    cells.flg = c.flg;
    // Bits the pass clears first, and one it keeps.
    cells.stflg = c.stflg | 0x100000 | 0x20000;
    cells.flags_c = 0x8 | 0x1;
    // Both result bits start set, so a row that expects 0 shows the pass clearing them.
    cells.cb_flg = 0x8000200;
    cells.trigger_value = -7;
    // The pass writes through body into cells, so cells must outlive the call and is where the
    // results are read.
    WallCheckContext body = cells.bind();
    body.heading = c.heading;
    std::int32_t index = -1;
    // The interaction list is empty, so no motion floor sets stflg 0x20000 again and each row
    // expects that seeded bit to be gone.
    hitchk_floor_wall_pass({{}, {}, triggers, heights, 20}, body, c.position, c.previous, 0, 2, index);
    EXPECT_EQ(cells.stflg, c.expected.stflg);
    EXPECT_EQ(cells.flags_c, c.expected.flags_c | 0x1);
    EXPECT_EQ(cells.cb_flg, c.expected.cb_flg);
    EXPECT_EQ(cells.trigger_value, c.expected.trigger_value);
    EXPECT_EQ(cells.trigger_mode, c.expected.trigger_mode);
    EXPECT_EQ(index, c.expected.index);
  }
}

TEST(HitchkFloorWallPass, OffsetDistanceAndTheLastIndex) {
  // With offset 4 the rear point is only 2 behind the previous position.
  const std::vector<CollisionWall> triggers{trigger(0, 0, 0x1), trigger(3, 4), trigger(0)};
  const std::array<float, 32> heights{};
  BodyCells cells;
  std::int32_t index = -1;
  // The position is far outside, so only record 0 can hit: its rear point lies at z 11.5 - 2 =
  // 9.5, within 0..10.
  hitchk_floor_wall_pass({{}, {}, triggers, heights, 20}, cells.bind(), {50, 2, 50}, {5, 2, 11.5f}, 4, 0, index);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(cells.cb_flg, 0x200u);
  // Every hit writes the index: the last one in list order stays.
  hitchk_floor_wall_pass({{}, {}, triggers, heights, 20}, cells.bind(), {5, 2, 5}, {5, 2, 30}, 4, 0, index);
  // The rear point is now at z 28, so record 0 misses. Record 1 writes 1, then record 2 overwrites
  // it.
  EXPECT_EQ(index, 2);
}

// Probes lie along the axes. From x -2 the +x probe lands on 0, the edge, and hits; from -2.01 it
// lands on -0.01 and misses. From (-1, -1) it lands on (1, -1), where z is outside.
TEST(HitchkFloorWallPass, MotionFloorProbes) {
  // A motion floor (interaction record of shape 2, first parameter not 0) at
  // x 0..10, z 0..10, level 1; the probes reach b = 2 around the position.
  CollisionWall motion = wall(kWallCylinder, 0, 0, 0, 10, 1, 10);
  motion.tags[0] = 1;
  motion.floor = 1;
  CollisionWall plain = motion;
  plain.tags[0] = 0;
  struct Case {
    const char* name;
    CollisionWall record;
    NJS_VECTOR position;
    std::int32_t floor;
    bool on;
  } cases[] = {
      {"on it", motion, {5, 0, 5}, 1, true},
      {"the probe at +x reaches it", motion, {-2, 0, 5}, 1, true},
      {"the probe at -z reaches it", motion, {5, 0, 12}, 1, true},
      {"just beyond the probes", motion, {-2.01f, 0, 5}, 1, false},
      {"diagonal: no probe reaches it", motion, {-1, 0, -1}, 1, false},
      {"another level", motion, {5, 0, 5}, 0, false},
      {"first parameter 0", plain, {5, 0, 5}, 1, false},
      {"inactive", inactive(motion), {5, 0, 5}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CollisionWall> interactions{c.record};
    const std::array<float, 32> heights{};
    BodyCells cells;
    cells.floor = c.floor;
    // The bit starts set, so the false rows show that the pass clears it when no probe finds a
    // motion floor.
    cells.stflg = 0x20000;
    std::int32_t index = -1;
    hitchk_floor_wall_pass({{}, interactions, {}, heights, 20}, cells.bind(), c.position, c.position, 0, 2, index);
    EXPECT_EQ((cells.stflg & 0x20000) != 0, c.on);
  }
}

}  // namespace

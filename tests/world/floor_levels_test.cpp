// Floor levels and floor attributes: the level rule, the attribute over the
// room's floor areas and the push areas, and the player's height snap.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "room_world.h"
#include "world/floor_levels.h"
#include "world_test_support.h"

namespace {

using namespace orvek;

constexpr float kLevelsNaN = std::numeric_limits<float>::quiet_NaN();

// The level is the table index minus 2: entry 0 is level -2, entry 2 is level 0, entry 30 is level
// 28. A height belongs to the highest entry at or below it, and level 0 is the answer when nothing
// fits, as for NaN or for -501 under a lowest entry of -500. Zero entries other than level 0's do
// not count: 7000 gives level 2 although the zeros in entries 5 to 31 also lie below it.
TEST(FloorLevel, LevelOfHeight) {
  std::array<float, 32> flat{};
  std::array<float, 32> stacked{};
  stacked[3] = 3000.0f;
  stacked[4] = 6000.0f;
  std::array<float, 32> low = stacked;
  low[0] = -500.0f;
  std::array<float, 32> top{};
  top[31] = -100.0f;  // entry 31 is never examined
  top[30] = 50.0f;
  struct Case {
    const std::array<float, 32>* table;
    float y;
    std::int32_t level;
  };
  const Case cases[] = {
      {&flat, 0.0f, 0},     {&flat, -1e9f, 0},       {&flat, kLevelsNaN, 0},       {&flat, 1e9f, 0},
      {&stacked, 2999.9f, 0}, {&stacked, 3000.0f, 1}, {&stacked, 7000.0f, 2}, {&stacked, kLevelsNaN, 0},
      {&stacked, -1.0f, 0},   {&low, -500.0f, -2},     {&low, -1.0f, -2},      {&low, 0.0f, 0},
      {&low, 3500.0f, 1},     {&low, -501.0f, 0},      {&top, 49.0f, 0},       {&top, 50.0f, 28},
  };
  for (const Case& c : cases) EXPECT_EQ(floor_level_of(*c.table, c.y), c.level) << c.y;
}

// The point x, z is the area's low corner and w, d its extent. The value a lookup returns sits in
// tags[3].
CollisionWall floor_area(float x, float z, float w, float d, std::uint32_t sound, std::int32_t level = 0,
                         std::uint32_t attribute = 0) {
  CollisionWall a = world_test::wall(kWallBoxWall, x, 0, z, w, 10, d);
  a.floor = level;
  a.attribute = attribute;
  a.tags[3] = sound;
  return a;
}

// Unlike a room area, a push area carries its result in tags[0], and no level is set here.
CompactWall push_area(float x, float z, float w, float d, std::uint8_t kind, std::uint32_t attribute = 0) {
  CompactWall a;
  a.flags = 1;
  a.shape = 1;
  a.attribute = attribute;
  a.x = x;
  a.z = z;
  a.width = w;
  a.depth = d;
  a.tags[0] = kind;
  return a;
}

TEST(FloorAttribute, AreasAndPushAreas) {
  // Order matters, since a later area overwrites an earlier one: at 7, 7 both of the first two
  // match and the result is 7.
  const std::vector<CollisionWall> areas = {
      floor_area(0, 0, 10, 10, 5),                         // plain
      floor_area(5, 5, 10, 10, 7),                         // overlaps the first; later wins
      floor_area(20, 0, 10, 10, 9, 0, kFloorAreaExclusive),  // exclusive
      floor_area(20, 0, 10, 10, 11),                       // under the exclusive one
      floor_area(40, 0, 10, 10, 13, 1),                    // on level 1
      world_test::inactive(floor_area(60, 0, 10, 10, 15)),
      [] {
        CollisionWall a = floor_area(80, 0, 10, 10, 17);
        a.shape = kWallBox;  // not a floor area
        return a;
      }(),
  };
  // The second one lies over the first room area, covering 0 to 2 on both axes, so 2, 2 gives 23
  // while 3, 3 falls back to 5.
  const std::vector<CompactWall> pushes = {push_area(100, 0, 4, 4, 21), push_area(0, 0, 2, 2, 23),
                                           push_area(120, 0, 4, 4, 25, kFloorAreaExclusive)};
  struct Case {
    std::int32_t level;
    float x, z;
    bool first_exclusive;
    std::uint32_t want;
  };
  // With first_exclusive set, an exclusive area wins over a later plain one, 9 instead of 11 at
  // 25, 5. Where no exclusive area matches, the flag changes nothing, as at 10, 10. Without it
  // exclusive areas are skipped, so 122, 2 gives 0.
  const Case cases[] = {
      {0, 2, 2, false, 23},   // a push area after the room areas overwrites them
      {0, 3, 3, false, 5},    {0, 7, 7, false, 7},    {0, 15, 15, false, 7},  // far corner is inside
      {0, 15.01f, 15, false, 0}, {0, 10, 10, true, 7},
      {0, 25, 5, false, 11},  {0, 25, 5, true, 9},    // exclusive only when asked
      {0, 45, 5, false, 0},   {1, 45, 5, false, 13},  // other levels
      {0, 65, 5, false, 0},   {0, 85, 5, false, 0},   // inactive, not a floor area
      {0, 104, 4, false, 21}, {0, 122, 2, true, 25},  {0, 122, 2, false, 0},
      {0, kLevelsNaN, 5, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(floor_attribute_in(areas, pushes, c.level, c.x, c.z, c.first_exclusive), c.want)
        << c.level << " " << c.x << " " << c.z << " " << c.first_exclusive;
}

TEST(FloorAttribute, WorldReadsTheInterpretersAreasAndItsLevel) {
  world_test::RoomWorld w;
  w->floor_heights[3] = 100.0f;
  fixtures::EventRoomDesc desc;
  fixtures::EventAreaDesc area;
  area.kind = 1;
  // Matches level 1, so the area answers at height 150, above the entry of 100, but not at height
  // 50.
  area.match = 1;
  area.x0 = -5;
  area.z0 = -5;
  area.size_x = 10;
  area.size_z = 10;
  // This parameter comes back as the attribute, the counterpart of tags[3] in the areas built by
  // hand.
  area.param[3] = 42;
  desc.areas = {area};
  w.attach_vm(desc);
  EXPECT_EQ(w->floor_attribute_at_point({0, 150, 0}, false), 42u);
  EXPECT_EQ(w->floor_attribute_at_point({0, 50, 0}, false), 0u);  // level 0
  EXPECT_EQ(w->floor_level({0, 100, 0}), 1);
}

TEST(FloorLevel, PlayerSnapsToItsLevel) {
  world_test::RoomWorld w;
  w->floor_heights[2] = -20.0f;  // level 0 counts even below zero
  w->floor_heights[3] = 300.0f;
  w->floor_heights[4] = 900.0f;
  const float starts[] = {-5.0f, 299.0f, 300.5f, 5000.0f};
  const float snapped[] = {-20.0f, -20.0f, 300.0f, 900.0f};
  for (int k = 0; k < 4; ++k) {
    // The snap reads and rewrites this same height, so it is set anew each round. 299 lies just
    // under the 300 entry and drops to level 0 at -20, not to the unused zero entries in between.
    w.pose.y = starts[k];
    w->init_player_floor_height();
    EXPECT_EQ(w.pose.y, snapped[k]) << starts[k];
  }
}

}  // namespace

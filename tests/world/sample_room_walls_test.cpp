// The sample disc's rooms carry collision that fits what they show: walls
// unpacked straight from each room's bytes hold every spawn on the floor, clear
// of walls, and keep every segment out of the room inside it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "assets/asset_view.h"
#include "assets/room_decode.h"
#include "fixtures/room_file.h"
#include "fixtures/sample_geometry.h"
#include "fixtures/walls.h"
#include "world/segment_tests.h"
#include "world/sweep_move.h"
#include "world/wall_queries.h"

namespace {

using namespace orvek;

// Floor areas stay apart from the walls because the queries below are given only the walls. In
// floor_heights, level n is entry n + 2.
struct RoomCollision {
  std::vector<CollisionWall> walls;
  std::vector<CollisionWall> floor_areas;
  float room_height = 0;
  std::array<float, 32> floor_heights{};
};

// The header holds the table's offset from the start of the room bytes, not from the header.
// Records are 36 bytes apart, so record 2 starts at offset + 72, and a count of 0 gives an empty
// list.
std::vector<CollisionWall> table_at(const AssetView& room, std::uint64_t header, std::uint64_t offset_at,
                                    std::uint64_t count_at) {
  const std::uint32_t offset = room.u32(header + offset_at), count = room.u32(header + count_at);
  std::vector<CollisionWall> walls;
  for (std::uint32_t k = 0; k < count; ++k) walls.push_back(read_compact_wall(room, offset + 36ull * k).to_wall());
  return walls;
}

// The header's position is itself read from byte 16 of the room. Each count lies 128 bytes after
// its table's offset: 24 goes with 152, and 32 with 160.
RoomCollision collision_of(const Bytes& bytes) {
  const AssetView room(bytes);
  const std::uint32_t header = room.u32(16);
  RoomCollision c;
  c.walls = table_at(room, header, 24, 152);
  c.floor_areas = table_at(room, header, 32, 160);
  c.room_height = room.f32(header + 280);
  for (std::uint32_t k = 0; k < 32; ++k) c.floor_heights[k] = room.f32(header + 288 + 4 * k);
  return c;
}

// Reads the packed records back and compares them with the fixture's unpacked walls, so that the
// tests below can rely on collision_of.
TEST(SampleRoomWalls, TheRecordsAreWhatTheFixtureWrote) {
  const fixtures::SampleRoomWalls want = fixtures::sample_room_walls(12);
  const RoomCollision got = collision_of(fixtures::sample_room(12));
  // Has to stop the test on a mismatch, since the loop indexes both lists with the same k.
  ASSERT_EQ(got.walls.size(), want.walls.size());
  for (std::size_t k = 0; k < want.walls.size(); ++k) {
    EXPECT_EQ(got.walls[k].flags, want.walls[k].flags) << k;
    EXPECT_EQ(got.walls[k].shape, want.walls[k].shape) << k;
    EXPECT_EQ(got.walls[k].direction, want.walls[k].direction) << k;
    EXPECT_EQ(got.walls[k].floor, want.walls[k].floor) << k;
    EXPECT_EQ(got.walls[k].attribute, want.walls[k].attribute) << k;
    EXPECT_EQ(got.walls[k].x, want.walls[k].x) << k;
    EXPECT_EQ(got.walls[k].depth, want.walls[k].depth) << k;
  }
  EXPECT_EQ(got.room_height, 2400.0f);
  // Entry 2 is level 0 and entry 3 is level 1.
  EXPECT_EQ(got.floor_heights[2], 0.0f);
  EXPECT_EQ(got.floor_heights[3], fixtures::kSamplePlatformHeight);  // room 12 has the platform
}

// Combines checks on each room with totals over all 205, because triangle directions, inactive
// walls and platforms need not occur in every single room.
TEST(SampleRoomWalls, SpawnsStandOnTheFloorClearOfWallsAndSeeWallsBeyondTheRoom) {
  std::set<std::uint32_t> directions;
  int tagged_two = 0, inactive = 0, platforms = 0;
  for (std::uint32_t index = 0; index < 205; ++index) {
    const Bytes bytes = fixtures::sample_room(index);
    const RoomCollision room = collision_of(bytes);
    const Scene scene = decode_room_scene(bytes);
    ASSERT_FALSE(scene.spawns.empty()) << index;
    const float w = fixtures::sample_room_half_width(index), d = fixtures::sample_room_half_depth(index);
    for (const auto& spawn : scene.spawns) {
      const NJS_VECTOR at{spawn.x, spawn.y, spawn.z};
      EXPECT_EQ(wall_ground_height(room.walls, room.room_height, at), 0.0f) << index;
      EXPECT_FALSE(find_wall_hit(room.walls, room.room_height, at, 0, 3.5f, 16.5f).valid) << index;
      // Towards the far corner of the room and beyond it.
      NJS_VECTOR end{at.x < 0 ? w + 500 : -w - 500, at.y, at.z < 0 ? d + 500 : -d - 500};
      NJS_VECTOR normal{};
      // The call moves end to the hit point, so the two checks below measure where the segment was
      // stopped. It aimed 500 units past the half width and half depth on the side opposite the
      // spawn, and must be cut off within 100 of them.
      EXPECT_TRUE(collision_check_line(room.walls, room.room_height, at, end, normal).valid) << index;
      EXPECT_LE(std::fabs(end.x), w + 100) << index;
      EXPECT_LE(std::fabs(end.z), d + 100) << index;
    }
    for (const CollisionWall& wall : room.walls) {
      if (wall.shape == kWallTriangle) directions.insert(wall.direction);
      inactive += !wall.active();
    }
    // Floor areas: level 0, over the whole floor, first tag 1 or 2.
    float covered = 0;
    // The areas' sizes are summed for each room. The floor measures 2w by 2d, which is why the sum
    // has to come to 4 * w * d.
    for (const CollisionWall& area : room.floor_areas) {
      if (area.shape == 2) continue;  // transition triggers
      EXPECT_EQ(area.shape, 3u);
      EXPECT_EQ(area.floor, 0);
      EXPECT_TRUE(area.tags[0] == 1 || area.tags[0] == 2);
      tagged_two += area.tags[0] == 2;
      covered += area.width * area.depth;
    }
    EXPECT_FLOAT_EQ(covered, 4 * w * d) << index;
    platforms += fixtures::sample_room_has_platform(index);
  }
  EXPECT_EQ(directions, (std::set<std::uint32_t>{0, 1, 2, 3}));
  // 205 rooms make twenty full tens and five rooms over, and those five supply the twenty-first.
  EXPECT_EQ(tagged_two, 21);  // one room in ten
  EXPECT_GT(inactive, 0);
  EXPECT_GT(platforms, 0);
}

// Checks the two ways off level 0 and back in one room: the ramp has to carry a body up, and the
// railing has to act by the body's level.
TEST(SampleRoomWalls, TheRampLeadsUpToThePlatformWhoseRailingHoldsOnlyLevelOne) {
  const std::uint32_t index = 7;
  ASSERT_TRUE(fixtures::sample_room_has_platform(index));
  const RoomCollision room = collision_of(fixtures::sample_room(index));
  const float d = fixtures::sample_room_half_depth(index);
  // Up the ramp (rising towards -z) onto the platform.
  float previous = -1;
  // Each query starts one unit above the ground found before it, as a body climbing the ramp
  // would, with the first at height 0. The ground must rise at every step of 30 units; a flat
  // stretch or a gap would fail.
  for (float z = -d + 1090; z >= -d + 700; z -= 30) {
    const float ground = wall_ground_height(room.walls, room.room_height, {-50, previous + 1, z});
    EXPECT_GT(ground, previous) << z;
    previous = ground;
  }
  EXPECT_EQ(wall_ground_height(room.walls, room.room_height, {-300, 301, -d + 300}), 300.0f);
  // Walking south off the platform's open edge: the railing holds a body on level 1.
  const NJS_VECTOR stopped = collision_sweep_move(room.walls, room.room_height, room.floor_heights,
                                                  {-350, 300, -d + 600}, {-350, 300, -d + 800}, 3.5f, 16.5f, 0, 0);
  // The move asked for 200 units, to -d + 800, and must end before -d + 680.
  EXPECT_LT(stopped.z, -d + 680);
  // On level 0, under the platform's edge height, the railing takes no part.
  const NJS_VECTOR free = collision_sweep_move(room.walls, room.room_height, room.floor_heights,
                                               {-350, 0, -d + 800}, {-350, 0, -d + 900}, 3.5f, 16.5f, 0, 0);
  // Nearly the full 100 units have to be covered, so even a slight push from the railing would
  // show.
  EXPECT_NEAR(free.z, -d + 900, 1e-2);
}

}  // namespace

// The World's wall queries: the order of its complete wall list, the segment
// cast with its optional outputs and the 60-byte hit wall, and the round
// floor tops with the push areas of a fake push-block module.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "assets/console_rand.h"
#include "player/player_push.h"
#include "world/collision_primitives.h"
#include "world/world.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using world_test::inactive;
using world_test::wall;

// A push-block module whose walls and areas the test chooses.
class QueriesFakePush : public PlayerPush {
 public:
  // Set both lists before moving the module into push_blocks, because the test's own pointer is
  // empty after the move. The overrides return copies.
  std::vector<CollisionWall> walls;
  std::vector<CompactWall> areas;
  std::vector<CollisionWall> block_walls() const override { return walls; }
  std::vector<CompactWall> push_areas() const override { return areas; }
};

// Must outlive the world built from it, so each test declares it first.
struct QueriesHost {
  SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
};

std::unique_ptr<World> queries_make_world(QueriesHost& host) {
  return std::make_unique<World>(&host.pose, &host.motion, &host.clock, nullptr, "data", "mods", 3);
}

// Works on a copy, so calls can be nested. The tag identifies a wall in the order test and acts as
// the floor kind in the round-floor tests.
CollisionWall tagged(CollisionWall w, std::uint32_t tag) {
  w.tags[0] = tag;
  return w;
}

// A round floor record of kind 1 with its top at y 5 over x 0..10, z 0..10.
CollisionWall round_floor(float x = 0, std::uint32_t kind = 1) {
  // The top lies at y + height, here 0 + 5. Moving x shifts the area, so x 50 covers 50..60.
  return tagged(wall(kWallCylinderWall, x, 0, 0, 10, 5, 10), kind);
}

// The complete list is room_walls, wall_list, the push-block walls, then moving_walls. All the
// walls here have the same geometry, so only the tags 1 to 6 tell them apart.
TEST(WorldCollisionWalls, RoomWallsNativeListsAndPushBlocksInOrder) {
  QueriesHost host;
  const auto world = queries_make_world(host);
  world->room_walls = {tagged(wall(0, 0, 0, 0, 1, 1, 1), 1), tagged(wall(0, 0, 0, 0, 1, 1, 1), 2)};
  world->wall_list = {tagged(wall(0, 0, 0, 0, 1, 1, 1), 3)};
  world->moving_walls = {tagged(wall(0, 0, 0, 0, 1, 1, 1), 6)};
  // Asks the world for the list again on each call, so a changed push_blocks shows up in the next
  // comparison.
  const auto tags = [&] {
    std::vector<std::uint32_t> t;
    for (const CollisionWall& w : world->collision_walls()) t.push_back(w.tags[0]);
    return t;
  };
  EXPECT_EQ(tags(), (std::vector<std::uint32_t>{1, 2, 3, 6}));
  auto push = std::make_unique<QueriesFakePush>();
  push->walls = {tagged(wall(0, 0, 0, 0, 1, 1, 1), 4), tagged(wall(0, 0, 0, 0, 1, 1, 1), 5)};
  world->push_blocks = std::move(push);
  EXPECT_EQ(tags(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
  // A module without blocks adds nothing.
  world->push_blocks = std::make_unique<PlayerPush>();
  EXPECT_EQ(tags(), (std::vector<std::uint32_t>{1, 2, 3, 6}));
}

// Casts from x 0 to x 50 at y 15. The target has height 0, which stands for the room height of 20,
// so the ray meets it; taken literally, a height of 0 would let the ray pass above.
TEST(WorldSweepWalls, OutputsAndTheHitWall) {
  QueriesHost host;
  const auto world = queries_make_world(host);
  world->room_height = 20;
  // Starts at x 100, beyond the end of the ray, but still takes index 0. The expected index of 1
  // therefore shows that positions are counted over the joined list.
  world->room_walls = {wall(kWallBox, 100, 0, 0, 10, 5, 10)};
  // A box of height 0 (the room height) in the native list: index 1.
  CollisionWall target = wall(kWallBoxWall, 10, 0, 0, 10, 0, 10);
  // Distinct values in the attribute and in each tag let the byte comparison below notice a field
  // that is lost or swapped on the way out.
  target.attribute = 0xABCD;
  target.tags = {7, 8, 9, 10};
  world->wall_list = {target};

  float distance = 0;
  NJS_VECTOR point{};
  CollisionWall hit_wall;
  std::int32_t index = 0;
  EXPECT_TRUE(world->sweep_walls({0, 15, 5}, {50, 0, 0}, 0, &distance, &point, &hit_wall, &index));
  // The hit is reported 0.1 past the near face, which is at x 10.
  EXPECT_NEAR(distance, 10.1f, 1e-4f);
  EXPECT_NEAR(point.x, 10.1f, 1e-4f);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(std::memcmp(&hit_wall, &target, sizeof target), 0);

  // Flags 0x400 skip the box wall: a miss leaves the wall output alone.
  CollisionWall untouched = wall(9, 1, 2, 3, 4, 5, 6);
  const CollisionWall before = untouched;
  EXPECT_FALSE(world->sweep_walls({0, 15, 5}, {50, 0, 0}, 0x400, &distance, &point, &untouched, &index));
  // A miss still writes these outputs: the full length of the vector, its end point (0 + 50) and
  // index -1. A caller must go by the return value or the index, not by a changed distance.
  EXPECT_EQ(distance, 50);
  EXPECT_EQ(point.x, 50);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(std::memcmp(&untouched, &before, sizeof before), 0);

  // Every output is optional.
  EXPECT_TRUE(world->sweep_walls({0, 15, 5}, {50, 0, 0}, 0));
  // Outputs can be left out one by one: the wall is filled although the two pointers before it are
  // null.
  EXPECT_TRUE(world->sweep_walls({0, 15, 5}, {50, 0, 0}, 0, nullptr, nullptr, &hit_wall));
}

// A crossing in either vertical direction counts, and the end point and edges are inclusive.
// Candidates are taken in list order, not by distance: in the last case the tops are at 5 and 2 +
// 5 = 7, the segment going down from 10 meets 7 first, yet the answer is 5 because that floor is
// listed first.
TEST(WorldLineHitsRoundWalls, Cases) {
  CompactWall area = CompactWall::from_wall(round_floor(50));
  // The point is checked only when hit is true. For the slanted case, y falls from 10 to 5 halfway
  // along the vector, so x is -5 + 20 / 2 = 5. The short case ends at 10 - 4.9 = 5.1, just above
  // the top.
  struct Case {
    const char* name;
    std::vector<CollisionWall> floors;
    std::vector<CompactWall> areas;
    NJS_VECTOR origin, vector;
    bool hit;
    NJS_VECTOR point;
  } cases[] = {
      {"down onto the top", {round_floor()}, {}, {5, 10, 5}, {0, -10, 0}, true, {5, 5, 5}},
      {"up onto the top from below", {round_floor()}, {}, {5, 0, 5}, {0, 10, 0}, true, {5, 5, 5}},
      {"stopping short", {round_floor()}, {}, {5, 10, 5}, {0, -4.9f, 0}, false, {}},
      {"reaching it exactly", {round_floor()}, {}, {5, 10, 5}, {0, -5, 0}, true, {5, 5, 5}},
      {"moving away", {round_floor()}, {}, {5, 10, 5}, {0, 10, 0}, false, {}},
      {"the far edge is on the top", {round_floor()}, {}, {10, 10, 10}, {0, -10, 0}, true, {10, 5, 10}},
      {"beside the top", {round_floor()}, {}, {10.1f, 10, 5}, {0, -10, 0}, false, {}},
      {"a slanted segment", {round_floor()}, {}, {-5, 10, 5}, {20, -10, 0}, true, {5, 5, 5}},
      {"a horizontal segment in the plane never counts", {round_floor()}, {}, {-5, 5, 5}, {20, 0, 0}, false, {}},
      {"kind 2", {round_floor(0, 2)}, {}, {5, 10, 5}, {0, -10, 0}, false, {}},
      {"shape 0", {tagged(wall(kWallBox, 0, 0, 0, 10, 5, 10), 1)}, {}, {5, 10, 5}, {0, -10, 0}, false, {}},
      {"inactive", {inactive(round_floor())}, {}, {5, 10, 5}, {0, -10, 0}, false, {}},
      {"a push area", {}, {area}, {55, 10, 5}, {0, -10, 0}, true, {55, 5, 5}},
      {"the first candidate crossed answers", {round_floor(), tagged(wall(kWallCylinderWall, 0, 2, 0, 10, 5, 10), 1)},
       {}, {5, 10, 5}, {0, -10, 0}, true, {5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QueriesHost host;
    const auto world = queries_make_world(host);
    world->sound_floors = c.floors;
    // Cases without areas leave push_blocks null, so the query also runs with no module at all.
    if (!c.areas.empty()) {
      auto push = std::make_unique<QueriesFakePush>();
      push->areas = c.areas;
      world->push_blocks = std::move(push);
    }
    // No expected point contains -99, so an unchanged x proves that a miss does not write the
    // point. This differs from sweep_walls, which writes its point on a miss too.
    NJS_VECTOR point{-99, -99, -99};
    EXPECT_EQ(world->line_hits_round_walls(c.origin, c.vector, &point), c.hit);
    if (c.hit) {
      EXPECT_NEAR(point.x, c.point.x, 1e-4f);
      EXPECT_NEAR(point.y, c.point.y, 1e-4f);
      EXPECT_NEAR(point.z, c.point.z, 1e-4f);
    } else {
      EXPECT_EQ(point.x, -99);
    }
    EXPECT_EQ(world->line_hits_round_walls(c.origin, c.vector), c.hit);
  }
}

TEST(WorldWallQueries, LineChecksSphereAndWallHitOverTheWholeList) {
  QueriesHost host;
  const auto world = queries_make_world(host);
  world->room_height = 30.0f;
  // The only wall is a carried-over one: the queries see the whole list.
  world->wall_list = {tagged(wall(kWallBox, 10, 0, 0, 2, 20, 10), 9)};
  world->last_line_hit = {-1, -1, -1};

  // The end is both input and output: it goes in as x 20 and comes back as the hit at x 10. It has
  // to be set again before each later call, or the next line would start out already shortened.
  NJS_VECTOR end{20, 5, 5}, normal{};
  WallHit hit = world->collision_check_line({0, 5, 5}, end, normal);
  ASSERT_TRUE(hit.valid);
  EXPECT_EQ(hit.wall.tags[0], 9u);
  EXPECT_NEAR(end.x, 10.0f, 1e-4f);
  EXPECT_EQ(world->last_line_hit.x, end.x);
  // The normal points back towards the start of the line, out of the face at x 10.
  EXPECT_EQ(world->last_line_normal.x, -1.0f) << "and the normal of the face it hit";

  // A miss leaves the last hit as it was.
  end = {5, 5, 5};
  EXPECT_FALSE(world->collision_check_line({0, 5, 5}, end, normal).valid);
  EXPECT_EQ(end.x, 5.0f);
  end = {20, 25, 5};
  EXPECT_FALSE(world->collision_check_line2({0, 25, 5}, end, normal, 0, 0, false).valid);  // above the wall
  // Two misses have happened since the hit, one through each line check, and neither cleared the
  // stored position.
  EXPECT_NEAR(world->last_line_hit.x, 10.0f, 1e-4f);
  end = {20, 5, 5};
  EXPECT_TRUE(world->collision_check_line2({0, 5, 5}, end, normal, 0, 0, false).valid);

  EXPECT_TRUE(world->check_wall_sphere({{0, 5, 5}, {20, 5, 5}, 0.1f}, 0x400));
  // The sphere stops at x 8 and reaches 8.1 with its radius of 0.1, short of the face at x 10.
  EXPECT_FALSE(world->check_wall_sphere({{0, 5, 5}, {8, 5, 5}, 0.1f}, 0x400));
  // With a reach of 1.5, x 9 extends to 10.5 and touches the wall, while x 5 extends only to 6.5.
  EXPECT_TRUE(world->find_wall_hit({9, 5, 5}, 0, 1.5f, 0).valid);
  EXPECT_FALSE(world->find_wall_hit({5, 5, 5}, 0, 1.5f, 0).valid);
}

// No refresh is called between the queries, so an answer from a stored older list would still be 1
// after the wall with its top at 3 is added.
TEST(WorldWallQueries, GroundSeesTheWallsAddedSinceTheLastRefresh) {
  QueriesHost host;
  const auto world = queries_make_world(host);
  world->room_height = 30.0f;
  world->room_walls = {wall(kWallBox, 0, 0, 0, 10, 1, 10)};
  EXPECT_EQ(world->ground_position({5, 5, 5}), 1.0f);
  world->moving_walls = {wall(kWallBox, 0, 0, 0, 10, 3, 10)};
  EXPECT_EQ(world->ground_position({5, 5, 5}), 3.0f);
  // With no wall under the position the answer is -1000, and this is not reported as a diagnostic.
  EXPECT_EQ(world->ground_position({50, 5, 5}), -1000.0f);
  EXPECT_TRUE(world->diagnostics.empty());
}

TEST(WorldWallQueries, FloorAreaRecordsKeepTheAreasInOrder) {
  QueriesHost host;
  const auto world = queries_make_world(host);
  CollisionWall a = world_test::with_attribute(wall(kWallCylinderWall, 1, 2, 3, 4, 5, 6, 2), 0x40, -2);
  // Record tags are single bytes, so 0x1FF keeps only its low eight bits and comes out as 0xFF.
  a.tags = {2, 0x1FF, 7, 8};
  // The inactive wall is not filtered out: it keeps its place with flags 0, so record indices
  // match those of sound_floors.
  world->sound_floors = {a, inactive(wall(kWallBox, 9, 0, 9, 1, 1, 1))};
  const std::vector<FloorAreaRecord> r = world->floor_area_records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].flags, kWallActive);
  EXPECT_EQ(r[0].shape, kWallCylinderWall);
  EXPECT_EQ(r[0].floor, -2);
  EXPECT_EQ(r[0].x, 1.0f);
  EXPECT_EQ(r[0].z, 3.0f);
  EXPECT_EQ(r[0].width, 4.0f);
  EXPECT_EQ(r[0].depth, 6.0f);
  EXPECT_EQ(r[0].tags, (std::array<std::uint8_t, 4>{2, 0xFF, 7, 8}));
  EXPECT_EQ(r[1].flags, 0u);
  EXPECT_EQ(r[1].x, 9.0f);
}

TEST(WorldFollowerTransitions, DrawFromTheCollisionStepsOwnGenerator) {
  QueriesHost host;
  const auto world = queries_make_world(host);
  // Checked first because the loop below calls it, and an unset callback cannot be called.
  ASSERT_TRUE(world->follower_transitions.random);
  // state * 214013 + 2531011 from the seed 1, answering bits 16 to 30: the
  // first five values of that generator. Draws from the game's generator in
  // between do not move it.
  orvek::collision_step_srand(1);
  // The first value worked out: 1 * 214013 + 2531011 = 2745024, and shifting that right by 16 bits
  // gives 41.
  const std::int32_t expected[] = {41, 18467, 6334, 26500, 19169};
  for (std::int32_t value : expected) {
    // If both generators shared one state, this extra draw would shift the sequence and the
    // comparison would fail.
    console_rand();
    EXPECT_EQ(world->follower_transitions.random(), value);
  }
}

}  // namespace

// Bodies in the sample disc's rooms: walkers from every spawn never end
// inside a wall's solid, and the rooms' push-counting boxes, probe-invisible
// walls, wall-only twins and transition triggers act as the collision reads
// them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "fixtures/sample_geometry.h"
#include "fixtures/walls.h"
#include "world/body_wall_pass.h"
#include "world/follower_transitions.h"
#include "world/wall_capsule_query.h"

namespace {

using namespace orvek;

constexpr float kBodiesR = 3.5f;
constexpr float kBodiesH = 16.5f;

CollisionWall wall_of(const fixtures::WallRecord& r) {
  CollisionWall w;
  w.flags = r.flags;
  w.shape = r.shape;
  w.direction = r.direction;
  w.floor = r.floor;
  w.attribute = r.attribute;
  w.x = r.x;
  w.y = r.y;
  w.z = r.z;
  w.width = r.width;
  w.height = r.height;
  w.depth = r.depth;
  for (int k = 0; k < 4; ++k) w.tags[k] = r.tags[k];
  return w;
}

struct BodiesRoom {
  std::vector<CollisionWall> walls;
  std::vector<CollisionWall> floor_areas;
  float room_height = 0;
  std::array<float, 32> floor_heights{};

  explicit BodiesRoom(std::uint32_t index) {
    const fixtures::SampleRoomWalls s = fixtures::sample_room_walls(index);
    for (const auto& r : s.walls) walls.push_back(wall_of(r));
    for (const auto& r : s.floor_areas) floor_areas.push_back(wall_of(r));
    room_height = s.room_height;
    floor_heights = s.floor_heights;
  }
  CollisionContext context() { return {walls, {}, {}, floor_heights, room_height}; }
};

// Whether the point lies strictly inside the wall's solid. Ramps are ground
// that the wall pass walks over, not solids.
bool inside_solid(const CollisionWall& w, float default_height, const NJS_VECTOR& p) {
  if (!w.active()) return false;
  const float h = w.height_or(default_height);
  const bool in_x = w.x < p.x && p.x < w.x + w.width, in_z = w.z < p.z && p.z < w.z + w.depth;
  switch (w.shape) {
    case kWallBox:
    case kWallBoxWall: return in_x && in_z && w.y < p.y && p.y < w.y + h;
    case kWallCylinder:
    case kWallCylinderWall: return std::hypot(p.x - w.x, p.z - w.z) < w.width && w.y < p.y && p.y < w.y + h;
    case kWallTriangle:
    case kWallTriangleWall: {
      const float u = (p.x - w.x) / w.width, v = (p.z - w.z) / w.depth;
      return u > 0 && v > 0 && u + v < 1 && w.y < p.y && p.y < w.y + h;
    }
    case kWallSlab: return in_x && in_z && w.y + w.height < p.y && p.y < w.y;
    default: return false;
  }
}

TEST(SampleRoomBodies, WalkersNeverEndInsideAWall) {
  int touched_steps = 0, rooms_touched = 0;
  for (std::uint32_t index = 0; index < 205; ++index) {
    BodiesRoom room(index);
    std::mt19937 random(index);
    std::uniform_real_distribution<float> turn(-0.08f, 0.08f), stride(0.9f * kBodiesR, kBodiesR);
    // One walker from each spawn towards each wall of the room, 300 steps of
    // at most one radius with a slowly wandering heading: the near walls are
    // reached, and the walkers slide along them.
    const int touched_before = touched_steps;
    for (const auto& spawn : fixtures::sample_room_spawns(index)) {
      for (const CollisionWall& aim : room.walls) {
        if (!aim.active() || aim.shape == kWallSlab) continue;
        const bool round = aim.shape == kWallCylinder || aim.shape == kWallCylinderWall;
        const float ax = round ? aim.x : aim.x + aim.width / 2, az = round ? aim.z : aim.z + aim.depth / 2;
        BodyCells cells;
        NJS_VECTOR p{spawn.x, spawn.y, spawn.z};
        float heading = std::atan2(ax - p.x, az - p.z);
        for (int step = 0; step < 300; ++step) {
          heading += turn(random);
          const float length = stride(random);
          NJS_VECTOR target{p.x + std::sin(heading) * length, p.y, p.z + std::cos(heading) * length};
          touched_steps += hitchk_move_work(room.context(), cells.bind(), target, p, kBodiesR, kBodiesH);
          const NJS_VECTOR middle{target.x, target.y + kBodiesH / 2, target.z};
          for (std::size_t k = 0; k < room.walls.size(); ++k) {
            ASSERT_FALSE(inside_solid(room.walls[k], room.room_height, middle))
                << "room " << index << " step " << step << " wall " << k << " at " << target.x << ", " << target.z;
          }
          p = target;
        }
      }
    }
    rooms_touched += touched_steps > touched_before;
  }
  EXPECT_GT(touched_steps, 10000);
  // The walkers reach a wall in every room whose walls lie within 300 radii
  // of a spawn: about half of them.
  EXPECT_GT(rooms_touched, 90);
}

TEST(SampleRoomBodies, FeaturesAcrossTheRooms) {
  int box_walls = 0, round_walls = 0, triangle_walls = 0, push_boxes = 0, invisible = 0, transition_rooms = 0;
  for (std::uint32_t index = 0; index < 205; ++index) {
    BodiesRoom room(index);
    int triggers = 0;
    for (const CollisionWall& w : room.walls) {
      box_walls += w.shape == kWallBoxWall && w.attribute == 0 && w.floor == 0;
      round_walls += w.shape == kWallCylinderWall;
      triangle_walls += w.shape == kWallTriangleWall;
      push_boxes += w.attribute == fixtures::kSamplePushBoxAttribute;
      invisible += w.attribute == fixtures::kSampleProbeInvisibleAttribute;
    }
    for (const CollisionWall& area : room.floor_areas) triggers += area.shape == 2;
    transition_rooms += triggers > 0;
    EXPECT_EQ(triggers > 0, fixtures::sample_room_has_transitions(index)) << index;
  }
  EXPECT_EQ(box_walls, 102);      // the odd rooms
  EXPECT_EQ(round_walls, 69);     // every pillar
  EXPECT_EQ(triangle_walls, 51);  // every corner triangle
  EXPECT_EQ(push_boxes, 29);
  EXPECT_EQ(invisible, 29);
  EXPECT_EQ(transition_rooms, 2);
}

TEST(SampleRoomBodies, ProbesPassTheInvisibleWallThatCapsulesHit) {
  const std::uint32_t index = 5;
  ASSERT_TRUE(fixtures::sample_room_has_probe_invisible_wall(index));
  BodiesRoom room(index);
  const float d = fixtures::sample_room_half_depth(index);
  const NJS_VECTOR a{0, 100, d / 3 - 200}, b{0, 100, d / 3 + 200};
  EXPECT_EQ(collision_probe_point(room.walls, room.room_height, 0x4, a, b), 0);
  EXPECT_TRUE(walls_hit_sphere(room.walls, room.room_height, {a, b, 0.1f}, 0));
  // Without the attribute the probe stops at it.
  for (CollisionWall& w : room.walls) w.attribute &= ~fixtures::kSampleProbeInvisibleAttribute;
  EXPECT_EQ(collision_probe_point(room.walls, room.room_height, 0x4, a, b), -28);
}

TEST(SampleRoomBodies, PushingAgainstThePushBoxCounts) {
  const std::uint32_t index = 3;
  ASSERT_TRUE(fixtures::sample_room_has_push_box(index));
  BodiesRoom room(index);
  const float d = fixtures::sample_room_half_depth(index);
  BodyCells cells;
  WallCheckContext body = cells.bind();
  body.pushing_allowed = 1;
  // The body stands south of the box and heads +z: the point five units
  // behind it lies on the box while it is pressed against the box's south face.
  body.heading = 0;
  NJS_VECTOR p{0, 0, d / 2 + 150 + kBodiesR + 1};
  for (int frame = 1; frame <= 5; ++frame) {
    NJS_VECTOR target{p.x, p.y, p.z - 2};
    EXPECT_TRUE(hitchk_move_work(room.context(), body, target, p, kBodiesR, kBodiesH));
    EXPECT_NEAR(target.z, d / 2 + 150 + kBodiesR, 1e-3f);
    EXPECT_EQ(cells.push_counter, frame);
    p = target;
  }
}

TEST(SampleRoomBodies, FollowersComeThroughTheTransitionTriggers) {
  const std::uint32_t index = 8;
  ASSERT_TRUE(fixtures::sample_room_has_transitions(index));
  BodiesRoom room(index);
  std::vector<FloorAreaRecord> triggers;
  for (const CollisionWall& area : room.floor_areas) triggers.push_back(FloorAreaRecord::from_wall(area));
  const float w = fixtures::sample_room_half_width(index);
  TransitionState state;
  std::int32_t next = 0;
  state.random = [&] { return next; };
  // The player stands in the exit of group 2 (the second row, z -300..0).
  TransitionRequest follower;
  follower.step = kTransitionChooseExit;
  ASSERT_TRUE(hitchk_body_mode_step(follower, {-w + 350, 0, -150}, 0, triggers, state));
  EXPECT_EQ(follower.x, w - 350);
  EXPECT_EQ(follower.z, -150);
  EXPECT_EQ(follower.heading, 32768);  // direction 2
  // The player at the entrance check: a follower in the arrival area of
  // group 1 comes out of its wait.
  TransitionRequest waiting;
  waiting.step = kTransitionWaitForPlayer;
  waiting.x = w / 2 + 150;
  waiting.z = -fixtures::sample_room_half_depth(index) + 350;
  EXPECT_TRUE(hitchk_body_mode_step(waiting, {0, 0, 0}, 0, triggers, state));
  EXPECT_EQ(waiting.step, kTransitionDone);
}

}  // namespace

// The posing pass of characters with a work of their own (head look and turn
// as node overrides) and the player's pose cache for a grabbing enemy.
#include <gtest/gtest.h>

#include "assets/player_motions.h"
#include "posing_world.h"

namespace {

using posing_test::make_world;

TEST(NpcPosing, LookAndTurnBecomeAngleOverrides) {
  auto host = make_world();
  orvek::World& world = host->world;
  posing_test::add_plain_actor(world, 1, 0, posing_test::object_chain(2));  // no asset: passed over
  posing_test::add_skinned_actor(world, 1, 0);
  const orvek::PlayerAsset& asset = *world.room_actors.back().asset;
  world.room_motions.push_back(posing_test::clip(fixtures::kSampleNodes, 4));
  orvek::WorldEntity& e = world.entity(1, 0);
  e.identity = 1;
  e.work = std::make_shared<int>();
  e.motion_on = 1;
  e.motion_clock = 0x18000;
  e.look_active = 1;
  e.look_angle[0] = 100;
  e.look_angle[1] = 200;
  e.turn_angle_y = 300;
  const std::uint32_t look = asset.control_node(8), turn = asset.control_node(11);
  e.node_overrides[look].use_position = true;
  e.node_overrides[look].position[0] = 4;
  world.pose_npc_entities();

  std::vector<orvek::ModelPose> sampled;
  orvek::sample_motion_pose(asset, sampled, world.room_motions[0], 0x18000, {}, {});
  const orvek::ModelNodeOverride& l = e.node_overrides.at(look);
  EXPECT_TRUE(l.use_angle);
  EXPECT_TRUE(l.use_position);  // its position half is left as it was
  EXPECT_EQ(l.position[0], 4);
  EXPECT_EQ(l.angle[0], 100);
  EXPECT_EQ(l.angle[1], 200);
  EXPECT_EQ(l.angle[2], sampled[look].angle[2]);
  const orvek::ModelNodeOverride& t = e.node_overrides.at(turn);
  EXPECT_EQ(t.angle[0], sampled[turn].angle[0]);
  EXPECT_EQ(t.angle[1], 300);
  EXPECT_EQ(t.angle[2], sampled[turn].angle[2]);
  EXPECT_FALSE(t.use_position);

  // Not posed: another identity, an event motion, no work.
  for (void (*change)(orvek::WorldEntity&) :
       {+[](orvek::WorldEntity& x) { x.identity = 2; }, +[](orvek::WorldEntity& x) { x.event_motion = 1; },
        +[](orvek::WorldEntity& x) { x.work.reset(); }}) {
    orvek::WorldEntity& other = world.entity(1, 0);
    other = orvek::WorldEntity{};
    other.identity = 1;
    other.work = std::make_shared<int>();
    other.motion_on = 1;
    change(other);
    world.pose_npc_entities();
    EXPECT_TRUE(other.node_overrides.empty());
  }
}

TEST(NpcPosing, ThePlayerPoseCacheForAGrabbingEnemy) {
  auto host = make_world();
  orvek::World& world = host->world;
  world.pose_cache_flags[0] = 1;
  world.refresh_player_node_cache();  // no asset: nothing but the skip byte
  EXPECT_EQ(world.pose_cache_flags[0], 1);
  world.bind_player_asset(&posing_test::sample_body());
  host->motion = 2;
  host->clock = 0x10000;
  world.refresh_player_node_cache();
  EXPECT_EQ(world.pose_cache_flags[0], 0);
  ASSERT_EQ(world.player_pose_cache.size(), fixtures::kSampleNodes);
  std::vector<orvek::ModelPose> expected;
  orvek::actor_motion_pose(posing_test::sample_body(), expected, 2, 0x10000, {});
  EXPECT_EQ(world.player_pose_cache[2].angle[0], expected[2].angle[0]);

  // An error keeps the old cache; the skip byte skips once.
  world.player_model.grab.pose_from_library = 1;
  world.refresh_player_node_cache();
  EXPECT_EQ(world.player_pose_cache[2].angle[0], expected[2].angle[0]);
  world.player_model.grab.pose_from_library = 0;
  world.player_pose_cache.clear();
  world.pose_cache_flags[1] = 1;
  world.refresh_player_node_cache();
  EXPECT_TRUE(world.player_pose_cache.empty());
  EXPECT_EQ(world.pose_cache_flags[1], 0);
}

}  // namespace

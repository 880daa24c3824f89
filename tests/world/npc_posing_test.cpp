// The posing pass of characters with a work of their own (head look and turn
// as node overrides) and the player's pose cache for a grabbing enemy.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "assets/player_motions.h"
#include "fixtures/motion_chunk_list.h"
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

TEST(NpcPosing, AClipTheLibraryLacksLeavesTheBodyAsItWas) {
  auto host = make_world();
  orvek::World& world = host->world;
  // The identity-1 library: clip 0 whole, 1 empty, 2 a lower half whose
  // upper half 202 is not there, 3 bytes that are no clip.
  fixtures::Bytes broken = fixtures::simple_motion_clip(fixtures::kSampleNodes, 4);
  broken[2] = 'X';
  const fixtures::MotionChunkList list = fixtures::motion_chunk_list(
      {fixtures::simple_motion_clip(fixtures::kSampleNodes, 4), {}, fixtures::simple_motion_clip(8, 4), broken});
  const std::uint64_t base = world.room_bytes.size();
  world.room_bytes.insert(world.room_bytes.end(), list.bytes.begin(), list.bytes.end());
  orvek::EnemyMotionLibrary& library = world.enemy_motion_library[1];
  for (std::size_t i = 0; i < list.offsets.size(); ++i) library.clips.push_back({base + list.offsets[i], list.lengths[i]});

  for (std::uint32_t index : {0u, 1u}) {
    posing_test::add_skinned_actor(world, 1, index);
    orvek::WorldEntity& e = world.entity(1, index);
    e.identity = 1;
    e.work = std::make_shared<int>();
    e.motion_on = 1;
    e.motion_source = 0;
    e.turn_angle_y = 300;
  }
  const std::uint32_t turn = world.room_actors.back().asset->control_node(11);
  orvek::WorldEntity& lacking = world.entity(1, 0);
  orvek::WorldEntity& posed = world.entity(1, 1);
  orvek::ModelNodeOverride before;
  before.use_angle = true;
  before.angle[0] = before.angle[1] = before.angle[2] = 7;

  // The body keeps its overrides, the clip is named once, and the bodies
  // after it in the pass are still posed.
  const struct {
    std::int32_t motion;
    const char* report;
  } cases[] = {{1, "MTN 1 missing from the room enemy library"},
               {2, "MTN 202 missing from the room enemy library"},
               {9, "MTN 9 missing from the room enemy library"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.motion);
    world.diagnostics.clear();
    lacking.motion = c.motion;
    lacking.node_overrides = {{turn, before}};
    posed.node_overrides.clear();
    EXPECT_NO_THROW(world.pose_npc_entities());
    EXPECT_NO_THROW(world.pose_npc_entities());
    ASSERT_EQ(lacking.node_overrides.size(), 1u);
    EXPECT_EQ(lacking.node_overrides.at(turn).angle[1], 7);
    EXPECT_EQ(world.diagnostics, (std::set<std::string, std::less<>>{c.report}));
    ASSERT_TRUE(posed.node_overrides.contains(turn));
    EXPECT_EQ(posed.node_overrides.at(turn).angle[1], 300);
  }

  // Bytes that are there but do not decode are reported by the decoder's
  // error, and the body keeps its pose as well.
  std::string decode_error;
  try {
    library.decoded_clip(3, orvek::AssetView(world.room_bytes));
  } catch (const std::runtime_error& error) {
    decode_error = error.what();
  }
  ASSERT_FALSE(decode_error.empty());
  lacking.motion = 3;
  lacking.node_overrides = {{turn, before}};
  world.diagnostics.clear();
  EXPECT_NO_THROW(world.pose_npc_entities());
  EXPECT_EQ(lacking.node_overrides.at(turn).angle[1], 7);
  EXPECT_EQ(world.diagnostics, (std::set<std::string, std::less<>>{decode_error}));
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

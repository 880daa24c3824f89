// Which model belongs to an entity, published models, hidden nodes, the
// afterimage draw order and scene, and the NPC head read-outs.
#include "world/model_publication.h"

#include <gtest/gtest.h>

#include "assets/model_part.h"
#include "assets/model_posing.h"
#include "fixtures/expect.h"
#include "posing_world.h"

namespace {

using fixtures::error_of;
using orvek::BoneMatrix;
using orvek::ModelPose;
using posing_test::make_world;

TEST(ModelPublication, FindAndPublish) {
  auto host = make_world();
  orvek::World& world = host->world;
  EXPECT_EQ(world.find_published_model(2, 7, 0), nullptr);
  posing_test::add_plain_actor(world, 2, 7, posing_test::object_chain(2));  // no asset: passed over
  orvek::RoomActor& actor = posing_test::add_skinned_actor(world, 2, 7);
  const orvek::PlayerAsset& asset = *actor.asset;
  ASSERT_EQ(asset.variant_assets.size(), 1u);
  EXPECT_EQ(world.find_published_model(2, 7, 0), &asset);
  EXPECT_EQ(world.find_published_model(2, 7, 1), orvek::model_part(asset, 1));
  EXPECT_EQ(world.find_published_model(2, 7, 3), nullptr);
  EXPECT_EQ(world.find_published_model(0, 0, 0), nullptr);
  world.bind_player_asset(&posing_test::sample_body());
  EXPECT_EQ(world.find_published_model(0, 0, 0), &posing_test::sample_body());

  // A publication answers for its exact key.
  const std::size_t n = asset.rest_poses.size();
  std::vector<ModelPose> poses(n);
  std::vector<BoneMatrix> matrices(n);
  std::vector<std::uint32_t> flags(n, 0);
  world.publish_model(2, 7, 3, &asset, poses, matrices, flags);
  EXPECT_EQ(world.find_published_model(2, 7, 3), &asset);

  // One matrix short: thrown, and the previous entry stays.
  flags[2] = 8;
  std::vector<BoneMatrix> short_matrices(n - 1);
  EXPECT_EQ(error_of([&] { world.publish_model(2, 7, 3, &asset, poses, short_matrices, flags); }),
            "afterimage model publication has incomplete objP/owP");
  EXPECT_EQ(world.published_models.at({2, 7, 3}).node_flags[2], 0u);
  EXPECT_EQ(error_of([&] { world.publish_model(2, 7, 3, &asset, poses, matrices, {}); }),
            "afterimage model publication has incomplete objP/owP");
  world.publish_model(2, 7, 3, &asset, poses, matrices, flags);
  EXPECT_EQ(world.published_models.at({2, 7, 3}).node_flags[2], 8u);
}

TEST(ModelPublication, HiddenNodes) {
  auto host = make_world();
  orvek::World& world = host->world;
  orvek::RoomActor& actor = posing_test::add_skinned_actor(world, 1, 2);
  const orvek::PlayerAsset& asset = *actor.asset;
  const std::uint32_t n = static_cast<std::uint32_t>(asset.rest_poses.size());
  const std::uint32_t control = 4, node = asset.control_node(4);

  // Without an entity: the model's own flags.
  EXPECT_FALSE(world.is_node_hidden(1, 2, 0, control));
  // A control that names no node is hidden, whatever the entity and part.
  EXPECT_TRUE(world.is_node_hidden(1, 2, 0, 500));
  EXPECT_TRUE(world.is_node_hidden(1, 2, 1, 500));

  // The owner's node flags for part 0.
  orvek::WorldEntity& owner = world.entity(1, 3);
  orvek::WorldEntity& e = world.entity(1, 2);
  e.model_owner = &owner;
  owner.node_flags.assign(n, 0);
  owner.node_flags[node] = 8;
  EXPECT_TRUE(world.is_node_hidden(1, 2, 0, control));
  // Part 1: the part's node table, else the owner's hidden controls.
  EXPECT_FALSE(world.is_node_hidden(1, 2, 1, control));
  owner.hidden_nodes[control] = true;
  EXPECT_TRUE(world.is_node_hidden(1, 2, 1, control));
  owner.node_tables.parts = {std::vector<std::uint32_t>(n, 0)};
  EXPECT_FALSE(world.is_node_hidden(1, 2, 1, control));

  // A publication answers first; an index past its flags is a range error.
  world.publish_model(1, 2, 0, &asset, std::vector<ModelPose>(n), std::vector<BoneMatrix>(n),
                      std::vector<std::uint32_t>(n, 0));
  EXPECT_FALSE(world.is_node_hidden(1, 2, 0, control));
  // No model at all: the entity's hidden controls.
  orvek::WorldEntity& plain = world.entity(3, 0);
  plain.hidden_nodes[6] = true;
  plain.hidden_nodes[7] = false;
  EXPECT_TRUE(world.is_node_hidden(3, 0, 0, 6));
  EXPECT_FALSE(world.is_node_hidden(3, 0, 0, 7));
  EXPECT_FALSE(world.is_node_hidden(3, 9, 0, 6));
}

TEST(ModelPublication, DrawOrderOfAfterimageWorks) {
  orvek::EffectSprite a, b, c, d, e;
  a.afterimage_draw = 0;
  b.afterimage_draw = 3;
  c.afterimage_draw = 3;
  d.afterimage_draw = 9;
  d.special_draw = 1;
  e.afterimage_draw = -1;  // not drawn: left out
  const std::vector<orvek::EffectSprite*> order = orvek::collect_draw_objects({&a, &b, &c, &d, &e});
  EXPECT_EQ(order, (std::vector<orvek::EffectSprite*>{&d, &c, &a}));
  e.special_draw = 1;
  EXPECT_EQ(orvek::collect_draw_objects({&e, &a}), (std::vector<orvek::EffectSprite*>{&e, &a}));
}

TEST(ModelPublication, AfterimageScenes) {
  auto host = make_world();
  orvek::World& world = host->world;
  orvek::RoomActor& actor = posing_test::add_skinned_actor(world, 1, 4);
  const orvek::PlayerAsset& asset = *actor.asset;
  const std::uint32_t n = static_cast<std::uint32_t>(asset.rest_poses.size());
  EXPECT_EQ(world.afterimage_scene(1, 4, 0, 2), nullptr);  // nobody has posed it yet
  const std::string text = "gkEff136: mdl[n].objP/owP noch nicht vom Besitzer veroeffentlicht";
  EXPECT_EQ(world.diagnostics.count(text), 1u);
  world.afterimage_scene(1, 4, 0, 2);
  EXPECT_EQ(world.diagnostics.size(), 1u);  // reported once

  // Published: the object's triangles, with the object number, and the
  // model's textures.
  std::vector<BoneMatrix> bones;
  orvek::actor_motion_at(asset, bones, 0, 0, {0, 0, 0}, 0, {});
  world.publish_model(1, 4, 0, &asset, asset.rest_poses, bones, std::vector<std::uint32_t>(n, 0));
  const std::shared_ptr<orvek::AfterimageScene> scene = world.afterimage_scene(1, 4, 0, 2);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->object, 2u);
  ASSERT_FALSE(scene->triangles.empty());
  for (const orvek::SceneTriangle& t : scene->triangles) EXPECT_EQ(t.object, 2);
  EXPECT_EQ(scene->textures.size(), asset.textures.size());

  // An enemy's child entity that shows the model poses it for the character.
  world.published_models.clear();
  orvek::WorldEntity& child = world.enemy_children.emplace_back();
  child.enemy_work.set_index = 4;
  child.model = &asset;
  child.model_ready = 1;
  child.node_poses = asset.rest_poses;
  child.node_matrices = bones;
  child.node_flags.assign(n, 0);
  EXPECT_NE(world.afterimage_scene(1, 4, 0, 2), nullptr);

  // No model: the room actor's full scene, cut to the object; the player and
  // parts other than 0 answer null.
  orvek::RoomActor& plain = posing_test::add_plain_actor(world, 2, 1, posing_test::object_chain(2));
  orvek::SceneTriangle t;
  t.object = 1;
  plain.scene.triangles = {t, orvek::SceneTriangle{}};
  world.entity(2, 1);
  const std::shared_ptr<orvek::AfterimageScene> cut = world.afterimage_scene(2, 1, 0, 1);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->triangles.size(), 1u);
  EXPECT_EQ(world.afterimage_scene(2, 1, 1, 1), nullptr);
  EXPECT_EQ(world.afterimage_scene(2, 9, 0, 1), nullptr);
}

TEST(ModelPublication, NpcHeadPoseAndControlAngle) {
  auto host = make_world();
  orvek::World& world = host->world;
  EXPECT_FALSE(world.npc_head_pose(0).valid);
  int angle = 0;
  EXPECT_FALSE(world.npc_control_angle(0, 1, angle));
  orvek::WorldEntity& e = world.entity(1, 0);
  const orvek::PlayerAsset& body = posing_test::sample_body();
  e.has_enemy_work = e.model_ready = e.library_flag = 1;
  e.model = &body;
  e.node_poses = body.rest_poses;
  e.node_poses[body.control_node(3)].angle[1] = 321;
  orvek::actor_motion_at(body, e.node_matrices, 0, 0, {0, 0, 0}, 0, {});
  e.enemy_work.ay = 9;
  e.enemy_work.flg2 = 0x44;
  const orvek::NpcHeadPose head = world.npc_head_pose(0);
  ASSERT_TRUE(head.valid);
  EXPECT_EQ(head.control_angles[3][1], 321);
  EXPECT_EQ(head.work_angles[1], 9);
  EXPECT_EQ(head.work_flg2, 0x44u);
  EXPECT_EQ(head.head.m[13], e.node_matrices[body.control_node(5)].m[13]);
  e.node_poses.resize(2);  // controls past the poses stop the filling
  EXPECT_TRUE(world.npc_head_pose(0).valid);
  e.node_matrices.clear();  // no head matrix
  EXPECT_FALSE(world.npc_head_pose(0).valid);

  posing_test::add_plain_actor(world, 1, 0, posing_test::object_chain(3));
  world.entity(1, 0).node_overrides[2].use_angle = true;
  world.entity(1, 0).node_overrides[2].angle[0] = 777;
  ASSERT_TRUE(world.npc_control_angle(0, 2, angle));
  EXPECT_EQ(angle, 777);
}

}  // namespace

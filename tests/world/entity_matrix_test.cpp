// The world matrix of an entity's node: attachment chains, the player and
// the second player, posed room characters and the entity's own frame.
#include <gtest/gtest.h>

#include "assets/matrix.h"
#include "assets/model_posing.h"
#include "fixtures/expect.h"
#include "player/player_work.h"
#include "posing_world.h"

namespace {

using fixtures::error_of;
using orvek::EntityMatrix;
using posing_test::make_world;

orvek::BoneMatrix posing_test_matrix() {
  orvek::BoneMatrix m;
  m.m[0] = 2;
  return m;
}

// `links` room objects 0..links-1 with one-object models; object i hangs
// from object i + 1 (the last from `last_parent`, or stands free).
void attach_chain(orvek::World& world, std::uint32_t links, std::optional<std::uint32_t> last_parent) {
  for (std::uint32_t i = 0; i < links; ++i) {
    orvek::WorldEntity& e = world.entity(2, i);
    e.parent_offset = {1, 0, 0};
    e.position = {100, 0, 0};
    const std::optional<std::uint32_t> parent = i + 1 < links ? std::optional(i + 1) : last_parent;
    if (parent) {
      e.linked = 1;
      e.parent_kind = 2;
      e.parent_index = static_cast<std::int32_t>(*parent);
    }
    posing_test::add_plain_actor(world, 2, i, {fixtures::HierarchyObject{}});
  }
}

TEST(EntityMatrix, AttachmentChainsOfUpTo33Links) {
  const struct {
    std::uint32_t links;
    std::string error;
    float x;
  } cases[] = {{1, "(no error)", 100}, {2, "(no error)", 101}, {33, "(no error)", 132},
               {34, "cyclic entity attachment", 0}};
  for (const auto& c : cases) {
    auto host = make_world();
    attach_chain(host->world, c.links, std::nullopt);
    EntityMatrix m;
    EXPECT_EQ(error_of([&] { m = host->world.entity_matrix(2, 0, 0); }), c.error) << c.links;
    if (c.error == "(no error)") {
      EXPECT_TRUE(m.valid);
      EXPECT_EQ(m.matrix.m[12], c.x) << c.links;
    }
  }
}

TEST(EntityMatrix, SelfAttachment) {
  // With a published record without a model the loop ends in the error...
  auto host = make_world();
  attach_chain(host->world, 1, 0);
  EXPECT_EQ(error_of([&] { host->world.entity_matrix(2, 0, 0); }), "cyclic entity attachment");
  // ...without any record the entity's own frame answers, attachment ignored.
  auto bare = make_world();
  orvek::WorldEntity& e = bare->world.entity(2, 0);
  e.linked = 1;
  e.parent_kind = 2;
  e.position = {3, 4, 5};
  e.angle[1] = 0x4000;
  const EntityMatrix m = bare->world.entity_matrix(2, 0, 0);
  ASSERT_TRUE(m.valid);
  float expected[16];
  orvek::matrix_unit(expected);
  orvek::matrix_translate(expected, 3, 4, 5);
  orvek::matrix_rotate_zxy(expected, 0, 0x4000, 0);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(m.matrix.m[k], expected[k]) << k;
}

TEST(EntityMatrix, ThePlayer) {
  auto host = make_world();
  orvek::World& world = host->world;
  // Before an asset is bound: the player work's position and heading.
  orvek::PlayerWork work;
  work.position = {7, 8, 9};
  work.angle_y = 0x2000;
  world.player_model.work = &work;
  EntityMatrix m = world.entity_matrix(0, 0, 3);
  ASSERT_TRUE(m.valid);
  float expected[16];
  orvek::matrix_unit(expected);
  orvek::matrix_translate(expected, 7, 8, 9);
  orvek::matrix_rotate_y(expected, 0x2000);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(m.matrix.m[k], expected[k]) << k;
  // Matrices published for the player answer first.
  world.object_map.entries[{0, 0}] = std::vector<orvek::BoneMatrix>(4, posing_test_matrix());
  EXPECT_EQ(world.entity_matrix(0, 0, 3).matrix.m[0], 2);

  // With an asset bound: the player model pass's matrices, reported while
  // there are none.
  world.bind_player_asset(&posing_test::sample_body());
  EXPECT_FALSE(world.entity_matrix(0, 0, 0).valid);
  EXPECT_EQ(world.diagnostics.count("plp->mlwP->owP vor gkCalcModel(plp)"), 1u);
  world.player_matrices.resize(2);
  world.player_matrices[1].m[5] = 6;
  EXPECT_EQ(world.entity_matrix(0, 0, 1).matrix.m[5], 6);
  EXPECT_FALSE(world.entity_matrix(0, 0, 2).valid);

  // The second player: its pose map must hold key 0.
  orvek::SecondPlayerPose second;
  second.poses[1] = {};
  world.player_model.second_player = second;
  EXPECT_THROW(world.entity_matrix(0, 1, 0), std::out_of_range);
  world.player_model.second_player->poses[0] = std::vector<orvek::BoneMatrix>(3);
  world.player_model.second_player->poses[0][2].m[0] = 4;
  EXPECT_EQ(world.entity_matrix(0, 1, 2).matrix.m[0], 4);
  EXPECT_FALSE(world.entity_matrix(0, 1, 3).valid);
}

TEST(EntityMatrix, PosedCharactersAndTheFallbacks) {
  auto host = make_world();
  orvek::World& world = host->world;
  posing_test::add_skinned_actor(world, 1, 2);
  const orvek::PlayerAsset& asset = *world.room_actors.back().asset;
  orvek::WorldEntity& e = world.entity(1, 2);
  e.position = {10, 0, -4};
  e.draw_yaw = 0x1800;
  std::vector<orvek::BoneMatrix> bones;
  orvek::actor_motion_at(asset, bones, 0, 0, e.position, e.draw_yaw, {});
  const std::vector<orvek::BoneMatrix> controls = orvek::node_override_matrices(asset, bones);
  const EntityMatrix m = world.entity_matrix(1, 2, 8);
  ASSERT_TRUE(m.valid);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(m.matrix.m[k], controls[8].m[k]) << k;

  // A node beyond the posed model: the entity's own frame.
  const EntityMatrix own = world.entity_matrix(1, 2, 40);
  ASSERT_TRUE(own.valid);
  EXPECT_EQ(own.matrix.m[12], 10);
  EXPECT_EQ(own.matrix.m[14], -4);

  // Missing entities, an empty enemy table's joints, and the lookup itself.
  EXPECT_FALSE(world.entity_matrix(3, 9, 0).valid);
  EXPECT_FALSE(world.entity_matrix(5, 1, 2).valid);
  const orvek::NJS_VECTOR offset{1, 2, 3};
  const orvek::NJS_VECTOR same = world.entity_point(3, 9, 0, offset);
  EXPECT_EQ(same.x, 1);
  EXPECT_EQ(same.z, 3);
  const orvek::NJS_VECTOR moved = world.entity_point(1, 2, 40, offset);
  EXPECT_EQ(moved.y, 2);
  EXPECT_NE(moved.x, 1);

  auto lookup = make_world();
  lookup->world.entity(1, 6);
  lookup->world.entity(2, 7);
  EXPECT_EQ(lookup->world.find_entity(1, 7), nullptr);
  EXPECT_EQ(lookup->world.entities.size(), 2u);
}

TEST(EntityMatrix, NoMirrorWhileThePlaneIsUndefined) {
  auto host = make_world();
  host->world.ts_flg = 0xFFFFFFFFu;
  EXPECT_FALSE(host->world.mirror_active());
}

}  // namespace

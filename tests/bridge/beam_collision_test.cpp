// The beam test against the player and the player-like characters: which
// bodies take part, the nearest hit, the reports that end a body's test and
// the cache of decoded hit models. Hit models are written by the MDL builder
// with collision meshes laid out byte by byte (fixtures/collision_mdl.h).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge_support.h"
#include "fixtures/collision_mdl.h"

namespace {

using namespace orvek;

// An MDL of `with.size()` objects; object i carries a plate (a triangle in
// its x = 0 plane around its origin) when with[i].
Bytes hit_mdl(const std::vector<bool>& with) {
  std::vector<std::optional<fixtures::CollisionMesh>> objects;
  for (bool w : with) objects.push_back(w ? std::optional(fixtures::collision_plate()) : std::nullopt);
  return fixtures::collision_mdl(objects);
}

// A model of two nodes whose table entry `entry` is the given hit model.
std::shared_ptr<PlayerAsset> model_with_hit(const Bytes& hit, std::uint32_t entry) {
  auto asset = bridge_test::body_marked(0);
  asset->rest_poses.resize(2);
  asset->object_slots = {0, 1};
  if (entry == 0) {
    asset->model_bytes = hit;
  } else {
    auto variant = bridge_test::body_marked(1);
    variant->model_bytes = hit;
    asset->variant_assets.assign(entry, nullptr);
    asset->variant_assets[entry - 1] = variant;
  }
  return asset;
}

BoneMatrix at_x(float x) {
  BoneMatrix m;
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1;
  m.m[12] = x;
  return m;
}

class BeamCollisionTest : public ::testing::Test {
 protected:
  bridge_test::Host host;
  std::unique_ptr<World> world = bridge_test::make_world(host);
  std::vector<std::shared_ptr<PlayerAsset>> models;

  // A live character of `id` at index n showing `model`, published as its model.
  WorldEntity& character(std::uint32_t n, std::uint16_t id, std::shared_ptr<PlayerAsset> model,
                         std::vector<BoneMatrix> matrices) {
    models.push_back(model);
    WorldEntity& e = world->entity(kEntityCharacter, n);
    e.model = model.get();
    e.enemy_work.flg = 1;
    e.enemy_work.id = id;
    e.node_matrices = std::move(matrices);
    world->published_models[{kEntityCharacter, n, 0}] = PublishedModel{model.get(), {}, {}, {}, {}};
    return e;
  }
};

TEST_F(BeamCollisionTest, EndsAtTheNearestHitAndAnswersTheLastBodyHit) {
  // The player's plate (its object 0) at x = 10; a partner's plate (its
  // object 1) at x = -20; an id-44 character's plate at x = -50 never counts.
  auto player = model_with_hit(hit_mdl({true, false}), 2);
  world->player_asset = player.get();
  world->player_matrices = {at_x(10), at_x(0)};
  character(3, 41, model_with_hit(hit_mdl({false, true}), 0), {at_x(0), at_x(-20)});
  character(4, 44, model_with_hit(hit_mdl({true, true}), 0), {at_x(-50), at_x(-50)});

  NJS_VECTOR end{100, 0, 0};
  EXPECT_EQ(world->check_collision_player({-100, 0, 0}, end), 1);
  EXPECT_NEAR(end.x, -20.0f, 1e-3f);
  EXPECT_NEAR(end.y, 0.0f, 1e-3f);
  EXPECT_TRUE(world->diagnostics.empty()) << *world->diagnostics.begin();

  // The beam from the other side meets the player's plate first; the
  // partner behind it is tested but not hit.
  NJS_VECTOR back{-100, 0, 0};
  EXPECT_EQ(world->check_collision_player({100, 0, 0}, back), 0);
  EXPECT_NEAR(back.x, 10.0f, 1e-3f);

  // A beam that misses everything keeps its end.
  NJS_VECTOR miss{100, 50, 0};
  EXPECT_EQ(world->check_collision_player({-100, 50, 0}, miss), -1);
  EXPECT_EQ(miss.x, 100.0f);
}

TEST_F(BeamCollisionTest, ReportsEndOnlyTheBodyTheyName) {
  // A partner whose matrices were not computed this frame reports at its
  // first object with polygons; the player behind it is still hit.
  auto player = model_with_hit(hit_mdl({true, false}), 2);
  world->player_asset = player.get();
  world->player_matrices = {at_x(10), at_x(0)};
  character(3, 42, model_with_hit(hit_mdl({false, true}), 0), {});
  NJS_VECTOR end{100, 0, 0};
  EXPECT_EQ(world->check_collision_player({-100, 0, 0}, end), 0);
  EXPECT_EQ(world->diagnostics.count("gkEff_E11_CheckCollisionPlayer(ene): owP vor gkCalcModel"), 1u);

  // A hit model with fewer objects than the body has nodes.
  character(5, 43, model_with_hit(hit_mdl({false}), 0), {at_x(0), at_x(0)});
  NJS_VECTOR again{100, 0, 0};
  world->check_collision_player({-100, 0, 0}, again);
  EXPECT_EQ(world->diagnostics.count("gkEff_E11_CheckCollisionPlayer(ene): obj_num ueber das Treffermodell hinaus"),
            1u);

  // A player model without a third table entry is skipped without a word.
  auto plain = model_with_hit(hit_mdl({true, false}), 1);
  world->player_asset = plain.get();
  world->diagnostics.clear();
  world->entities.clear();
  NJS_VECTOR quiet{100, 0, 0};
  EXPECT_EQ(world->check_collision_player({-100, 0, 0}, quiet), -1);
  EXPECT_TRUE(world->diagnostics.empty());
}

TEST_F(BeamCollisionTest, EachHitModelIsDecodedOnce) {
  auto player = model_with_hit(hit_mdl({true, false}), 2);
  world->player_asset = player.get();
  world->player_matrices = {at_x(10), at_x(0)};
  character(3, 91, model_with_hit(hit_mdl({false, true}), 0), {at_x(0), at_x(-20)});
  NJS_VECTOR end{100, 0, 0};
  world->check_collision_player({-100, 0, 0}, end);
  EXPECT_EQ(world->hit_model_decodes, 2u);
  EXPECT_EQ(world->hit_models.size(), 2u);
  for (int frame = 0; frame < 3; ++frame) {
    NJS_VECTOR e{100, 0, 0};
    EXPECT_EQ(world->check_collision_player({-100, 0, 0}, e), 1);
  }
  EXPECT_EQ(world->hit_model_decodes, 2u);

  // A model that does not decode is reported once and then kept as empty.
  auto broken = model_with_hit(Bytes{'M', 'D', 'L', 0x80, 16, 0, 2, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0, 0}, 2);
  world->player_asset = broken.get();
  for (int frame = 0; frame < 2; ++frame) {
    NJS_VECTOR e{100, 0, 0};
    world->check_collision_player({-100, 0, 0}, e);
  }
  EXPECT_EQ(world->hit_model_decodes, 3u);
  EXPECT_EQ(world->diagnostics.count("gkEff_E11_CheckCollisionPlayer(plp): obj_num ueber das Treffermodell hinaus"),
            1u);
}

}  // namespace

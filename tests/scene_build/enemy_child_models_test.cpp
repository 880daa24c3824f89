// The enemy works that show a part of a parent model: drawn by their own
// work's pose with the parent's textures, on a bare World.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "fixtures/bare_world.h"
#include "fixtures/sample_players.h"
#include "scene_build/build_state.h"
#include "scene_build/scene_build_steps.h"
#include "world/world.h"

namespace {

using namespace orvek;

// Room enemy 0 has the parent model; a child enemy shows part 3 of it with a
// model of its own. The parent's texture variants: 1 and 2 with lists of
// one and two more textures than the record's, 3 empty.
struct ChildModelWorld {
  fixtures::BareWorld bare;
  World& world = bare.world;
  PlayerAsset* parent = nullptr;
  PlayerAsset own{fixtures::sample_player_record(0), false};
  WorldEntity* child = nullptr;
  SceneBuildState state;
  std::size_t record_textures = 0;

  ChildModelWorld() {
    RoomActor& record = world.room_actors.emplace_back();
    record.kind = kEntityCharacter;
    record.index = 0;
    record.asset = std::make_unique<PlayerAsset>(fixtures::sample_player_record(0), false);
    parent = record.asset.get();
    parent->variant_assets.clear();
    record_textures = parent->textures.size();
    std::vector<SceneTexture> more = parent->textures;
    more.emplace_back();
    parent->variant_textures = {more, more, {}};
    parent->variant_textures[1].emplace_back();
    WorldEntity& e = world.enemy_children.emplace_back();
    e.has_enemy_work = e.native_enemy = 1;
    e.enemy_work.flg = 0x80000001u;
    e.enemy_work.id = 7;
    e.model_part_source = parent;
    e.model_part = 3;
    e.model = &own;
    e.model_ready = 1;
    e.node_poses = own.rest_poses;
    e.node_flags = own.node_eval_flags();
    e.node_matrices.assign(own.rest_poses.size(), BoneMatrix{});
    for (BoneMatrix& m : e.node_matrices) m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    child = &e;
    state.draw_flags = kDrawCharacters;
  }
  Scene build() {
    Scene scene;
    draw_enemy_child_models(world, scene, state);
    return scene;
  }
};

TEST(EnemyChildModels, AChildIsDrawnWithTheNearestParentTexturesOfItsVariant) {
  ChildModelWorld c;
  const Scene scene = c.build();
  ASSERT_FALSE(scene.triangles.empty());
  // Variant 3 has no list: variant 2's is used.
  EXPECT_EQ(scene.textures.size(), c.record_textures + 2);
  for (const SceneTriangle& t : scene.triangles) {
    EXPECT_EQ(t.layer, 7u);
    EXPECT_EQ(t.draw_type, 1u);
    EXPECT_EQ(t.after_shadow, 1);
    EXPECT_EQ(t.view, 0);
  }
  EXPECT_TRUE(c.world.diagnostics.empty());

  // With the mirror on and the model marked for mirrors, the child is drawn
  // again through the mirror view.
  ChildModelWorld mirrored;
  mirrored.own.model_bytes.at(3) |= 0x80;
  mirrored.state.mirror = true;
  const Scene twice = mirrored.build();
  ASSERT_EQ(twice.triangles.size(), 2 * scene.triangles.size());
  EXPECT_EQ(twice.triangles.back().view, 1);
  EXPECT_EQ(twice.triangles.front().view, 0);
}

TEST(EnemyChildModels, ChildrenThatAreNotShownOrHaveNoParentDrawNothing) {
  struct Case {
    const char* name;
    void (*set)(ChildModelWorld&);
    const char* reported;
  };
  const Case cases[] = {
      {"no parent model anywhere", [](ChildModelWorld& c) { c.world.room_actors.clear(); },
       "eneset:797 Kind: Elternmodell fehlt"},
      {"hidden by its model flags", [](ChildModelWorld& c) { c.child->enemy_work.mdflg = 1; }, nullptr},
      {"not shown by its work", [](ChildModelWorld& c) { c.child->enemy_work.stflg = 0x1000000; }, nullptr},
      {"not calculated this frame", [](ChildModelWorld& c) { c.child->model_ready = 0; }, nullptr},
      {"redirected to another entity", [](ChildModelWorld& c) { c.child->model_owner = &c.world.entity(1, 4); },
       nullptr},
      {"characters not drawn", [](ChildModelWorld& c) { c.state.draw_flags = 0; }, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ChildModelWorld c;
    k.set(c);
    const Scene scene = c.build();
    EXPECT_TRUE(scene.triangles.empty());
    if (k.reported) {
      EXPECT_EQ(c.world.diagnostics.count(k.reported), 1u);
    }
  }
  // The player's model as the parent: its variant's list, which must not be
  // empty.
  ChildModelWorld c;
  PlayerAsset player(fixtures::sample_player_record(0), false);
  player.variant_assets.clear();
  player.variant_textures = {{}, {}, {}};
  c.world.room_actors.clear();
  c.world.player_asset = &player;
  c.child->model_part_source = &player;
  EXPECT_TRUE(c.build().triangles.empty());
  EXPECT_EQ(c.world.diagnostics.count("eneset:797: plp->mdl[k].texP leer (mlwP = &plp->mdl[k])"), 1u);
  player.variant_textures[2] = c.own.textures;
  const Scene drawn = c.build();
  EXPECT_FALSE(drawn.triangles.empty());
  EXPECT_EQ(drawn.textures.size(), c.own.textures.size());
  c.world.player_asset = nullptr;
}

TEST(EnemyChildModels, AChildThatCannotBePosedIsLeftOutAndNamed) {
  ChildModelWorld c;
  c.child->node_matrices.resize(2);  // fewer than the model's nodes
  EXPECT_TRUE(c.build().triangles.empty());
  ASSERT_EQ(c.world.render_warnings.size(), 1u);
  EXPECT_EQ(c.world.render_warnings.begin()->rfind("enemy child 7 not drawn: ", 0), 0u);
}

TEST(EnemyChildModels, ATextureBeyondTheParentsListEndsTheBuild) {
  ChildModelWorld c;
  c.parent->variant_textures = {{}, {}, {}};
  c.world.room_actors[0].asset->textures.clear();
  try {
    c.build();
    ADD_FAILURE() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("enemy child 7 texture ", 0), 0u) << e.what();
  }
}

}  // namespace

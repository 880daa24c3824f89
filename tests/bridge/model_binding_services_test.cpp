// Child enemies, model binding, switching through a model row, the object
// window and texture lists as an enemy family reaches them: the stub family
// calls the slots by position. The model row is the sample body with three
// variants: slot 1 and 2 with a skeleton each, slot 3 empty; node 0's x tells
// the slots apart (0, 1, 2).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "assets/player_asset.h"
#include "bridge_support.h"
#include "enemies/en01_children.h"
#include "fixtures/sample_players.h"

namespace {

using orvek::PlayerAsset;
using orvek::WorldEntity;

using bridge_test::body_marked;

// The work under test is table slot 0 and the source is slot 1. The services number a row from 0:
// k = 0 is the row asset itself and k > 0 is variant_assets[k - 1], so here 3 is an empty slot and
// 4 lies past the row.
class ModelBindingServices : public bridge_test::EnemyServiceTest {
 public:
  void SetUp() override {
    EnemyServiceTest::SetUp();
    row = body_marked(0);
    row->variant_assets = {body_marked(1), body_marked(2), nullptr};
    row->variant_textures.assign(3, {});
    // The source: table slot 1, its own entity showing the row.
    source_entity.has_enemy_work = 1;
    source_entity.enemy_work.handle = reinterpret_cast<std::uint64_t>(&source_entity);
    source_entity.model = row.get();
    world.enemy_table.ene[0] = &work;
    world.enemy_table.ene[1] = &source_entity.enemy_work;
    world.enemy_table.ene_n = 2;
    serve();
    source_entity.enemy_work.svc = &world.enemy_services;
  }
  // -1 stands for no nodes; it cannot be mistaken for the marks 0, 1 and 2.
  float node0_x(const WorldEntity& x) const { return x.node_poses.empty() ? -1.0f : x.node_poses[0].position[0]; }

  std::shared_ptr<PlayerAsset> row;
  WorldEntity& source_entity = world.entity(orvek::kEntityCharacter, 2);
};

TEST_F(ModelBindingServices, ChildEnemiesAndTheirRoutines) {
  e.identity = 7;
  e.library_identity = -1;
  auto a = run({{STUB_EN01, 0, 0, 0, 0, 0, {}}});
  ASSERT_NE(a[0].result, 0);
  ASSERT_EQ(world.enemy_children.size(), 1u);
  const WorldEntity& child = world.enemy_children.back();
  EXPECT_EQ(reinterpret_cast<ORVEK_ENEMY_WORK*>(a[0].result), &child.enemy_work);
  EXPECT_EQ(child.enemy_work.flg & 0xFFu, 129u);
  EXPECT_EQ(child.enemy_work.id, 1);
  EXPECT_EQ(child.identity, 1);
  EXPECT_EQ(child.library_identity, 7) << "a parent without a motion set lends its model number";
  EXPECT_TRUE(child.enemy_driven);

  // A full table: no child, the children as they were.
  ORVEK_ENEMY_WORK filler{};
  filler.flg = 1;
  // One live filler stands in every slot, which leaves no free place for a child.
  for (auto& slot : world.enemy_table.ene) slot = &filler;
  a = run({{STUB_EN01, 0, 0, 0, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 0);
  EXPECT_EQ(world.enemy_children.size(), 1u);

  struct Case {
    std::int32_t id;
    ORVEK_ENEMY_ROUTINE routine;  // null: reported, no slot changes
  };
  const Case cases[] = {{30, nullptr}, {31, &gkEne01Head}, {34, &gkEne01Cap}, {38, &gkEne01Parent}, {39, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    world.diagnostics.clear();
    const ORVEK_ENEMY_DISPATCH before = world.enemy_dispatch;
    run({{STUB_EN01, 1, c.id, 0, 0, 0, {}}});
    if (c.routine) {
      EXPECT_EQ(world.enemy_dispatch.routine[c.id], c.routine);
      EXPECT_TRUE(world.diagnostics.empty());
    } else {
      EXPECT_EQ(std::memcmp(&before, &world.enemy_dispatch, sizeof before), 0);
      EXPECT_TRUE(world.diagnostics.contains("gkEne_SetCallFunc: unbekannte Kind-id"));
    }
  }
}

TEST_F(ModelBindingServices, BindingToASlotOfTheSourcesRow) {
  struct Case {
    const char* name;
    std::int32_t k;
    bool source_no_model;
    const WorldEntity* owner;
    const PlayerAsset* model;
    float node0;  // -1: no nodes
    bool no_model;
    const char* report;
  };
  const Case cases[] = {
      {"-1 shares the source's tree", -1, false, &source_entity, nullptr, -1, false, ""},
      {"slot 0 is the row", 0, false, nullptr, row.get(), 0, false, ""},
      {"slot 2", 2, false, nullptr, row->variant_assets[1].get(), 2, false, ""},
      {"an empty slot", 3, false, nullptr, nullptr, -1, false, "gkEne01_Init: epw->mdl[slot] nicht als Modell geladen"},
      {"past the row", 4, false, nullptr, nullptr, -1, true, ""},
      {"empty slot of a source without model", 3, true, nullptr, nullptr, -1, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.diagnostics.clear();
    // Each case starts from no model with five blank nodes, so a node0 of -1 shows that the
    // binding emptied the list.
    e.model_owner = nullptr;
    e.model = nullptr;
    e.no_model = 0;
    e.node_poses.assign(5, {});
    // Two ways to end without a model: an empty slot is reported and leaves no_model clear, while
    // an index past the row, or an empty slot of a source that itself has no_model, sets no_model
    // without a report.
    source_entity.no_model = c.source_no_model;
    run({{STUB_EN01, 2, c.k, 1, 0, 0, {}}});
    EXPECT_EQ(e.model_owner, c.owner);
    EXPECT_EQ(e.model, c.model);
    EXPECT_EQ(node0_x(e), c.node0);
    EXPECT_EQ(e.no_model, c.no_model);
    if (c.model) {
      // The part source is the row even when one of its variants is shown, so a slot number can
      // still be counted in the row; the node arrays follow the variant.
      EXPECT_EQ(e.model_part_source, row.get());
      EXPECT_EQ(e.node_words.size(), e.node_poses.size());
      EXPECT_EQ(e.node_flags, c.model->node_eval_flags());
    }
    if (*c.report) EXPECT_TRUE(world.diagnostics.contains(c.report));
    else EXPECT_TRUE(world.diagnostics.empty());
  }
}

TEST_F(ModelBindingServices, SelectingAModelOfARow) {
  struct Case {
    const char* name;
    std::int32_t k;
    std::int32_t source_slot;  // -1: the work itself
    std::int64_t result;
    const PlayerAsset* model;
    bool no_model;
  };
  const Case cases[] = {
      {"slot 1 of the source's row", 1, 1, 1, row->variant_assets[0].get(), false},
      {"an empty slot keeps the binding", 3, 1, 0, row->variant_assets[0].get(), false},
      {"past the row: no model", 5, 1, 1, nullptr, true},
      {"slot 0 of the own row changes nothing", 0, -1, 1, row.get(), false},
  };
  // The cases build on each other: the empty slot must leave the model bound by the first case,
  // and past the row that model goes although the call still answers 1. The last case uses the
  // work's own row, which has to be set up anew.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.source_slot < 0) {
      e.model = row.get();
      e.model_part_source = nullptr;
      e.no_model = 0;
    }
    const auto a = run({{STUB_ENEMY, 62, c.k, c.source_slot, 0, 0, {}}});
    EXPECT_EQ(a[0].result, c.result);
    EXPECT_EQ(e.model, c.model);
    EXPECT_EQ(e.no_model, c.no_model);
  }
  // A source bound to a row passes its slot on: k counts from there.
  e.model = nullptr;
  e.model_part_source = nullptr;
  source_entity.model_part_source = row.get();
  source_entity.model_part = 1;
  // The source shows part 1 of the row, so k = 1 means part 1 + 1 = 2, which is variant_assets[1]
  // with node 0 at x = 2.
  const auto a = run({{STUB_ENEMY, 62, 1, 1, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 1);
  EXPECT_EQ(e.model, row->variant_assets[1].get());
  EXPECT_EQ(e.model_part, 2);
  EXPECT_EQ(node0_x(e), 2.0f);
}

TEST_F(ModelBindingServices, SwitchingThroughTheOwnRowKeepsEachSlotsState) {
  // Bound by hand to slot 0, with the node arrays all of one length. The 9.5 below goes into the
  // entity's copy, not the asset, so it can come back only from saved state.
  e.model = row.get();
  e.node_poses = row->rest_poses;
  e.node_flags = row->node_eval_flags();
  e.node_words.assign(e.node_poses.size(), 0);
  e.node_matrices.assign(e.node_poses.size(), {});
  e.node_poses[0].position[0] = 9.5f;  // moved while slot 0 showed
  e.node_flags[1] = 0x8;
  e.model_ready = 1;

  row->variant_assets[1]->rest_poses.resize(10);  // slot 2's skeleton is smaller
  // Both calls go in one run, so slot 20 already counts the nodes after the switch: 10, the size
  // just given to slot 2's skeleton.
  auto a = run({{STUB_ENEMY, 63, 2, 0, 0, 0, {}}, {STUB_ENEMY, 20, 0, 0, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 1);
  EXPECT_EQ(a[1].result, 10) << "the services see the slot's model, not the row";
  EXPECT_EQ(e.node_poses.size(), 10u);
  EXPECT_EQ(e.model, row->variant_assets[1].get());
  // e.model now names the variant, so the row is kept here for the next switch to count in.
  EXPECT_EQ(e.override_asset, row.get());
  EXPECT_EQ(e.override_slot, 2u);
  EXPECT_EQ(node0_x(e), 2.0f);
  EXPECT_EQ(e.node_flags, row->variant_assets[1]->node_eval_flags());
  EXPECT_FALSE(e.model_ready);
  e.node_flags[2] = 0x8;  // hidden while slot 2 showed

  a = run({{STUB_ENEMY, 63, 0, 0, 0, 0, {}}, {STUB_ENEMY, 63, 0, 0, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 1);
  EXPECT_EQ(a[1].result, 1) << "the current slot";
  EXPECT_EQ(e.model, row.get());
  EXPECT_EQ(node0_x(e), 9.5f) << "slot 0's nodes as they were when it was left";
  EXPECT_EQ(e.node_flags[1], 0x8u);
  EXPECT_TRUE(e.model_ready);
  // The saved state has moved back into the entity, and no second copy remains that could grow
  // stale.
  EXPECT_EQ(e.slot_cache.count(0), 0u);

  // The second visit to slot 2 takes the saved flags, where the first took the asset's own.
  a = run({{STUB_ENEMY, 63, 2, 0, 0, 0, {}}});
  EXPECT_EQ(e.node_flags[2], 0x8u) << "slot 2's evaluation flags as it left them";

  struct Refusal {
    const char* name;
    std::int32_t k;
    bool shared, bound;
    const char* report;
  };
  const Refusal refusals[] = {
      {"an empty slot", 3, false, false, ""},
      {"past the row", 7, false, false, ""},
      {"a shared tree", 1, true, false, "epw->mlwP = &epw->mdl[k] mit Kind auf epw->mdl (geteilter Baum)"},
      {"bound to another row", 1, false, true, "epw->mlwP = &epw->mdl[k]: Work ohne eigene Modellreihe"},
  };
  // The refusals start from slot 2, left by the switch above, and must leave it and its nodes
  // showing. An empty slot and one past the row are refused silently; the other two reports name
  // the reason.
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    world.diagnostics.clear();
    source_entity.model_owner = r.shared ? &e : nullptr;
    e.model_part_source = r.bound ? row.get() : nullptr;
    a = run({{STUB_ENEMY, 63, r.k, 0, 0, 0, {}}});
    EXPECT_EQ(a[0].result, 0);
    EXPECT_EQ(e.override_slot, 2u);
    EXPECT_EQ(node0_x(e), 2.0f);
    if (*r.report) EXPECT_TRUE(world.diagnostics.contains(r.report));
    else EXPECT_TRUE(world.diagnostics.empty());
  }
  source_entity.model_owner = nullptr;
}

TEST_F(ModelBindingServices, ObjectWindowShifts) {
  struct Case {
    std::int32_t from, up, to;
    bool reported;
  };
  // The window moves by 8 nodes: 4 + 8 = 12 and 12 - 8 = 4. Down from 4 would give -4, so it is
  // reported and stays at 4, while 8 may still go to 0.
  const Case cases[] = {{4, 0, 4, true}, {4, 1, 12, false}, {12, 0, 4, false}, {8, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from * 10 + c.up);
    world.diagnostics.clear();
    e.node_base = c.from;
    run({{STUB_EN01, 5, c.up, 0, 0, 0, {}}});
    EXPECT_EQ(e.node_base, c.to);
    EXPECT_EQ(world.diagnostics.contains("objP -= 8 ohne vorheriges += 8"), c.reported);
  }
}

TEST_F(ModelBindingServices, TextureListsOfTheModelAndItsRow) {
  // The row's slot-1 variant has no skeleton but textures; slot 2 shows the
  // textures of its own asset (none); slot 3 has none.
  row->variant_assets[0] = nullptr;
  row->variant_assets[1]->textures.clear();
  row->variant_textures[0].resize(2);
  auto& loaded = world.room_actors.emplace_back();
  loaded.kind = orvek::kEntityCharacter;
  // The world knows this asset as loaded through room_actors; row is not put into a room actor,
  // which is what the cases of an unloaded model rest on.
  loaded.asset = std::make_unique<PlayerAsset>(*body_marked(5));
  const PlayerAsset* loaded_asset = loaded.asset.get();
  // Results are compared by address: the service must return the row's own list, not an equal one.
  const void* slot1 = &row->variant_textures[0];

  struct Case {
    const char* name;
    const PlayerAsset* model;
    std::int32_t slot, k;
    const void* result;
    const char* report;
  };
  // Slot 9 asks for the list of e.model, slot 10 for the list of row slot k. With k = 3 the walk
  // passes 3 and 2, which have no textures, and stops at slot 1 with its two entries. Slot 0's
  // list is found only for a loaded model, so row itself gets none.
  const Case cases[] = {
      {"the loaded model's list", loaded_asset, 9, 0, &loaded_asset->textures, ""},
      {"a model the world did not load", row.get(), 9, 0, nullptr, "mlwP->texP: Texturliste fehlt"},
      {"no model", nullptr, 9, 0, nullptr, "mlwP->texP: Modell fehlt"},
      {"slot 3 walks down to slot 1", row.get(), 10, 3, slot1, ""},
      {"far past the row walks down too", row.get(), 10, 1 << 30, slot1, ""},
      {"slot 0 of an unloaded row", row.get(), 10, 0, nullptr, "mdl[k].texP: Texturliste fehlt"},
      {"slot 0 of the loaded row", loaded_asset, 10, 0, &loaded_asset->textures, ""},
      {"negative slot", row.get(), 10, -1, nullptr, "mdl[k].texP: Index negativ"},
      {"no row", nullptr, 10, 1, nullptr, "mdl[k].texP: Modell fehlt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.diagnostics.clear();
    e.model = c.model;
    const auto a = run({{STUB_ZONZON, c.slot, c.k, 0, 0, 0, {}}});
    EXPECT_EQ(reinterpret_cast<const void*>(a[0].result), c.result);
    if (*c.report) EXPECT_TRUE(world.diagnostics.contains(c.report));
    else EXPECT_TRUE(world.diagnostics.empty());
  }
}

}  // namespace

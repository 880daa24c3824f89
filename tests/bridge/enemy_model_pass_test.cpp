// gkCalcModel's reports, the enemy model pass, the event side's
// recalculation and the joint matrix query. The matrices themselves are
// judged by calc_model_crosscheck.py.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assets/player_asset.h"
#include "bridge/current_world.h"
#include "bridge/enemy_model_pass.h"
#include "enemies/enemy_registration.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_players.h"

namespace {

using orvek::World;
using orvek::WorldEntity;

// The asset is built on the first call and kept for the whole run. Entities hold a bare pointer to
// it in model, so it has to outlive the worlds of the tests.
const orvek::PlayerAsset& sample_body() {
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
  return asset;
}

// Character `index` holding a live, drawn enemy work with the sample body,
// in enemy table slot `slot`.
WorldEntity& enemy(World& world, std::uint32_t index, std::uint32_t slot) {
  // Sets what a work needs to count as live, driven and drawn, so a test can spoil one condition
  // and know what caused the result.
  WorldEntity& e = world.entity(orvek::kEntityCharacter, index);
  const orvek::PlayerAsset& asset = sample_body();
  e.model = &asset;
  e.node_poses = asset.rest_poses;
  e.node_words.assign(asset.rest_poses.size(), 0);
  // The matrices start zeroed. A posed matrix has 1 in m[15], so the tests read that element to
  // tell which nodes were written.
  e.node_matrices.assign(asset.rest_poses.size(), orvek::BoneMatrix{});
  e.has_enemy_work = 1;
  e.enemy_driven = 1;
  e.identity = 7;
  ORVEK_ENEMY_WORK& w = e.enemy_work;
  w.flg = kEnemyLive;
  w.mdflg = 0x4;
  // The handle is the entity's own address stored as an integer, so the entity must stay where it
  // is while the work is in use.
  w.handle = reinterpret_cast<std::uint64_t>(&e);
  w.slot = static_cast<std::int32_t>(slot);
  world.enemy_table.ene[slot] = &w;
  // ene_n is one past the highest slot in use, not a count of works: a single enemy in slot 3
  // gives 4, with slots 0 to 2 empty.
  world.enemy_table.ene_n = std::max(world.enemy_table.ene_n, slot + 1);
  return e;
}

// Each case spoils one precondition in a fresh world, then expects the matching report,
// model_ready still 0 and no matrix written.
TEST(GkCalcModel, EveryStateItCannotPoseFromIsReported) {
  struct Case {
    const char* name;
    void (*set)(World&, WorldEntity&);
    const char* report;
  };
  const Case cases[] = {
      {"no model", [](World&, WorldEntity& e) { e.model = nullptr; }, "gkCalcModel: mlwP fehlt (kein Modell)"},
      {"parent entity missing",
       [](World&, WorldEntity& e) {
         // The entity is linked to object 40, which this case does not create, so there is no
         // parent matrix to start from.
         e.linked = 1;
         e.parent_kind = orvek::kEntityObject;
         e.parent_index = 40;
       },
       "gkCalcModel: verknuepftes Elternwerk ohne owP"},
      {"player node below 0",
       [](World&, WorldEntity& e) {
         e.enemy_work.flg |= kEnemyLinked;
         // lk_pl makes the player the parent. lkono is signed, so -1 has to be refused before it
         // is used as an index.
         e.enemy_work.lk_pl = 1;
         e.enemy_work.lkono = -1;
       },
       "gkCalcModel: plp->mlwP->owP[lkono] fehlt"},
      {"player node not posed",
       [](World& w, WorldEntity& e) {
         w.player_asset = &sample_body();
         // Two player matrices mean that nodes 0 and 1 can be used; node 5 lies past them although
         // the player has a model.
         w.player_matrices.assign(2, orvek::BoneMatrix{});
         e.enemy_work.flg |= kEnemyLinked;
         e.enemy_work.lk_pl = 1;
         e.enemy_work.lkono = 5;
       },
       "gkCalcModel: plp->mlwP->owP[lkono] fehlt"},
      {"parent work not posed yet",
       [](World& w, WorldEntity& e) {
         // Node 3 is a valid index here, but the parent's model_ready is still 0 and its matrices
         // hold nothing usable.
         WorldEntity& parent = enemy(w, 9, 9);
         e.enemy_work.flg |= kEnemyLinked;
         e.enemy_work.lkwkp = &parent.enemy_work;
         e.enemy_work.lkono = 3;
       },
       "gkCalcModel: lkwkp->owP[lkono] noch nicht berechnet"},
      {"parent node outside",
       [](World& w, WorldEntity& e) {
         WorldEntity& parent = enemy(w, 9, 9);
         // Marking the parent as posed leaves the node index as the sole reason for refusal: the
         // size of the array is one past its last node.
         parent.model_ready = 1;
         e.enemy_work.flg |= kEnemyLinked;
         e.enemy_work.lkwkp = &parent.enemy_work;
         e.enemy_work.lkono = static_cast<std::int32_t>(parent.node_matrices.size());
       },
       "gkCalcModel: lkwkp->owP[lkono] noch nicht berechnet"},
      {"linked without a parent", [](World&, WorldEntity& e) { e.enemy_work.flg |= kEnemyLinked; },
       "gkCalcModel: flg 0x80 ohne lkwkp (Erzeugerluecke)"},
      {"window equal to the node count",
       [](World&, WorldEntity& e) { e.node_base = static_cast<std::int32_t>(e.node_poses.size()); },
       "gkCalcModel: objP-Fenster ausserhalb des Modells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::BareWorld b;
    WorldEntity& e = enemy(b.world, 1, 1);
    c.set(b.world, e);
    orvek::gkCalcModel(b.world, e);
    EXPECT_TRUE(b.world.diagnostics.contains(c.report));
    EXPECT_EQ(e.model_ready, 0);
    // A refusal must come before the first write, otherwise a half-posed model would stay behind.
    for (const orvek::BoneMatrix& m : e.node_matrices) EXPECT_EQ(m.m[15], 0.0f);
  }
}

TEST(GkCalcModel, AWindowPosesOnlyItsNodes) {
  fixtures::BareWorld b;
  WorldEntity& e = enemy(b.world, 1, 1);
  const std::size_t last = e.node_poses.size() - 1;
  // The window runs from node_base to the end, so the last index leaves one node to pose. One
  // higher is the refused case of the test above.
  e.node_base = static_cast<std::int32_t>(last);
  orvek::gkCalcModel(b.world, e);
  EXPECT_TRUE(b.world.diagnostics.empty());
  EXPECT_EQ(e.model_ready, 1);
  EXPECT_EQ(e.node_matrices[last].m[15], 1.0f);
  EXPECT_EQ(e.node_matrices[0].m[15], 0.0f);
  // The service-table form finds the entity through the current world.
  e.node_base = 0;
  orvek::current_world = &b.world;
  gkCalcModel(&e.enemy_work);
  // The pointer is global, and later tests expect it to be null after their own calls.
  orvek::current_world = nullptr;
  EXPECT_EQ(e.node_matrices[0].m[15], 1.0f);
}

// The child sits in slot 0 and its parent in slot 1, so the first pass reaches the child while the
// parent has no matrices. The parent's model_ready lasts into the second pass, which can then pose
// the child.
TEST(EnemyModelPass, AChildBeforeItsParentWaitsOnePass) {
  fixtures::BareWorld b;
  WorldEntity& child = enemy(b.world, 1, 0);
  WorldEntity& parent = enemy(b.world, 2, 1);
  child.enemy_work.flg |= kEnemyLinked;
  child.enemy_work.lkwkp = &parent.enemy_work;
  child.enemy_work.lkono = 4;
  const char* report = "gkCalcModel: lkwkp->owP[lkono] noch nicht berechnet";

  b.world.enemy_model_pass();
  EXPECT_TRUE(b.world.diagnostics.contains(report));
  EXPECT_EQ(parent.model_ready, 1);
  EXPECT_EQ(child.model_ready, 0);
  // Without clearing, the report of the first pass would still be found after the second.
  b.world.diagnostics.clear();
  b.world.enemy_model_pass();
  EXPECT_FALSE(b.world.diagnostics.contains(report));
  EXPECT_EQ(child.model_ready, 1);
  // The child hangs from the parent's node 4.
  EXPECT_EQ(child.enemy_work.mtx[12], parent.node_matrices[4].m[12]);
  EXPECT_EQ(orvek::current_world, nullptr);
}

// The pass filters works before it calls gkCalcModel. The last case shows the difference: called
// directly, a linked work without lkwkp is reported, while the pass skips it silently.
TEST(EnemyModelPass, OnlyDrawnModelsOfDrivenWorksArePosed) {
  struct Case {
    const char* name;
    void (*set)(WorldEntity&);
    bool posed;
  };
  const Case cases[] = {
      {"drawn", [](WorldEntity&) {}, true},
      {"no model flag", [](WorldEntity& e) { e.enemy_work.mdflg = 0; }, false},
      {"not driven", [](WorldEntity& e) { e.enemy_driven = 0; }, false},
      {"hidden", [](WorldEntity& e) { e.enemy_work.stflg = 0x1000000; }, false},
      {"linked, parent to come",
       [](WorldEntity& e) { e.enemy_work.flg |= kEnemyLinked; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::BareWorld b;
    WorldEntity& e = enemy(b.world, 1, 3);
    c.set(e);
    b.world.enemy_model_pass();
    EXPECT_EQ(e.model_ready, c.posed);
    EXPECT_TRUE(b.world.diagnostics.empty());
  }
  // A finished work on the finished list is posed too.
  fixtures::BareWorld b;
  WorldEntity& done = enemy(b.world, 1, 3);
  // Emptying slot 3 leaves the finished list as the one way for the pass to reach this work.
  b.world.enemy_table.ene[3] = nullptr;
  b.world.enemy_table.done[0] = &done.enemy_work;
  b.world.enemy_table.done_n = 1;
  b.world.enemy_model_pass();
  EXPECT_EQ(done.model_ready, 1);
}

// Kept at namespace scope because the lambda installed as gkSetMotion captures nothing.
int motion_steps = 0;

// The value picks a set of steps and is not a bit mask: 3 is the model alone, 5 is motion and
// model, and 8 or -1 does nothing.
TEST(RecalcEnemyModel, WhatSelectsTheSteps) {
  struct Case {
    std::int32_t what;
    bool motion, model, children;
  };
  const Case cases[] = {{0, true, true, true},    {1, false, false, false}, {2, true, false, false},
                        {3, false, true, false},  {4, false, false, true},  {5, true, true, false},
                        {6, true, false, true},   {7, false, true, true},   {8, false, false, false},
                        {-1, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::BareWorld b;
    WorldEntity& e = enemy(b.world, 1, 0);
    // With 4 or 6 the children are posed while the parent's own model is not recalculated, so the
    // parent must already count as posed.
    e.model_ready = 1;  // the child may hang from it
    WorldEntity& child = enemy(b.world, 2, 1);
    child.enemy_work.flg |= kEnemyLinked;
    child.enemy_work.lkwkp = &e.enemy_work;
    child.enemy_work.lkono = 2;
    WorldEntity& other = enemy(b.world, 3, 2);  // linked elsewhere
    other.enemy_work.flg |= kEnemyLinked;
    // This work is linked to the player, so recalculating e must not touch it.
    other.enemy_work.lk_pl = 1;
    motion_steps = 0;
    b.world.enemy_services.gkSetMotion = [](ORVEK_ENEMY_WORK*, std::int32_t step, std::int32_t mode) {
      // The sum checks arguments and call count together: one call with step 0 and mode 0 adds 1,
      // while step 1 or a second call would give 2.
      motion_steps += 1 + step + mode;
      return 0;
    };
    b.world.recalc_enemy_model(e, c.what);
    EXPECT_EQ(motion_steps, c.motion ? 1 : 0);
    EXPECT_EQ(e.node_matrices[0].m[15], c.model ? 1.0f : 0.0f);
    EXPECT_EQ(child.model_ready, c.children);
    EXPECT_EQ(other.model_ready, 0);
    EXPECT_EQ(orvek::current_world, nullptr);
  }
}

TEST(EnemyJointMatrix, AnswersOnlyForPosedJoints) {
  fixtures::BareWorld b;
  WorldEntity& e = enemy(b.world, 1, 2);
  EXPECT_FALSE(b.world.enemy_joint_matrix(2, 0).valid);  // not posed yet
  orvek::gkCalcModel(b.world, e);
  // The query takes a table slot and a control number, not a node index; control_node gives the
  // node whose matrix must come back byte for byte.
  const std::uint32_t node = sample_body().control_node(3);
  const orvek::EntityMatrix m = b.world.enemy_joint_matrix(2, 3);
  ASSERT_TRUE(m.valid);
  EXPECT_EQ(std::memcmp(m.matrix.m, e.node_matrices[node].m, sizeof m.matrix.m), 0);
  // Beyond the live count, slot 128 and up, an empty slot, a control the model lacks.
  EXPECT_FALSE(b.world.enemy_joint_matrix(3, 3).valid);
  EXPECT_FALSE(b.world.enemy_joint_matrix(128, 3).valid);
  // Raising the count lets slots 130 and 1 pass the live-count check, so 130 is refused by the
  // slot limit and 1 because it is empty.
  b.world.enemy_table.ene_n = 200;
  EXPECT_FALSE(b.world.enemy_joint_matrix(130, 3).valid);
  EXPECT_FALSE(b.world.enemy_joint_matrix(1, 3).valid);
  EXPECT_FALSE(b.world.enemy_joint_matrix(2, 500).valid);
  // An unanswerable query is an ordinary result with valid false and leaves no report.
  EXPECT_TRUE(b.world.diagnostics.empty());
}

}  // namespace

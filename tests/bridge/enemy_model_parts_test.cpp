// The part services of enemies whose models consist of parts, called as the
// families' module tables will call them. The main model is the sample body
// with three parts: 1 and 2 with a skeleton each, 3 without; node 0's x tells
// them apart (0, 1, 2).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "assets/player_asset.h"
#include "bridge/enemy_model_parts.h"
#include "bridge_support.h"
#include "fixtures/sample_players.h"
#include "world/world_entity.h"

namespace {

using orvek::PlayerAsset;
using orvek::WorldEntity;

using bridge_test::body_marked;

// Gives each test an entity that shows the main model in its rest pose. The entity keeps a raw
// pointer to the model, so the fixture's shared pointer must outlive its use.
class EnemyModelParts : public ::testing::Test {
 protected:
  void SetUp() override {
    main_model = body_marked(0);
    // Part numbers start at 1 while this list starts at 0: part 1 is entry 0, and the null entry
    // is part 3.
    main_model->variant_assets = {body_marked(1), body_marked(2), nullptr};
    // The services receive just the work, so its handle carries the address of the entity that
    // holds it.
    e.enemy_work.handle = reinterpret_cast<std::uint64_t>(&e);
    e.model = main_model.get();
    e.node_poses = main_model->rest_poses;
    e.node_flags = main_model->node_eval_flags();
  }
  // Takes a part number from 1 to 3 and gives null for 3. Part 0 is the main model and must not be
  // asked for here, since the index would wrap round.
  const PlayerAsset* part(std::size_t p) const { return main_model->variant_assets[p - 1].get(); }

  std::shared_ptr<PlayerAsset> main_model;
  WorldEntity e;
  ORVEK_ENEMY_WORK* work = &e.enemy_work;
};

TEST_F(EnemyModelParts, PartNumbersAndModels) {
  struct Case {
    const char* name;
    bool from_source;  // bound to part 1 of the main model's row
    std::int64_t part;
    const PlayerAsset* model;
  };
  // With a source set, numbers count from the entity's own part. Bound to part 1, 0 means part 1,
  // 1 means part 2 and -1 steps back to the main model; without a source, -1 names nothing.
  const Case cases[] = {
      {"main model", false, 0, main_model.get()}, {"part 1", false, 1, part(1)},
      {"part 2", false, 2, part(2)},              {"part without skeleton", false, 3, nullptr},
      {"past the parts", false, 4, nullptr},      {"negative", false, -1, nullptr},
      {"source: from its part", true, 0, part(1)}, {"source: one further", true, 1, part(2)},
      {"source: one back", true, -1, main_model.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.model_part_source = c.from_source ? main_model.get() : nullptr;
    e.model_part = c.from_source ? 1 : 0;
    EXPECT_EQ(e.part_model(c.part), c.model);
    EXPECT_EQ(orvek::enemy_part_model(work, static_cast<std::int32_t>(c.part)), c.model);
    // The reverse lookup must give the same relative number. The step back to the main model is
    // left out, as its number is negative.
    if (c.model && c.part >= 0) {
      EXPECT_EQ(e.part_index(c.model), c.part);
    }
  }
  // Clearing the source makes numbers absolute again, even though model_part still holds 1 from
  // the last case.
  e.model_part_source = nullptr;
  EXPECT_EQ(e.part_index(nullptr), -1);
  EXPECT_EQ(orvek::enemy_set_part_pair(work, part(2), part(1)), 1);
  EXPECT_EQ(e.current_part, 2u);
  EXPECT_EQ(e.second_part, 1u);
  // Built like the parts but absent from the model's row, so it must be refused. In the pair call
  // the first part is valid and only the second is foreign; current_part staying 2 shows that
  // nothing is stored before both are accepted.
  const auto stranger = body_marked(7);
  EXPECT_EQ(orvek::enemy_set_current_part(work, stranger.get()), 0);
  EXPECT_EQ(orvek::enemy_set_part_pair(work, part(1), stranger.get()), 0);
  EXPECT_EQ(e.current_part, 2u) << "a refused pair changes nothing";
  EXPECT_EQ(orvek::enemy_set_current_part(work, main_model.get()), 1);
  EXPECT_EQ(e.current_part, 0u);
}

TEST_F(EnemyModelParts, WithoutAnyModelEveryServiceAnswersZero) {
  WorldEntity bare;
  bare.enemy_work.handle = reinterpret_cast<std::uint64_t>(&bare);
  ORVEK_ENEMY_WORK* w = &bare.enemy_work;
  float out[6] = {};
  EXPECT_EQ(bare.part_model(0), nullptr);
  // Runs the same calls on a work whose entity has no model and on a null work; both must be
  // refused without a crash.
  for (ORVEK_ENEMY_WORK* x : {w, static_cast<ORVEK_ENEMY_WORK*>(nullptr)}) {
    SCOPED_TRACE(x ? "a work without model" : "no work");
    EXPECT_EQ(orvek::enemy_part_model(x, 0), nullptr);
    EXPECT_EQ(orvek::enemy_set_current_part(x, main_model.get()), 0);
    EXPECT_EQ(orvek::enemy_set_part_pair(x, main_model.get(), main_model.get()), 0);
    EXPECT_EQ(orvek::enemy_part_node_positions(x, 0, out, 2), 0);
    EXPECT_EQ(orvek::enemy_set_part_node_value(x, 1, 0, 1.0f), 0);
    EXPECT_EQ(orvek::enemy_set_current_parts_node_value(x, 0, 1.0f), 0);
    EXPECT_EQ(orvek::enemy_set_part_node_hidden(x, 1, 0, 1), 0);
  }
  // A refused call must not leave an empty state or flag list behind on the entity.
  EXPECT_TRUE(bare.part_states.empty());
  EXPECT_TRUE(bare.part_eval_flags.empty());
}

TEST_F(EnemyModelParts, PartStatesAreMadeOnce) {
  const orvek::PartNodes own = e.part_state(0);
  EXPECT_EQ(own.node_poses, &e.node_poses) << "the shown part is the entity's own";
  // A part other than the shown one gets its own state on first request, filled from that part's
  // rest poses; x = 2 at node 0 proves that part 2 was the source.
  const orvek::PartNodes first = e.part_state(2);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.node_poses->size(), part(2)->rest_poses.size());
  EXPECT_EQ((*first.node_poses)[0].position[0], 2.0f);
  EXPECT_EQ(first.node_words->size(), first.node_poses->size());
  EXPECT_TRUE(first.node_flags->empty()) << "parts above 0 keep their flags apart";
  // The value written to a node lands in position[1], its y. Reading it back through a second
  // request shows that the state is reused and not rebuilt from the rest pose.
  EXPECT_EQ(orvek::enemy_set_part_node_value(work, 2, 3, 4.5f), 1);
  const orvek::PartNodes again = e.part_state(2);
  EXPECT_EQ(again.node_poses, first.node_poses);
  EXPECT_EQ((*again.node_poses)[3].position[1], 4.5f) << "the second call keeps what was changed";
  EXPECT_FALSE(e.part_state(3)) << "a part without model";
  EXPECT_EQ(e.part_states.count(3), 0u);

  // The main model while slot 1 of the row shows: its own state with the row's flags.
  e.override_asset = main_model.get();
  // The entity's own pose list now belongs to the shown slot, so part 0 can no longer borrow it
  // and needs a separate state. Unlike the parts above 0, that state has its flags filled in.
  e.override_slot = 1;
  const orvek::PartNodes zero = e.part_state(0);
  EXPECT_NE(zero.node_poses, &e.node_poses);
  EXPECT_EQ(*zero.node_flags, main_model->node_eval_flags());
}

TEST_F(EnemyModelParts, NodeValuesPositionsAndHiding) {
  // Room for 20 nodes of three floats each. Node 4's y is therefore at 3 * 4 + 1 = 13.
  float out[3 * 20];
  std::fill(std::begin(out), std::end(out), -9.0f);
  EXPECT_EQ(orvek::enemy_part_node_positions(work, 1, out, 20), static_cast<std::int32_t>(part(1)->rest_poses.size()));
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[3 * 4 + 1], part(1)->rest_poses[4].position[1]);
  // The result is the number of nodes written, limited by the room the caller states.
  EXPECT_EQ(orvek::enemy_part_node_positions(work, 1, out, 2), 2);

  // With the main model and part 1 paired, one call must change node 2 in both: in the entity's
  // own poses and in part 1's separate state.
  ASSERT_EQ(orvek::enemy_set_part_pair(work, main_model.get(), part(1)), 1);
  EXPECT_EQ(orvek::enemy_set_current_parts_node_value(work, 2, 3.0f), 1);
  EXPECT_EQ(e.node_poses[2].position[1], 3.0f);
  EXPECT_EQ((*e.part_state(1).node_poses)[2].position[1], 3.0f);
  EXPECT_EQ(orvek::enemy_set_current_parts_node_value(work, 13, 3.0f), 0) << "past both node lists";

  struct Case {
    const char* name;
    std::int32_t part, node, hidden;
    std::int32_t result;
  };
  // The order matters: node 4 of the shown part is hidden first and shown again last, so its flag
  // must be clear after the loop.
  const Case cases[] = {
      {"shown part", 0, 4, 1, 1},
      {"part 2", 2, 5, 1, 1},
      {"part without model", 3, 0, 1, 0},
      {"node past the part", 2, 13, 1, 0},
      {"shown again", 0, 4, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy taken before the call, so that a refused request can be shown to leave the flags of
    // all parts untouched.
    const auto before = e.part_eval_flags;
    EXPECT_EQ(orvek::enemy_set_part_node_hidden(work, c.part, c.node, c.hidden), c.result);
    if (c.result == 0) {
      EXPECT_EQ(e.part_eval_flags, before) << "changes nothing";
    }
  }
  EXPECT_EQ(e.node_flags[4] & 8u, 0u);
  // Flags for parts above 0 sit at index part - 1. Hiding a node of part 2 grows the list to two
  // entries and leaves part 1's entry empty, while the shown part uses the entity's own
  // node_flags.
  ASSERT_EQ(e.part_eval_flags.size(), 2u);
  EXPECT_EQ(e.part_eval_flags[1][5] & 8u, 8u);
  EXPECT_TRUE(e.part_eval_flags[0].empty());
}

TEST_F(EnemyModelParts, HidingANodeTree) {
  // From the chest (2) down: the arms, the neck, the head and the face nodes
  // (2 to 10); the hips, the spine and the legs stay shown.
  const PlayerAsset& m = *main_model;
  // The callback hands itself on for the next level down, which makes the walk cover the whole
  // tree. It needs a named std::function captured by reference, because a lambda declared with
  // auto could not refer to itself.
  std::function<void(std::int32_t)> hide_below = [&](std::int32_t child) {
    orvek::hide_node_siblings(e, m, child, true, hide_below);
  };
  // Starts with no flags set, so any hidden bit found afterwards comes from this walk.
  e.node_flags.assign(e.node_flags.size(), 0);
  orvek::hide_node_siblings(e, m, 2, true, hide_below);
  for (std::uint32_t n = 0; n < fixtures::kSampleNodes; ++n) {
    SCOPED_TRACE(n);
    const bool hidden = n >= 2 && n <= 10;
    EXPECT_EQ((e.node_flags[n] & 8u) != 0, hidden);
  }
  // A sibling table that runs in a circle ends.
  auto looped = std::make_shared<PlayerAsset>(m);
  // Node 3 becomes its own next sibling, in a copy so that the shared model stays intact. The
  // callback only counts and does not descend, so the count shows the limit on the sibling walk:
  // as many steps as the entity has node flags.
  looped->sibling[3] = 3;
  e.node_flags.assign(e.node_flags.size(), 0);
  int calls = 0;
  orvek::hide_node_siblings(e, *looped, 3, true, [&](std::int32_t) { ++calls; });
  EXPECT_EQ(calls, static_cast<int>(e.node_flags.size()));
}

}  // namespace

/*
 * Builds worlds from short enemy lists, runs the room's enemy set-up and checks the entities,
 * table slots and diagnostics that result. A present list entry becomes a character entity, and
 * enemy_table points straight at the work inside that entity, so the entities must not move while
 * they are registered. Assets have to be in room_actors before the set-up, which links each one to
 * the entity of the same index. Child enemies come afterwards, because they take their parent's
 * work from the filled table. Full tables are imitated by pointing the free slots at filler works.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "assets/player_asset.h"
#include "bridge/en04_services.h"
#include "bridge/room_enemy_setup.h"
#include "bridge_support.h"
#include "enemies/enemy_control.h"
#include "fixtures/expect.h"
#include "fixtures/sample_players.h"
#include "fixtures/stub_enemy_family.h"
#include "world/room_tables.h"

namespace {

using bridge_test::enemy;
using bridge_test::Host;
using fixtures::EnemyEntry;
using fixtures::error_of;
using orvek::PlayerAsset;
using orvek::World;
using orvek::WorldEntity;

using bridge_test::kStubId;

class RoomEnemySetup : public bridge_test::StubFamilyTest {
 protected:
  // Being a fixture member, the host is new for each test and outlives the worlds, which are
  // locals of the test bodies.
  Host host;
};

// The sample body, with or without its face rig.
std::unique_ptr<PlayerAsset> sample_body(bool face) {
  fixtures::PlayerRecordLayout layout = fixtures::sample_player_layout(0);
  // Index 1 is the MASK block. Without it the set-up masks slots 6 to 10 instead of 6 to 14.
  if (!face) layout.blocks.erase(layout.blocks.begin() + 1);  // SKIN, MASK, MDL, ...
  return std::make_unique<PlayerAsset>(fixtures::player_record(layout), false);
}

// A chain of `nodes` nodes without a face: control slots past the last node
// name no node.
std::unique_ptr<PlayerAsset> small_body(int nodes) {
  fixtures::MeshModel model;
  for (int i = 0; i < nodes; ++i) {
    fixtures::MeshNode node;
    node.position = {0.0f, 1.0f, 0.0f};
    // Each node is the child of the one before and the last has none: 3 nodes give the children 1,
    // 2 and -1.
    node.child = i + 1 < nodes ? i + 1 : -1;
    model.nodes.push_back(node);
  }
  fixtures::PlayerRecordLayout layout;
  layout.blocks = {fixtures::mdl_block(model)};
  layout.motions = {fixtures::simple_motion_clip(3, 2)};
  return std::make_unique<PlayerAsset>(fixtures::player_record(layout), false);
}

void give_asset(World& world, std::uint32_t index, std::unique_ptr<PlayerAsset> asset) {
  orvek::RoomActor actor;
  actor.kind = orvek::kEntityCharacter;
  // Must equal the enemy's place in the room list, since that is how the set-up finds the asset.
  // The actor owns the asset and the entity only points to it.
  actor.index = index;
  actor.asset = std::move(asset);
  world.room_actors.push_back(std::move(actor));
}

std::set<std::uint32_t> masked_nodes(const WorldEntity& e) {
  std::set<std::uint32_t> nodes;
  // The position in node_words is the node's number, and bit 4 marks the node as masked.
  for (std::size_t n = 0; n < e.node_words.size(); ++n)
    if (e.node_words[n] & 4) nodes.insert(static_cast<std::uint32_t>(n));
  return nodes;
}

TEST_F(RoomEnemySetup, RegistersThePresentEntriesUnderTheirOwnIndex) {
  EnemyEntry absent = enemy(2);
  // An entry can be absent with a flag word that is not 0; here the bit set lies above the low
  // byte.
  absent.flg = 0x100;
  EnemyEntry first = enemy(kStubId, 10.0f);
  first.type = 4;
  first.param_a = 1;
  first.param_b = 22;
  first.y = 3.5f;
  first.z = -7.0f;
  first.angle = -16384;
  // The absent entry stands in the middle so that list index and table slot differ: the third
  // entry keeps index 2 as an entity but takes slot 1 in the table.
  auto world = bridge_test::world_with_enemies(host, {first, absent, enemy(120, 20.0f)});
  world->sp_flags = 0x2;
  world->setup_room_enemies();

  ASSERT_EQ(world->enemy_table.ene_n, 2u);
  EXPECT_EQ(world->find_entity(orvek::kEntityCharacter, 1), nullptr) << "an absent entry makes no entity";
  WorldEntity* a = world->find_entity(orvek::kEntityCharacter, 0);
  WorldEntity* b = world->find_entity(orvek::kEntityCharacter, 2);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(world->enemy_table.ene[0], &a->enemy_work);
  EXPECT_EQ(world->enemy_table.ene[1], &b->enemy_work);
  EXPECT_EQ(b->enemy_work.set_index, 2);
  // The handle is the entity's own address, which leads from a work back to its entity.
  EXPECT_EQ(a->enemy_work.handle, reinterpret_cast<std::uint64_t>(a));
  EXPECT_EQ(a->enemy_work.svc, &world->enemy_services);
  EXPECT_EQ(a->enemy_work.type, 4);
  // param_b arrives as stype.
  EXPECT_EQ(a->enemy_work.stype, 22);
  EXPECT_EQ(a->enemy_work.ay, -16384);
  EXPECT_EQ(a->enemy_work.pz, -7.0f);
  EXPECT_EQ(a->has_enemy_work, 1);
  EXPECT_EQ(a->identity, kStubId);
  // A routine for the id: driven, and its state captured into the entity.
  EXPECT_EQ(a->enemy_driven, 1);
  EXPECT_EQ(a->position.x, 10.0f);
  EXPECT_EQ(a->position.y, 3.5f);
  EXPECT_EQ(a->draw_yaw, -16384);
  EXPECT_EQ(a->variant, 4);
  // No routine for id 120 (past the dispatch table): not driven, nothing captured.
  EXPECT_EQ(b->enemy_driven, 0);
  // The list puts this enemy at x 20, yet the entity stays at 0: the place reaches an entity
  // through the capture, which is skipped without a routine.
  EXPECT_EQ(b->position.x, 0.0f);

  // The dispatch table is filled and the modules are left bound for the next
  // enemy pass; the world is not current any more.
  EXPECT_EQ(world->enemy_dispatch.routine[kStubId], &gkEneStub);
  ASSERT_NE(orvek_en01_get_context(), nullptr);
  EXPECT_EQ(orvek_en01_get_context()->table, &world->enemy_table);
  ASSERT_NE(orvek_en04_get_services(), nullptr);
  EXPECT_EQ(orvek_en04_get_services()->table, &orvek_en04_services);
  EXPECT_EQ(orvek_en04_get_services()->gm_mode, 3);
  EXPECT_NE(orvek_en04_bound_hp_table(), nullptr);
  EXPECT_NE(orvek_en01_get_data(), nullptr);
  EXPECT_EQ(orvek::current_world, nullptr);
}

TEST_F(RoomEnemySetup, FaultyListsAndFullTables) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EnemyEntry bad_x = enemy(2);
  bad_x.x_bits = 0x7FC00000u;
  EnemyEntry bad_y = enemy(2);
  bad_y.y = nan;
  EnemyEntry bad_absent = enemy(2);
  bad_absent.flg = 0;
  // A coordinate that would be refused as nonfinite if anything read it.
  bad_absent.x_bits = 0x7F800000u;  // never read: the entry is absent
  // Two more than the table holds: 128 are registered, and the surplus leads to a report, not an
  // error.
  std::vector<EnemyEntry> full(130, enemy(2));

  struct Case {
    const char* name;
    std::vector<EnemyEntry> list;
    std::uint32_t extra_count;  // the header claims this many more entries
    const char* error;
    std::uint32_t registered;
    bool full_report;
  };
  const Case cases[] = {
      {"NaN x after two entries", {enemy(2), enemy(3), bad_x, enemy(4)}, 0, "nonfinite asset coordinate", 2, false},
      {"NaN y first", {bad_y}, 0, "nonfinite asset coordinate", 0, false},
      {"an absent entry is never read", {bad_absent, enemy(2)}, 0, "(no error)", 1, false},
      {"129 and 130 present entries", full, 0, "(no error)", 128, true},
      {"list past the room bytes", {enemy(2), enemy(2)}, 1000, "binary field outside asset", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto world = bridge_test::world_with_enemies(host, c.list);
    if (c.extra_count) {
      const std::uint64_t count_at = world->room_header_offset + orvek::kEnemyCountField;
      // The count is stored low byte first. For 2 + 1000 = 1002, or 0x3EA, the bytes are 0xEA and
      // 0x03. The two real entries are still registered before reading runs off the end.
      world->room_bytes[count_at] = static_cast<std::uint8_t>(c.list.size() + c.extra_count);
      world->room_bytes[count_at + 1] = static_cast<std::uint8_t>((c.list.size() + c.extra_count) >> 8);
    }
    Host outer_host;
    auto outer = bridge_test::make_world(outer_host);
    // Another world is made current first. Starting from null, a set-up that merely cleared the
    // pointer would look the same as one that restored it.
    orvek::current_world = outer.get();
    const std::string error = error_of([&] { world->setup_room_enemies(); });
    // Compares only the beginning, so the message may carry further detail after the expected
    // text.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error);
    EXPECT_EQ(orvek::current_world, outer.get()) << "the world pointer is restored on every exit";
    EXPECT_EQ(world->enemy_table.ene_n, c.registered);
    EXPECT_EQ(world->diagnostics.contains("eneset:170 ene[128] voll"), c.full_report);
    // outer dies at the end of this round, and the pointer must not be left on it.
    orvek::current_world = nullptr;
  }
}

TEST_F(RoomEnemySetup, EnemiesAboveId90MaskTheirFaceNodes) {
  struct Case {
    const char* name;
    std::uint16_t id;
    // A function rather than an asset, because a unique_ptr cannot be copied out of the const
    // table; each case builds its own body when it runs.
    std::unique_ptr<PlayerAsset> (*asset)();
    std::set<std::uint32_t> masked;  // empty: compare with the asset's slots 6..14
    bool report;
  };
  const Case cases[] = {
      {"id 90 masks nothing", 90, [] { return sample_body(true); }, {}, false},
      {"id 91 with a face: slots 6 to 14", 91, [] { return sample_body(true); }, {}, false},
      {"id 91 without a face: slots 6 to 10", 91, [] { return sample_body(false); }, {6, 7, 8, 9, 10}, false},
      {"a model of 8 nodes stops at slot 8", 95, [] { return small_body(8); }, {6, 7}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto world = bridge_test::world_with_enemies(host, {enemy(2), enemy(c.id)});
    give_asset(*world, 0, nullptr);  // a record without an asset is passed over
    give_asset(*world, 1, c.asset());
    // Actor 1 was added last, so back() is its record. The asset is owned there and stays in place
    // during the set-up, which keeps the reference good.
    const PlayerAsset& asset = *world->room_actors.back().asset;
    world->setup_room_enemies();
    const WorldEntity* e = world->find_entity(orvek::kEntityCharacter, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->model, &asset);
    EXPECT_EQ(e->node_poses.size(), asset.rest_poses.size());
    EXPECT_EQ(e->node_flags, asset.node_eval_flags());
    EXPECT_EQ(e->node_matrices.size(), asset.rest_poses.size());
    std::set<std::uint32_t> expected = c.masked;
    // Only the id 91 case with a face takes its expectation from the asset. For id 90 the empty
    // set is meant literally.
    if (c.id == 91 && expected.empty())
      for (std::uint32_t slot = 6; slot <= 14; ++slot) expected.insert(asset.object_slots.at(slot));
    if (c.id == 91 && c.masked.empty()) {
      EXPECT_EQ(asset.object_slots.size() > 14, true);
      // Nine slots lead to nodes between 6 and 10, so some slots share a node. Comparing sets of
      // nodes allows for that.
      EXPECT_TRUE(std::all_of(expected.begin(), expected.end(), [](std::uint32_t n) { return n >= 6 && n <= 10; }));
    }
    // The chain of 8 has nodes 0 to 7: slots 6 and 7 are masked, slot 8 names no node, and the
    // report follows.
    EXPECT_EQ(masked_nodes(*e), expected);
    EXPECT_EQ(world->diagnostics.contains("gkInitMask: owP[6..14] ausserhalb des Modellbaums"), c.report);
    // Registration poses the model at the work's place.
    EXPECT_EQ(e->model_ready, 1);
    // Element 12 holds the x translation of the root: the work's place plus the root's own rest
    // offset.
    EXPECT_EQ(e->node_matrices[0].m[12], e->enemy_work.px + asset.rest_poses[0].position[0]);
    // Entry 0 has no asset: no model.
    EXPECT_EQ(world->find_entity(orvek::kEntityCharacter, 0)->model, nullptr);
  }
}

TEST_F(RoomEnemySetup, ASecondSetUpReplacesTheEnemies) {
  auto world = bridge_test::world_with_enemies(host, {enemy(2), enemy(3)});
  world->setup_room_enemies();
  ORVEK_ENEMY_SPAWN spawn{};
  spawn.flg = 0x81;
  spawn.id = 33;
  // Adds a third work to the table. With the allocation and the walls below, it gives the second
  // set-up something to clear away.
  world->create_child_enemy(world->enemy_table.ene[0], spawn, -1, nullptr);
  world->enemy_allocations.push_back(std::make_unique<std::uint8_t[]>(16));
  world->enemy_allocation_total = 16;
  world->wall_list.emplace_back();
  world->moving_walls.emplace_back();
  ASSERT_EQ(world->enemy_table.ene_n, 3u);
  world->setup_room_enemies();
  EXPECT_EQ(world->enemy_table.ene_n, 2u);
  EXPECT_TRUE(world->enemy_children.empty());
  EXPECT_TRUE(world->enemy_allocations.empty());
  EXPECT_EQ(world->enemy_allocation_total, 0u);
  EXPECT_TRUE(world->wall_list.empty());
  // Unlike wall_list, moving_walls is kept across a set-up.
  EXPECT_EQ(world->moving_walls.size(), 1u);
  // The slot must point into the entity that exists now, not one from the first set-up.
  EXPECT_EQ(world->enemy_table.ene[0], &world->find_entity(orvek::kEntityCharacter, 0)->enemy_work);
}

TEST_F(RoomEnemySetup, ChildEnemies) {
  // Enemies 0 and 1 get a body and 2 gets none, which provides one parent with a model and one
  // without.
  auto world = bridge_test::world_with_enemies(host, {enemy(1), enemy(1), enemy(1)});
  give_asset(*world, 0, sample_body(true));
  give_asset(*world, 1, sample_body(true));
  world->setup_room_enemies();
  ORVEK_ENEMY_WORK* parent = world->enemy_table.ene[0];
  ORVEK_ENEMY_WORK* bare = world->enemy_table.ene[2];  // an owner without a model
  WorldEntity* parent_entity = world->find_entity(orvek::kEntityCharacter, 0);
  const PlayerAsset* body = parent_entity->model;
  ASSERT_NE(body, nullptr);
  ASSERT_FALSE(body->variant_assets.empty());
  ORVEK_ENEMY_SPAWN spawn{};
  spawn.flg = 0x81;
  spawn.id = 31;

  // Model part 0: the owner's whole model.
  WorldEntity* whole = world->create_child_enemy(parent, spawn, 0, nullptr);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->model, body);
  EXPECT_EQ(whole->model_part_source, body);
  EXPECT_EQ(whole->node_poses.size(), body->rest_poses.size());
  EXPECT_EQ(whole->identity, 31);
  EXPECT_EQ(whole->has_enemy_work, 1);
  EXPECT_EQ(whole->enemy_driven, 1);
  EXPECT_EQ(whole->native_enemy, 1) << "its work poses it, so the scene draws it";
  EXPECT_EQ(whole->enemy_work.set_index, 0);
  EXPECT_EQ(whole->enemy_work.flg, 0x81u | 0u);

  // Model part 1: the texture variant with its own skeleton.
  WorldEntity* part = world->create_child_enemy(parent, spawn, 1, nullptr);
  ASSERT_NE(part, nullptr);
  // Part numbers start at 1 for the variants, as 0 is the whole model: part n is variant_assets[n
  // - 1].
  EXPECT_EQ(part->model, body->variant_assets[0].get());
  EXPECT_EQ(part->model_part, 1);
  EXPECT_EQ(part->no_model, 0);

  // A part past the list: no model, nothing reported.
  WorldEntity* missing = world->create_child_enemy(parent, spawn, 9, nullptr);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->no_model, 1);
  EXPECT_EQ(missing->model, nullptr);

  // -1: a child without a model.
  WorldEntity* none = world->create_child_enemy(bare, spawn, -1, nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->no_model, 1);

  // Sharing the model of another work: its model owner.
  WorldEntity* shared = world->create_child_enemy(bare, spawn, 3, parent);
  ASSERT_NE(shared, nullptr);
  // With a source work given, the model comes from that work's entity. The parent having no model
  // does not matter then.
  EXPECT_EQ(shared->model_owner, parent_entity);
  WorldEntity* via_child = world->create_child_enemy(bare, spawn, 3, &part->enemy_work);
  ASSERT_NE(via_child, nullptr);
  EXPECT_EQ(via_child->model_owner, part) << "a child without its own owner shows its own model";
  // The part number comes from the source child, 1, and not from the 3 passed in.
  EXPECT_EQ(via_child->model_part, 1);

  // An owner without any model and no source: refused.
  const std::size_t children = world->enemy_children.size();
  EXPECT_EQ(world->create_child_enemy(bare, spawn, 0, nullptr), nullptr);
  EXPECT_TRUE(world->diagnostics.contains("eneset:170 Kind: Elternwork ohne Modellreihe"));
  EXPECT_EQ(world->enemy_children.size(), children);
  EXPECT_EQ(world->create_child_enemy(nullptr, spawn, 0, nullptr), nullptr);

  // A full table: the new entity is dropped again.
  std::vector<ORVEK_ENEMY_WORK> filler(128);
  for (std::size_t i = 0; i < 128; ++i) {
    // Only free slots are filled. The works already registered must stay, as the last check looks
    // at one of them.
    if (!world->enemy_table.ene[i]) {
      filler[i].flg = 1;
      world->enemy_table.ene[i] = &filler[i];
    }
  }
  EXPECT_EQ(world->create_child_enemy(parent, spawn, 0, nullptr), nullptr);
  EXPECT_EQ(world->enemy_children.size(), children);
  // The works stay where they were registered.
  EXPECT_EQ(world->enemy_table.ene[3], &whole->enemy_work);
}

TEST_F(RoomEnemySetup, AChildOfAPartThatCouldNotBeReadIsReported) {
  auto world = bridge_test::world_with_enemies(host, {enemy(1)});
  auto body = sample_body(true);
  // An empty variant with its failed mark set stands for a part that could not be read. The mark
  // separates it from a part past the list, which gives no report.
  body->variant_assets.push_back(nullptr);
  // The marks run parallel to the variants, so they are brought to the same length before the last
  // one is set.
  body->variant_failed.resize(body->variant_assets.size(), 0);
  body->variant_failed.back() = 1;
  // Parts count from 1, so the size is the number of the last variant. It has to be read here,
  // since body is empty after the move below.
  const std::int32_t failed_part = static_cast<std::int32_t>(body->variant_assets.size());
  give_asset(*world, 0, std::move(body));
  world->setup_room_enemies();
  ORVEK_ENEMY_SPAWN spawn{};
  spawn.flg = 0x81;
  spawn.id = 32;
  WorldEntity* child = world->create_child_enemy(world->enemy_table.ene[0], spawn, failed_part, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->no_model, 1);
  EXPECT_TRUE(world->diagnostics.contains("eneset:170 Kind: epw->mdl[base] liess sich nicht lesen"));
}

TEST_F(RoomEnemySetup, MothEggsHatchFromThePlayer) {
  auto world = bridge_test::make_world(host);
  // No room set-up runs in this test, so the services are installed directly.
  world->install_services();
  orvek::gkCheckMothEgg(*world);  // no interpreter: nothing
  EXPECT_TRUE(world->enemy_children.empty());

  bridge_test::EventRoom room(1, 1);
  // The world only borrows the interpreter; room owns it.
  world->event_vm = room.vm.get();
  // Bits 27 and 29 are set and 28 is clear; the types that hatch, 0 and 2, are likewise two apart.
  room.vm->flags.word0(14) = 0x8000000u | 0x20000000u;
  orvek::gkCheckMothEgg(*world);
  ASSERT_EQ(world->enemy_children.size(), 2u);
  EXPECT_EQ(room.vm->flags.word0(14), 0x28000000u) << "the bits are left for the caller";
  const std::uint16_t types[] = {0, 2};
  for (std::size_t i = 0; i < 2; ++i) {
    const WorldEntity& moth = world->enemy_children[i];
    EXPECT_EQ(moth.enemy_work.id, 27);
    EXPECT_EQ(moth.enemy_work.type, types[i]);
    // A moth comes from no entry of the room list, hence -1 and not a list index.
    EXPECT_EQ(moth.enemy_work.set_index, -1);
    EXPECT_EQ(moth.identity, 27);
    EXPECT_EQ(moth.no_model, 1);
    EXPECT_EQ(moth.enemy_driven, 1);
    EXPECT_EQ(world->enemy_table.ene[i], &moth.enemy_work);
  }
  EXPECT_EQ(orvek::current_world, nullptr);

  // A full table: each egg reports, none stays.
  std::vector<ORVEK_ENEMY_WORK> filler(128);
  for (std::size_t i = 0; i < 128; ++i) {
    filler[i].flg = 1;
    // Takes over all 128 slots, those of the two moths included. The flag bits are still set, so
    // the next call tries both eggs again and finds no room.
    world->enemy_table.ene[i] = &filler[i];
  }
  orvek::gkCheckMothEgg(*world);
  EXPECT_EQ(world->enemy_children.size(), 2u);
  EXPECT_TRUE(world->diagnostics.contains("gkCheckMothEgg: ene[] voll"));
}

}  // namespace

// Model control: one node of an entity's posed model, the node overrides,
// and the small queries of realized room models (readiness, draw flags, cut
// hiding, part tables, vertex colours).
#include <gtest/gtest.h>

#include "assets/player_motions.h"
#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "player/player_work.h"
#include "posing_world.h"
#include "world/entity_model_tables.h"
#include "world/model_colors.h"

namespace {

using fixtures::ByteWriter;
using fixtures::error_of;
using orvek::Bytes;
using orvek::ModelPose;
using posing_test::make_world;

TEST(ModelControl, AMissingEntitySharesAnEmptyMapNobodyCanChange) {
  auto host = make_world();
  orvek::World& world = host->world;
  // Asking for an editable map does not create the entity; the caller gets null and has to check
  // for it. The reading call below returns an empty map instead, so readers need no check.
  EXPECT_EQ(world.node_overrides_to_edit(2, 7), nullptr);
  const orvek::ModelNodeOverrides& none = world.node_overrides_of(2, 7);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(&none, &world.node_overrides_of(1, 3));  // one shared map

  // Once the entity exists, both calls lead to the map inside it, so an edit through the pointer
  // is seen by readers at once, and the shared empty map stays empty.
  orvek::WorldEntity& e = world.entity(2, 8);
  orvek::ModelNodeOverrides* own = world.node_overrides_to_edit(2, 8);
  ASSERT_EQ(own, &e.node_overrides);
  (*own)[4].use_angle = true;
  EXPECT_EQ(world.node_overrides_of(2, 8).size(), 1u);
  EXPECT_TRUE(e.node_overrides.at(4).use_angle);
  EXPECT_TRUE(world.node_overrides_of(2, 7).empty());
}

TEST(ModelControl, NodesOfControls) {
  auto host = make_world();
  orvek::World& world = host->world;
  // A chain of three objects has nodes 0 to 2, so control 2 is the last valid one and 3 is the
  // first error. On this plain model the control number is the node itself; the skinned actor
  // translates it through object_slots.
  posing_test::add_plain_actor(world, 2, 4, posing_test::object_chain(3));
  posing_test::add_skinned_actor(world, 1, 2);
  const orvek::PlayerAsset& asset = *world.room_actors.back().asset;
  const struct {
    std::uint32_t kind, index, control;
    std::string answer;
  } cases[] = {
      {0, 0, 1, "player model control requires player asset"},
      {2, 5, 0, "model control has no realized model"},
      {2, 4, 2, "2"},
      {2, 4, 3, "object model control node outside hierarchy"},
      {1, 2, 11, std::to_string(asset.object_slots[11])},
      {1, 2, 200, "model control addresses a procedural or missing node"},
  };
  for (const auto& c : cases) {
    std::string answer;
    const std::string error = error_of([&] { answer = std::to_string(world.model_control_node(c.kind, c.index, c.control)); });
    // The answer column holds either a node number or an error text: when nothing was thrown,
    // error_of gives "(no error)" and the number is compared instead.
    EXPECT_EQ(error == "(no error)" ? answer : error, c.answer) << c.kind << "/" << c.index << " control " << c.control;
  }
  // The player's model comes from this binding and not from a room actor, which is why kind 0
  // failed in the table above and answers now.
  world.bind_player_asset(&posing_test::sample_body());
  EXPECT_EQ(world.model_control_node(0, 9, 6), asset.object_slots[6]);
}

TEST(ModelControl, ANativeWorkReportsItsOwnNodesUntilAScriptMotionPlays) {
  auto host = make_world();
  orvek::World& world = host->world;
  posing_test::add_skinned_actor(world, 1, 0);
  world.room_motions.push_back(posing_test::clip(fixtures::kSampleNodes, 4));
  orvek::WorldEntity& e = world.entity(1, 0);
  e.native_enemy = 1;
  // Two poses make controls 0 and 1 valid and 2 the first error, even though the actor's model has
  // more nodes.
  e.node_poses.resize(2);
  e.node_poses[1].position[0] = 42;
  e.node_overrides[1].use_position = true;  // not applied to a native work's nodes
  EXPECT_EQ(world.model_control(1, 0, 1).position[0], 42);
  EXPECT_EQ(error_of([&] { world.model_control(1, 0, 2); }), "model control node outside native enemy work");

  // From here the script motion takes over from the native poses. Control 5 below lies past the
  // two native poses and still gets an answer, compared with a pose sampled from the same clip,
  // clock and overrides.
  e.event_motion = 1;
  e.motion_on = 1;
  e.motion_clock = 0x20000;
  std::vector<ModelPose> sampled;
  orvek::sample_motion_pose(*world.room_actors[0].asset, sampled, world.room_motions[0], 0x20000, {},
                            e.node_overrides);
  const ModelPose got = world.model_control(1, 0, 5);
  EXPECT_EQ(got.position[1], sampled[5].position[1]);
  EXPECT_EQ(got.angle[1], sampled[5].angle[1]);
  // The override of node 1 has use_position set and its position left at 0, so the answer is 0;
  // the native pose would have given 42.
  EXPECT_EQ(world.model_control(1, 0, 1).position[0], 0);  // the override, not the native node

  // The model is looked up before the entity. 1/1 has no room actor and fails on the model; 2/0
  // below has an actor, but no entity was made for it, so it gets past that check and fails on the
  // work.
  EXPECT_EQ(error_of([&] { world.model_control(1, 1, 0); }), "model control has no realized model");
  posing_test::add_plain_actor(world, 2, 0, posing_test::object_chain(2));
  EXPECT_EQ(error_of([&] { world.model_control(2, 0, 0); }), "model control work unavailable");
}

TEST(ModelControl, APlainModelAnswersItsPoseWithTheOverride) {
  auto host = make_world();
  orvek::World& world = host->world;
  std::vector<fixtures::HierarchyObject> objects = posing_test::object_chain(3);
  objects[2].angle = {1, 2, 3};
  posing_test::add_plain_actor(world, 3, 1, objects);
  orvek::WorldEntity& e = world.entity(3, 1);
  EXPECT_EQ(world.model_control(3, 1, 2).angle[2], 3);
  e.node_overrides[2].use_angle = true;
  // Only use_angle is set, so the angle is replaced (3 becomes 99) while the position still comes
  // from the model's own pose.
  e.node_overrides[2].angle[2] = 99;
  const ModelPose p = world.model_control_at(3, 1, 2);
  EXPECT_EQ(p.angle[2], 99);
  EXPECT_EQ(p.position[0], 1);
  EXPECT_THROW(world.model_control(3, 1, 3), std::out_of_range);
}

TEST(ModelControl, NodeTableForPart) {
  orvek::EntityNodeTables t;
  t.by_key[0] = {1, 2};
  // Parts count from 1 in this list: part 1 is parts[0] and part 2 is parts[1]. An empty table
  // counts as no table, so callers get null and not an empty vector.
  t.parts = {{7}, {}};
  const std::vector<std::uint32_t>* none = nullptr;
  EXPECT_EQ(orvek::node_table_for_part(t, 0), none);       // cache not valid
  EXPECT_EQ(orvek::node_table_for_part(t, 1), &t.parts[0]);
  EXPECT_EQ(orvek::node_table_for_part(t, 2), none);       // empty table
  EXPECT_EQ(orvek::node_table_for_part(t, 3), none);       // past the list
  t.cache_valid = true;
  // A valid cache answers for the part it names before the list is asked: part 2 now has a table
  // although parts[1] is still empty.
  t.cached_part = 2;
  t.cached = {5};
  EXPECT_EQ(orvek::node_table_for_part(t, 2), &t.cached);
  EXPECT_EQ(orvek::node_table_for_part(t, 0), &t.by_key[0]);
  t.by_key.clear();
  t.by_key[0] = {};
  EXPECT_EQ(orvek::node_table_for_part(t, 0), none);       // empty
  // The table of part 0 is filled again, so the null below comes from cached_part being 0 and not
  // from an empty table.
  t.by_key[0] = {1};
  t.cached_part = 0;
  EXPECT_EQ(orvek::node_table_for_part(t, 0), none);       // part 0 cached: none

  orvek::EntityModelSet set;
  EXPECT_EQ(orvek::model_set_entry(set, 0), nullptr);
  // An empty base model counts as absent, which is why entry 0 was null before this line.
  set.base_model = {1};
  set.parts[2] = {2};
  EXPECT_EQ(orvek::model_set_entry(set, 0), &set.base_model);
  EXPECT_EQ(orvek::model_set_entry(set, 2), &set.parts[2]);
  EXPECT_EQ(orvek::model_set_entry(set, 1), nullptr);
}

TEST(ModelControl, DrawFlagsFromTheTableRows) {
  auto host = make_world();
  orvek::World& world = host->world;
  const fixtures::SampleRoomActors sample = fixtures::sample_room_actors();
  world.room_bytes = sample.room;
  world.room_header_offset = sample.header;
  const struct {
    std::uint32_t kind, index;
    bool valid;
    std::uint32_t flags;
  } cases[] = {
      {2, 0, true, 0}, {2, 1, true, 0x10}, {2, 2, true, 0x50}, {2, 4, false, 0},
      {3, 0, true, 0x40}, {3, 1, true, 0}, {3, 2, false, 0}, {4, 0, false, 0},
  };
  for (const auto& c : cases) {
    orvek::RoomActor record;
    record.kind = c.kind;
    record.index = c.index;
    // Invalid rows must also report flags 0, so the case table checks both fields even where no
    // row exists.
    const orvek::EntityDrawInfo info = world.entity_draw_info(record, world.entity(c.kind, c.index));
    EXPECT_EQ(info.valid, c.valid) << c.kind << "/" << c.index;
    EXPECT_EQ(info.flags, c.flags) << c.kind << "/" << c.index;
  }
  // A character answers its native work's draw flags.
  orvek::RoomActor npc;
  npc.kind = 1;
  orvek::WorldEntity& e = world.entity(1, 0);
  // The flags are set before the entity is marked as having a work, to show that they are not
  // reported until has_enemy_work and native_enemy are set.
  e.enemy_work.mdflg = 0x1234;
  EXPECT_FALSE(world.entity_draw_info(npc, e).valid);
  e.has_enemy_work = e.native_enemy = 1;
  EXPECT_EQ(world.entity_draw_info(npc, e).flags, 0x1234u);
  // A table outside the room bytes fails the bounded read.
  world.room_header_offset = sample.room.size();
  orvek::RoomActor object;
  object.kind = 2;
  EXPECT_NE(error_of([&] { world.entity_draw_info(object, e); }), "(no error)");
}

TEST(ModelControl, HiddenInCutTakesTheFirstCutThatIsThere) {
  auto host = make_world();
  orvek::World& world = host->world;
  orvek::WorldEntity e;
  // This flag makes the cut bytes count. With it cleared, at the end of the test, the entity is
  // shown whatever its cut bytes hold.
  e.object_flags = 0x40000000u;
  e.parameter_bytes[0] = 2;
  e.parameter_bytes[1] = 5;
  orvek::PlayerWork work;
  work.cut = 5;
  const struct {
    const char* name;
    // A given cut wins over the player's: with 3 given the entity is hidden although the player's
    // cut 5 is listed. Only the low byte is compared, so 0x105 becomes 5 and matches.
    std::optional<std::uint32_t> cut;
    bool work;
    std::uint32_t gm_flg;
    std::uint8_t suppressed, fallback_set, second_set;
    bool hidden;
  } cases[] = {
      {"given cut listed", 2, false, 0, 0, 0, 0, false},
      {"given cut compared as a byte", 0x105, false, 0, 0, 0, 0, false},
      {"given cut not listed", 3, true, 0, 0, 0, 0, true},
      {"the player's cut", std::nullopt, true, 0, 0, 1, 1, false},
      {"the fallback cut", std::nullopt, false, 0, 0, 1, 1, true},
      {"the second cut", std::nullopt, false, 0, 0, 0, 1, false},
      {"no cut at all: 0", std::nullopt, false, 0, 0, 0, 0, true},
      {"shown everywhere by the player work", 3, true, 0x40, 0, 0, 0, false},
      {"shown everywhere by the world", 3, false, 0, 1, 0, 0, false},
  };
  // 7 is not in the entity's list and 2 is, so the result tells which source was used: hidden
  // means the fallback, shown means the second. With both set the fallback wins.
  world.cut_hiding.fallback = 7;
  world.cut_hiding.second = 2;
  for (const auto& c : cases) {
    work.gm_flg = c.gm_flg;
    // The world keeps this state from case to case, so each pass sets the work pointer and all
    // three switches again.
    world.player_model.work = c.work ? &work : nullptr;
    world.cut_hiding.suppressed = c.suppressed;
    world.cut_hiding.fallback_set = c.fallback_set;
    world.cut_hiding.second_set = c.second_set;
    EXPECT_EQ(world.hidden_in_cut(e, c.cut), c.hidden) << c.name;
  }
  // Four cut bytes 0xFF: hidden in every cut; not cut-listed: never hidden.
  orvek::WorldEntity everywhere;
  everywhere.object_flags = 0x40000000u;
  world.player_model.work = nullptr;
  // The last case left suppressed at 1, which shows the entity in every cut; without this reset
  // the checks below would fail.
  world.cut_hiding = {};
  for (std::uint32_t cut : {0u, 1u, 9u, 254u}) EXPECT_TRUE(world.hidden_in_cut(everywhere, cut)) << cut;
  everywhere.object_flags = 0;
  EXPECT_FALSE(world.hidden_in_cut(everywhere, 3));
}

TEST(ModelControl, ReadinessIsBit31OfTheObjectData) {
  auto host = make_world();
  orvek::World& world = host->world;
  // Read as little-endian words, offset 0 gives 0x80000000, with bit 31 set, and offset 4 gives
  // 0x7F000000, without it. At offset 6 just three bytes are left, and 100 is past the end; both
  // answer false and do not throw.
  world.room_bytes = {0, 0, 0, 0x80, 0, 0, 0, 0x7F, 0};
  orvek::RoomActor record;
  const struct {
    std::uint64_t offset;
    bool ready;
  } cases[] = {{0, true}, {4, false}, {6, false}, {100, false}};
  for (const auto& c : cases) {
    record.model_offset = c.offset;
    EXPECT_EQ(world.entity_model_ready(record), c.ready) << c.offset;
  }
  posing_test::add_skinned_actor(world, 1, 0);
  EXPECT_TRUE(world.entity_model_ready(world.room_actors.back()));  // "MDL" + 0x80
}

// A model with three objects, each with a chunk model whose polygon list is
// given; object 1 is hidden when `hide` is set.
struct PaintModel {
  Bytes bytes;
  std::vector<std::size_t> lists;  // where each object's polygon list starts
};

// The layout is a 16-byte header, n objects of 52 bytes, n chunk models of 24 bytes, then the
// polygon lists. Stored offsets count from byte 16, hence the "- 16", while the positions kept in
// lists count from the start of the bytes. With three objects the chunk models start at 172 and
// the first list at 244.
PaintModel paint_model(const std::vector<Bytes>& lists, bool hide, bool last_without_list) {
  ByteWriter w;
  const std::uint32_t n = static_cast<std::uint32_t>(lists.size());
  w.text("MDL").u8(0x80).u16(16).u16(n).u32(0).u32(0);  // objects at the base
  const std::size_t models = 16 + 52 * n;
  for (std::uint32_t i = 0; i < n; ++i) {
    w.u32(hide && i == 1 ? 8 : 0).u32(static_cast<std::uint32_t>(models - 16 + 24 * i));
    w.zeros(36).u32(0xFFFFFFFF).u32(0xFFFFFFFF);
  }
  std::size_t at = models + 24 * n;
  PaintModel m;
  for (std::uint32_t i = 0; i < n; ++i) {
    // The last object's list is still written and its position recorded, and only the link to it
    // is 0xFFFFFFFF. A test can therefore check that those bytes were left alone.
    const bool none = last_without_list && i + 1 == n;
    w.u32(0xFFFFFFFF).u32(none ? 0xFFFFFFFF : static_cast<std::uint32_t>(at - 16)).zeros(16);
    m.lists.push_back(at);
    at += lists[i].size();
  }
  for (const Bytes& list : lists) w.raw(list);
  m.bytes = w.take();
  return m;
}

TEST(ModelControl, ObjectColoursGoIntoEveryColourChunkKind) {
  // One list with every kind: 8 (4 bytes), 17 and 19 (lengths 2 and 4
  // halfwords), 21 and 23 (length 4), 56 and 64 (length 1), an unsized kind
  // 5 (2 bytes), then the end.
  ByteWriter list;
  // A sized chunk takes 4 bytes plus 2 for each halfword of its length, so the chunks start at +0,
  // +4, +12, +24, +36, +48, +54 and +60. The positions of the expected colours below rest on this;
  // changing a chunk moves all that follow.
  list.u8(8).u8(0).u16(0);
  list.u8(17).u8(0).u16(2).u32(0);
  list.u8(19).u8(0).u16(4).u32(0).u32(0);
  list.u8(21).u8(0).u16(4).u32(0).u32(0x01010101);
  list.u8(23).u8(0).u16(4).u32(0).u32(0);
  list.u8(56).u8(0).u16(1).u16(0);
  list.u8(64).u8(0).u16(1).u16(0);
  list.u8(5).u8(0);
  list.u8(0xFF).u8(0);
  PaintModel model = paint_model({list.bytes()}, false, false);
  Bytes bytes = model.bytes;
  ASSERT_TRUE(orvek::model_set_object_colors(bytes, 0, 1, 0, 1, 0x00332211));
  Bytes expected = model.bytes;
  const std::size_t at = model.lists[0];
  auto colour = [&](std::size_t where, std::uint32_t c) {
    // Colours are stored low byte first: 0x00332211 becomes 11 22 33 00.
    for (int k = 0; k < 4; ++k) expected[where + k] = static_cast<std::uint8_t>(c >> (8 * k));
  };
  colour(at + 4 + 4, 0x00332211);    // kind 17 at +4: its top byte 0 is left as it was (0)
  colour(at + 12 + 4, 0x00332211);   // kind 19 at +4 and +8
  colour(at + 12 + 8, 0x00332211);
  colour(at + 24 + 4, 0x00332211);   // kind 21; the word at +8 stays 0x01010101
  colour(at + 36 + 4, 0x00332211);   // kind 23
  colour(at + 36 + 8, 0x00332211);
  // Comparing the whole buffer also proves that nothing else changed: the chunk headers, the
  // second word of kind 21 and the kinds without a colour.
  EXPECT_EQ(bytes, expected);

  // A non-zero top byte is written too.
  Bytes again = model.bytes;
  ASSERT_TRUE(orvek::model_set_object_colors(again, 0, 1, 0, 1, 0x80332211));
  EXPECT_EQ(again[at + 4 + 7], 0x80);

  // The top byte 0 keeps what the chunk held.
  Bytes kept = model.bytes;
  // This is the top byte of kind 21's colour, which starts at +4 in its chunk. A colour with top
  // byte 0 changes the lower three bytes and must leave 0x7A here.
  kept[at + 24 + 7] = 0x7A;
  ASSERT_TRUE(orvek::model_set_object_colors(kept, 0, 1, 0, 1, 0x00FFFFFF));
  EXPECT_EQ(kept[at + 24 + 7], 0x7A);
}

TEST(ModelControl, ObjectColoursSkipHiddenObjectsAndStopAtFaults) {
  ByteWriter one;
  one.u8(17).u8(0).u16(2).u32(0).u8(0xFF).u8(0);
  const Bytes list = one.bytes();
  // Object 1 hidden: untouched; object 2 without a polygon list: skipped.
  PaintModel model = paint_model({list, list, list}, true, true);
  Bytes bytes = model.bytes;
  // Skipped objects are no failure, so the answer is still true. The first byte of a painted
  // colour is 0xEF, the low byte of 0x00ABCDEF, which makes one byte per object enough to check.
  EXPECT_TRUE(orvek::model_set_object_colors(bytes, 0, 3, 0, 3, 0x00ABCDEF));
  EXPECT_EQ(bytes[model.lists[0] + 4], 0xEF);
  EXPECT_EQ(bytes[model.lists[1] + 4], 0);
  EXPECT_EQ(bytes[model.lists[2] + 4], 0);

  // Painting past the object count: objects before it are painted, then false.
  PaintModel plain = paint_model({list, list, list}, false, false);
  Bytes past = plain.bytes;
  // The model holds three objects, but the call gives a count of 2. Starting at object 1 with two
  // to paint, object 1 is done and object 2 is refused.
  EXPECT_FALSE(orvek::model_set_object_colors(past, 0, 2, 1, 2, 0x00ABCDEF));
  EXPECT_EQ(past[plain.lists[1] + 4], 0xEF);
  EXPECT_EQ(past[plain.lists[2] + 4], 0);

  // A chunk past the end of the bytes: false, later objects untouched.
  ByteWriter long_chunk;
  // 0x4000 halfwords are 32,768 bytes, far more than the whole model holds. Object 0 is painted
  // before this is found and is not restored, so false can mean a partly painted model.
  long_chunk.u8(17).u8(0).u16(0x4000).u32(0);
  PaintModel three = paint_model({list, long_chunk.bytes(), list}, false, false);
  Bytes cut_bytes = three.bytes;
  EXPECT_FALSE(orvek::model_set_object_colors(cut_bytes, 0, 3, 0, 3, 0x00ABCDEF));
  EXPECT_EQ(cut_bytes[three.lists[0] + 4], 0xEF);
  EXPECT_EQ(cut_bytes[three.lists[2] + 4], 0);

  // Header reads outside the bytes propagate.
  Bytes tiny{1, 2};
  // This fault throws where the ones above return false, so a caller has to handle both.
  EXPECT_NE(error_of([&] { orvek::model_set_object_colors(tiny, 0, 1, 0, 1, 0); }), "(no error)");
}

TEST(ModelControl, UvOffsetsWorkOnTheCharactersOwnCopy) {
  auto host = make_world();
  orvek::World& world = host->world;
  EXPECT_FALSE(world.set_actor_uv_offset(nullptr, 0, 1, 1));
  // The work's address identifies the character. One that belongs to no entity is refused, just
  // like null.
  int stranger = 0;
  EXPECT_FALSE(world.set_actor_uv_offset(&stranger, 0, 1, 1));
  orvek::WorldEntity& e = world.entity(1, 4);
  e.work = std::make_shared<int>(3);
  EXPECT_FALSE(world.set_actor_uv_offset(e.work.get(), 0, 1, 1));  // no model
  std::uint32_t id = 0;
  // The address of the enemy work inside the entity leads to the same character, and the id is the
  // entity's index, 4.
  ASSERT_TRUE(world.actor_id_of_work(&e.enemy_work, id));
  EXPECT_EQ(id, 4u);
  e.model = &posing_test::sample_body();
  world.set_actor_uv_offset(e.work.get(), 0, 1, 1);
  // The model is shared with other users of the sample body, so the offset goes into a copy as
  // large as the model's bytes, held by this entity.
  EXPECT_EQ(e.model_bytes_copy.size(), e.model->model_bytes.size());
}

}  // namespace

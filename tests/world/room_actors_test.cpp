// Room actors: entities from the NPC, object and item rows, the model and
// texture-table entries they take, their models, and the chunk lists of
// characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/expect.h"
#include "fixtures/motion_chunk_list.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/sample_players.h"
#include "fixtures/tga.h"
#include "world/room_actors.h"
#include "world_room_support.h"

namespace {

using fixtures::ActorRow;
using fixtures::ByteWriter;
using fixtures::RoomFileBuilder;
using world_test::build_error;
using world_test::build_world;
using world_test::Bytes;
using world_test::Host;
using world_test::quad_model;
using world_test::test_room;

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// What a test room lists: rows of the three tables with the model of each
// built row (in build order) and the texture bundles the table hands out.
struct ActorTables {
  std::vector<ActorRow> npcs, objects, items;
  std::vector<Bytes> models;   // model-table entries after the room's; empty: entry 0
  std::vector<Bytes> bundles;  // texture-table entries after the room's
};

// Offsets the room builder gave the entries.
struct Placed {
  std::vector<std::uint32_t> models, bundles;
};

Bytes actor_room(const ActorTables& t, Placed* placed = nullptr) {
  return test_room([&t, placed](RoomFileBuilder& r) {
    const auto table = [&](int section, const std::vector<ActorRow>& rows) {
      if (!rows.empty())
        r.header_section(section, r.append(fixtures::actor_rows(rows), 4), static_cast<std::uint32_t>(rows.size()));
    };
    table(fixtures::kRoomNpcSection, t.npcs);
    table(fixtures::kRoomObjectSection, t.objects);
    table(fixtures::kRoomItemSection, t.items);
    for (const Bytes& model : t.models) r.model_entries.push_back(model.empty() ? 0 : r.append(model, 16));
    for (const Bytes& bundle : t.bundles) r.texture_entries.push_back(r.append(bundle, 32));
    if (placed) *placed = {r.model_entries, r.texture_entries};
    // Every character row lists one motion library, holding the clips the
    // identity-1 characters start with (0, 2, 3 and 13).
    if (!t.npcs.empty()) {
      std::vector<Bytes> clips(14);
      for (const int c : {0, 2, 3, 13}) clips[c] = fixtures::simple_motion_clip(18, 4);
      const std::uint32_t library = r.append(fixtures::motion_chunk_list(clips).bytes, 4);
      ByteWriter table;
      for (std::size_t k = 0; k < t.npcs.size(); ++k) table.u32(library);
      table.u32(0).u32(0).u32(0);
      r.file_section(1, r.append(table.bytes(), 4));
    }
  });
}

ActorRow row(std::uint16_t identity, std::uint16_t variant = 0, std::uint32_t flags = 1) {
  ActorRow r;
  r.flags = flags;
  r.identity = identity;
  r.variant = variant;
  return r;
}

std::vector<ActorRow> with_room_rows(std::vector<ActorRow> built) {
  std::vector<ActorRow> rows(4, row(999));
  rows.insert(rows.end(), built.begin(), built.end());
  return rows;
}

const orvek::RoomActor* actor_of(const orvek::World& w, std::uint32_t kind, std::uint32_t index) {
  for (const orvek::RoomActor& a : w.room_actors)
    if (a.kind == kind && a.index == index) return &a;
  return nullptr;
}

TEST(RoomActors, RowsBecomeEntitiesWithTheirPlacement) {
  ActorTables t;
  ActorRow object = row(700, 0x0302);
  object.x = 1.5f;
  object.y = -2;
  object.z = 3;
  object.angle_x = 0x100;
  object.angle_z = 0x200;
  object.angle_y = 0xC000;
  object.floor = -3;
  object.parameter = -5;
  object.aspd = -7;
  object.parameters = {9, 8, 7, 6};
  t.objects = with_room_rows({object});
  t.items = {row(35)};
  t.models = {quad_model(false), quad_model(false)};
  Host host;
  const auto w = build_world(host, actor_room(t));
  const orvek::WorldEntity& e = *w->find_entity(orvek::kEntityObject, 4);
  EXPECT_EQ(e.identity, 700);
  EXPECT_EQ(e.variant, 0x0302);
  EXPECT_EQ(e.variant_high, 3);
  EXPECT_EQ(e.object_flags, 1u);
  EXPECT_EQ(e.position.x, 1.5f);
  EXPECT_EQ(e.wall_origin.y, -2.0f);
  EXPECT_EQ(e.angle[0], 0x100);
  EXPECT_EQ(e.angle[1], 0xC000);
  EXPECT_EQ(e.angle[2], 0x200);
  EXPECT_EQ(e.draw_yaw, 0xC000);
  EXPECT_EQ(e.floor_level, -3);
  EXPECT_EQ(e.room_byte, -5);
  EXPECT_EQ(e.aspd, -7);
  EXPECT_EQ(std::vector<std::uint8_t>(e.parameter_bytes, e.parameter_bytes + 4), (std::vector<std::uint8_t>{9, 8, 7, 6}));
  // Rows 0 to 3 of the object table are never built.
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(w->find_entity(orvek::kEntityObject, i), nullptr) << i;
  ASSERT_NE(w->find_entity(orvek::kEntityItem, 0), nullptr);
  ASSERT_EQ(w->room_actors.size(), 2u);
  EXPECT_EQ(w->room_actors[0].node_poses.size(), 1u);
  EXPECT_EQ(w->room_actors[0].scene.triangles.size(), 2u);

  ActorTables bad = t;
  bad.objects[4].z = std::numeric_limits<float>::infinity();
  EXPECT_EQ(build_error(actor_room(bad)), "nonfinite asset coordinate");
}

TEST(RoomActors, ObjectsTakeModelEntriesInOrderAndShareTexturesByIdentity) {
  ActorTables t;
  // Objects 4 and 6 share identity 700: one texture entry. Object 5 has no
  // textures: a model entry but no texture entry. The item's identity 700 is
  // another kind: its own entry.
  t.objects = with_room_rows({row(700), row(701), row(700)});
  t.items = {row(700)};
  t.models = {quad_model(true, 4), quad_model(false, 5), quad_model(true, 6), quad_model(true, 7)};
  t.bundles = {fixtures::texture_bundle(0x80000010u), fixtures::texture_bundle(0x80000020u)};
  Placed placed;
  Host host;
  const auto w = build_world(host, actor_room(t, &placed));
  ASSERT_EQ(w->room_actors.size(), 4u);
  const std::uint64_t expected_models[] = {placed.models[0], placed.models[1], placed.models[2], placed.models[3]};
  const std::uint64_t expected_textures[] = {placed.bundles[0], 0, placed.bundles[0], placed.bundles[1]};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(w->room_actors[i].model_offset, expected_models[i]) << i;
    EXPECT_EQ(w->room_actors[i].texture_offset, expected_textures[i]) << i;
    EXPECT_EQ(w->room_actors[i].scene.textures.size(), expected_textures[i] ? 1u : 0u) << i;
  }
  // With four object rows or fewer nothing is built and no entry is taken.
  ActorTables few;
  few.objects = std::vector<ActorRow>(4, row(700));
  Host host2;
  EXPECT_TRUE(build_world(host2, actor_room(few))->room_actors.empty());
  // A zero model entry is a row without a model.
  ActorTables none;
  none.items = {row(35)};
  none.models = {Bytes{}};
  Host host3;
  const auto w3 = build_world(host3, actor_room(none));
  EXPECT_TRUE(w3->room_actors.empty());
  EXPECT_EQ(w3->find_entity(orvek::kEntityItem, 0)->no_model, 1);
}

// A character's chunk list: SKIN, MASK and MDL of the sample body.
Bytes body_chunks(bool mask = true, std::uint32_t body = 0) {
  std::vector<Bytes> chunks = {fixtures::skin_block(fixtures::sample_player_skin(body), Bytes{0xFF, 0xFF, 0xFF, 0xFF})};
  if (mask) chunks.push_back(fixtures::mask_block(fixtures::sample_player_mask()));
  chunks.push_back(fixtures::mdl_block(fixtures::sample_player_model(body)));
  return fixtures::chunk_list(chunks);
}

TEST(RoomActors, CharactersAreBuiltFromTheirChunkLists) {
  ActorTables t;
  // Row 0: a skinned body with a face; row 1: flag bit 0 clear (no entity,
  // no model entry); row 2: identity 1 whose list holds no MDL (an entity
  // without a model, its entry taken); row 3: the same body again with the
  // same texture variant (the texture entry is shared); row 7 of identity 1.
  t.npcs = {row(3), row(3, 0, 0), row(1), row(3)};
  for (int k = 4; k < 8; ++k) t.npcs.push_back(row(k == 7 ? 1 : 8, 0, k == 7 ? 1 : 0));
  t.models = {body_chunks(), fixtures::chunk_list({Bytes{'S', 'K', 'I', 'N'}}), body_chunks(false),
              fixtures::chunk_list({Bytes{'N', 'O', 'N', 'E'}})};
  t.bundles = {fixtures::texture_bundle(0x80000040u)};
  Placed placed;
  Host host;
  const auto w = build_world(host, actor_room(t, &placed));
  EXPECT_EQ(w->npc_count, 8);
  EXPECT_EQ(w->find_entity(orvek::kEntityCharacter, 1), nullptr);
  const orvek::RoomActor* body = actor_of(*w, 1, 0);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->asset, nullptr);
  EXPECT_NE(body->asset->face, nullptr);
  EXPECT_EQ(body->asset->rest_poses.size(), fixtures::kSampleNodes);
  EXPECT_EQ(body->texture_offset, placed.bundles[0]);
  EXPECT_EQ(body->scene.textures.size(), 1u);
  EXPECT_EQ(body->model_offset, 0u);
  EXPECT_EQ(w->find_entity(orvek::kEntityCharacter, 2)->no_model, 1);
  EXPECT_EQ(actor_of(*w, 1, 2), nullptr);
  const orvek::RoomActor* again = actor_of(*w, 1, 3);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->texture_offset, placed.bundles[0]);
  EXPECT_EQ(again->asset->face, nullptr);
  // Row 7 took the fourth model entry: entries go by built rows only.
  EXPECT_EQ(w->find_entity(orvek::kEntityCharacter, 7)->no_model, 1);
  EXPECT_EQ(w->room_actors.size(), 2u);
}

TEST(RoomActors, IdentityOneHitPointsFollowTheRowNumber) {
  EXPECT_EQ(orvek::npc_row_hit_points(0), 60);
  EXPECT_EQ(orvek::npc_row_hit_points(4), 60);
  EXPECT_EQ(orvek::npc_row_hit_points(5), 90);
  EXPECT_EQ(orvek::npc_row_hit_points(7), 90);
  EXPECT_EQ(orvek::npc_row_hit_points(10), 120);
  EXPECT_EQ(orvek::npc_row_hit_points(15), 120);
  EXPECT_EQ(orvek::npc_row_hit_points(21), 90);  // 21 & 15 = 5
  ActorTables t;
  for (int k = 0; k < 22; ++k) t.npcs.push_back(row(k == 21 || k == 7 ? 1 : 2, 0, k == 21 || k == 7 ? 1 : 0));
  t.models = {fixtures::chunk_list({}), fixtures::chunk_list({})};
  Host host;
  const auto w = build_world(host, actor_room(t));
  // The enemy set-up that ends the build registers a work for each present
  // row and mirrors it into the entity: an identity-1 work holds no hit
  // points until its first frame gives it its own.
  for (const std::uint32_t r : {7u, 21u}) {
    const orvek::WorldEntity* e = w->find_entity(orvek::kEntityCharacter, r);
    EXPECT_EQ(e->has_enemy_work, 1) << r;
    EXPECT_EQ(e->hp, 0) << r;
  }
  // The row builder itself gives the row-number hit points: built again,
  // rows 7 and 21 get 90.
  const orvek::AssetView room(w->room_bytes);
  const std::uint64_t npc_table = room.u32(w->room_header_offset + 8);
  orvek::RoomTableCursor cursor;
  cursor.model_table = room.u32(20);
  cursor.texture_table = room.u32(32);
  orvek::RoomActorBuilder builder(*w, cursor, "RM_1000");
  for (const std::uint32_t r : {7u, 21u}) {
    builder.build(orvek::kEntityCharacter, r, npc_table + orvek::kRoomActorRowBytes * r, true);
    EXPECT_EQ(w->find_entity(orvek::kEntityCharacter, r)->hp, 90) << r;
  }
}

Bytes chunk(std::string tag, std::size_t length = 16) {
  Bytes data(length, 0);
  for (std::size_t k = 0; k < tag.size() && k < length; ++k) data[k] = static_cast<std::uint8_t>(tag[k]);
  if (tag.rfind("MDL", 0) == 0) data[6] = 3;  // object count of a model chunk
  return data;
}

// The blocks collect_room_actor_chunks keeps, read back from the record's
// first section: each u32 length and its first four bytes.
std::vector<std::string> kept_tags(const Bytes& record) {
  std::vector<std::string> tags;
  const std::uint32_t section = orvek::AssetView(record).u32(0);
  std::uint64_t at = 4;
  while (at < 4 + section) {
    const std::uint32_t length = orvek::AssetView(record).u32(at);
    if (length == kNone) break;
    tags.emplace_back(reinterpret_cast<const char*>(record.data() + at + 4), 4);
    at += 4 + length;
  }
  return tags;
}

TEST(RoomActors, CollectedChunksDependOnTextures) {
  const Bytes list = fixtures::chunk_list({chunk("SKIN"), chunk("MDL\x80"), chunk("MASK"), chunk("MDLx"), chunk("JUNK")});
  const orvek::AssetView view(list);
  EXPECT_EQ(kept_tags(orvek::collect_room_actor_chunks(view, 0, {0}, true)),
            (std::vector<std::string>{"SKIN", std::string("MDL\x80"), "MASK", "MDLx"}));
  EXPECT_EQ(kept_tags(orvek::collect_room_actor_chunks(view, 0, {0}, false)),
            (std::vector<std::string>{"SKIN", std::string("MDL\x80"), "MASK"}));

  // A zero-length chunk is skipped; the 65th header is never read.
  Bytes skipped = fixtures::chunk_list({Bytes{}, chunk("MDL!")});
  EXPECT_EQ(kept_tags(orvek::collect_room_actor_chunks(orvek::AssetView(skipped), 0, {}, false)),
            (std::vector<std::string>{"MDL!"}));
  Bytes late(64 * 4, 0);
  const Bytes model = fixtures::chunk_list({chunk("MDL!")});
  late.insert(late.end(), model.begin(), model.end());
  EXPECT_EQ(fixtures::error_of([&] { orvek::collect_room_actor_chunks(orvek::AssetView(late), 0, {}, false); }),
            "room actor has no model");

  Bytes longer = fixtures::chunk_list({chunk("MDL!")});
  longer[0] = 0x40;  // 64 bytes announced, 16 there
  EXPECT_EQ(fixtures::error_of([&] { orvek::collect_room_actor_chunks(orvek::AssetView(longer), 0, {}, false); }),
            "binary field outside asset: offset 4, bytes 64, asset size " + std::to_string(longer.size()));
}

TEST(RoomActors, TextureOverridesUseTheRoomAndTheRowNumber) {
  fixtures::TempDir data;
  // One 2 x 2 replacement for texture 0 of object 5 of RM_2010.
  fixtures::write_file(data / "textures/objects/RM_2010/0005/0000.tga",
                       fixtures::tga_exported(2, 2, {0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u}));
  ActorTables t;
  t.objects = with_room_rows({row(700), row(701)});
  t.models = {quad_model(), quad_model()};
  t.bundles = {fixtures::texture_bundle(), fixtures::texture_bundle()};
  Host host;
  const auto w = build_world(host, actor_room(t), data.path(), "RM_2010");
  ASSERT_EQ(w->room_actors.size(), 2u);
  EXPECT_EQ(w->room_actors[0].scene.textures.at(0).width, 4u);  // object 4: as decoded
  EXPECT_EQ(w->room_actors[1].scene.textures.at(0).width, 2u);  // object 5: replaced
}

}  // namespace

// Building the World from a room: the header values, tables and limits it
// reads, the motion table and the initial motions of the characters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/motion_clip.h"
#include "bridge/en01_header.h"
#include "fixtures/expect.h"
#include "fixtures/motion_chunk_list.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/walls.h"
#include "world_room_support.h"

namespace {

using fixtures::ByteWriter;
using fixtures::RoomFileBuilder;
using world_test::build_error;
using world_test::build_world;
using world_test::Bytes;
using world_test::Host;
using world_test::test_room;

Bytes wall_records(std::uint32_t count) {
  ByteWriter w;
  for (std::uint32_t i = 0; i < count; ++i) {
    w.u8(1).u8(i % 8).u8(i % 4).u8(0xFE).u32(0x40 + i);  // floor byte 0xFE: level -2
    w.f32(float(i)).f32(2).f32(3).f32(4).f32(5).f32(6);
    w.u8(1).u8(2).u8(3).u8(4);
  }
  return w.take();
}

TEST(WorldBuild, HeaderValuesAmbientLightWallsAndSpawnsReachTheWorld) {
  const Bytes room = test_room([](RoomFileBuilder& r) {
    const std::uint32_t h = r.room_header_offset();
    r.header_word(2, 77).put_f32(h + 268, 1.5f).put_f32(h + 272, -2.5f);
    r.put_u32(h + 952, 3 | 2 << 8 | 1 << 16 | 0 << 24);
    for (std::uint32_t c = 0; c < 4; ++c)
      for (std::uint32_t k = 0; k < 3; ++k) r.put_f32(h + 956 + 16 * k + 4 * c, float(10 * c + k));
    r.header_section(6, r.append(wall_records(3), 4), 3);
    r.header_section(8, r.append(wall_records(2), 4), 2);
    r.put_f32(h + 280, 123.0f);
    for (std::uint32_t k = 0; k < 32; ++k) r.put_f32(h + 288 + 4 * k, float(k) * 0.5f);
  }, 0x00112233);
  Host host;
  const auto w = build_world(host, room, {}, "RM_1050", 2);
  EXPECT_EQ(w->back_colour[0], 0x00112233u);
  EXPECT_EQ(w->render_texture_room, 1);  // stage 1, room 5
  EXPECT_EQ(w->stage, 1);
  EXPECT_EQ(w->room, 5);
  EXPECT_EQ(w->variant, 0);
  EXPECT_EQ(w->world_mode, 2);
  EXPECT_EQ(w->room_view_values.word, 77u);
  EXPECT_EQ(w->room_view_values.values[0], 1.5f);
  EXPECT_EQ(w->room_view_values.values[1], -2.5f);
  const std::int32_t channels[4] = {3, 2, 1, 0};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(w->ambient_channels.channel[c], channels[c]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(w->ambient_channels.colours[c][k], float(10 * c + k)) << c << k;
  }
  ASSERT_EQ(w->room_walls.size(), 3u);
  EXPECT_EQ(w->room_walls[2].shape, 2u);
  EXPECT_EQ(w->room_walls[2].floor, -2);  // byte 3 keeps its sign
  EXPECT_EQ(w->room_walls[2].attribute, 0x42u);
  EXPECT_EQ(w->room_walls[2].x, 2.0f);
  EXPECT_EQ(w->room_walls[2].tags[3], 4u);
  EXPECT_EQ(w->sound_floors.size(), 2u);
  EXPECT_EQ(w->room_height, 123.0f);
  EXPECT_EQ(w->floor_heights[31], 15.5f);
  ASSERT_EQ(w->lock_points.size(), 1u);
  EXPECT_EQ(w->lock_points[0].x, 5.0f);
  EXPECT_EQ(w->room_cameras.size(), 1u);
  EXPECT_EQ(w->eff.capacity(), orvek::kEffectSlots);
  EXPECT_TRUE(w->particles->owner_callbacks_bound());
  // The last step places the permanent linked effect: effect 1 without a
  // program, hung on the link anchor.
  ASSERT_FALSE(w->eff.empty());
  const orvek::EffectSprite& linked = w->eff[0].sprite;
  EXPECT_EQ(linked.id, 1);
  EXPECT_EQ(linked.lkwkp, &w->link_anchor);
  EXPECT_EQ(linked.flg, 0x240081u);
  EXPECT_EQ(linked.gauge[0], 0xFF);
  EXPECT_EQ(linked.lkono, 1);
  // The room bytes are the World's own copy.
  EXPECT_EQ(w->room_bytes, room);
  EXPECT_NE(w->room_bytes.data(), room.data());
}

TEST(WorldBuild, LimitsRefuseTheRoomWithTheirTexts) {
  const auto header_u32 = [](std::uint32_t field, std::uint32_t value) {
    return [=](RoomFileBuilder& r) { r.put_u32(r.room_header_offset() + field, value); };
  };
  struct Case {
    const char* name;
    std::function<void(RoomFileBuilder&)> add;
    std::string error;
  };
  const std::vector<Case> cases = {
      // The count is refused before the table (far outside the room) is read.
      {"4097 walls", [](RoomFileBuilder& r) { r.header_section(6, 0xFFFFFF00u, 4097); }, "too many collision walls"},
      {"4097 floor areas", [](RoomFileBuilder& r) { r.header_section(8, 0xFFFFFF00u, 4097); },
       "too many sound floor areas"},
      {"1025 event cameras", [&](RoomFileBuilder& r) { header_u32(172, 1025)(r); }, "too many event cameras"},
      {"ambient channel 4", [&](RoomFileBuilder& r) { header_u32(952, 4 << 16)(r); }, "invalid room ambient channel"},
      {"513 room effects", [](RoomFileBuilder& r) { r.header_section(5, 0xFFFFFF00u, 513); },
       "too many original room effects"},
      {"walls outside the room", [](RoomFileBuilder& r) { r.header_section(6, 64, 4000); },
       "binary field outside asset"},
      {"a non-finite room height", [&](RoomFileBuilder& r) { header_u32(280, 0x7F800000u)(r); },
       "nonfinite asset coordinate"},
      {"a non-finite wall", [](RoomFileBuilder& r) {
         Bytes walls = wall_records(1);
         walls[8 + 3] = 0x7F;
         walls[8 + 2] = 0xC0;  // x: a NaN
         r.header_section(6, r.append(walls, 4), 1);
       }, "nonfinite asset coordinate"},
  };
  for (const Case& c : cases) {
    // Padding past the largest count, so that the header summary's coarse
    // check (no count above the file size) lets every count through.
    const std::string error = build_error(test_room([&](RoomFileBuilder& r) {
      r.append(Bytes(8192, 0), 4);
      c.add(r);
    }));
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name << ": " << error;
  }
  // 4096 walls are accepted.
  const Bytes full = test_room([](RoomFileBuilder& r) { r.header_section(6, r.append(wall_records(4096), 4), 4096); });
  Host host;
  EXPECT_EQ(build_world(host, full)->room_walls.size(), 4096u);
}

TEST(WorldBuild, OnlyACheckedRoomNameIsAccepted) {
  for (const char* name : {"RM_12", "../RM_1000", "RM_10000", "rm_1000", ""})
    EXPECT_EQ(build_error(test_room(), {}, name), "invalid decimal room identity") << name;
  EXPECT_EQ(build_error(test_room(), {}, "RM_9370"), "");
}

// A motion table with the given room lists (0: none) after `npc_rows` zero
// library offsets.
std::function<void(RoomFileBuilder&)> motion_table(std::vector<Bytes> lists) {
  return [lists](RoomFileBuilder& r) {
    ByteWriter table;
    for (const Bytes& list : lists) table.u32(list.empty() ? 0 : r.append(list, 4));
    r.file_section(1, r.append(table.bytes(), 4));
  };
}

Bytes mask_chunk_payload(std::uint8_t id, std::uint32_t keys, std::uint32_t stored_keys) {
  ByteWriter w;
  w.u8(id).u8(0).u8(0).u8(0).u32(keys);
  w.raw(fixtures::facial_keys(std::vector<fixtures::FacialKeyBytes>(stored_keys)));
  return w.take();
}

TEST(WorldBuild, RoomMotionsMaskSequencesAndBlocks) {
  const Bytes room = test_room(motion_table(
      {fixtures::motion_chunk_list({fixtures::simple_motion_clip(3, 4), Bytes{}, fixtures::simple_motion_clip(2, 9)})
           .bytes,
       fixtures::chunk_list({mask_chunk_payload(7, 2, 2), mask_chunk_payload(9, 0, 0)}),
       fixtures::chunk_list({Bytes{1, 2, 3}, Bytes{}})}));
  Host host;
  const auto w = build_world(host, room);
  ASSERT_EQ(w->room_motions.size(), 3u);
  EXPECT_EQ(w->room_motions[0].frames, 4u);
  EXPECT_EQ(w->room_motions[1].frames, 0u);  // an empty chunk is an empty motion
  EXPECT_EQ(w->room_motions[2].frames, 9u);
  EXPECT_EQ(w->room_mask_ids, (std::vector<std::uint32_t>{7, 9}));
  ASSERT_EQ(w->room_mask_keys.size(), 2u);
  EXPECT_EQ(w->room_mask_keys[0].size(), 2u);
  EXPECT_TRUE(w->room_mask_keys[1].empty());  // eight bytes with no keys are accepted
  ASSERT_EQ(w->room_blocks.size(), 2u);
  EXPECT_EQ(w->room_blocks[0], (Bytes{1, 2, 3}));
  EXPECT_TRUE(w->room_blocks[1].empty());
  EXPECT_GT(w->motion_budget.used, 0u);

  // More than 256 room motions: the rest of the list is not read.
  std::vector<Bytes> many(300, fixtures::simple_motion_clip(1, 1));
  Bytes list = fixtures::motion_chunk_list(many).bytes;
  Host host2;
  EXPECT_EQ(build_world(host2, test_room(motion_table({list, {}, {}})))->room_motions.size(), 256u);
}

TEST(WorldBuild, BrokenMotionTablesGiveTheirTexts) {
  struct Case {
    const char* name;
    std::vector<Bytes> lists;
    std::string error;
  };
  Bytes keys_beyond = mask_chunk_payload(1, 3, 2);  // three keys announced, two stored
  const std::vector<Case> cases = {
      {"MASK chunk of 7 bytes", {{}, fixtures::chunk_list({Bytes(7, 0)}), {}}, "truncated room MASK sequence"},
      {"MASK keys beyond the chunk", {{}, fixtures::chunk_list({keys_beyond}), {}}, "room MASK keys outside record"},
      {"MASK key count near 2^32", {{}, fixtures::chunk_list({mask_chunk_payload(1, 0xFFFFFFF0u, 0)}), {}},
       "room MASK keys outside record"},
      {"a broken room motion", {fixtures::chunk_list({Bytes{'M', 'T', 'X', 0x20}}), {}, {}},
       "unsupported player motion format"},
      {"a room motion beyond the room", {Bytes{0xF0, 0xFF, 0xFF, 0x00}, {}, {}}, "binary field outside asset"},
  };
  for (const Case& c : cases) {
    const std::string error = build_error(test_room(motion_table(c.lists)));
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name << ": " << error;
  }
}

// Rows of identity-1 characters without models (a chunk list holding only
// an empty chunk) with their status words, and their library.
Bytes npc_room(const std::vector<std::uint16_t>& statuses, const Bytes& library, std::uint16_t identity = 1) {
  return test_room([&](RoomFileBuilder& r) {
    std::vector<fixtures::ActorRow> rows;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
      fixtures::ActorRow row;
      row.identity = identity;
      row.variant = statuses[i];
      rows.push_back(row);
      r.model_entries.push_back(r.append(fixtures::chunk_list({Bytes{}}), 4));
    }
    r.header_section(fixtures::kRoomNpcSection, r.append(fixtures::actor_rows(rows), 4),
                     static_cast<std::uint32_t>(rows.size()));
    const std::uint32_t list = library.empty() ? 0 : r.append(library, 4);
    ByteWriter table;
    for (std::size_t i = 0; i < statuses.size(); ++i) table.u32(list);
    table.u32(0).u32(0).u32(0);
    r.file_section(1, r.append(table.bytes(), 4));
  });
}

// Clips 0 to `count` - 1 of 18 channels; clip 0 is the motion the room
// tables seat.
Bytes identity1_library(std::uint32_t count = 14) {
  std::vector<Bytes> clips;
  for (std::uint32_t c = 0; c < count; ++c) clips.push_back(fixtures::simple_motion_clip(18, 4 + c));
  return fixtures::motion_chunk_list(clips).bytes;
}

TEST(WorldBuild, IdentityOneCharactersStartTheMotionOfTheirStatus) {
  struct Case {
    std::uint16_t status;
    std::uint32_t motion;
    std::int64_t rate;
  };
  const Case cases[] = {{15, 13, 0},      {7, 3, 0x10000},  {12, 2, 0x10000}, {10, 2, 0x10000},
                        {2, 3, 0x10000},  {3, 3, 0x10000},  {6, 3, 0x10000},  {9, 3, 0x10000},
                        {0, 2, 0x10000},  {4, 2, 0x10000},  {11, 2, 0x10000}, {8, 2, 0x10000}};
  // The status's motion is decoded while the World is built, and only it
  // (with clip 0, which the room tables seat after it); a library that ends
  // just before that clip refuses the room naming it.
  for (const Case& c : cases) {
    Host host;
    const auto w = build_world(host, npc_room({c.status}, identity1_library()));
    const orvek::WorldEntity* e = w->find_entity(orvek::kEntityCharacter, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->motion_rate, c.rate) << "status " << c.status;
    std::vector<std::uint32_t> decoded;
    for (const auto& entry : w->enemy_motion_library.at(1).decoded) decoded.push_back(entry.first);
    EXPECT_EQ(decoded, (std::vector<std::uint32_t>{0, c.motion})) << "status " << c.status;
    EXPECT_EQ(build_error(npc_room({c.status}, identity1_library(c.motion))),
              "built-in enemy motion unavailable: identity 1, library -1, clip " + std::to_string(c.motion))
        << "status " << c.status;
  }

  // Then the room tables give each character its native block and seat the
  // block's motion, clip 0 of the library, in its place.
  std::vector<std::uint16_t> statuses;
  for (const Case& c : cases) statuses.push_back(c.status);
  Host host;
  const auto w = build_world(host, npc_room(statuses, identity1_library()));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const orvek::WorldEntity* e = w->find_entity(orvek::kEntityCharacter, static_cast<std::uint32_t>(i));
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e->motion, 0) << "status " << cases[i].status;
    EXPECT_EQ(e->motion_rate, cases[i].rate) << "status " << cases[i].status;
    EXPECT_EQ(e->motion_source, 0);
    EXPECT_EQ(e->motion_on, 1);
    EXPECT_EQ(e->no_model, 1);
    EXPECT_NE(e->work, nullptr);
  }
  // The clips they start are decoded and held by the library.
  EXPECT_EQ(w->enemy_motion_library.at(1).decoded.size(), 4u);  // 0, 2, 3 and 13
  EXPECT_EQ(w->enemy_motion_library.at(1).clips.size(), 14u);
  EXPECT_EQ(w->enemy_motion_library.at(1).budget, &w->motion_budget);
  EXPECT_GT(w->motion_budget.used, 0u);

  // A library that lacks the clip a status asks for refuses the room.
  EXPECT_EQ(build_error(npc_room({15}, fixtures::motion_chunk_list({Bytes{}}).bytes)),
            "built-in enemy motion unavailable: identity 1, library -1, clip 13");
}

TEST(WorldBuild, IdentityFourCharactersGetANativeBlockAndTheirMotion) {
  std::vector<Bytes> clips(50);
  clips[47] = fixtures::simple_motion_clip(18, 8);
  clips[49] = fixtures::simple_motion_clip(18, 12);
  const Bytes library = fixtures::motion_chunk_list(clips).bytes;
  Host host;
  const auto w = build_world(host, npc_room({0, 3, 1}, library, 4));
  const std::int32_t motions[] = {47, 49, 49};
  for (std::uint32_t i = 0; i < 3; ++i) {
    const orvek::WorldEntity* e = w->find_entity(orvek::kEntityCharacter, i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->motion, motions[i]) << i;
    EXPECT_EQ(e->motion_rate, 0x10000);
    EXPECT_EQ(e->motion_source, 0);
    EXPECT_EQ(e->motion_on, 1);
    ASSERT_NE(e->work, nullptr);
    EXPECT_EQ(e->hp, 1) << "the first word of the block's state view";
  }
  EXPECT_EQ(w->enemy_motion_library.at(4).decoded.size(), 2u);

  // Without their clips the characters cannot start; a clip of the library
  // that claims "MTN" must hold its motion header.
  EXPECT_NE(build_error(npc_room({0}, fixtures::motion_chunk_list(std::vector<Bytes>(48)).bytes, 4)), "");
  std::vector<Bytes> broken = clips;
  broken.push_back(Bytes{'M', 'T', 'N', 0x10, 0xF0, 0x00, 0, 0, 0, 0, 0, 0});
  const std::string error = build_error(npc_room({0}, fixtures::motion_chunk_list(broken).bytes, 4));
  EXPECT_TRUE(error.starts_with("binary relative offset outside asset") ||
              error.starts_with("binary field outside asset"))
      << error;

  // Sub-player characters are posed by events; others are not.
  Host host2;
  const auto sub = build_world(host2, npc_room({0}, {}, 40));
  EXPECT_EQ(sub->find_entity(orvek::kEntityCharacter, 0)->event_pose, 1);
  Host host3;
  const auto other = build_world(host3, npc_room({0}, {}, 53));
  EXPECT_EQ(other->find_entity(orvek::kEntityCharacter, 0)->event_pose, 0);
}

// A game mode the world was built with changes nothing; another one re-reads
// the enemy records for it and resets each identity-4 block for the room
// where its character stands, on the character's motion and frame.
TEST(WorldBuild, TheEn01ModeResetsTheNativeBlocksOnlyWhenItChanges) {
  std::vector<Bytes> clips(50);
  clips[47] = fixtures::simple_motion_clip(18, 8);
  clips[49] = fixtures::simple_motion_clip(18, 12);
  Host host;
  const auto w = build_world(host, npc_room({0, 3}, fixtures::motion_chunk_list(clips).bytes, 4), {}, "RM_1000", 1);
  orvek::WorldEntity& moved = *w->find_entity(orvek::kEntityCharacter, 0);
  orvek::WorldEntity& idle = *w->find_entity(orvek::kEntityCharacter, 1);
  auto* block = static_cast<ORVEK_EN01*>(moved.work.get());
  auto* idle_block = static_cast<ORVEK_EN01*>(idle.work.get());
  moved.position = {12, 3, -4};
  moved.draw_yaw = 0x2345;
  moved.motion_clock = 0x30000;
  moved.hp = idle.hp = 50;
  block->header.mtn_rate = idle_block->header.mtn_rate = 7;
  idle.idle_timer_on = 1;

  w->set_en01_mode(1);  // the mode of the build
  EXPECT_EQ(block->header.mtn_rate, 7);
  EXPECT_EQ(moved.hp, 50);

  w->set_en01_mode(2);
  EXPECT_EQ(w->world_mode, 2);
  EXPECT_EQ(w->en01_mode, 1);  // the room's enemy records read for the special variant
  EXPECT_EQ(block->header.x, 12.0f);
  EXPECT_EQ(block->header.y, 3.0f);
  EXPECT_EQ(block->header.z, -4.0f);
  EXPECT_EQ(block->header.ang, 0x2345);
  EXPECT_EQ(block->header.mode, 0u);  // the character's variant
  EXPECT_EQ(block->header.mtn_no, 47u);
  EXPECT_EQ(block->header.frm_no, 0x30000);
  EXPECT_EQ(block->header.mtn_rate, 0x10000);
  EXPECT_EQ(moved.hp, 1) << "the first word of the block's state view";
  // A character whose idle timer runs keeps its block as it was.
  EXPECT_EQ(idle_block->header.mtn_rate, 7);
  EXPECT_EQ(idle.hp, 50);
}

TEST(WorldBuild, EnemyLibrariesAreListedOncePerIdentityAndBounded) {
  // Two rows of identity 6 name different lists: the first one is kept.
  const Bytes two = test_room([](RoomFileBuilder& r) {
    std::vector<fixtures::ActorRow> rows(2);
    rows[0].identity = rows[1].identity = 6;
    rows[0].flags = rows[1].flags = 0;  // not built: no model entries
    r.header_section(fixtures::kRoomNpcSection, r.append(fixtures::actor_rows(rows), 4), 2);
    const std::uint32_t a = r.append(fixtures::motion_chunk_list({Bytes{}, Bytes{}}).bytes, 4);
    const std::uint32_t b = r.append(fixtures::motion_chunk_list({Bytes{}}).bytes, 4);
    ByteWriter table;
    table.u32(a).u32(b).u32(0).u32(0).u32(0);
    r.file_section(1, r.append(table.bytes(), 4));
  });
  Host host;
  const auto w = build_world(host, two);
  ASSERT_EQ(w->enemy_motion_library.count(6), 1u);
  EXPECT_EQ(w->enemy_motion_library.at(6).clips.size(), 2u);
  EXPECT_TRUE(w->find_entity(orvek::kEntityCharacter, 0) == nullptr);

  // 1023 clips are a library; a 1024th that does not end it is refused.
  const auto library_room = [](std::uint32_t clips) {
    return test_room([clips](RoomFileBuilder& r) {
      fixtures::ActorRow row;
      row.flags = 0;
      row.identity = 6;
      r.header_section(fixtures::kRoomNpcSection, r.append(fixtures::actor_rows({row}), 4), 1);
      const std::uint32_t list = r.append(fixtures::motion_chunk_list(std::vector<Bytes>(clips)).bytes, 4);
      ByteWriter table;
      table.u32(list).u32(0).u32(0).u32(0);
      r.file_section(1, r.append(table.bytes(), 4));
    });
  };
  Host host2;
  EXPECT_EQ(build_world(host2, library_room(1023))->enemy_motion_library.at(6).clips.size(), 1023u);
  EXPECT_EQ(build_error(library_room(1024)), "unterminated enemy motion library");
}

TEST(WorldBuild, SharedMotionBudgetRefusesBeforeDecoding) {
  const Bytes clip = fixtures::simple_motion_clip(4, 10);
  std::uint64_t own = 0;
  const std::uint64_t one = [&] {
    orvek::SharedMotionBudget probe{0, ~std::uint64_t(0), "x"};
    orvek::decode_player_motion(orvek::AssetView(clip), own, probe);
    return probe.used;
  }();
  ASSERT_GT(one, 0u);
  orvek::SharedMotionBudget budget{0, 2 * one, "over budget"};
  std::uint64_t asset = 0;
  orvek::decode_player_motion(orvek::AssetView(clip), asset, budget);
  orvek::decode_player_motion(orvek::AssetView(clip), asset, budget);
  EXPECT_EQ(budget.used, 2 * one);
  EXPECT_EQ(fixtures::error_of([&] { orvek::decode_player_motion(orvek::AssetView(clip), asset, budget); }),
            "over budget");
  EXPECT_EQ(budget.used, 2 * one);  // a refused clip costs nothing
  // A clip that fails after its charge costs nothing either.
  Bytes broken = clip;
  broken.resize(broken.size() - 4);
  orvek::SharedMotionBudget roomy{0, 10 * one, "over budget"};
  EXPECT_THROW(orvek::decode_player_motion(orvek::AssetView(broken), asset, roomy), std::runtime_error);
  EXPECT_EQ(roomy.used, 0u);
  // The World's budget is far above a room's clips and below a gigabyte.
  EXPECT_GE(orvek::kMaxWorldMotionBytes, std::uint64_t(256) << 20);
  EXPECT_LT(orvek::kMaxWorldMotionBytes, std::uint64_t(1) << 30);

  // A library clip charged to a budget that is spent is refused with it.
  orvek::EnemyMotionLibrary library;
  library.clips.push_back({0, static_cast<std::uint32_t>(clip.size())});
  orvek::SharedMotionBudget spent{0, one - 1, "room motions exceed the world's decode budget"};
  library.budget = &spent;
  EXPECT_EQ(fixtures::error_of([&] { library.decoded_clip(0, orvek::AssetView(clip)); }),
            "room motions exceed the world's decode budget");
  EXPECT_TRUE(library.decoded.empty());
}

}  // namespace

/*
 * Builds actor records from a model block list, a node count and texture bundle offsets, then
 * checks the bytes by position. A record is a run of sections, each behind a u32 length: model
 * blocks, one motion, curves, then the textures. The first two are read at fixed offsets from the
 * front, the texture sections by counting back from the end. The last test feeds a record to the
 * player asset loader, so the layout is also checked against its consumer.
 */
#include "world/room_actor_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assets/player_asset.h"
#include "fixtures/expect.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/sample_players.h"

namespace {

using fixtures::error_of;
using orvek::AssetView;
using orvek::Bytes;

// Copies the bytes because the offsets need not be aligned (14, 18 and 22 are used below). Nothing
// checks the range: at + 4 must not pass the end of b.
std::uint32_t u32_at(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// A model block list of one block of `size` bytes.
Bytes one_block(std::size_t size) {
  fixtures::ByteWriter w;
  // No terminator is written here; the builder adds it. A size of 6 gives 10 bytes in and a first
  // section of 14.
  w.u32(static_cast<std::uint32_t>(size)).raw(Bytes(size, 0x5A));
  return w.take();
}

TEST(RoomActorRecord, SectionsOfARecordWithoutTextures) {
  const struct {
    std::uint16_t nodes;
    // Grows by 8 bytes a node from a base of 28: 28 + 8 * 30 = 268.
    std::uint32_t motion_bytes;
  } cases[] = {{0, 28}, {1, 36}, {30, 268}};
  for (const auto& c : cases) {
    const Bytes record = orvek::build_room_actor_record(AssetView(), one_block(6), c.nodes, {});
    // Section 1: the block behind its length, then the terminator.
    ASSERT_EQ(u32_at(record, 0), 4u + 6u + 4u);
    EXPECT_EQ(u32_at(record, 14), 0xFFFFFFFFu);
    // Section 2: one motion behind its length, then the terminator.
    EXPECT_EQ(u32_at(record, 18), 4 + c.motion_bytes + 4);
    EXPECT_EQ(u32_at(record, 22), c.motion_bytes) << c.nodes;
    EXPECT_EQ(std::string(record.begin() + 26, record.begin() + 29), "MTN");
    // Curves: none; textures: one empty section.
    const std::size_t tail = record.size() - 12;
    // The last 12 bytes must start right behind the motion's terminator. With 0 nodes that is 26 +
    // 28 + 4 = 58, in a record of 70 bytes.
    EXPECT_EQ(tail, 26 + c.motion_bytes + 4);
    EXPECT_EQ(u32_at(record, tail), 4u);
    EXPECT_EQ(u32_at(record, tail + 4), 0xFFFFFFFFu);
    EXPECT_EQ(u32_at(record, tail + 8), 0u);
  }
}

// Room bytes holding a bundle of `records` palette-list records with empty
// payloads, then its end record, at offset 64.
Bytes room_with_bundle(std::uint32_t records, bool end) {
  fixtures::ByteWriter w;
  w.zeros(64);
  // A record is 32 bytes: tag, payload size, 24 bytes of zeros. With a payload size of 0 the next
  // one follows directly.
  for (std::uint32_t r = 0; r < records; ++r) w.text("PLI").u8(0).u32(0).zeros(24);
  if (end) w.u32(0xFFFFFFFFu).zeros(28);
  return w.take();
}

TEST(RoomActorRecord, TextureSectionsCopyBundlesUpToTheirEnd) {
  const struct {
    const char* name;
    std::uint32_t records;
    bool end;
    std::uint64_t offset;
    // Bytes behind the length field, which is not counted. The limit of 4096 records includes the
    // end record, so 4095 records and their end still fit.
    std::uint64_t expected_length;
  } cases[] = {
      {"end record included", 3, true, 64, 4 * 32},
      {"only the end record", 0, true, 64, 32},
      {"offset 0 is an empty section", 3, true, 0, 0},
      {"4096 records: cut before the end", 4096, true, 64, 4096 * 32},
      {"4097 records: cut after 4096", 4097, true, 64, 4096 * 32},
      {"4095 records keep their end", 4095, true, 64, 4096 * 32},
  };
  for (const auto& c : cases) {
    const Bytes room = room_with_bundle(c.records, c.end);
    const Bytes record = orvek::build_room_actor_record(AssetView(room), {}, 1, {c.offset});
    // The only texture section closes the record, so its length field lies 4 bytes before its
    // data.
    const std::size_t at = record.size() - 4 - c.expected_length;
    EXPECT_EQ(u32_at(record, at), c.expected_length) << c.name;
    EXPECT_TRUE(std::equal(record.begin() + at + 4, record.end(), room.begin() + c.offset)) << c.name;
  }
  // Several offsets give one section each, in order.
  const Bytes room = room_with_bundle(2, true);
  const Bytes record = orvek::build_room_actor_record(AssetView(room), {}, 1, {64, 0, 96});
  // Read from the back: offset 96 skips one record and leaves 64 bytes, offset 0 adds just a
  // length, and offset 64 gives all 96 bytes.
  EXPECT_EQ(u32_at(record, record.size() - 4 - 64), 64u);
  EXPECT_EQ(u32_at(record, record.size() - 8 - 64), 0u);
  EXPECT_EQ(u32_at(record, record.size() - 12 - 64 - 96), 96u);
}

TEST(RoomActorRecord, BundlesLeavingTheRoomThrow) {
  // A payload size that runs past the room bytes.
  fixtures::ByteWriter w;
  // The header at 8 ends at 40, the base from which the 1000 payload bytes are measured.
  w.zeros(8).text("TIM2").u32(1000).zeros(24);
  const Bytes big = w.take();
  EXPECT_EQ(error_of([&] { orvek::build_room_actor_record(AssetView(big), {}, 1, {8}); }),
            "binary relative offset outside asset: base 40, offset 1000, asset size 40");
  // An end record cut short.
  const Bytes cut = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
  // The marker at 4 is readable, but the end record counts as a full 32 bytes and only 6 remain.
  EXPECT_EQ(error_of([&] { orvek::build_room_actor_record(AssetView(cut), {}, 1, {4}); }),
            "binary field outside asset: offset 4, bytes 32, asset size 10");
  // A bundle offset outside the room.
  EXPECT_EQ(error_of([&] { orvek::build_room_actor_record(AssetView(cut), {}, 1, {12}); }),
            "binary field outside asset: offset 12, bytes 4, asset size 10");
}

TEST(RoomActorRecord, CharacterChunksLoadAsAPlayerAsset) {
  const fixtures::MeshModel model = fixtures::sample_player_model();
  fixtures::ByteWriter blocks;
  for (const Bytes& block : {fixtures::mask_block(fixtures::sample_player_mask()),
                             fixtures::skin_block(fixtures::sample_player_skin()), fixtures::mdl_block(model)})
    blocks.u32(static_cast<std::uint32_t>(block.size())).raw(block);
  // The room holds the character's texture bundle somewhere in its bytes.
  fixtures::ByteWriter room;
  room.zeros(100).raw(fixtures::texture_bundle(0x80102030u)).zeros(50);
  const Bytes room_bytes = room.take();

  for (const bool textured : {false, true}) {
    const std::vector<std::uint64_t> offsets = textured ? std::vector<std::uint64_t>{100} : std::vector<std::uint64_t>{};
    const Bytes record = orvek::build_room_actor_record(AssetView(room_bytes), blocks.bytes(),
                                                        static_cast<std::uint16_t>(model.nodes.size()), offsets);
    const orvek::PlayerAsset asset(record, false);
    ASSERT_EQ(asset.motions.size(), 1u) << textured;
    ASSERT_TRUE(asset.motions[0].has_value());
    EXPECT_EQ(asset.motions[0]->frames, 1u);
    EXPECT_TRUE(asset.motions[0]->positions.empty() || asset.motions[0]->positions[0].empty());
    EXPECT_EQ(asset.rest_poses.size(), fixtures::kSampleNodes);
    EXPECT_NE(asset.face, nullptr);
    EXPECT_FALSE(asset.skin.empty());
    EXPECT_TRUE(asset.translation_curves.empty());
    // Without offsets the record still ends in one zero-length texture section, which has to load
    // as no texture set.
    EXPECT_EQ(asset.textures.size(), textured ? 1u : 0u);
  }
}

}  // namespace

// Skinned room models as player model records: the image of the SKIN block
// and the room behind it, the motions of the model's chunk list and its
// texture bundle, and a record the player asset decoder takes.
#include "world/room_model_block.h"

#include <gtest/gtest.h>

#include "assets/player_asset.h"
#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/motion_chunk_list.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/room_actor_models.h"
#include "fixtures/sample_players.h"

namespace {

using fixtures::ByteWriter;
using fixtures::error_of;
using orvek::AssetView;
using orvek::Bytes;

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The empty motion of n nodes, as the record's only motion.
Bytes empty_motion(std::uint16_t n) {
  ByteWriter w;
  w.text("MTN").u8(0x80).u16(16).u16(n).u32(8u * n).u32(0xFFFFFFFF);
  for (std::uint16_t i = 0; i < n; ++i) w.u32(0xFFFFFFFF).u32(0xFFFFFFFF);
  w.u32(0).u32(1).u32(3);
  return w.take();
}

// What follows a record's image: the terminator, the motion section with the
// empty motion, no curves and one empty texture section.
void record_tail(ByteWriter& w, std::uint16_t n) {
  const Bytes motion = empty_motion(n);
  w.u32(0xFFFFFFFF);
  w.u32(static_cast<std::uint32_t>(4 + motion.size() + 4)).u32(static_cast<std::uint32_t>(motion.size())).raw(motion);
  w.u32(0xFFFFFFFF);
  w.u32(4).u32(0xFFFFFFFF).u32(0);
}

TEST(RoomModelBlock, ImageAndRecordOfABlockWithRoomBehindIt) {
  // Six bytes of something, then the block: L = 8 ("SKIN" and four payload
  // bytes), the word 0x11223344, a model chunk whose node count is 3, and two
  // bytes of the room after it.
  ByteWriter room;
  room.raw({9, 9, 9, 9, 9, 9});
  room.u32(8).text("SKIN").u32(0xA0B0C0D0).u32(0x11223344);
  room.text("MDL").u8(0x80).u16(16).u16(3).u32(0).u32(0).u8(0x77).u8(0x78);

  ByteWriter expected;
  expected.u32(4 + 12 + 4 + 16 + 2 + 4);  // section 1: the image itself
  expected.u32(12).text("SKIN").u32(0xA0B0C0D0).u32(0x11223344);
  expected.u32(18).text("MDL").u8(0x80).u16(16).u16(3).u32(0).u32(0).u8(0x77).u8(0x78);
  record_tail(expected, 3);

  EXPECT_EQ(orvek::extract_room_model_block(AssetView(room.bytes()), 6, 0), expected.bytes());
}

TEST(RoomModelBlock, ImageEdges) {
  // L = 0: the first word is 4 and only the trailing word comes before R.
  ByteWriter empty_block;
  empty_block.u32(0).u32(0x55667788).text("MDL").u8(0).u16(0).u16(1).u32(0).u32(0);
  ByteWriter empty_image;
  empty_image.u32(4).u32(0x55667788).u32(16).text("MDL").u8(0).u16(0).u16(1).u32(0).u32(0);
  EXPECT_EQ(orvek::room_model_image(AssetView(empty_block.bytes()), 0), empty_image.bytes());

  // A block that ends the room: R = 0 and the image ends with the trailing
  // word and the zero length; the record cannot read a node count there.
  ByteWriter at_end;
  at_end.u32(4).text("SKIN").u32(0xCAFEF00D);
  ByteWriter end_image;
  end_image.u32(8).text("SKIN").u32(0xCAFEF00D).u32(0);
  EXPECT_EQ(orvek::room_model_image(AssetView(at_end.bytes()), 0), end_image.bytes());
  EXPECT_TRUE(starts_with(error_of([&] { orvek::extract_room_model_block(AssetView(at_end.bytes()), 0, 0); }),
                          "binary field outside asset: offset "));

  // A block or its word reaching past the room.
  for (const std::uint32_t length : {5u, 0xFFFFFFF0u}) {
    ByteWriter past;
    past.u32(length).text("SKIN").u32(1);
    EXPECT_TRUE(starts_with(error_of([&] { orvek::room_model_image(AssetView(past.bytes()), 0); }),
                            "binary field outside asset: offset "))
        << length;
  }
  EXPECT_TRUE(starts_with(error_of([] { orvek::room_model_image(AssetView(), 0); }),
                          "binary field outside asset: offset "));
}

TEST(RoomModelBlock, TheMotionSectionHoldsTheChunkListsClips) {
  // Clips 0 and 3 are motions; 1 is empty and 2 is not a motion clip.
  const Bytes a = fixtures::simple_motion_clip(2, 3);
  const Bytes b = fixtures::simple_motion_clip(1, 2);
  const Bytes other = {'X', 'Y', 'Z', 0, 1, 2, 3, 4};
  ByteWriter room;
  room.zeros(4).raw(fixtures::motion_chunk_list({a, {}, other, b}).bytes);

  const Bytes record = orvek::build_motion_library(AssetView(room.bytes()), Bytes{1, 2, 3, 4}, 7, {4});
  ByteWriter expected;
  expected.u32(8).raw({1, 2, 3, 4}).u32(0xFFFFFFFF);
  expected.u32(static_cast<std::uint32_t>(4 + a.size() + 4 + 4 + 4 + b.size() + 4));
  expected.u32(static_cast<std::uint32_t>(a.size())).raw(a).u32(0).u32(0);
  expected.u32(static_cast<std::uint32_t>(b.size())).raw(b).u32(0xFFFFFFFF);
  expected.u32(4).u32(0xFFFFFFFF).u32(0);
  EXPECT_EQ(record, expected.bytes());

  // Lists and clips that leave the room, and a clip whose header does.
  Bytes bad_header = a;
  bad_header[8] = 0xF0;  // the motion header offset
  ByteWriter bad_clip;
  bad_clip.raw(fixtures::motion_chunk_list({bad_header}).bytes);
  ByteWriter long_clip;
  long_clip.u32(0x10000).raw(a);
  const struct {
    const char* name;
    Bytes room;
    std::uint64_t list;
  } cases[] = {
      {"list past the room", room.bytes(), 4096},
      {"clip longer than the room", long_clip.bytes(), 0},
      {"clip header outside the clip", bad_clip.bytes(), 0},
  };
  for (const auto& c : cases) {
    const std::string error = error_of([&] { orvek::build_motion_library(AssetView(c.room), {}, 1, {c.list}); });
    EXPECT_TRUE(starts_with(error, "binary relative offset outside asset: base ")) << c.name << ": " << error;
  }
}

TEST(RoomModelBlock, TheSampleSkinnedObjectDecodesWithItsMotionsAndTextures) {
  const fixtures::SampleRoomActors sample = fixtures::sample_room_actors();
  const AssetView room(sample.room);
  const orvek::PlayerAsset asset(
      orvek::extract_room_model_block(room, sample.skinned_block, sample.skinned_motions, sample.skinned_bundle), false);
  EXPECT_EQ(asset.rest_poses.size(), fixtures::kSampleNodes);
  EXPECT_FALSE(asset.skin.empty());
  ASSERT_EQ(asset.motions.size(), 3u);
  EXPECT_TRUE(asset.has_motion(0));
  EXPECT_FALSE(asset.motions[1].has_value());
  EXPECT_EQ(asset.motion_frames(2), 6u);
  EXPECT_EQ(asset.textures.size(), 1u);

  // Without a list the model keeps one empty motion; without a bundle it has
  // no textures of its own.
  const orvek::PlayerAsset bare(orvek::extract_room_model_block(room, sample.skinned_block, 0), false);
  ASSERT_EQ(bare.motions.size(), 1u);
  EXPECT_EQ(bare.motion_frames(0), 1u);
  EXPECT_TRUE(bare.textures.empty());
}

TEST(RoomModelBlock, AppendU32LittleEndian) {
  Bytes bytes{7};
  EXPECT_EQ(orvek::append_u32_le(bytes, 0x0A0B0C0Du), 0x0A0B0C0Du);
  EXPECT_EQ(bytes, (Bytes{7, 0x0D, 0x0C, 0x0B, 0x0A}));
}

TEST(RoomModelBlock, ByteSlices) {
  const Bytes bytes{1, 2, 3, 4, 5};
  struct Case {
    std::uint64_t offset, length;
    Bytes expected;
  };
  for (const Case& c : {Case{0, 5, bytes}, Case{1, 3, {2, 3, 4}}, Case{5, 0, {}}, Case{4, 1, {5}}}) {
    EXPECT_EQ(orvek::asset_byte_slice(bytes, c.offset, c.length), c.expected) << c.offset << "+" << c.length;
  }
  struct Bad {
    std::uint64_t offset, length;
  };
  for (const Bad& c : {Bad{0, 6}, Bad{5, 1}, Bad{6, 0}, Bad{1, ~0ull}, Bad{~0ull, 2}}) {
    EXPECT_TRUE(starts_with(error_of([&] { orvek::asset_byte_slice(bytes, c.offset, c.length); }),
                            "binary field outside asset: offset "))
        << c.offset << "+" << c.length;
  }
}

}  // namespace

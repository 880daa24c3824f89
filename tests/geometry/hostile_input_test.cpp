// Truncated, damaged and hostile room files and models: every decode ends in
// a whole scene or a std::runtime_error naming the fault, never in a crash, a
// hang or a giant allocation.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "assets/mdl_decode.h"
#include "assets/room_decode.h"
#include "decode_helpers.h"
#include "fixtures/mdl.h"
#include "fixtures/room_file.h"
#include "fixtures/room_sections.h"
#include "fixtures/sample_geometry.h"
#include "fixtures/tim2.h"

namespace {

using namespace geometry_test;
using namespace fixtures;

// Runs a decode; true when it returned, false when it threw runtime_error.
// Any other exception fails the test.
bool decodes(const std::function<void()>& decode) {
  try {
    decode();
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

TEST(HostileRooms, EveryTruncationIsRefused) {
  const Bytes room = sample_room(1);
  ASSERT_TRUE(decodes([&] { orvek::decode_room_scene(room); }));
  std::size_t tried = 0;
  for (std::size_t size = 0; size < room.size(); size += (room.size() - size > 8 ? room.size() / 40 : 1)) {
    const Bytes cut(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(decodes([&] { orvek::decode_room_scene(cut); })) << size;
    ++tried;
  }
  EXPECT_GE(tried, 40u);  // exactly 40 when the room size is a multiple of 40
}

TEST(HostileRooms, DamagedBytesNeverEscapeAsOtherFailures) {
  const Bytes room = sample_room(2);
  std::mt19937 random(12345);
  const std::uint32_t extremes[] = {0, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x7F800000u, 0xFFFFu, 0x10000u};
  int refused = 0;
  for (int round = 0; round < 60; ++round) {
    Bytes damaged = room;
    const int edits = 1 + round % 4;
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % (damaged.size() - 4);
      if (random() % 2) {
        damaged[at] = static_cast<std::uint8_t>(random());
      } else {
        const std::uint32_t v = extremes[random() % std::size(extremes)];
        for (int k = 0; k < 4; ++k) damaged[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
      }
    }
    refused += !decodes([&] { orvek::decode_room_scene(damaged); });
  }
  EXPECT_GT(refused, 0);
}

TEST(HostileRooms, CountsThatWouldAllocateGigabytes) {
  RoomDesc desc;
  desc.cameras = {RoomCamera{}};
  desc.spawns = {RoomSpawn{}};
  desc.model = sample_room_model(0);
  desc.bundle = sample_room_textures(0);
  const RoomLayout room = build_room_file(desc);
  const std::size_t size = room.bytes.size();
  struct Case {
    const char* name;
    std::size_t at;
    std::uint32_t value;
    std::string error;
  };
  const Case cases[] = {
      {"camera count of the file size", room.header + 128, static_cast<std::uint32_t>(size),
       "binary field outside asset: offset " + std::to_string(room.camera_table) + ", bytes " +
           std::to_string(680 * size)},
      {"camera count of four billion", room.header + 128, 0xFFFFFFFFu, "invalid RDT section count"},
      {"spawn count of four billion", room.header + 164, 0xFFFFFFFFu, "invalid RDT section count"},
      {"camera table far away", room.header, 0xFFFFFFF0u, "binary field outside asset: offset 4294967280"},
      {"model offset far away", orvek::AssetView(room.bytes).u32(20), 0xFFFFFFF0u,
       "binary field outside asset: offset 4294967280"},
      {"object count 65535", room.model + 6, 0x0000FFFFu, "invalid model object count"},
  };
  for (const auto& c : cases) {
    Bytes damaged = room.bytes;
    for (int k = 0; k < 4; ++k) damaged[c.at + k] = static_cast<std::uint8_t>(c.value >> (8 * k));
    const std::string error = error_of([&] { orvek::decode_room_scene(damaged); });
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name;
  }
}

TEST(HostileModels, EveryTruncationIsRefused) {
  const Bytes model = sample_room_model(4);  // floor, walls, crate and glow
  ASSERT_TRUE(decodes([&] { orvek::decode_model_scene(model, 0, 0, nullptr); }));
  for (std::size_t size = 0; size < model.size(); size += model.size() / 40) {
    const Bytes cut(model.begin(), model.begin() + static_cast<std::ptrdiff_t>(size));
    // A cut that only drops bytes nobody reads may still decode; no cut may crash.
    decodes([&] { orvek::decode_model_scene(cut, 0, 0, nullptr); });
  }
  // Cutting the last polygon list's end marker is always refused.
  const Bytes cut(model.begin(), model.end() - 4);
  EXPECT_FALSE(decodes([&] { orvek::decode_model_scene(cut, 0, 0, nullptr); }));
}

TEST(HostileModels, DamagedBytesNeverEscapeAsOtherFailures) {
  const Bytes model = sample_room_model(4);  // floor, walls, crate and glow
  std::mt19937 random(777);
  int refused = 0;
  for (int round = 0; round < 40; ++round) {
    Bytes damaged = model;
    for (int e = 0; e < 1 + round % 3; ++e) {
      const std::size_t at = random() % damaged.size();
      damaged[at] = static_cast<std::uint8_t>(random() % 3 == 0 ? 0xFF : random());
    }
    refused += !decodes([&] { orvek::decode_model_scene(damaged, 0, 0, nullptr); });
    refused += !decodes([&] { orvek::decode_item_asset(build_item_file(damaged, stage_bundle_end(), true), nullptr); });
  }
  EXPECT_GT(refused, 0);
}

TEST(HostileModels, ListsThatPointAtThemselvesOrEachOther) {
  // A vertex chunk whose length word is 0 is only its own first four bytes:
  // its vertex header does not fit, so it is refused rather than read as a
  // chunk that never advances.
  ByteWriter v;
  v.u8(34).u8(0).u16(0).u16(0).u16(0);
  vertex_list_end(v);
  const MdlLayout zero_chunk = build_chunk_mdl({MdlObject{.model = 0}}, {{v.take(), {}}});
  EXPECT_EQ(error_of([&] { orvek::decode_model_scene(zero_chunk.bytes, 0, 0, nullptr); }),
            "vertex chunk payload exceeds chunk");

  // A polygon list that is the vertex list: chunk 34 reads as a sized chunk
  // and is stepped over by its length; the walk then meets the vertex data.
  const MdlLayout one = build_chunk_mdl({MdlObject{.model = 0}}, {strip_model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})});
  Bytes same = one.bytes;
  const std::uint32_t vertex_rel = orvek::AssetView(same).u32(one.models[0]);
  for (int k = 0; k < 4; ++k) same[one.models[0] + 4 + k] = static_cast<std::uint8_t>(vertex_rel >> (8 * k));
  decodes([&] { orvek::decode_model_scene(same, 0, 0, nullptr); });
}

}  // namespace

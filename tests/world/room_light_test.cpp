/*
 * Checks the reader that turns a room's stored light records into RoomLight values, for both the
 * room light table and the cut light table. The tests build a room in memory with a light table
 * whose offset and count are written into the room header, run the reader on it and compare the
 * resulting vector or the error text. The reader appends to the caller's vector, so several tests
 * start from a vector that already holds lights. The last test runs the same reader on the sample
 * rooms.
 */
#include "world/room_light.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "fixtures/event_camera_bytes.h"
#include "fixtures/expect.h"
#include "fixtures/room_file.h"
#include "fixtures/sample_room_events.h"

namespace {

using fixtures::error_of;
using fixtures::float_bits;
using fixtures::RoomLightBytes;
using orvek::AssetView;
using orvek::Bytes;
using orvek::RoomLight;

constexpr float kLightLargest = std::numeric_limits<float>::max();

// A light with a distinct value in every field.
RoomLightBytes full_light() {
  // Each float array starts at its own multiple of ten, so a wrong value names its source: 32
  // where 12 is expected means values_b[2] was read in place of values_a[2].
  RoomLightBytes l;
  l.flags = 3;
  l.words = {13, 2, 1, 4, 5, 6};
  for (int k = 0; k < 9; ++k) l.values_a[k] = 10.0f + float(k);
  l.values_d = {20.0f, 21.0f, 22.0f};
  l.values_b = {30.0f, 31.0f, 32.0f, 33.0f, 34.0f};
  l.cut_word_b = 0xB0B0;
  l.cut_word_a = 0xA0A0;
  l.values_e = {40.0f, 41.0f, 42.0f, 43.0f, 44.0f, 45.0f};
  l.values_c = {50.0f, 51.0f, 52.0f};
  l.values_f = {60.0f, 61.0f};
  l.codes = {70, 71, 72};
  return l;
}

// A room with `lights` as the table of `table` (its header fields set), or
// the stored count when given.
Bytes room_with_lights(const orvek::RoomLightTable& table, const std::vector<RoomLightBytes>& lights,
                       std::optional<std::uint32_t> count = {}) {
  // The records are appended first because the header needs the offset that append returns. A
  // count above lights.size() announces records that were never stored, which is how the bounds
  // test gets a table running past the room's end.
  fixtures::RoomFileBuilder room;
  const std::uint32_t h = room.room_header_offset();
  room.put_u32(h + static_cast<std::uint32_t>(table.offset_field), room.append(fixtures::room_light_table(lights)));
  room.put_u32(h + static_cast<std::uint32_t>(table.count_field),
               count ? *count : static_cast<std::uint32_t>(lights.size()));
  return room.build();
}

std::vector<RoomLight> read(const Bytes& room, const orvek::RoomLightTable& table) {
  std::vector<RoomLight> lights;
  // The header offset comes from a fresh builder, so this relies on the offset being the same for
  // every room passed in.
  orvek::read_room_lights(AssetView(room), fixtures::RoomFileBuilder().room_header_offset(), table, lights);
  return lights;
}

// N is deduced from the field itself, so comparing the result with a literal list also checks the
// array's declared length.
template <std::size_t N>
std::vector<float> values(const float (&a)[N]) {
  return std::vector<float>(a, a + N);
}

TEST(RoomLights, RecordFieldsComeFromTheirOffsets) {
  for (const bool cut : {false, true}) {
    const orvek::RoomLightTable& table = cut ? orvek::kCutLightTable : orvek::kRoomLightTable;
    // Five lights are needed because the reader changes the flags of the first four in the room
    // table; row 4 is the first one that keeps its stored 3 in both tables.
    const std::vector<RoomLight> lights = read(room_with_lights(table, {full_light(), full_light(), full_light(),
                                                                        full_light(), full_light()}), table);
    ASSERT_EQ(lights.size(), 5u);
    const RoomLight& l = lights[4];
    EXPECT_EQ(l.flags, 3u) << cut;
    EXPECT_EQ(std::vector<std::uint32_t>(l.words, l.words + 6), (std::vector<std::uint32_t>{13, 2, 1, 4, 5, 6}));
    EXPECT_EQ(values(l.values_a), (std::vector<float>{10, 11, 12, 13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(values(l.values_b), (std::vector<float>{30, 31, 32, 33, 34}));
    EXPECT_EQ(values(l.values_c), (std::vector<float>{50, 51, 52}));
    EXPECT_EQ(values(l.values_d), (std::vector<float>{20, 21, 22}));
    EXPECT_EQ(values(l.values_e), (std::vector<float>{40, 41, 42, 43, 44, 45}));
    EXPECT_EQ(values(l.values_f), (std::vector<float>{60, 61}));
    EXPECT_EQ(std::vector<std::uint32_t>(l.codes, l.codes + 3), (std::vector<std::uint32_t>{70, 71, 72}));
    // full_light sets none of these four fields, so they are checked against fixed values.
    EXPECT_EQ(l.loaded, 1);
    EXPECT_EQ(l.spare, 0u);
    EXPECT_EQ(l.tail, 0);
    EXPECT_EQ(l.tail_word, 0u);
    // The two state words are read in the cut light table only.
    EXPECT_EQ(l.cut_word_a, cut ? 0xA0A0u : 0u);
    EXPECT_EQ(l.cut_word_b, cut ? 0xB0B0u : 0u);
  }
}

TEST(RoomLights, FirstFourRoomLightsStartStopped) {
  std::vector<RoomLightBytes> table(6, full_light());
  // With only bit 1 set, stopping a light leaves 0. Both tables get the same records, so a
  // difference in the result comes from the table description alone.
  for (RoomLightBytes& l : table) l.flags = 2;
  const std::vector<RoomLight> room_lights = read(room_with_lights(orvek::kRoomLightTable, table), orvek::kRoomLightTable);
  const std::vector<RoomLight> cut_lights = read(room_with_lights(orvek::kCutLightTable, table), orvek::kCutLightTable);
  for (std::size_t row = 0; row < 6; ++row) {
    EXPECT_EQ(room_lights[row].flags, row < 4 ? 0u : 2u) << row;
    EXPECT_EQ(cut_lights[row].flags, 2u) << row;
  }
}

// NaN and infinity become the largest finite float with the sign of the input: 0xFFC00000, a NaN
// with its sign bit set, gives -kLightLargest. Finite values, including the largest one, pass
// unchanged.
TEST(RoomLights, FloatsAreClampedByTheSignBit) {
  const struct {
    std::uint32_t bits;
    float expected;
  } cases[] = {
      {0x7FC00000u, kLightLargest}, {0xFFC00000u, -kLightLargest}, {0x7F800000u, kLightLargest}, {0xFF800000u, -kLightLargest},
      {0x7F7FFFFFu, kLightLargest}, {float_bits(-2.5f), -2.5f},
  };
  for (const auto& c : cases) {
    RoomLightBytes light = full_light();
    // The raw bits take the place of the 10.0 that full_light puts in values_a[0], so a NaN
    // reaches the record with its sign bit intact.
    light.value_28_bits = c.bits;
    const std::vector<RoomLight> lights = read(room_with_lights(orvek::kRoomLightTable, {light}), orvek::kRoomLightTable);
    EXPECT_EQ(float_bits(lights[0].values_a[0]), float_bits(c.expected)) << std::hex << c.bits;
    // The neighbouring float must keep its value when the one before it is clamped.
    EXPECT_EQ(lights[0].values_a[1], 11.0f);
  }
}

// The limits are inclusive: 128 cut lights and 1024 room lights still load, one more is refused.
// An empty table is not an error.
TEST(RoomLights, CountLimitsPerTable) {
  const struct {
    const orvek::RoomLightTable* table;
    std::uint32_t count;
    std::string error;
  } cases[] = {
      {&orvek::kCutLightTable, 128, "(no error)"},
      {&orvek::kCutLightTable, 129, "too many room lights"},
      {&orvek::kRoomLightTable, 1024, "(no error)"},
      {&orvek::kRoomLightTable, 1025, "too many room lights"},
      {&orvek::kRoomLightTable, 0, "(no error)"},
  };
  for (const auto& c : cases) {
    // All c.count records are really stored, so 129 or 1025 fails on the limit and not on missing
    // bytes.
    const Bytes room = room_with_lights(*c.table, std::vector<RoomLightBytes>(c.count, full_light()));
    std::vector<RoomLight> lights(2);  // lights already in the destination stay first
    EXPECT_EQ(error_of([&] {
                orvek::read_room_lights(AssetView(room), fixtures::RoomFileBuilder().room_header_offset(), *c.table,
                                        lights);
              }),
              c.error)
        << c.count;
    // A refused table leaves the two earlier lights alone; an accepted one adds exactly count, so
    // 128 gives 130.
    EXPECT_EQ(lights.size(), c.error == "(no error)" ? 2 + c.count : 2u) << c.count;
  }
}

TEST(RoomLights, RecordsOutsideTheRoomAppendNothing) {
  // Three records stored, four announced: the check covers the whole table.
  const Bytes room = room_with_lights(orvek::kRoomLightTable, {full_light(), full_light(), full_light()}, 4);
  std::vector<RoomLight> lights(1);
  const std::string error = error_of([&] {
    orvek::read_room_lights(AssetView(room), fixtures::RoomFileBuilder().room_header_offset(), orvek::kRoomLightTable,
                            lights);
  });
  // The table is the last thing in the room, so it starts 3 * 224 = 672 bytes before the end,
  // while four announced records need 4 * 224 = 896.
  EXPECT_EQ(error, "binary field outside asset: offset " + std::to_string(room.size() - 3 * 224) + ", bytes 896, asset size " +
                       std::to_string(room.size()));
  EXPECT_EQ(lights.size(), 1u);
}

TEST(RoomLights, SampleRoomsCarryTheirFixtureLights) {
  for (std::uint32_t index : {0u, 3u, 8u, 17u, 204u}) {
    const Bytes room = fixtures::sample_room(index);
    const std::vector<RoomLight> lights = read(room, orvek::kRoomLightTable);
    const std::vector<RoomLight> cut = read(room, orvek::kCutLightTable);
    const auto expected = fixtures::sample_room_lights(index);
    // This must stop the test on a mismatch, since the loop below indexes expected by the size of
    // lights.
    ASSERT_EQ(lights.size(), expected.size()) << index;
    EXPECT_GE(lights.size(), 4u);
    EXPECT_LE(lights.size(), 8u);
    EXPECT_EQ(cut.size(), fixtures::sample_cut_lights(index).size()) << index;
    EXPECT_LE(cut.size(), 8u);
    for (std::size_t i = 0; i < lights.size(); ++i) {
      EXPECT_EQ(lights[i].words[0], expected[i].words[0]);
      // The first four rows have bit 1 clear and the later ones keep it, the same rule as in
      // FirstFourRoomLightsStartStopped.
      EXPECT_EQ(lights[i].flags, i < 4 ? 1u : 3u);
    }
    EXPECT_EQ(lights[1].words[2], 1u);  // follows the player
  }
}

}  // namespace

/*
 * Builds rooms in memory, parses them with read_event_cameras and checks the cameras or the error
 * that comes back. The helpers form a chain: full_key makes a key, camera_of groups keys into a
 * camera, room_with_cameras writes the table and its two header fields, and read hands the bytes
 * to the reader. The tests go from field placement through the key count range, non-finite floats
 * and table bounds to the sample rooms, which are compared with their fixtures. Failures are
 * matched by message text, so rewording an error in the reader breaks tests here.
 */
#include "world/event_camera.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "fixtures/event_camera_bytes.h"
#include "fixtures/expect.h"
#include "fixtures/room_file.h"
#include "fixtures/sample_room_events.h"

namespace {

using fixtures::error_of;
using fixtures::EventCameraBytes;
using fixtures::EventKeyBytes;
using fixtures::float_bits;
using orvek::AssetView;
using orvek::Bytes;
using orvek::EventCamera;

constexpr float kLargest = std::numeric_limits<float>::max();
// Held as bit patterns because the sign of a NaN matters to the reader and a NaN compares unequal
// even to itself. The top bit decides the clamp side: 0x7FC00000 becomes the largest float,
// 0xFFC00001 its negative.
constexpr std::uint32_t kCameraNaN = 0x7FC00000u, kNegativeNaN = 0xFFC00001u, kInfinity = 0x7F800000u,
                        kNegativeInfinity = 0xFF800000u;

// A key with a distinct value in every field the reader takes.
EventKeyBytes full_key() {
  // The values are picked to expose misreads. Angles 0xF000 and 0x8001 have the top bit set, so a
  // signed read would turn them negative; the mask words run from 0x01010101 to 0x08080808, so a
  // swapped or shifted word shows. The floats are exact in binary, which lets the tests compare
  // them with EXPECT_EQ.
  EventKeyBytes key;
  key.fog_flags = 0x0108;
  key.frames = 45;
  key.position = {12.5f, -300.25f, 7.0f};
  key.angle = {0xF000, 0x8001, 0x0123};
  key.fov = 0x2C00;
  for (int k = 0; k < 8; ++k) key.object_mask[k] = 0x01010101u * std::uint32_t(k + 1);
  key.light_mask = {0x80000000u, 0x00000001u, 0x12345678u, 0xFFFFFFFFu};
  key.fog_colour = 0x00A0B0C0u;
  key.fog_a_bits = float_bits(1500.0f);
  key.fog_b_bits = float_bits(-9000.5f);
  key.lock = {6, 1, 0xFFFF};
  key.lock_offset = {0.5f, 12.5f, -3.0f};
  return key;
}

EventCameraBytes camera_of(std::vector<EventKeyBytes> keys, std::uint16_t link = 0) {
  EventCameraBytes camera;
  camera.link = link;
  camera.keys = std::move(keys);
  return camera;
}

// A room whose event camera table holds the records (header fields at
// H + 52 and H + 172), or the stored count when given.
Bytes room_with_cameras(const std::vector<EventCameraBytes>& cameras, std::optional<std::uint32_t> count = {}) {
  // The stored count is independent of the table, so a test can claim more cameras than the bytes
  // hold. The header offset is the builder's own, and the table's position is known only once
  // append returns it.
  fixtures::RoomFileBuilder room;
  const std::uint32_t h = room.room_header_offset();
  room.put_u32(h + 52, room.append(fixtures::event_camera_table(cameras)));
  room.put_u32(h + 172, count ? *count : static_cast<std::uint32_t>(cameras.size()));
  return room.build();
}

std::vector<EventCamera> read(const Bytes& room) {
  // The offset comes from a fresh builder, not from the room passed in, so this works only while
  // every room, the sample rooms included, has its header at that same place.
  return orvek::read_event_cameras(AssetView(room), fixtures::RoomFileBuilder().room_header_offset());
}

TEST(EventCameras, KeysTakeEveryFieldOfTheirSlot) {
  EventKeyBytes second = full_key();
  second.frames = 1;
  second.position = {-1.0f, -2.0f, -3.0f};
  // The second key differs in frames and position, so a wrong step from key to key would show.
  // Link 3 names no camera in this one-camera room: the reader keeps links as stored and does not
  // check them.
  const Bytes room = room_with_cameras({camera_of({full_key(), second}, 3)});
  const std::vector<EventCamera> cameras = read(room);
  ASSERT_EQ(cameras.size(), 1u);
  ASSERT_EQ(cameras[0].keys.size(), 2u);
  EXPECT_EQ(cameras[0].link, 3u);
  const orvek::EventCameraKey& k = cameras[0].keys[0];
  EXPECT_EQ(k.x, 12.5f);
  EXPECT_EQ(k.y, -300.25f);
  EXPECT_EQ(k.z, 7.0f);
  EXPECT_EQ(k.angle_x, 0xF000);  // u16 widened, never sign-extended
  EXPECT_EQ(k.angle_y, 0x8001);
  EXPECT_EQ(k.angle_z, 0x0123);
  EXPECT_EQ(k.fov, 0x2C00);
  for (int w = 0; w < 8; ++w) EXPECT_EQ(k.object_mask[w], 0x01010101u * std::uint32_t(w + 1)) << w;
  // The record supplies eight mask words but the key has room for sixteen; the upper half must
  // stay zero.
  for (int w = 8; w < 16; ++w) EXPECT_EQ(k.object_mask[w], 0u) << w;
  EXPECT_EQ(k.key_word_a, 0x0108u);
  EXPECT_EQ(k.key_word_b, 45u);
  // The extra parentheses keep the commas inside the braces and template arguments from splitting
  // the macro's arguments.
  EXPECT_EQ((std::array<std::uint32_t, 4>{k.light_mask[0], k.light_mask[1], k.light_mask[2], k.light_mask[3]}),
            (std::array<std::uint32_t, 4>{0x80000000u, 1u, 0x12345678u, 0xFFFFFFFFu}));
  EXPECT_EQ(k.key_word_c, 0x00A0B0C0u);
  EXPECT_EQ(k.key_value_a, 1500.0f);
  EXPECT_EQ(k.key_value_b, -9000.5f);
  EXPECT_EQ((std::array<std::uint32_t, 3>{k.key_colour[0], k.key_colour[1], k.key_colour[2]}),
            (std::array<std::uint32_t, 3>{6, 1, 0xFFFF}));
  EXPECT_EQ((std::array<float, 3>{k.key_vector[0], k.key_vector[1], k.key_vector[2]}),
            (std::array<float, 3>{0.5f, 12.5f, -3.0f}));
  // The rest of the camera head keeps the default camera.
  EXPECT_EQ(k.projection_a, 0.05f);
  EXPECT_EQ(k.projection_b, 0.0f);
  EXPECT_EQ(k.center_x, 320.0f);
  EXPECT_EQ(k.center_y, 240.0f);
  EXPECT_EQ(k.distance, 0.0f);
  EXPECT_EQ(k.flags, 0);
  EXPECT_EQ(k.fog_color, 0u);
  EXPECT_EQ(cameras[0].keys[1].key_word_b, 1u);
  EXPECT_EQ(cameras[0].keys[1].x, -1.0f);
}

TEST(EventCameras, KeyCountMustBeOneToSixteen) {
  const struct {
    std::uint16_t count;
    std::string error;
  } cases[] = {
      {0, "invalid event camera key count"},
      {1, "(no error)"},
      {16, "(no error)"},
      {17, "invalid event camera key count"},
      {0xFFFF, "invalid event camera key count"},
  };
  for (const auto& c : cases) {
    EventCameraBytes camera;
    // Only sixteen keys are ever supplied, while key_count stores the raw number. For 17 and
    // 0xFFFF the two disagree on purpose, so the error must come from the count itself.
    camera.keys.assign(std::min<std::size_t>(c.count, 16), full_key());
    camera.key_count = c.count;
    const Bytes room = room_with_cameras({camera});
    EXPECT_EQ(error_of([&] { read(room); }), c.error) << c.count;
    if (c.error == "(no error)") {
      EXPECT_EQ(read(room).at(0).keys.size(), c.count);
    }
  }
}

TEST(EventCameras, FogValuesAreClampedByTheirSignAndPositionsMustBeFinite) {
  const struct {
    std::uint32_t bits;
    float expected;
  } clamps[] = {
      {kCameraNaN, kLargest}, {kNegativeNaN, -kLargest}, {kInfinity, kLargest}, {kNegativeInfinity, -kLargest},
      {float_bits(-0.0f), -0.0f}, {0x00000001u, 1.4e-45f},
  };
  // Both fog values go through the same clamp, hence the same bits in each. Negative zero and the
  // smallest denormal are finite and must pass unchanged.
  for (const auto& c : clamps) {
    EventKeyBytes key = full_key();
    key.fog_a_bits = c.bits;
    key.fog_b_bits = c.bits;
    const std::vector<EventCamera> cameras = read(room_with_cameras({camera_of({key})}));
    // Compared as bits because -0.0f == 0.0f would hide a lost sign.
    EXPECT_EQ(float_bits(cameras[0].keys[0].key_value_a), float_bits(c.expected)) << std::hex << c.bits;
    EXPECT_EQ(float_bits(cameras[0].keys[0].key_value_b), float_bits(c.expected)) << std::hex << c.bits;
  }
  // Position and lock offset are refused, not clamped.
  EventKeyBytes bad_position = full_key();
  bad_position.position[1] = std::numeric_limits<float>::infinity();
  EventKeyBytes bad_lock = full_key();
  bad_lock.lock_offset[2] = std::numeric_limits<float>::quiet_NaN();
  // The bad key comes second, after a good one, so checking just the first key of a camera would
  // not pass.
  for (const EventKeyBytes& key : {bad_position, bad_lock})
    EXPECT_EQ(error_of([&] { read(room_with_cameras({camera_of({full_key(), key})})); }),
              "nonfinite asset coordinate");
}

TEST(EventCameras, TableLimitsAndBounds) {
  // Serves as the reference for the table offset and asset size in the expected message below. The
  // room with the false count of 2 differs from it only in that header field, so both numbers
  // carry over.
  const Bytes one = room_with_cameras({camera_of({full_key()})});
  const std::uint64_t h = fixtures::RoomFileBuilder().room_header_offset();
  std::uint32_t table;
  // Header field H + 52 holds the table's offset, the start of the range named in the error. A
  // camera record takes 2056 bytes, so two of them give the 4112 in the message.
  std::memcpy(&table, one.data() + h + 52, 4);
  // Too many cameras is refused before the table is looked at.
  EXPECT_EQ(error_of([&] { read(room_with_cameras({}, 1025)); }), "too many event cameras");
  // A count the bytes cannot hold fails on the whole table, before any record.
  EXPECT_EQ(error_of([&] { read(room_with_cameras({camera_of({full_key()})}, 2)); }),
            "binary field outside asset: offset " + std::to_string(table) + ", bytes 4112, asset size " +
                std::to_string(one.size()));
  // 1024 is the highest count accepted, so this gets past the limit and fails on the table's
  // bounds instead. The first 29 characters are enough to tell the two errors apart.
  EXPECT_EQ(error_of([&] { read(room_with_cameras({}, 1024)); }).substr(0, 29), "binary field outside asset: o");
  // No cameras at all.
  EXPECT_TRUE(read(room_with_cameras({})).empty());
}

TEST(EventCameras, SampleRoomsCarryTheirFixtureCameras) {
  for (std::uint32_t index : {0u, 1u, 2u, 5u, 100u, 204u}) {
    const Bytes room = fixtures::sample_room(index);
    const std::vector<EventCamera> cameras = read(room);
    const std::vector<EventCameraBytes> expected = fixtures::sample_room_event_cameras(index);
    ASSERT_EQ(cameras.size(), expected.size()) << index;
    // Also guards the cameras.back() call at the end of the loop body, which needs a non-empty
    // list.
    ASSERT_GE(cameras.size(), 1u);
    ASSERT_LE(cameras.size(), 3u);
    for (std::size_t c = 0; c < cameras.size(); ++c) {
      EXPECT_EQ(cameras[c].link, expected[c].link);
      ASSERT_EQ(cameras[c].keys.size(), expected[c].keys.size());
      for (std::size_t k = 0; k < cameras[c].keys.size(); ++k) {
        EXPECT_EQ(cameras[c].keys[k].key_word_b, expected[c].keys[k].frames);
        EXPECT_EQ(cameras[c].keys[k].key_colour[0], expected[c].keys[k].lock[0]);
        EXPECT_EQ(cameras[c].keys[k].x, expected[c].keys[k].position[0]);
      }
    }
    // The last camera links to itself.
    EXPECT_EQ(cameras.back().link, cameras.size()) << index;
  }
}

}  // namespace

#pragma once
// Room event cameras: keyframed camera flights that event commands switch to.
// A room's table holds 2056-byte records of up to 16 keys of 128 bytes; each
// key is a SceneCamera with the event words that drive fog, cut lights and
// the look-at lock of the flight.
#include <cstdint>
#include <vector>

#include "assets/asset_view.h"
#include "assets/scene.h"

namespace orvek {

struct EventCameraKey : SceneCamera {
  std::uint32_t key_word_b = 0;        // frames of this key
  std::uint32_t key_colour[3] = {};    // lock record: kind, index, node
  float key_vector[3] = {};            // lock offset
  std::uint32_t light_mask[4] = {};    // cut light i: bit 0x80000000 >> (i & 31) of word i >> 5
  std::uint32_t key_word_a = 0;        // fog flags
  std::uint32_t key_word_c = 0;        // fog colour 0xRRGGBB
  float key_value_a = 0;               // the two fog values
  float key_value_b = 0;
};

struct EventCamera {
  std::vector<EventCameraKey> keys;
  std::uint32_t link = 0;              // 0 stop at the last key, else the 1-based camera that follows
};

inline constexpr std::uint64_t kEventCameraRecordBytes = 2056;
inline constexpr std::uint64_t kEventCameraKeyBytes = 128;
inline constexpr std::uint32_t kMaxEventCameraKeys = 16;
inline constexpr std::uint32_t kMaxEventCameras = 1024;

// Room header fields of the table: offset at H + 52, count at H + 172.
inline constexpr std::uint64_t kEventCameraOffsetField = 52;
inline constexpr std::uint64_t kEventCameraCountField = 172;

// One 2056-byte record at `record`. Throws "invalid event camera key count"
// for a count outside 1..16, "nonfinite asset coordinate" for a position or
// lock offset that is not finite, and the bounded-read errors.
EventCamera decode_event_camera(AssetView room, std::uint64_t record);

// The room's event camera table, from the header at `header`. Throws "too
// many event cameras" above 1024 records and the bounded-read error when the
// records leave the room bytes, before any record is decoded.
std::vector<EventCamera> read_event_cameras(AssetView room, std::uint64_t header);

}  // namespace orvek

#pragma once
// Room lights: the room light table (lgtp) and the cut light table, whose bit
// 1 of `flags` each event camera key sets or clears. Both hold 224-byte
// records; every float is clamped rather than refused, so a damaged light
// never stops a room from loading.
#include <cstdint>
#include <vector>

#include "assets/asset_view.h"

namespace orvek {

struct RoomLight {
  std::uint32_t flags = 0;        // bit 0 on, bit 1 running
  std::uint32_t words[6] = {};    // type, speed, link kind, link index, link node, spare
  std::uint32_t cut_word_a = 0;   // phase
  float values_a[9] = {};         // position, link offset, direction
  float values_b[5] = {};         // base colour, range a, range b
  float values_c[3] = {};         // current colour
  std::uint8_t loaded = 0;
  std::uint32_t cut_word_b = 0;   // state
  std::uint32_t spare = 0;
  float values_d[3] = {};
  float values_e[6] = {};         // current position and direction
  std::uint32_t codes[3] = {};
  float values_f[2] = {};         // current ranges
  std::uint8_t tail = 0;
  std::uint32_t tail_word = 0;
};

inline constexpr std::uint64_t kRoomLightRecordBytes = 224;

// Where a light table lies in the room header and how it is read.
struct RoomLightTable {
  std::uint64_t offset_field;     // u32 table offset at H + offset_field
  std::uint64_t count_field;      // u32 count at H + count_field
  std::uint32_t limit;            // most records the table may hold
  bool cut_lights;                // the cut table reads its two state words and keeps row flags
};

inline constexpr RoomLightTable kRoomLightTable{4, 132, 1024, false};
inline constexpr RoomLightTable kCutLightTable{60, 180, 128, true};

// One 224-byte record at `record`.
RoomLight decode_room_light(AssetView room, std::uint64_t record, bool cut_light);

// Appends the table's lights to `lights`, or throws and appends nothing:
// "too many room lights" above the table's limit, the bounded-read error when
// the records leave the room bytes. In the room light table, rows 0 to 3
// have bit 1 of `flags` cleared.
void read_room_lights(AssetView room, std::uint64_t header, const RoomLightTable& table, std::vector<RoomLight>& lights);

}  // namespace orvek

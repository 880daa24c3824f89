/*
 * Turns the light tables of a room file into RoomLight values. The table reader takes offset and
 * count from the header, refuses a count above the table's limit, then decodes row by row through
 * the record decoder. The same code serves both tables; the cut_lights flag decides whether the
 * two cut words are read.
 */
#include "world/room_light.h"

#include <stdexcept>

#include "world/asset_float_clamped.h"

namespace orvek {
namespace {

template <std::size_t N>
void read_floats(AssetView room, std::uint64_t at, float (&out)[N]) {
  for (std::size_t k = 0; k < N; ++k) out[k] = asset_float_clamped(room, at + 4 * k);
}

}  // namespace

RoomLight decode_room_light(AssetView room, std::uint64_t record, bool cut_light) {
  room.check(record, kRoomLightRecordBytes);
  RoomLight light;
  light.flags = room.u32(record);
  for (int k = 0; k < 6; ++k) light.words[k] = room.u32(record + 4 + 4 * k);
  // For the room light table both cut words stay 0.
  if (cut_light) light.cut_word_a = room.u32(record + 120);
  read_floats(room, record + 28, light.values_a);
  read_floats(room, record + 76, light.values_b);
  read_floats(room, record + 172, light.values_c);
  light.loaded = 1;
  if (cut_light) light.cut_word_b = room.u32(record + 116);
  read_floats(room, record + 64, light.values_d);
  read_floats(room, record + 136, light.values_e);
  for (int k = 0; k < 3; ++k) light.codes[k] = room.u32(record + 200 + 4 * k);
  read_floats(room, record + 184, light.values_f);
  return light;
}

void read_room_lights(AssetView room, std::uint64_t header, const RoomLightTable& table, std::vector<RoomLight>& lights) {
  const std::uint32_t offset = room.u32(header + table.offset_field);
  const std::uint32_t count = room.u32(header + table.count_field);
  if (count > table.limit) throw std::runtime_error("too many room lights");
  // The limit keeps this product small: 1024 * 224 = 229376 bytes at most for the room light
  // table.
  room.check(offset, kRoomLightRecordBytes * count);
  // Rows gather here first, so a record that throws leaves the caller's list untouched.
  std::vector<RoomLight> read;
  read.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    read.push_back(decode_room_light(room, offset + kRoomLightRecordBytes * i, table.cut_lights));
    // Rows 0 to 3 of the room light table start with bit 1 (running) clear.
    if (!table.cut_lights && i < 4) read.back().flags &= ~2u;
  }
  lights.insert(lights.end(), read.begin(), read.end());
}

}  // namespace orvek

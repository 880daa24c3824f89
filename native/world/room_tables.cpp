/*
 * Copies the route zones and route table out of a room file and checks the ranges of its motion
 * blobs and area tables. Counts and offsets come from the file itself, so a range is checked
 * before its bytes are used, and a bad one throws.
 */
#include "world/room_tables.h"

namespace orvek {

RouteTables read_route_tables(AssetView room, std::uint64_t header) {
  RouteTables tables;
  const std::uint32_t zones = room.u32(header + kRouteZoneCountField);
  if (zones == 0 || zones > kMaxRouteZones) return tables;

  const std::uint64_t zone_table = room.u32(header + kRouteZoneTableField);
  const std::uint64_t route_table = room.u32(header + kRouteTableField);
  const std::uint64_t cells = std::uint64_t{zones} * zones;
  // The copy below uses raw pointers with no bounds test, so both ranges must pass first. Three
  // zones need 108 and 9 bytes.
  room.check(zone_table, std::uint64_t{zones} * kRoomRecordBytes);
  room.check(route_table, cells);

  tables.next_zone.assign(room.data + route_table, room.data + route_table + cells);
  tables.zones.reserve(zones);
  for (std::uint64_t k = 0; k < zones; ++k)
    tables.zones.push_back(read_compact_wall(room, zone_table + k * kRoomRecordBytes).to_wall());
  return tables;
}

void check_motion_blobs(AssetView room, std::span<const EnemyClip> blobs) {
  for (const EnemyClip& blob : blobs) {
    if (blob.length == 0) continue;
    motion_block_frames(room.sub(blob.offset, blob.length));
  }
}

void check_area_tables(AssetView room, std::uint64_t header) {
  // Held in 64 bits so that a huge count times 36 cannot wrap.
  const std::uint64_t first_count = room.u32(header + kFirstAreaCountField);
  const std::uint64_t second_count = room.u32(header + kSecondAreaCountField);
  room.check(room.u32(header + kFirstAreaTableField), first_count * kRoomRecordBytes);
  room.check(room.u32(header + kSecondAreaTableField), second_count * kRoomRecordBytes);
}

}  // namespace orvek

#pragma once
// The parts of a room header that drive the enemies, read and checked over
// the room file's bytes: the route zones and the route table that enemy path
// finding walks, the MTN header walk over the characters' motion blobs, and
// the range checks of the two 36-byte area tables. Every read is bounded;
// each function returns a whole result or throws the bounded view's text
// ("binary field outside asset: offset ...", "binary relative offset outside
// asset: base ...") or "nonfinite asset coordinate".
#include <cstdint>
#include <span>
#include <vector>

#include "assets/asset_view.h"
#include "world/collision_wall.h"
#include "world/enemy_motion_library.h"

namespace orvek {

// Room header fields, as offsets from the room header. Table offsets read
// from them are offsets into the room file.
inline constexpr std::uint64_t kEnemyTableField = 8;        // u32: one 36-byte record per enemy index
inline constexpr std::uint64_t kFirstAreaTableField = 28;   // the interaction records
inline constexpr std::uint64_t kSecondAreaTableField = 32;
inline constexpr std::uint64_t kRouteZoneTableField = 40;   // rutp: rut_n records of 36 bytes
inline constexpr std::uint64_t kRouteTableField = 44;       // ruttp: rut_n x rut_n bytes
inline constexpr std::uint64_t kEnemyCountField = 136;
inline constexpr std::uint64_t kFirstAreaCountField = 156;
inline constexpr std::uint64_t kSecondAreaCountField = 160;
inline constexpr std::uint64_t kRouteZoneCountField = 168;  // rut_n

inline constexpr std::uint64_t kRoomRecordBytes = 36;
inline constexpr std::uint64_t kEnemyVariantByte = 9;       // of an enemy record
inline constexpr std::uint32_t kMaxRouteZones = 256;

struct RouteTables {
  std::vector<CollisionWall> zones;  // in file order
  Bytes next_zone;                   // zones x zones bytes, row-major
};

// The route zones and the route table of the room header at `header`. Both
// are empty when the zone count is 0 or above 256: such a room simply has no
// routes.
RouteTables read_route_tables(AssetView room, std::uint64_t header);

// Every blob of non-zero length must lie inside the room; one that starts
// with "MTN" must keep its header's relative offsets inside the blob. Other
// blobs are passed over. Nothing is kept.
void check_motion_blobs(AssetView room, std::span<const EnemyClip> blobs);

// The two area tables (counts at header 156 and 160, offsets at 28 and 32)
// must lie inside the room.
void check_area_tables(AssetView room, std::uint64_t header);

}  // namespace orvek

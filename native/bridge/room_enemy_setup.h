#pragma once
// Enemy works made outside the room's enemy list.
#include <cstdint>

namespace orvek {

class World;

// Hatches up to three moth eggs from the player (stflg 0x8000000,
// 0x10000000, 0x20000000 for eggs 0, 1, 2) as enemy works of id 27 in the
// world's extra entities; needs the world's event interpreter. The stflg
// bits are left for the caller.
void gkCheckMothEgg(World& world);

// The room enemy list in the room bytes: the entry count (room header +
// 136) and the list's offset (room header + 8), 36 bytes per entry.
inline constexpr std::uint64_t kEnemyListOffsetField = 8;
inline constexpr std::uint64_t kEnemyListCountField = 136;
inline constexpr std::uint64_t kEnemyListEntryBytes = 36;

}  // namespace orvek

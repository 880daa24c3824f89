#pragma once
// Floor levels of a room: its floor height table lists the heights of the
// levels -2 to 29 (level L at entry L + 2), and a height lies on the highest
// listed level it has reached.
#include <cstdint>
#include <span>

#include "world/collision_wall.h"

namespace orvek {

inline constexpr std::int32_t kLowestFloorLevel = -2;
inline constexpr std::int32_t kHighestFloorLevel = 29;

// The level of height y: the last of the entries 0 to 30 whose height y has
// reached, where an entry of 0.0 counts only for level 0; 0 when none is
// reached (a NaN reaches none). Entry 31 is never examined.
inline std::int32_t floor_level_of(std::span<const float, 32> table, float y) {
  std::int32_t level = 0;
  for (std::int32_t j = 0; j <= 30; ++j) {
    const float h = table[static_cast<std::size_t>(j)];
    if ((j == 2 || h != 0.0f) && h <= y) level = j - 2;
  }
  return level;
}

// Whether a level has an entry in the table.
inline bool floor_level_listed(std::int32_t level) {
  return level >= kLowestFloorLevel && level <= kHighestFloorLevel;
}

// Floor attribute bit of an area: an exclusive area answers at once when the
// caller asks for the first exclusive match, and is passed over otherwise.
inline constexpr std::uint32_t kFloorAreaExclusive = 0x1;
// Shape of a floor area among the interaction records.
inline constexpr std::uint32_t kFloorAreaShape = 1;

// The floor attribute at x, z on a level over the room's floor areas
// (the attribute is their last parameter word) and then the push areas (their
// kind byte), starting from 0: every matching area that is not exclusive
// replaces the result. Both ends of each extent are inside.
std::uint32_t floor_attribute_in(std::span<const CollisionWall> areas, std::span<const CompactWall> push_areas,
                                 std::int32_t level, float x, float z, bool first_exclusive);

}  // namespace orvek

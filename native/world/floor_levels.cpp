// Floor levels and floor attributes: on which level a point lies, what kind
// of floor lies under it, and the player's height on its level.
#include "world/floor_levels.h"

#include <optional>

#include "world/world.h"

namespace orvek {
namespace {

// The corner's y is not tested: height is settled by comparing floor with level. A NaN x or z
// fails every comparison and so lies in no area.
bool area_holds(std::uint32_t flags, std::uint32_t shape, std::int32_t floor, const NJS_VECTOR& corner,
                float width, float depth, std::int32_t level, float x, float z) {
  if (!(flags & kWallActive) || shape != kFloorAreaShape || floor != level) return false;
  return x <= corner.x + width && x >= corner.x && z >= corner.z && z <= corner.z + depth;
}

// One list's pass: the exclusive answer, when one ends the search.
template <typename Area, typename AttributeOf>
std::optional<std::uint32_t> scan_areas(std::span<const Area> areas, std::int32_t level, float x, float z,
                                        bool first_exclusive, std::uint32_t& result, AttributeOf attribute_of) {
  // The last matching non-exclusive area wins. With matching attributes 0x10, 0x20 and 0x41 in
  // that order, first_exclusive answers 0x41, otherwise the result is 0x20.
  for (const Area& a : areas) {
    if (!area_holds(a.flags, a.shape, a.floor, {a.x, a.y, a.z}, a.width, a.depth, level, x, z)) continue;
    if (!(a.attribute & kFloorAreaExclusive)) {
      result = attribute_of(a);
    } else if (first_exclusive) {
      return attribute_of(a);
    }
  }
  return std::nullopt;
}

}  // namespace

std::uint32_t floor_attribute_in(std::span<const CollisionWall> areas, std::span<const CompactWall> push_areas,
                                 std::int32_t level, float x, float z, bool first_exclusive) {
  // Both passes share result, so a match among the push areas replaces one from the room's areas,
  // while an exclusive room area can answer before the push areas are looked at.
  std::uint32_t result = 0;
  if (auto found = scan_areas(areas, level, x, z, first_exclusive, result,
                              [](const CollisionWall& a) { return a.tags[3]; }))
    return *found;
  if (auto found = scan_areas(push_areas, level, x, z, first_exclusive, result,
                              [](const CompactWall& a) { return std::uint32_t{a.tags[0]}; }))
    return *found;
  return result;
}

std::int32_t World::floor_level(const NJS_VECTOR& point) const { return floor_level_of(floor_heights, point.y); }

std::uint32_t World::floor_attribute_at(std::int32_t level, float x, float z, bool first_exclusive) const {
  // Both vectors must outlive the call below, which sees them only through spans.
  const std::vector<CollisionWall> areas = interaction_records();
  const std::vector<CompactWall> push_areas = push_blocks ? push_blocks->push_areas() : std::vector<CompactWall>{};
  return floor_attribute_in(areas, push_areas, level, x, z, first_exclusive);
}

std::uint32_t World::floor_attribute_at_point(const NJS_VECTOR& point, bool first_exclusive) const {
  return floor_attribute_at(floor_level(point), point.x, point.z, first_exclusive);
}

void World::init_player_floor_height() {
  if (!player_pose) return;
  const std::int32_t level = floor_level({player_pose->x, player_pose->y, player_pose->z});
  // floor_level yields -2 to 28, so the index stays within 0 to 30. If entry 3 holds 5, entry 4
  // holds 10 and the rest 0, a y of 7.5 is level 1 and becomes 5. A y that reaches no entry takes
  // entry 2.
  player_pose->y = floor_heights[static_cast<std::size_t>(level - kLowestFloorLevel)];
}

}  // namespace orvek

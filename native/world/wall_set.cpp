/*
 * Keeps two packed wall lists, answers ground height queries across both, and remembers the winner
 * by list number and index, resolved again on request.
 */
#include "world/wall_set.h"

#include "world/wall_queries.h"

namespace orvek {

void CollisionWallSet::rebuild(std::span<const CollisionWall> room, float height, std::span<const CollisionWall> other) {
  pack_compact_walls(room, room_walls);
  pack_compact_walls(other, other_walls);
  default_height = height;
  const std::size_t size = selection.list == 0 ? room_walls.size() : other_walls.size();
  // Only the range is checked, so a kept index may now name another wall: index 5 survives 6 walls
  // but is cleared at 5.
  if (selection.valid && selection.index >= size) selection = {};
}

float CollisionWallSet::ground_position(const NJS_VECTOR& point) {
  GroundQuery q;
  q.point = point;
  q.default_height = default_height;
  q.scan_compact_walls(room_walls, 0);
  q.scan_compact_walls(other_walls, 1);
  // Assigned only after both scans, so a throw in either keeps the earlier selection.
  selection = q.found ? WallSelection{q.list, q.index, true} : WallSelection{};
  return q.ground;
}

std::optional<SelectedWall> CollisionWallSet::selected_wall() const {
  if (!selection.valid) return std::nullopt;
  const std::vector<CompactWall>& list = selection.list == 0 ? room_walls : other_walls;
  // The lists are open to their owner; a selection that a shrink left behind names nothing.
  if (selection.list > 1 || selection.index >= list.size()) return std::nullopt;
  // The result refers into the list itself, so it must be used before the next rebuild.
  return SelectedWall{selection.list, selection.index, list[selection.index]};
}

}  // namespace orvek

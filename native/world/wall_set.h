#pragma once
// The room's collision query set: the room's own walls (list 0) and every
// other wall of the world (list 1) in packed form, the default wall height,
// and the wall chosen by the last ground query, which carried-over routines
// read the ground's attribute from.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "world/collision_wall.h"

namespace orvek {

struct WallSelection {
  std::uint32_t list = 0;   // 0 room walls, 1 other walls
  std::uint64_t index = 0;
  bool valid = false;
};

struct SelectedWall {
  std::uint32_t list;
  std::uint64_t index;
  const CompactWall& wall;
};

struct CollisionWallSet {
  std::vector<CompactWall> room_walls;    // list 0
  std::vector<CompactWall> other_walls;   // list 1
  float default_height = 0;
  // Invariant: a valid selection's index lies inside its list.
  WallSelection selection;

  // Packs both lists (reusing their storage) and stores the default height;
  // the selection stays while its index is still inside its list.
  void rebuild(std::span<const CollisionWall> room, float default_height, std::span<const CollisionWall> other);

  // Ground height under point over list 0 and then list 1 (-1000.0 when
  // nothing lies below); the winner becomes the selection, or the selection is
  // cleared. A throw leaves the set unchanged.
  float ground_position(const NJS_VECTOR& point);

  // The selected wall; empty without a valid selection.
  std::optional<SelectedWall> selected_wall() const;
};

}  // namespace orvek

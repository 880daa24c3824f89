#pragma once
// The push blocks against walls: the hit test that answers the first wall a
// box placed at a point would touch, and the resolver that pushes a block
// that has just moved out of every wall it overlaps, one wall after the
// other. Both walk the room's other walls first, then the blocks' own walls
// (every block's box and top walls stand in that list too), and follow the
// walls' conventions: eight shapes, attribute bits that exclude walls for
// some blocks, floor levels, and a default height for walls of height 0.
#include <cstdint>
#include <span>

#include "player/push_block.h"
#include "world/collision_wall.h"

namespace orvek {

// The two wall lists the tests walk, and what they need besides.
struct PushWallSet {
  std::span<CompactWall> room;    // the room's other walls
  std::span<CompactWall> blocks;  // the blocks' walls
  float default_height = 0;       // for walls whose height field is 0
  const float* level_heights = nullptr;  // 32 floats: level L at entry L + 2 (slopes only)

  std::size_t size() const { return room.size() + blocks.size(); }
  CompactWall& at(std::size_t i) const { return i < room.size() ? room[i] : blocks[i - room.size()]; }
};

// The first wall that a box at base centre (x, y, z) with half width hw
// (x), half depth hd (z) and height h touches, for a block with `flags` and
// object number `object`: its index in the walked order (room walls first),
// or -1.
std::int64_t push_wall_hit(const PushWallSet& walls, float x, float y, float z, std::uint32_t flags, float hw,
                           float hd, float h, std::uint32_t object);
// The same test against one wall.
bool push_wall_hits(const CompactWall& wall, float default_height, float x, float y, float z, std::uint32_t flags,
                    float hw, float hd, float h, std::uint32_t object);
// True when no box whose footprint lies inside [x0, x1] x [z0, z1] can touch
// the wall, whatever its shape: a quick rejection before the exact test.
bool push_wall_far(const CompactWall& wall, float x0, float z0, float x1, float z1);

// Pushes `block` out of every wall it overlaps, in list order (each wall
// sees the position left by the one before; touched box walls may be
// marked). True when any wall pushed it (state flag 0x1 is then set);
// otherwise a block that snaps to its level takes that level's height.
bool push_block_resolve(PushBlock& block, const PushWallSet& walls);

}  // namespace orvek

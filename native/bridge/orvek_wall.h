#pragma once
// ORVEK_WALL: a wall, floor or area record in the 48-byte form carried-over
// enemy code reads and writes, with its conversions from and to the world's
// CollisionWall and from the packed CompactWall.
#include <cstddef>
#include <cstdint>

#include "world/collision_wall.h"

struct ORVEK_WALL {
  std::uint32_t flags;      // bit 0 active
  std::uint32_t shape;      // 0 to 7
  std::uint32_t attribute;
  std::int32_t floor;       // the floor word of floors and areas
  float x, y, z;
  float width;              // radius of round walls
  float height;
  float depth;
  std::uint8_t kind;
  std::uint8_t group1;
  std::uint8_t group2;
  std::uint8_t group3;
  std::uint32_t direction;  // 0 to 3
};

static_assert(sizeof(ORVEK_WALL) == 48);
static_assert(offsetof(ORVEK_WALL, floor) == 12);
static_assert(offsetof(ORVEK_WALL, x) == 16);
static_assert(offsetof(ORVEK_WALL, depth) == 36);
static_assert(offsetof(ORVEK_WALL, kind) == 40);
static_assert(offsetof(ORVEK_WALL, direction) == 44);

namespace orvek {

// Flags, shape, attribute, floor and the six floats are copied; the four tags
// and the direction keep their low bytes.
ORVEK_WALL to_orvek_wall(const CollisionWall& wall);
// The packed record widened the same way (the floor keeps its sign).
ORVEK_WALL to_orvek_wall(const CompactWall& wall);
// The reverse: the direction comes from the low byte of its word, the tags
// from the four bytes.
CollisionWall from_orvek_wall(const ORVEK_WALL& wall);

}  // namespace orvek

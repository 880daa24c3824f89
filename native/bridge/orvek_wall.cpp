/*
 * Copies wall records field by field between the world's form and the flat 48-byte form. The
 * packed record is widened to a CollisionWall first, so one function settles how every field is
 * narrowed.
 */
#include "bridge/orvek_wall.h"

namespace orvek {

ORVEK_WALL to_orvek_wall(const CollisionWall& w) {
  ORVEK_WALL out{};
  out.flags = w.flags;
  out.shape = w.shape;
  out.attribute = w.attribute;
  out.floor = w.floor;
  out.x = w.x;
  out.y = w.y;
  out.z = w.z;
  out.width = w.width;
  out.height = w.height;
  out.depth = w.depth;
  // Each tag is cut to eight bits: a value of 0x105 would arrive as 5.
  out.kind = static_cast<std::uint8_t>(w.tags[0]);
  out.group1 = static_cast<std::uint8_t>(w.tags[1]);
  out.group2 = static_cast<std::uint8_t>(w.tags[2]);
  out.group3 = static_cast<std::uint8_t>(w.tags[3]);
  out.direction = w.direction & 0xFFu;
  return out;
}

ORVEK_WALL to_orvek_wall(const CompactWall& wall) { return to_orvek_wall(wall.to_wall()); }

CollisionWall from_orvek_wall(const ORVEK_WALL& w) {
  CollisionWall out;
  out.flags = w.flags;
  out.shape = w.shape;
  // Masked here as well, so upper bits set in the flat record's word do not reach the world: 0x102
  // becomes 2.
  out.direction = w.direction & 0xFFu;
  out.floor = w.floor;
  out.attribute = w.attribute;
  out.x = w.x;
  out.y = w.y;
  out.z = w.z;
  out.width = w.width;
  out.height = w.height;
  out.depth = w.depth;
  out.tags = {w.kind, w.group1, w.group2, w.group3};
  return out;
}

}  // namespace orvek

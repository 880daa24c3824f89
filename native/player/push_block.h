#pragma once
// One push block as the push-block module keeps it (84 bytes): its flags,
// floor level, type, room object, position and size, and the indices of the
// walls and areas it puts into the room.
#include <cstddef>
#include <cstdint>

namespace orvek {

// Block flags (offset 0).
inline constexpr std::uint32_t kBlockActive = 0x1;
inline constexpr std::uint32_t kBlockSnapsToLevel = 0x100;     // y snaps to its level after a move
inline constexpr std::uint32_t kBlockSkipsOddShapes = 0x400;   // walls of shape 1, 3, 5 are ignored
inline constexpr std::uint32_t kBlockSkipsOwnWalls = 0x2000;   // walls with attribute 0x40, and its own, are ignored
inline constexpr std::uint32_t kBlockSkipsAttr2 = 0x4000;      // walls with attribute 0x2 are ignored
inline constexpr std::uint32_t kBlockWallsExist = 0x100000;    // no walls are built
// State flags (offset 4).
inline constexpr std::uint32_t kBlockPushedBack = 0x1;         // the last move was pushed back by a wall
inline constexpr std::uint32_t kBlockMarksWalls = 0x80;        // touched walls get attribute 0x20000
inline constexpr std::uint32_t kBlockSwitchedOff = 0x1000000;
inline constexpr std::uint32_t kBlockSkipsAttr4 = 0x40000000;  // walls with attribute 0x4 are ignored

struct PushBlock {
  std::uint32_t flags = 0;
  std::uint32_t state = 0;
  std::uint32_t derived = 0;       // 0x10, 0x40 from the object's flag word; 0x8 once the walls are built
  std::int32_t level = 0;          // floor level
  std::int32_t walls_built = 0;
  std::int32_t type = 0;           // 0..7
  std::int32_t kind = 0;           // kind byte of its push area
  std::int32_t object = 0;         // room object number
  std::int32_t cleared = 0;        // cleared after each resolved move
  float x = 0, y = 0, z = 0;       // base centre
  float half_width = 0, height = 0, half_depth = 0;
  std::int32_t climbable = 0;
  std::int32_t box_wall = 0, top_wall = 0;    // indices in the block walls
  std::int32_t bottom_area = 0, top_area = 0;  // indices in the climb areas
  std::int32_t push_area = 0;                  // index in the push areas
};
static_assert(sizeof(PushBlock) == 84);
static_assert(offsetof(PushBlock, x) == 36 && offsetof(PushBlock, climbable) == 60 &&
              offsetof(PushBlock, push_area) == 80);

}  // namespace orvek

#pragma once
// The records of the moving-body collision (the console game's hitchk wall
// routine): the room's lists a query runs over, and the body it moves, reached
// through references to the body's 32-bit cells (the player's flag words and
// motion fields, or an enemy's own cells).
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "world/collision_wall.h"

namespace orvek {

// The room's lists for one query; built by the caller. The wall pass marks
// walls in `walls` (attributes 0x20000 and 0x40), the rest is only read.
struct CollisionContext {
  std::span<CollisionWall> walls;                  // the room's current wall list
  std::span<const CollisionWall> interactions;     // interaction records (motion floors)
  std::span<const CollisionWall> floor_triggers;   // floor-trigger records
  std::span<const float, 32> floor_heights;        // level L at index L + 2
  float default_height = 0;
};

// The interaction record a body stands on.
struct MotionFloorSelection {
  std::int32_t index = 0;
  std::int32_t valid = 0;
};

// Called with a wall and its index when a body touches a round wall that
// reports contacts; true clears the wall's attribute 0x40.
using WallContactCallback = std::function<bool(const CollisionWall& wall, std::int32_t index)>;

// The body of a query: every cell must be bound. Passed by value; each query
// works on its own copy (a copy clones its callback).
struct WallCheckContext {
  std::uint32_t* flg = nullptr;
  std::uint32_t* stflg = nullptr;
  std::uint32_t* flags_c = nullptr;
  std::uint32_t* cb_flg = nullptr;
  std::uint32_t* st_flg = nullptr;
  std::uint32_t* mode = nullptr;
  std::int32_t* floor = nullptr;           // the body's floor level
  std::int32_t* push_counter = nullptr;    // frames pushing against a push-counting box
  std::int32_t* touched_wall = nullptr;    // index of the last wall marked as touched
  // Index of the last push-counting box whose push counter this body raised
  // (pressed in its heading's quadrant); optional, left alone when unbound.
  std::int32_t* pressed_wall = nullptr;
  std::int32_t* trigger_value = nullptr;   // first parameter of the last shape-1 trigger entered
  std::int32_t* trigger_mode = nullptr;
  MotionFloorSelection* motion_floor = nullptr;
  std::int32_t heading = 0;                // 16-bit angle
  std::uint8_t pushing_allowed = 0;        // the push counter only runs when set
  WallContactCallback on_wall_contact;
  std::uint32_t* flg_override = nullptr;   // replaces flg for round-wall contacts when bound
};

// Storage for a body's cells, for callers whose body has no cells of its own
// (tests, probes, tools): bind() points a context at them.
struct BodyCells {
  std::uint32_t flg = 0, stflg = 0, flags_c = 0, cb_flg = 0, st_flg = 0, mode = 0;
  std::int32_t floor = 0, push_counter = 0, touched_wall = 0, pressed_wall = -1, trigger_value = 0, trigger_mode = 0;
  MotionFloorSelection motion_floor;

  WallCheckContext bind() {
    WallCheckContext body;
    body.flg = &flg;
    body.stflg = &stflg;
    body.flags_c = &flags_c;
    body.cb_flg = &cb_flg;
    body.st_flg = &st_flg;
    body.mode = &mode;
    body.floor = &floor;
    body.push_counter = &push_counter;
    body.touched_wall = &touched_wall;
    body.pressed_wall = &pressed_wall;
    body.trigger_value = &trigger_value;
    body.trigger_mode = &trigger_mode;
    body.motion_floor = &motion_floor;
    return body;
  }
};

// Bits of the body's flg cell.
inline constexpr std::uint32_t kBodyIgnoresFloorIndexA = 0x2;    // with 0x4: no floor-index triggers,
inline constexpr std::uint32_t kBodyIgnoresFloorIndexB = 0x4;    // no round-wall contact reports
inline constexpr std::uint32_t kBodyOnFloorLevels = 0x100;      // ramps lift it; free bodies snap to the floor
inline constexpr std::uint32_t kBodyPassesPureWalls = 0x400;    // shapes 1, 3, 5 do not stop it
inline constexpr std::uint32_t kBodyPassesAttribute2 = 0x4000;
inline constexpr std::uint32_t kBodyContactFlags = 0x10004;     // gained on a round-wall contact
inline constexpr std::uint32_t kBodyKind4Report = 0x10000000;   // a kind-4 trigger also sets cb_flg 0x8000000

// Bits of the body's stflg cell.
inline constexpr std::uint32_t kBodyTouchedWall = 0x1;
inline constexpr std::uint32_t kBodyFloorBoundTriggers = 0x10;  // shape-1 triggers with attribute 0x1 apply
inline constexpr std::uint32_t kBodyMarksWalls = 0x80;          // touched walls gain attribute 0x20000
inline constexpr std::uint32_t kBodyPassesContactWalls = 0x4000;
inline constexpr std::uint32_t kBodyOnMotionFloor = 0x20000;
inline constexpr std::uint32_t kBodyInKind1Trigger = 0x100000;
inline constexpr std::uint32_t kBodyReportsContacts = 0x40000000;  // also passes attribute-4 walls

// Other cells.
inline constexpr std::uint32_t kBodyInKind3Trigger = 0x8;          // flags C
inline constexpr std::uint32_t kBodyInFloorIndexTrigger = 0x200;   // cb_flg
inline constexpr std::uint32_t kBodyKind4Reported = 0x8000000;     // cb_flg
inline constexpr std::uint32_t kBodyRoundWallContact = 0x4;        // st_flg

// Attribute bits of walls and triggers read by the moving-body collision.
inline constexpr std::uint32_t kWallReportsContacts = 0x40;
inline constexpr std::uint32_t kWallCountsPushes = 0x10000;
inline constexpr std::uint32_t kWallTouched = 0x20000;
inline constexpr std::uint32_t kWallMotionFloorEdge = 0x800000;

}  // namespace orvek

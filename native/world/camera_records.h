#pragma once
// Small records that the World's camera, floor and link queries answer.
#include <cstdint>

#include "assets/vector.h"

namespace orvek {

// A point that may be unknown (a node matrix the player lacks).
struct WorldPoint {
  NJS_VECTOR point{};
  bool valid = false;
};

// A ground height that may be unknown.
struct WorldHeight {
  float height = 0;
  bool valid = false;
};

// The player's point as the cut tracking last saw it.
struct CameraReference {
  NJS_VECTOR point{};
  std::uint8_t initialised = 0;
};

// The look-at lock of an event camera key as the room file stores it.
struct EventCameraLock {
  std::uint32_t kind = 0;   // 0 none, 1 player, 2 character, 3 room object, 4 room item, 5 effect, 6 lock point
  std::uint32_t index = 0;
  std::uint32_t node = 0;
  NJS_VECTOR offset{};
  friend bool operator==(const EventCameraLock& a, const EventCameraLock& b) {
    return a.kind == b.kind && a.index == b.index && a.node == b.node && a.offset.x == b.offset.x &&
           a.offset.y == b.offset.y && a.offset.z == b.offset.z;
  }
};

// Where a room object hangs, and whether it and what it hangs from show.
struct ObjectLinkTarget {
  bool valid = false;
  std::uint32_t kind = 0;
  std::uint32_t index = 0;
  std::uint32_t node = 0;
  NJS_VECTOR offset{};
  bool hidden = false;
  bool visible = false;
  bool drawn = false;
  bool shown = false;
};

}  // namespace orvek

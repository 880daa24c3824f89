#pragma once
// What the combat controller leaves in the world for player 1 each tick:
// the camera requests of the weapon code (zoom, perspective, first-person
// scope and its two blend words) and mirrors of the weapon state that the
// camera, the status screen and the state dump read.
#include <cstdint>

namespace orvek {

struct CombatWorldMirror {
  std::int32_t zoom = 0;                 // camera zoom the weapon code asked for
  std::int32_t perspective = 11832;      // camera perspective (11832 the normal view)
  std::int32_t scope_perspective = 11832;
  std::int32_t scope_blend[2] = {};      // cleared when the scope ends
  std::uint8_t mode1 = 0;                // player 1's weapon routine is running
  std::int32_t aim_flg = 0;              // player 1's aim state
  std::int32_t aim_flg_copy = 0;         // the same, for the status side
  std::int16_t aim_ax = 0;               // player 1's upper-body pitch
};

}  // namespace orvek

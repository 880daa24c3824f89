#pragma once
// The player work the carried-over player routines run on.
//
// Stand-in: the fields the world reads of it, until the player subsystem
// builds the work itself.
#include <cstdint>

#include "assets/vector.h"

namespace orvek {

struct PlayerWork {
  std::uint32_t gm_flg = 0;   // 0x40: cut-listed entities show in every cut
  std::uint32_t cut = 0;      // the camera cut the player stands in
  NJS_VECTOR position{};
  std::int32_t angle_y = 0;
};

}  // namespace orvek

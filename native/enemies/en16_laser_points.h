#pragma once
// What the laser sight (effect 270) asks of the en16 enemy it belongs to:
// handing over where the beam ended this frame, and the beam ends it keeps
// as its history (drawn for gunmen of a non-zero type only).
#include <span>

#include "assets/vector.h"

namespace orvek {

void gkEne16_AddEffPos(void* enemy_work, const NJS_VECTOR& end);
std::span<const NJS_VECTOR> en16_laser_points(const void* enemy_work);

}  // namespace orvek

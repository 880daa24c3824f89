#include "enemies/en16_laser_points.h"

#include "bridge/current_world.h"

namespace orvek {

void gkEne16_AddEffPos(void*, const NJS_VECTOR&) { report_not_built("gkEne16_AddEffPos"); }

std::span<const NJS_VECTOR> en16_laser_points(const void*) { return {}; }

}  // namespace orvek

// The player's motion table brings the frame rescale; until then the frame
// maps to the clip's start and the call is filed among the gaps.
#include "player/map_motion_frame.h"

#include "bridge/current_world.h"

std::int32_t map_motion_frame(std::int32_t, std::int32_t, std::int32_t) {
  orvek::report_not_built("map_motion_frame");
  return 0;
}

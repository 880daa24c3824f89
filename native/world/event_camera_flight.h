#pragma once
// Event camera flights: the spline sample of a keyframe table and the point a
// key's lock looks at. The World's playback is in world.h.
#include <array>

#include "assets/vector.h"
#include "world/event_camera.h"

namespace orvek {

class World;

// The Catmull-Rom point at t through table points keyframe to keyframe + 3
// (the tables lead with a copy of the first key, so point keyframe + 1 is the
// current key). A keyframe above 16 is std::out_of_range.
NJS_VECTOR event_keyframe_point(const std::array<NJS_VECTOR, 20>& table, std::uint32_t keyframe, float t);

// The world point key `key` looks at: its lock offset, moved onto the lock
// point, or through the matrix of the locked entity's node (or its placement).
// Lock kind 5 (an effect) is reported and answers the offset.
void gkGetEvtCamLockPosition(World& world, const EventCameraKey& key, NJS_VECTOR& out);

}  // namespace orvek

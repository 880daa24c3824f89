// World::eye_camera_target: the per-frame first-person camera at the
// player's head.
//
// Stand-in: the aim at the head comes with the event camera part of the
// bridge; until then the eye camera keeps its values and the call is
// reported as not built yet.
#include "world/world.h"

namespace orvek {

void World::eye_camera_target() { report("World::eye_camera_target: not built yet"); }

}  // namespace orvek

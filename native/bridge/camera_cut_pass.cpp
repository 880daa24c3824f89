// The camera cut pass of each tick: the active camera, cut switching and
// blends. Not built yet: each call is noted among the world's gaps.
#include "world/world.h"

namespace orvek {

void World::camera_cut_pass(const Scene&, CameraState&, std::uint64_t, bool) {
  report("World::camera_cut_pass: not built yet");
}

}  // namespace orvek

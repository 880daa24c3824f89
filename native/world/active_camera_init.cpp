// The host's start of the room's cut tracking. Not built yet: each call is
// noted among the world's gaps.
#include "world/camera_cuts.h"
#include "world/world.h"

namespace orvek {

void gkInitActiveCamera(World& world, const Scene&, std::uint64_t) {
  world.report("gkInitActiveCamera: not built yet");
}

}  // namespace orvek

#include "world/room_objects.h"

namespace orvek {

void aim_searchlight(World& world, std::uint32_t, WorldEntity&) { world.report("gkObj006: not built yet"); }

}  // namespace orvek

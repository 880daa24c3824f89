#include "world/room_objects.h"

namespace orvek {

void gkObj008(World& world) { world.report("gkObj008: not built yet"); }

}  // namespace orvek

// World services of the player pass whose parts of the world come later.
// Until then each files "<routine>: not built yet" among the world's gaps.
#include "world/world.h"

namespace orvek {

void World::update_entity_models(bool) { report("World::update_entity_models: not built yet"); }
void World::apply_lip_streams() { report("World::apply_lip_streams: not built yet"); }

}  // namespace orvek

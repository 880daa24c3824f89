// The effect slots of the particle pool.
#include "world/world.h"

namespace orvek {

// Stand-in: the bridge's effect entries are not built yet; the pool never
// sets a particle before they are.
void World::alloc_particle_effect(std::uint32_t, std::uint32_t, std::uint32_t) {
  report("World::alloc_particle_effect: not built yet");
}

}  // namespace orvek

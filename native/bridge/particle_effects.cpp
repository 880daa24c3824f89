// The effect slots of the particle pool and of linked effect works.
#include "world/world.h"

namespace orvek {

// Stand-in: the bridge's effect entries are not built yet; the pool never
// sets a particle before they are.
void World::alloc_particle_effect(std::uint32_t, std::uint32_t, std::uint32_t) {
  report("World::alloc_particle_effect: not built yet");
}

// Stand-in: the bridge's effect entries are not built yet; no slot is taken.
std::int32_t World::alloc_linked_effect(std::optional<std::span<const std::uint8_t>>, void*, std::int32_t,
                                        const std::array<float, 3>&) {
  report("World::alloc_linked_effect: not built yet");
  return -1;
}

}  // namespace orvek

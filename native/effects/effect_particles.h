#pragma once
// The particle and blood-pool state of the effect routines, one pool per
// World.
#include <memory>

namespace orvek {

// Stand-in: an empty pool until the effect subsystem builds its particle and
// blood-pool slots.
struct EffectParticles {};

// A new, empty pool.
std::unique_ptr<EffectParticles> make_effect_particles();

}  // namespace orvek

#include "effects/effect_particles.h"

namespace orvek {

std::unique_ptr<EffectParticles> make_effect_particles() { return std::make_unique<EffectParticles>(); }

}  // namespace orvek

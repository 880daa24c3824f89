#pragma once
// The explosions the effect code places at a point: the bomb's (sound, the
// flash light, effect 16's delayed blast, the explosion and its debris) and
// the explosion with its debris alone.
#include "assets/vector.h"
#include "effects/effect_request.h"

namespace orvek {

// The bomb's sound code.
inline constexpr std::uint32_t kBombSound = 534;

// Queues explosion 23 at the point pulled back 4 units along `direction`,
// then two debris effects 24 on floors 0 and 1, of random scale 1 to 2 and
// random angles (0 to 360 degrees about y, 0 to 80 about x), each pushed 2
// units along its heading.
void set_explosion_debris_effects(const NJS_VECTOR& point, const NJS_VECTOR& direction);

// Plays the bomb's sound, writes the flash light at the point, queues
// effect 16 (whose blast follows 16 frames later), then the explosion and
// debris above.
void set_bomb_explosion_effect(const NJS_VECTOR& point, const NJS_VECTOR& direction);

}  // namespace orvek

#pragma once
// The explosion requests the World's effect operations queue at a point.
//
// Least form until the effect routines take it over: the bomb explosion
// queues its effects without the sound and the flash.
#include "assets/vector.h"
#include "effects/effect_request.h"

namespace orvek {

// Queues explosion 23 at the point pulled back 4 units along `direction`,
// then two debris effects 24 of random scale.
void set_explosion_debris_effects(const NJS_VECTOR& point, const NJS_VECTOR& direction);

// Queues effect 16 at the point, then the explosion and debris above with
// debris scales of 1 to 2 and random angles (0 to 360 degrees about y, 0 to
// 80 about x).
void set_bomb_explosion_effect(const NJS_VECTOR& point, const NJS_VECTOR& direction);

}  // namespace orvek

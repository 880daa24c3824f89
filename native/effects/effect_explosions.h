#pragma once
// Requests of the effect code that the World's effect operations use: a
// request copied into an effect work and the explosion requests queued at a point.
//
// Least form until the effect routines take it over: the bomb explosion
// queues its effects without the sound and the flash.
#include "assets/vector.h"
#include "effects/effect_request.h"
#include "world/effect_slot.h"

namespace orvek {

// Resets the sprite to its defaults and copies the request into it: number,
// type, flags, position, x and y angles, scale and the owner link (node and
// work). The effect routines take the rest of the request themselves.
void apply_effect_request(EffectSprite& sprite, const EF& request);

// Queues explosion 23 at the point pulled back 4 units along `direction`,
// then two debris effects 24 of random scale.
void set_explosion_debris_effects(const NJS_VECTOR& point, const NJS_VECTOR& direction);

// Queues effect 16 at the point, then the explosion and debris above with
// debris scales of 1 to 2 and random angles (0 to 360 degrees about y, 0 to
// 80 about x).
void set_bomb_explosion_effect(const NJS_VECTOR& point, const NJS_VECTOR& direction);

}  // namespace orvek

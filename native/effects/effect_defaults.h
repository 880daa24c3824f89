#pragma once
// The starting values the World takes from the effect code for the effects
// it makes itself: the muzzle flash sprite of effect 9 and the light record
// an effect light starts from.
#include "effects/effect_request.h"
#include "world/effect_slot.h"
#include "world/room_light.h"

namespace orvek {

// The request of the muzzle flash sprite: effect 9, type 2, flag 1, half
// scale on every axis.
EF effect_009_request();

// Resets the slot's sprite to that request and its scale copy to half scale.
void init_effect_009_sprite(EffectSlot& slot);

// The light an effect light starts from, as the first 96 bytes of a light
// record: flags 1; type 4, speed 30, linked to kind 1, index 0, node 9,
// spare 4; at the origin with link offset (0.3, 0, -1.5) and direction
// (0, 0, -1); colour (3.16, 2.06, 0.7) and ranges 8 and 400.
RoomLight effect_light_defaults();

}  // namespace orvek

#pragma once
// The world's answers to the effect routines: the EffectCallbacks record the
// player pass installs, every member a lambda that captures only the World.
#include "effects/effect_hooks.h"

namespace orvek {

class World;

// A complete record of the world's effect services.
EffectCallbacks make_effect_callbacks(World& world);

// The sound word of a weapon: the u32 at byte 92 of its WpnTab row.
std::uint32_t weapon_sound_word(std::int32_t weapon);

}  // namespace orvek

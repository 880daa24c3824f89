#pragma once
// The world's answers to the afterimage effects: the EffectOwnerHooks record
// the player pass installs, every member a lambda that captures the World.
#include "effects/effect_hooks.h"

namespace orvek {

class World;

// Bytes the afterimage budget holds at most (2 MiB less one byte).
inline constexpr std::uint64_t kAfterimageBudget = 0x1fffff;
// Bit 2 of the effect flags: the budget is open.
inline constexpr std::uint32_t kAfterimageBudgetOpen = 0x4;

EffectOwnerHooks make_effect_owner_hooks(World& world);

}  // namespace orvek

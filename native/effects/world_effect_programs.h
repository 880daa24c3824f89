#pragma once
// The effects the world runs itself, by effect index: the world-side
// programs (110, 111, 133, 134, 137, 138: screen grid, grabber, dial and the
// room switches) and the placements of character effects (1 the ground mark
// of an actor or of the player, 258 an enemy's shadow, 304 a shadow spanned
// between three joints). The effect update calls them in place of the
// dispatcher.
//
// The world-side programs are stand-ins until their effects are built: each
// reports "<routine>: not built yet" and leaves its work as it is.
#include <cstdint>

namespace orvek {

class World;

void gkEff110(World& world, std::uint32_t index);
void gkEff111(World& world, std::uint32_t index);
void gkEff133(World& world, std::uint32_t index);
void gkEff134(World& world, std::uint32_t index);
void gkEff137(World& world, std::uint32_t index);
void gkEff138(World& world, std::uint32_t index);

void gkEff001(World& world, std::uint32_t index);
void gkEff_E03_Shadow(World& world, std::uint32_t index);
void gkEff304(World& world, std::uint32_t index);

}  // namespace orvek

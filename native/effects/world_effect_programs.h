#pragma once
// The effects the world runs itself, by effect index: the world-side
// programs (110, 111, 133, 134, 137, 138: screen grid, grabber, dial and the
// room switches) and the placements of character effects (1 the ground mark
// of an actor or of the player, 258 an enemy's shadow, 304 a shadow spanned
// between three joints). The effect update calls them in place of the
// dispatcher. Each runs one frame of effect `index` (std::out_of_range
// outside the table); what they show goes through world records the panels
// and the render passes read.
#include <cstdint>

namespace orvek {

class World;

// The dial lock's combination, the one the room's hint gives.
inline constexpr std::int32_t kDialCombination[3] = {3, 1, 4};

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

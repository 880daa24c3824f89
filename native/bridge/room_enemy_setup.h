#pragma once
// Enemy works made outside the room's enemy list.

namespace orvek {

class World;

// Hatches up to three moth eggs from the player (stflg 0x8000000,
// 0x10000000, 0x20000000 for eggs 0, 1, 2) as enemy works of id 27 in the
// world's extra entities; needs the world's event interpreter. The stflg
// bits are left for the caller.
void gkCheckMothEgg(World& world);

}  // namespace orvek

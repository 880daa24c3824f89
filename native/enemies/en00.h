#pragma once
// Enemy family 00: an explosive object that stands in the room, blocks the
// player with a mobile wall of its own, starts its glow effect (17) when it
// is set up and explodes when a weapon other than weapon 2 hits it; after
// the blast its wall is inactive and it stays where it is, inert.
//
// Everything goes through the work's ORVEK_ENEMY_SERVICES; a missing slot or
// wall is reported through slot 0 and the step is skipped. Nothing throws.
#include <cstdint>

#include "enemies/enemy_work.h"

// The hit parts: two spheres of radius 3.5 at 5 and 10 above joint 0.
extern const std::int16_t en00_part_tbl[16];

// Dispatch slot 0; the set-up is its mode0 0.
void gkEne00(ORVEK_ENEMY_WORK* work);
// The tail of every tick: the hit reset, the body pushes, the model and the
// hit sphere.
void gkEne00_Common(ORVEK_ENEMY_WORK* work);

#pragma once
// Enemy family 53: the pulsing core. A stationary model of three parts that
// never moves or attacks: it pulses by blending between its parts (a morph
// pair and a level in shp_ct), its material brightness can be dimmed, and
// when a room event destroys it (mode0 3, mode2 2) it fades from 178 to 0,
// bursts into meat chunks and blood and plays its sound once. Room events
// also give it five faster pulses (mode0 3, mode2 1).
//
// The module reaches its model through ORVEK_EN53_SERVICES and the world
// through the work's table and the shared routines. A failure is reported
// through slot 0 of the work's table (or the shared reporter) and ends the
// tick with the state unchanged, so the step runs again next tick.
#include <cstdint>

#include "enemies/enemy_work.h"

// Dispatch slot 53.
void gkEne53(ORVEK_ENEMY_WORK* work);

// Sets byte 5 of every packet of type 18 or 22 and byte 9 of every packet of
// type 19 or 23 of a part's polygon list to `value`. 1 when the end word 255
// was reached; 0 for a null buffer, a negative count, a packet too short for
// its byte or a packet past `length`, with the packets before it patched.
std::int32_t orvek_en53_patch_ambient(std::uint8_t* buffer, std::uint32_t length, std::int32_t value);

std::int32_t gkEne53_ChangeAmbient(ORVEK_ENEMY_WORK* work, std::int32_t part, std::int32_t value);
std::int32_t gkEne53_SetMorph(ORVEK_ENEMY_WORK* work, std::int32_t a, std::int32_t b);
float gkEne53_RandFloat(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne53_CoreDie(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne53_SetMince(ORVEK_ENEMY_WORK* work, std::int32_t kind, std::int32_t count);

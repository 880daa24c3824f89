#pragma once
// Routines of the family's motion, sense and sound files that the damage and
// death code calls: the sound request, the hit blood, the wall probe behind
// a staggering body, the skin variant of the flesh effects and the grab
// test. en01_peer_routines.cpp carries weak stand-ins that report "not built
// yet"; the family's own definitions take their place at link time.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_work.h"

void gkEne01_SePlay(ORVEK_ENEMY_WORK* work, std::int32_t sound);
void gkEne01_SetBlood(ORVEK_ENEMY_WORK* work, std::int32_t flesh);
std::int32_t gkEne01_HitWallNormal(ORVEK_ENEMY_WORK* work, std::int32_t angle, float distance,
                                   orvek::NJS_VECTOR* slide, std::int32_t* turn);
std::int32_t gkEne01_SkinKind(ORVEK_ENEMY_WORK* work, std::int32_t base);
std::int32_t gkEne01_EatCheck(ORVEK_ENEMY_WORK* work, std::int32_t half_angle, float distance, std::int32_t mode);

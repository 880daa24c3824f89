#pragma once
// Enemy family 08: a harmless wanderer that drifts in three dimensions. It
// cruises slowly, now and then bursts ahead, climbs and sinks toward a
// height near its own with its body pitched along, turns away from walls and
// keeps apart from the other works by a sphere test. It has no attack, no
// damage and no module table; missing services are reported through slot 0
// of the work's table and the step is skipped.
#include <cstdint>

#include "enemies/enemy_work.h"

// Dispatch slot 8: the wanderer, a harmless drifter.
void gkEne08(ORVEK_ENEMY_WORK* work);
void gkEne08_Init(ORVEK_ENEMY_WORK* work);
void gkEne08_Move(ORVEK_ENEMY_WORK* work);
void gkEne08_MV00(ORVEK_ENEMY_WORK* work);
void gkEne08_MV01(ORVEK_ENEMY_WORK* work);
void gkEne08_MV02(ORVEK_ENEMY_WORK* work);
// Between -w and w, w = d degrees in angle units.
std::int32_t gkEne08_RandAngle(ORVEK_ENEMY_WORK* work, std::int32_t degrees);
// Pushes the work out of the other works' spheres.
void gkEne_CheckEnemiesBall(ORVEK_ENEMY_WORK* work);

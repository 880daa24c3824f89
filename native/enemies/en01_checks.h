#pragma once
// The enemy-01 family's per-frame motion, neck and check utilities.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

void gkEne01_SetMtn(ORVEK_ENEMY_WORK* work);
void gkEne01_SearchNeck(ORVEK_ENEMY_WORK* work);

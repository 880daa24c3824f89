#pragma once
// The enemy-01 family's search and decisions.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

void gkEne01_Brain00(ORVEK_ENEMY_WORK* work);
void gkEne01_ActionModeCheck(ORVEK_ENEMY_WORK* work);
void gkEne01_AreaCheck(ORVEK_ENEMY_WORK* work, EN01_EXP0* record);

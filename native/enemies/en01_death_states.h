#pragma once
// The enemy-01 family's death states.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

void gkEne01_DD00(ORVEK_ENEMY_WORK* work);
void gkEne01_DD02(ORVEK_ENEMY_WORK* work);
void gkEne01_DD02B(ORVEK_ENEMY_WORK* work);

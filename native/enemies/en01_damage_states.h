#pragma once
// The enemy-01 family's damage states.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

void gkEne01_DG00(ORVEK_ENEMY_WORK* work);
void gkEne01_DG01(ORVEK_ENEMY_WORK* work);
void gkEne01_DG02(ORVEK_ENEMY_WORK* work);
void gkEne01_DG03(ORVEK_ENEMY_WORK* work);
void gkEne01_DG04(ORVEK_ENEMY_WORK* work);
void gkEne01_DG05(ORVEK_ENEMY_WORK* work);
void gkEne01_DG06(ORVEK_ENEMY_WORK* work);
void gkEne01_DG05B(ORVEK_ENEMY_WORK* work);

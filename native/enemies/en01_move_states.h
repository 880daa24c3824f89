#pragma once
// The enemy-01 family's move states.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

void gkEne01_MV00(ORVEK_ENEMY_WORK* work);
void gkEne01_MV01(ORVEK_ENEMY_WORK* work);
void gkEne01_MV02(ORVEK_ENEMY_WORK* work);
void gkEne01_MV03(ORVEK_ENEMY_WORK* work);
void gkEne01_MV04(ORVEK_ENEMY_WORK* work);
void gkEne01_MV05(ORVEK_ENEMY_WORK* work);
void gkEne01_MV06(ORVEK_ENEMY_WORK* work);
void gkEne01_MV07(ORVEK_ENEMY_WORK* work);

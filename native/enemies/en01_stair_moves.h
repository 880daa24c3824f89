/*
 * Declares eleven move routines that share one signature: each takes the enemy work it acts on and
 * returns nothing, so a result can reach the caller only through that work or other shared state.
 */
#pragma once
// The enemy-01 family's stair and crawler moves and the upper body's moves.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

void gkEne01_MV08(ORVEK_ENEMY_WORK* work);
void gkEne01_MV09(ORVEK_ENEMY_WORK* work);
void gkEne01_MV10(ORVEK_ENEMY_WORK* work);
void gkEne01_MV11(ORVEK_ENEMY_WORK* work);
void gkEne01_MV12(ORVEK_ENEMY_WORK* work);
void gkEne01_MV14(ORVEK_ENEMY_WORK* work);
void gkEne01_MV15(ORVEK_ENEMY_WORK* work);
void gkEne01_MV16(ORVEK_ENEMY_WORK* work);
void gkEne01_MV13B(ORVEK_ENEMY_WORK* work);
void gkEne01_MVType02(ORVEK_ENEMY_WORK* work);
void gkEne01_MVType02B(ORVEK_ENEMY_WORK* work);

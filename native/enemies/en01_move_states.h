#pragma once
// The enemy-01 family's move states: standing, wandering, chasing with a
// lunge, facing the player, lying and rising, the lunge grab, the close grab
// and turning around. Each runs one frame of its state machine (mode3 is its
// step) and hands over by writing new mode bytes.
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

// Frame windows of each walk style in which a wander may stop: for
// walk_index w the two windows (first, last) start at entry 2w.
extern const std::int16_t en01_walk_stop_tbl[12];
// Frames an enemy lies before it tries to rise.
extern const std::int32_t en01_rise_wait_tbl[5];

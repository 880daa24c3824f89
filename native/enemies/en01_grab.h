#pragma once
// The enemy-01 family's grab states and the held player.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

void gkEne01_NGType00(ORVEK_ENEMY_WORK* work);
void gkEne01_PlayerLink(ORVEK_ENEMY_WORK* work);
void gkEne01_PlyDG00(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player);
void gkEne01_PlyDG01(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player);

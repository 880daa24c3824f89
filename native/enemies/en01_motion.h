#pragma once
// The enemy-01 family's walk motions and motion events.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

void gkEne01_GetWalkMotion(ORVEK_ENEMY_WORK* work);

#pragma once
// The enemy-01 family's damage check.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

void gkEne01_DmgCheck(ORVEK_ENEMY_WORK* work);

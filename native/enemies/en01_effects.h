#pragma once
// The enemy-01 family's body effects.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

void gkEne01_LinkFireEffect(ORVEK_ENEMY_WORK* work, std::int32_t kind);

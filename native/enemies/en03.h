#pragma once
// Enemy family 03: the parts the bridge calls.
#include <cstdint>

#include "enemies/enemy_work.h"

// Pushes the work's body sphere out of the room's walls; 1 when a wall was
// touched, the last touched wall's index in *out (-1 none; out may be null).
std::int32_t gkEne03_Collision(ORVEK_ENEMY_WORK* work, std::int32_t* out);

#pragma once
// Enemy family 03: the parts the bridge calls.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_work.h"

// Pushes the work's body sphere out of the room's walls; 1 when a wall was
// touched, the last touched wall's index in *out (-1 none; out may be null).
std::int32_t gkEne03_Collision(ORVEK_ENEMY_WORK* work, std::int32_t* out);

// The distance of p from the plane through `on` with normal `normal` (any
// length, not zero); the foot point in *foot (may be null).
float gkEne03_PlaneDistance(const orvek::NJS_VECTOR* p, const orvek::NJS_VECTOR* on, const orvek::NJS_VECTOR* normal,
                            orvek::NJS_VECTOR* foot);

#pragma once
// The shared enemy routines (the console game's zonzon sources) that the
// bridge's service tables hand to the families directly: damage, blood,
// flesh, fire and acid effects, the step-wall test and the player hit, and
// the enemy-01 family's copy of the front test.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_work.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_walls.h"

// Non-zero when the point lies in front of a body facing `angle`.
std::int32_t gkEne01_IsInFront(const orvek::NJS_VECTOR* point, std::int32_t angle);

#pragma once
// The shared enemy routines (the console game's zonzon sources) that the
// bridge's service tables hand to the families directly: damage, blood,
// flesh, fire and acid effects, the step-wall test and the player hit.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/en01_body.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_work.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_walls.h"

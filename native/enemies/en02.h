#pragma once
// Enemy family 02: the parts the bridge calls.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_work.h"

// Sand particles of type `type` at the point; a null work is ignored.
void orvek_en02_sand_particle_at(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t type);
// The same at the work's position.
void orvek_en02_sand_particle(ORVEK_ENEMY_WORK* work, std::int32_t a, std::int32_t type);

#pragma once
// The enemy-01 family's death states: the usual death (the corpse twitches
// out its death motion, or floats and bobs when it died in water), the lower
// half of a body cut in two and the loose torso. Each leaves a blood pool
// where the body lies unless it lies in water; none ends by itself.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// A blood-pool parameter block: eleven floats, then five integers.
struct EN01_POOL_BLOCK {
  float f[11];
  std::int32_t i[5];
};
static_assert(sizeof(EN01_POOL_BLOCK) == 64);

extern const EN01_POOL_BLOCK en01_pool_a;
extern const EN01_POOL_BLOCK en01_pool_b;

void gkEne01_DD00(ORVEK_ENEMY_WORK* work);
void gkEne01_DD02(ORVEK_ENEMY_WORK* work);
void gkEne01_DD02B(ORVEK_ENEMY_WORK* work);

#pragma once
// The enemy-01 family's damage booking and its first damage states: a
// stagger, a recoil, a head hit, falling forwards or backwards (into a wall,
// over an edge), being cut in half (and the loose upper body) and a bite
// back while hit. Each state runs one frame; mode3 is its step.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// Books the frame's damage on the body parts, lowers the hit points and
// starts the blood spray and the fire of the weapon.
void gkEne01_DamageAdd(ORVEK_ENEMY_WORK* work);
void gkEne01_DG00(ORVEK_ENEMY_WORK* work);
void gkEne01_DG01(ORVEK_ENEMY_WORK* work);
void gkEne01_DG02(ORVEK_ENEMY_WORK* work);
void gkEne01_DG03(ORVEK_ENEMY_WORK* work);
void gkEne01_DG04(ORVEK_ENEMY_WORK* work);
void gkEne01_DG05(ORVEK_ENEMY_WORK* work);
void gkEne01_DG06(ORVEK_ENEMY_WORK* work);
void gkEne01_DG05B(ORVEK_ENEMY_WORK* work);

#pragma once
// The enemy-01 family's stair, ledge, severing and crawler damage states:
// short and long falls down stairs, the fall off a ledge, the torso torn
// off a lying body (and the loose torso), hits on a lying or crawling body,
// a staggered walk and a knock aside. Each state runs one frame; mode3 is
// its step.
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

void gkEne01_DG07(ORVEK_ENEMY_WORK* work);
void gkEne01_DG08(ORVEK_ENEMY_WORK* work);
void gkEne01_DG09(ORVEK_ENEMY_WORK* work);
void gkEne01_DG10(ORVEK_ENEMY_WORK* work);
void gkEne01_DG11(ORVEK_ENEMY_WORK* work);
void gkEne01_DG14(ORVEK_ENEMY_WORK* work);
void gkEne01_DG15(ORVEK_ENEMY_WORK* work);
void gkEne01_DG16(ORVEK_ENEMY_WORK* work);
void gkEne01_DG09B(ORVEK_ENEMY_WORK* work);
void gkEne01_DG12B(ORVEK_ENEMY_WORK* work);
void gkEne01_DG13B(ORVEK_ENEMY_WORK* work);

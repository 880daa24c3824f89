#pragma once
// Enemy family 71: an animated room object that flips through the four
// models of its model list, one every third tick, while it plays one motion,
// tilted by its type. It has no brain and reaches the world only through the
// work's ORVEK_ENEMY_SERVICES.
#include "enemies/enemy_table.h"
#include "enemies/enemy_work.h"

// Entry 0 the init, 1 to 4 nothing, 5 the event step.
extern const ORVEK_ENEMY_ROUTINE gkEne71_Mode0[6];

// Dispatch slot 71.
void gkEne71(ORVEK_ENEMY_WORK* work);
void gkEne71_Init(ORVEK_ENEMY_WORK* work);

#pragma once
// Sub-player logic: the characters that are not enemies but run in the enemy
// table (ids 31 to 52, 57 to 70 and 72 to 99).
#include "enemies/enemy_work.h"

// Runs the event action of the work's ct2 (the world's event-motion service);
// a null work is ignored.
void gkEne_Event(ORVEK_ENEMY_WORK* work);

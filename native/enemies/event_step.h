#pragma once
// The event step most families keep in entry 5 of their mode0 tables: while
// the room's events drive a work, each tick hands it to the event motion.
#include "enemies/enemy_work.h"

// gkEne_Event (work slot 60) on the work; "gkEne_Event(subpl_mv01_tbl)" when
// the slot is missing.
void gkEne_EventStep(ORVEK_ENEMY_WORK* work);

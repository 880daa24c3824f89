#pragma once
// The per-frame routines of the enemy-01 family's child works (head, arm,
// leg, cap, worm, bomb, scope and the room's parent), which the family
// installs in the dispatch table as it builds its children. Their states and
// shared record are in en01_subparts.h.
#include "enemies/enemy_work.h"

void gkEne01Head(ORVEK_ENEMY_WORK* work);
void gkEne01Arm(ORVEK_ENEMY_WORK* work);
void gkEne01Leg(ORVEK_ENEMY_WORK* work);
void gkEne01Cap(ORVEK_ENEMY_WORK* work);
void gkEne01Worm(ORVEK_ENEMY_WORK* work);
void gkEne01Bom(ORVEK_ENEMY_WORK* work);
void gkEne01Scope(ORVEK_ENEMY_WORK* work);
void gkEne01Parent(ORVEK_ENEMY_WORK* work);

// Stand-ins for the enemy-01 family's per-frame motion, neck and check utilities: each routine leaves
// the work as it is and files "<routine>: not built yet" until it is built.
#include "enemies/en01_checks.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

void gkEne01_SetMtn(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_SetMtn"); }
void gkEne01_SearchNeck(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_SearchNeck"); }

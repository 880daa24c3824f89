// Stand-ins for the enemy-01 family's death states: each routine leaves
// the work as it is and files "<routine>: not built yet" until it is built.
#include "enemies/en01_death_states.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

void gkEne01_DD00(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DD00"); }
void gkEne01_DD02(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DD02"); }
void gkEne01_DD02B(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DD02B"); }

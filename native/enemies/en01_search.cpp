// Stand-ins for the enemy-01 family's search and the decisions: each routine leaves
// the work as it is and files "<routine>: not built yet" until it is built.
#include "enemies/en01_search.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

void gkEne01_Brain00(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_Brain00"); }
void gkEne01_ActionModeCheck(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_ActionModeCheck"); }
void gkEne01_AreaCheck(ORVEK_ENEMY_WORK*, EN01_EXP0*) { report_not_built("gkEne01_AreaCheck"); }

// Stand-ins for the enemy-01 family's damage states: each routine leaves
// the work as it is and files "<routine>: not built yet" until it is built.
#include "enemies/en01_damage_states.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

void gkEne01_DG00(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG00"); }
void gkEne01_DG01(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG01"); }
void gkEne01_DG02(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG02"); }
void gkEne01_DG03(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG03"); }
void gkEne01_DG04(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG04"); }
void gkEne01_DG05(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG05"); }
void gkEne01_DG06(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG06"); }
void gkEne01_DG05B(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG05B"); }

// Stand-ins for the enemy-01 family's move states: each routine leaves
// the work as it is and files "<routine>: not built yet" until it is built.
#include "enemies/en01_move_states.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

void gkEne01_MV00(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV00"); }
void gkEne01_MV01(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV01"); }
void gkEne01_MV02(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV02"); }
void gkEne01_MV03(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV03"); }
void gkEne01_MV04(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV04"); }
void gkEne01_MV05(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV05"); }
void gkEne01_MV06(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV06"); }
void gkEne01_MV07(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV07"); }

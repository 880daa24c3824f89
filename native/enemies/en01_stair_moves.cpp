// Stand-ins for the enemy-01 family's stair and crawler moves and the upper body's moves: each routine leaves
// the work as it is and files "<routine>: not built yet" until it is built.
#include "enemies/en01_stair_moves.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

void gkEne01_MV08(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV08"); }
void gkEne01_MV09(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV09"); }
void gkEne01_MV10(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV10"); }
void gkEne01_MV11(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV11"); }
void gkEne01_MV12(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV12"); }
void gkEne01_MV14(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV14"); }
void gkEne01_MV15(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV15"); }
void gkEne01_MV16(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV16"); }
void gkEne01_MV13B(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MV13B"); }
void gkEne01_MVType02(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MVType02"); }
void gkEne01_MVType02B(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_MVType02B"); }

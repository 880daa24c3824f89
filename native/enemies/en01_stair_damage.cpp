// Stand-ins for the enemy-01 family's stair, ledge, severing and crawler damage states: each routine leaves
// the work as it is and files "<routine>: not built yet" until it is built.
#include "enemies/en01_stair_damage.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

void gkEne01_DG07(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG07"); }
void gkEne01_DG08(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG08"); }
void gkEne01_DG09(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG09"); }
void gkEne01_DG10(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG10"); }
void gkEne01_DG11(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG11"); }
void gkEne01_DG14(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG14"); }
void gkEne01_DG15(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG15"); }
void gkEne01_DG16(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG16"); }
void gkEne01_DG09B(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG09B"); }
void gkEne01_DG12B(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG12B"); }
void gkEne01_DG13B(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_DG13B"); }

// The enemy-01 child routines come with the family itself. Until then each
// one leaves its work as it is and files "<routine>: not built yet" among the
// current world's gaps.
#include "enemies/en01_children.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

void gkEne01Head(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Head"); }
void gkEne01Arm(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Arm"); }
void gkEne01Leg(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Leg"); }
void gkEne01Cap(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Cap"); }
void gkEne01Worm(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Worm"); }
void gkEne01Bom(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Bom"); }
void gkEne01Scope(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Scope"); }
void gkEne01Parent(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Parent"); }

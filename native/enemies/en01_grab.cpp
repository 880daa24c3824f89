// Stand-ins for the enemy-01 family's grab states and the held player: each routine leaves
// the work as it is and files "<routine>: not built yet" until it is built.
#include "enemies/en01_grab.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

void gkEne01_NGType00(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_NGType00"); }
void gkEne01_PlayerLink(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_PlayerLink"); }
void gkEne01_PlyDG00(ORVEK_ENEMY_WORK*, ORVEK_ENEMY_PLAYER*) { report_not_built("gkEne01_PlyDG00"); }
void gkEne01_PlyDG01(ORVEK_ENEMY_WORK*, ORVEK_ENEMY_PLAYER*) { report_not_built("gkEne01_PlyDG01"); }

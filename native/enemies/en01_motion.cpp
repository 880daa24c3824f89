// Stand-ins for the enemy-01 family's walk motions and motion events: each routine leaves
// the work as it is and files "<routine>: not built yet" until it is built.
#include "enemies/en01_motion.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

void gkEne01_GetWalkMotion(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01_GetWalkMotion"); }

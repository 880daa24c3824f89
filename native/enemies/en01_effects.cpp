// Stand-ins for the enemy-01 family's body effects: each routine leaves
// the work as it is and files "<routine>: not built yet" until it is built.
#include "enemies/en01_effects.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

void gkEne01_LinkFireEffect(ORVEK_ENEMY_WORK*, std::int32_t) { report_not_built("gkEne01_LinkFireEffect"); }

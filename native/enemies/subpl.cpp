// The sub-player logic comes with its own part of the enemy framework; until
// then the event-motion routine does nothing and says so among the gaps.
#include "enemies/subpl.h"

#include "bridge/current_world.h"

void gkEne_Event(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  orvek::report_not_built("gkEne_Event");
}

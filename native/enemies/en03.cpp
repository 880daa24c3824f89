// Family 03 comes with the first group of enemy families; until then its
// collision step touches nothing and says so among the gaps.
#include "enemies/en03.h"

#include "bridge/current_world.h"

std::int32_t gkEne03_Collision(ORVEK_ENEMY_WORK*, std::int32_t* out) {
  orvek::report_not_built("gkEne03_Collision");
  if (out) *out = -1;
  return 0;
}

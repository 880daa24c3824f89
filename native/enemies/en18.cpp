// Family 18: the parts of the family-13 creature. Their routines come with
// the family itself; family 13 already calls their hit handling.
#include "bridge/current_world.h"
#include "enemies/en13.h"

// Stand-in: reports "gkEne18_HitMark: not built yet" and answers no damage.
std::int32_t gkEne18_HitMark(ORVEK_ENEMY_WORK*) {
  orvek::report_not_built("gkEne18_HitMark");
  return 0;
}

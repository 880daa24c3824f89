// Family 02 comes with the first group of enemy families; until then its sand
// particles are not made and the requests are filed among the gaps.
#include "enemies/en02.h"

#include "bridge/current_world.h"

void orvek_en02_sand_particle_at(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR*, std::int32_t) {
  if (work) orvek::report_not_built("orvek_en02_sand_particle_at");
}

void orvek_en02_sand_particle(ORVEK_ENEMY_WORK* work, std::int32_t, std::int32_t) {
  if (work) orvek::report_not_built("orvek_en02_sand_particle");
}

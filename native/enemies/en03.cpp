// Family 03 comes with the first group of enemy families; until then its
// collision step touches nothing and says so among the gaps.
#include "enemies/en03.h"

#include <cmath>

#include "bridge/current_world.h"

std::int32_t gkEne03_Collision(ORVEK_ENEMY_WORK*, std::int32_t* out) {
  orvek::report_not_built("gkEne03_Collision");
  if (out) *out = -1;
  return 0;
}

float gkEne03_PlaneDistance(const orvek::NJS_VECTOR* p, const orvek::NJS_VECTOR* on, const orvek::NJS_VECTOR* normal,
                            orvek::NJS_VECTOR* foot) {
  const float length = std::sqrt(normal->x * normal->x + normal->y * normal->y + normal->z * normal->z);
  if (!(length > 0.0f)) {
    if (foot) *foot = *p;
    return 0.0f;
  }
  const float ux = normal->x / length, uy = normal->y / length, uz = normal->z / length;
  const float f = (p->x - on->x) * ux + (p->y - on->y) * uy + (p->z - on->z) * uz;
  if (foot) *foot = {p->x - f * ux, p->y - f * uy, p->z - f * uz};
  return std::fabs(f);
}

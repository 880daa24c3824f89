// The plane distance of the shared family-03 routines (the wall collision
// and the other distances are in en03_collision.cpp).
#include "enemies/en03.h"

#include <cmath>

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

/*
 * Forwards the in-front test to gkEne_IsInFront with its arguments unchanged.
 */
#include "enemies/zonzon.h"

#include "enemies/zonzon_geometry.h"

std::int32_t gkEne01_IsInFront(const orvek::NJS_VECTOR* point, std::int32_t angle) {
  return gkEne_IsInFront(point, angle);
}

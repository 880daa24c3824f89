#include "effects/particle_bursts.h"

#include "bridge/current_world.h"

namespace orvek {

std::int32_t gkEff_SetPtcl1(ORVEK_ENEMY_WORK*, NJS_VECTOR, std::int32_t, std::int32_t) {
  report_not_built("gkEff_SetPtcl1");
  return -1;
}

std::int32_t gkEff_SetPtcl2(NJS_VECTOR, const void*) {
  report_not_built("gkEff_SetPtcl2");
  return -1;
}

std::int32_t gkEff_SetPtcl2V(NJS_VECTOR, NJS_VECTOR&, std::int32_t) {
  report_not_built("gkEff_SetPtcl2V");
  return -1;
}

}  // namespace orvek

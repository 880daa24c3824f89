#include "enemies/effect_entry_routines.h"

#include "bridge/current_world.h"

namespace orvek {

void gkEne_SetFireEffectBody(ORVEK_ENEMY_WORK*, std::uint32_t, std::int32_t, const NJS_VECTOR&, float, std::int32_t) {
  report_not_built("gkEne_SetFireEffectBody");
}

void orvek_en12_set_fire_binta_effect(ORVEK_ENEMY_WORK*, std::int32_t) {
  report_not_built("orvek_en12_set_fire_binta_effect");
}

void gkEne01_SetNikuhenEffect(ORVEK_ENEMY_WORK*, const NJS_VECTOR&, std::int32_t) {
  report_not_built("gkEne01_SetNikuhenEffect");
}

void gkEne01_SetBlood3(ORVEK_ENEMY_WORK*, std::int32_t) { report_not_built("gkEne01_SetBlood3"); }

std::int32_t gkEne11_LightControl_checked(std::int32_t, std::int32_t) {
  report_not_built("gkEne11_LightControl_checked");
  return 0;
}

}  // namespace orvek

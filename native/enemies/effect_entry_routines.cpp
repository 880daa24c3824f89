#include "enemies/effect_entry_routines.h"

#include "bridge/current_world.h"
#include "enemies/en01_grab.h"

namespace orvek {

void gkEne_SetFireEffectBody(ORVEK_ENEMY_WORK*, std::uint32_t, std::int32_t, const NJS_VECTOR&, float, std::int32_t) {
  report_not_built("gkEne_SetFireEffectBody");
}

void orvek_en12_set_fire_binta_effect(ORVEK_ENEMY_WORK*, std::int32_t) {
  report_not_built("orvek_en12_set_fire_binta_effect");
}

void gkEne01_SetNikuhenEffect(ORVEK_ENEMY_WORK* work, const NJS_VECTOR& position, std::int32_t count) {
  ::gkEne01_SetNikuhenEffect(work, &position, count);
}

void gkEne01_SetBlood3(ORVEK_ENEMY_WORK* work, std::int32_t variant) { ::gkEne01_SetBlood3(work, variant); }

std::int32_t gkEne11_LightControl_checked(std::int32_t, std::int32_t) {
  report_not_built("gkEne11_LightControl_checked");
  return 0;
}

}  // namespace orvek

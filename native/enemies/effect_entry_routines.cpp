/*
 * Passes the effect entries' calls on to the global enemy routines, turning references into
 * pointers and a work with its link word into an owner record; the leading :: selects the global
 * routine instead of the wrapper of that name.
 */
#include "enemies/effect_entry_routines.h"

#include "enemies/en01_grab.h"
#include "enemies/en11.h"
#include "enemies/en12.h"
#include "enemies/zonzon_blood.h"

namespace orvek {

void gkEne_SetFireEffectBody(ORVEK_ENEMY_WORK* work, std::uint32_t link_word, std::int32_t value,
                             const NJS_VECTOR& point, float size, std::int32_t word) {
  // A null work with link word 1 goes on as the owner {null, 1, 0}.
  const ORVEK_ENEMY_REF owner{work, static_cast<std::int32_t>(link_word), 0};
  ::gkEne_SetFireEffectBody(owner, value, &point, size, word);
}

void orvek_en12_set_fire_binta_effect(ORVEK_ENEMY_WORK* work, std::int32_t value) {
  ::orvek_en12_set_fire_binta_effect(work, value);
}

void gkEne01_SetNikuhenEffect(ORVEK_ENEMY_WORK* work, const NJS_VECTOR& position, std::int32_t count) {
  ::gkEne01_SetNikuhenEffect(work, &position, count);
}

void gkEne01_SetBlood3(ORVEK_ENEMY_WORK* work, std::int32_t variant) { ::gkEne01_SetBlood3(work, variant); }

std::int32_t gkEne11_LightControl_checked(ORVEK_ENEMY_WORK* work, std::int32_t request) {
  if (!work) return 0;
  return ::gkEne11_LightControl(work, request);
}

}  // namespace orvek

#pragma once
// Enemy routines that the world's effect entries run: the fire on a body, the
// enemy-12 slap effect, the enemy-01 flesh and neck blood effects and the
// enemy-11 light command. (The poison cloud of enemy 15 reads the family's
// own counters, orvek_en15_get_counters in enemies/en15.h.)
//
// Each forwards to the shared or the family's own routine.
#include <cstdint>

#include "assets/vector.h"

struct ORVEK_ENEMY_WORK;

namespace orvek {

// The fire effect on a body; `work` null with link word 1 is the player's body.
void gkEne_SetFireEffectBody(ORVEK_ENEMY_WORK* work, std::uint32_t link_word, std::int32_t value,
                             const NJS_VECTOR& point, float size, std::int32_t word);
void orvek_en12_set_fire_binta_effect(ORVEK_ENEMY_WORK* work, std::int32_t value);
void gkEne01_SetNikuhenEffect(ORVEK_ENEMY_WORK* work, const NJS_VECTOR& position, std::int32_t count);
void gkEne01_SetBlood3(ORVEK_ENEMY_WORK* work, std::int32_t variant);
// The event executor's light request to an enemy-11 work: 0 for a null
// work, else the family's light control (1 done, or a request above 3 that
// changes nothing; 0 after a report).
std::int32_t gkEne11_LightControl_checked(ORVEK_ENEMY_WORK* work, std::int32_t request);

}  // namespace orvek

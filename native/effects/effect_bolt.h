#pragma once
// The bow bolt's helpers (effect 130; the routine itself is gkEff130 of the
// effect-id table, effect_table_routines.h).
#include <cstdint>
#include <string_view>

#include "world/effect_slot.h"

namespace orvek {

struct WpnTabRow;

// The burning kinds' texture coordinates, in vertex order (0.875, a),
// (1.0, a), (0.875, b), (1.0, b): (a, b) = (0.125, 0.25) on an even ct3,
// (0, 0.125) on an odd one.
void gkEff130_set_uv(EffectSprite& op);
// Clears bits of the world's ef_flg through the projectile hooks; reported
// when no world answers.
void gkEff130_clear_ef_flg(std::uint32_t mask);
// Plays sound `sound` of the current weapon's set at the bolt, variant 1.
void gkEff130_weapon_se(const EffectSprite& op, std::int32_t sound);
// The same for any projectile work; `unbound` is reported when no world
// answers.
void projectile_weapon_se(const EffectSprite& op, std::int32_t sound, std::string_view unbound);
// WpnTab row `index`; outside the table reported, and none.
const WpnTabRow* gkEff130_weapon_row(std::int32_t index);

}  // namespace orvek

// The effect-id table's shared routines: the no-op of the ids whose works
// stay alive undrawn, and the routine of the reserved ranges.
#include "effects/effect_table_routines.h"

namespace orvek {

void end_reserved_effect(EffectSprite& op, const PlayerView&, std::uint8_t&) { op.flg = 0; }

void gkEff004(EffectSprite&, const PlayerView&, std::uint8_t&) {}

}  // namespace orvek

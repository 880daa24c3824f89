// Stand-ins of the natively dispatched effect routines; each later part of
// the effect code replaces its body in place.
#include "effects/native_effect_routines.h"

namespace orvek {

bool gkEff307(EffectSprite& op, const PlayerView&) { return effect_not_built(op, "gkEff307"), false; }
bool gkEff30c(EffectSprite& op) { return effect_not_built(op, "gkEff30c"), false; }
}  // namespace orvek

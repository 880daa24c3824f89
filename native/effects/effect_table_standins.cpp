// The stand-ins of the effect-id table's routines that later parts of the
// effect code replace in place, the shared no-op routine and the routine of
// the reserved ranges.
#include "assets/not_built_set.h"
#include "effects/effect_hooks.h"
#include "effects/effect_table_routines.h"

namespace orvek {

void effect_not_built(EffectSprite& op, std::string_view routine) {
  // Built on the stack: a text already held costs no allocation.
  char text[96];
  effect_report(not_built_text(routine, text));
  op.flg = 0;
}

void end_reserved_effect(EffectSprite& op, const PlayerView&, std::uint8_t&) { op.flg = 0; }

void gkEff004(EffectSprite&, const PlayerView&, std::uint8_t&) {}

#define ORVEK_EFFECT_STANDIN(name) \
  void name(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, #name); }

ORVEK_EFFECT_STANDIN(gkEff147)
ORVEK_EFFECT_STANDIN(gkEff202)
ORVEK_EFFECT_STANDIN(gkEff203)
ORVEK_EFFECT_STANDIN(gkEff205)
ORVEK_EFFECT_STANDIN(gkEff207)
ORVEK_EFFECT_STANDIN(gkEff209)
ORVEK_EFFECT_STANDIN(gkEff210)
ORVEK_EFFECT_STANDIN(gkEff211)
ORVEK_EFFECT_STANDIN(gkEff212)
ORVEK_EFFECT_STANDIN(gkEff213)
ORVEK_EFFECT_STANDIN(gkEff216)
ORVEK_EFFECT_STANDIN(gkEff220)
ORVEK_EFFECT_STANDIN(gkEff223)
ORVEK_EFFECT_STANDIN(gkEff225)
ORVEK_EFFECT_STANDIN(gkEff226)
ORVEK_EFFECT_STANDIN(gkEff227)
ORVEK_EFFECT_STANDIN(gkEff228)
ORVEK_EFFECT_STANDIN(gkEff229)
ORVEK_EFFECT_STANDIN(gkEff232)
ORVEK_EFFECT_STANDIN(gkEff233)
ORVEK_EFFECT_STANDIN(gkEff234)
ORVEK_EFFECT_STANDIN(gkEff235)
ORVEK_EFFECT_STANDIN(gkEff237)
ORVEK_EFFECT_STANDIN(gkEff238)
ORVEK_EFFECT_STANDIN(gkEff239)
ORVEK_EFFECT_STANDIN(gkEff240)
ORVEK_EFFECT_STANDIN(gkEff242)
ORVEK_EFFECT_STANDIN(gkEff244)
ORVEK_EFFECT_STANDIN(gkEff245)
ORVEK_EFFECT_STANDIN(gkEff246)
ORVEK_EFFECT_STANDIN(gkEff247)
ORVEK_EFFECT_STANDIN(gkEff248)
ORVEK_EFFECT_STANDIN(gkEff249)
ORVEK_EFFECT_STANDIN(gkEff352)
#undef ORVEK_EFFECT_STANDIN

}  // namespace orvek

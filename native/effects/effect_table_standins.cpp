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

#undef ORVEK_EFFECT_STANDIN

}  // namespace orvek

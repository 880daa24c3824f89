// Stand-ins of the natively dispatched effect routines; each later part of
// the effect code replaces its body in place.
#include "effects/native_effect_routines.h"

namespace orvek {

bool gkEff369(EffectSprite& op) { return effect_not_built(op, "gkEff369"), false; }
bool gkEff308(EffectSprite& op) { return effect_not_built(op, "gkEff308"), false; }
void gkEff30a(EffectSprite& op, const PlayerView&) { effect_not_built(op, "gkEff30a"); }
void gkEff349(EffectSprite& op) { effect_not_built(op, "gkEff349"); }
bool gkEff309(EffectSprite& op) { return effect_not_built(op, "gkEff309"), false; }
bool gkEff30b(EffectSprite& op) { return effect_not_built(op, "gkEff30b"), false; }
bool gkEff307(EffectSprite& op, const PlayerView&) { return effect_not_built(op, "gkEff307"), false; }
bool gkEff30c(EffectSprite& op) { return effect_not_built(op, "gkEff30c"), false; }
bool gkEff_E00_Blood(EffectSprite& op) { return effect_not_built(op, "gkEff_E00_Blood"), false; }
void gkEff_E00_BloodBurst(EffectSprite& op, const PlayerView&) { effect_not_built(op, "gkEff_E00_BloodBurst"); }
bool gkEff_E11_SearchLightDraw(EffectSprite& op, const PlayerView&) {
  return effect_not_built(op, "gkEff_E11_SearchLightDraw"), false;
}
bool gkEff_E16_LaserSightDraw(EffectSprite& op, const PlayerView&) {
  return effect_not_built(op, "gkEff_E16_LaserSightDraw"), false;
}
void gkEff000(EffectSprite& op, const PlayerView&) { effect_not_built(op, "gkEff000"); }
void gkEff002(EffectSprite& op, std::uint8_t&) { effect_not_built(op, "gkEff002"); }
void gkEff005(EffectSprite& op, std::uint8_t&) { effect_not_built(op, "gkEff005"); }
void gkEff007(EffectSprite& op, const PlayerView&) { effect_not_built(op, "gkEff007"); }
void gkEff123(EffectSprite& op, std::uint8_t&) { effect_not_built(op, "gkEff123"); }
void gkEff126(EffectSprite& op, std::uint8_t&) { effect_not_built(op, "gkEff126"); }
void gkEff182(EffectSprite& op, std::uint8_t&) { effect_not_built(op, "gkEff182"); }
void gkEff230(EffectSprite& op, std::uint8_t&) { effect_not_built(op, "gkEff230"); }
void gkEff199(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, "gkEff199"); }
void gkEff357(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, "gkEff357"); }
void gkEff_Sub360(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, "gkEff_Sub360"); }
void gkEff_Sub361(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, "gkEff_Sub361"); }
void gkEff368(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, "gkEff368"); }
void gkEff_Sub398(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, "gkEff_Sub398"); }

void gkEff009(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, "gkEff009"); }
void gkEff017(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, "gkEff017"); }
void gkEff120(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, "gkEff120"); }
void gkEff122(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, "gkEff122"); }
void gkEff125(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, "gkEff125"); }
void gkEff181(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, "gkEff181"); }
void gkEff218(EffectSprite& op, const PlayerView&, std::uint8_t&) { effect_not_built(op, "gkEff218"); }

}  // namespace orvek

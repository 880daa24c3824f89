// Weak stand-ins of the routines declared in en01_peer_routines.h: each files
// "<routine>: not built yet" and answers the neutral result (no wall, skin
// variant 0, no grab) until the family's own definition is linked in.
#include "enemies/en01_peer_routines.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

__attribute__((weak)) void gkEne01_SePlay(ORVEK_ENEMY_WORK*, std::int32_t) { report_not_built("gkEne01_SePlay"); }
__attribute__((weak)) void gkEne01_SetBlood(ORVEK_ENEMY_WORK*, std::int32_t) { report_not_built("gkEne01_SetBlood"); }
__attribute__((weak)) std::int32_t gkEne01_HitWallNormal(ORVEK_ENEMY_WORK*, std::int32_t, float, orvek::NJS_VECTOR*,
                                                         std::int32_t*) {
  report_not_built("gkEne01_HitWallNormal");
  return 0;
}
__attribute__((weak)) std::int32_t gkEne01_SkinKind(ORVEK_ENEMY_WORK*, std::int32_t) {
  report_not_built("gkEne01_SkinKind");
  return 0;
}
__attribute__((weak)) std::int32_t gkEne01_EatCheck(ORVEK_ENEMY_WORK*, std::int32_t, float, std::int32_t) {
  report_not_built("gkEne01_EatCheck");
  return 0;
}

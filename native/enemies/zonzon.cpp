// The shared enemy routines come with the enemy framework's effect and
// damage parts. Until then each one does nothing (its neutral result) and
// files "<routine>: not built yet" among the current world's gaps.
#include "enemies/zonzon.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

void gkEne_SetMinceEffect(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { report_not_built("gkEne_SetMinceEffect"); }
void gkEne_SetBloodEffect4(const orvek::NJS_VECTOR*, const orvek::NJS_VECTOR*, std::int32_t, std::int32_t,
                           std::int32_t) {
  report_not_built("gkEne_SetBloodEffect4");
}
void gkEne_SetBloodEffectBurst(ORVEK_ENEMY_REF, std::int32_t, std::int32_t, const orvek::NJS_VECTOR*, std::int32_t) {
  report_not_built("gkEne_SetBloodEffectBurst");
}
void gkEne_SetFireEffect(ORVEK_ENEMY_WORK*, std::int32_t, const orvek::NJS_VECTOR*, float, std::int32_t) {
  report_not_built("gkEne_SetFireEffect");
}
void gkEne_SetAcidEffect(ORVEK_ENEMY_WORK*, std::int32_t, const orvek::NJS_VECTOR*, float) {
  report_not_built("gkEne_SetAcidEffect");
}
void gkEne_SetBlood(ORVEK_ENEMY_WORK*, std::uint8_t, const void*) { report_not_built("gkEne_SetBlood"); }
void gkEne_SetBloodPlayer(std::uint8_t, const void*) { report_not_built("gkEne_SetBloodPlayer"); }
void gkEne_SetBlood2(ORVEK_ENEMY_WORK*, std::uint8_t, orvek::NJS_VECTOR*, std::int16_t) {
  report_not_built("gkEne_SetBlood2");
}
void gkEne_SetBlood2Player(std::uint8_t, orvek::NJS_VECTOR*, std::int16_t) { report_not_built("gkEne_SetBlood2Player"); }
void gkEne_SetBlood3(ORVEK_ENEMY_WORK*, std::int32_t, const orvek::NJS_VECTOR*, const orvek::NJS_VECTOR*, std::int32_t,
                     std::int32_t, std::int32_t, std::int32_t) {
  report_not_built("gkEne_SetBlood3");
}
void gkEne_SetBlood4(ORVEK_ENEMY_WORK*, std::int32_t, const orvek::NJS_VECTOR*, std::int32_t, std::int32_t) {
  report_not_built("gkEne_SetBlood4");
}
void gkEne_SetBloodDrip(ORVEK_ENEMY_WORK*, std::int32_t, const void*, std::int32_t) {
  report_not_built("gkEne_SetBloodDrip");
}
void gkEne_SetJointBlood(ORVEK_ENEMY_WORK*, std::int32_t, const void*) { report_not_built("gkEne_SetJointBlood"); }
void gkEne_SetNikuhenEffect(ORVEK_ENEMY_WORK*, std::int32_t, const orvek::NJS_VECTOR*, const orvek::NJS_VECTOR*,
                            std::int32_t) {
  report_not_built("gkEne_SetNikuhenEffect");
}
void gkEne_SetNikuhenEffect2(ORVEK_ENEMY_WORK*, std::int32_t, const orvek::NJS_VECTOR*, std::int32_t, std::int32_t) {
  report_not_built("gkEne_SetNikuhenEffect2");
}
std::int32_t gkEne01_IsInFront(const orvek::NJS_VECTOR*, std::int32_t) {
  report_not_built("gkEne01_IsInFront");
  return 0;
}

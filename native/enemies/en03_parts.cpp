// The family-03 routines that reach the work's model through the module's
// own table: hiding objects, setting and or-ing their flags and turning the
// model's root. Each answers 1 when the table, its slot and the model did;
// otherwise it reports through the work's table and answers 0.
#include "bridge/module_service_tables.h"
#include "enemies/en03.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_report.h"

namespace {

template <typename F>
F en03_parts_slot(int n) {
  const ORVEK_EN03S_SERVICES* table = orvek_en03s_get_services();
  return table ? reinterpret_cast<F>(table->slot[n]) : nullptr;
}

// The work's own reporter only: these routines never fall back to the
// shared table.
std::int32_t en03_parts_failed(ORVEK_ENEMY_WORK* work, const char* text) {
  orvek_enemy_report_own(work, text);
  return 0;
}

}  // namespace

std::int32_t gkEne03_HideParts(ORVEK_ENEMY_WORK* work, std::int32_t n, std::int32_t on) {
  const auto hide = en03_parts_slot<std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t)>(0);
  if (!work || !hide || !hide(work, n, on)) return en03_parts_failed(work, "gkEne03_HideParts: objP[n].evalflags");
  return 1;
}

std::int32_t gkEne03_SetModelFlg(ORVEK_ENEMY_WORK* work, std::uint32_t keep, std::uint32_t set) {
  const auto flags = en03_parts_slot<std::int32_t (*)(ORVEK_ENEMY_WORK*, std::uint32_t, std::uint32_t)>(1);
  if (!work || !flags || !flags(work, keep, set)) return en03_parts_failed(work, "gkEne03_SetModelFlg: owP[i].flg");
  return 1;
}

std::int32_t gkEne03_OrPartsFlag(ORVEK_ENEMY_WORK* work, std::int32_t n, std::uint32_t bits) {
  const auto flags = en03_parts_slot<std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t)>(2);
  if (!work || !flags || !flags(work, n, bits)) return en03_parts_failed(work, "owP[n].flg |= (en03)");
  return 1;
}

std::int32_t gkEne03_SetRootAngle(ORVEK_ENEMY_WORK* work, std::int32_t ax, std::int32_t ay, std::int32_t az) {
  const auto angle = en03_parts_slot<std::int32_t (*)(ORVEK_ENEMY_WORK*, const std::int32_t*)>(5);
  const std::int32_t angles[3] = {ax, ay, az};
  if (!work || !angle || !angle(work, angles)) return en03_parts_failed(work, "mlwP->objP->ang (en03)");
  return 1;
}

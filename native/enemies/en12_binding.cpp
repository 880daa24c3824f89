/*
 * Gives a family 12 work its extension record and the service table held in it. Setting a table on
 * a work that has a record only swaps the pointer, so cooldowns and flame slots survive; otherwise
 * a record is allocated first. The table is borrowed, not copied.
 */
#include "enemies/en12_binding.h"

#include <cstring>

#include "bridge/enemy_services.h"
#include "enemies/enemy_work.h"
#include "enemies/zonzon_report.h"

ORVEK_EN12_EXP* orvek_en12_alloc_exp(ORVEK_ENEMY_WORK* work, const ORVEK_EN12_SERVICES* table) {
  if (!work) return nullptr;
  if (!work->svc || !work->svc->world_alloc) {
    orvek_enemy_report_own(work, "gkEne_CallocWork(en12)");
    return nullptr;
  }
  void* block = work->svc->world_alloc(sizeof(ORVEK_EN12_EXP));
  if (!block) {
    orvek_enemy_report_own(work, "gkEne_CallocWork(en12): exhausted");
    return nullptr;
  }
  auto* exp = static_cast<ORVEK_EN12_EXP*>(block);
  std::memset(exp, 0, sizeof *exp);
  // Users take any slot from 0 up as real, so the zero fill alone would not mean none.
  exp->eff = -1;
  for (std::int32_t& slot : exp->fire) slot = -1;
  exp->services = table;
  work->exp0 = exp;
  return exp;
}

std::int32_t orvek_en12_set_services(ORVEK_ENEMY_WORK* work, const ORVEK_EN12_SERVICES* table) {
  if (!work) return 0;
  if (work->exp0) {
    static_cast<ORVEK_EN12_EXP*>(work->exp0)->services = table;
    return 1;
  }
  return orvek_en12_alloc_exp(work, table) ? 1 : 0;
}

#pragma once
// The one rule by which every shared enemy routine treats a missing service.
// A routine tests the table and the slot before each call and never calls a
// missing service; when one is missing (or a service that answers success
// answers failure) it reports once for this call and returns its neutral
// result: 0 for tests, counts, angles and found-flags, no change for actions.
//
// Reports take one route: the work's own table (its svc slot 0) when the
// work and that slot exist, else slot 0 of the bound shared table, else
// nowhere. Keeping each distinct text once is the reporter's business.
#include "bridge/enemy_services.h"
#include "bridge/zonzon_services.h"
#include "enemies/enemy_work.h"
#include "enemies/module_bindings.h"

// Reports `text` for `work` (may be null) along the route above.
void orvek_enemy_report(const ORVEK_ENEMY_WORK* work, const char* text);

// Reports through the work's own slot 0 only (routines that never fall back
// to the shared table).
void orvek_enemy_report_own(const ORVEK_ENEMY_WORK* work, const char* text);

// Reports through slot 0 of `services`; drops the text when the table or its
// slot 0 is missing.
void orvek_services_report(const ORVEK_ENEMY_SERVICES* services, const char* text);

// A slot of the work's table, or null when the work, its table or the slot
// is missing.
template <typename Slot>
Slot orvek_work_service(const ORVEK_ENEMY_WORK* work, Slot ORVEK_ENEMY_SERVICES::*slot) {
  return work && work->svc ? work->svc->*slot : nullptr;
}

// A slot of the bound shared table, or null when nothing is bound or the slot
// is empty.
template <typename Slot>
Slot orvek_shared_service(Slot ORVEK_ZONZON_SERVICES::*slot) {
  const ORVEK_ZONZON_SERVICES* table = orvek_zonzon_get_services();
  return table ? table->*slot : nullptr;
}

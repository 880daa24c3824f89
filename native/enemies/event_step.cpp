/*
 * Runs the work's event service when its slot is filled, and otherwise reports the service's name.
 */
#include "enemies/event_step.h"

#include "bridge/enemy_services.h"
#include "enemies/zonzon_report.h"

void gkEne_EventStep(ORVEK_ENEMY_WORK* work) {
  if (const auto event = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkEne_Event))
    event(work);
  else
    orvek_enemy_report_own(work, "gkEne_Event(subpl_mv01_tbl)");
}

/*
 * Passes a text to the work's own reporter if it has one and otherwise to the shared one; the two
 * narrower routines drop it instead.
 */
#include "enemies/zonzon_report.h"

void orvek_enemy_report(const ORVEK_ENEMY_WORK* work, const char* text) {
  if (work && work->svc && work->svc->report) {
    work->svc->report(text);
    return;
  }
  orvek_zonzon_report(text);
}

void orvek_enemy_report_own(const ORVEK_ENEMY_WORK* work, const char* text) {
  orvek_services_report(work ? work->svc : nullptr, text);
}

void orvek_services_report(const ORVEK_ENEMY_SERVICES* services, const char* text) {
  if (services && services->report) services->report(text);
}

#include "runtime/play_checks.h"

#include "runtime/host.h"

namespace orvek {

bool pause_allowed(Host& host) {
  host.not_built.note("pause_allowed");
  return false;
}

void partner_step(Host& host) {
  host.not_built.note("partner_step");
}

}  // namespace orvek

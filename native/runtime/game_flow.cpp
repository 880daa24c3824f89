#include "runtime/game_flow.h"

#include "runtime/host.h"

namespace orvek {

bool game_flow_step(Host& host) {
  host.not_built.note("game_flow_step");
  return false;
}

void gkPopGameData(Host& host) {
  host.not_built.note("gkPopGameData");
}

}  // namespace orvek

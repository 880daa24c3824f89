#include "runtime/player_model_step.h"

#include "runtime/host.h"

namespace orvek {

void player_model_step(Host& host) {
  host.not_built.note("player_model_step");
}

}  // namespace orvek

#include "runtime/env_actions.h"

#include "runtime/host.h"

namespace orvek {

void start_deferred_env_actions(Host& host) {
  host.not_built.note("start_deferred_env_actions");
}

}  // namespace orvek

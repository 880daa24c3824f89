#pragma once
// Environment actions and stairs.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// Starts the environment actions the event commands deferred.
void start_deferred_env_actions(Host& host);

}  // namespace orvek

#pragma once
// Head look and the posing of the player model.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// Poses the player for this tick.
void player_model_step(Host& host);

}  // namespace orvek

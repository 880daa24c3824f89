#pragma once
// The partner step and the checks of what the player may do.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// Whether the pause key may pause now.
bool pause_allowed(Host& host);

// One tick of the partner with the Player 2 frame.
void partner_step(Host& host);

}  // namespace orvek

#pragma once
// The game flow: title requests, game over and the retry point.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// True when it handled a ranking exit, a return to the title or a retry.
bool game_flow_step(Host& host);

// The game-over retry step at the end of a tick.
void gkPopGameData(Host& host);

}  // namespace orvek

#pragma once
// Title choices and the status and map screen step.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// 1 title music, 2 new game, 3 stop the music, 4 quit.
void apply_title_choice(Host& host, std::int32_t choice);

// Opens and closes the status and map screens; held while a door owns the tick.
void status_map_step(Host& host, bool held);

}  // namespace orvek

#pragma once
// Title choices and the status and map screen step.
//
// Not built yet: the status and map step notes "status_map_step: not built
// yet" once among the host's gaps and does nothing.
#include <cstdint>

namespace orvek {

struct Host;

// 1 title music, 2 new game, 3 stop the music, 4 quit; others do nothing.
// A new game outside a netplay game leaves any netplay session and turns
// Player 2 off; it loads the start room, and a --camera that does not fit it
// throws "camera index outside room".
void apply_title_choice(Host& host, std::int32_t choice);

// A netplay session connected while the title shows: the main menu leaves
// the title for a netplay game; the caller applies the returned choice.
std::int32_t start_netplay_game(Host& host);

// Opens and closes the status and map screens; held while a door owns the tick.
void status_map_step(Host& host, bool held);

}  // namespace orvek

#pragma once
// The title's choices: the title music, a new game, stopping the music,
// quitting, and a netplay game that starts from the title.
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

}  // namespace orvek

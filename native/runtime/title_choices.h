#pragma once
// The host's side of the title menu: its hooks, what the title's results make
// the host do, and a netplay game that starts from the title.
#include <cstdint>

namespace orvek {

struct Host;

// Binds the title menu's hooks to the host: LOAD GAME from the save slots,
// menu sounds as system sounds, the rumble, the third-person camera, the
// video and audio stores and what their changes reach, the cancel-lobby
// hook and the bindings the OPTION screen saves.
void bind_title_menu(Host& host);

// 1 plays the title-leaving stream "ADV"; 2 starts a new game (unless the
// title keeps the netplay session, it leaves netplay and turns Player 2 off;
// a --camera that does not fit the start room throws "camera index outside
// room"); 3 asks for the load of a game; 4 quits; others do nothing.
void apply_title_choice(Host& host, std::int32_t choice);

// A netplay session connected while the title shows: the title leaves for a
// game that keeps the session; the caller applies the returned 1.
std::int32_t start_netplay_game(Host& host);

// The host brings the title back after a game: screen 0, title mode 0.
void show_title_again(Host& host);

}  // namespace orvek

#pragma once
// The game flow: the whole-game transitions the tick arbitrates. A return to
// the title, the system-data save flow a script asks for (with its ranking
// exit), the game-over screen, and a retry that rebuilds the game at the
// snapshot taken when the room was entered.
#include <cstdint>

namespace orvek {

struct Host;

// True when the flow took the tick (a return to the title, the system-data
// flow, or a running game-over screen); the tick then leaves the world out.
bool game_flow_step(Host& host);

// Ends the running game: sounds, screens, the retry point, the item state,
// the combat state and the interpreter go; the main menu shows the title.
// The world and the room scene stay until the next room load.
void return_to_title(Host& host);

// One step of the game-over screen; on retry the game is rebuilt at the
// room-entry snapshot, on continue it returns to the title.
void gkPopGameData(Host& host);

}  // namespace orvek

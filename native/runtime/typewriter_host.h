#pragma once
// The typewriter in the running game: opening its save screen when an event
// has asked for it (or its load screen from the title), the slot I/O it asks
// for, the checkpoint after a save, and giving the player back when it
// closes.
#include <cstdint>

namespace orvek {

struct Host;

// Opens the load screen the title asked for, or the save screen when the
// game's save bit (bank 12 word 0, 0x8000) was cleared since the tick
// before. Nothing while the screen is open.
void typewriter_open_pending(Host& host);
// The host's half of a typewriter tick: the sound asked for, the slot I/O,
// the checkpoint after a save and the close.
void typewriter_step(Host& host);
// Writes the game into save slot `slot` ("Typewriter: game saved in slot
// <n> (<room>)"). The save ribbon and the save count change only once the
// slot is written. Throws "Typewriter without a running game" and the
// capture's and file's errors.
void typewriter_save(Host& host, std::uint32_t slot);
// Gives the player back to the game: sets the save bit again and, with
// reset (the save screen), releases the fade and hold flags and fades back
// in. Nothing without an interpreter.
void hold_player(Host& host, bool reset);
// A typewriter failure: reported, the player given back, the screen closed.
void typewriter_fail(Host& host, const char* what);

}  // namespace orvek

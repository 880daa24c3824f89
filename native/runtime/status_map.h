#pragma once
// The step that opens and closes the status screen and the map screen around
// the running world: it fades to black and back, freezes and releases the
// player through the event flag words, hands the map screen its request, and
// brings the status screen back after a map shown from it.
#include "menus/map_screen.h"

namespace orvek {

struct Host;

// One tick of the status and map screens; held while a door owns the tick.
// Nothing without an event interpreter.
void status_map_step(Host& host, bool held);

// What the map screen is told this tick.
MapScreenRequest map_request(const Host& host);

}  // namespace orvek

#pragma once
// Doors and teleports: the door driver, the black-out state machine and the load of the destination.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// One tick of the door driver; true when the door holds this tick.
bool door_driver_tick(Host& host);

// Starts the pending door request.
void begin_door(Host& host);

// The black-out state machine of a running door.
void door_step(Host& host);

// Lets the running door sequence be skipped (the menu router's door confirm).
void skip_door(Host& host);

}  // namespace orvek

#pragma once
// Doors and teleports: the interpreter's door request, the door driver, the black-out
// state machine with the door sequence, and the checked load of the
// destination. A door runs: accepted (request pending) -> begun (fade to
// black, the door transition begun) -> black-out (2, 3, 4, 5 with a door
// model; 10, 11 without) -> finish (the destination checked whole, then
// loaded) -> ended by the next driver tick, which fades the new room in.
#include <cstdint>
#include <optional>
#include <string>

#include "assets/scene.h"
#include "events/door_request.h"

namespace orvek {

struct Host;

// One tick of the door driver; true when the door holds this tick.
bool door_driver_tick(Host& host);

// The room table's entry of a room file name ("RM_dddd.RDX"), or none.
std::optional<std::uint32_t> room_index_of(const std::string& name);

// Starts the pending door request.
void begin_door(Host& host);

// The black-out state machine of a running door.
void door_step(Host& host);

// The interpreter's door request: accepted (true) or refused.
bool door_request_hook(Host& host, const DoorRequest& request);

// The spawn a door request leads to in its room, as the world's partner
// spawn hook asks for it; none when the room or the spawn does not exist.
std::optional<SceneSpawn> find_door_destination_spawn(Host& host, const DoorRequest& request);

// Lets the running door sequence be skipped (the menu router's door confirm).
void skip_door(Host& host);

// The host's direct jump to a room and spawn (debug rows, snapshots, the
// retry): the destination is read, decoded and built as a temporary World and
// EventVm first, so that a bad room throws ("Raum nicht vorhanden", "Spawn
// oder Kamera nicht vorhanden", or the error of a temporary) before anything
// of the running game changed; then screens, sounds and any door are reset
// and the room is loaded with `mode`.
void teleport_to_room(Host& host, std::uint32_t room, std::uint64_t spawn, std::uint32_t mode);

// Closes the screens: the status screen back to closed, the result screen
// reset, the computer terminal closed and released, the movie stopped.
void close_screens(Host& host);

// The debug room row: teleports to room n at spawn 0; "Room loaded: " and its name.
std::string debug_room_row(Host& host, std::uint32_t n);
// The debug position row: the player to spawn n of the current room;
// "Position applied". A spawn outside the room's table throws the range error.
std::string debug_position_row(Host& host, std::uint64_t n);

}  // namespace orvek

#pragma once
// The running game as a snapshot: where the player stands and the whole
// record of the game, as the room-entry retry point, the quick save and the
// typewriter take it.
#include <cstdint>

#include "session/snapshot.h"

namespace orvek {

struct Host;
struct SceneSpawn;

// The placement of `spawn` facing `facing`: its floor level in the room,
// the runtime's spawn index and the current camera cut.
SaveSpawn host_save_spawn(const Host& host, const SceneSpawn& spawn, std::uint32_t facing);
// The snapshot of the live game at `spawn` in the current room, with the
// partner's block of a two-player game. Needs the interpreter.
Snapshot host_capture_snapshot(const Host& host, const SaveSpawn& spawn, bool keep_status = false);

}  // namespace orvek

#pragma once
// The JSON state dump of the running game (--state at exit): a summary of the
// host's state that two runs of the same input reproduce byte for byte.
//
// Stand-in: the full dump of the world comes with the debug subsystem. This
// one holds the tick, the room and camera, the player's position, angle,
// motion and frame, the HP, the room changes, the world's gaps, the blocked
// event commands, the enemies and enemy children, the live effect works, the
// effect works started in the run by id and the vibration counters.
#include <filesystem>
#include <string>

namespace orvek {

struct Host;

// The dump's text.
std::string state_dump_json(const Host& host);

// Writes the dump to a file that must not exist yet: "state output already
// exists" when there is one, "cannot write state output" for another failure.
void write_state_dump(const Host& host, const std::filesystem::path& path);

}  // namespace orvek

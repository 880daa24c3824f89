#pragma once
// The host's side of the interpreter's world commands: the few that concern
// host-owned state (the room scene's camera groups, the movie, the host's
// requests, the retry point, the deferred environment actions) are handled
// here; every other one goes to the world's command executor.
#include "events/event_records.h"

namespace orvek {

struct Host;

// The interpreter's command hook: true when the command was handled. Runs
// only while a world exists (the interpreter and the world come and go
// together) and does not test for one. Operands beyond the instruction bytes
// throw std::out_of_range; a camera group the room does not define throws
// "gkCamInfoSet camera group without cut table".
bool filter_event_command(Host& host, const EventCommand& command);

}  // namespace orvek

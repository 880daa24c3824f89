#pragma once
// Environment actions and stairs on the host side: when an action may start
// (from the player's action check or a deferred event command), what the
// action routines are fed each tick, and what their results change in the
// world. The action routines themselves belong to the player subsystem.
#include <cstdint>
#include <vector>

#include "events/env_entry.h"

namespace orvek {

struct Host;

// The room's environment entries followed by the push blocks' stair areas.
std::vector<EnvEntry> env_entries(Host& host);

// The player's action check: starts a stairs or ledge action at the entry
// in front of the player; false when none starts. With ORVEK_STAIR_TRACE set
// every check is traced on the error stream.
bool try_start_env_action(Host& host);

// Once per tick: starts the actions the event commands deferred, or hands
// each back to the interpreter's own list (once per code, task and offset).
void start_deferred_env_actions(Host& host);

// One tick of the running action (the control step calls it while the
// action's mode word is set).
void env_action_host_step(Host& host);

// Sets or clears the in-use bit of room entry `entry` and of its partner;
// a negative entry or one outside the room's entries is ignored.
void set_env_entry_in_use(Host& host, std::int32_t entry, bool in_use);

}  // namespace orvek

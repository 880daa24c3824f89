#pragma once
// The world's requests to the host and the player mirrors.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// Mirrors the player's state into the world.
void mirror_player_state(Host& host);

// Mirrors the player's HP into the world.
void mirror_player_hp(Host& host);

// Takes the world's damage, vibration, flag and status requests.
void drain_world_requests(Host& host);

}  // namespace orvek

#pragma once
// The world's requests to the host and the player mirrors: what the world's
// code asks of the host's records (damage, status, vibration, work fields,
// the end of the game, flag bits) crosses over once per tick, and the host's
// player state goes back into the world for that code to read.
#include <cstdint>

namespace orvek {

struct Host;

// Mirrors the combat state, the translation word and the two environment
// parameters into the world; nothing without a world.
void mirror_player_state(Host& host);

// Mirrors hit points into the world's copy. While the world allows lethal
// damage and hp is below 1 nothing changes; a positive hp withdraws the
// game-end request and the lethal allowance.
void mirror_player_hp(Host& host, std::int32_t hp);
void mirror_player_hp(Host& host);

// Takes the world's requests: the exchange word, the vibrations and their
// gate, the work-field writes, the status requests, the pending damage, the
// end of the game and the flag-bank bits. Nothing without a world.
void drain_world_requests(Host& host);

}  // namespace orvek

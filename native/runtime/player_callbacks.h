#pragma once
// The C-callable entries the carried-over player routines call back into the
// host with: effects, sounds, the player's motions and nodes, a line test.
// Each takes the host as its context, reaches the current World, player
// asset and sound through the host's holders, and does nothing (or answers
// 0 or false) while the one it needs does not exist.
#include <cstdint>

#include "assets/vector.h"

namespace orvek {

struct EF;
struct Host;

// Effect 108 at the player's position carrying `value`.
void player_cb_splash_effect(void* context, std::int32_t value);
// Appends the text to the world's gap set.
void player_cb_report(void* context, const char* text);
// Places a copy of the routine's request for the player; a refused request
// sets bit 0x1 of *status (when given).
void player_cb_set_effect(void* context, const EF* request, std::uint32_t* status);
// A voice (kind 0, 1: slots 12 and 11 in turn) or another sound (slot 6) of
// sound bank 2; a sound that does not start sets bit 0x10 (voices) or 0x20
// of *status (when given).
void player_cb_motion_sound(void* context, std::int32_t se, std::int32_t kind, bool on, std::uint32_t* status);
// Effect 11 at player node record `node`, reported when the node is not
// computed.
void player_cb_water_splash_node(void* context, std::int32_t node, std::int32_t angle);
// A ground or water effect at the x and z of player node record `node`,
// reported when the node is not computed.
void player_cb_water_splash_at(void* context, std::int32_t node, std::int32_t type, float scale);
// The root key of `motion` at frame >> 16 (clamped to its keys, a negative
// index counting as 0); 0 when the player asset lacks the motion or its root
// keys. A motion without payload lets std::bad_optional_access through.
std::int32_t player_cb_motion_frame_position(void* context, std::uint32_t motion, std::int32_t frame,
                                             NJS_VECTOR* out);
// The position and angles of the player's node for model control `control`.
bool player_cb_node_transform(void* context, std::uint32_t control, NJS_VECTOR* position, std::int32_t* angles);
// 1 when the segment from `from` to `to` passes no wall (radius 0.1, flags
// 0x400); 0 when a wall is in the way or there is no world.
std::int32_t player_cb_line_blocked(void* context, NJS_VECTOR from, NJS_VECTOR to);
// The values of entry i of the player asset's translation-curve table and
// their count; null and 0 outside the table.
const float* player_cb_table_entries(void* context, std::uint32_t i, std::uint32_t* count);
// The player routines' action check: try_start_env_action on the host.
bool player_cb_action_check(void* context);

}  // namespace orvek

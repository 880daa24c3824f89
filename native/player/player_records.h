#pragma once
// The host-owned records of the carried-over player routines, in their
// console sizes: the control state, the player-side extra state, the state of
// a running environment action and the chain of the player's linked object.
//
// Stand-ins: the routines that fill the control state, the environment
// action and the chain come with the player subsystem. These records carry
// the fields the host reads and writes; the rest of each record is kept as
// reserved bytes of the right size.
#include <array>
#include <cstdint>

#include "player/head_look.h"

namespace orvek {

struct PlayerControlState {
  std::int32_t state = 0;          // control state (mode2); 0 idle
  std::int32_t substate = 0;       // mode3
  std::int32_t motion = 0;
  std::int32_t frame = 0;          // 16.16
  std::int32_t interpolation = 0;
  std::int32_t blend_frames = 0;
  float x = 0, z = 0;              // target position chosen by the routine
  std::int32_t translation_word = 0;
  std::uint16_t angle = 0;
  std::uint16_t reserved_half = 0;
  std::int32_t env_param_a = 0, env_param_b = 0;
  float step_speed = 0;
  std::int32_t aux_a = 0, aux_b = 0;
  std::int32_t status_counter = 0;
  std::int32_t armed = 0;
  std::int32_t condition = 0;
  float rate = 0;
  std::array<std::uint8_t, 20> reserved{};
};
static_assert(sizeof(PlayerControlState) == 96);

// The player-side extra state is the head-look record: its flag word first,
// the head position in words 3 to 5. reset_player_extra_state and
// player_flags_mark_1e0 of the player library work on it.
using PlayerExtraState = ORVEK_PLAYER_LOOK;

struct EnvActionState {
  std::int32_t mode = 0;  // 0: no action runs
  std::array<std::uint8_t, 200> reserved{};
};
static_assert(sizeof(EnvActionState) == 204);

struct ChainWork {
  std::int32_t kind = 0;
  std::array<std::uint8_t, 1796> reserved{};
};
static_assert(sizeof(ChainWork) == 1800);

// Zero-initialises the control state and sets the given values (rate 1.0).
void init_motion_state(PlayerControlState& state, float x, float z, std::uint16_t angle, std::int32_t armed,
                       std::int32_t condition, std::int32_t motion);

// Clears the chain state and returns its kind: 0, the player's own chain, until
// the chain routines exist.
std::int32_t reset_chain_work(ChainWork& chain, std::int32_t character);

}  // namespace orvek

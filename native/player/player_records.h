#pragma once
// The host-owned records of the carried-over player routines, in their
// console sizes: the control state, the player-side extra state, the state of
// a running environment action and the chain of the player's linked object.
//
// Stand-ins: the routines that fill the environment action and the chain
// come with the player subsystem. Those two records carry the fields the host
// reads and writes; the rest of each is kept as reserved bytes of the right
// size.
#include <array>
#include <cstdint>

#include "player/head_look.h"
#include "player/player_action.h"

namespace orvek {

// The control state is the player library's action record and the context
// the control step builds each tick its binding record: one type each. The
// host's names of the record's words: state mode2, substate mode3, motion
// mtn_no, frame frm_no, interpolation hokan_rate, blend_frames hokan_count,
// step_speed speed; the two words exchanged with the world are the variant
// and the counter.
using PlayerControlState = ORVEK_PLAYER_ACTION;
using PlayerControlContext = ORVEK_PLAYER_BIND;
static_assert(sizeof(PlayerControlState) == 96);

// The words of the control state the host keeps beside the action record:
// the two environment-action parameters, the death slide's translation word
// (its float bits) and the status-damage tick counter.
struct PlayerControlWords {
  std::int32_t env_param_a = 0, env_param_b = 0;
  std::int32_t translation_word = 0;
  std::int32_t status_counter = 0;
};

// The player-side extra state is the head-look record: its flag word first,
// the head position in words 3 to 5. reset_player_extra_state and
// player_flags_mark_1e0 of the player library work on it.
using PlayerExtraState = ORVEK_PLAYER_LOOK;
static_assert(sizeof(PlayerExtraState) == 120);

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

// Clears the chain state and returns its kind: 0, the player's own chain, until
// the chain routines exist.
std::int32_t reset_chain_work(ChainWork& chain, std::int32_t character);

}  // namespace orvek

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

// The state of a running environment action (stairs, ledges): the words the
// host reads and writes, then the routine's own.
struct EnvActionState {
  std::int32_t mode = 0;          // 0: no action runs, else the action
  float x = 0, y = 0, z = 0;      // where the action places the player
  std::int32_t angle = 0;         // the player's angle about y
  std::int32_t motion = -1;       // the motion the action wants (-1: none)
  std::int32_t frame = 0;         // its 16.16 frame
  std::int32_t floor = 0;         // the floor level the action ends on
  std::uint32_t stflg = 0, flags2 = 0, flg = 0;  // the player's flag words, copied in and out
  std::uint32_t bank5 = 0;        // flag bank 5 word 0, copied in and out
  std::int32_t hokan_rate = 0;    // interpolation and blend words for the control state
  std::int32_t hokan_count = 0;
  float speed_scale = 1.0f;
  std::int32_t variant = 0;       // the action's variant word
  std::uint32_t sound_failure = 0;  // 0x1 an effect, 0x10 and 0x20 sounds did not start
  std::array<std::uint8_t, 136> reserved{};
};
static_assert(sizeof(EnvActionState) == 204);

// The entry an environment action starts from: the room entry's bytes and
// floats as the action routine reads them.
struct EnvActionEntry {
  std::uint8_t flags = 0, type = 0, zero = 0, floor = 0;
  float x0 = 0, z0 = 0, width = 0, depth = 0, heights[2] = {};
  std::uint8_t prm0 = 0, spare = 0, height_steps = 0, partner = 0;
  std::array<std::uint8_t, 4> reserved{};
};
static_assert(sizeof(EnvActionEntry) == 36);

struct ChainWork {
  std::int32_t kind = 0;
  std::array<std::uint8_t, 1796> reserved{};
};
static_assert(sizeof(ChainWork) == 1800);

// Clears the chain state and returns its kind: 0, the player's own chain, until
// the chain routines exist.
std::int32_t reset_chain_work(ChainWork& chain, std::int32_t character);

// What one chain step swings from: the attachment matrix (row vectors, the
// translation in row 3), the head-look words, the body's angles, a carrying
// character's tree floats, the attachment's flag, the offset and the restart
// request.
struct ChainInput {
  float matrix[16] = {};
  std::uint32_t head_look[18] = {};
  float tree[21] = {};
  std::int32_t angles[3] = {};
  std::uint32_t flag = 0;
  float offset[3] = {};
  bool restart = false;
  void* context = nullptr;
  void (*report)(void* context, const char* text) = nullptr;  // files a gap text
};

struct ChainOutput {
  std::int32_t angles[4][2] = {};  // per chain link, its first and second rotation words
};

// One step of the chain; true when it produced the four angle pairs.
// Stand-in: no chain physics yet; reports "chain_work_step: not built yet"
// and produces nothing.
bool chain_work_step(ChainWork& chain, std::int32_t kind, const ChainInput& input, ChainOutput& output);

}  // namespace orvek

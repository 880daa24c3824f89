#pragma once
// The host-owned records of the carried-over player routines, in their
// console sizes: the control state, the player-side extra state, the state of
// a running environment action and the chain of the player's linked object.
#include <array>
#include <cstddef>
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

// The area an environment action runs over, as the action reads it (36
// bytes): the entry's flag, type and floor bytes, its attribute word, the
// box (corner x0, top height, corner z0, width, height, depth) and four
// bytes: prm0, the direction in quarter turns, the step code and the partner
// entry.
struct EnvActionEntry {
  std::uint8_t flags = 0, type = 0, zero = 0, floor = 0;
  std::uint32_t attribute = 0;
  float x0 = 0, top = 0, z0 = 0, width = 0, height = 0, depth = 0;
  std::uint8_t prm0 = 0, direction = 0, step_code = 0, partner = 0;
};
static_assert(sizeof(EnvActionEntry) == 36);

// The state of a running environment action (stairs, ledges, ladders): one
// record for the host and the action routines. The host copies the player's
// stflg, flg and status flags (bank 5 word 0) in before each step and back
// after it, and reads the position, the angle about y, the motion words and
// the floor.
#pragma pack(push, 4)
struct ORVEK_ENV_ACTION {
  std::int32_t active = 0;          // 1 while the action runs
  float x = 0, y = 0, z = 0;        // the position the action drives
  std::int32_t angle_y = 0, angle_x = 0, angle_z = 0;  // 16-bit angles in 32-bit words
  std::int32_t mtn_rev = 0;         // ping-pong direction
  std::int32_t mtn_no = 0;          // motion
  std::int32_t frm_no = 0;          // its 16.16 frame
  std::int32_t floor = 0;           // floor index of the position
  std::uint32_t status = 0;         // kEnvStatus* bits
  std::uint32_t stflg = 0;          // copy of the player's stflg (kept across begin)
  std::int32_t pose_dirty = 0;      // 1 at begin and at the end
  std::uint32_t flg = 0;            // copy of the player's flg (kept across begin)
  std::uint32_t persistent = 0;     // kept across begin; 0x1 once a turn started
  std::int32_t mode = 0;            // 14, 15, 16, 17, 20 or 21
  std::int32_t step = 0;            // step within the mode
  std::int32_t mtn_add = 0;         // 16.16 frame increment
  std::uint32_t mtn_md = 0;         // motion mode word
  std::int32_t hokan_rate = 0;      // blend slow-down word
  std::int32_t hokan_count = 0;     // blend steps left
  std::int32_t target_angle = 0;    // the angle the turn heads for
  std::int32_t rungs_left = 0;      // ladders
  std::int32_t finish_ticks = 0;    // stairs up: ticks of the last walk
  std::int32_t step_code = 0;       // stairs: the area's step code
  std::int32_t steps_left = 0;      // stairs up: cycles left; ledges: 1 once the splash was made
  float speed = 0;                  // kept across begin
  const float* turn_factor = nullptr;  // analog turn factor (1.0 when null), kept across begin
  float top_height = 0;             // stairs up: height of the destination floor
  float root_y = 0;                 // root translation y at the start of a stair cycle
  std::int32_t kept = 0;            // kept across begin
  std::int32_t start_floor = 0, previous_floor = 0;
  std::int32_t floor_sound = 0;     // last floor sound id
  std::int32_t wpntp = 0, dmlvl = 0;  // motion table row selectors
  std::int32_t character = 0;       // 0..3, kept across begin
  std::uint32_t status_flags = 0;   // copy of the status flags (kept across begin)
  EnvActionEntry area;              // copied from the caller at begin
  std::int32_t one = 0;             // 1 after begin
  std::int32_t last_posed_frame = 0;  // the frame posed this tick
};
#pragma pack(pop)
static_assert(sizeof(ORVEK_ENV_ACTION) == 204);
static_assert(offsetof(ORVEK_ENV_ACTION, turn_factor) == 112 && offsetof(ORVEK_ENV_ACTION, area) == 160);

// The host's name of the record.
using EnvActionState = ORVEK_ENV_ACTION;

// Status bits of the action state.
inline constexpr std::uint32_t kEnvStatusWater = 0x2;          // landed in water
inline constexpr std::uint32_t kEnvStatusNoDrop = 0x4;         // drop notification missing
inline constexpr std::uint32_t kEnvStatusNoFrames = 0x40;      // frame count missing
inline constexpr std::uint32_t kEnvStatusNoPose = 0x80;        // pose service missing (until the first pose)
inline constexpr std::uint32_t kEnvStatusNoTurnNote = 0x100;   // turn notification missing
inline constexpr std::uint32_t kEnvStatusFixFailed = 0x400;    // foot anchoring failed

// The hanging chain of the player's linked object: four segments that trail
// behind the attachment point with a delay, fall under a constant pull, keep
// clear of the body and never stretch. Reset at room load and game start,
// stepped once per tick.
struct ChainWork {
  std::uint32_t flags = 0;          // 129 after a reset (0x80 the chain is on)
  std::int32_t state = 0;           // 0 not started, 1 running, 2 switched off
  std::int32_t history_index = 0;   // next history slot, 0..127
  float sway[3] = {};               // smoothed reaction to the attachment's movement
  float drop = 0;                   // vertical offset of the segments, -0.5..0.5
  float anchor[3] = {};             // attachment point this tick
  float previous_anchor[3] = {};
  std::int32_t anchor_angles[3] = {};  // signed 16-bit rotations of the attachment
  std::int32_t previous_angles[3] = {};
  float local_motion[3] = {};       // the attachment's movement in its own frame, each -1..1
  float history[128][3] = {};       // sway of the last 128 ticks, a ring
  float targets[4][3] = {};         // segment targets of the last step
  float segments[4][3] = {};        // segment end points
  float segment_out[4][3] = {};     // end points as handed out
  std::int32_t angle_out[4][2] = {};  // (pitch, yaw) as handed out
};
static_assert(sizeof(ChainWork) == 1800);
static_assert(offsetof(ChainWork, history) == 88 && offsetof(ChainWork, targets) == 1624 &&
              offsetof(ChainWork, angle_out) == 1768);

// Clears the chain (flags 129, not started) and returns its kind: 1 for
// character 0, 2 for character 3, 0 otherwise. Only kind 1 moves.
std::int32_t reset_chain_work(ChainWork& chain, std::int32_t character);

// What one chain step swings from: the attachment node's matrix (row
// vectors, the translation in row 3); the rotations of the nodes from the
// body root to the attachment: the placement's angles and the head look's
// six triples for a player link, or a carrying character's 21 tree floats
// (seven triples); the hang-straight flag; the attachment offset in the
// node's frame and the restart request.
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
  std::int32_t angles[4][2] = {};  // per chain link, its pitch and yaw
};

// One step of the chain; true when it produced the four angle pairs (the
// output is zeroed first). Nothing happens unless the kind is 1, the chain
// is on and not switched off; the first step after a reset only starts it.
bool chain_work_step(ChainWork& chain, std::int32_t kind, const ChainInput& input, ChainOutput& output);

}  // namespace orvek

#pragma once
// Environment actions of the player: stairs up and down (14, 15), climbing
// onto a ledge (16), dropping from one (17) and ladders up and down (20,
// 21). The host detects the place and starts the action; every tick after
// that one step turns the player to the obstacle, plays the mode's motions
// while the position follows their root translation, raises step sounds and
// splashes, and finally snaps the player to the floor and hands back a
// standing motion. The partner runs the same routines with its own state and
// services.
#include <cstdint>

#include "assets/vector.h"
#include "player/player_records.h"

namespace orvek {

// The services of one action step, context first, in slot order. An empty
// slot is a missing service: the step goes on and, where said, sets a
// status bit of the action state.
struct EnvActionCallbacks {
  // Root translation of a motion at a 16.16 frame; false when it has none.
  bool (*motion_frame_position)(void* context, std::uint32_t motion, std::int32_t frame, NJS_VECTOR* out) = nullptr;
  // Frame count of a motion; 0 when it is missing (status 0x40).
  std::uint32_t (*motion_frames)(void* context, std::uint32_t motion) = nullptr;
  // World position of a model node (missing: the action's own position).
  NJS_VECTOR (*node_position_copy)(void* context, std::int32_t node) = nullptr;
  // Poses the player: motion, frame, mode word, the blend counter (counted
  // down) and the blend rate; missing: status 0x80.
  std::int32_t (*set_motion)(void* context, std::uint32_t motion, std::int32_t frame, std::uint32_t mode,
                             std::int32_t* blend, std::int32_t interpolation) = nullptr;
  // Local translation and rotation of a model node; false when it has none.
  bool (*node_transform)(void* context, std::uint32_t node, NJS_VECTOR* position, std::int32_t* angles) = nullptr;
  // Floor sound id at a point of a floor (the wet flag: stflg 0x10).
  std::uint32_t (*floor_attribute)(void* context, std::int32_t level, float x, float z, bool wet) = nullptr;
  // Sound request (id, kind, on).
  void (*motion_sound)(void* context, std::int32_t se, std::int32_t kind, bool on) = nullptr;
  // Water surface at a point: true with its height.
  bool (*check_water)(void* context, const NJS_VECTOR* point, float* value) = nullptr;
  // Effect request (an EF).
  void (*set_effect)(void* context, const void* effect_request) = nullptr;
  // Drop notification (0, 7); missing: status 0x4.
  void (*vibrate)(void* context, std::int32_t channel, std::int32_t pattern) = nullptr;
  // Finish notification (0): the action lets go of its entry.
  void (*env_entry_flag)(void* context, bool in_use) = nullptr;
  // Turn notification when a turn starts; missing: status 0x100.
  void (*mark_flags)(void* context) = nullptr;
  // Floor index at a height.
  std::int32_t (*floor_level)(void* context, float y) = nullptr;
};

// The services and the floor height table (height of floor i at entry
// i + 2, 32 entries; null: heights are left as they are).
struct EnvActionContext {
  void* context = nullptr;
  EnvActionCallbacks callbacks;
  const float* floor_heights = nullptr;
  std::int32_t player_id = 0;  // not 0: the body is 17.5 high, else 16.5
  void (*report)(void* context, const char* text) = nullptr;  // files a gap text
};
using ORVEK_ENV_SERVICES = EnvActionContext;

// Starts action `mode` over `area` at the player's place: the state keeps
// its player copies, speed, turn factor, character and kept word and starts
// everything else afresh. 1, or 0 without a state or an area.
std::int32_t env_action_begin(EnvActionState* state, const EnvActionEntry* area, std::int32_t mode, float x, float y,
                              float z, std::int32_t angle, std::int32_t floor, std::int32_t dmlvl,
                              std::int32_t wpntp);

// One tick of the running action: 1 while it ran this tick (also when only
// status bits report a missing service), 0 when it is not running or has
// just ended.
std::int32_t env_action_step(EnvActionState& state, const EnvActionContext& context);

// What the foot anchoring reads: the player's node transforms and the
// world positions of its nodes.
struct EnvFixContext {
  void* context = nullptr;
  bool (*node_transform)(void* context, std::uint32_t node, NJS_VECTOR* position, std::int32_t* angles) = nullptr;
  NJS_VECTOR (*node_position)(void* context, std::int32_t node) = nullptr;
  void (*report)(void* context, const char* text) = nullptr;  // files a gap text
};

// Foot anchoring: the leg chain chosen by flg 0x80000 is walked from the
// position and the three angles; x and z (and y with flg 0x8000000) move by
// the difference between the chain's end and that foot node's world
// position. 0 when a node transform is missing.
std::int32_t env_action_fix_position(const EnvFixContext& context, std::uint32_t& flg, float& x, float& y, float& z,
                                     std::int32_t angle_x, std::int32_t angle_y, std::int32_t angle_z);

}  // namespace orvek

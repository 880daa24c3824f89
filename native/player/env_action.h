#pragma once
// Environment actions of the player: climbing stairs, stepping onto or off
// a ledge. The host decides when one starts and feeds each tick's step its
// callbacks; the routines move the player and choose its motion.
//
// Stand-ins: the action routines come with the player subsystem. Until then
// an action ends on its first step without moving the player, and the
// position fix after an action leaves the position as it is; each reports
// "<routine>: not built yet" through the context's reporter.
#include <cstdint>

#include "assets/vector.h"
#include "player/player_records.h"

namespace orvek {

// The callbacks of one action step, context first, in this order.
struct EnvActionCallbacks {
  bool (*motion_frame_position)(void* context, std::uint32_t motion, std::int32_t frame, NJS_VECTOR* out) = nullptr;
  std::uint32_t (*motion_frames)(void* context, std::uint32_t motion) = nullptr;
  NJS_VECTOR (*node_position_copy)(void* context, std::int32_t node) = nullptr;
  std::int32_t (*set_motion)(void* context, std::uint32_t motion, std::int32_t frame, std::uint32_t mode,
                             std::int32_t* blend, std::int32_t interpolation) = nullptr;
  bool (*node_transform)(void* context, std::uint32_t control, NJS_VECTOR* position, std::int32_t* angles) = nullptr;
  std::uint32_t (*floor_attribute)(void* context, std::int32_t level, float x, float z, bool first_match) = nullptr;
  void (*motion_sound)(void* context, std::int32_t se, std::int32_t kind, bool on) = nullptr;
  bool (*check_water)(void* context, const NJS_VECTOR* point, float* value) = nullptr;
  void (*set_effect)(void* context, const void* effect_request) = nullptr;
  void (*vibrate)(void* context, std::int32_t channel, std::int32_t pattern) = nullptr;
  void (*env_entry_flag)(void* context, bool in_use) = nullptr;
  void (*mark_flags)(void* context) = nullptr;
  std::int32_t (*floor_level)(void* context, float y) = nullptr;
};

struct EnvActionContext {
  void* context = nullptr;
  EnvActionCallbacks callbacks;
  const float* floor_heights = nullptr;  // the room's 32 floor heights
  std::int32_t player_id = 0;            // not 0: the body is 17.5 high, else 16.5
  void (*report)(void* context, const char* text) = nullptr;  // files a gap text
};

// Starts action `action` (14..21) from `entry` at the player's place: the
// mode word becomes the action, the state holds the position, the angle and
// the floor; no motion is chosen yet.
void env_action_begin(EnvActionState& state, const EnvActionEntry& entry, std::int32_t action,
                      const float* floor_heights, float x, float y, float z, std::int32_t angle, std::int32_t floor,
                      std::int32_t param_a, std::int32_t param_b);

// One tick of the running action; 0 when it has ended (the mode word is 0).
std::int32_t env_action_step(EnvActionState& state, const EnvActionContext& context);

// The context of the position fix after an action: the world and its player
// node records, reached through two callbacks.
struct EnvFixContext {
  void* context = nullptr;
  bool (*node_transform)(void* context, std::uint32_t control, NJS_VECTOR* position, std::int32_t* angles) = nullptr;
  NJS_VECTOR (*node_position)(void* context, std::int32_t node) = nullptr;
  void (*report)(void* context, const char* text) = nullptr;  // files a gap text
};

// Sets the player on the leg-route nodes after an action; 0 when that node
// chain is missing.
std::int32_t env_action_fix_position(const EnvFixContext& context, std::uint32_t& flg, float& x, float& y, float& z,
                                     std::int32_t angle_x, std::int32_t angle_y, std::int32_t angle_z);

}  // namespace orvek

#pragma once
// The player's movement control: the pad transition that chooses the action,
// the action dispatcher (stand, turn in place, walk, run, back away, the
// weapon-type backing move, the idle sequence and the special pose) and the
// quick turn. Each tick the host runs the transition (unless flg holds
// 0x10000), the dispatcher and the quick-turn step, then poses the player and
// advances the clock with motion_clock_step.
#include <cstdint>

#include "player/player_action.h"

namespace orvek {

// Action numbers (mode2).
enum PlayerActionNumber : std::int32_t {
  kActStand = 0,
  kActTurnDown = 1,
  kActTurnUp = 2,
  kActWalk = 3,
  kActWalkTurnDown = 4,
  kActWalkTurnUp = 5,
  kActRun = 6,
  kActBackward = 9,
  kActBackwardTurnDown = 10,
  kActBackwardTurnUp = 11,
  kActWeaponMove = 12,
  kActIdle = 13,
  kActWallStop = 18,
  kActSpecialPose = 19,
};

// Chooses mode2 (and restarts mode3) from the pad's low nibble; out_flag,
// when given, is cleared whenever the pad may change the action.
void player_status_transition(ORVEK_PLAYER_ACTION& action, ORVEK_PLAYER_BIND& bind, std::int32_t* out_flag);

// Runs one tick of the current action: 1, or 0 for an action it does not
// handle (7, 8, 14 to 18 and above 19), after which the host skips posing.
std::int32_t gkCPM2_act_cro(ORVEK_PLAYER_ACTION& action, ORVEK_PLAYER_BIND& bind);

// One tick of a quick turn while flg holds 0x100000.
void pl_turn_step(ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind);

// Moves the player's water height toward its target and starts the splash
// at the end. Stand-in: no water heights yet; reports "update_water_level:
// not built yet" and changes nothing.
void update_water_level(ORVEK_PLAYER_ACTION& action, ORVEK_PLAYER_BIND& bind);

// The event parameter record a scene's command writes: the kind (event
// motion number for actions 5 and 8; turn direction 0 none, 1 decreasing, 2
// increasing angle for actions 1 to 4), the frame limit (actions 5 and 8) and
// the motion mode word (bit 0x2 is cleared when an event motion starts).
struct ORVEK_EVENT_PARAM {
  std::int32_t kind = 0;
  std::int32_t frame_limit = 0;
  std::int32_t mode_word = 0;
};

// What the event motion routine gets besides the action record: the tick's
// binding, the world's event motion value, the object sound callback, the
// floor's sound kind and the floor step-sound callback (context, flr_snd, 0).
struct PlayerEventMotionInput {
  ORVEK_PLAYER_BIND* bind = nullptr;
  float value = 0;
  void (*object_se)(void* context, std::int32_t se) = nullptr;
  std::int32_t flr_snd = 0;
  void (*floor_step_sound)(void* context, std::int32_t flr_snd, std::int32_t zero) = nullptr;
};

// One tick of the action a scene gives the player (mode2 0..9: idle, stand
// or turn, walk, run or walk backward, an event motion, walking or running
// to a point). 1, or 0 with a report for an action outside the table.
std::int32_t gkCPM0_event(ORVEK_PLAYER_ACTION& action, ORVEK_EVENT_PARAM& params, const PlayerEventMotionInput& input);

// The event motion of actions 5 and 8 (`use_number`: the kind is the motion
// number itself, 42 meaning the stand row): step 0 starts it, variant 0 plays
// it once, 1 holds it near the frame limit, 2 stops it where it stands.
void pl_smove05(ORVEK_PLAYER_ACTION& action, ORVEK_EVENT_PARAM& params, const PlayerEventMotionInput& input,
                bool use_number);

// Lets the head look rest: clears 0x4 and sets 0x1E0 of its flag word.
void player_flags_mark_1e0(std::uint32_t* look_flags);

}  // namespace orvek

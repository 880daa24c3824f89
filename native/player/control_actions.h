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

// What the event motion routine gets besides the action record: the tick's
// binding, the world's event motion value and the object sound callback.
struct PlayerEventMotionInput {
  ORVEK_PLAYER_BIND* bind = nullptr;
  float value = 0;
  void (*object_se)(void* context, std::int32_t se) = nullptr;
};

// One tick of a motion an event script gives the player. Stand-in: no event
// motions yet; reports "gkCPM0_event: not built yet" and leaves the action
// as it is.
void gkCPM0_event(ORVEK_PLAYER_ACTION& action, std::int32_t parameter, const PlayerEventMotionInput& input);

// Lets the head look rest: clears 0x4 and sets 0x1E0 of its flag word.
void player_flags_mark_1e0(std::uint32_t* look_flags);

}  // namespace orvek

#pragma once
// Putting the player into its neutral standing pose: the flag words the stand
// clears and sets, the stand motion of the player's weapon type and danger
// level, and the owner callbacks that give the player work its standing mode,
// its own motion library and motion.
#include <cstdint>

#include "player/player_action.h"

namespace orvek {

struct ORVEK_STAND_BIND {
  std::uint32_t* flg = nullptr;
  std::uint32_t* stflg = nullptr;
  std::uint32_t inventory_status = 0;
  std::int32_t hp = 0;
  void* context = nullptr;
  // The player work's mode word becomes 1; grab, link and special pose end.
  void (*mode_entry)(void* context) = nullptr;
  // The player plays its own motion library again.
  void (*library_reset)(void* context) = nullptr;
  // Sets the motion number at frame 0; false when the motion is missing.
  bool (*motion_set)(void* context, std::uint32_t motion) = nullptr;
  void (*report)(void* context, const char* text) = nullptr;
};

// The record the world hands to the stand routine; its last four members are
// the world's callbacks in the order the routine knows them.
using StandMotionHost = ORVEK_STAND_BIND;

void gkStandPlayerMotion(ORVEK_PLAYER_ACTION& action, const ORVEK_STAND_BIND& bind);

}  // namespace orvek

#pragma once
// The player's push routine: the push the host runs in place of the ordinary
// control while the world's turn request is up and the player's action is the
// push (22), as when the player leans into a revolving door. It turns the
// player to the push direction, leans in with push clip 0, pushes with push
// clip 1 while the input is held, and lets go with clip 0 played backward.
#include "world/world.h"

namespace orvek {

// The player's action number while the push routine runs it (mode2).
inline constexpr std::uint8_t kActRoutinePush = 22;

// One tick of the push on the world's player; `held`: the push input is
// still held. False (and nothing done) without an event interpreter or a
// bound player; false, with the world's turn request cleared, when no push
// is active.
bool gkCPM2_act_rpsh(World& world, bool held);

}  // namespace orvek

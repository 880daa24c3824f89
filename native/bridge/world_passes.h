#pragma once
// The per-tick world passes: World::position_pass, then, after the host's
// player control step, gkObjLinkSetObjPly (the player pass). World::frame_pass
// runs the two back to back where the game flow advances the world outside
// the main tick.

namespace orvek {

class World;
struct WorldEntity;

// The player pass: effect hooks, effect works, push blocks, room objects,
// items, models of everything that is not a character, and the enemy model
// pass, with the world current.
// Throws when the player's ground probe finds too few player nodes, before
// any hook is bound. (player_pass.cpp)
void gkObjLinkSetObjPly(World& world);

// One pass of an item's blink: it waits 60 to 89 passes (drawn from the
// console game's generator), then is lit for 8 passes, turning by 0x2000 each.
void step_item_blink(WorldEntity& item);

}  // namespace orvek

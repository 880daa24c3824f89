#pragma once
// The per-tick world passes: World::position_pass, then, after the host's
// player control step, gkObjLinkSetObjPly (the player pass). World::frame_pass
// runs the two back to back where the game flow advances the world outside
// the main tick.

namespace orvek {

class World;

// The player pass: effect hooks, effect works, push blocks, room objects,
// items, models of everything that is not a character, and the enemy model
// pass, with the world current.
void gkObjLinkSetObjPly(World& world);

}  // namespace orvek

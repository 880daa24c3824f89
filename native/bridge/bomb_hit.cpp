// World::check_bomb_hit: a blast of the effect code against the player.
#include "world/world.h"

namespace orvek {

// Stand-in: the player's body capsule, the wall test between the blast and
// the hit and the player's hit state come with the bridge's player services.
// Until then a blast is reported as not built and hurts nobody.
void World::check_bomb_hit(const EffectBlast&) { report("World::check_bomb_hit: not built yet"); }

}  // namespace orvek

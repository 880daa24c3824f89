#pragma once
// Head look and the posing of the player model, once per tick after the
// player control step.
#include <cstdint>

#include "assets/pose.h"

namespace orvek {

struct Host;
class World;

// Poses the player for this tick: the motion's pose with the combat code's
// and the head look's node overrides, the world's player node records, the
// published model and the head position of the look record. Draws once from
// the host's random engine per posed tick. False when nothing was posed (no
// player or world, a player not live, a pose that cannot be sampled or has
// under six nodes).
bool player_model_step(Host& host);

// The world's own node overrides of the player, with the push pose laid over
// them while the push module poses the player at its recorded motion and
// frame, completed as the world completes the player's overrides.
ModelNodeOverrides collect_node_overrides(World& world);

}  // namespace orvek

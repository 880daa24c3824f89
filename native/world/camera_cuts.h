#pragma once
// The host's entry to the camera cuts of the running room.
#include <cstdint>

#include "assets/scene.h"

namespace orvek {

class World;

// Starts the cut tracking on cut `camera` of the scene (nothing for a cut
// beyond the scene's cameras): the reference point is the player's point on
// the ground under its node 1, the camera areas' switch target is taken
// there (unless gm_flg holds it) and the cut is aimed at the point. A
// player without node 0 where the tracking needs it, or with node matrices
// but no node 1, is reported with the console's "cut.c" texts.
void gkInitActiveCamera(World& world, const Scene& scene, std::uint64_t camera);

}  // namespace orvek

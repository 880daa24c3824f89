#pragma once
// The host's entry to the camera cuts of the running room.
#include <cstdint>

#include "assets/scene.h"

namespace orvek {

class World;

// Starts the room's active camera on cut `camera` of the scene; noted among
// the world's gaps until the camera cuts are built.
void gkInitActiveCamera(World& world, const Scene& scene, std::uint64_t camera);

}  // namespace orvek

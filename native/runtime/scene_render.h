#pragma once
// The scene render: the room base, the player and the world as the frame Scene.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// Builds the frame Scene of the world and draws it.
void render_world_scene(Host& host);

}  // namespace orvek

#pragma once
// Camera cut check, the sound listener and the camera output of each tick.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// The camera cut check: the cut of the area the player stands in, with forcing.
void gkCheckCut(Host& host, bool force);

// Writes the sound listener from the camera and the player.
void update_sound_listener(Host& host);

// The camera the frame is drawn through, with its trace line.
void output_camera(Host& host);

}  // namespace orvek

#pragma once
// The camera cut check, the sound listener and the camera output of each tick.
#include <cstdint>

namespace orvek {

struct Host;

// Keeps camera_index and current_camera in step with the player's position.
// An event camera forced by the world wins (an index outside the room's
// cameras throws std::out_of_range); the world's camera lock keeps both as
// they are. Without forcing, a new area only takes over once none of the four
// points one unit from the player along x and z still lies in the current
// camera's area, so the view does not flicker at borders.
void gkCheckCut(Host& host, bool force);

// Places the sound listener at the camera's eye and the player.
void update_sound_listener(Host& host);

// Drives the third-person camera and prints the ORVEK_CAM_TRACE line.
void output_camera(Host& host);

}  // namespace orvek

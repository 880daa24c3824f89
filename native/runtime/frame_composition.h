#pragma once
// Frame composition: what the player sees this frame (the screen that has
// precedence, or the world view with its overlays) composed into the frame
// raster, the netplay status line, the render warnings reported once per run
// and the red warning marker.
#include <cstdint>
#include <set>
#include <string>

#include "assets/scene.h"

namespace orvek {

struct Host;
class SceneRaster;

// The frame's records kept for the whole run.
struct FrameState {
  bool warnings_seen = false;              // a render warning appeared; never cleared
  std::set<std::string> logged_warnings;   // "<room file>: <warning>" already reported
  float render_clip[2] = {};              // near and far of the last frame's render camera
};

// The camera of a rendered view: the fallback camera without a world, else
// the world's applied camera when it has one, else its active camera.
SceneCamera render_camera_source(Host& host);

// render_camera_source with the world's cut clip range and projection values
// while an interpreter runs, the third-person camera's override, and a near
// clip of 1.0 while that camera is in use.
SceneCamera frame_render_camera(Host& host);

// Composes what the frame shows into the raster (the first screen that
// applies, then the debug menu).
void compose_frame_screens(Host& host, std::uint32_t tick, std::int32_t controllers);

// One frame: the screens, the netplay line, the render warnings and the
// marker. tick names the tick being completed in warning lines.
void run_frame(Host& host, std::uint32_t tick, std::int32_t controllers);

// The warning marker at the top right of a frame: a dark box in columns
// w-16..w-9 of rows 7..25 with a light stroke (rows 9..18) and dot (rows
// 21..23) in columns w-14..w-11; pixels outside the image are skipped.
void draw_warning_marker(SceneRaster& raster);

}  // namespace orvek

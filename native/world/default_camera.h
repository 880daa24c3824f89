#pragma once
// The camera every camera source starts from: a 45-degree field of view,
// the console's near projection value and the centre of a 640 x 480 screen.
#include "assets/scene.h"

namespace orvek {

inline SceneCamera default_scene_camera() {
  SceneCamera camera;
  camera.fov = 8192;
  camera.projection_a = 0.05f;
  camera.center_x = 320.0f;
  camera.center_y = 240.0f;
  return camera;
}

}  // namespace orvek

#include "player/third_person_camera.h"

#include <utility>

namespace orvek {

ThirdPersonCamera::ThirdPersonCamera(std::filesystem::path file) : path(std::move(file)) {}

void ThirdPersonCamera::set_enabled(bool on, bool) {
  enabled = on ? 1 : 0;
  if (on) not_built.note("ThirdPersonCamera::set_enabled");
}

}  // namespace orvek

#include "runtime/camera_check.h"

#include "runtime/host.h"

namespace orvek {

void gkCheckCut(Host& host, bool) {
  host.not_built.note("gkCheckCut");
}

void update_sound_listener(Host& host) {
  host.not_built.note("update_sound_listener");
}

void output_camera(Host& host) {
  host.not_built.note("output_camera");
}

}  // namespace orvek

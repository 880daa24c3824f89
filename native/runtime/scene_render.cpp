#include "runtime/scene_render.h"

#include "runtime/host.h"

namespace orvek {

void render_world_scene(Host& host) {
  host.not_built.note("render_world_scene");
}

}  // namespace orvek

#include "runtime/renderer_selection.h"

#include <memory>

#include "render/d3d11_raster.h"
#include "render/d3d12_raster.h"
#include "render/opengl_raster.h"
#include "render/scene_raster.h"
#include "render/vulkan_raster.h"
#include "runtime/video_settings.h"

namespace orvek {

namespace {

// Runs the factory of index i once; the backend or its error stays.
void renderer_try(RendererHolder& holder, std::size_t i) {
  if (holder.made[i] || holder.tried[i]) return;
  holder.tried[i] = true;
  if (!holder.factory[i]) {
    holder.error[i] = "no factory for this renderer";
    return;
  }
  holder.made[i] = holder.factory[i](holder.error[i]);
  if (!holder.made[i] && holder.error[i].empty()) holder.error[i] = "backend not created";
}

}  // namespace

std::int32_t renderer_holder_index(std::int32_t backend) {
  switch (backend) {
    case kRenderBackendD3d12: return 3;
    case kRenderBackendVulkan: return 2;
    case kRenderBackendOpenGl: return 1;
    default: return 0;
  }
}

void bind_platform_renderers(RendererHolder& holder) {
#if defined(_WIN32)
  holder.factory[0] = [](std::string& error) { return make_d3d11_raster(error); };
#else
  // Direct3D does not exist here: the platform GPU is OpenGL, since a player
  // who keeps the default expects the GPU to draw. Index 0 keeps its own
  // place and runs OpenGL's factory through index 1, so both share one
  // backend; when OpenGL refuses, the default says so in OpenGL's words.
  holder.factory[0] = [h = &holder](std::string& error) {
    renderer_try(*h, 1);
    error = h->error[1];
    return h->made[1];
  };
#endif
  holder.factory[1] = [](std::string& error) { return make_opengl_raster(error, false); };
  holder.factory[2] = [](std::string& error) { return make_vulkan_raster(error); };
  holder.factory[3] = [](std::string& error) { return make_d3d12_raster(error); };
}

RendererHolder& process_renderer_holder() {
  static RendererHolder* const holder = [] {
    auto* made = new RendererHolder;
    bind_platform_renderers(*made);
    return made;
  }();
  return *holder;
}

std::string select_renderer(RendererHolder& holder, SceneRaster& raster, std::int32_t backend) {
  if (backend == kRenderBackendSoftware) {
    raster.gpu.reset();
    return "software";
  }
  const auto i = static_cast<std::size_t>(renderer_holder_index(backend));
  renderer_try(holder, i);
  if (!holder.made[i]) {
    raster.gpu.reset();
    return "software (" + holder.error[i] + ")";
  }
  raster.gpu = holder.made[i];
  return holder.made[i]->description();
}

}  // namespace orvek

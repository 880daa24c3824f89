#include "runtime/renderer_selection.h"

#include <memory>

#include "render/opengl_raster.h"
#include "render/scene_raster.h"
#include "render/vulkan_raster.h"
#include "runtime/video_settings.h"

namespace orvek {

namespace {

// The run's GPU backends by index (0 Direct3D 11, 1 OpenGL, 2 Vulkan,
// 3 Direct3D 12), each made once.
struct RendererBackends {
  std::shared_ptr<GpuRaster> made[4];
  std::string error[4];
  bool tried[4] = {};
};

// Kept to the end of the process and never destroyed: at exit SDL and the
// drivers' libraries may already be gone, and the system frees what is left.
RendererBackends& renderer_backends() {
  static RendererBackends* const backends = new RendererBackends;
  return *backends;
}

std::int32_t renderer_backend_index(std::int32_t backend) {
  switch (backend) {
    case kRenderBackendD3d12: return 3;
    case kRenderBackendVulkan: return 2;
    case kRenderBackendOpenGl: return 1;
    default: return 0;
  }
}

void renderer_make(std::int32_t index, std::shared_ptr<GpuRaster>& made, std::string& error) {
  switch (index) {
    case 1: made = make_opengl_raster(error, false); break;
    case 2: made = make_vulkan_raster(error); break;
    case 3: error = "make_d3d12_raster: not built yet"; break;
    default: error = "make_d3d11_raster: not built yet"; break;
  }
}

}  // namespace

std::string select_renderer(SceneRaster& raster, std::int32_t backend) {
  raster.gpu.reset();
  if (backend == kRenderBackendSoftware) return "software";
  RendererBackends& backends = renderer_backends();
  const std::int32_t i = renderer_backend_index(backend);
  if (!backends.made[i] && !backends.tried[i]) {
    backends.tried[i] = true;
    renderer_make(i, backends.made[i], backends.error[i]);
  }
  if (!backends.made[i]) return "software (" + backends.error[i] + ")";
  raster.gpu = backends.made[i];
  return backends.made[i]->description();
}

}  // namespace orvek

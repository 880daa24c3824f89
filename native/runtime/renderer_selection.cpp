#include "runtime/renderer_selection.h"

#include "render/scene_raster.h"
#include "runtime/video_settings.h"

namespace orvek {

std::string select_renderer(SceneRaster& raster, std::int32_t backend) {
  raster.gpu.reset();
  if (backend == kRenderBackendSoftware) return "software";
  return "software (GPU backends are not built yet)";
}

}  // namespace orvek

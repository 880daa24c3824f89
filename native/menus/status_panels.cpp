#include "menus/status_panels.h"

#include "render/scene_raster.h"

namespace orvek {

void draw_status_panels(SceneRaster& frame, const StatusPanelsRequest&) {
  frame.gaps.insert("draw_status_panels: not built yet");
}

}  // namespace orvek

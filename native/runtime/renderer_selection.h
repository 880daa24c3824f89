#pragma once
// Choosing the raster backend of the frame.
#include <cstdint>
#include <string>

namespace orvek {

class SceneRaster;

// Switches the raster to a backend (kRenderBackend* of video_settings.h) and
// returns its description: "software" for software. No GPU backend is built
// yet: any other kind keeps the software raster and answers "software (GPU
// backends are not built yet)".
std::string select_renderer(SceneRaster& raster, std::int32_t backend);

}  // namespace orvek

#pragma once
// Choosing the raster backend of the frame.
#include <cstdint>
#include <string>

namespace orvek {

class SceneRaster;

// Switches the raster to a backend (kRenderBackend* of video_settings.h) and
// returns its description: "software" for software, the backend's own
// description for a working GPU backend, "software (" + the creation error +
// ")" otherwise, the raster then drawing in software. Each GPU backend is
// created at most once per run: the backend or its error is kept, and a later
// choice of it reuses them.
std::string select_renderer(SceneRaster& raster, std::int32_t backend);

}  // namespace orvek

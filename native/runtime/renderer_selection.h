#pragma once
// Choosing the raster backend of the frame.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvek {

class GpuRaster;
class SceneRaster;

// The run's GPU backends by index (0 the platform default, 1 OpenGL,
// 2 Vulkan, 3 Direct3D 12): each one's backend or its creation error, whether
// its factory ran, and the factory itself. A factory answers the backend, or
// null with the error text filled in.
struct RendererHolder {
  using Factory = std::function<std::shared_ptr<GpuRaster>(std::string& error)>;
  std::array<std::shared_ptr<GpuRaster>, 4> made;
  std::array<std::string, 4> error;
  std::array<bool, 4> tried{};
  std::array<Factory, 4> factory;
};

// The holder index of a backend number (kRenderBackend* of video_settings.h):
// 3 Direct3D 12, 2 Vulkan, 1 OpenGL, 0 for every other number.
std::int32_t renderer_holder_index(std::int32_t backend);

// Binds the platform's factories: index 0, the platform GPU (Direct3D 11 on
// Windows; elsewhere the OpenGL backend of index 1, made once and shared by
// both indices); 1 OpenGL; 2 Vulkan; 3 Direct3D 12.
void bind_platform_renderers(RendererHolder& holder);

// The holder of the process, with the platform's factories: kept to the end
// of the process and never destroyed, since at exit SDL and the drivers'
// libraries may already be gone, and the system frees what is left.
RendererHolder& process_renderer_holder();

// Switches the raster to a backend (kRenderBackend* of video_settings.h) and
// returns its description: "software" for software, the backend's own
// description for a working GPU backend, "software (" + the creation error +
// ")" otherwise, the raster then drawing in software. Each factory runs at
// most once per holder: the backend or its error is kept, and a later choice
// of it reuses them.
std::string select_renderer(RendererHolder& holder, SceneRaster& raster, std::int32_t backend);

}  // namespace orvek

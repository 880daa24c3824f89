#pragma once
// The Vulkan raster backend: the GPU raster's rules in fragment programs
// that read and write the colour, depth, transported-depth and mask images
// as storage images, in primitive order: inside the ordered pixel interlock,
// or, with ORVEK_VULKAN_ORDERING=barrier on a device without it, with draws
// that never overlap and pipeline barriers between them.
#include <memory>
#include <string>

#include "render/gpu_raster.h"

namespace orvek {

// A new backend on the run's shared device, or null with `error` set. A
// failure to make the device is final for the run (later calls repeat its
// text without loading anything); a failed construction is not.
std::shared_ptr<GpuRaster> make_vulkan_raster(std::string& error);

}  // namespace orvek

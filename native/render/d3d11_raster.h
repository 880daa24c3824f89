#pragma once
// The Direct3D 11 raster backend, the platform GPU where Direct3D exists. Its
// device comes through the platform's Direct3D interface; without Direct3D
// the factory fails at its first library.
#include <memory>
#include <string>

#include "render/gpu_raster.h"

namespace orvek {

namespace d3d {
class Binding;
}

// The backend on the platform's binding, or null with the error text
// ("d3d11.dll not available", "no Direct3D 11 hardware device", ...).
std::shared_ptr<GpuRaster> make_d3d11_raster(std::string& error);
std::shared_ptr<GpuRaster> make_d3d11_raster(d3d::Binding& binding, std::string& error);

}  // namespace orvek

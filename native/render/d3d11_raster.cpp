#include "render/d3d11_raster.h"

#include "platform/d3d_device.h"
#include "render/d3d_factory_steps.h"

namespace orvek {

std::shared_ptr<GpuRaster> make_d3d11_raster(d3d::Binding& binding, std::string& error) {
  using namespace d3d;
  error.clear();
  if (!binding.load(Library::d3d11)) {
    error = "d3d11.dll not available";
    return nullptr;
  }
  if (!binding.load(Library::compiler)) {
    error = "d3dcompiler_47.dll not available";
    return nullptr;
  }
  if (!binding.has_entry(Entry::d3d11_create_device) || !binding.has_entry(Entry::d3d_compile)) {
    error = "Direct3D 11 entry points missing";
    return nullptr;
  }
  const DriverKind driver = driver_of_environment("ORVEK_D3D11_DRIVER");
  const bool warp = driver == DriverKind::warp;
  std::unique_ptr<Device11> device;
  if (failed(binding.d3d11_create_device(driver, {kFeatureLevel11_1, kFeatureLevel11_0}, device)) || !device) {
    error = warp ? "no Direct3D 11 WARP device" : "no Direct3D 11 hardware device";
    return nullptr;
  }
  if (failed(device->query_device3())) {
    error = "Direct3D 11.3 not available (no rasterizer ordered views)";
    return nullptr;
  }
  bool ordered = false;
  if (failed(device->rasterizer_ordered_views(ordered)) || !ordered) {
    error = "GPU without rasterizer ordered views";
    return nullptr;
  }
  std::u16string description;
  const std::string name = failed(device->adapter_description(description))
                               ? std::string(warp ? "WARP" : "device")
                               : utf8_of(description, kAdapterNameBytes);
  // The backend on the device (its programs, states and targets) is not
  // built yet: the choice falls back to software and says so.
  error = "D3D11Raster: not built yet (" + name + ")";
  return nullptr;
}

std::shared_ptr<GpuRaster> make_d3d11_raster(std::string& error) {
  return make_d3d11_raster(d3d::platform_binding(), error);
}

}  // namespace orvek

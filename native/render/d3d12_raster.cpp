#include "render/d3d12_raster.h"

#include "platform/d3d_device.h"
#include "render/d3d_factory_steps.h"

namespace orvek {

namespace {

// The first hardware adapter a feature-level 11.0 device can be made on:
// unreadable and software adapters are skipped. False when there is none.
bool d3d12_hardware_adapter(d3d::Binding& binding, std::uint32_t& index, std::string& name) {
  d3d::AdapterInfo adapter;
  for (std::uint32_t i = 0; !d3d::failed(binding.enumerate_adapter(i, adapter)); ++i, adapter = {}) {
    if (d3d::failed(adapter.description_result) || adapter.software) continue;
    if (d3d::failed(binding.d3d12_create_device(d3d::DriverKind::hardware, i, nullptr))) continue;
    index = i;
    name = d3d::utf8_of(adapter.description, d3d::kAdapterNameBytes);
    return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<GpuRaster> make_d3d12_raster(d3d::Binding& binding, std::string& error) {
  using namespace d3d;
  error.clear();
  const std::pair<Library, const char*> libraries[] = {{Library::d3d12, "d3d12.dll not available"},
                                                       {Library::dxgi, "dxgi.dll not available"},
                                                       {Library::compiler, "d3dcompiler_47.dll not available"}};
  for (const auto& [library, text] : libraries) {
    if (!binding.load(library)) {
      error = text;
      return nullptr;
    }
  }
  if (!binding.has_entry(Entry::d3d12_create_device) || !binding.has_entry(Entry::d3d12_serialize_root) ||
      !binding.has_entry(Entry::create_dxgi_factory1) || !binding.has_entry(Entry::d3d_compile)) {
    error = "Direct3D 12 entry points missing";
    return nullptr;
  }
  if (short_environment("ORVEK_D3D12_DEBUG") == "1" && binding.has_entry(Entry::d3d12_debug_interface))
    binding.d3d12_enable_debug_layer();  // without the layer the backend runs all the same
  const DriverKind driver = driver_of_environment("ORVEK_D3D12_DRIVER");
  const bool warp = driver == DriverKind::warp;
  if (failed(binding.create_dxgi_factory())) {
    error = "no DXGI factory";
    return nullptr;
  }
  std::uint32_t adapter = 0;
  std::string name;
  if (warp) {
    if (failed(binding.warp_adapter())) {
      error = "no Direct3D 12 WARP adapter";
      return nullptr;
    }
    name = "WARP";
  } else if (!d3d12_hardware_adapter(binding, adapter, name)) {
    error = "no Direct3D 12 hardware device";
    return nullptr;
  }
  std::unique_ptr<Device12> device;
  if (failed(binding.d3d12_create_device(driver, adapter, &device)) || !device) {
    error = warp ? "no Direct3D 12 WARP device" : "no Direct3D 12 hardware device";
    return nullptr;
  }
  bool ordered = false;
  if (failed(device->rasterizer_ordered_views(ordered)) || !ordered) {
    error = "GPU without rasterizer ordered views";
    return nullptr;
  }
  // The backend on the device (queue, root signature, heaps, pipelines) is
  // not built yet: the choice falls back to software and says so.
  error = "D3D12Raster: not built yet (" + name + ")";
  return nullptr;
}

std::shared_ptr<GpuRaster> make_d3d12_raster(std::string& error) {
  return make_d3d12_raster(d3d::platform_binding(), error);
}

}  // namespace orvek

#pragma once
// The Direct3D 11 and 12 services the raster backends use, as the project's
// own small interface: the libraries and entry points the factories load, the
// device creation and the questions they ask of a device and its adapters.
// Every call answers the platform's result code (negative: failed).
//
// A binding implements it for one system. The Windows binding loads the
// libraries from the system directory only; the binding of every other
// system loads nothing, so each factory fails at its first library. Tests
// bind a scripted fake.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d12_device.h"
#include "platform/d3d_result.h"

namespace orvek::d3d {

enum class Library { d3d11, d3d12, dxgi, compiler };

// Entry points looked up by name in the loaded libraries.
enum class Entry {
  d3d11_create_device,   // "D3D11CreateDevice"
  d3d_compile,           // "D3DCompile"
  d3d12_create_device,   // "D3D12CreateDevice"
  d3d12_serialize_root,  // "D3D12SerializeRootSignature"
  d3d12_debug_interface, // "D3D12GetDebugInterface"
  create_dxgi_factory1,  // "CreateDXGIFactory1"
};

enum class DriverKind { hardware, warp };

// Direct3D 11 feature levels the factory asks for, in order.
inline constexpr std::uint32_t kFeatureLevel11_1 = 0xb100, kFeatureLevel11_0 = 0xb000;

// A Direct3D 11 device with its immediate context.
class Device11 {
 public:
  virtual ~Device11() = default;
  // The device as its 11.3 revision (the one with rasterizer ordered views).
  virtual Result query_device3() = 0;
  // The options-2 block: whether rasterizer ordered views are supported.
  virtual Result rasterizer_ordered_views(bool& supported) = 0;
  // The description of the device's adapter (through its DXGI device).
  virtual Result adapter_description(std::u16string& description) = 0;
};

// One adapter of a DXGI factory.
struct AdapterInfo {
  Result description_result = kOk;
  std::u16string description;
  bool software = false;
};

class Binding {
 public:
  virtual ~Binding() = default;
  // Loads a library; false when it is not there. Loaded libraries stay.
  virtual bool load(Library library) = 0;
  virtual bool has_entry(Entry entry) = 0;

  virtual Result d3d11_create_device(DriverKind driver, const std::vector<std::uint32_t>& levels,
                                     std::unique_ptr<Device11>& device) = 0;

  // Turns on the Direct3D 12 debug layer; failed when there is none.
  virtual Result d3d12_enable_debug_layer() = 0;
  virtual Result create_dxgi_factory() = 0;
  // The WARP adapter through the factory's revision 4.
  virtual Result warp_adapter() = 0;
  // Adapter i of the factory; failed past the last one.
  virtual Result enumerate_adapter(std::uint32_t index, AdapterInfo& adapter) = 0;
  // A feature-level 11.0 device on adapter i (the WARP adapter for warp),
  // or only the test that one can be made when device is null.
  virtual Result d3d12_create_device(DriverKind driver, std::uint32_t adapter, std::unique_ptr<Device12>* device) = 0;
  // The serialiser and the compiler, once their entry points were found.
  virtual Entries12 d3d12_entries() = 0;
};

// The binding of this system.
Binding& platform_binding();

// UTF-16 text as UTF-8 of at most max_bytes bytes, cut before a character
// that would not fit; an unpaired surrogate becomes U+FFFD.
std::string utf8_of(const std::u16string& text, std::size_t max_bytes);

}  // namespace orvek::d3d

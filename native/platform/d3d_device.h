#pragma once
// The Direct3D 11 and 12 services the raster backends use, as the project's
// own small interface: the libraries and entry points the factories load, the
// device creation and the questions they ask of a device and its adapters,
// the shader compiler, and the Direct3D 11 device's objects (buffers,
// textures, views, samplers, states, programs) and immediate context
// (bindings, clears, draws, dispatches, copies, maps). Every call that can
// fail answers the platform's result code (negative: failed).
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

// ---- Direct3D 11 objects ------------------------------------------------------
// Objects a device makes are reference counted: the interface hands them out
// as shared pointers, and the last holder's release frees them (any thread).
// Formats, samplers and viewports are those of d3d12_device.h.

enum class Usage : std::uint8_t { default_, immutable, dynamic, staging };

// Bind flags.
inline constexpr std::uint32_t kBindShaderResource = 1, kBindUnorderedAccess = 2, kBindConstantBuffer = 4;
// CPU access flags.
inline constexpr std::uint32_t kCpuWrite = 1, kCpuRead = 2;

struct BufferDesc {
  std::uint32_t bytes = 0;
  Usage usage = Usage::default_;
  std::uint32_t bind = 0;
  std::uint32_t cpu = 0;
  std::uint32_t structure_stride = 0;  // a structured buffer's record size, else 0
};

struct TextureDesc {
  std::uint32_t width = 0, height = 0;
  std::uint32_t levels = 1, layers = 1;
  Format format = Format::unknown;
  Usage usage = Usage::default_;
  std::uint32_t bind = 0;
  std::uint32_t cpu = 0;
};

// The initial contents of one subresource (level of a layer).
struct InitialData {
  const void* data = nullptr;
  std::uint32_t row_pitch = 0;
};

// What a view sees: the whole texture (every level and layer), or of a
// buffer `elements` records from the first (typed with `format`, or
// structured when the format is unknown).
struct ViewDesc {
  Format format = Format::unknown;
  std::uint32_t elements = 0;
};

struct RasterizerDesc {
  bool solid = true;        // else wireframe
  bool cull_none = true;
  bool depth_clip = true;
  bool scissor = false;
  bool multisample = false;
  bool line_antialias = false;
  std::int32_t depth_bias = 0;
};

enum class Stage : std::uint8_t { vertex, pixel, compute };

enum class MapKind : std::uint8_t { write_discard, read };

struct Mapped {
  void* data = nullptr;
  std::uint32_t row_pitch = 0;
};

class Object {
 public:
  virtual ~Object() = default;
};
using Resource11 = std::shared_ptr<Object>;  // a buffer or texture
using View = std::shared_ptr<Object>;      // a shader-resource or unordered-access view
using Shader = std::shared_ptr<Object>;
using Sampler = std::shared_ptr<Object>;
using RasterizerState = std::shared_ptr<Object>;

// The compiler's output for one entry point.
struct Compiled {
  std::vector<std::uint8_t> code;
  std::string message;  // the compiler's errors and warnings
};

// The immediate context: state setting, clears, draws, dispatches, copies
// and maps.
class Context11 {
 public:
  virtual ~Context11() = default;
  virtual void set_shader(Stage stage, const Shader& shader) = 0;
  virtual void set_constant_buffer(Stage stage, std::uint32_t slot, const Resource11& buffer) = 0;
  virtual void set_shader_resource(Stage stage, std::uint32_t slot, const View& view) = 0;
  virtual void set_sampler(Stage stage, std::uint32_t slot, const Sampler& sampler) = 0;
  // No render targets and these unordered-access views from slot 0 for the
  // pixel stage (null entries unbind).
  virtual void set_pixel_unordered_views(const std::vector<View>& views) = 0;
  virtual void set_compute_unordered_view(std::uint32_t slot, const View& view) = 0;
  virtual void set_rasterizer_state(const RasterizerState& state) = 0;
  virtual void set_viewport(const Viewport& viewport) = 0;
  // Triangle lists without an input layout: the vertex index is all a
  // vertex program sees.
  virtual void set_triangle_list_without_input() = 0;
  virtual void clear_unordered_uint(const View& view, const std::uint32_t (&value)[4]) = 0;
  virtual void clear_unordered_float(const View& view, const float (&value)[4]) = 0;
  virtual void draw(std::uint32_t vertices, std::uint32_t first_vertex) = 0;
  virtual void dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) = 0;
  virtual void copy_resource(const Resource11& destination, const Resource11& source) = 0;
  virtual Result map(const Resource11& resource, MapKind kind, Mapped& mapped) = 0;
  virtual void unmap(const Resource11& resource) = 0;
};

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

  virtual Context11& context() = 0;
  virtual Result create_shader(Stage stage, const std::vector<std::uint8_t>& code, Shader& out) = 0;
  virtual Result create_rasterizer_state(const RasterizerDesc& desc, RasterizerState& out) = 0;
  virtual Result create_sampler(const SamplerDesc& desc, Sampler& out) = 0;
  virtual Result create_buffer(const BufferDesc& desc, const void* initial, Resource11& out) = 0;
  // `initial`: none, or one block per subresource (layer by layer, each
  // level in turn).
  virtual Result create_texture(const TextureDesc& desc, const std::vector<InitialData>& initial, Resource11& out) = 0;
  virtual Result create_shader_view(const Resource11& resource, const ViewDesc& desc, View& out) = 0;
  virtual Result create_unordered_view(const Resource11& resource, const ViewDesc& desc, View& out) = 0;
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
  // D3DCompile of one entry point of `source` (no macros, no includes).
  virtual Result compile(const std::string& source, const char* source_name, const char* entry, const char* target,
                         std::uint32_t flags, Compiled& out) = 0;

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

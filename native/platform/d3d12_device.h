#pragma once
// The Direct3D 12 services the raster backend and the presentation stage
// use, as the project's own small interface: the device and what it makes
// (command queue, allocator and list, fence and its event, descriptor heaps
// and views, samplers, root signature, pipelines, committed resources and
// their copyable footprints), the commands a list records (heaps, tables,
// constants, clears, draws, dispatches, barriers, copies), and the two free
// entry points of the libraries (root signature serialiser and compiler).
// Every call that can fail answers the platform's result code (negative:
// failed); recording calls cannot fail, as on the platform, and a list that
// recorded nonsense fails at its close.
//
// Objects are owned by the caller: dropping the pointer releases the
// platform object. A committed resource is held by std::shared_ptr, because
// views cached in textures share it with the frame that drew them; a
// descriptor written from a resource does not hold it, so whoever records a
// list that uses a view keeps the resource alive until the GPU is done.
//
// The numbers of formats, states and flags are the platform's own, so that
// a binding passes them through.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d_result.h"

namespace orvek::d3d {

enum class Format : std::uint32_t {
  unknown = 0,
  r16g16b16a16_float = 10,
  r16g16b16a16_unorm = 11,
  r8g8b8a8_unorm = 28,
  r16g16_float = 34,
  r32_float = 41,
  r32_uint = 42,
  r8_unorm = 61,
  r8_uint = 62,
  b8g8r8a8_unorm = 87,
};

// Bytes of one texel of a format (0 for unknown).
inline std::uint32_t format_bytes(Format f) {
  switch (f) {
    case Format::r16g16b16a16_float:
    case Format::r16g16b16a16_unorm: return 8;
    case Format::r8g8b8a8_unorm:
    case Format::r16g16_float:
    case Format::r32_float:
    case Format::r32_uint:
    case Format::b8g8r8a8_unorm: return 4;
    case Format::r8_unorm:
    case Format::r8_uint: return 1;
    default: return 0;
  }
}

enum class HeapType : std::uint32_t { default_heap = 1, upload = 2, readback = 3 };

// Resource states, as bits.
using ResourceState = std::uint32_t;
namespace state {
inline constexpr ResourceState common = 0;
inline constexpr ResourceState present = 0;
inline constexpr ResourceState non_pixel_shader_resource = 0x40;
inline constexpr ResourceState unordered_access = 0x8;
inline constexpr ResourceState pixel_shader_resource = 0x80;
inline constexpr ResourceState copy_dest = 0x400;
inline constexpr ResourceState copy_source = 0x800;
inline constexpr ResourceState generic_read = 0xac3;
}  // namespace state

enum class Dimension : std::uint32_t { buffer = 1, texture2d = 3 };

struct ResourceDesc {
  Dimension dimension = Dimension::buffer;
  std::uint64_t width = 0;  // bytes of a buffer, texels of a texture
  std::uint32_t height = 1;
  std::uint16_t array_size = 1;
  std::uint16_t mip_levels = 1;
  Format format = Format::unknown;  // unknown for buffers
  bool unordered_access = false;
};

// Where one subresource lies in a buffer it is copied from or to.
struct Footprint {
  std::uint64_t offset = 0;
  Format format = Format::unknown;
  std::uint32_t width = 0, height = 0, depth = 1;
  std::uint32_t row_pitch = 0;  // a multiple of 256
};

// A range of bytes of a mapped subresource; begin == end declares none.
struct ByteRange {
  std::size_t begin = 0, end = 0;
};

class Resource {
 public:
  virtual ~Resource() = default;
  virtual const ResourceDesc& desc() const = 0;
  // Maps subresource 0 of an upload or readback buffer. `read` is what the
  // CPU will read (null: everything); `written` what it wrote (null:
  // everything).
  virtual Result map(const ByteRange* read, void** data) = 0;
  virtual void unmap(const ByteRange* written) = 0;
};

// Descriptor handles: a CPU address of a descriptor, and its address as the
// shaders see it in a shader-visible heap.
struct CpuHandle {
  std::uint64_t ptr = 0;
};
struct GpuHandle {
  std::uint64_t ptr = 0;
};
inline CpuHandle offset(CpuHandle h, std::uint32_t index, std::uint32_t increment) {
  return {h.ptr + std::uint64_t(index) * increment};
}
inline GpuHandle offset(GpuHandle h, std::uint32_t index, std::uint32_t increment) {
  return {h.ptr + std::uint64_t(index) * increment};
}

enum class HeapKind : std::uint32_t { cbv_srv_uav = 0, sampler = 1 };

struct DescriptorHeapDesc {
  HeapKind kind = HeapKind::cbv_srv_uav;
  std::uint32_t count = 0;
  bool shader_visible = false;
};

class DescriptorHeap {
 public:
  virtual ~DescriptorHeap() = default;
  virtual CpuHandle cpu_start() = 0;
  // Only of a shader-visible heap.
  virtual GpuHandle gpu_start() = 0;
};

enum class ViewDimension : std::uint32_t { buffer = 1, texture2d = 4, texture2d_array = 5 };

struct ShaderResourceViewDesc {
  Format format = Format::unknown;
  ViewDimension dimension = ViewDimension::texture2d;
  std::uint64_t first_element = 0;     // buffers
  std::uint32_t element_count = 0;     // buffers
  std::uint32_t structure_stride = 0;  // structured buffers
  std::uint32_t mip_levels = 1;        // textures
};

struct UnorderedAccessViewDesc {
  Format format = Format::unknown;
  ViewDimension dimension = ViewDimension::texture2d;
  std::uint64_t first_element = 0;  // buffers
  std::uint32_t element_count = 0;  // buffers
  std::uint32_t array_size = 1;     // texture arrays, from layer 0
};

enum class Filter : std::uint32_t { min_mag_mip_point = 0, min_mag_mip_linear = 0x15, anisotropic = 0x55 };
enum class AddressMode : std::uint32_t { wrap = 1, clamp = 3 };
using Address = AddressMode;
enum class Comparison : std::uint32_t { never = 1 };

struct SamplerDesc {
  Filter filter = Filter::min_mag_mip_linear;
  AddressMode u = AddressMode::wrap, v = AddressMode::wrap, w = AddressMode::wrap;
  float lod_bias = 0;
  std::uint32_t max_anisotropy = 1;
  Comparison comparison = Comparison::never;
  float border[4] = {};
  float min_lod = 0, max_lod = 0;
};

// Root signature, version 1.0: each parameter visible to every stage.
enum class RangeKind : std::uint32_t { srv = 0, uav = 1, cbv = 2, sampler = 3 };
struct RootParameter {
  enum class Kind : std::uint32_t { table = 0, constants = 1 } kind = Kind::constants;
  std::uint32_t shader_register = 0;  // the first register of a table's range
  std::uint32_t count = 0;            // 32-bit constants, or descriptors of the range
  RangeKind range = RangeKind::cbv;   // a table's one range
};
struct RootSignatureDesc {
  std::vector<RootParameter> parameters;
  std::uint32_t flags = 0;
};

using Blob = std::vector<std::uint8_t>;

class RootSignature {
 public:
  virtual ~RootSignature() = default;
};

class PipelineState {
 public:
  virtual ~PipelineState() = default;
};

// A graphics pipeline without input layout, render targets or depth:
// triangle lists, solid fill, no culling, depth clipping as asked, one
// sample, sample mask all ones, colour write mask 0.
struct GraphicsPipelineDesc {
  RootSignature* root = nullptr;
  const Blob* vertex = nullptr;
  const Blob* pixel = nullptr;
  bool depth_clip = false;
  std::uint32_t sample_mask = 0xffffffffu;
};

struct ComputePipelineDesc {
  RootSignature* root = nullptr;
  const Blob* compute = nullptr;
};

class CommandAllocator {
 public:
  virtual ~CommandAllocator() = default;
  virtual Result reset() = 0;
};

struct Viewport {
  float x = 0, y = 0, width = 0, height = 0, min_depth = 0, max_depth = 1;
};
struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One state change of a resource (all subresources).
struct Transition {
  Resource* resource = nullptr;
  ResourceState before = state::common, after = state::common;
};

// The graphics command list. The recording calls keep raw pointers to what
// they name, as the platform's list does: the caller keeps each object
// alive until the list has run.
class CommandList {
 public:
  virtual ~CommandList() = default;
  virtual Result close() = 0;
  virtual Result reset(CommandAllocator& allocator) = 0;

  virtual void set_descriptor_heaps(DescriptorHeap* views, DescriptorHeap* samplers) = 0;
  virtual void set_graphics_root_signature(RootSignature& root) = 0;
  virtual void set_compute_root_signature(RootSignature& root) = 0;
  virtual void set_graphics_constants(std::uint32_t parameter, std::uint32_t count, const void* values) = 0;
  virtual void set_compute_constants(std::uint32_t parameter, std::uint32_t count, const void* values) = 0;
  virtual void set_graphics_table(std::uint32_t parameter, GpuHandle first) = 0;
  virtual void set_compute_table(std::uint32_t parameter, GpuHandle first) = 0;
  virtual void set_pipeline(PipelineState& pipeline) = 0;
  virtual void set_triangle_list() = 0;
  virtual void set_viewport(const Viewport& viewport) = 0;
  virtual void set_scissor(const Rect& rect) = 0;

  virtual void draw(std::uint32_t vertices, std::uint32_t instances, std::uint32_t first_vertex,
                    std::uint32_t first_instance) = 0;
  virtual void dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) = 0;

  // Clears a whole unordered-access view: `gpu` in the shader-visible heap
  // that is set, `cpu` the same view in a CPU heap.
  virtual void clear_uav_uint(GpuHandle gpu, CpuHandle cpu, Resource& resource, const std::uint32_t (&values)[4]) = 0;
  virtual void clear_uav_float(GpuHandle gpu, CpuHandle cpu, Resource& resource, const float (&values)[4]) = 0;
  // An unordered-access barrier; null: over every resource.
  virtual void uav_barrier(Resource* resource) = 0;
  virtual void transition(const Transition& transition) = 0;
  // Copies a whole resource into one of the same size.
  virtual void copy_resource(Resource& destination, Resource& source) = 0;
  // Copies a buffer region laid out by `footprint` into a texture's
  // subresource.
  virtual void copy_buffer_to_texture(Resource& texture, std::uint32_t subresource, Resource& buffer,
                                      const Footprint& footprint) = 0;
};

// An auto-reset event for fence waits.
class FenceEvent {
 public:
  virtual ~FenceEvent() = default;
  // Waits without a time limit.
  virtual void wait() = 0;
};

class Fence {
 public:
  virtual ~Fence() = default;
  virtual std::uint64_t completed_value() = 0;
  // Signals `event` once the fence reaches `value`.
  virtual Result set_event_on_completion(std::uint64_t value, FenceEvent& event) = 0;
};

class CommandQueue {
 public:
  virtual ~CommandQueue() = default;
  virtual void execute(CommandList& list) = 0;
  virtual Result signal(Fence& fence, std::uint64_t value) = 0;
};

// A Direct3D 12 device at feature level 11.0 or above.
class Device12 {
 public:
  virtual ~Device12() = default;
  // The options block: whether rasterizer ordered views are supported.
  virtual Result rasterizer_ordered_views(bool& supported) = 0;

  // A direct queue, allocator and list (the list starts open, without a
  // pipeline).
  virtual Result create_command_queue(std::unique_ptr<CommandQueue>& queue) = 0;
  virtual Result create_command_allocator(std::unique_ptr<CommandAllocator>& allocator) = 0;
  virtual Result create_command_list(CommandAllocator& allocator, std::unique_ptr<CommandList>& list) = 0;
  virtual Result create_fence(std::uint64_t initial, std::unique_ptr<Fence>& fence) = 0;
  // False when the system cannot make the event.
  virtual bool create_fence_event(std::unique_ptr<FenceEvent>& event) = 0;

  virtual Result create_descriptor_heap(const DescriptorHeapDesc& desc, std::unique_ptr<DescriptorHeap>& heap) = 0;
  virtual std::uint32_t descriptor_increment(HeapKind kind) = 0;
  // A view of `resource`, or a null view (reads give zeros) without one.
  virtual void create_shader_resource_view(Resource* resource, const ShaderResourceViewDesc& desc, CpuHandle at) = 0;
  virtual void create_unordered_access_view(Resource* resource, const UnorderedAccessViewDesc& desc, CpuHandle at) = 0;
  virtual void create_sampler(const SamplerDesc& desc, CpuHandle at) = 0;
  // Copies `count` descriptors of `kind` from `source` to `destination`.
  virtual void copy_descriptors(std::uint32_t count, CpuHandle destination, CpuHandle source, HeapKind kind) = 0;

  virtual Result create_root_signature(const Blob& serialized, std::unique_ptr<RootSignature>& root) = 0;
  virtual Result create_graphics_pipeline(const GraphicsPipelineDesc& desc, std::unique_ptr<PipelineState>& out) = 0;
  virtual Result create_compute_pipeline(const ComputePipelineDesc& desc, std::unique_ptr<PipelineState>& out) = 0;

  virtual Result create_committed_resource(HeapType heap, const ResourceDesc& desc, ResourceState initial,
                                           std::shared_ptr<Resource>& resource) = 0;
  // The footprints of subresources [first, first + count) laid one after
  // another from offset 0 in a buffer, and the bytes they take.
  virtual void copyable_footprints(const ResourceDesc& desc, std::uint32_t first, std::uint32_t count,
                                   std::vector<Footprint>& footprints, std::uint64_t& total_bytes) = 0;
};

// The compiler's flags.
inline constexpr std::uint32_t kCompileIeeeStrictness = 1u << 13;
inline constexpr std::uint32_t kCompileOptimization3 = 1u << 15;
inline constexpr std::uint32_t kCompileOptimizationLevel3 = kCompileOptimization3;

struct CompileRequest {
  const std::string* source = nullptr;
  const char* source_name = "";
  const char* entry = "";
  const char* target = "";  // "vs_5_1", "ps_5_1", "cs_5_1", ...
  std::uint32_t flags = 0;
};

// The free entry points the factory found in the libraries: the root
// signature serialiser of the Direct3D 12 library and the compiler. Each
// fills `message` with what it said on failure (possibly nothing).
struct Entries12 {
  std::function<Result(const RootSignatureDesc& desc, Blob& serialized, std::string& message)> serialize_root_signature;
  std::function<Result(const CompileRequest& request, Blob& code, std::string& message)> compile;
};

}  // namespace orvek::d3d

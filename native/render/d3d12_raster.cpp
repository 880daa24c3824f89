// The Direct3D 12 backend: its factory, its device objects, and one frame:
// setup upload, descriptors, clears, one draw per batch with a barrier after
// each, the shadow mask and composite passes, the compute resolve, the copy
// into read-back buffers and one submission that the backend waits for.
//
// Textures uploaded in a frame are marked with a second owner token until
// the frame has run: a frame that fails before its submission leaves them on
// that mark, and the next frame drops them, so no cache entry names a
// texture whose copy never ran. Every view a frame binds is held until the
// frame has run, so a texture released on another thread meanwhile does not
// take its resource from under the list.
#include "render/d3d12_raster.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/d3d_device.h"
#include "render/d3d_factory_steps.h"
#include "render/d3d_programs.h"
#include "render/gpu_setup.h"
#include "render/triangle_setup.h"

namespace orvek {

namespace d3d12 {

// Hands out a run of count consecutive descriptor slots and returns the first. The space left is
// found by subtraction, so a large count cannot overflow a sum: with capacity 100 and next_ at 98,
// a request for 4 sees 2 left and throws. The second test covers next_ beyond capacity_, where the
// unsigned subtraction would wrap to a huge value. On a throw next_ stays as it was.
std::uint32_t DescriptorCursor::take(std::uint32_t count) {
  if (capacity_ - next_ < count || next_ > capacity_) throw std::runtime_error("D3D12: descriptor heap exhausted");
  const std::uint32_t first = next_;
  next_ += count;
  return first;
}

}  // namespace d3d12

namespace {

using d3d::Result;

// The result goes through a 32-bit unsigned cast before it is widened, so a negative code prints
// as exactly eight hex digits: -2147467259 gives 0x80004005. A label too long for the buffer is
// cut off by snprintf, not overrun.
[[noreturn]] void d3d12_throw(const char* label, Result r) {
  char text[160];
  std::snprintf(text, sizeof text, "D3D12: %s (0x%08lx)", label,
                static_cast<unsigned long>(static_cast<std::uint32_t>(r)));
  throw std::runtime_error(text);
}

void d3d12_check(Result r, const char* label) {
  if (d3d::failed(r)) d3d12_throw(label, r);
}

double d3d12_seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One uploaded sampling kind, held by a texture's view slot and by every
// frame that binds it; the last holder releases the resource.
struct D3D12Texture {
  // The format and level count are kept beside the resource because bind_textures writes a new
  // view description from them for every draw that uses the texture.
  std::shared_ptr<d3d::Resource> resource;
  d3d::Format format = d3d::Format::unknown;
  std::uint32_t levels = 1;
};

// One level of texel data for an upload: rows of width * texel bytes, or
// none (zeros).
struct D3D12Level {
  // The data pointer is borrowed: it has to stay valid until upload_texture returns, which copies
  // the texels into an upload buffer before it records anything that reads them.
  std::uint32_t width = 0, height = 0;
  const void* data = nullptr;
};

// Names one cache slot filled during the open frame. Holding the cache by shared pointer keeps the
// slot alive until submit_and_wait confirms it or undo_pending empties it, even if the scene
// texture goes away meanwhile.
struct D3D12Pending {
  std::shared_ptr<TextureFilterCache> cache;
  gpu::TextureKind kind;
};

// Indices of the fixed views in the CPU heap and registers u0..u5.
enum : std::uint32_t { kFixedColor, kFixedDepth, kFixedTransported, kFixedMask, kFixedOutColor, kFixedOutDepth, kFixedCount };

// Root parameters.
enum : std::uint32_t { kRootFrame, kRootComposite, kRootResolve, kRootDraw, kRootTextures, kRootTargets, kRootSampler };

// Each shadow work of a pass takes one layer of the mask texture, so this bounds the texture's
// array size, and the cast to 16 bits in create_mask keeps the value.
constexpr std::uint32_t kMaxShadowWorks = 2048;

// The HLSL text of the pixel rules both Direct3D backends compile.
const std::string& d3d12_program_text() {
  static const std::string text = d3d::kProgramSource;
  return text;
}

// Records and runs one frame at a time on a single command list. Because submit_and_wait returns
// only after the fence is reached, one allocator, one descriptor heap and one set of upload
// buffers can be reused from the start by the next frame. Errors leave as exceptions, and
// begin_frame puts the state in order after a frame that stopped halfway.
class D3D12Raster final : public GpuRaster {
 public:
  D3D12Raster(std::unique_ptr<d3d::Device12> device, d3d::Entries12 entries, std::string name);
  ~D3D12Raster() override;

  bool render(const GpuFrame& frame, const ShadowWorkCallback& shadows, std::vector<std::uint32_t>& color,
              std::vector<float>& depth) override;
  std::string description() const override { return "Direct3D 12 " + name_; }
  std::uint32_t draw_count() const override { return draws_; }
  std::uint32_t composite_count() const override { return composites_; }
  GpuTimings& timings() override { return timings_; }

 private:
  d3d::Blob compile(const char* entry, const char* target) const;
  std::unique_ptr<d3d::PipelineState> graphics_pipeline(const char* vertex, const char* pixel);
  void begin_frame();
  void submit_and_wait();
  void release_retired();
  void undo_pending();
  std::shared_ptr<d3d::Resource> committed(d3d::HeapType heap, const d3d::ResourceDesc& desc, d3d::ResourceState initial,
                                           const char* label);
  std::shared_ptr<D3D12Texture> upload_texture(const char* label, d3d::Format format,
                                               const std::vector<D3D12Level>& levels);
  D3D12Texture* texture_view(const SceneTexture& texture, gpu::TextureKind kind);
  void build_setups(const GpuFrame& frame);
  void ensure_targets(std::uint32_t w, std::uint32_t h, std::uint32_t out_w, std::uint32_t out_h, std::int32_t scale);
  void create_mask(std::uint32_t layers, std::int32_t scale);
  void ensure_upload(std::shared_ptr<d3d::Resource>& buffer, std::uint32_t& capacity, std::size_t count,
                     std::size_t stride, const void* records, bool in_use);
  void copy_fixed_block();
  d3d::CpuHandle view_cpu(std::uint32_t index) const;
  d3d::GpuHandle view_gpu(std::uint32_t index) const;
  // Writes t0..t3 into four new descriptors and binds them.
  void bind_textures(const D3D12Texture* filtered, const D3D12Texture* point);
  void bind_targets(std::uint32_t w, std::uint32_t h);
  void mask_pass(const std::vector<raster::ShadowWork>& works);
  void composite_pass(const std::vector<raster::ShadowWork>& works);
  void render_frame(const GpuFrame& frame, const ShadowWorkCallback& shadows, std::vector<std::uint32_t>& color,
                    std::vector<float>& depth);

  // Declared ahead of the objects made from it: members are destroyed in reverse order, so the
  // queue, heaps, pipelines and resources go before the device.
  std::unique_ptr<d3d::Device12> device_;
  d3d::Entries12 entries_;
  std::string name_;
  // The owner token of slots whose upload is recorded but not yet run. It is a separate object
  // from owner_token(), so comparing pointers tells the two states apart.
  std::shared_ptr<const GpuOwnerToken> pending_mark_;

  std::unique_ptr<d3d::CommandQueue> queue_;
  std::unique_ptr<d3d::CommandAllocator> allocator_;
  std::unique_ptr<d3d::CommandList> list_;
  // True from begin_frame until the list has been closed for submission. If it is still true when
  // the next frame begins, the last one stopped early and its uploads have to be undone.
  bool open_ = false;
  std::unique_ptr<d3d::Fence> fence_;
  // The last value signalled on the fence. It rises by one with each submission, so a completed
  // value at or above it means that the newest list has run.
  std::uint64_t fence_value_ = 0;
  std::unique_ptr<d3d::FenceEvent> event_;

  // cpu_heap_ keeps the six fixed views and is not shader visible. view_heap_ is the
  // shader-visible one that every frame refills from slot 0. sampler_heap_ is filled once in the
  // constructor.
  std::unique_ptr<d3d::DescriptorHeap> cpu_heap_, view_heap_, sampler_heap_;
  std::uint32_t view_increment_ = 0, sampler_increment_ = 0;
  d3d12::DescriptorCursor cursor_;
  std::uint32_t fixed_ = 0;  // this frame's copy of the fixed views

  std::unique_ptr<d3d::RootSignature> root_;
  std::unique_ptr<d3d::PipelineState> raster_, mask_, composite_, resolve_;

  // These textures stay in the unordered access state for their whole life: shaders write them
  // through views u0..u3 and no transition is recorded for them.
  std::shared_ptr<d3d::Resource> color_, depth_, transported_, mask_texture_;
  std::uint32_t mask_layers_ = 0;
  std::int32_t mask_made_for_ = 0;  // the mask scale of the mask texture
  std::int32_t mask_scale_ = 1;     // of the frame
  std::uint8_t soft_ = 0;
  std::shared_ptr<d3d::Resource> out_color_, out_depth_, read_color_, read_depth_;
  std::uint32_t target_w_ = 0, target_h_ = 0, out_w_ = 0, out_h_ = 0;

  std::shared_ptr<d3d::Resource> setup_buffer_, tri_buffer_;
  // Both capacities count records, not bytes.
  std::uint32_t setup_capacity_ = 0, tri_capacity_ = 0;
  bool tris_drawn_ = false;  // a mask pass of this frame draws from the ShadowTri buffer
  std::shared_ptr<D3D12Texture> blank_float_, blank_uint_;

  // Released once the GPU has run the frame that replaced or used them.
  std::vector<std::shared_ptr<d3d::Resource>> retired_uploads_, retired_resources_;
  std::vector<std::unique_ptr<d3d::DescriptorHeap>> retired_heaps_;
  // Typed as void because the cache slots hold their views that way. The raw texture pointers in
  // batches_ rely on these entries to stay valid until the frame has run.
  std::vector<std::shared_ptr<void>> frame_views_;
  std::vector<D3D12Pending> pending_;

  std::vector<gpu::Setup> setups_;
  std::vector<gpu::DrawBatch> batches_;
  std::vector<gpu::ShadowTri> tris_;
  std::uint32_t draws_ = 0, composites_ = 0;
  GpuTimings timings_;
};

D3D12Raster::D3D12Raster(std::unique_ptr<d3d::Device12> device, d3d::Entries12 entries, std::string name)
    : device_(std::move(device)), entries_(std::move(entries)), name_(std::move(name)),
      pending_mark_(std::make_shared<GpuOwnerToken>()) {
  using namespace d3d;
  d3d12_check(device_->create_command_queue(queue_), "command queue");
  d3d12_check(device_->create_command_allocator(allocator_), "command allocator");
  d3d12_check(device_->create_command_list(*allocator_, list_), "command list");
  // A new command list starts out recording, while begin_frame expects a closed one that it can
  // reset.
  d3d12_check(list_->close(), "close initial command list");
  d3d12_check(device_->create_fence(0, fence_), "fence");
  if (!device_->create_fence_event(event_) || !event_) throw std::runtime_error("D3D12: fence event");

  // This heap is deliberately not shader visible: Direct3D 12 wants the CPU handle of an unordered
  // access clear, and the source of a descriptor copy, to come from such a heap.
  d3d12_check(device_->create_descriptor_heap({HeapKind::cbv_srv_uav, kFixedCount, false}, cpu_heap_),
              "cpu descriptor heap");
  d3d12_check(device_->create_descriptor_heap({HeapKind::sampler, 8, true}, sampler_heap_), "sampler heap");
  view_increment_ = device_->descriptor_increment(HeapKind::cbv_srv_uav);
  sampler_increment_ = device_->descriptor_increment(HeapKind::sampler);
  // The index is three bits: 4 selects plain linear filtering over anisotropic, 2 clamps u and 1
  // clamps v. Index 5, for example, is linear with u wrapping and v clamped. A batch's sampler
  // number is an offset into this heap, so the order has to agree with gpu::sampler_index.
  for (std::uint32_t i = 0; i < 8; ++i) {
    SamplerDesc s;
    const bool linear_only = (i & 4) != 0;
    s.filter = linear_only ? Filter::min_mag_mip_linear : Filter::anisotropic;
    s.max_anisotropy = linear_only ? 1 : 4;
    s.u = (i & 2) ? AddressMode::clamp : AddressMode::wrap;
    s.v = (i & 1) ? AddressMode::clamp : AddressMode::wrap;
    s.w = AddressMode::wrap;
    s.min_lod = 0;
    s.max_lod = std::numeric_limits<float>::max();
    device_->create_sampler(s, offset(sampler_heap_->cpu_start(), i, sampler_increment_));
  }

  RootSignatureDesc root;
  using Kind = RootParameter::Kind;
  // The entries stand in the order of the kRoot constants, which are used as indices when binding.
  // The constant blocks b0..b3 hold 8, 12, 4 and 4 words; with one word for each of the three
  // tables that makes 31 of the 64 words a root signature may have. A block that grows must grow
  // here, at its set call and in the shader.
  root.parameters = {{Kind::constants, 0, 8, RangeKind::cbv},  {Kind::constants, 1, 12, RangeKind::cbv},
                     {Kind::constants, 2, 4, RangeKind::cbv},  {Kind::constants, 3, 4, RangeKind::cbv},
                     {Kind::table, 0, 4, RangeKind::srv},      {Kind::table, 0, kFixedCount, RangeKind::uav},
                     {Kind::table, 0, 1, RangeKind::sampler}};
  Blob serialized;
  std::string message;
  // The serializer's own message is preferred for the error text, since it says more than the
  // result code; the fixed text stands in when it is empty.
  if (!entries_.serialize_root_signature ||
      failed(entries_.serialize_root_signature(root, serialized, message)))
    throw std::runtime_error("D3D12 root signature: " + (message.empty() ? std::string("serialize failed") : message));
  d3d12_check(device_->create_root_signature(serialized, root_), "root signature");

  // The pipelines come after the root signature because each description points to root_.
  raster_ = graphics_pipeline("vs_raster", "ps_raster");
  mask_ = graphics_pipeline("vs_mask", "ps_mask");
  composite_ = graphics_pipeline("vs_full", "ps_shadow");
  const Blob cs = compile("cs_resolve", "cs_5_1");
  ComputePipelineDesc compute;
  compute.root = root_.get();
  compute.compute = &cs;
  d3d12_check(device_->create_compute_pipeline(compute, resolve_), "compute pipeline");

  // The blank textures are uploaded before the first frame.
  begin_frame();
  const std::uint32_t zero = 0;
  blank_float_ = upload_texture("blank float", Format::b8g8r8a8_unorm, {{1, 1, &zero}});
  blank_uint_ = upload_texture("blank uint", Format::r32_uint, {{1, 1, &zero}});
  // Waiting here lets the upload buffers of the two blank textures be released at once, and leaves
  // the list closed, as the first frame expects.
  submit_and_wait();
}

D3D12Raster::~D3D12Raster() {
  // Nothing is in flight between frames; a frame that failed left its list
  // open and unsubmitted, so nothing of it runs either.
  frame_views_.clear();
  retired_uploads_.clear();
  retired_resources_.clear();
  retired_heaps_.clear();
  pending_.clear();
}

// Compiles one entry point of the shared program text. The request only points to the text, which
// is a function-local static and so outlives the call. A failure names the entry point, so a
// broken shader can be told from the others.
d3d::Blob D3D12Raster::compile(const char* entry, const char* target) const {
  d3d::CompileRequest request;
  request.source = &d3d12_program_text();
  request.source_name = d3d::kProgramSourceName;
  request.entry = entry;
  request.target = target;
  request.flags = d3d::kCompileOptimizationLevel3 | d3d::kCompileIeeeStrictness;
  d3d::Blob code;
  std::string message;
  if (!entries_.compile || d3d::failed(entries_.compile(request, code, message)))
    throw std::runtime_error(std::string("D3D12 shader ") + entry + ": " +
                             (message.empty() ? std::string("compile failed") : message));
  return code;
}

// The two code blobs are locals that the description points to, so they have to live until the
// pipeline is created. The pixel entry's name serves as the error label.
std::unique_ptr<d3d::PipelineState> D3D12Raster::graphics_pipeline(const char* vertex, const char* pixel) {
  const d3d::Blob vs = compile(vertex, "vs_5_1");
  const d3d::Blob ps = compile(pixel, "ps_5_1");
  d3d::GraphicsPipelineDesc desc;
  desc.root = root_.get();
  desc.vertex = &vs;
  desc.pixel = &ps;
  desc.depth_clip = false;
  std::unique_ptr<d3d::PipelineState> out;
  d3d12_check(device_->create_graphics_pipeline(desc, out), pixel);
  return out;
}

// Empties the slots whose texture copy was recorded but never ran, so that the next lookup uploads
// them again. A slot that no longer carries the pending mark has been given to another owner
// since, and is left alone.
void D3D12Raster::undo_pending() {
  for (const D3D12Pending& p : pending_) {
    GpuTextureSlot& slot = p.cache->gpu_views[static_cast<std::size_t>(p.kind) - 1];
    if (slot.owner != pending_mark_) continue;
    slot.view.reset();
    slot.owner.reset();
    slot.key = 0;
  }
  pending_.clear();
}

// Drops whatever the finished or abandoned frame kept alive. It may run only when the GPU is done
// with the list and the list no longer records uses of these objects.
void D3D12Raster::release_retired() {
  retired_uploads_.clear();
  retired_resources_.clear();
  retired_heaps_.clear();
  frame_views_.clear();
}

// Starts recording. The order matters: a list left open is closed first, since its allocator
// cannot be reset while it records, and the retired objects are released only after the list has
// been reset and no longer refers to them. Rewinding the cursor overwrites the descriptors of the
// previous frame, which has already been waited for.
void D3D12Raster::begin_frame() {
  if (open_) {
    // The last frame failed before its submission: nothing of it ran.
    list_->close();
    open_ = false;
    undo_pending();
  }
  d3d12_check(allocator_->reset(), "reset allocator");
  d3d12_check(list_->reset(*allocator_), "reset command list");
  open_ = true;
  cursor_.rewind();
  release_retired();
}

// Runs the list and blocks until it is done. If closing fails, open_ stays true and the next
// begin_frame treats the frame as never run.
void D3D12Raster::submit_and_wait() {
  d3d12_check(list_->close(), "close command list");
  open_ = false;
  queue_->execute(*list_);
  ++fence_value_;
  d3d12_check(queue_->signal(*fence_, fence_value_), "signal fence");
  // The event is needed only when the GPU has not yet reached the value; a list that has already
  // finished skips the wait.
  if (fence_->completed_value() < fence_value_) {
    d3d12_check(fence_->set_event_on_completion(fence_value_, *event_), "fence event");
    event_->wait();
  }
  // The copies have now run, so the pending slots get the lasting owner token and later frames can
  // reuse them. A slot that another owner took meanwhile is not touched.
  for (const D3D12Pending& p : pending_) {
    GpuTextureSlot& slot = p.cache->gpu_views[static_cast<std::size_t>(p.kind) - 1];
    if (slot.owner == pending_mark_) slot.owner = owner_token();
  }
  pending_.clear();
  release_retired();
}

// Creates a resource or throws with the label. A success code that comes with no resource counts
// as a failure too, so callers can use the result without a test.
std::shared_ptr<d3d::Resource> D3D12Raster::committed(d3d::HeapType heap, const d3d::ResourceDesc& desc,
                                                      d3d::ResourceState initial, const char* label) {
  std::shared_ptr<d3d::Resource> out;
  d3d12_check(device_->create_committed_resource(heap, desc, initial, out), label);
  if (!out) d3d12_throw(label, d3d::kFail);
  return out;
}

// Creates a texture and records its copy on the open list, so it may be called only between
// begin_frame and submit_and_wait. At least one level is required, as level 0 gives the size. The
// texture holds its texels only once the list has run.
std::shared_ptr<D3D12Texture> D3D12Raster::upload_texture(const char* label, d3d::Format format,
                                                          const std::vector<D3D12Level>& levels) {
  using namespace d3d;
  ResourceDesc desc;
  desc.dimension = Dimension::texture2d;
  desc.width = levels[0].width;
  desc.height = levels[0].height;
  desc.mip_levels = static_cast<std::uint16_t>(levels.size());
  desc.format = format;
  auto texture = std::make_shared<D3D12Texture>();
  texture->resource = committed(HeapType::default_heap, desc, state::copy_dest, label);
  texture->format = format;
  texture->levels = static_cast<std::uint32_t>(levels.size());

  // The device decides the offset and row pitch of each level inside the upload buffer. Rows are
  // padded to the pitch, so the levels cannot be copied in as one block.
  std::vector<Footprint> footprints;
  std::uint64_t total = 0;
  device_->copyable_footprints(desc, 0, texture->levels, footprints, total);
  if (footprints.size() != levels.size()) d3d12_throw("texture upload", kFail);
  ResourceDesc buffer;
  buffer.width = total;
  std::shared_ptr<Resource> upload = committed(HeapType::upload, buffer, state::generic_read, "texture upload");
  void* mapped = nullptr;
  const ByteRange nothing_read;
  d3d12_check(upload->map(&nothing_read, &mapped), "map texture upload");
  const std::uint32_t texel = format_bytes(format);
  auto* bytes = static_cast<unsigned char*>(mapped);
  for (std::size_t j = 0; j < levels.size(); ++j) {
    const Footprint& f = footprints[j];
    const D3D12Level& l = levels[j];
    // Only the texel bytes of a row are written, then the next row starts one pitch further on. A
    // level 3 texels wide at 4 bytes fills 12 bytes, and with a pitch of 256 the second row begins
    // at byte 256.
    const std::size_t row = std::size_t(f.width) * texel;
    for (std::uint32_t y = 0; y < f.height; ++y) {
      unsigned char* to = bytes + f.offset + std::size_t(y) * f.row_pitch;
      if (l.data && y < l.height) {
        // The source is tightly packed at its own width. If it is narrower than the footprint, the
        // rest of the row is zeroed, and rows beyond its height become zeros as well, so no stale
        // memory reaches the texture.
        const std::size_t have = std::size_t(std::min(l.width, f.width)) * texel;
        std::memcpy(to, static_cast<const unsigned char*>(l.data) + std::size_t(y) * l.width * texel, have);
        std::memset(to + have, 0, row - have);
      } else {
        std::memset(to, 0, row);
      }
    }
  }
  upload->unmap(nullptr);
  for (std::uint32_t j = 0; j < texture->levels; ++j)
    list_->copy_buffer_to_texture(*texture->resource, j, *upload, footprints[j]);
  // The texture was created as a copy destination; pixel shaders may sample it only after this
  // transition, which is recorded behind the copies.
  list_->transition({texture->resource.get(), state::copy_dest, state::pixel_shader_resource});
  // The copy reads the upload buffer when the list runs, not now, so the buffer is kept until the
  // wait is over.
  retired_uploads_.push_back(std::move(upload));
  return texture;
}

// Returns the GPU texture for one sampling kind, uploading it if the cache slot has none that
// fits. The texture must have a filter cache, and the slot index is the kind's value less one. The
// returned pointer is not owning: the entry added to frame_views_ keeps it valid for this frame.
D3D12Texture* D3D12Raster::texture_view(const SceneTexture& texture, gpu::TextureKind kind) {
  const std::uint64_t key = texture_key_hash(texture);
  GpuTextureSlot& slot = texture.filter_cache->gpu_views[static_cast<std::size_t>(kind) - 1];
  // A slot marked as pending counts as a hit too: it was uploaded earlier in this same frame, and
  // its copy stands ahead of any draw on the list. A changed key means that the texture's content
  // or settings differ, so the slot is filled anew.
  if (slot.view && (slot.owner == owner_token() || slot.owner == pending_mark_) && slot.key == key) {
    frame_views_.push_back(slot.view);
    return static_cast<D3D12Texture*>(slot.view.get());
  }
  ++timings_.textures;
  const auto start = std::chrono::steady_clock::now();
  const std::vector<gpu::TextureLevel> levels = gpu::texture_levels(texture, kind);
  std::vector<D3D12Level> data;
  // The level records only point into levels, which therefore has to stay in scope until
  // upload_texture has returned. The premultiplied kind takes its texels from the wide data, the
  // other kinds from words.
  for (const gpu::TextureLevel& l : levels)
    data.push_back({l.width, l.height,
                    kind == gpu::TextureKind::premultiplied ? static_cast<const void*>(l.wide.data()) : l.words});
  const d3d::Format format = kind == gpu::TextureKind::point           ? d3d::Format::r32_uint
                             : kind == gpu::TextureKind::premultiplied ? d3d::Format::r16g16b16a16_unorm
                                                                       : d3d::Format::b8g8r8a8_unorm;
  std::shared_ptr<D3D12Texture> made = upload_texture("texture", format, data);
  // The slot is filled only after the upload was recorded without an error; until the frame has
  // run it carries the pending mark. Replacing an older view is harmless to this frame, because a
  // view already bound in it is also held by frame_views_.
  slot.view = made;
  slot.key = key;
  slot.owner = pending_mark_;
  pending_.push_back({texture.filter_cache, kind});
  frame_views_.push_back(slot.view);
  timings_.upload += d3d12_seconds_since(start);
  return made.get();
}

// Turns the frame's triangles into setup records, index for index, and gathers them into batches.
// The textures are uploaded on the way, so the list has to be open and every copy is recorded
// before the first draw.
void D3D12Raster::build_setups(const GpuFrame& frame) {
  const std::vector<TriangleSetup>& triangles = *frame.triangles;
  setups_.resize(triangles.size());
  gpu::BatchBuilder batches(batches_, frame, false);
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const TriangleSetup& t = triangles[i];
    gpu::TextureKind kind = gpu::TextureKind::none;
    setups_[i] = gpu::make_setup(t, kind);
    D3D12Texture* view = t.texture ? texture_view(*t.texture, kind) : nullptr;
    // A triangle without a texture goes down the point path with a null view; the draw loop then
    // binds the blank texture in its place.
    batches.add(i, t, view, gpu::sampler_index(t), kind == gpu::TextureKind::point || !view);
  }
}

d3d::CpuHandle D3D12Raster::view_cpu(std::uint32_t index) const {
  return d3d::offset(view_heap_->cpu_start(), index, view_increment_);
}

d3d::GpuHandle D3D12Raster::view_gpu(std::uint32_t index) const {
  return d3d::offset(view_heap_->gpu_start(), index, view_increment_);
}

// Makes the mask texture with one layer per shadow work, sized 640 by 480 times the scale: scale 2
// gives 1280 by 960. Only the view in cpu_heap_ is rewritten, so a caller in the middle of a frame
// has to call copy_fixed_block afterwards. The old texture is replaced only once the new one
// exists, and is retired because recorded draws may still use it.
void D3D12Raster::create_mask(std::uint32_t layers, std::int32_t scale) {
  using namespace d3d;
  ResourceDesc desc;
  desc.dimension = Dimension::texture2d;
  desc.width = 640u * static_cast<std::uint32_t>(scale);
  desc.height = 480u * static_cast<std::uint32_t>(scale);
  desc.array_size = static_cast<std::uint16_t>(layers);
  desc.format = Format::r32_uint;
  desc.unordered_access = true;
  std::shared_ptr<Resource> made = committed(HeapType::default_heap, desc, state::unordered_access, "mask texture");
  if (mask_texture_) retired_resources_.push_back(std::move(mask_texture_));
  mask_texture_ = std::move(made);
  mask_layers_ = layers;
  mask_made_for_ = scale;
  UnorderedAccessViewDesc view;
  view.format = Format::r32_uint;
  view.dimension = ViewDimension::texture2d_array;
  view.array_size = layers;
  device_->create_unordered_access_view(mask_texture_.get(), view,
                                        offset(cpu_heap_->cpu_start(), kFixedMask, view_increment_));
}

// Makes the render targets, output buffers and read-back buffers when a size changes. It runs
// before begin_frame and records nothing. The textures have the scaled size and the buffers the
// output size, at 4 bytes a pixel: 640 by 480 takes 1228800 bytes.
void D3D12Raster::ensure_targets(std::uint32_t w, std::uint32_t h, std::uint32_t out_w, std::uint32_t out_h,
                                 std::int32_t scale) {
  using namespace d3d;
  if (color_ && w == target_w_ && h == target_h_ && out_w == out_w_ && out_h == out_h_) return;
  const Format formats[3] = {Format::r32_uint, Format::r32_float, Format::r32_float};
  std::shared_ptr<Resource>* targets[3] = {&color_, &depth_, &transported_};
  // The loop index doubles as the view's slot in cpu_heap_, so the order of targets has to follow
  // kFixedColor, kFixedDepth, kFixedTransported.
  for (std::uint32_t k = 0; k < 3; ++k) {
    ResourceDesc desc;
    desc.dimension = Dimension::texture2d;
    desc.width = w;
    desc.height = h;
    desc.format = formats[k];
    desc.unordered_access = true;
    std::shared_ptr<Resource> made = committed(HeapType::default_heap, desc, state::unordered_access, "render target");
    if (*targets[k]) retired_resources_.push_back(std::move(*targets[k]));
    *targets[k] = std::move(made);
    UnorderedAccessViewDesc view;
    view.format = formats[k];
    view.dimension = ViewDimension::texture2d;
    device_->create_unordered_access_view(targets[k]->get(), view, offset(cpu_heap_->cpu_start(), k, view_increment_));
  }
  target_w_ = w;
  target_h_ = h;
  // The fixed block is copied and bound as a whole, so the mask slot needs a view even in frames
  // that draw no shadows. One layer is enough until mask_pass asks for more.
  if (!mask_texture_) create_mask(1, scale);
  const std::uint64_t bytes = std::uint64_t(out_w) * out_h * 4;
  const Format out_formats[2] = {Format::r32_uint, Format::r32_float};
  std::shared_ptr<Resource>* outputs[2] = {&out_color_, &out_depth_};
  std::shared_ptr<Resource>* readbacks[2] = {&read_color_, &read_depth_};
  for (std::uint32_t k = 0; k < 2; ++k) {
    ResourceDesc desc;
    desc.width = bytes;
    desc.unordered_access = true;
    std::shared_ptr<Resource> made = committed(HeapType::default_heap, desc, state::unordered_access, "output buffer");
    if (*outputs[k]) retired_resources_.push_back(std::move(*outputs[k]));
    *outputs[k] = std::move(made);
    UnorderedAccessViewDesc view;
    view.format = out_formats[k];
    view.dimension = ViewDimension::buffer;
    view.element_count = out_w * out_h;
    device_->create_unordered_access_view(outputs[k]->get(), view,
                                          offset(cpu_heap_->cpu_start(), kFixedOutColor + k, view_increment_));
    // The read-back buffer has the same size but no unordered access, which a read-back heap does
    // not allow. It is created as a copy destination and stays in that state.
    desc.unordered_access = false;
    std::shared_ptr<Resource> readback = committed(HeapType::readback, desc, state::copy_dest, "readback buffer");
    if (*readbacks[k]) retired_resources_.push_back(std::move(*readbacks[k]));
    *readbacks[k] = std::move(readback);
  }
  out_w_ = out_w;
  out_h_ = out_h;
}

// Copies count records into an upload buffer and replaces the buffer when it is missing, too small
// or in use by this frame. With a count of 0 nothing changes, and the buffer may still be null.
void D3D12Raster::ensure_upload(std::shared_ptr<d3d::Resource>& buffer, std::uint32_t& capacity, std::size_t count,
                                std::size_t stride, const void* records, bool in_use) {
  if (count == 0) return;
  // The GPU reads an upload buffer when the frame runs, not when it is
  // recorded: one that an earlier pass of this frame draws from is retired
  // and a fresh one takes the records.
  if (!buffer || capacity < count || in_use) {
    // Twice the need, and at least 256 records, keeps a slowly growing scene from allocating in
    // every frame: 100 records get room for 256, and 300 get room for 600. A replacement for a
    // buffer in use is never smaller than that buffer, so capacity does not shrink.
    const std::size_t records_made = std::max<std::size_t>({256, 2 * count, in_use ? capacity : 0});
    d3d::ResourceDesc desc;
    desc.width = records_made * stride;
    std::shared_ptr<d3d::Resource> made =
        committed(d3d::HeapType::upload, desc, d3d::state::generic_read, "structured buffer");
    if (buffer) retired_resources_.push_back(std::move(buffer));
    buffer = std::move(made);
    capacity = static_cast<std::uint32_t>(records_made);
  }
  void* mapped = nullptr;
  const d3d::ByteRange nothing_read;
  d3d12_check(buffer->map(&nothing_read, &mapped), "map structured buffer");
  std::memcpy(mapped, records, count * stride);
  // Only the bytes written are reported, not the whole buffer.
  const d3d::ByteRange written{0, count * stride};
  buffer->unmap(&written);
}

// Copies the six fixed views to new slots of the shader-visible heap. Each call takes new slots
// because draws already recorded read the earlier copy when the list runs. The heap has to exist
// by then, with the cursor set to its capacity.
void D3D12Raster::copy_fixed_block() {
  fixed_ = cursor_.take(kFixedCount);
  device_->copy_descriptors(kFixedCount, view_cpu(fixed_), cpu_heap_->cpu_start(), d3d::HeapKind::cbv_srv_uav);
}

// Neither texture may be null; callers pass a blank one for the side they do not use. The four
// descriptors are new on every call, since the GPU reads the heap at execution and rewriting a
// used slot would change earlier draws.
void D3D12Raster::bind_textures(const D3D12Texture* filtered, const D3D12Texture* point) {
  using namespace d3d;
  const std::uint32_t first = cursor_.take(4);
  // A view of zero elements is not valid, hence the minimum of 1.
  const std::uint32_t setups = static_cast<std::uint32_t>(std::max<std::size_t>(1, setups_.size()));
  ShaderResourceViewDesc t0;
  t0.dimension = ViewDimension::buffer;
  t0.element_count = setups;
  t0.structure_stride = sizeof(gpu::Setup);
  device_->create_shader_resource_view(setup_buffer_.get(), t0, view_cpu(first));
  ShaderResourceViewDesc t1;
  t1.dimension = ViewDimension::buffer;
  if (tri_buffer_) {
    // The view spans the buffer's whole capacity, not only the records written; the vertex count
    // of the draw limits what is read.
    t1.element_count = std::max<std::uint32_t>(1, tri_capacity_);
    t1.structure_stride = sizeof(gpu::ShadowTri);
    device_->create_shader_resource_view(tri_buffer_.get(), t1, view_cpu(first + 1));
  } else {
    // Never read: a valid view all the same.
    t1.element_count = setups;
    t1.structure_stride = sizeof(gpu::ShadowTri);
    device_->create_shader_resource_view(setup_buffer_.get(), t1, view_cpu(first + 1));
  }
  const D3D12Texture* textures[2] = {filtered, point};
  for (std::uint32_t k = 0; k < 2; ++k) {
    ShaderResourceViewDesc t;
    t.format = textures[k]->format;
    t.dimension = ViewDimension::texture2d;
    t.mip_levels = textures[k]->levels;
    device_->create_shader_resource_view(textures[k]->resource.get(), t, view_cpu(first + 2 + k));
  }
  list_->set_graphics_table(kRootTextures, view_gpu(first));
}

// Binds the fixed views and sets the viewport and scissor to the size given. No render target is
// bound: the pixel shaders write through the unordered access views, which is why explicit
// barriers follow the draws.
void D3D12Raster::bind_targets(std::uint32_t w, std::uint32_t h) {
  list_->set_graphics_table(kRootTargets, view_gpu(fixed_));
  list_->set_viewport({0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1});
  list_->set_scissor({0, 0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)});
}

// Draws the triangles of all works into the mask, one layer for each work, and leaves the viewport
// at the size of the main targets again. The works keep their order, because composite_pass finds
// a work's layer by its index.
void D3D12Raster::mask_pass(const std::vector<raster::ShadowWork>& works) {
  if (works.empty()) return;
  if (works.size() > kMaxShadowWorks) throw std::runtime_error("too many shadow works in one pass");
  tris_.clear();
  // The value packs the layer and the sign: twice the work's index, plus 1 for a triangle that
  // subtracts. A subtracting triangle of work 3 carries 7, an adding one 6.
  for (std::size_t k = 0; k < works.size(); ++k)
    for (const raster::ShadowTriangle& t : works[k].triangles)
      tris_.push_back(gpu::make_shadow_tri(t, static_cast<std::uint32_t>(k * 2) + (t.subtract ? 1u : 0u)));
  const auto count = static_cast<std::uint32_t>(works.size());
  // A mask that is too small or made for another scale is replaced in the middle of the frame. The
  // new fixed block is needed because the one copied earlier still names the old texture, which
  // earlier draws go on using.
  if (!mask_texture_ || mask_layers_ < count || mask_made_for_ != mask_scale_) {
    create_mask(std::max(mask_layers_, count), mask_scale_);
    copy_fixed_block();
  }
  const std::uint32_t zero[4] = {0, 0, 0, 0};
  // The clear takes a GPU handle from the bound heap and a CPU handle from the heap that is not
  // shader visible, both naming the same view. It covers all layers and comes before the test for
  // triangles, so works without triangles composite against an empty mask.
  list_->clear_uav_uint(view_gpu(fixed_ + kFixedMask), d3d::offset(cpu_heap_->cpu_start(), kFixedMask, view_increment_),
                        *mask_texture_, zero);
  list_->uav_barrier(nullptr);
  if (tris_.empty()) return;
  ensure_upload(tri_buffer_, tri_capacity_, tris_.size(), sizeof(gpu::ShadowTri), tris_.data(), tris_drawn_);
  // From here on a recorded draw depends on the buffer, so a second mask pass in this frame has to
  // get a fresh one.
  tris_drawn_ = true;
  const auto mw = 640u * static_cast<std::uint32_t>(mask_scale_), mh = 480u * static_cast<std::uint32_t>(mask_scale_);
  bind_targets(mw, mh);
  list_->set_pipeline(*mask_);
  bind_textures(blank_float_.get(), blank_uint_.get());
  // Six vertices are drawn for each triangle record, so 10 records make 60 vertices. No vertex
  // buffer is bound; the records come from t1.
  list_->draw(static_cast<std::uint32_t>(tris_.size() * 6), 1, 0, 0);
  ++draws_;
  list_->uav_barrier(nullptr);
  bind_targets(target_w_, target_h_);
}

// Applies each work to the main targets in order, with one draw that reads the mask layer of the
// same index. It must run before the next mask_pass, which clears all layers. An empty list
// records nothing.
void D3D12Raster::composite_pass(const std::vector<raster::ShadowWork>& works) {
  const float reach = gpu::soft_reach(mask_scale_, soft_ != 0);
  for (std::size_t k = 0; k < works.size(); ++k) {
    const raster::ShadowWork& w = works[k];
    if (w.fog > 255) throw std::runtime_error("shadow: invalid fog channel");
    std::uint32_t block[12];
    const float floats[6] = {static_cast<float>(target_w_), static_cast<float>(target_h_), w.rect[0], w.rect[1],
                             w.rect[2], w.rect[3]};
    // The block mixes floats and integers in 32-bit words. Floats are copied bit by bit, as a cast
    // would convert them: words 0 to 5 are the target size and the rectangle, and word 10 is the
    // reach. The layout has to match the constants at b1 in the shader.
    std::memcpy(block, floats, sizeof floats);
    block[6] = w.fog;
    block[7] = static_cast<std::uint32_t>(k);
    block[8] = static_cast<std::uint32_t>(mask_scale_);
    block[9] = soft_;
    std::memcpy(&block[10], &reach, 4);
    block[11] = 0;
    list_->set_graphics_constants(kRootComposite, 12, block);
    bind_targets(target_w_, target_h_);
    list_->set_pipeline(*composite_);
    list_->draw(3, 1, 0, 0);
    ++draws_;
    ++composites_;
    // The next draw may touch the same pixels through the same views, so its access has to wait
    // for the writes of this one.
    list_->uav_barrier(nullptr);
  }
}

void D3D12Raster::render_frame(const GpuFrame& frame, const ShadowWorkCallback& shadows,
                               std::vector<std::uint32_t>& color, std::vector<float>& depth) {
  using namespace d3d;
  // The scale is held to 1..4, so 0 becomes 1 and 9 becomes 4. The products are taken in 64 bits
  // so that a large width cannot overflow before the test for an empty target.
  const std::int32_t s = std::clamp(frame.scale, 1, 4);
  const std::int64_t wide = std::int64_t(frame.width) * s, high = std::int64_t(frame.height) * s;
  if (wide < 1 || high < 1) throw std::runtime_error("D3D12: render target is empty");
  const auto w2 = static_cast<std::uint32_t>(wide), h2 = static_cast<std::uint32_t>(high);
  const auto out_w = static_cast<std::uint32_t>(frame.width), out_h = static_cast<std::uint32_t>(frame.height);
  // Sizes are settled before recording starts, so begin_frame can release the replaced targets at
  // once: the previous frame has been waited for, and its list is reset first.
  ensure_targets(w2, h2, out_w, out_h, frame.mask_scale);
  begin_frame();

  const auto build_start = std::chrono::steady_clock::now();
  static const std::vector<TriangleSetup> kNoTriangles;
  // The copy carries the clamped scale and a triangle list that is never null, so the code below
  // does not have to test for either.
  GpuFrame f = frame;
  f.scale = s;
  if (!f.triangles) f.triangles = &kNoTriangles;
  draws_ = 0;
  composites_ = 0;
  build_setups(f);
  timings_.build += d3d12_seconds_since(build_start);
  const auto encode_start = std::chrono::steady_clock::now();

  // The last argument is false because this is the first use of the buffer in the frame, and the
  // previous frame has already run.
  ensure_upload(setup_buffer_, setup_capacity_, setups_.size(), sizeof(gpu::Setup), setups_.data(), false);
  tris_drawn_ = false;

  // The need depends on the number of batches, so the heap can be sized only after build_setups.
  // Nothing recorded so far uses view descriptors, so the heap can still be exchanged here; once a
  // block has been taken from it, that would leave recorded tables pointing to the old heap.
  const std::uint32_t need = d3d12::DescriptorCursor::needed(batches_.size());
  if (!view_heap_ || cursor_.capacity() < need) {
    std::unique_ptr<DescriptorHeap> made;
    const std::uint32_t capacity = d3d12::DescriptorCursor::grown(need);
    d3d12_check(device_->create_descriptor_heap({HeapKind::cbv_srv_uav, capacity, true}, made), "shader visible heap");
    if (view_heap_) retired_heaps_.push_back(std::move(view_heap_));
    view_heap_ = std::move(made);
    cursor_.reset_capacity(capacity);
  }
  // The heaps have to be set before any descriptor table is bound. The graphics and compute sides
  // keep separate root bindings, so the one signature is set on both, and the resolve step later
  // binds its own table and constants.
  list_->set_descriptor_heaps(view_heap_.get(), sampler_heap_.get());
  list_->set_graphics_root_signature(*root_);
  list_->set_compute_root_signature(*root_);
  copy_fixed_block();

  const CpuHandle cpu = cpu_heap_->cpu_start();
  const std::uint32_t background[4] = {f.background, 0, 0, 0};
  const float zero[4] = {0, 0, 0, 0};
  list_->clear_uav_uint(view_gpu(fixed_ + kFixedColor), offset(cpu, kFixedColor, view_increment_), *color_, background);
  list_->clear_uav_float(view_gpu(fixed_ + kFixedDepth), offset(cpu, kFixedDepth, view_increment_), *depth_, zero);
  list_->clear_uav_float(view_gpu(fixed_ + kFixedTransported), offset(cpu, kFixedTransported, view_increment_),
                         *transported_, zero);
  list_->uav_barrier(nullptr);

  // Soft shadows need one mask texel for each render pixel: with a mask scale of 2 the render
  // target has to be 1280 by 960. Throwing here leaves the list open, which the next begin_frame
  // cleans up.
  if (f.soft && (w2 != std::uint32_t(640 * f.mask_scale) || h2 != std::uint32_t(480 * f.mask_scale)))
    throw std::runtime_error("soft shadows need the mask at the render resolution");
  mask_scale_ = f.mask_scale;
  soft_ = f.soft;

  // Eight words for b0, with the size given twice: as floats in words 0 and 1, and as integers in
  // words 5 and 6.
  std::uint32_t frame_block[8];
  const float size[2] = {static_cast<float>(w2), static_cast<float>(h2)};
  std::memcpy(frame_block, size, sizeof size);
  frame_block[2] = f.fog_pixel;
  frame_block[3] = 0;
  frame_block[4] = f.background;
  frame_block[5] = w2;
  frame_block[6] = h2;
  frame_block[7] = static_cast<std::uint32_t>(f.mask_scale);
  list_->set_graphics_constants(kRootFrame, 8, frame_block);
  list_->set_triangle_list();

  const std::uint64_t count = setups_.size();
  // The triangles fall into three runs, ending at split0, split1 and the count. With 100 triangles
  // and splits at 40 and 70 the runs are 0..39, 40..69 and 70..99. Without a split the first run
  // takes everything and the other two are empty.
  const std::uint64_t ends[3] = {f.shadow_split ? f.split0 : count, f.shadow_split ? f.split1 : count, count};
  std::vector<raster::ShadowWork> works;
  std::size_t cursor = 0;
  for (int j = 0; j < 3; ++j) {
    // The works of the previous run's mask pass are applied here, after that run's triangles and
    // before those of the next. In the first round the list is empty.
    composite_pass(works);
    works.clear();
    // Mask and composite passes change the pipeline, viewport and textures, so each run sets its
    // own state again.
    bind_targets(w2, h2);
    list_->set_pipeline(*raster_);
    // The cursor carries on across the runs, so each batch is drawn once. A batch is drawn whole
    // in the run that holds its first triangle.
    for (; cursor < batches_.size() && batches_[cursor].first < ends[j]; ++cursor) {
      const gpu::DrawBatch& b = batches_[cursor];
      const auto* view = static_cast<const D3D12Texture*>(b.texture);
      // A point batch reads its texels from the integer texture at t3, the others from the
      // filtered one at t2; the unused register gets a blank texture so that both descriptors are
      // valid.
      if (b.point)
        bind_textures(blank_float_.get(), view ? view : blank_uint_.get());
      else
        bind_textures(view, blank_uint_.get());
      list_->set_graphics_table(kRootSampler, offset(sampler_heap_->gpu_start(), b.sampler, sampler_increment_));
      // The draw itself starts at vertex 0, so the first setup index travels as a constant. A
      // batch with first 12 and count 3 draws 18 vertices.
      const std::uint32_t draw_block[4] = {static_cast<std::uint32_t>(b.first), 0, 0, 0};
      list_->set_graphics_constants(kRootDraw, 4, draw_block);
      list_->draw(static_cast<std::uint32_t>(b.count * 6), 1, 0, 0);
      ++draws_;
      list_->uav_barrier(nullptr);
    }
    // The callback supplies the works for the shadow pass that follows run j: false for the first,
    // true for the second. They are only drawn into the mask here and applied at the top of the
    // next round.
    if (j < 2 && f.shadow_split && f.shadow_pass[j] && shadows) {
      const auto callback_start = std::chrono::steady_clock::now();
      works = shadows(j == 1);
      mask_pass(works);
      timings_.build += d3d12_seconds_since(callback_start);
    }
  }
  composite_pass(works);
  works.clear();

  const std::uint32_t resolve_block[4] = {out_w, out_h, static_cast<std::uint32_t>(s), 0};
  list_->set_compute_constants(kRootResolve, 4, resolve_block);
  // The fixed block is looked up again through fixed_, since a mask pass may have moved it during
  // the frame.
  list_->set_compute_table(kRootTargets, view_gpu(fixed_));
  list_->set_pipeline(*resolve_);
  // One group covers 16 by 16 output pixels, and the division rounds up so that a partial group at
  // the edge is still run: 640 by 480 needs 40 by 30 groups, and a width of 650 needs 41.
  list_->dispatch((out_w + 15) / 16, (out_h + 15) / 16, 1);
  list_->uav_barrier(nullptr);

  // The output buffers are copy sources only for the two copies. They are put back afterwards
  // because the next frame starts out from the unordered access state. The barrier before this
  // makes the resolve's writes complete.
  for (Resource* out : {out_color_.get(), out_depth_.get()})
    list_->transition({out, state::unordered_access, state::copy_source});
  list_->copy_resource(*read_color_, *out_color_);
  list_->copy_resource(*read_depth_, *out_depth_);
  for (Resource* out : {out_color_.get(), out_depth_.get()})
    list_->transition({out, state::copy_source, state::unordered_access});
  timings_.encode += d3d12_seconds_since(encode_start);

  const auto wait_start = std::chrono::steady_clock::now();
  // The read-back buffers hold this frame only after this wait, so they must not be mapped
  // earlier.
  submit_and_wait();
  timings_.wait += d3d12_seconds_since(wait_start);
  ++timings_.submits;

  const auto read_start = std::chrono::steady_clock::now();
  const std::size_t pixels = std::size_t(out_w) * out_h;
  color.resize(pixels);
  depth.resize(pixels);
  // Passed to unmap to say that the CPU wrote nothing. The null range given to map means the
  // opposite side: the whole buffer may be read.
  const ByteRange nothing_written;
  for (int k = 0; k < 2; ++k) {
    Resource& readback = k == 0 ? *read_color_ : *read_depth_;
    void* mapped = nullptr;
    d3d12_check(readback.map(nullptr, &mapped), "map readback");
    // Buffers have no row pitch, so the pixels lie tightly packed and one copy of 4 bytes a pixel
    // takes them all.
    std::memcpy(k == 0 ? static_cast<void*>(color.data()) : static_cast<void*>(depth.data()), mapped, pixels * 4);
    readback.unmap(&nothing_written);
  }
  timings_.readback += d3d12_seconds_since(read_start);
}

bool D3D12Raster::render(const GpuFrame& frame, const ShadowWorkCallback& shadows, std::vector<std::uint32_t>& color,
                         std::vector<float>& depth) {
  // The argument is the number of the submission about to be made, counted from 1. The count rises
  // only after a successful wait, so a frame that fails leaves it as it was, and the constructor's
  // own submission is not part of it.
  gpu::throw_if_failure_asked(timings_.submits + 1);
  render_frame(frame, shadows, color, depth);
  return true;
}

// The first hardware adapter a feature-level 11.0 device can be made on:
// unreadable and software adapters are skipped. False when there is none.
bool d3d12_hardware_adapter(d3d::Binding& binding, std::uint32_t& index, std::string& name) {
  d3d::AdapterInfo adapter;
  // The enumeration ends at the first index that fails. The record is reset in each round so that
  // nothing from one adapter carries over to the next.
  for (std::uint32_t i = 0; !d3d::failed(binding.enumerate_adapter(i, adapter)); ++i, adapter = {}) {
    if (d3d::failed(adapter.description_result) || adapter.software) continue;
    // Without a device pointer the call only tests whether a device could be made; the real one is
    // created later by the factory with the index found here.
    if (d3d::failed(binding.d3d12_create_device(d3d::DriverKind::hardware, i, nullptr))) continue;
    index = i;
    name = d3d::utf8_of(adapter.description, d3d::kAdapterNameBytes);
    return true;
  }
  return false;
}

}  // namespace

// Checks the requirements one by one and returns null with a text at the first that is not met.
// Libraries are loaded before their entry points are asked for. The text is cleared first, so on
// success it is empty.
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
  // The debug layer has to be enabled before the device is created, since Direct3D 12 applies it
  // only to devices made afterwards.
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
  // WARP is used only when the environment asks for it; there is no fallback to it when the
  // hardware search finds nothing.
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
  // The backend requires ordered access from pixel shaders to the unordered access views, where
  // overlapping triangles meet. A device that cannot report the feature is turned down like one
  // that lacks it.
  bool ordered = false;
  if (failed(device->rasterizer_ordered_views(ordered)) || !ordered) {
    error = "GPU without rasterizer ordered views";
    return nullptr;
  }
  // The constructor compiles shaders, creates the device objects and runs a first submission, all
  // of which report failure by throwing. Here that becomes the null result and error text that
  // callers expect.
  try {
    return std::make_shared<D3D12Raster>(std::move(device), binding.d3d12_entries(), std::move(name));
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

std::shared_ptr<GpuRaster> make_d3d12_raster(std::string& error) {
  return make_d3d12_raster(d3d::platform_binding(), error);
}

}  // namespace orvek

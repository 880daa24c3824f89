// The Direct3D 11 backend: the factory's device checks, the programs, states
// and samplers made once, and the frame: setup upload, clears, one draw per
// batch into rasterizer ordered views, the shadow mask and composites
// between the segments, the compute resolve into output buffers and their
// read-back through staging copies.
#include "render/d3d11_raster.h"

#include <algorithm>
#include <chrono>
#include <cfloat>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/d3d_device.h"
#include "render/d3d_factory_steps.h"
#include "render/d3d_programs.h"
#include "render/gpu_setup.h"
#include "render/triangle_setup.h"

namespace orvek {

namespace {

using namespace d3d;

// The steady clock is used because it never jumps when the system time is set, so the differences
// added to the timings cannot turn negative.
double d3d11_seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

[[noreturn]] void d3d11_fail(const char* object) { throw std::runtime_error(std::string("D3D11: ") + object); }

// Turns a failed result into an exception that names the object. During construction
// make_d3d11_raster catches it and hands back its text; during a frame it leaves render() and
// reaches the caller.
void d3d11_check(Result r, const char* object) {
  if (failed(r)) d3d11_fail(object);
}

// One uploaded sampling kind of a scene texture, held by its cache slot;
// dropping the last holder releases the view (on any thread).
struct D3D11TextureView {
  View view;
};

// A dynamic structured buffer and its view, `capacity` records.
struct D3D11Structured {
  Resource11 buffer;
  View view;
  std::uint32_t capacity = 0;
};

// A render-size target or an output: the resource and its unordered view.
struct D3D11Target {
  Resource11 resource;
  View view;
};

// One output array, colour or depth. The resolve writes `buffer` through `view`; the processor
// does not map that buffer, so read_back copies it into `staging` and maps the copy.
struct D3D11Output {
  Resource11 buffer;
  View view;
  Resource11 staging;
};

// Draws a whole frame per render() call and returns the pixels in ordinary memory. The pixel
// programs get no render target: they reach colour, depth, the transported value and the shadow
// mask through unordered views. Programs, states and samplers live as long as the object, targets
// until a size changes, and the setup and triangle buffers until they are too small.
class D3D11Raster final : public GpuRaster {
 public:
  D3D11Raster(Binding& binding, std::unique_ptr<Device11> device, std::string name);

  bool render(const GpuFrame& frame, const ShadowWorkCallback& shadows, std::vector<std::uint32_t>& color,
              std::vector<float>& depth) override;
  std::string description() const override { return "Direct3D 11 " + name_; }
  std::uint32_t draw_count() const override { return draws_; }
  std::uint32_t composite_count() const override { return composites_; }
  GpuTimings& timings() override { return timings_; }

 private:
  Context11& context() { return device_->context(); }
  void compile_programs(Binding& binding);
  void make_states();
  void ensure_targets(std::int32_t wide, std::int32_t high, std::int32_t w, std::int32_t h);
  const D3D11TextureView* texture_view(const SceneTexture& texture, gpu::TextureKind kind);
  void build_setups(const GpuFrame& frame);
  template <typename Record>
  void upload_structured(D3D11Structured& s, const std::vector<Record>& records);
  template <typename Block>
  void write_constants(const Resource11& buffer, const Block& block);
  void bind_targets();
  void set_viewport(float w, float h);
  void mask_pass(const GpuFrame& frame, const std::vector<raster::ShadowWork>& works);
  void composites(const GpuFrame& frame, const std::vector<raster::ShadowWork>& works);
  void resolve(const GpuFrame& frame);
  void read_back(const GpuFrame& frame, std::vector<std::uint32_t>& color, std::vector<float>& depth);

  // Declared first, released last: every object below belongs to it.
  std::unique_ptr<Device11> device_;
  std::string name_;
  Shader vs_raster_, ps_raster_, vs_mask_, ps_mask_, vs_full_, ps_shadow_, cs_resolve_;
  RasterizerState rasterizer_;
  Sampler samplers_[8];
  Resource11 frame_cb_, composite_cb_, resolve_cb_, draw_cb_;
  Resource11 blank_;
  View blank_view_;
  // The first three have the render size and are made by ensure_targets. mask_ is made by the
  // first mask_pass with work to do, so until then bind_targets passes an empty view for it.
  D3D11Target color_, depth_, transported_, mask_;
  D3D11Output out_color_, out_depth_;
  D3D11Structured setup_buffer_, tri_buffer_;

  // Working lists refilled during a frame and kept as members so that their memory is used again
  // by the next one.
  std::vector<gpu::Setup> setups_;
  std::vector<gpu::ShadowTri> tris_;
  std::vector<gpu::DrawBatch> batches_;
  // Runs parallel to batches_: entry k belongs to batch k, and an empty view marks a batch without
  // a texture.
  std::vector<View> batch_views_;  // the view of each batch, or none

  GpuTimings timings_;
  // Both count the current frame only; render() sets them to 0 before it draws. The totals in
  // timings_ keep growing instead.
  std::uint32_t draws_ = 0, composites_ = 0;
  std::int32_t target_w_ = 0, target_h_ = 0, out_w_ = 0, out_h_ = 0;
  // The layer count of the present mask texture. It never falls, so a frame with fewer shadow
  // works keeps using the larger texture.
  std::uint32_t mask_layers_ = 0;
  std::int32_t mask_made_scale_ = 0;
  // The render size as floats, set at the start of render(). mask_pass needs it to put the
  // viewport back, and composites to fill its constants.
  float render_w_ = 0, render_h_ = 0;
};

// The binding is used here to compile the programs and is not kept. Any failure throws, so an
// object that exists has all its programs, states and samplers.
D3D11Raster::D3D11Raster(Binding& binding, std::unique_ptr<Device11> device, std::string name)
    : device_(std::move(device)), name_(std::move(name)) {
  compile_programs(binding);
  make_states();
}

void D3D11Raster::compile_programs(Binding& binding) {
  // The order must match kProgramEntries, because entry k is compiled into shaders[k]. A new
  // program has to be added at the same place in both lists.
  Shader* shaders[kProgramEntryCount] = {&vs_raster_, &ps_raster_, &vs_mask_, &ps_mask_,
                                         &vs_full_,   &ps_shadow_, &cs_resolve_};
  const std::string source = kProgramSource;
  for (int k = 0; k < kProgramEntryCount; ++k) {
    const ProgramEntry& e = kProgramEntries[k];
    Compiled compiled;
    // Strict IEEE arithmetic keeps the compiler from float shortcuts that could change result
    // bits, even at the highest optimisation level.
    if (failed(binding.compile(source, kProgramSourceName, e.name, e.target,
                               kCompileOptimization3 | kCompileIeeeStrictness, compiled)))
      throw std::runtime_error(std::string("D3D11 shader ") + e.name + ": " +
                               (compiled.message.empty() ? std::string("compile failed") : compiled.message));
    // The first letter of the compile target selects the stage: v is vertex, p is pixel, and
    // anything else is taken as compute.
    const char stage = e.target[0];
    const Stage kind = stage == 'v' ? Stage::vertex : stage == 'p' ? Stage::pixel : Stage::compute;
    d3d11_check(device_->create_shader(kind, compiled.code, *shaders[k]),
                kind == Stage::vertex  ? "vertex shader"
                : kind == Stage::pixel ? "pixel shader"
                                       : "compute shader");
  }
}

void D3D11Raster::make_states() {
  d3d11_check(device_->create_rasterizer_state(RasterizerDesc{}, rasterizer_), "rasterizer state");
  // The sampler number is made of bits: 4 selects plain linear filtering instead of 4x
  // anisotropic, 2 clamps u and 1 clamps v. Number 6 is therefore linear with u clamped and v
  // wrapped. The sampler stored with each batch indexes this array, so the bit layout must agree
  // with gpu::sampler_index.
  for (std::uint32_t i = 0; i < 8; ++i) {
    SamplerDesc s;
    const bool linear_only = i >= 4;
    s.filter = linear_only ? Filter::min_mag_mip_linear : Filter::anisotropic;
    s.max_anisotropy = linear_only ? 1 : 4;
    s.u = (i & 2) ? Address::clamp : Address::wrap;
    s.v = (i & 1) ? Address::clamp : Address::wrap;
    s.w = Address::wrap;
    s.min_lod = 0;
    s.max_lod = FLT_MAX;
    d3d11_check(device_->create_sampler(s, samplers_[i]), "sampler");
  }
  const std::pair<Resource11*, std::uint32_t> constants[] = {{&frame_cb_, sizeof(FrameConstants)},
                                                           {&composite_cb_, sizeof(CompositeConstants)},
                                                           {&resolve_cb_, sizeof(ResolveConstants)},
                                                           {&draw_cb_, sizeof(DrawConstants)}};
  for (const auto& [buffer, bytes] : constants) {
    BufferDesc d;
    // Direct3D 11 wants constant buffer sizes in multiples of 16 bytes, so the size is rounded up:
    // 20 gives 35 / 16 = 2 blocks, or 32 bytes, while 32 stays 32.
    d.bytes = (bytes + 15) / 16 * 16;
    d.usage = Usage::dynamic;
    d.bind = kBindConstantBuffer;
    d.cpu = kCpuWrite;
    d3d11_check(device_->create_buffer(d, nullptr, *buffer), "constant buffer");
  }
  // A single zero texel that render() binds for batches without a texture, so that the pixel
  // program's slot 3 has a real view there.
  TextureDesc t;
  t.width = t.height = 1;
  t.format = Format::r32_uint;
  t.usage = Usage::immutable;
  t.bind = kBindShaderResource;
  const std::uint32_t zero = 0;
  d3d11_check(device_->create_texture(t, {InitialData{&zero, 4}}, blank_), "blank texture");
  d3d11_check(device_->create_shader_view(blank_, ViewDesc{}, blank_view_), "blank view");
}

// `wide` and `high` are the render size, `w` and `h` the output size; at scale 2 a 640 by 480
// output renders at 1280 by 960. Nothing happens while all four stay the same. Otherwise the old
// objects are let go before the new ones are made, so both sets need not fit in memory together.
void D3D11Raster::ensure_targets(std::int32_t wide, std::int32_t high, std::int32_t w, std::int32_t h) {
  if (color_.resource && wide == target_w_ && high == target_h_ && w == out_w_ && h == out_h_) return;
  color_ = depth_ = transported_ = {};
  out_color_ = out_depth_ = {};
  const std::pair<D3D11Target*, Format> targets[] = {
      {&color_, Format::r32_uint}, {&depth_, Format::r32_float}, {&transported_, Format::r32_float}};
  for (const auto& [t, format] : targets) {
    TextureDesc d;
    d.width = static_cast<std::uint32_t>(wide);
    d.height = static_cast<std::uint32_t>(high);
    d.format = format;
    d.bind = kBindUnorderedAccess | kBindShaderResource;
    d3d11_check(device_->create_texture(d, {}, t->resource), "render target");
    d3d11_check(device_->create_unordered_view(t->resource, ViewDesc{}, t->view), "render target view");
  }
  // One element per output pixel, not per rendered pixel, and 4 bytes each for both colour and
  // depth: 640 by 480 gives 307200 elements and 1228800 bytes.
  const auto elements = static_cast<std::uint32_t>(w) * static_cast<std::uint32_t>(h);
  const std::pair<D3D11Output*, Format> outputs[] = {{&out_color_, Format::r32_uint}, {&out_depth_, Format::r32_float}};
  for (const auto& [o, format] : outputs) {
    BufferDesc d;
    d.bytes = elements * 4;
    d.bind = kBindUnorderedAccess;
    d3d11_check(device_->create_buffer(d, nullptr, o->buffer), "output buffer");
    d3d11_check(device_->create_unordered_view(o->buffer, ViewDesc{format, elements}, o->view), "output view");
    BufferDesc s;
    s.bytes = elements * 4;
    s.usage = Usage::staging;
    s.cpu = kCpuRead;
    d3d11_check(device_->create_buffer(s, nullptr, o->staging), "staging buffer");
  }
  target_w_ = wide, target_h_ = high, out_w_ = w, out_h_ = h;
}

// Returns the cached view for this texture, kind and owner, or uploads the texture and caches it.
// The pointer is borrowed from the cache slot, so the caller must not delete it; build_setups
// copies the view out at once.
const D3D11TextureView* D3D11Raster::texture_view(const SceneTexture& texture, gpu::TextureKind kind) {
  if (void* cached = gpu::cached_view(texture, kind, owner_token())) return static_cast<D3D11TextureView*>(cached);
  ++timings_.textures;
  // Only a cache miss is timed and counted. The time also falls within the build time, because
  // render() measures build_setups as a whole.
  const auto start = std::chrono::steady_clock::now();
  const std::vector<gpu::TextureLevel> levels = gpu::texture_levels(texture, kind);
  TextureDesc d;
  d.width = texture.width;
  d.height = texture.height;
  d.levels = static_cast<std::uint32_t>(levels.size());
  d.format = kind == gpu::TextureKind::point           ? Format::r32_uint
             : kind == gpu::TextureKind::premultiplied ? Format::r16g16b16a16_unorm
                                                       : Format::b8g8r8a8_unorm;
  d.usage = Usage::immutable;
  d.bind = kBindShaderResource;
  // These entries only point into `levels`, which therefore has to stay alive and unchanged until
  // create_texture has run.
  std::vector<InitialData> initial;
  for (const gpu::TextureLevel& l : levels) {
    // The second value is the row length in bytes. Premultiplied texels have four 16-bit channels,
    // 8 bytes, and the other kinds take 4, so a row of 256 texels is 2048 or 1024 bytes.
    if (kind == gpu::TextureKind::premultiplied)
      initial.push_back({l.wide.data(), l.width * 8});
    else
      initial.push_back({l.words, l.width * 4});
  }
  auto made = std::make_shared<D3D11TextureView>();
  Resource11 resource;
  d3d11_check(device_->create_texture(d, initial, resource), "texture");
  d3d11_check(device_->create_shader_view(resource, ViewDesc{}, made->view), "texture view");
  // The raw pointer has to be taken before the move below, which leaves `made` empty.
  const D3D11TextureView* view = made.get();
  gpu::store_view(texture, kind, std::move(made), owner_token());
  timings_.upload += d3d11_seconds_since(start);
  return view;
}

// Fills one setup per triangle under the same index, so the triangle positions in batches and
// shadow splits also address the uploaded setup buffer.
void D3D11Raster::build_setups(const GpuFrame& frame) {
  const std::vector<TriangleSetup>& triangles = *frame.triangles;
  setups_.resize(triangles.size());
  batch_views_.clear();
  gpu::BatchBuilder batches(batches_, frame, false);
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const TriangleSetup& t = triangles[i];
    // make_setup settles the texture kind, so it has to run before texture_view and the batch test
    // for point sampling, which both depend on it.
    gpu::TextureKind kind = gpu::TextureKind::none;
    setups_[i] = gpu::make_setup(t, kind);
    const D3D11TextureView* view = t.texture ? texture_view(*t.texture, kind) : nullptr;
    // add() may extend the last batch or open a new one. Comparing the sizes tells which, and a
    // view is stored only for a new batch, which keeps batch_views_ in step with batches_.
    const std::size_t before = batches_.size();
    batches.add(i, t, view, gpu::sampler_index(t), kind == gpu::TextureKind::point);
    if (batches_.size() != before) batch_views_.push_back(view ? view->view : View{});
  }
}

// Copies the records into a dynamic buffer, replacing it only when it is too small. A new one gets
// twice the need and at least 256 records: 300 records give room for 600, so later growth up to
// 600 needs no new buffer. The view is replaced with the buffer, so callers must bind s.view after
// this call. Both callers skip an empty list.
template <typename Record>
void D3D11Raster::upload_structured(D3D11Structured& s, const std::vector<Record>& records) {
  const auto count = static_cast<std::uint32_t>(records.size());
  if (!s.buffer || s.capacity < count) {
    s = {};
    const std::uint32_t capacity = std::max<std::uint32_t>(256, 2 * count);
    BufferDesc d;
    d.bytes = capacity * static_cast<std::uint32_t>(sizeof(Record));
    d.usage = Usage::dynamic;
    d.bind = kBindShaderResource;
    d.cpu = kCpuWrite;
    d.structure_stride = sizeof(Record);
    d3d11_check(device_->create_buffer(d, nullptr, s.buffer), "structured buffer");
    d3d11_check(device_->create_shader_view(s.buffer, ViewDesc{Format::unknown, capacity}, s.view), "structured view");
    s.capacity = capacity;
  }
  // Discarding gives fresh memory while draws already queued keep reading the old contents. The
  // second mask pass of a frame relies on this, since it refills the same triangle buffer.
  Mapped m;
  d3d11_check(context().map(s.buffer, MapKind::write_discard, m), "map structured buffer");
  std::memcpy(m.data, records.data(), records.size() * sizeof(Record));
  context().unmap(s.buffer);
}

// Each write discards the old contents, so a buffer can be rewritten between draws and each draw
// still sees its own values. The binding survives the write, which is why draw_cb_ is bound once
// per frame yet written for each batch.
template <typename Block>
void D3D11Raster::write_constants(const Resource11& buffer, const Block& block) {
  Mapped m;
  d3d11_check(context().map(buffer, MapKind::write_discard, m), "map constant buffer");
  std::memcpy(m.data, &block, sizeof block);
  context().unmap(buffer);
}

// Has to be called again whenever a view changes or resolve() has cleared the slots; otherwise the
// pixel programs would go on with the earlier bindings.
void D3D11Raster::bind_targets() {
  context().set_pixel_unordered_views({color_.view, depth_.view, transported_.view, mask_.view});
}

void D3D11Raster::set_viewport(float w, float h) { context().set_viewport(Viewport{0, 0, w, h, 0, 1}); }

void D3D11Raster::mask_pass(const GpuFrame& frame, const std::vector<raster::ShadowWork>& works) {
  // 1.
  if (works.size() > 2048) throw std::runtime_error("too many shadow works in one pass");
  // 2.
  tris_.clear();
  // Each triangle carries its work's index and its subtract flag in one number, with the flag in
  // the lowest bit: a subtracting triangle of work 3 gets 3 * 2 + 1 = 7. The work's index is also
  // its mask layer.
  for (std::uint32_t k = 0; k < works.size(); ++k)
    for (const raster::ShadowTriangle& t : works[k].triangles)
      tris_.push_back(gpu::make_shadow_tri(t, k * 2 + (t.subtract ? 1u : 0u)));
  // 3.
  const std::int32_t m = frame.mask_scale;
  const auto count = static_cast<std::uint32_t>(works.size());
  // The mask is made anew when it is missing, has too few layers or was made for another scale. At
  // scale 2 it is 1280 by 960. If three works are followed by two, the three layers stay in use.
  if (!mask_.resource || mask_layers_ < count || mask_made_scale_ != m) {
    const std::uint32_t layers = std::max(mask_layers_, count);
    mask_ = {};
    TextureDesc d;
    d.width = static_cast<std::uint32_t>(640 * m);
    d.height = static_cast<std::uint32_t>(480 * m);
    d.layers = layers;
    d.format = Format::r8_uint;
    d.bind = kBindUnorderedAccess | kBindShaderResource;
    d3d11_check(device_->create_texture(d, {}, mask_.resource), "mask texture");
    d3d11_check(device_->create_unordered_view(mask_.resource, ViewDesc{}, mask_.view), "mask view");
    mask_layers_ = layers;
    mask_made_scale_ = m;
  }
  // 4.
  const std::uint32_t zero[4] = {};
  // Clears every layer before the test for an empty list. Works without triangles are still
  // composited, and they must find a cleared layer and not the marks of the pass before.
  context().clear_unordered_uint(mask_.view, zero);
  if (tris_.empty()) return;
  upload_structured(tri_buffer_, tris_);
  bind_targets();
  set_viewport(float(640 * m), float(480 * m));
  context().set_shader(Stage::vertex, vs_mask_);
  context().set_shader(Stage::pixel, ps_mask_);
  context().set_shader_resource(Stage::vertex, 1, tri_buffer_.view);
  context().set_shader_resource(Stage::pixel, 1, tri_buffer_.view);
  // There is no vertex buffer: six vertices, two triangles of the list, are drawn for each record,
  // so 10 shadow triangles make 60 vertices.
  context().draw(static_cast<std::uint32_t>(tris_.size() * 6), 0);
  ++draws_;
  // The mask may differ in size from the render targets, so the render viewport is put back.
  set_viewport(render_w_, render_h_);
}

// Draws one composite for each work, reading mask layer k for work k. It has to run after the
// mask_pass of the same list and before the next one, which clears the mask. An empty list draws
// nothing.
void D3D11Raster::composites(const GpuFrame& frame, const std::vector<raster::ShadowWork>& works) {
  for (std::uint32_t k = 0; k < works.size(); ++k) {
    const raster::ShadowWork& w = works[k];
    if (w.fog > 255) throw std::runtime_error("shadow: invalid fog channel");
    CompositeConstants c{};
    c.width = render_w_;
    c.height = render_h_;
    std::copy(std::begin(w.rect), std::end(w.rect), c.rect);
    c.fog = w.fog;
    c.layer = k;
    c.mask_scale = static_cast<std::uint32_t>(frame.mask_scale);
    c.soft = frame.soft ? 1 : 0;
    c.reach = gpu::soft_reach(frame.mask_scale, frame.soft != 0);
    write_constants(composite_cb_, c);
    context().set_constant_buffer(Stage::pixel, 1, composite_cb_);
    // mask_pass may have made a new mask and returned early without binding it, so the views are
    // bound again here.
    bind_targets();
    set_viewport(render_w_, render_h_);
    context().set_shader(Stage::vertex, vs_full_);
    context().set_shader(Stage::pixel, ps_shadow_);
    context().draw(3, 0);
    ++draws_;
    ++composites_;
  }
}

void D3D11Raster::resolve(const GpuFrame& frame) {
  // Direct3D 11 does not let a resource stay bound for writing in the pixel and compute stages
  // together, so the pixel stage gives up its views first.
  context().set_pixel_unordered_views({});
  write_constants(resolve_cb_, ResolveConstants{static_cast<std::uint32_t>(frame.width),
                                                static_cast<std::uint32_t>(frame.height),
                                                static_cast<std::uint32_t>(frame.scale), 0});
  context().set_constant_buffer(Stage::compute, 2, resolve_cb_);
  context().set_compute_unordered_view(0, color_.view);
  context().set_compute_unordered_view(1, depth_.view);
  context().set_compute_unordered_view(4, out_color_.view);
  context().set_compute_unordered_view(5, out_depth_.view);
  context().set_shader(Stage::compute, cs_resolve_);
  // The group counts are rounded up in steps of 16 output pixels so that the right and bottom
  // edges are covered: 640 by 480 gives 40 by 30 groups, and a width of 650 gives 41.
  context().dispatch((static_cast<std::uint32_t>(frame.width) + 15) / 16,
                     (static_cast<std::uint32_t>(frame.height) + 15) / 16, 1);
  // Slots 0 to 5 are emptied so that the next frame can bind colour and depth to the pixel stage
  // again.
  for (std::uint32_t slot = 0; slot < 6; ++slot) context().set_compute_unordered_view(slot, View{});
}

void D3D11Raster::read_back(const GpuFrame& frame, std::vector<std::uint32_t>& color, std::vector<float>& depth) {
  const auto count = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
  // Both copies are queued before the first map. Mapping for reading blocks until the GPU has
  // finished, so the time spent here is mostly the wait for the frame. The outputs are buffers and
  // not textures, so there is no row padding and one memcpy takes each whole array.
  context().copy_resource(out_color_.staging, out_color_.buffer);
  context().copy_resource(out_depth_.staging, out_depth_.buffer);
  color.resize(count);
  depth.resize(count);
  Mapped m;
  d3d11_check(context().map(out_color_.staging, MapKind::read, m), "map colour");
  std::memcpy(color.data(), m.data, count * sizeof(std::uint32_t));
  context().unmap(out_color_.staging);
  d3d11_check(context().map(out_depth_.staging, MapKind::read, m), "map depth");
  std::memcpy(depth.data(), m.data, count * sizeof(float));
  context().unmap(out_depth_.staging);
}

// Builds the setups, draws them in up to three segments with shadows between, then resolves and
// reads back before returning. It reports failure by throwing; the only value returned is true.
// The output vectors are resized and filled at the very end, so a failure while drawing leaves
// them as they were.
bool D3D11Raster::render(const GpuFrame& f, const ShadowWorkCallback& shadows, std::vector<std::uint32_t>& color,
                         std::vector<float>& depth) {
  // Passes the number this frame will have once counted, 1 for the first, since submits rises only
  // after a complete frame.
  gpu::throw_if_failure_asked(timings_.submits + 1);
  const std::int32_t wide = f.width * f.scale, high = f.height * f.scale;
  if (f.width < 1 || f.height < 1 || f.scale < 1) throw std::runtime_error("D3D11: render target");
  // 1.
  ensure_targets(wide, high, f.width, f.height);
  render_w_ = float(wide);
  render_h_ = float(high);
  // 2.
  const auto build_start = std::chrono::steady_clock::now();
  build_setups(f);
  timings_.build += d3d11_seconds_since(build_start);
  draws_ = 0;
  composites_ = 0;
  const auto encode_start = std::chrono::steady_clock::now();
  // 3.
  if (!setups_.empty()) upload_structured(setup_buffer_, setups_);
  // 4.
  const std::uint32_t background[4] = {f.background, 0, 0, 0};
  const float zero[4] = {};
  // The colour target holds packed integers, so it is cleared with integer values; having one
  // channel, it takes only the first of the four.
  context().clear_unordered_uint(color_.view, background);
  context().clear_unordered_float(depth_.view, zero);
  context().clear_unordered_float(transported_.view, zero);
  // 5.
  if (f.soft && (wide != 640 * f.mask_scale || high != 480 * f.mask_scale))
    throw std::runtime_error("soft shadows need the mask at the render resolution");
  // 6.
  FrameConstants fc{};
  fc.width = render_w_;
  fc.height = render_h_;
  fc.fog_pixel = f.fog_pixel;
  fc.background = f.background;
  fc.mask_width = static_cast<std::uint32_t>(wide);
  fc.mask_height = static_cast<std::uint32_t>(high);
  fc.mask_scale = static_cast<std::uint32_t>(f.mask_scale);
  write_constants(frame_cb_, fc);
  // The rasterizer state, the input layout and these constant slots hold for the whole frame, as
  // the passes below change only programs, views, viewports and other slots.
  context().set_rasterizer_state(rasterizer_);
  context().set_triangle_list_without_input();
  context().set_constant_buffer(Stage::vertex, 0, frame_cb_);
  context().set_constant_buffer(Stage::pixel, 0, frame_cb_);
  context().set_constant_buffer(Stage::vertex, 3, draw_cb_);
  // 7. and 8.
  const std::uint64_t count = setups_.size();
  // Segment n covers the triangles from bounds[n] up to bounds[n + 1]. With 100 triangles and
  // splits 40 and 70 the bounds are 0, 40, 70, 100. Without a split they are 0, 100, 100, 100, so
  // the first segment draws everything. The clamps keep them rising: splits 70 and 40 give 0, 70,
  // 70, 100, and a split past the end becomes the count.
  const std::uint64_t bounds[4] = {0, f.shadow_split ? std::min(f.split0, count) : count,
                                   f.shadow_split ? std::min(std::max(f.split0, f.split1), count) : count, count};
  // Carries the shadow works from the end of one segment to the start of the next, where they are
  // composited over what has been drawn so far.
  std::vector<raster::ShadowWork> works;
  std::size_t batch = 0;
  for (int segment = 0; segment < 3; ++segment) {
    // In the first segment the list is empty. Later this draws the shadows even when the segment
    // has no triangles of its own. It also changes programs and views, so the raster ones are set
    // again below.
    composites(f, works);
    works.clear();
    bind_targets();
    set_viewport(render_w_, render_h_);
    context().set_shader(Stage::vertex, vs_raster_);
    context().set_shader(Stage::pixel, ps_raster_);
    context().set_shader_resource(Stage::vertex, 0, setup_buffer_.view);
    context().set_shader_resource(Stage::pixel, 0, setup_buffer_.view);
    // `batch` runs on across the segments, so each batch is drawn once. Only its first triangle is
    // compared with the bound: a batch that began at 38 and ran past a split at 40 would be drawn
    // whole before the shadows, so batches must end at the splits.
    for (; batch < batches_.size() && batches_[batch].first < bounds[segment + 1]; ++batch) {
      const gpu::DrawBatch& b = batches_[batch];
      // Point-sampled textures and the blank one use slot 3, filtered textures slot 2. The slot
      // not in use is emptied so that no view of the previous batch stays there.
      if (b.point || !batch_views_[batch]) {
        context().set_shader_resource(Stage::pixel, 3, batch_views_[batch] ? batch_views_[batch] : blank_view_);
        context().set_shader_resource(Stage::pixel, 2, View{});
      } else {
        context().set_shader_resource(Stage::pixel, 2, batch_views_[batch]);
        context().set_shader_resource(Stage::pixel, 3, View{});
      }
      context().set_sampler(Stage::pixel, 0, samplers_[b.sampler]);
      // The draw starts at vertex 0 for each batch, so the vertex numbers alone cannot tell
      // batches apart; the first triangle's index goes in through the constants. A batch of 3
      // triangles from index 12 passes 12 and draws 18 vertices.
      write_constants(draw_cb_, DrawConstants{static_cast<std::uint32_t>(b.first), {}});
      context().draw(static_cast<std::uint32_t>(b.count * 6), 0);
      ++draws_;
    }
    // Shadows can follow the first and second segments only. The callback gets false after the
    // first and true after the second. This time is added to build although it also lies within
    // the encode time, so the two overlap.
    if (segment < 2 && f.shadow_split && f.shadow_pass[segment] && shadows) {
      const auto start = std::chrono::steady_clock::now();
      works = shadows(segment == 1);
      if (!works.empty()) mask_pass(f, works);
      timings_.build += d3d11_seconds_since(start);
    }
  }
  // 9.
  resolve(f);
  timings_.encode += d3d11_seconds_since(encode_start);
  const auto wait_start = std::chrono::steady_clock::now();
  read_back(f, color, depth);
  timings_.wait += d3d11_seconds_since(wait_start);
  // 10.
  ++timings_.submits;
  return true;
}

}  // namespace

// Goes from the cheapest test to the dearest and stops at the first that fails, with a null result
// and the reason in `error`. On success `error` is left empty.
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
  // The feature levels are listed by preference, 11.1 before 11.0. A call that reports success but
  // gives no device counts as a failure too.
  if (failed(binding.d3d11_create_device(driver, {kFeatureLevel11_1, kFeatureLevel11_0}, device)) || !device) {
    error = warp ? "no Direct3D 11 WARP device" : "no Direct3D 11 hardware device";
    return nullptr;
  }
  if (failed(device->query_device3())) {
    error = "Direct3D 11.3 not available (no rasterizer ordered views)";
    return nullptr;
  }
  // Ordered views make overlapping pixels touch the targets in the order the triangles were
  // submitted. The pixel programs work on colour and depth through unordered views, so without
  // that order overlapping triangles would race and the picture could change from run to run.
  bool ordered = false;
  if (failed(device->rasterizer_ordered_views(ordered)) || !ordered) {
    error = "GPU without rasterizer ordered views";
    return nullptr;
  }
  std::u16string description;
  // The name serves only the description, so failing to get it is not an error: a general word
  // takes its place.
  std::string name = failed(device->adapter_description(description)) ? std::string(warp ? "WARP" : "device")
                                                                      : utf8_of(description, kAdapterNameBytes);
  // The constructor compiles the programs and makes the states, which may throw. The exception's
  // text becomes the reason, so the caller handles it like the failed tests above.
  try {
    return std::make_shared<D3D11Raster>(binding, std::move(device), std::move(name));
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

// The same with the platform's own binding; the form above lets the caller supply another one.
std::shared_ptr<GpuRaster> make_d3d11_raster(std::string& error) {
  return make_d3d11_raster(d3d::platform_binding(), error);
}

}  // namespace orvek

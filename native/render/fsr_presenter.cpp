/*
 * Presents 2D frames with depth on a Direct3D 12 swap chain from a worker thread of its own.
 * submit() copies a frame into a pending record under one mutex; the worker swaps it out, records
 * upload, motion, upscaling and present passes on the single command list, and shows the last
 * output again when a tick asks for several presentations. Two frame slots alternate, and one
 * rising fence value tells when a slot's allocator and upload buffer are free again. Size or
 * settings changes are applied by a rebuild before a new frame is recorded. An exception while the
 * worker renders turns presentation off for good.
 */
#include "render/fsr_presenter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <span>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "render/fsr_stage.h"

namespace orvek {

namespace fsr {

// The modulo keeps the index inside the array whatever the swap chain reports.
d3d::Resource& FsrStage::back_buffer() { return *back_buffers[swap_chain->current_back_buffer_index() % kBackBufferCount]; }

// Signals a new fence value behind all work queued so far and blocks until the GPU reaches it.
// Does nothing while the queue, fence or event is absent, and returns without waiting when the
// signal or the event registration fails.
void FsrStage::wait_idle() {
  if (!queue || !fence || !fence_event) return;
  ++fence_value;
  if (d3d::failed(queue->signal(*fence, fence_value))) return;
  if (fence->completed_value() < fence_value) {
    if (d3d::failed(fence->set_event_on_completion(fence_value, *fence_event))) return;
    fence_event->wait();
  }
}

// Turns a failed result into an exception whose text ends up in the factory's error string or in
// the disable reason. The cast through 32 unsigned bits prints a negative code as eight hex
// digits, such as 0x80004005, even where long has 64 bits.
void check(d3d::Result result, const char* label) {
  if (!d3d::failed(result)) return;
  char text[160];
  std::snprintf(text, sizeof text, "FSR presentation: %s (0x%08lx)", label,
                static_cast<unsigned long>(static_cast<std::uint32_t>(result)));
  throw std::runtime_error(text);
}

}  // namespace fsr

namespace {

using namespace fsr;

// Stands in for the tick length when a frame gives no positive interval.
constexpr double kTickSeconds = 1.0 / 30.0;
// Upper bound of a single timed wait; the loop in run() checks the deadline again after each one.
constexpr std::int64_t kDayMilliseconds = 86400000;

// Monotonic time, so a change of the system clock cannot move a presentation deadline.
std::int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Rounds to the nearest integer, halves away from zero, at least 1.
std::int32_t round_at_least_1(double v) { return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::round(v))); }

// Both the pending and the worker's record get these sizes once. submit() copies kFramePixels
// elements without resizing, and the worker swaps the vectors, so the two records must stay
// equally large.
void size_frame(StageFrame& frame) {
  frame.colour.resize(kFramePixels);
  frame.scene.resize(kFramePixels);
  frame.depth.resize(kFramePixels);
}

// A texture as the FidelityFX calls are handed it; all zero for none.
D3d12Texture texture_of(FsrStage& s, d3d::Resource* resource) {
  D3d12Texture t;
  if (!resource) return t;
  const d3d::ResourceDesc& d = resource->desc();
  t.resource = s.binding->native(*resource);
  t.desc.dimension = static_cast<std::uint32_t>(d.dimension);
  t.desc.format = static_cast<std::uint32_t>(d.format);
  t.desc.width = d.width;
  t.desc.height = d.height;
  t.desc.depth_or_array_size = d.array_size;
  t.desc.mip_levels = d.mip_levels;
  // Unordered access is the one flag passed on; other properties of the resource don't reach the
  // description.
  t.desc.flags = d.unordered_access ? kD3d12AllowUnorderedAccess : 0;
  return t;
}

// The stage's command list as the FidelityFX calls record on it.
class StageCommands final : public FidelityFxCommands {
 public:
  explicit StageCommands(FsrStage& s) : s_(s) {}
  void* command_list() override { return s_.binding->native(*s_.list); }
  // The state before each barrier is assumed to be the opposite of the one asked for, not looked
  // up. A texture must therefore really be in unordered access when to_read is set, and readable
  // when it is not. Textures that don't exist at the moment are skipped.
  void transition(std::span<const Transition> transitions) override {
    for (const Transition& t : transitions) {
      d3d::Resource* r = texture(t.texture);
      if (!r) continue;
      const d3d::ResourceState read = d3d::state::non_pixel_shader_resource;
      s_.list->transition({r, t.to_read ? d3d::state::unordered_access : read,
                           t.to_read ? read : d3d::state::unordered_access});
    }
  }
  void rebind() override { bind_frame_tables(s_); }

 private:
  d3d::Resource* texture(Texture t) {
    switch (t) {
      case Texture::motion_vectors: return s_.passes.motion_vectors.get();
      case Texture::depth_for_fsr: return s_.passes.fsr_depth.get();
      case Texture::reactive_mask: return s_.passes.reactive.get();
      case Texture::upscaled: return s_.passes.upscaled.get();
    }
    return nullptr;
  }
  FsrStage& s_;
};

// The frame as the FidelityFX calls see it.
FidelityFxFrame ffx_frame(FsrStage& s, const StageFrame& frame, bool reset) {
  FidelityFxFrame f;
  f.colour = texture_of(s, s.passes.colour_input.get());
  f.depth_for_fsr = texture_of(s, s.passes.fsr_depth.get());
  f.motion_vectors = texture_of(s, s.passes.motion_vectors.get());
  f.reactive_mask = texture_of(s, s.passes.reactive.get());
  f.upscaled = texture_of(s, s.passes.upscaled.get());
  f.interval = frame.interval;
  f.reset = reset;
  f.camera_valid = frame.camera_valid;
  f.view = frame.view;
  f.focal_y = frame.focal_y;
  // Near, far and vertical focal length come from the stage's kept values, while the view and
  // focal_y above belong to the frame itself.
  f.kept_near = s.previous.near;
  f.kept_far = s.previous.far;
  f.kept_focal_y = s.previous.focal_y;
  f.fit = {s.fit.x, s.fit.y, s.fit.width, s.fit.height};
  return f;
}

// Everything of a frame record but its pixels.
void copy_frame_values(StageFrame& to, const StageFrame& from) {
  to.scene_present = from.scene_present;
  to.camera_valid = from.camera_valid;
  to.view = from.view;
  to.focal_x = from.focal_x;
  to.focal_y = from.focal_y;
  to.near = from.near;
  to.far = from.far;
  to.view_hash = from.view_hash;
  to.interval = from.interval;
  to.presentations = from.presentations;
}

// Callers hand over frames and settings under handover_, and the worker renders under render_. The
// worker takes render_ while holding handover_ when it picks up settings, so code that holds
// render_ must not lock handover_. The methods that take render_ can block for as long as a frame
// takes to render.
class FsrPresenter final : public MetalFxPresenter {
 public:
  FsrPresenter(d3d::PresentBinding& binding, d3d::WindowHandle window, const std::string& sdk_directory,
               const VideoSettings& settings, std::unique_ptr<d3d::Device12> device, d3d::Entries12 entries);
  ~FsrPresenter() override;

  void set_settings(const VideoSettings& settings) override;
  bool submit(const PresentFrame& frame) override;
  std::string description() override;
  bool offers_upscaling() override { return true; }
  bool offers_frame_generation() override { return s_.frame_generation_available; }
  // 56 is 8 + 16 + 32 and sets bits 3, 4 and 5; 32 sets bit 5 alone, which is thus offered without
  // an upscaler provider too.
  std::int32_t upscaler_mask() override { return s_.ffx.upscaler_provider() ? 56 : 32; }
  bool host_paces_presentation() override { return false; }
  void present_again() override;
  PresentStats stats() override;

 private:
  void run();
  bool render_frame(const StageFrame& frame);
  void rebuild(std::int32_t width, std::int32_t height);
  void re_present();
  void client_size(std::int32_t& width, std::int32_t& height);
  void begin_frame();
  void finish_frame();
  void present();
  void disable(const std::string& reason);

  FsrStage s_;
  // Guarded by the hand-over mutex.
  StageFrame pending_;
  VideoSettings pending_settings_;
  bool settings_dirty_ = false;
  bool frame_pending_ = false;
  bool stop_ = false;
  // Atomic because submit() reads it before taking a mutex. Nothing sets it back to false.
  std::atomic<bool> disabled_{false};
  PresentStats snapshot_;
  std::mutex handover_, render_;
  std::condition_variable wake_;
  std::thread worker_;
};

// Builds the stage in dependency order: queue and list, pass objects, factory, swap chain, back
// buffers. A failing step throws, which make_fsr_presenter turns into its error text. The binding
// is kept by pointer and has to outlive the presenter.
FsrPresenter::FsrPresenter(d3d::PresentBinding& binding, d3d::WindowHandle window, const std::string& sdk_directory,
                           const VideoSettings& settings, std::unique_ptr<d3d::Device12> device,
                           d3d::Entries12 entries) {
  using namespace d3d;
  s_.binding = &binding;
  s_.window = window;
  s_.sdk_directory = sdk_directory;
  s_.device = std::move(device);
  s_.entries = std::move(entries);
  client_size(s_.swap_width, s_.swap_height);
  s_.active = settings;
  pending_settings_ = settings;
  size_frame(pending_);

  Device12& dev = *s_.device;
  check(dev.create_command_queue(s_.queue), "command queue");
  for (auto& allocator : s_.allocators) check(dev.create_command_allocator(allocator), "command allocator");
  check(dev.create_command_list(*s_.allocators[0], s_.list), "command list");
  // A new command list starts out recording, but begin_frame() resets it before use, and a reset
  // needs a closed list.
  check(s_.list->close(), "close initial command list");
  check(dev.create_fence(0, s_.fence), "fence");
  if (!dev.create_fence_event(s_.fence_event)) throw std::runtime_error("FSR presentation: fence event");

  create_pass_objects(s_);

  check(binding.create_factory(s_.factory), "DXGI factory");
  bool tearing = false;
  // A failed query counts as no tearing support.
  s_.tearing = !failed(s_.factory->tearing_supported(tearing)) && tearing;

  SwapChainDesc desc;
  desc.width = static_cast<std::uint32_t>(s_.swap_width);
  desc.height = static_cast<std::uint32_t>(s_.swap_height);
  desc.format = Format::b8g8r8a8_unorm;
  desc.buffer_usage = kUsageRenderTargetOutput | kUsageUnorderedAccess;
  desc.buffer_count = kBackBufferCount;
  desc.scaling = Scaling::none;
  desc.swap_effect = SwapEffect::flip_discard;
  desc.alpha_mode = AlphaMode::ignore;
  // Presenting with tearing needs this flag on the swap chain, and rebuild() has to pass the same
  // one when it resizes the buffers.
  desc.flags = s_.tearing ? kSwapChainAllowTearing : 0;

  s_.ffx.load(sdk_directory, settings.upscaler, binding.native(*s_.device), s_.notes);
  // With a frame generation provider, its swap chain is tried first. If it can't be adopted, both
  // the stage and the provider let go of it and the ordinary creation below takes over.
  if (s_.ffx.frame_generation_provider()) {
    const FrameGenerationWindow target{window, &desc, s_.factory->native(), binding.native(*s_.queue)};
    if (void* delivered = s_.ffx.create_frame_generation_swap_chain(target, s_.notes)) {
      if (failed(binding.adopt_swap_chain(delivered, s_.swap_chain)) || !s_.swap_chain) {
        s_.swap_chain.reset();
        s_.ffx.forget_frame_generation_swap_chain();
        add_note(s_.notes, "FSR frame generation swap chain unavailable");
      }
    }
    // Must be set before the fallback below, which also fills swap_chain; afterwards the test
    // would be true without frame generation.
    s_.frame_generation_available = s_.swap_chain != nullptr;
  }
  if (!s_.swap_chain) {
    std::unique_ptr<SwapChain1> first;
    check(s_.factory->create_swap_chain_for_window(*s_.queue, window, desc, first), "swap chain");
    // current_back_buffer_index() belongs to the third revision of the swap chain interface, hence
    // the query.
    check(first->query_revision3(s_.swap_chain), "swap chain 3");
  }
  // Stops DXGI from switching to full screen by itself on Alt+Enter.
  s_.factory->make_window_association(window, kWindowAssociationNoAltEnter);
  for (std::uint32_t i = 0; i < kBackBufferCount; ++i) check(s_.swap_chain->buffer(i, s_.back_buffers[i]), "back buffer");

  // Last step, because the worker uses everything above. If an earlier step throws, the destructor
  // doesn't run and there is no thread to join.
  worker_ = std::thread([this] { run(); });
}

// Stops the worker first, then drains the GPU, then releases in reverse dependency order. Freeing
// textures or back buffers while queued work still uses them would break that work.
FsrPresenter::~FsrPresenter() {
  {
    std::lock_guard lock(handover_);
    // Set under the mutex so that the worker cannot check its wake condition, miss the change and
    // then sleep through the notification.
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  s_.wait_idle();
  s_.last_output = nullptr;
  const auto release_back_buffers = [this] {
    for (auto& buffer : s_.back_buffers) buffer.reset();
  };
  // The callback lets the shutdown drop the back buffers at the point where it needs them gone.
  // The call after it covers a shutdown that never invokes it; resetting twice does no harm.
  s_.ffx.shut_down(s_.swap_chain ? s_.swap_chain->native() : nullptr, release_back_buffers);
  release_back_buffers();
  s_.swap_chain.reset();
  s_.fence_event.reset();
  // Follows the release of the swap chain, which this library may have supplied.
  s_.ffx.unload();
  s_.passes = FsrPassResources{};
  s_.list.reset();
  for (auto& allocator : s_.allocators) allocator.reset();
  s_.fence.reset();
  s_.queue.reset();
  s_.factory.reset();
  s_.device.reset();
}

// Doesn't wake the worker. The settings are picked up when it next wakes, and the rebuild they
// call for happens with the next new frame.
void FsrPresenter::set_settings(const VideoSettings& settings) {
  std::lock_guard lock(handover_);
  pending_settings_ = settings;
  settings_dirty_ = true;
}

// Copies the pixels, so the caller may reuse its buffers on return. A frame that the worker hasn't
// taken yet is overwritten, so the newest wins. Returns false when disabled, for a size other than
// the fixed one, or without colour or depth.
bool FsrPresenter::submit(const PresentFrame& frame) {
  if (disabled_.load() || frame.width != kFrameWidth || frame.height != kFrameHeight || !frame.colour ||
      !frame.depth)
    return false;
  {
    std::lock_guard lock(handover_);
    std::memcpy(pending_.colour.data(), frame.colour, kFramePixels * sizeof(std::uint32_t));
    std::memcpy(pending_.depth.data(), frame.depth, kFramePixels * sizeof(float));
    // The scene image counts only together with a valid camera. Otherwise pending_.scene keeps old
    // pixels, and render_frame() uses the colour image instead.
    pending_.scene_present = frame.camera_valid != 0 && frame.scene != nullptr;
    if (pending_.scene_present)
      std::memcpy(pending_.scene.data(), frame.scene, kFramePixels * sizeof(std::uint32_t));
    pending_.camera_valid = frame.camera_valid != 0;
    pending_.view = frame.view;
    pending_.focal_x = frame.focal_x;
    pending_.focal_y = frame.focal_y;
    pending_.near = frame.near;
    pending_.far = frame.far;
    pending_.view_hash = frame.view_hash;
    pending_.interval = frame.interval;
    pending_.presentations = frame.presentations;
    frame_pending_ = true;
  }
  wake_.notify_all();
  return true;
}

std::string FsrPresenter::description() {
  std::lock_guard lock(render_);
  std::ostringstream out;
  const VideoSettings& v = s_.active;
  if (s_.ffx.has_upscaler())
    out << s_.ffx.upscaler_name() << ' ' << s_.upscale_width << 'x' << s_.upscale_height;
  else
    out << (v.upscaler == 5 ? "FSR 1 EASU + RCAS" : "nearest");
  if (s_.ffx.has_frame_generation()) out << ", FSR frame generation";
  if (v.sharpness >= 1 && v.sharpness <= 3) {
    // Sharpness 1 to 3 maps to an entry of this table, so 2 prints "sharpen 0.6"; other values
    // print nothing.
    const double strength[] = {0.3, 0.6, 1.0};
    out << ", sharpen " << strength[v.sharpness - 1];
  }
  if (v.post_process == 1) out << ", CRT light";
  if (v.post_process == 2) out << ", CRT full (phosphor " << s_.phosphor << "px, bloom)";
  if (!s_.notes.empty()) out << " (" << s_.notes << ')';
  return out.str();
}

PresentStats FsrPresenter::stats() {
  std::lock_guard lock(render_);
  snapshot_ = s_.stats;
  return snapshot_;
}

void FsrPresenter::present_again() {
  // Meant for stages the host paces; this one never asks for it. It waits
  // for a render in progress so that it never records beside the worker.
  std::lock_guard lock(render_);
  // There is no output before the first rendered frame, nor after a rebuild until the next one is
  // rendered.
  if (!s_.last_output) return;
  std::int32_t width = 0, height = 0;
  client_size(width, height);
  if (width != s_.swap_width || height != s_.swap_height) return;
  begin_frame();
  present_pass(s_, *s_.last_output, s_.last_output_width, s_.last_output_height);
  finish_frame();
  present();
  ++s_.stats.presents;
  ++s_.stats.repeated;
}

// A minimised window has an empty client area. Raising both sides to 1 keeps swap chain sizes and
// the fit scale above zero.
void FsrPresenter::client_size(std::int32_t& width, std::int32_t& height) {
  s_.binding->client_size(s_.window, width, height);
  width = std::max(width, 1);
  height = std::max(height, 1);
}

// The worker loop waits for a frame, a stop or the next repeat deadline, takes over what is
// pending, then renders or repeats. handover_ is released before rendering, so submit() need not
// wait for the frame being rendered.
void FsrPresenter::run() {
  StageFrame local;
  size_frame(local);
  bool succeeded = false;  // the last render succeeded
  std::int32_t k = 0;      // re-presentations of the current frame
  std::int32_t n = 1;      // presentations per tick
  double w = kTickSeconds;
  std::int64_t t = 0;  // when the current frame's render began
  for (;;) {
    std::unique_lock lock(handover_);
    const auto woken = [this] { return stop_ || frame_pending_; };
    // Repeats are due at equal parts of the tick, measured from t so that delays don't add up.
    // With n = 4 and w = 1/30 s they fall about 8.3, 16.7 and 25 ms after t; then k + 1 reaches n
    // and the loop waits for a frame.
    if (succeeded && n != 0 && k + 1 < n) {
      const std::int64_t deadline = t + static_cast<std::int64_t>(std::llround((k + 1) * w / n * 1e9));
      while (!woken()) {
        const std::int64_t left = deadline - steady_ns();
        if (left <= 0) break;
        // Rounds up to whole milliseconds, so 16666667 ns becomes 17 ms. Rounding down would end
        // in zero-length waits just before the deadline.
        const std::int64_t ms = std::min<std::int64_t>((left + 999999) / 1000000, kDayMilliseconds);
        wake_.wait_for(lock, std::chrono::milliseconds(ms));
      }
    } else if (!succeeded || n != 0) {
      wake_.wait(lock, woken);
    }
    if (stop_) return;  // the local vectors go with the frame record
    bool new_frame = false;
    if (frame_pending_) {
      // Swapping avoids a second copy of the pixels under the lock; pending_ gets the worker's
      // previous vectors, to be overwritten by a later submit.
      local.colour.swap(pending_.colour);
      local.scene.swap(pending_.scene);
      local.depth.swap(pending_.depth);
      copy_frame_values(local, pending_);
      frame_pending_ = false;
      new_frame = true;
    }
    if (settings_dirty_) {
      // description() reads the active settings under render_, so the change needs that mutex as
      // well.
      std::lock_guard render(render_);
      s_.active = pending_settings_;
      s_.rebuild_due = true;
      settings_dirty_ = false;
    }
    lock.unlock();
    // Once disabled, succeeded is false, so the loop blocks in the untimed wait until the
    // destructor stops it.
    if (disabled_.load()) continue;

    std::lock_guard render(render_);
    try {
      if (new_frame) {
        n = local.presentations;
        w = local.interval > 0 ? local.interval : kTickSeconds;
        k = 0;
        t = steady_ns();
        // Cleared first so that an exception from render_frame() leaves it false.
        succeeded = false;
        succeeded = render_frame(local);
      } else {
        // With n = 0 the number of repeats has no limit, so k isn't counted up.
        if (n > 0) ++k;
        // While frame generation is active, the worker doesn't repeat the output itself.
        if (!s_.ffx.has_frame_generation() && s_.last_output) re_present();
      }
    } catch (const std::exception& e) {
      disable(e.what());
      succeeded = false;
    }
  }
}

// Runs only the present pass on the stored output, without new upload, motion or upscaling. A
// changed window size is left to the next new frame, which rebuilds the swap chain.
void FsrPresenter::re_present() {
  std::int32_t width = 0, height = 0;
  client_size(width, height);
  if (width != s_.swap_width || height != s_.swap_height) return;  // nothing until the next frame
  begin_frame();
  make_output_readable(s_, *s_.last_output);
  present_pass(s_, *s_.last_output, s_.last_output_width, s_.last_output_height);
  finish_frame();
  present();
  ++s_.stats.presents;
  ++s_.stats.repeated;
}

// Records and presents one new frame. Any rebuild comes before begin_frame(), since it waits for
// the GPU and replaces textures that a recorded list could refer to.
bool FsrPresenter::render_frame(const StageFrame& frame) {
  std::int32_t width = 0, height = 0;
  client_size(width, height);
  if (s_.rebuild_due || width != s_.swap_width || height != s_.swap_height) rebuild(width, height);

  // Computed after the rebuild, so history that a new upscaler invalidates is already reset in
  // this frame. A different view hash also drops it.
  const bool reset = frame.view_hash != s_.last_view_hash || !s_.history_valid;
  if (reset) ++s_.stats.history_resets;
  s_.last_view_hash = frame.view_hash;

  begin_frame();
  // begin_frame() has switched the slot and waited for its fence, so the GPU no longer reads this
  // buffer. Mapping it earlier would pick the other slot's buffer.
  d3d::Resource& upload = *s_.passes.upload[s_.slot];
  // An empty range tells Direct3D that the CPU reads nothing from the mapping.
  const d3d::ByteRange nothing_read{};
  void* data = nullptr;
  check(upload.map(&nothing_read, &data), "map upload");
  auto* bytes = static_cast<std::uint8_t*>(data);
  const auto* scene = frame.scene_present ? frame.scene.data() : frame.colour.data();
  for (std::int32_t row = 0; row < kFrameHeight; ++row) {
    // Destination offsets are in bytes, source offsets in pixels. Each copy reads kUploadRowPitch
    // bytes from a tightly packed source row, so the pitch must not exceed kFrameWidth four-byte
    // pixels, or the last row would be read past its end.
    const std::size_t at = std::size_t(row) * kUploadRowPitch;
    const std::size_t first = std::size_t(row) * kFrameWidth;
    std::memcpy(bytes + kUploadColourOffset + at, frame.colour.data() + first, kUploadRowPitch);
    std::memcpy(bytes + kUploadSceneOffset + at, scene + first, kUploadRowPitch);
    std::memcpy(bytes + kUploadDepthOffset + at, frame.depth.data() + first, kUploadRowPitch);
  }
  upload.unmap(nullptr);
  upload_inputs(s_);
  s_.inputs_initialised = true;

  motion_pass(s_, frame, reset);
  // The colour input is the output unless a later pass replaces it. The upscaler's result comes
  // next, and the FSR 1 result replaces either one whenever its textures exist.
  d3d::Resource* output = s_.passes.colour_input.get();
  std::int32_t output_width = kFrameWidth, output_height = kFrameHeight;
  StageCommands commands(s_);
  if (s_.ffx.has_upscaler() && s_.passes.upscaled) {
    s_.ffx.upscale(ffx_frame(s_, frame, reset), commands);
    output = s_.passes.upscaled.get();
    output_width = s_.upscale_width;
    output_height = s_.upscale_height;
  }
  if (s_.passes.easu_output && s_.passes.rcas_output) {
    output = &fsr1_pass(s_);
    output_width = s_.fit.width;
    output_height = s_.fit.height;
  }
  if (s_.ffx.has_frame_generation()) {
    s_.ffx.prepare_frame_generation(ffx_frame(s_, frame, reset), commands, s_.swap_chain->native());
    // Preparing frame generation records on the same list, so the heaps and tables must be bound
    // again for the present pass.
    bind_frame_tables(s_);
  }
  // A plain pointer into the pass textures, kept for repeats; whatever replaces those textures has
  // to clear it first.
  s_.last_output = output;
  s_.last_output_width = output_width;
  s_.last_output_height = output_height;
  present_pass(s_, *output, output_width, output_height);
  finish_frame();
  present();
  ++s_.stats.presents;
  s_.history_valid = true;
  return true;
}

// Applies a new window size or new settings. The GPU must be idle, because back buffers and
// size-dependent textures are released here. The order matters: swap chain, fit rectangle,
// upscaler, then the textures that take their sizes from the last two.
void FsrPresenter::rebuild(std::int32_t width, std::int32_t height) {
  s_.wait_idle();
  s_.notes.clear();
  s_.last_output = nullptr;  // its texture may go with the size-dependent ones
  if (width != s_.swap_width || height != s_.swap_height) {
    s_.wait_idle();
    s_.ffx.destroy_frame_generation(s_.swap_chain->native());
    // DXGI refuses to resize while references to the old back buffers are held.
    for (auto& buffer : s_.back_buffers) buffer.reset();
    check(s_.swap_chain->resize_buffers(kBackBufferCount, static_cast<std::uint32_t>(width),
                                        static_cast<std::uint32_t>(height), d3d::Format::b8g8r8a8_unorm,
                                        s_.tearing ? d3d::kSwapChainAllowTearing : 0),
          "resize swap chain");
    for (std::uint32_t i = 0; i < kBackBufferCount; ++i)
      check(s_.swap_chain->buffer(i, s_.back_buffers[i]), "back buffer");
    s_.swap_width = width;
    s_.swap_height = height;
  }
  const double aspect = s_.active.widescreen != 0 ? 853.3333333333334 : 640.0;
  // The largest scale at which the picture fits both ways. For a 1920x1080 window without
  // widescreen it is min(2.25, 3.0) = 2.25, giving a 1440x1080 picture at x = 240, y = 0.
  const double scale = std::min(height / 480.0, width / aspect);
  s_.fit.width = round_at_least_1(scale * aspect);
  s_.fit.height = round_at_least_1(scale * 480.0);
  // Centres the picture; an odd leftover pixel goes to the right or bottom edge.
  s_.fit.x = (width - s_.fit.width) / 2;
  s_.fit.y = (height - s_.fit.height) / 2;

  bool history_reset = false;
  // Without an upscaler the frame is presented without one.
  s_.ffx.create_upscaler(s_.active.upscaler, s_.fit.width, s_.fit.height, s_.binding->native(*s_.device), s_.notes,
                         history_reset);
  if (history_reset) s_.history_valid = false;
  s_.upscale_width = static_cast<std::int32_t>(s_.ffx.upscale_size().width);
  s_.upscale_height = static_cast<std::int32_t>(s_.ffx.upscale_size().height);
  recreate_size_textures(s_);
  // Half a pixel per 640 of fit width, rounded: 1440 gives 1.125 and so 1, 1920 gives 1.5 and so
  // 2.
  s_.phosphor = round_at_least_1(s_.fit.width / 640.0 * 0.5);
  s_.ffx.create_frame_generation(s_.active.frame_generation, s_.swap_chain->native(),
                                 {static_cast<std::uint32_t>(s_.swap_width), static_cast<std::uint32_t>(s_.swap_height)},
                                 s_.binding->native(*s_.device), s_.notes);
  s_.rebuild_due = false;
}

// Switches to the other slot, waits until the GPU has finished that slot's last frame, and opens
// the list. If slot 0 signalled 5 and slot 1 signalled 6, the next frame waits for 5 only, so the
// CPU works on one frame while the other may still be running.
void FsrPresenter::begin_frame() {
  s_.slot ^= 1u;
  const std::uint64_t due = s_.slot_fence[s_.slot];
  if (s_.fence->completed_value() < due) {
    check(s_.fence->set_event_on_completion(due, *s_.fence_event), "fence event");
    s_.fence_event->wait();
  }
  // An allocator may be reset only when the GPU has finished the commands recorded from it, hence
  // the wait above.
  check(s_.allocators[s_.slot]->reset(), "reset allocator");
  check(s_.list->reset(*s_.allocators[s_.slot]), "reset command list");
  bind_frame_tables(s_);
}

// The signal is queued behind the list, so reaching the value means the slot's work is done.
// wait_idle() draws from the same counter, which keeps the values rising.
void FsrPresenter::finish_frame() {
  check(s_.list->close(), "close command list");
  s_.queue->execute(*s_.list);
  ++s_.fence_value;
  s_.slot_fence[s_.slot] = s_.fence_value;
  check(s_.queue->signal(*s_.fence, s_.fence_value), "signal fence");
}

void FsrPresenter::present() {
  // Frame rate setting 3 presents with sync interval 0; the others wait for a vertical blank. DXGI
  // accepts the tearing flag only with interval 0.
  const bool unlimited = s_.active.frame_rate == 3;
  const d3d::Result r =
      s_.swap_chain->present(unlimited ? 0 : 1, unlimited && s_.tearing ? d3d::kPresentAllowTearing : 0);
  // Device loss gets its own text in place of a bare code; on the worker, run() catches it and
  // disables presentation.
  if (r == d3d::kDeviceRemoved || r == d3d::kDeviceReset)
    throw std::runtime_error("FSR presentation: device removed");
  check(r, "present");
}

void FsrPresenter::disable(const std::string& reason) {
  // The exchange lets only the first reason through, so later failures can't overwrite it. run()
  // calls this while holding render_, which description() also takes to read the notes.
  if (disabled_.exchange(true)) return;
  s_.notes = "disabled: " + reason;
  std::fprintf(stderr, "FSR presentation disabled: %s\n", reason.c_str());
}

}  // namespace

// Checks each requirement from libraries to device before the stage is built. Any failure returns
// null with a text in error, which is empty on success.
std::unique_ptr<MetalFxPresenter> make_fsr_presenter(d3d::PresentBinding& binding, d3d::WindowHandle window,
                                                     const std::string& sdk_directory,
                                                     const VideoSettings& settings, std::string& error) {
  using namespace d3d;
  error.clear();
  if (!window) {
    error = "SDL window has no HWND";
    return nullptr;
  }
  const std::pair<const char*, const char*> libraries[] = {{"d3d12.dll", "d3d12.dll not available"},
                                                           {"dxgi.dll", "dxgi.dll not available"},
                                                           {"d3dcompiler_47.dll", "d3dcompiler_47.dll not available"}};
  for (const auto& [library, text] : libraries) {
    if (!binding.load(library)) {
      error = text;
      return nullptr;
    }
  }
  if (!binding.has_entry("d3d12.dll", "D3D12CreateDevice") ||
      !binding.has_entry("d3d12.dll", "D3D12SerializeRootSignature") ||
      !binding.has_entry("dxgi.dll", "CreateDXGIFactory2") || !binding.has_entry("d3dcompiler_47.dll", "D3DCompile")) {
    error = "Direct3D 12 entry points missing";
    return nullptr;
  }
  std::unique_ptr<DxgiFactory> factory;
  if (failed(binding.create_factory(factory)) || !factory) {
    error = "no DXGI factory";
    return nullptr;
  }
  std::unique_ptr<Adapter> chosen;
  std::unique_ptr<Adapter> adapter;
  // Takes the first adapter in enumeration order that isn't software and supports the device. The
  // reset in the loop header also runs after a continue, so a rejected adapter is released before
  // the next query.
  for (std::uint32_t i = 0; !failed(factory->enumerate_adapter(i, adapter)) && adapter; ++i, adapter.reset()) {
    bool software = false;
    if (failed(adapter->description(software)) || software) continue;
    // Without an output pointer this only tests support; the device itself is created after the
    // loop.
    if (failed(binding.create_device(*adapter, nullptr))) continue;
    chosen = std::move(adapter);
    break;
  }
  if (!chosen) {
    error = "no Direct3D 12 hardware device (feature level 12.0)";
    return nullptr;
  }
  std::unique_ptr<Device12> device;
  if (failed(binding.create_device(*chosen, &device)) || !device) {
    error = "Direct3D 12 device creation failed";
    return nullptr;
  }
  try {
    return std::make_unique<FsrPresenter>(binding, window, sdk_directory, settings, std::move(device),
                                          binding.entries());
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

std::unique_ptr<MetalFxPresenter> make_fsr_presenter(d3d::WindowHandle window, const std::string& sdk_directory,
                                                     const VideoSettings& settings, std::string& error) {
  return make_fsr_presenter(d3d::platform_present_binding(), window, sdk_directory, settings, error);
}

// Repeats count in both presents and repeated, so the GPU time is averaged over them too: 0.9 s
// over 300 presents prints 3 ms/frame. Without presents it prints 0 and avoids the division.
std::string presentation_stage_line(const std::string& description, const PresentStats& stats) {
  std::ostringstream out;
  out << "Presentation stage: " << description << "; " << stats.presents << " presents (" << stats.repeated
      << " repeated), " << stats.interpolated << " interpolated, " << stats.history_resets << " history resets, "
      << stats.skipped << " skipped, GPU " << (stats.presents > 0 ? stats.gpu_seconds * 1000 / stats.presents : 0.0)
      << " ms/frame";
  return out.str();
}

}  // namespace orvek

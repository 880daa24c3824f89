/*
 * Loads the FidelityFX libraries at run time and drives two optional stages with them: upscaling
 * of a 640x480 frame, and frame generation on a special swap chain. load comes first, because it
 * fills the five entry-point pointers and the provider flags that the creating methods test. Frame
 * generation also needs the swap chain context to exist before its own context is made. Failures
 * while loading or creating become text in notes, while failures in the per-frame calls are
 * thrown. Tear-down runs the other way: contexts first, then the pointers, then the libraries.
 */
#include "render/fsr_fidelityfx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "assets/matrix.h"
#include "platform/d3d_device.h"

namespace orvek {

namespace {

// The render size the runtime always hands over.
constexpr ffx::Dimensions kRenderSize{640, 480};
// An SDK that reports more versions than this is not believed.
constexpr std::uint64_t kMaxVersions = 1024;

// Turns the loader's exception into an empty optional, so that a missing library is an ordinary
// result and load can try its next candidate.
std::optional<DynamicLibrary> load_from(const std::filesystem::path& file) {
  try {
    return DynamicLibrary(file);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

// The text is cut to 127 characters by snprintf, so a long label cannot overrun the buffer.
[[noreturn]] void throw_ffx(const char* label, ffx::ReturnCode result) {
  char text[128];
  std::snprintf(text, sizeof text, "FSR presentation: %s (ffx %u)", label, static_cast<unsigned>(result));
  throw std::runtime_error(text);
}

// Takes seconds and gives milliseconds: 1/60 becomes about 16.7. Zero, negative and NaN intervals
// all fail the comparison and count as 1/30 s, about 33.3 ms.
float frame_time_ms(double interval) {
  return static_cast<float>((interval > 0 ? interval : 1.0 / 30.0) * 1000.0);
}

// The vertical focal length of the frame: its own when its camera is valid,
// else the one the motion pass kept; 0 when neither is positive.
float focal_length(const FidelityFxFrame& frame) {
  if (frame.camera_valid && frame.focal_y > 0) return frame.focal_y;
  return frame.kept_focal_y > 0 ? frame.kept_focal_y : 0.0f;
}

// 240 is half the render height of 480, so the result is the full vertical angle in radians: a
// focal length of 240 gives 2 * atan(1), about 1.571 or 90 degrees. Callers replace a focal length
// of 0 before it can reach the division.
float vertical_fov(float focal) { return static_cast<float>(2.0 * std::atan(240.0 / focal)); }

}  // namespace

// Appends to what the caller already holds; the separator goes in only between notes, so "a"
// followed by "b" reads "a; b".
void add_note(std::string& notes, std::string_view note) {
  if (!notes.empty()) notes += "; ";
  notes += note;
}

// A format outside this table is passed on as unknown and raises no error, so a texture of a new
// format needs an entry here first.
std::uint32_t ffx_surface_format(std::uint32_t dxgi_format) {
  switch (dxgi_format) {
    case kDxgiR16G16B16A16Float: return ffx::kFormatR16G16B16A16Float;
    case kDxgiR8G8B8A8Unorm: return ffx::kFormatR8G8B8A8Unorm;
    case kDxgiR16G16Float: return ffx::kFormatR16G16Float;
    case kDxgiR32Float: return ffx::kFormatR32Float;
    case kDxgiR8Unorm: return ffx::kFormatR8Unorm;
    case kDxgiB8G8R8A8Unorm: return ffx::kFormatB8G8R8A8Unorm;
    default: return ffx::kFormatUnknown;
  }
}

// Describes a texture to the SDK without touching it. The state is the caller's statement of where
// the texture already is; no barrier is recorded here. A texture without a resource gives an
// all-zero description.
ffx::Resource ffx_resource(const D3d12Texture& texture, std::uint32_t state) {
  ffx::Resource out{};
  if (!texture.resource) return out;
  const D3d12TextureDesc& desc = texture.desc;
  out.resource = texture.resource;
  out.state = state;
  ffx::ResourceDescription& d = out.description;
  d.usage = ffx::kUsageReadOnly;
  if (desc.flags & kD3d12AllowUnorderedAccess) d.usage |= ffx::kUsageUnorderedAccess;
  // In Direct3D 12 dimension 1 is a buffer, which has only a length. Format, height, depth and mip
  // count stay zero from the initialisation above.
  if (desc.dimension == 1) {
    d.type = ffx::kResourceBuffer;
    d.width = static_cast<std::uint32_t>(desc.width);  // the size in bytes
    return out;
  }
  // 2 is a 1D texture and 4 a 3D one; 3, and whatever else arrives, is described as 2D.
  d.type = desc.dimension == 2 ? ffx::kResourceTexture1D
           : desc.dimension == 4 ? ffx::kResourceTexture3D
                                 : ffx::kResourceTexture2D;
  d.format = ffx_surface_format(desc.format);
  d.width = static_cast<std::uint32_t>(desc.width);
  d.height = desc.height;
  d.depth = desc.depth_or_array_size;
  d.mip_count = desc.mip_levels;
  return out;
}

// May follow an explicit unload: the contexts are null by then, so nothing is destroyed twice.
FidelityFx::~FidelityFx() { unload(); }

// ---- Loading ----

void FidelityFx::load(const std::filesystem::path& sdk_directory, std::int32_t upscaler_setting, void* device,
                      std::string& notes) {
  // Native code comes only from the directory the host chose, named by its
  // absolute path, so that neither the working directory nor the loader's
  // search path can bring in another library; a library's own dependencies
  // are then looked up beside it.
  std::error_code ec;
  // If the path cannot be made absolute, the given one is kept, and the test below decides whether
  // it may still be used.
  std::filesystem::path directory = std::filesystem::absolute(sdk_directory, ec).lexically_normal();
  if (ec) directory = sdk_directory;
  const bool absolute = directory.is_absolute();
  // A relative directory gives the same empty result as a missing file, so both cases run through
  // the same fallbacks and notes.
  const auto library = [&](const std::filesystem::path& folder, const char* name) {
    return absolute ? load_from(folder / name) : std::nullopt;
  };

  // Records which model build is loaded, not just which was asked for. create_upscaler relies on
  // this for the name suffix and for noticing a later change of setting.
  int8_ = upscaler_setting == 4;
  const std::filesystem::path upscaler_directory = int8_ ? directory / ffx::kInt8Subdirectory : directory;
  upscaler_library_ = library(upscaler_directory, ffx::kUpscalerLibrary);
  if (!upscaler_library_ && int8_) {
    add_note(notes, "INT8 upscaler DLL not found in " + upscaler_directory.string() + ", using FP8");
    // Must be cleared before the retry is reported on, or the FP8 build would be named INT8. A
    // second miss gets no note here, since the provider query in query_providers decides whether
    // upscaling is available.
    int8_ = false;
    upscaler_library_ = library(directory, ffx::kUpscalerLibrary);
  }

  loader_library_ = library(directory, ffx::kLoaderLibrary);
  if (!loader_library_) loader_library_ = library(directory, ffx::kOlderLoaderLibrary);
  if (!loader_library_) {
    // With this false, create_upscaler returns before it uses the version list or an entry point.
    upscaler_provider_ = false;
    add_note(notes, "FidelityFX loader DLL not found in " + directory.string());
    return;
  }
  if (!load_entry_points()) {
    upscaler_provider_ = false;
    add_note(notes, "FidelityFX loader DLL without ffx-api entry points");
    return;
  }
  query_providers(device, notes);
}

// All or nothing: unless all five pointers are found, all five are cleared. A lookup that throws
// ends the block early, and the joint test afterwards handles that case and a null result alike.
bool FidelityFx::load_entry_points() {
  try {
    create_context_ = reinterpret_cast<ffx::CreateContextFn>(loader_library_->symbol(ffx::kCreateContextName));
    destroy_context_ = reinterpret_cast<ffx::DestroyContextFn>(loader_library_->symbol(ffx::kDestroyContextName));
    configure_ = reinterpret_cast<ffx::ConfigureFn>(loader_library_->symbol(ffx::kConfigureName));
    query_ = reinterpret_cast<ffx::QueryFn>(loader_library_->symbol(ffx::kQueryName));
    dispatch_ = reinterpret_cast<ffx::DispatchFn>(loader_library_->symbol(ffx::kDispatchName));
  } catch (const std::runtime_error&) {
  }
  if (create_context_ && destroy_context_ && configure_ && query_ && dispatch_) return true;
  create_context_ = nullptr;
  destroy_context_ = nullptr;
  configure_ = nullptr;
  query_ = nullptr;
  dispatch_ = nullptr;
  return false;
}

// Uses one query structure three times: for the number of frame generation versions, for the
// number of upscaler versions, then for the upscaler ids and names. It needs the entry points to
// be loaded, but no context, hence the null first argument.
void FidelityFx::query_providers(void* device, std::string& notes) {
  std::uint64_t count = 0;
  // With null id and name arrays only the count is asked for.
  ffx::QueryVersions query{{ffx::kQueryVersions, nullptr}, ffx::kCreateFrameGeneration, device, &count, nullptr, nullptr};
  frame_generation_provider_ = query_(nullptr, &query.header) == ffx::kOk && count != 0;
  if (!frame_generation_provider_)
    add_note(notes, "no FidelityFX frame generation provider (amd_fidelityfx_framegeneration_dx12.dll missing?)");

  // The query still points at this variable, so the frame generation count has to be wiped before
  // the next question.
  count = 0;
  query.create_type = ffx::kCreateUpscaler;
  if (query_(nullptr, &query.header) != ffx::kOk || count == 0) {
    upscaler_provider_ = false;
    add_note(notes, "no FidelityFX upscaler provider (amd_fidelityfx_upscaler_dx12.dll missing?)");
    return;
  }
  // Checked before anything is allocated, so an absurd count cannot size the arrays: 1024 is
  // accepted, 1025 refused.
  if (count > kMaxVersions) {
    upscaler_provider_ = false;
    add_note(notes, "FidelityFX version query failed");
    return;
  }
  // count is both input and output, so the array size is kept apart. If 3 were asked for and 2
  // come back, 2 ids remain; if 5 come back, only the 3 that had room are kept.
  const std::uint64_t asked = count;
  version_ids_.assign(asked, 0);
  std::vector<const char*> names(asked, nullptr);
  query.ids = version_ids_.data();
  query.names = names.data();
  if (query_(nullptr, &query.header) != ffx::kOk) {
    version_ids_.clear();
    upscaler_provider_ = false;
    add_note(notes, "FidelityFX version query failed");
    return;
  }
  // The answer fills at most the entries asked for.
  version_ids_.resize(std::min(asked, count));
  version_names_.clear();
  // A null name becomes an empty string instead of being skipped, which keeps both lists in step:
  // create_upscaler uses one index for the two.
  for (std::size_t i = 0; i < version_ids_.size(); ++i) version_names_.emplace_back(names[i] ? names[i] : "");
  upscaler_provider_ = !version_ids_.empty();
  if (!upscaler_provider_)
    add_note(notes, "no FidelityFX upscaler provider (amd_fidelityfx_upscaler_dx12.dll missing?)");
}

// ---- Frame-generation swap chain ----

void* FidelityFx::create_frame_generation_swap_chain(const FrameGenerationWindow& window, std::string& notes) {
  // The SDK writes the swap chain through the address of this variable. Success takes both an ok
  // code and a non-null pointer; otherwise the caller gets null and a note.
  void* delivered = nullptr;
  if (frame_generation_provider_) {
    // The version header is chained behind the creation header by address, so it has to stay alive
    // until create_context_ returns.
    ffx::InterfaceVersion version{{ffx::kSwapChainInterfaceVersion, nullptr}, ffx::kSwapChainInterface};
    ffx::CreateSwapChainForWindow create{{ffx::kCreateSwapChainForWindow, &version.header},
                                         &delivered,
                                         window.window,
                                         window.swap_chain_description,
                                         nullptr,
                                         window.factory,
                                         window.queue};
    ffx::Context context = nullptr;
    const ffx::ReturnCode result = create_context_(&context, &create.header, nullptr);
    if (result == ffx::kOk && delivered) {
      // Stored only together with a delivered swap chain, so create_frame_generation can take a
      // non-null context as proof that one was made.
      swap_chain_context_ = context;
      return delivered;
    }
    // A context that came without a swap chain is of no use and would otherwise be left
    // undestroyed.
    if (result == ffx::kOk && context) destroy_context_(&context, nullptr);
    delivered = nullptr;
  }
  add_note(notes, "FSR frame generation swap chain unavailable");
  return nullptr;
}

void FidelityFx::forget_frame_generation_swap_chain() { destroy_swap_chain_context(); }

// Needs a live swap chain context and loaded entry points, so it belongs after a successful
// create_frame_generation_swap_chain. The return code is dropped.
void FidelityFx::wait_for_presents() {
  ffx::WaitForPresents wait{{ffx::kWaitForPresents, nullptr}};
  dispatch_(&swap_chain_context_, &wait.header);
}

void FidelityFx::destroy_swap_chain_context() {
  if (!swap_chain_context_) return;
  destroy_context_(&swap_chain_context_, nullptr);
  swap_chain_context_ = nullptr;
}

// ---- Upscaler ----

bool FidelityFx::create_upscaler(std::int32_t upscaler_setting, std::int32_t fit_width, std::int32_t fit_height,
                                 void* device, std::string& notes, bool& history_reset) {
  // The old upscaler goes first, so every early return leaves no context and an output size of
  // 640x480. Those returns give true, because running without upscaling is an accepted outcome;
  // false means that no listed version could be created.
  destroy_upscaler();
  upscale_size_ = kRenderSize;
  if (upscaler_setting != 3 && upscaler_setting != 4) return true;
  if (!upscaler_provider_) {
    add_note(notes, "FSR upscaling unavailable (no FidelityFX DLLs)");
    return true;
  }
  // The tighter of the two scales must exceed 1. 1280x720 gives min(1.5, 2.0) = 1.5 and passes;
  // 640x960 gives min(2.0, 1.0) = 1.0 and does not. Zero and negative sizes also stop here, before
  // the unsigned casts.
  if (std::min(fit_height / 480.0, fit_width / 640.0) <= 1.0) {
    add_note(notes, "window not larger than 640x480");
    return true;
  }
  const ffx::Dimensions fit{static_cast<std::uint32_t>(fit_width), static_cast<std::uint32_t>(fit_height)};
  // Versions are tried in the order the provider listed them, and the first that yields a context
  // wins.
  for (std::size_t i = 0; i < version_ids_.size(); ++i) {
    // The four structures form a chain of headers, from creation to backend to interface to
    // version id. They are locals of one pass, so each attempt carries its own id.
    ffx::OverrideVersion override_version{{ffx::kOverrideVersion, nullptr}, version_ids_[i]};
    ffx::InterfaceVersion interface{{ffx::kUpscalerInterfaceVersion, &override_version.header}, ffx::kUpscalerInterface};
    ffx::BackendDx12 backend{{ffx::kBackendDx12, &interface.header}, device};
    ffx::CreateUpscaler create{{ffx::kCreateUpscaler, &backend.header},
                               ffx::kUpscalerDepthInverted | ffx::kUpscalerNonLinearColour,
                               kRenderSize,
                               fit,
                               &fsr_message_callback};
    ffx::Context context = nullptr;
    if (create_context_(&context, &create.header, nullptr) != ffx::kOk || !context) continue;

    upscaler_context_ = context;
    upscale_size_ = fit;
    // The name the live context reports is preferred; the listed one serves when the query fails
    // or gives nothing.
    ffx::QueryProviderVersion provider{{ffx::kQueryProviderVersion, nullptr}, 0, nullptr};
    if (query_(&upscaler_context_, &provider.header) == ffx::kOk && provider.name && *provider.name)
      upscaler_name_ = provider.name;
    else
      upscaler_name_ = version_names_[i];
    upscaler_name_ += int8_ ? " INT8" : " FP8";
    // The build was picked in load and stays until unload, so a new setting cannot swap it here.
    // Loaded with 3 and now asked for 4, this still runs FP8 and says so.
    if ((upscaler_setting == 4) != int8_) add_note(notes, "FP8/INT8 model switch applies after restart");
    if (i != 0) add_note(notes, "FSR 4 unavailable on this GPU/driver, using " + upscaler_name_);
    // A new context has no earlier frames. The flag is written only on success; on other paths the
    // caller's value stands.
    history_reset = true;
    return true;
  }
  add_note(notes, "no FidelityFX upscaler version could be created on this device");
  return false;
}

void FidelityFx::destroy_upscaler() {
  // Cleared ahead of the early return, so the name is empty whenever there is no upscaler.
  upscaler_name_.clear();
  if (!upscaler_context_) return;
  destroy_context_(&upscaler_context_, nullptr);
  upscaler_context_ = nullptr;
}

void FidelityFx::upscale(const FidelityFxFrame& frame, FidelityFxCommands& commands) {
  using Texture = FidelityFxCommands::Texture;
  // Only these three are moved here. The colour and upscaled textures must already be in the
  // states declared for them below.
  const FidelityFxCommands::Transition to_read[] = {
      {Texture::motion_vectors, true}, {Texture::depth_for_fsr, true}, {Texture::reactive_mask, true}};
  commands.transition(to_read);

  ffx::DispatchUpscale d{};
  d.header = {ffx::kDispatchUpscale, nullptr};
  d.command_list = commands.command_list();
  d.colour = ffx_resource(frame.colour, ffx::kStateComputeRead);
  d.depth = ffx_resource(frame.depth_for_fsr, ffx::kStateComputeRead);
  d.motion_vectors = ffx_resource(frame.motion_vectors, ffx::kStateComputeRead);
  d.reactive = ffx_resource(frame.reactive_mask, ffx::kStateComputeRead);
  d.output = ffx_resource(frame.upscaled, ffx::kStateUnorderedAccess);
  d.jitter = {0, 0};
  d.motion_vector_scale = {1, 1};
  d.render_size = kRenderSize;
  // The size fixed when the context was created, not one taken from the frame.
  d.upscale_size = upscale_size_;
  d.sharpening = false;
  d.sharpness = 0;
  d.frame_time_delta = frame_time_ms(frame.interval);
  d.pre_exposure = 1;
  d.reset = frame.reset;
  d.camera_near = frame.kept_near > 0 ? frame.kept_near : 1.0f;
  d.camera_far = frame.kept_far > 0 ? frame.kept_far : 100000.0f;
  const float focal = focal_length(frame);
  // Without a usable focal length 240 stands in, which makes the angle 90 degrees and avoids
  // dividing by zero.
  d.vertical_field_of_view = vertical_fov(focal > 0 ? focal : 240.0f);
  d.view_space_to_metres = 0.1f;
  d.flags = 0;
  if (const ffx::ReturnCode result = dispatch_(&upscaler_context_, &d.header)) throw_ffx("upscale dispatch", result);

  // The three inputs go back, while the upscaled picture moves the other way, to its readable
  // state, for whatever draws it next.
  const FidelityFxCommands::Transition restore[] = {{Texture::motion_vectors, false},
                                                    {Texture::depth_for_fsr, false},
                                                    {Texture::reactive_mask, false},
                                                    {Texture::upscaled, true}};
  commands.transition(restore);
  // The SDK recorded its own heaps and root signature.
  commands.rebind();
}

// ---- Frame generation ----

void FidelityFx::create_frame_generation(std::int32_t frame_generation_setting, void* swap_chain,
                                         ffx::Dimensions swap_chain_size, void* device, std::string& notes) {
  // Runs before the setting is looked at, so changing from 2 to another value switches frame
  // generation off.
  destroy_frame_generation(swap_chain);
  if (frame_generation_setting != 2) return;
  // A provider alone is not enough: the swap chain must also have come from
  // create_frame_generation_swap_chain.
  if (!frame_generation_provider_ || !swap_chain_context_) {
    add_note(notes, "FSR frame generation unavailable (no FidelityFX frame generation DLL)");
    return;
  }
  ffx::InterfaceVersion interface{{ffx::kFrameGenerationInterfaceVersion, nullptr}, ffx::kFrameGenerationInterface};
  ffx::BackendDx12 backend{{ffx::kBackendDx12, &interface.header}, device};
  ffx::CreateFrameGeneration create{{ffx::kCreateFrameGeneration, &backend.header},
                                    ffx::kFrameGenerationDepthInverted,
                                    swap_chain_size,
                                    kRenderSize,
                                    ffx::kFormatB8G8R8A8Unorm};
  ffx::Context context = nullptr;
  if (create_context_(&context, &create.header, nullptr) == ffx::kOk && context) {
    frame_generation_context_ = context;
    // Makes the first prepared frame a reset, whatever the frame itself says.
    frame_generation_reset_ = true;
  } else {
    add_note(notes, "FSR frame generation context failed");
  }
}

// A plain function for the SDK to call back; user is the object pointer given in
// prepare_frame_generation. The object must therefore stay at its address while the context is
// configured.
ffx::ReturnCode FidelityFx::frame_generation_dispatch(ffx::Header* parameters, void* user) {
  auto* self = static_cast<FidelityFx*>(user);
  return self->dispatch_(&self->frame_generation_context_, parameters);
}

// Configures first and then records the prepare dispatch, both under one frame id. It needs the
// context from create_frame_generation.
void FidelityFx::prepare_frame_generation(const FidelityFxFrame& frame, FidelityFxCommands& commands,
                                          void* swap_chain) {
  // Raised before use, and again when switching off, so each configure call carries a new id.
  ++frame_id_;
  ffx::ConfigureFrameGeneration configure{};
  configure.header = {ffx::kConfigureFrameGeneration, nullptr};
  configure.swap_chain = swap_chain;
  configure.present = nullptr;
  configure.present_user = nullptr;
  configure.frame_generation = &frame_generation_dispatch;
  configure.frame_generation_user = this;
  configure.enabled = true;
  configure.allow_async_workloads = false;
  configure.hudless_colour = {};
  configure.flags = 0;
  configure.only_present_generated = false;
  configure.generation_rect = frame.fit;
  configure.frame_id = frame_id_;
  if (const ffx::ReturnCode result = configure_(&frame_generation_context_, &configure.header))
    throw_ffx("frame generation configure", result);

  using Texture = FidelityFxCommands::Texture;
  // The reactive mask is left out because this pass does not read it.
  const FidelityFxCommands::Transition to_read[] = {{Texture::motion_vectors, true}, {Texture::depth_for_fsr, true}};
  commands.transition(to_read);

  ffx::PrepareFrameGeneration p{};
  p.header = {ffx::kPrepareFrameGeneration, nullptr};
  p.frame_id = frame_id_;
  p.flags = 0;
  p.command_list = commands.command_list();
  p.render_size = kRenderSize;
  p.jitter = {0, 0};
  p.motion_vector_scale = {1, 1};
  p.frame_time_delta = frame_time_ms(frame.interval);
  p.reset = frame.reset || frame_generation_reset_;
  // Used up by the line before, so the forced reset lasts for one frame only.
  frame_generation_reset_ = false;
  p.camera_near = frame.kept_near > 0 ? frame.kept_near : 1.0f;
  // Compared with the near plane actually sent, not with zero, so the range cannot be inverted:
  // near 5 with far 3 sends 100000 as far.
  p.camera_far = frame.kept_far > p.camera_near ? frame.kept_far : 100000.0f;
  const float focal = focal_length(frame);
  // The fallback here is 1 radian, about 57 degrees, unlike the 90 degrees in upscale.
  p.vertical_field_of_view = focal > 0 ? vertical_fov(focal) : 1.0f;
  p.view_space_to_metres = 0;
  p.depth = ffx_resource(frame.depth_for_fsr, ffx::kStateComputeRead);
  p.motion_vectors = ffx_resource(frame.motion_vectors, ffx::kStateComputeRead);
  // Without a valid camera, or with a matrix that cannot be inverted, the position and the three
  // directions stay zero.
  if (frame.camera_valid) {
    // The camera's frame in world space: the rows of the view matrix's inverse.
    float inverse[16];
    std::copy(frame.view.begin(), frame.view.end(), inverse);
    if (matrix_invert(inverse)) {
      for (int i = 0; i < 3; ++i) {
        p.camera_position[i] = inverse[12 + i];
        // Up is the negated second row, which treats the y axis of view space as pointing down. An
        // identity view gives right (1, 0, 0), up (0, -1, 0) and forward (0, 0, 1), with the
        // position at the origin.
        p.camera_up[i] = -inverse[4 + i];
        p.camera_right[i] = inverse[i];
        p.camera_forward[i] = inverse[8 + i];
      }
    }
  }
  if (const ffx::ReturnCode result = dispatch_(&frame_generation_context_, &p.header))
    throw_ffx("frame generation prepare", result);

  const FidelityFxCommands::Transition restore[] = {{Texture::motion_vectors, false},
                                                    {Texture::depth_for_fsr, false}};
  commands.transition(restore);
}

void FidelityFx::destroy_frame_generation(void* swap_chain) {
  if (!frame_generation_context_) return;
  ++frame_id_;
  // Value initialisation leaves enabled false and the callback null, so this configure call
  // switches generation off. It comes before the destroy so that the swap chain is detached from
  // the context first. Its result is ignored, as tear-down goes on either way.
  ffx::ConfigureFrameGeneration off{};
  off.header = {ffx::kConfigureFrameGeneration, nullptr};
  off.swap_chain = swap_chain;
  off.frame_id = frame_id_;
  configure_(&frame_generation_context_, &off.header);
  destroy_context_(&frame_generation_context_, nullptr);
  frame_generation_context_ = nullptr;
}

// ---- Tear-down ----

void FidelityFx::unload() {
  // Contexts left behind (a stage whose construction failed half-way) go
  // before the code that runs them.
  destroy_upscaler();
  // No swap chain is known here, hence null. This has to precede the swap chain context, which
  // frame generation was built on.
  destroy_frame_generation(nullptr);
  destroy_swap_chain_context();
  // The pointers lead into the loader library, so they are cleared before it is released.
  create_context_ = nullptr;
  destroy_context_ = nullptr;
  configure_ = nullptr;
  query_ = nullptr;
  dispatch_ = nullptr;
  loader_library_.reset();
  upscaler_library_.reset();
}

void fsr_message_callback(std::uint32_t type, const char16_t* message) {
  // 511 bytes of UTF-8 never need more than 511 code units.
  constexpr std::size_t kMaxBytes = 511;
  std::u16string text;
  // A null message gives an empty text, and reading stops after 512 units even if no terminator
  // has been met.
  for (std::size_t i = 0; message && i <= kMaxBytes && message[i] != 0; ++i) text += message[i];
  std::fprintf(stderr, "FSR %s: %s\n", type != 0 ? "warning" : "error", d3d::utf8_of(text, kMaxBytes).c_str());
}

}  // namespace orvek

#pragma once
// The presentation stage's use of the FidelityFX libraries: finding and
// loading them, asking which upscaler versions and whether frame generation
// exist, and the upscaler, frame-generation and frame-generation swap-chain
// contexts with what each frame passes them. The stage holds one FidelityFx
// record and calls it from its constructor, its rebuild, its frames and its
// destructor; the record owns the libraries and the contexts and adds the
// stage's notes about what is missing.
//
// Every SDK call goes through the five entry points of platform/ffx_api.h;
// the Direct3D objects are handed over as the platform's own pointers and
// only passed through.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dynamic_library.h"
#include "platform/ffx_api.h"

namespace orvek {

// Appends a note to the stage's notes, joined with "; ".
void add_note(std::string& notes, std::string_view note);

// The fields of a Direct3D 12 resource description that the SDK's resource
// record is built from (the platform's codes: dimension 1 buffer, 2, 3 and 4
// the 1D, 2D and 3D textures; a DXGI format; the resource flags).
struct D3d12TextureDesc {
  std::uint32_t dimension = 3;
  std::uint32_t format = 0;
  std::uint64_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t depth_or_array_size = 1;
  std::uint16_t mip_levels = 1;
  std::uint32_t flags = 0;
};

inline constexpr std::uint32_t kD3d12AllowUnorderedAccess = 0x4;
// DXGI formats of the stage's textures.
inline constexpr std::uint32_t kDxgiR16G16B16A16Float = 10;
inline constexpr std::uint32_t kDxgiR8G8B8A8Unorm = 28;
inline constexpr std::uint32_t kDxgiR16G16Float = 34;
inline constexpr std::uint32_t kDxgiR32Float = 41;
inline constexpr std::uint32_t kDxgiR8Unorm = 61;
inline constexpr std::uint32_t kDxgiB8G8R8A8Unorm = 87;

struct D3d12Texture {
  void* resource = nullptr;
  D3d12TextureDesc desc;
};

// The SDK's surface format of a DXGI format (unknown for one it has none of).
std::uint32_t ffx_surface_format(std::uint32_t dxgi_format);
// The SDK's record of a texture in the given state; all zero for no resource.
ffx::Resource ffx_resource(const D3d12Texture& texture, std::uint32_t state);

// What the SDK's per-frame calls need of the stage's command list: moving
// the motion pass's outputs (and the upscaled texture) between the
// unordered-access and the non-pixel-shader-resource states, and binding the
// stage's heaps, root signature and the slot's tables again after the SDK
// recorded its own work.
class FidelityFxCommands {
 public:
  enum class Texture { motion_vectors, depth_for_fsr, reactive_mask, upscaled };
  // A texture from unordered access to non-pixel-shader resource (to_read)
  // or back.
  struct Transition {
    Texture texture;
    bool to_read;
  };
  virtual ~FidelityFxCommands() = default;
  virtual void* command_list() = 0;
  // Records the transitions as one barrier batch.
  virtual void transition(std::span<const Transition> transitions) = 0;
  virtual void rebind() = 0;
};

// One rendered frame as the SDK calls see it.
struct FidelityFxFrame {
  D3d12Texture colour;  // the 640x480 colour input
  D3d12Texture depth_for_fsr;
  D3d12Texture motion_vectors;
  D3d12Texture reactive_mask;
  D3d12Texture upscaled;  // the upscaler's output, at the upscale size
  double interval = 0;    // seconds since the previous frame
  bool reset = false;     // the history is not valid for this frame
  bool camera_valid = false;
  std::array<float, 16> view{};  // world to view, row vectors
  float focal_y = 0;
  // What the motion pass keeps: the near and far planes and the vertical
  // focal length of the last frame with a valid camera (0 before any).
  float kept_near = 0;
  float kept_far = 0;
  float kept_focal_y = 0;
  ffx::Rect fit{};  // the fit rectangle in the window
};

// The Direct3D objects the frame-generation swap chain is made with.
struct FrameGenerationWindow {
  void* window = nullptr;
  const void* swap_chain_description = nullptr;
  void* factory = nullptr;
  void* queue = nullptr;
};

class FidelityFx {
 public:
  FidelityFx() = default;
  ~FidelityFx();
  FidelityFx(const FidelityFx&) = delete;
  FidelityFx& operator=(const FidelityFx&) = delete;

  // Loads the upscaler and loader libraries from the SDK directory (made
  // absolute; nothing is looked for anywhere else) and queries the
  // providers on the device. Whatever is missing only adds notes.
  void load(const std::filesystem::path& sdk_directory, std::int32_t upscaler_setting, void* device,
            std::string& notes);

  // The frame-generation swap chain for the window, when a frame-generation
  // provider was found: the swap chain the SDK delivered (the caller takes
  // the revision it needs and releases this pointer), or null with the note
  // "FSR frame generation swap chain unavailable", and the caller makes an
  // ordinary one.
  void* create_frame_generation_swap_chain(const FrameGenerationWindow& window, std::string& notes);
  // Destroys and forgets the swap-chain context: the caller could not take
  // the revision it needs of the delivered swap chain.
  void forget_frame_generation_swap_chain();

  // The upscaler for the fit size, or none: true unless no version could be
  // created. The upscale size starts again at 640x480; when a context
  // results, it is the fit size and history_reset is set (the next frame
  // starts the history anew).
  bool create_upscaler(std::int32_t upscaler_setting, std::int32_t fit_width, std::int32_t fit_height, void* device,
                       std::string& notes, bool& history_reset);
  // The frame-generation context for the swap chain, or none.
  void create_frame_generation(std::int32_t frame_generation_setting, void* swap_chain,
                               ffx::Dimensions swap_chain_size, void* device, std::string& notes);

  // The frame's upscale into the upscaled texture; std::runtime_error
  // "FSR presentation: upscale dispatch (ffx N)" when the SDK fails it.
  void upscale(const FidelityFxFrame& frame, FidelityFxCommands& commands);
  // Configures and prepares frame generation for the frame; the caller binds
  // its state again afterwards.
  void prepare_frame_generation(const FidelityFxFrame& frame, FidelityFxCommands& commands, void* swap_chain);

  void destroy_upscaler();
  // Turns generation off on the swap chain and destroys the context.
  void destroy_frame_generation(void* swap_chain);
  // The destructor's part before the swap chain goes: the upscaler, frame
  // generation, and the swap-chain context after its presents are done
  // (release_back_buffers is called between the wait and its destruction).
  template <class ReleaseBackBuffers>
  void shut_down(void* swap_chain, ReleaseBackBuffers release_back_buffers) {
    destroy_upscaler();
    destroy_frame_generation(swap_chain);
    if (swap_chain_context_) {
      wait_for_presents();
      release_back_buffers();
      destroy_swap_chain_context();
    }
  }
  // Unloads both libraries; after the swap chain was released.
  void unload();

  bool upscaler_provider() const { return upscaler_provider_; }
  bool frame_generation_provider() const { return frame_generation_provider_; }
  bool int8() const { return int8_; }
  bool has_upscaler() const { return upscaler_context_ != nullptr; }
  bool has_frame_generation() const { return frame_generation_context_ != nullptr; }
  bool has_swap_chain_context() const { return swap_chain_context_ != nullptr; }
  ffx::Dimensions upscale_size() const { return upscale_size_; }
  const std::string& upscaler_name() const { return upscaler_name_; }
  const std::vector<std::uint64_t>& version_ids() const { return version_ids_; }
  const std::vector<std::string>& version_names() const { return version_names_; }
  std::uint64_t frame_id() const { return frame_id_; }

 private:
  bool load_entry_points();
  void query_providers(void* device, std::string& notes);
  void wait_for_presents();
  void destroy_swap_chain_context();
  // The frame-generation callback: forwards the SDK's parameters to the
  // frame-generation context of the record named by user.
  static ffx::ReturnCode frame_generation_dispatch(ffx::Header* parameters, void* user);

  std::optional<DynamicLibrary> loader_library_;
  std::optional<DynamicLibrary> upscaler_library_;
  ffx::CreateContextFn create_context_ = nullptr;
  ffx::DestroyContextFn destroy_context_ = nullptr;
  ffx::ConfigureFn configure_ = nullptr;
  ffx::QueryFn query_ = nullptr;
  ffx::DispatchFn dispatch_ = nullptr;
  ffx::Context upscaler_context_ = nullptr;
  ffx::Context swap_chain_context_ = nullptr;
  ffx::Context frame_generation_context_ = nullptr;
  std::uint64_t frame_id_ = 0;
  bool upscaler_provider_ = false;
  bool frame_generation_provider_ = false;
  bool int8_ = false;
  bool frame_generation_reset_ = false;
  std::vector<std::uint64_t> version_ids_;
  std::vector<std::string> version_names_;
  std::string upscaler_name_;
  ffx::Dimensions upscale_size_{640, 480};
};

// The upscaler context's diagnostics: "FSR warning: text" (any non-zero
// type) or "FSR error: text" (type 0) on the error stream, the text in
// UTF-8 of at most 511 bytes.
void fsr_message_callback(std::uint32_t type, const char16_t* message);

}  // namespace orvek

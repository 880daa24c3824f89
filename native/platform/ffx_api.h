#pragma once
// The generic interface of the FidelityFX libraries, as far as the
// presentation stage uses it: the five entry points that the loader library
// exports, the descriptor records the stage passes through them, and the
// codes it relies on. Every descriptor starts with a Header (its type and the
// next descriptor of a chain); a field the stage does not set is zero.
//
// The libraries exist only for Windows; this header is the whole contract,
// so that the stage builds and is tested everywhere against a scripted fake.
// A Windows build holds the layouts against the SDK's own published header.
#include <cstdint>

namespace orvek::ffx {

using ReturnCode = std::uint32_t;
inline constexpr ReturnCode kOk = 0;

// An SDK context: created by create_context, named by the other calls.
using Context = void*;

struct Header {
  std::uint64_t type;
  Header* next;
};

// Memory callbacks of context creation; the stage passes none.
struct AllocationCallbacks {
  void* user;
  void* (*allocate)(void* user, std::uint64_t size);
  void (*release)(void* user, void* memory);
};

// The five entry points, looked up by these names in the loader library.
using CreateContextFn = ReturnCode (*)(Context* context, Header* description, const AllocationCallbacks* memory);
using DestroyContextFn = ReturnCode (*)(Context* context, const AllocationCallbacks* memory);
using ConfigureFn = ReturnCode (*)(Context* context, const Header* description);
using QueryFn = ReturnCode (*)(Context* context, Header* description);
using DispatchFn = ReturnCode (*)(Context* context, const Header* description);

inline constexpr const char* kCreateContextName = "ffxCreateContext";
inline constexpr const char* kDestroyContextName = "ffxDestroyContext";
inline constexpr const char* kConfigureName = "ffxConfigure";
inline constexpr const char* kQueryName = "ffxQuery";
inline constexpr const char* kDispatchName = "ffxDispatch";

// The libraries of an SDK directory: the upscaler, and the loader that
// exports the entry points (the older single library when it is missing).
inline constexpr const char* kUpscalerLibrary = "amd_fidelityfx_upscaler_dx12.dll";
inline constexpr const char* kLoaderLibrary = "amd_fidelityfx_loader_dx12.dll";
inline constexpr const char* kOlderLoaderLibrary = "amd_fidelityfx_dx12.dll";
// The subdirectory holding the INT8 model's upscaler library.
inline constexpr const char* kInt8Subdirectory = "FSR4 INT8";

// A diagnostic of a context: type 0 is an error, any other a warning; the
// text is UTF-16 and ends with a zero.
using MessageCallback = void (*)(std::uint32_t type, const char16_t* message);
// Presents a frame of the frame-generation swap chain (unused by the stage).
using PresentCallback = ReturnCode (*)(Header* parameters, void* user);
// Runs the generation of an inserted frame on the caller's context.
using FrameGenerationCallback = ReturnCode (*)(Header* parameters, void* user);

// ---- Descriptor types ----
inline constexpr std::uint64_t kBackendDx12 = 2;
inline constexpr std::uint64_t kQueryVersions = 4;
inline constexpr std::uint64_t kOverrideVersion = 5;
inline constexpr std::uint64_t kQueryProviderVersion = 6;
inline constexpr std::uint64_t kCreateUpscaler = 0x10000;
inline constexpr std::uint64_t kUpscalerInterfaceVersion = 0x1000B;
inline constexpr std::uint64_t kDispatchUpscale = 0x10001;
inline constexpr std::uint64_t kCreateFrameGeneration = 0x20001;
inline constexpr std::uint64_t kFrameGenerationInterfaceVersion = 0x2000E;
inline constexpr std::uint64_t kConfigureFrameGeneration = 0x20002;
inline constexpr std::uint64_t kPrepareFrameGeneration = 0x2000C;
inline constexpr std::uint64_t kCreateSwapChainForWindow = 0x30006;
inline constexpr std::uint64_t kSwapChainInterfaceVersion = 0x3000B;
inline constexpr std::uint64_t kWaitForPresents = 0x30007;

// The interface revisions the stage is written against.
inline constexpr std::uint64_t kUpscalerInterface = 0x1000003;
inline constexpr std::uint64_t kFrameGenerationInterface = 0x1000000;
inline constexpr std::uint64_t kSwapChainInterface = 0xC01006;

// Upscaler creation flags: depth is inverted (1 near, 0 far), colour is not linear.
inline constexpr std::uint32_t kUpscalerDepthInverted = 0x8;
inline constexpr std::uint32_t kUpscalerNonLinearColour = 0x100;
// Frame-generation creation flag: depth is inverted.
inline constexpr std::uint32_t kFrameGenerationDepthInverted = 0x8;

// ---- Resources ----
// Resource kinds.
inline constexpr std::uint32_t kResourceBuffer = 0;
inline constexpr std::uint32_t kResourceTexture1D = 1;
inline constexpr std::uint32_t kResourceTexture2D = 2;
inline constexpr std::uint32_t kResourceTextureCube = 3;
inline constexpr std::uint32_t kResourceTexture3D = 4;
// Usage bits.
inline constexpr std::uint32_t kUsageReadOnly = 0;
inline constexpr std::uint32_t kUsageUnorderedAccess = 2;
// States.
inline constexpr std::uint32_t kStateUnorderedAccess = 2;
inline constexpr std::uint32_t kStateComputeRead = 4;
// Surface formats (those the stage's textures and back buffers use).
inline constexpr std::uint32_t kFormatUnknown = 0;
inline constexpr std::uint32_t kFormatR16G16B16A16Float = 4;
inline constexpr std::uint32_t kFormatR8G8B8A8Unorm = 10;
inline constexpr std::uint32_t kFormatB8G8R8A8Unorm = 14;
inline constexpr std::uint32_t kFormatR16G16Float = 18;
inline constexpr std::uint32_t kFormatR8Unorm = 25;
inline constexpr std::uint32_t kFormatR32Float = 28;

struct Dimensions {
  std::uint32_t width;
  std::uint32_t height;
};

struct FloatPair {
  float x;
  float y;
};

struct Rect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t width;
  std::int32_t height;
};

struct ResourceDescription {
  std::uint32_t type;
  std::uint32_t format;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t depth;  // depth or array size
  std::uint32_t mip_count;
  std::uint32_t flags;
  std::uint32_t usage;
};

// A texture handed to the SDK: the Direct3D 12 resource, its description and
// the state it is in during the call. All zero is an absent resource.
struct Resource {
  void* resource;
  ResourceDescription description;
  std::uint32_t state;
};

// ---- Descriptors ----

// Type 2, chained to context creation.
struct BackendDx12 {
  Header header;
  void* device;
};

// Type 4: the versions a context creation type has. Null arrays ask for the
// count only; with arrays, count entries of each are filled.
struct QueryVersions {
  Header header;
  std::uint64_t create_type;
  void* device;
  std::uint64_t* count;
  std::uint64_t* ids;
  const char** names;
};

// Type 5, chained to context creation: the version to create.
struct OverrideVersion {
  Header header;
  std::uint64_t version;
};

// Type 6, on a context: the version that runs it, filled by the SDK.
struct QueryProviderVersion {
  Header header;
  std::uint64_t version;
  const char* name;
};

// Types 0x1000B, 0x2000E and 0x3000B, chained to context creation: the
// interface revision the caller was built against.
struct InterfaceVersion {
  Header header;
  std::uint64_t version;
};

// Type 0x10000.
struct CreateUpscaler {
  Header header;
  std::uint32_t flags;
  Dimensions max_render_size;
  Dimensions max_upscale_size;
  MessageCallback message;
};

// Type 0x10001.
struct DispatchUpscale {
  Header header;
  void* command_list;
  Resource colour;
  Resource depth;
  Resource motion_vectors;
  Resource exposure;
  Resource reactive;
  Resource transparency_and_composition;
  Resource output;
  FloatPair jitter;
  FloatPair motion_vector_scale;
  Dimensions render_size;
  Dimensions upscale_size;
  bool sharpening;
  float sharpness;
  float frame_time_delta;  // milliseconds
  float pre_exposure;
  bool reset;
  float camera_near;
  float camera_far;
  float vertical_field_of_view;  // radians
  float view_space_to_metres;
  std::uint32_t flags;
};

// Type 0x20001.
struct CreateFrameGeneration {
  Header header;
  std::uint32_t flags;
  Dimensions display_size;
  Dimensions max_render_size;
  std::uint32_t back_buffer_format;  // a surface format
};

// Type 0x20002.
struct ConfigureFrameGeneration {
  Header header;
  void* swap_chain;
  PresentCallback present;
  void* present_user;
  FrameGenerationCallback frame_generation;
  void* frame_generation_user;
  bool enabled;
  bool allow_async_workloads;
  Resource hudless_colour;
  std::uint32_t flags;
  bool only_present_generated;
  Rect generation_rect;
  std::uint64_t frame_id;
};

// Type 0x2000C.
struct PrepareFrameGeneration {
  Header header;
  std::uint64_t frame_id;
  std::uint32_t flags;
  void* command_list;
  Dimensions render_size;
  FloatPair jitter;
  FloatPair motion_vector_scale;
  float frame_time_delta;  // milliseconds
  bool reset;
  float camera_near;
  float camera_far;
  float vertical_field_of_view;  // radians
  float view_space_to_metres;
  Resource depth;
  Resource motion_vectors;
  float camera_position[3];
  float camera_up[3];
  float camera_right[3];
  float camera_forward[3];
};

// Type 0x30006: a frame-generation swap chain for a window, made on the
// caller's DXGI factory and command queue.
struct CreateSwapChainForWindow {
  Header header;
  void** swap_chain;  // receives the swap chain
  void* window;
  const void* description;             // the swap-chain description
  const void* fullscreen_description;  // the stage passes none
  void* factory;
  void* queue;
};

// Type 0x30007: waits until the frame-generation swap chain's presents are done.
struct WaitForPresents {
  Header header;
};

}  // namespace orvek::ffx

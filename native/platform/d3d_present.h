#pragma once
// What only the presentation stage needs of Direct3D 12 and DXGI, beside the
// device interface of d3d12_device.h: the libraries and entry points it
// loads by name, the DXGI factory (revision 4, with the tearing question of
// revision 5), its adapters, the feature-level 12.0 device, the flip-discard
// swap chain of a window with its back buffers, presents and resizes, and
// the client size of a window. Every call that can fail answers the
// platform's result code (negative: failed).
//
// A binding implements it for one system. Only Windows has Direct3D: the
// binding of every other system loads no library, so the stage's factory
// stops at its first one. Tests bind a scripted fake.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/d3d12_device.h"
#include "platform/d3d_result.h"

namespace orvek::d3d {

// A native window handle (a Win32 HWND); null when the window has none.
using WindowHandle = void*;

inline constexpr Result kDeviceReset = static_cast<Result>(0x887a0007u);

// Swap-chain buffer usage bits, scaling, swap effect, alpha mode and flags.
inline constexpr std::uint32_t kUsageUnorderedAccess = 0x400;
inline constexpr std::uint32_t kUsageRenderTargetOutput = 0x20;
enum class Scaling : std::uint32_t { stretch = 0, none = 1, aspect_ratio_stretch = 2 };
enum class SwapEffect : std::uint32_t { flip_sequential = 3, flip_discard = 4 };
enum class AlphaMode : std::uint32_t { unspecified = 0, ignore = 3 };
inline constexpr std::uint32_t kSwapChainAllowTearing = 0x800;
// Present flags.
inline constexpr std::uint32_t kPresentAllowTearing = 0x200;
// Window association: DXGI leaves Alt+Enter to the window.
inline constexpr std::uint32_t kWindowAssociationNoAltEnter = 0x2;

// Laid out as the platform's description of a window's swap chain, so that
// libraries that make one are handed it as it is.
struct SwapChainDesc {
  std::uint32_t width = 1, height = 1;
  Format format = Format::b8g8r8a8_unorm;
  std::int32_t stereo = 0;
  std::uint32_t sample_count = 1, sample_quality = 0;
  std::uint32_t buffer_usage = 0;
  std::uint32_t buffer_count = 0;
  Scaling scaling = Scaling::none;
  SwapEffect swap_effect = SwapEffect::flip_discard;
  AlphaMode alpha_mode = AlphaMode::ignore;
  std::uint32_t flags = 0;
};
static_assert(sizeof(SwapChainDesc) == 48);

// A swap chain as its third interface revision.
class SwapChain3 {
 public:
  virtual ~SwapChain3() = default;
  // Back buffer i, shared with whoever records into it.
  virtual Result buffer(std::uint32_t index, std::shared_ptr<Resource>& buffer) = 0;
  // The index of the back buffer the next present shows.
  virtual std::uint32_t current_back_buffer_index() = 0;
  virtual Result present(std::uint32_t sync_interval, std::uint32_t flags) = 0;
  // Every back buffer must have been released.
  virtual Result resize_buffers(std::uint32_t count, std::uint32_t width, std::uint32_t height, Format format,
                                std::uint32_t flags) = 0;
  // The platform object, for libraries that take it (null in tests).
  virtual void* native() = 0;
};

// A swap chain as it is created (its first revision).
class SwapChain1 {
 public:
  virtual ~SwapChain1() = default;
  virtual Result query_revision3(std::unique_ptr<SwapChain3>& chain) = 0;
};

class Adapter {
 public:
  virtual ~Adapter() = default;
  // Reads the adapter's description: whether it is a software adapter.
  virtual Result description(bool& software) = 0;
};

// A DXGI factory as its fourth interface revision.
class DxgiFactory {
 public:
  virtual ~DxgiFactory() = default;
  // Adapter i; failed past the last one.
  virtual Result enumerate_adapter(std::uint32_t index, std::unique_ptr<Adapter>& adapter) = 0;
  // Through revision 5: whether presents may tear. Failed (kNoInterface)
  // when the factory has no revision 5 or the question fails.
  virtual Result tearing_supported(bool& allowed) = 0;
  virtual Result create_swap_chain_for_window(CommandQueue& queue, WindowHandle window, const SwapChainDesc& desc,
                                              std::unique_ptr<SwapChain1>& chain) = 0;
  virtual Result make_window_association(WindowHandle window, std::uint32_t flags) = 0;
  // The platform object, for libraries that take it (null in tests).
  virtual void* native() = 0;
};

class PresentBinding {
 public:
  virtual ~PresentBinding() = default;
  // Loads a library by file name ("d3d12.dll"); false when it is not there.
  // Loaded libraries stay for the life of the process.
  virtual bool load(std::string_view library) = 0;
  // Whether a loaded library exports the entry point ("D3D12CreateDevice").
  virtual bool has_entry(std::string_view library, std::string_view entry) = 0;
  // CreateDXGIFactory2 with flags 0, as revision 4.
  virtual Result create_factory(std::unique_ptr<DxgiFactory>& factory) = 0;
  // A feature-level 12.0 device on the adapter, or only the test that one
  // can be made when device is null.
  virtual Result create_device(Adapter& adapter, std::unique_ptr<Device12>* device) = 0;
  // The root signature serialiser and the compiler.
  virtual Entries12 entries() = 0;
  // The client area of the window (may be empty for a minimised window).
  virtual void client_size(WindowHandle window, std::int32_t& width, std::int32_t& height) = 0;
  // Takes revision 3 of a swap chain a library made (its platform object)
  // and releases the delivered reference.
  virtual Result adopt_swap_chain(void* native, std::unique_ptr<SwapChain3>& chain) = 0;
  // The platform objects behind the interface's, for libraries that take
  // them.
  virtual void* native(Device12& device) = 0;
  virtual void* native(CommandQueue& queue) = 0;
  virtual void* native(CommandList& list) = 0;
  virtual void* native(Resource& resource) = 0;
};

// The binding of this system.
PresentBinding& platform_present_binding();

}  // namespace orvek::d3d

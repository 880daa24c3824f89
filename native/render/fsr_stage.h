#pragma once
// The state of the presentation stage (fsr_presenter.cpp) that its GPU passes
// (fsr_passes.cpp) share; the FidelityFX part (fsr_fidelityfx.h) keeps its
// own record, which the stage holds here too. Only
// the stage's worker thread touches it, under the render mutex, or the
// stage's constructor and destructor while no worker runs.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d12_device.h"
#include "platform/d3d_present.h"
#include "render/fsr_fidelityfx.h"
#include "render/fsr_passes.h"
#include "render/fsr_presenter.h"
#include "runtime/video_settings.h"

namespace orvek::fsr {

inline constexpr std::int32_t kFrameWidth = 640, kFrameHeight = 480;
inline constexpr std::size_t kFramePixels = 640 * 480;
inline constexpr std::uint32_t kBackBufferCount = 3;
// The upload buffer of a frame slot: colour, scene and depth, 640 x 480 x 4
// bytes each.
inline constexpr std::uint64_t kUploadColourOffset = 0, kUploadSceneOffset = 1228800,
                               kUploadDepthOffset = 2457600, kUploadBytes = 3686400;
inline constexpr std::uint32_t kUploadRowPitch = 2560;

// A frame as the stage keeps it: the pending one the host fills and the one
// the worker renders. The vectors keep their storage between frames.
struct StageFrame {
  std::vector<std::uint32_t> colour, scene;
  std::vector<float> depth;
  bool scene_present = false;
  bool camera_valid = false;
  std::array<float, 16> view{};
  float focal_x = 0, focal_y = 0, near = 0, far = 0;
  std::uint32_t view_hash = 0;
  double interval = 0;
  std::int32_t presentations = 1;
};

// The camera of the previous frame, kept by the motion pass (near and far
// as the pass clamped them).
struct CameraHistory {
  bool valid = false;  // the previous frame had a valid camera
  std::array<float, 16> view{};
  float focal_x = 0, focal_y = 0, near = 0, far = 0;
};

// Where the picture lies in the window.
struct FitRect {
  std::int32_t x = 0, y = 0, width = kFrameWidth, height = kFrameHeight;
};

struct FsrStage {
  // ---- Window and Direct3D 12 ----
  d3d::PresentBinding* binding = nullptr;
  d3d::WindowHandle window = nullptr;
  std::string sdk_directory;
  std::unique_ptr<d3d::Device12> device;
  d3d::Entries12 entries;  // root signature serialiser and compiler
  std::unique_ptr<d3d::CommandQueue> queue;
  std::array<std::unique_ptr<d3d::CommandAllocator>, 2> allocators;
  std::unique_ptr<d3d::CommandList> list;
  std::unique_ptr<d3d::Fence> fence;
  std::uint64_t fence_value = 0;  // the last value signalled
  std::unique_ptr<d3d::FenceEvent> fence_event;
  std::array<std::uint64_t, 2> slot_fence{};  // the fence value of each frame slot's last use
  std::uint32_t slot = 0;                     // the current frame slot
  std::unique_ptr<d3d::DxgiFactory> factory;
  std::unique_ptr<d3d::SwapChain3> swap_chain;
  std::array<std::shared_ptr<d3d::Resource>, kBackBufferCount> back_buffers;
  bool tearing = false;
  std::int32_t swap_width = 1, swap_height = 1;

  // ---- Settings the worker uses ----
  VideoSettings active;

  // ---- Geometry ----
  FitRect fit;
  std::int32_t upscale_width = kFrameWidth, upscale_height = kFrameHeight;
  std::int32_t phosphor = 1;  // phosphor pitch in pixels

  // ---- History ----
  std::uint32_t last_view_hash = 0;
  bool history_valid = false;
  CameraHistory previous;

  // ---- What present_again and the re-presentations show ----
  d3d::Resource* last_output = nullptr;
  std::int32_t last_output_width = 0, last_output_height = 0;

  bool rebuild_due = true;          // after construction and every settings take-over
  bool inputs_initialised = false;  // the input textures were uploaded once

  // Short remarks joined with "; ", shown by the description.
  std::string notes;
  PresentStats stats;

  FsrPassResources passes;
  FidelityFx ffx;
  // A frame-generation provider was found and its swap chain is the stage's.
  bool frame_generation_available = false;

  // The back buffer the next present shows.
  d3d::Resource& back_buffer();
  // Waits until the queue has done everything submitted so far.
  void wait_idle();
};

// Throws "FSR presentation: <label> (0x%08lx)" when the call failed.
void check(d3d::Result result, const char* label);

}  // namespace orvek::fsr

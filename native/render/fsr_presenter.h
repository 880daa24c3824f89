#pragma once
// The presentation stage: brings each finished 640 x 480 frame into the
// window through Direct3D 12 in place of the SDL copy. It fits the picture
// to the client area (4:3, or 16:9 with widescreen, with black bars), can
// upscale it (FSR 1, or a FidelityFX upscaler loaded at run time), sharpen
// it, style it as a CRT picture, insert FidelityFX generated frames, and
// repeats presentations so that a 30 Hz game fills a 60 Hz, 120 Hz or
// unlimited display rate. All GPU work runs on the stage's worker thread; the
// host's thread only hands frames and settings over.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/d3d_present.h"
#include "runtime/video_settings.h"

namespace orvek {

// One finished frame as the host hands it over.
struct PresentFrame {
  const std::uint32_t* colour = nullptr;  // the final frame, 640 x 480, 0xAARRGGBB (required)
  const std::uint32_t* scene = nullptr;   // the 3D image before the 2D overlays, or null
  const float* depth = nullptr;           // 1/z per pixel, 0 where nothing 3D was drawn (required)
  std::int32_t width = 640, height = 480;
  std::uint8_t camera_valid = 0;          // the view and lenses below describe this frame
  std::array<float, 16> view{};           // world to view, row vectors, translation in row 3
  float focal_x = 0, focal_y = 0;         // in pixels of the 640 x 480 image
  float near = 0, far = 0;
  std::uint32_t view_hash = 0;            // a change means the picture cut
  double interval = 0;                    // seconds since the previous frame (ticks x 1/30)
  std::int32_t presentations = 1;         // per game tick: 1, 2 or 4, 0 for unlimited
};

struct PresentStats {
  std::int32_t presents = 0;        // every presentation, new or repeated
  std::int32_t repeated = 0;        // re-presentations of an old frame
  std::int32_t interpolated = 0;
  std::int32_t history_resets = 0;  // frames whose view changed or that had no history
  std::int32_t skipped = 0;
  double gpu_seconds = 0;
};

// A presentation stage. Operations in their slot order.
class MetalFxPresenter {
 public:
  // Stops the worker and releases everything.
  virtual ~MetalFxPresenter() = default;
  // New settings, taken when the worker next wakes.
  virtual void set_settings(const VideoSettings& settings) = 0;
  // Hands one finished frame over; false when the stage cannot present it.
  virtual bool submit(const PresentFrame& frame) = 0;
  // One line of what the stage does now.
  virtual std::string description() = 0;
  virtual bool offers_upscaling() = 0;
  virtual bool offers_frame_generation() = 0;
  // Bit n set when upscaler setting n can run.
  virtual std::int32_t upscaler_mask() = 0;
  // True when the host must trigger extra presentations through present_again.
  virtual bool host_paces_presentation() = 0;
  // Presents the last output once more now.
  virtual void present_again() = 0;
  virtual PresentStats stats() = 0;
};

// The stage on the window, or null with the reason in `error` ("SDL window
// has no HWND", "d3d12.dll not available", ..., or what construction threw).
// The FidelityFX libraries are looked for in `sdk_directory`.
std::unique_ptr<MetalFxPresenter> make_fsr_presenter(d3d::WindowHandle window, const std::string& sdk_directory,
                                                     const VideoSettings& settings, std::string& error);
// The same on another binding (tests).
std::unique_ptr<MetalFxPresenter> make_fsr_presenter(d3d::PresentBinding& binding, d3d::WindowHandle window,
                                                     const std::string& sdk_directory,
                                                     const VideoSettings& settings, std::string& error);

// The host's exit line: "Presentation stage: " + description + "; " + the
// counters + " ms/frame".
std::string presentation_stage_line(const std::string& description, const PresentStats& stats);

}  // namespace orvek

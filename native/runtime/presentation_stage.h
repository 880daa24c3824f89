#pragma once
// The host's side of the presentation stage: creating it after the window,
// handing it each rendered frame, falling back to the SDL copy when it fails,
// the capability report of the video settings, and the exit line.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace orvek {

struct Host;
struct VideoSettings;
class MetalFxPresenter;

// make_fsr_presenter, or a test's stage: (window handle, SDK directory,
// settings, error) -> the stage or null with the reason in the error.
using PresenterFactory = std::function<std::unique_ptr<MetalFxPresenter>(
    void* window, const std::string& sdk_directory, const VideoSettings& settings, std::string& error)>;

// Creates the stage on the window (null: the window has no native handle),
// hands it the current settings and prints "Presentation: FSR stage
// available..." with what it lacks; without one prints "Presentation: SDL
// copy (<reason>)". Stores the capability report either way.
void open_presentation_stage(Host& host, void* window, const std::string& sdk_directory,
                             const PresenterFactory& factory, std::ostream& out);

// The stage's factory on this system's Direct3D binding.
PresenterFactory platform_presenter_factory();

// A 32-bit FNV-1a hash of the current view: the camera of the last frame,
// room and camera, the mode and menu flags, and the world's camera state.
std::uint32_t view_hash(const Host& host);

// Hands the rendered frame to the stage. False when there is no stage, or
// when the stage refused it: then the host has printed "Presentation stage
// failed, falling back to the SDL copy: <description>", dropped the stage
// and updated the capability report, and the frame goes through SDL.
bool hand_over_frame(Host& host, std::int32_t presentations, std::ostream& out);

// Destroys the stage and reports that none is present.
void drop_presentation_stage(Host& host);

// At exit, with a stage: "Presentation stage: " + description and counters.
void print_presentation_stage(Host& host, std::ostream& out);

}  // namespace orvek

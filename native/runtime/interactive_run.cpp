/*
 * Runs the game in a desktop window: it prepares SDL, creates the players, opens window and audio,
 * gives control to the main loop and finally prints the run's figures and tears everything down.
 * The loop reaches SDL through SdlLoopPlatform, which works on the handles kept in host.sdl. Order
 * matters at both ends: hints are set before SDL_Init, the window exists before its renderer and
 * texture, and the presenter is released before the window.
 */
#include "runtime/interactive_run.h"

#include <SDL_syswm.h>

#include <iostream>
#include <string>

#include "platform/monotonic_clock.h"
#include "platform/process_times.h"
#include "runtime/controls_file.h"
#include "runtime/fidelityfx_directory.h"
#include "runtime/host.h"
#include "runtime/netplay_host.h"
#include "runtime/presentation_stage.h"
#include "runtime/run_report.h"
#include "runtime/sdl_check.h"
#include "runtime/window_video.h"

namespace orvek {

// Covers ways out that do not pass through shut_down. After shut_down the device is 0 and the
// pointers are null, so nothing is released twice.
SdlWindowHandles::~SdlWindowHandles() {
  if (audio_device != 0) SDL_CloseAudioDevice(audio_device);
  destroy_video();
}

// Goes from the dependent object to its owner: SDL frees a renderer's textures along with it, so
// destroying the renderer first would leave the texture pointer dangling. The nulls make a second
// call harmless.
void SdlWindowHandles::destroy_video() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
}

std::uint64_t SdlLoopPlatform::now_ns() { return monotonic_nanoseconds(); }

bool SdlLoopPlatform::poll_event(SDL_Event& event) { return SDL_PollEvent(&event) != 0; }

bool SdlLoopPlatform::wait_event(SDL_Event& event, int timeout_ms) {
  return SDL_WaitEventTimeout(&event, timeout_ms) != 0;
}

// Answers 0 for "unknown": no window, a failed query, or a display for which SDL itself reports no
// rate.
int SdlLoopPlatform::refresh_rate() {
  SDL_DisplayMode mode;
  if (!host_.sdl.window || SDL_GetWindowDisplayMode(host_.sdl.window, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void SdlLoopPlatform::present_frame(const std::uint32_t* pixels) {
  // The pitch is 640 pixels of 4 bytes, 2560 bytes a row, so the caller must supply 640 x 480
  // packed ARGB values.
  sdl_check(SDL_UpdateTexture(host_.sdl.texture, nullptr, pixels, 640 * 4) == 0);
  present_again();
}

// Shows the last uploaded picture again without new pixels. The clear is needed because the
// logical size can leave bars beside the picture that the copy does not cover.
void SdlLoopPlatform::present_again() {
  SDL_Renderer* renderer = host_.sdl.renderer;
  sdl_check(SDL_RenderClear(renderer) == 0);
  sdl_check(SDL_RenderCopy(renderer, host_.sdl.texture, nullptr, nullptr) == 0);
  SDL_RenderPresent(renderer);
}

void SdlLoopPlatform::set_title(const std::string& title) { SDL_SetWindowTitle(host_.sdl.window, title.c_str()); }

void SdlLoopPlatform::pause_audio(bool pause) {
  if (host_.sdl.audio_device != 0) SDL_PauseAudioDevice(host_.sdl.audio_device, pause ? 1 : 0);
}

bool SdlLoopPlatform::gui_w_held() {
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  return (SDL_GetModState() & KMOD_GUI) != 0 && keys[SDL_SCANCODE_W] != 0;
}

// Has to run before SDL_Init, which picks the driver. A driver already chosen through the hint or
// its environment variable is left alone. Otherwise SDL's own order is kept without the two
// windowless drivers: "x11,wayland,dummy" becomes "x11,wayland".
void offer_only_window_drivers() {
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER)) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy") continue;
    drivers += (drivers.empty() ? "" : ",") + name;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

void open_window(Host& host) {
  SdlWindowHandles& sdl = host.sdl;
  sdl.window = SDL_CreateWindow("orvek-runtime", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  sdl_check(sdl.window != nullptr);
  SDL_RaiseWindow(sdl.window);

  // SDL reads this hint when a texture is created, so it must be set before the texture below.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // If no accelerated renderer with vsync can be made, software rendering is tried before giving
  // up.
  if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  sdl_check(sdl.renderer != nullptr);
  const bool wide = host.video_settings->settings.widescreen != 0;
  // Allows fractional scaling: a 1600 x 1200 window shows the 640 x 480 picture at 2.5 times its
  // size instead of 2.
  sdl_check(SDL_RenderSetIntegerScale(sdl.renderer, SDL_FALSE) == 0);
  sdl_check(SDL_RenderSetLogicalSize(sdl.renderer, wide ? 1280 : 640, wide ? 720 : 480) == 0);
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
  sdl_check(sdl.texture != nullptr);

  VideoSettingsStore& video = *host.video_settings;
  set_window_fullscreen(sdl.window, video.settings.fullscreen != 0, std::cerr);
  set_present_vsync(sdl.renderer, false, video.settings.frame_rate != 3, std::cerr);

  // The presentation stage needs a Windows window handle; without one it
  // is not made and SDL presents.
  void* native_window = nullptr;
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo fails unless the version is filled in first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(sdl.window, &info) && info.subsystem == SDL_SYSWM_WINDOWS) {
#if defined(SDL_VIDEO_DRIVER_WINDOWS)
    // This member exists only where SDL is built with its Windows driver, hence the guard.
    native_window = info.info.win.window;
#endif
  }
  open_presentation_stage(host, native_window, fidelityfx_directory().string(), platform_presenter_factory(),
                          std::cout);
}

void open_audio(Host& host) {
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioSpec have{};
  // With no callback set, sound is queued to the device. Allowing no changes makes SDL convert to
  // the hardware format, so the mixer can rely on 48000 Hz 16-bit stereo. A new device starts
  // paused and is released below; a failure gives 0 and the game runs silent.
  host.sdl.audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (host.sdl.audio_device != 0)
    SDL_PauseAudioDevice(host.sdl.audio_device, 0);
  else
    std::cerr << "Audio output unavailable: " << SDL_GetError() << '\n';
}

int interactive_run(Host& host) {
  const RuntimeOptions& o = host.options;
  // Tells SDL that the program has its own entry point; it must come before SDL_Init.
  SDL_SetMainReady();
  set_controller_hints();
  offer_only_window_drivers();
  sdl_check(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER) == 0);
  if (!o.controller_mappings.empty()) add_controller_mappings(o.controller_mappings);
  host.player1 = std::make_unique<PlayerInput>(host.input_config, true, host.partner_asset ? 0 : -1);
  if (host.partner_asset) {
    // A second player is made here only with a partner asset, from its own controls file if one is
    // given, else from Player 1's configuration.
    if (!o.player2_controls.empty())
      host.player2 = std::make_unique<PlayerInput>(load_controls_file(o.player2_controls), true, 1);
    else
      host.player2 = std::make_unique<PlayerInput>(host.input_config, false, 1);
  }
  if (host.loop.netplay_requested) start_command_line_netplay(host);
  print_input_devices(*host.player1, host.paths.controls, std::cout);
  open_window(host);
  open_audio(host);

  LoopState& loop = host.loop;
  // The clocks start after setup, so opening the window and audio does not count in the report.
  loop.cpu_start = process_cpu_seconds();
  loop.wall_start_ns = monotonic_nanoseconds();
  SdlLoopPlatform platform(host);
  run_main_loop(host, platform, game_loop_steps());
  return shut_down(host, platform);
}

int shut_down(Host& host, LoopPlatform& platform) {
  if (!host.options.screenshot.empty()) write_screenshot(*host.raster, host.options.screenshot);
  LoopState& loop = host.loop;
  const double cpu = process_cpu_seconds() - loop.cpu_start;
  const double wall = static_cast<double>(platform.now_ns() - loop.wall_start_ns) / 1e9;
  // The share is processor time over elapsed time: 3 s over 12 s prints as 25 % of one core.
  std::cout << "Presentation: " << loop.presents << " presents (" << loop.repeated_presents << " repeated), "
            << loop.renders << " renders, " << host.tick << " simulation ticks, " << loop.passes << " loop passes, "
            << cpu << " s cpu over " << wall << " s (" << (wall > 0 ? cpu * 100 / wall : 0.0) << " % of one core), "
            << loop.events << " events, " << loop.waits << " waits (" << loop.immediate_waits << " immediate)\n";
  SceneRaster& raster = *host.raster;
  // At least 1, so a run without a render does not divide by zero. Totals in seconds become
  // milliseconds per frame: 2.4 s over 1200 renders is 2 ms.
  const double r = std::max<std::uint32_t>(loop.renders, 1);
  std::cout << "Draw: " << (loop.renders > 0 ? loop.render_seconds * 1000 / r : 0.0) << " ms/frame total; ";
  print_raster_times(std::cout, raster, r);
  print_presentation_stage(host, std::cout);
  if (raster.gpu) {
    const GpuTimings& t = raster.gpu->timings();
    std::cout << "GPU: build " << t.build * 1000 / r << ", upload " << t.upload * 1000 / r << " (" << t.textures
              << " textures), encode " << t.encode * 1000 / r << ", wait " << t.wait * 1000 / r << " ("
              << t.submits / r << " submits, davon GPU " << t.gpu * 1000 / r << "), readback " << t.readback * 1000 / r
              << " ms/frame\n";
  }
  if (host.sdl.audio_device != 0) {
    SDL_CloseAudioDevice(host.sdl.audio_device);
    // Zeroed so that the handles' destructor does not close the device again.
    host.sdl.audio_device = 0;
  }
  print_run_report(host, std::cout, std::cerr);
  netplay_shutdown(host);
  report_stand_ins(host, std::cerr);
  host.presenter.reset();  // its swap chain goes before the window
  host.sdl.destroy_video();
  host.player2.reset();
  host.player1.reset();
  return 0;
}

}  // namespace orvek

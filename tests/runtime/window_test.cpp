// The interactive presentation path: the 640 x 480 frame shown in the
// 1280 x 960 window scaled twice with nearest sampling (under Xvfb, captured
// with ImageMagick's import), and the audio queue's bound on a paused device.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/run_program.h"
#include "fixtures/scoped_env.h"
#include "host_support.h"
#include "runtime/game_tick.h"
#include "runtime/interactive_run.h"

namespace {

using namespace orvek;

TEST(AudioQueue, APausedDeviceHoldsAQuarterSecondAndOneMix) {
  const fixtures::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  auto host = hosttest::records_host();
  open_audio(*host);
  ASSERT_NE(host->sdl.audio_device, 0u);
  SDL_PauseAudioDevice(host->sdl.audio_device, 1);
  // 6400 bytes a mix are queued while fewer than 48000 wait: eight mixes.
  for (int i = 0; i < 20; ++i) mix_audio(*host);
  EXPECT_EQ(SDL_GetQueuedAudioSize(host->sdl.audio_device), 51200u);
  SDL_CloseAudioDevice(host->sdl.audio_device);
  host->sdl.audio_device = 0;
  SDL_Quit();
}

TEST(Window, TheFrameFillsTheWindowScaledTwice) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the Xvfb run of this test covers it)";
  const auto import = fixtures::find_program("import");
  const auto convert = fixtures::find_program("convert");
  const auto compare = fixtures::find_program("compare");
  if (!import || !convert || !compare) GTEST_SKIP() << "ImageMagick is not installed";
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    auto host = hosttest::records_host();
    host->video_settings->settings.fullscreen = 0;
    open_window(*host);
    int w = 0, h = 0;
    SDL_GetWindowSize(host->sdl.window, &w, &h);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 960);
    // A checker pattern of 16-pixel squares in two colours, a red marker in
    // the top left square so that a flipped picture differs.
    SceneRaster& raster = *host->raster;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        raster.color[static_cast<std::size_t>(y * 640 + x)] =
            ((x / 16 + y / 16) % 2) ? 0xFF20C040u : 0xFF402080u;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) raster.color[static_cast<std::size_t>(y * 640 + x)] = 0xFFFF0000u;
    SdlLoopPlatform platform(*host);
    for (int i = 0; i < 3; ++i) {
      platform.present_frame(raster.color.data());
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
      }
      SDL_Delay(100);
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(host->sdl.window, &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    fixtures::TempDir dir;
    write_screenshot(raster, dir / "frame.bmp");
    const auto captured = fixtures::run_program(
        *import, {"-window", std::to_string(info.info.x11.window), (dir / "window.png").string()});
    ASSERT_EQ(captured.status, 0) << captured.err;
    const auto scaled = fixtures::run_program(
        *convert, {(dir / "frame.bmp").string(), "-filter", "point", "-resize", "200%", (dir / "scaled.png").string()});
    ASSERT_EQ(scaled.status, 0) << scaled.err;
    const auto diff = fixtures::run_program(
        *compare, {"-metric", "AE", (dir / "window.png").string(), (dir / "scaled.png").string(), "null:"});
    EXPECT_EQ(diff.err, "0");
    EXPECT_EQ(diff.status, 0);
    host->sdl.destroy_video();
  }
  SDL_Quit();
}

}  // namespace

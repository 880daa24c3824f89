// Fullscreen and vsync on a real SDL window and software renderer of the
// dummy video driver: state changes only when needed, refusals reported.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sstream>
#include <string>

#include "runtime/window_video.h"

namespace {

// Each test gets a fresh window on SDL's dummy driver, while renderer_ stays null until a test
// creates one.
class DummyWindow : public testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, 640, 480, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  // GoogleTest runs this even after a fatal failure in SetUp, so either pointer may still be null.
  void TearDown() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  bool fullscreen() const {
    // This constant holds more than one bit and includes SDL_WINDOW_FULLSCREEN, so the whole mask
    // is compared; a nonzero test would also accept exclusive fullscreen.
    const Uint32 desktop = SDL_WINDOW_FULLSCREEN_DESKTOP;
    return (SDL_GetWindowFlags(window_) & desktop) == desktop;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

TEST_F(DummyWindow, FullscreenFollowsTheRequestOrReportsTheRefusal) {
  // Each value comes twice, so the second call meets a window already asked for that state.
  for (bool wanted : {true, true, false, false}) {
    std::ostringstream err;
    orvek::set_window_fullscreen(window_, wanted, err);
    if (err.str().empty()) {
      EXPECT_EQ(fullscreen(), wanted);
    } else {
      EXPECT_EQ(err.str().rfind("Fullscreen setting ignored: ", 0), 0u) << err.str();
    }
  }
}

TEST_F(DummyWindow, VsyncOnlyWithARendererAndWithoutTheUpscalingStage) {
  std::ostringstream err;
  orvek::set_present_vsync(nullptr, false, true, err);
  EXPECT_EQ(err.str(), "");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(renderer_, nullptr) << SDL_GetError();
  // A marker in SDL's error slot: a failing SDL call inside the next set_present_vsync would
  // overwrite it.
  SDL_SetError("untouched");
  orvek::set_present_vsync(renderer_, true, false, err);
  EXPECT_EQ(err.str(), "");
  EXPECT_STREQ(SDL_GetError(), "untouched");
  orvek::set_present_vsync(renderer_, false, false, err);
  const std::string text = err.str();
  // The software renderer may accept or refuse the setting, so both outcomes pass.
  EXPECT_TRUE(text.empty() || text.rfind("VSync setting ignored: ", 0) == 0) << text;
}

}  // namespace

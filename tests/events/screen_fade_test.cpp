// The screen fade's steps, its restarts and the global fade's running bit.
// picture_check.py judges ScreenFade::apply on pictures.
#include <vector>

#include <gtest/gtest.h>

#include "events/screen_fade.h"

namespace {

using orvek::ScreenFade;

struct GlobalFadeReset : ::testing::Test {
  void SetUp() override { orvek::screen_fade() = ScreenFade{}; }
  void TearDown() override { orvek::screen_fade() = ScreenFade{}; }
};

TEST(ScreenFade, StepsTowardTheTarget) {
  struct Case {
    int frames;
    std::vector<float> red;  // current R after each step
  };
  // From red 0 toward red 200: 0 and 1 frames arrive at once; 10 frames hold
  // on the first step, then move by a tenth, and land on the 10th step.
  const Case cases[] = {
      {0, {200}},
      {1, {200}},
      {-5, {200}},
      {2, {0, 200}},
      {10, {0, 20, 40, 60, 80, 100, 120, 140, 160, 200}},
  };
  for (const Case& c : cases) {
    ScreenFade fade;
    fade.start(0xFFC80000u, c.frames);
    for (std::size_t k = 0; k < c.red.size(); ++k) {
      const bool arrived = fade.step();
      EXPECT_EQ(arrived, k + 1 == c.red.size()) << c.frames << " step " << k + 1;
      EXPECT_NEAR(fade.current[1], c.red[k], 1e-3f) << c.frames << " step " << k + 1;
    }
    EXPECT_EQ(fade.current[0], 255.0f);
    EXPECT_EQ(fade.current[1], 200.0f);  // exactly the target once arrived
  }
}

TEST(ScreenFade, RestartsFromTheColourShownAndRemembersTheOldTarget) {
  ScreenFade fade;
  fade.start(0xFF000000u, 10);
  EXPECT_EQ(fade.previous, 0u);
  EXPECT_EQ(fade.duration, 11.0f);
  for (int k = 0; k < 6; ++k) fade.step();
  EXPECT_NEAR(fade.current[0], 127.5f, 1e-3f);
  fade.start(0x80FFFFFFu, 4);  // before the first fade arrived
  EXPECT_EQ(fade.previous, 0xFF000000u);
  EXPECT_EQ(fade.elapsed, 0.0f);
  EXPECT_NEAR(fade.from[0], 127.5f, 1e-3f);
  EXPECT_EQ(fade.target[0], 0x80u);
  EXPECT_EQ(fade.target[3], 0xFFu);
  fade.step();
  EXPECT_NEAR(fade.current[0], 127.5f, 1e-3f);  // holds the colour shown
  fade.step();
  EXPECT_NEAR(fade.current[0], 127.5f + (128.0f - 127.5f) / 4.0f, 1e-3f);
  EXPECT_NEAR(fade.current[1], 255.0f / 4.0f, 1e-3f);
  fade.start(0, 0);
  EXPECT_EQ(fade.previous, 0x80FFFFFFu);
}

TEST_F(GlobalFadeReset, RunningBitStartsAndEndsTheGlobalFade) {
  std::uint32_t cb_flg = 0x100;
  orvek::screen_fade_step(cb_flg);  // not running: nothing moves
  EXPECT_EQ(orvek::screen_fade().elapsed, 0.0f);
  orvek::screen_fade_start(cb_flg, 0xFFE0E0E0u, 3);
  EXPECT_EQ(cb_flg, 0x102u);
  cb_flg &= ~orvek::kScreenFadeRunning;
  orvek::screen_fade_step(cb_flg);
  EXPECT_EQ(orvek::screen_fade().elapsed, 0.0f);  // the running bit is clear
  cb_flg |= orvek::kScreenFadeRunning;
  for (int k = 0; k < 2; ++k) {
    orvek::screen_fade_step(cb_flg);
    EXPECT_EQ(cb_flg, 0x102u);
  }
  orvek::screen_fade_step(cb_flg);
  EXPECT_EQ(cb_flg, 0x100u);
  EXPECT_EQ(orvek::screen_fade().current[1], 224.0f);
}

TEST(ScreenFade, ApplyByCurrentAlpha) {
  struct Case {
    float a, r, g, b;
    std::uint32_t pixel, expected;
  };
  const Case cases[] = {
      {0.9f, 255, 255, 255, 0x00123456u, 0x00123456u},  // A truncates to 0: untouched, alpha too
      {255, 255, 255, 255, 0x00123456u, 0xFFFFFFFFu},
      {255, 0, 0, 0, 0xFF808080u, 0xFF000000u},
      {128, 0, 0, 0, 0xFF808080u, 0xFF404040u},         // half way: (128 * 64 + 64) >> 7 = 64
      {1, 255, 0, 0, 0x40000000u, 0xFF020000u},         // k = 1: (255 + 64) >> 7 = 2
      {256, 255, 255, 255, 0xFF000000u, 0xFF000000u},   // 256 modulo 256 is 0
  };
  for (const Case& c : cases) {
    ScreenFade fade;
    fade.current[0] = c.a;
    fade.current[1] = c.r;
    fade.current[2] = c.g;
    fade.current[3] = c.b;
    std::uint32_t pixel = c.pixel;
    fade.apply(&pixel, 1, 1);
    EXPECT_EQ(pixel, c.expected) << c.a;
  }
}

}  // namespace

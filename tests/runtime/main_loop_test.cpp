// The interactive loop's pacing, driven by a clock of the test's own: a stall
// runs at most three ticks, a space pause runs none and waits 0.1 s, 120
// presentations a second on a 60 Hz display present twice per tick, and
// --frames counts passes.
#include <gtest/gtest.h>

#include <deque>

#include "clock_platform.h"
#include "host_support.h"
#include "runtime/interactive_run.h"

namespace {

using namespace orvek;

using hosttest::kMs;
using hosttest::ClockPlatform;

SDL_Event key_down(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  return event;
}

class Pacing : public ::testing::Test {
 protected:
  std::unique_ptr<Host> host = hosttest::records_host();
  ClockPlatform platform;
  int ticks = 0, renders = 0;
  LoopSteps steps{[this](Host& h) {
                    ++ticks;
                    ++h.tick;
                  },
                  [this](Host&) { ++renders; }};

  void SetUp() override { host->loop.last_clock_ns = platform.now; }
  void pass() { loop_pass(*host, platform, steps); }
};

TEST_F(Pacing, AStallRunsAtMostThreeTicks) {
  platform.now += 5000 * kMs;  // five seconds without a pass (the window was dragged)
  pass();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(platform.presents, 1);
  EXPECT_NEAR(host->loop.accumulator, 0.1 - 3.0 / 30.0, 1e-9);
}

TEST_F(Pacing, TheLoopSleepsUntilTheNextTick) {
  for (int i = 0; i < 300; ++i) pass();
  // About one tick per 1/30 s of the fake clock, and never a wait below 1 ms.
  const double seconds = static_cast<double>(platform.now - 1000 * kMs) / 1e9;
  EXPECT_NEAR(ticks, seconds * 30, 2);
  for (int ms : platform.waits) EXPECT_GE(ms, 1);
  EXPECT_EQ(host->loop.renders, static_cast<std::uint32_t>(renders));
}

TEST_F(Pacing, SpacePauseInThePreviewRunsNoTicks) {
  host->menu_resources.reset();  // the archive preview
  host->main_menu->screen = kGameStateRunning;
  pass();  // one render so that the pause has something to show
  const int before = ticks;
  platform.events.push_back(key_down(SDLK_SPACE));
  platform.waits.clear();
  for (int i = 0; i < 10; ++i) pass();
  EXPECT_TRUE(host->loop.space_pause);
  EXPECT_EQ(ticks, before);
  for (int ms : platform.waits) EXPECT_EQ(ms, 100);
  EXPECT_EQ(platform.repeats, 0);
}

TEST_F(Pacing, PresentationsPerTickFollowTheDisplay) {
  const struct {
    std::int32_t frame_rate;
    bool frame_generation;
    int refresh;
    std::int32_t per_tick;
  } cases[] = {{0, false, 60, 1}, {0, true, 60, 2}, {1, false, 60, 2}, {2, false, 60, 2},
               {2, false, 144, 4}, {2, false, 0, 4},  {2, false, 20, 1}, {3, false, 60, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(presentations_per_tick(c.frame_rate, c.frame_generation, c.refresh), c.per_tick)
        << c.frame_rate << " at " << c.refresh;

  // 120 presentations a second on a 60 Hz display: every tick's frame once
  // and once again half a tick later.
  host->video_settings->settings.frame_rate = 2;
  platform.refresh = 60;
  for (int i = 0; i < 120; ++i) pass();
  ASSERT_GT(ticks, 10);
  EXPECT_NEAR(static_cast<double>(platform.presents + platform.repeats) / ticks, 2.0, 0.1);
}

TEST_F(Pacing, FramesCountPassesWithoutNetplay) {
  host->options.frames = 10;
  int passes = 0;
  while (loop_pass(*host, platform, steps)) ++passes;
  EXPECT_EQ(host->loop.passes, 10u);
  EXPECT_EQ(passes + 1, 10);
}

TEST_F(Pacing, QuitEndsTheLoop) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  platform.events.push_back(quit);
  EXPECT_FALSE(loop_pass(*host, platform, steps));
  EXPECT_EQ(host->loop.passes, 0u);
}

}  // namespace

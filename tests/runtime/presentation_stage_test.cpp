// The host's side of the presentation stage, with a scripted stage: the
// creation lines and the capability report, the frame hand-over (interval,
// presentations, view hash), the fallback to the SDL copy when the stage
// refuses a frame, extra presentations only for a stage the host paces,
// settings from the apply hook, and the exit line.
#include <gtest/gtest.h>

#include <deque>
#include <sstream>

#include "clock_platform.h"
#include "host_support.h"
#include "render/fsr_presenter.h"
#include "runtime/interactive_run.h"
#include "runtime/presentation_stage.h"
#include "runtime/title_choices.h"

namespace {

using namespace orvek;

// What the host did to the stage.
struct StageLog {
  // Settings in the order the stage received them; entry 0 is the set handed over at creation.
  std::vector<VideoSettings> settings;
  // Frames the stage accepted. A refused frame is not recorded, so the size counts successful
  // submits.
  std::vector<PresentFrame> frames;
  int present_again = 0;
  bool destroyed = false;
};

// A stage whose abilities are fixed at construction and whose calls are written to the log, so a
// test can tell what reached the stage from what went to the platform.
class ScriptedStage final : public MetalFxPresenter {
 public:
  ScriptedStage(StageLog& log, bool upscaling, bool frame_generation, bool paces)
      : log_(log), upscaling_(upscaling), frame_generation_(frame_generation), paces_(paces) {}
  ~ScriptedStage() override { log_.destroyed = true; }
  void set_settings(const VideoSettings& settings) override { log_.settings.push_back(settings); }
  bool submit(const PresentFrame& frame) override {
    if (refuse) return false;
    log_.frames.push_back(frame);
    return true;
  }
  // The text reappears word for word in the fallback message and in the exit line.
  std::string description() override { return "nearest (disabled: FSR presentation: device removed)"; }
  bool offers_upscaling() override { return upscaling_; }
  bool offers_frame_generation() override { return frame_generation_; }
  std::int32_t upscaler_mask() override { return 32; }
  bool host_paces_presentation() override { return paces_; }
  void present_again() override { ++log_.present_again; }
  // The exit line divides the GPU seconds by the presents: 0.014 s over 7 presents is printed as 2
  // ms/frame.
  PresentStats stats() override { return {7, 3, 0, 2, 0, 0.014}; }
  // Switched on by a test after the opening, through the fixture's stage pointer; submit then
  // returns false and the host has to deal with the frame itself.
  bool refuse = false;

 private:
  StageLog& log_;
  bool upscaling_, frame_generation_, paces_;
};

using hosttest::kMs;
using hosttest::ClockPlatform;

class HostStage : public ::testing::Test {
 protected:
  std::unique_ptr<Host> host = hosttest::records_host();
  ClockPlatform platform;
  StageLog log;
  // The stage the factory made last. The host holds the owning pointer, so this one must not be
  // used once the fallback has destroyed the stage.
  ScriptedStage* stage = nullptr;
  // A tick does nothing but count, and the second step is empty, so the frames depend on the loop
  // and the settings alone.
  LoopSteps steps{[](Host& h) { ++h.tick; }, [](Host&) {}};
  std::ostringstream out;

  // Starts the loop's clock at the platform's present time, so the first pass does not count time
  // from before the test.
  void SetUp() override { host->loop.last_clock_ns = platform.now; }

  // The flags are copied into the returned function, while log and stage are reached through the
  // fixture. The window, path, settings and error arguments are ignored.
  PresenterFactory factory(bool upscaling, bool frame_generation, bool paces) {
    return [=, this](void*, const std::string&, const VideoSettings&, std::string&) {
      auto made = std::make_unique<ScriptedStage>(log, upscaling, frame_generation, paces);
      stage = made.get();
      return made;
    };
  }
  // Opens a stage with upscaling and without frame generation. The address of a local serves as
  // the window handle: it has to be non-null, and the scripted factory never looks at it.
  void open(bool paces = false) {
    int window = 0;
    open_presentation_stage(*host, &window, "/sdk", factory(true, false, paces), out);
  }
  void pass() { loop_pass(*host, platform, steps); }
};

// The platform's own factory is passed here, yet the null handle alone leads to the SDL copy, with
// the reason in the printed line and all three abilities reported as 0.
TEST_F(HostStage, WithoutAWindowHandleSdlPresents) {
  open_presentation_stage(*host, nullptr, "/sdk", platform_presenter_factory(), out);
  EXPECT_EQ(out.str(), "Presentation: SDL copy (SDL window has no HWND)\n");
  EXPECT_FALSE(host->presenter);
  const VideoSettingsStore& v = *host->video_settings;
  EXPECT_EQ(v.post_supported, 0);
  EXPECT_EQ(v.upscaler_supported, 0);
  EXPECT_EQ(v.frame_generation_available, 0);
}

TEST_F(HostStage, CreationPrintsWhatTheStageLacksAndReportsIt) {
  const struct {
    bool upscaling, frame_generation;
    const char* line;
  } cases[] = {
      {true, true, "Presentation: FSR stage available\n"},
      {true, false, "Presentation: FSR stage available, no frame interpolation on this device/OS\n"},
      {false, false,
       "Presentation: FSR stage available, no FSR upscaling on this device, no frame interpolation on this "
       "device/OS\n"},
  };
  for (const auto& c : cases) {
    // The cases share one host, so the text and the log are emptied before each opening; otherwise
    // the exact line and the count of one settings entry would include the previous case.
    out.str("");
    log = {};
    host->video_settings->settings.sharpness = 2;
    int window = 0;
    open_presentation_stage(*host, &window, "/sdk", factory(c.upscaling, c.frame_generation, false), out);
    EXPECT_EQ(out.str(), c.line);
    ASSERT_TRUE(host->presenter);
    ASSERT_EQ(log.settings.size(), 1u);  // the current settings at once
    EXPECT_EQ(log.settings[0], host->video_settings->settings);
    const VideoSettingsStore& v = *host->video_settings;
    EXPECT_EQ(v.post_supported, 1);
    EXPECT_EQ(v.upscaler_supported, c.upscaling ? 1 : 0);
    EXPECT_EQ(v.frame_generation_available, c.frame_generation ? 1 : 0);
    EXPECT_EQ(v.frame_generation_kind, 2);
    EXPECT_EQ(v.upscaler_mask, 32);
  }
}

TEST_F(HostStage, RenderedFramesGoToTheStageWithTheirPacing) {
  // At 30 ticks a second, 120 frames would be 4 per tick, but a 60 Hz display shows 60 / 30 = 2,
  // and the lower number counts.
  host->video_settings->settings.frame_rate = 2;  // 120 a second on a 60 Hz display: 2 per tick
  open();
  for (int i = 0; i < 40; ++i) pass();
  ASSERT_GE(log.frames.size(), 5u);
  EXPECT_EQ(platform.presents, 0);
  EXPECT_EQ(platform.repeats, 0);  // the stage repeats by itself
  EXPECT_EQ(log.present_again, 0);
  for (const PresentFrame& f : log.frames) {
    EXPECT_EQ(f.presentations, 2);
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.height, 480);
    // The pointers are compared, not the pixels: the frame refers to the raster's own buffers.
    EXPECT_EQ(f.colour, host->raster->color.data());
    EXPECT_EQ(f.depth, host->raster->depth.data());
    EXPECT_EQ(f.scene, nullptr);  // no valid camera
    // One tick is 1/30 s; the small allowance absorbs floating-point rounding.
    EXPECT_GE(f.interval, 1.0 / 30.0 - 1e-12);
  }
  // The interval counts the ticks since the previous hand-over.
  host->tick += 3;
  // Marks the picture as changed so that the next pass hands over a frame.
  host->loop.dirty = true;
  const std::size_t before = log.frames.size();
  pass();
  ASSERT_GT(log.frames.size(), before);
  // Three ticks are 0.1 s. The pass may add ticks of its own, hence a lower bound instead of an
  // exact value.
  EXPECT_GE(log.frames.back().interval, 3.0 / 30.0 - 1e-12);
}

TEST_F(HostStage, PresentationsFollowTheFrameRateAndTheDisplay) {
  // Frame rate 2 asks for 120 / 30 = 4 per tick: 144 Hz has room for that, 60 Hz cuts it to 2.
  // Frame generation 2 doubles the single presentation of frame rate 0, and frame rate 3 hands
  // over 0.
  const struct {
    std::int32_t frame_rate, frame_generation;
    int refresh;
    std::int32_t expected;
  } cases[] = {{0, 0, 60, 1}, {0, 2, 60, 2}, {1, 0, 60, 2}, {2, 0, 144, 4}, {2, 0, 60, 2}, {3, 0, 60, 0}};
  open();
  for (const auto& c : cases) {
    host->video_settings->settings.frame_rate = c.frame_rate;
    host->video_settings->settings.frame_generation = c.frame_generation;
    // The display changes after the opening, so the count has to be worked out at the hand-over
    // and not kept from creation.
    platform.refresh = c.refresh;
    host->loop.dirty = true;
    pass();
    ASSERT_FALSE(log.frames.empty());
    EXPECT_EQ(log.frames.back().presentations, c.expected) << c.frame_rate << " at " << c.refresh;
  }
}

TEST_F(HostStage, AChangedViewChangesTheHash) {
  const std::uint32_t first = view_hash(*host);
  // An unchanged state must hash the same twice, so nothing that moves on with each call may enter
  // the hash.
  EXPECT_EQ(view_hash(*host), first);
  host->camera_index = 1;
  const std::uint32_t cut = view_hash(*host);
  EXPECT_NE(cut, first);
  host->raster->last_valid = 1;
  host->raster->last_view[12] = 5.0f;
  EXPECT_NE(view_hash(*host), cut);
  // The view is cleared again, so the open debug menu is what sets the last hash apart from the
  // one taken with camera 1.
  host->raster->last_view[12] = 0.0f;
  host->raster->last_valid = 0;
  host->debug_menu->open = 1;
  EXPECT_NE(view_hash(*host), cut);
}

TEST_F(HostStage, ARefusedFrameFallsBackToTheSdlCopy) {
  open();
  pass();
  ASSERT_EQ(log.frames.size(), 1u);
  out.str("");
  // Refusal starts after one accepted frame, so this is a stage failing in the middle of a run,
  // not at creation.
  stage->refuse = true;
  host->loop.dirty = true;
  ::testing::internal::CaptureStdout();
  // The message goes to standard output and not to the stream given at the opening, hence the
  // capture around this pass.
  pass();
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed,
            "Presentation stage failed, falling back to the SDL copy: nearest (disabled: FSR presentation: device "
            "removed)\n");
  EXPECT_TRUE(log.destroyed);
  EXPECT_FALSE(host->presenter);
  EXPECT_EQ(platform.presents, 1);  // that frame already went through SDL
  const VideoSettingsStore& v = *host->video_settings;
  EXPECT_EQ(v.post_supported, 0);
  EXPECT_EQ(v.upscaler_supported, 0);
  EXPECT_EQ(v.frame_generation_available, 0);
  // The store leaves the stage's values, kind 2 and mask 32, for those of a host without a stage.
  EXPECT_EQ(v.frame_generation_kind, 1);
  EXPECT_EQ(v.upscaler_mask, -1);
  for (int i = 0; i < 10; ++i) pass();
  EXPECT_GT(platform.presents, 1);
}

TEST_F(HostStage, ExtraPresentationsGoToAStageOnlyWhenTheHostPacesIt) {
  // 60 frames over 30 ticks give one extra presentation per tick, which must reach present_again
  // and not the platform's repeat.
  host->video_settings->settings.frame_rate = 1;  // 2 per tick
  open(/*paces=*/true);
  for (int i = 0; i < 60; ++i) pass();
  EXPECT_GT(log.present_again, 5);
  EXPECT_EQ(platform.repeats, 0);
  EXPECT_EQ(platform.presents, 0);
}

TEST_F(HostStage, TheApplyHookHandsTheStageNewSettings) {
  bind_title_menu(*host);
  open();
  ASSERT_TRUE(host->video_settings->apply_hook);
  VideoSettings changed = host->video_settings->settings;
  changed.post_process = 2;
  // The hook gets a changed copy while the store keeps its old settings, so the stage must receive
  // the argument itself.
  host->video_settings->apply_hook(changed);
  // The first entry came from the opening, the second from the hook.
  ASSERT_EQ(log.settings.size(), 2u);
  EXPECT_EQ(log.settings[1].post_process, 2);
}

TEST_F(HostStage, TheExitLineCarriesTheStageCounters) {
  std::ostringstream none;
  print_presentation_stage(*host, none);
  EXPECT_EQ(none.str(), "");
  open();
  print_presentation_stage(*host, out);
  // The stream already holds the creation line, which starts with "Presentation:", so the
  // comparison begins at the exit line.
  EXPECT_EQ(out.str().substr(out.str().find("Presentation stage:")),
            "Presentation stage: nearest (disabled: FSR presentation: device removed); 7 presents (3 repeated), 0 "
            "interpolated, 2 history resets, 0 skipped, GPU 2 ms/frame\n");
  // Zero presents give 0 ms instead of a division by zero. The line has no break at its end; the
  // printing function adds it.
  EXPECT_EQ(presentation_stage_line("nearest", {}),
            "Presentation stage: nearest; 0 presents (0 repeated), 0 interpolated, 0 history resets, 0 skipped, GPU 0 "
            "ms/frame");
}

}  // namespace

// The presentation stage on the scripted presentation binding: creation
// texts and construction labels, submit refusals, the worker's hand-over
// (only the newest of two frames, settings at the next wake), the fit
// rectangle and phosphor pitch, presentation pacing for 2, 4 and unlimited
// presentations per tick, history resets, present flags, device removal and
// destruction while the worker presents.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/fake_present.h"
#include "render/fsr_presenter.h"

namespace {

using namespace orvek;
using fixtures::FakePresent;
using fixtures::FakePresentRecord;

// The stages in these tests start without the FidelityFX loader DLL.
// SubmitRefusesWhatIsNotAWholeFrame expects this same path inside the stage's description.
constexpr const char* kNoSdk = "/nonexistent/fsr-sdk";
int g_window = 0;  // any address stands for the window handle

// A 640 x 480 frame of one colour (or a pattern), with its depth.
struct TestFrame {
  // The two vectors own the memory that frame points into. A copied TestFrame would still point at
  // the vectors of the original, so only the inner PresentFrame is copied in these tests.
  std::vector<std::uint32_t> colour = std::vector<std::uint32_t>(640 * 480);
  std::vector<float> depth = std::vector<float>(640 * 480, 0.0f);
  PresentFrame frame;
  explicit TestFrame(std::uint32_t argb = 0xff336699u, std::uint32_t hash = 0) {
    std::fill(colour.begin(), colour.end(), argb);
    frame.colour = colour.data();
    frame.depth = depth.data();
    frame.view_hash = hash;
    // One tick of 33.3 ms; the pacing tests divide it by the number of presentations.
    frame.interval = 1.0 / 30.0;
    // One presentation a frame lets a test count presents to know how many frames the worker has
    // finished.
    frame.presentations = 1;
  }
};

// The window is a parameter so that the creation test can pass null; the other tests take the
// default address.
std::unique_ptr<MetalFxPresenter> make_stage(FakePresent& fake, const VideoSettings& settings, std::string& error,
                                             void* window = &g_window) {
  return make_fsr_presenter(fake, window, kNoSdk, settings, error);
}

// The failure is reported with EXPECT because gtest's ASSERT macros need a function returning
// void. The caller therefore gets a null stage after a failure and has to assert on it itself.
std::unique_ptr<MetalFxPresenter> make_stage(FakePresent& fake, const VideoSettings& settings = {}) {
  std::string error;
  auto stage = make_stage(fake, settings, error);
  EXPECT_TRUE(stage) << error;
  return stage;
}

// Used where a test must show that nothing more happens, which cannot be waited for by counting
// presents. 60 ms is longer than one 33.3 ms tick, so a stray re-presentation of the last frame
// would fall inside it.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

// The size is compared first because the subtraction would wrap around for a text shorter than its
// ending.
bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Each case scripts one failure into a new fake and expects no stage and the exact text of that
// failure.
TEST(FsrPresenter, CreationFailuresNameTheirCause) {
  struct Case {
    const char* name;
    void (*script)(FakePresent&);
    bool no_window;
    const char* error;
  };
  // results_at picks a single call by its number, counted from 1. So the "factory 2" case lets the
  // first factory succeed and fails the second, and "back buffer" fails on the last of the three
  // swap chain buffers.
  const Case cases[] = {
      {"no window", [](FakePresent&) {}, true, "SDL window has no HWND"},
      {"d3d12", [](FakePresent& f) { f.script.missing_libraries = {"d3d12.dll"}; }, false, "d3d12.dll not available"},
      {"dxgi", [](FakePresent& f) { f.script.missing_libraries = {"dxgi.dll"}; }, false, "dxgi.dll not available"},
      {"compiler", [](FakePresent& f) { f.script.missing_libraries = {"d3dcompiler_47.dll"}; }, false,
       "d3dcompiler_47.dll not available"},
      {"entry", [](FakePresent& f) { f.script.missing_entries = {"CreateDXGIFactory2"}; }, false,
       "Direct3D 12 entry points missing"},
      {"factory", [](FakePresent& f) { f.script.no_factory = true; }, false, "no DXGI factory"},
      {"adapters",
       [](FakePresent& f) {
         // The three adapters are ruled out for three different reasons: software, unreadable, and
         // no device. None is left to choose, which is a different error from the "device" case
         // below.
         f.script.software_adapters = {true, false, false};
         f.script.unreadable_adapters = {1};
         f.script.adapters_without_device = {2};
       },
       false, "no Direct3D 12 hardware device (feature level 12.0)"},
      {"device", [](FakePresent& f) { f.script.device_creation_fails = true; }, false,
       "Direct3D 12 device creation failed"},
      {"queue", [](FakePresent& f) { f.d3d.script.results["create_command_queue"] = orvek::d3d::kFail; }, false,
       "FSR presentation: command queue (0x80004005)"},
      {"close", [](FakePresent& f) { f.d3d.script.results_at["close_command_list"][1] = orvek::d3d::kInvalidArgument; }, false,
       "FSR presentation: close initial command list (0x80070057)"},
      {"fence", [](FakePresent& f) { f.d3d.script.results["create_fence"] = orvek::d3d::kOutOfMemory; }, false,
       "FSR presentation: fence (0x8007000e)"},
      {"event", [](FakePresent& f) { f.d3d.script.fence_event = false; }, false, "FSR presentation: fence event"},
      {"factory 2", [](FakePresent& f) { f.d3d.script.results_at["create_factory"][2] = orvek::d3d::kFail; }, false,
       "FSR presentation: DXGI factory (0x80004005)"},
      {"swap chain", [](FakePresent& f) { f.d3d.script.results["create_swap_chain"] = orvek::d3d::kFail; }, false,
       "FSR presentation: swap chain (0x80004005)"},
      {"swap chain 3", [](FakePresent& f) { f.d3d.script.results["query_swap_chain3"] = orvek::d3d::kNoInterface; },
       false, "FSR presentation: swap chain 3 (0x80004002)"},
      {"back buffer", [](FakePresent& f) { f.d3d.script.results_at["get_buffer"][3] = orvek::d3d::kFail; }, false,
       "FSR presentation: back buffer (0x80004005)"},
  };
  for (const Case& c : cases) {
    FakePresent fake;
    c.script(fake);
    // The text starts out non-empty, so a failure path that forgets to write its error is caught
    // by the comparison.
    std::string error = "stale";
    auto stage = make_stage(fake, {}, error, c.no_window ? nullptr : &g_window);
    EXPECT_FALSE(stage) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
  // Libraries in their order; software, unreadable and deviceless adapters
  // are passed over for the first that takes a 12.0 device.
  FakePresent fake;
  // The same list without adapters_without_device: the third adapter now takes a device and
  // creation succeeds.
  fake.script.software_adapters = {true, false, false};
  fake.script.unreadable_adapters = {1};
  std::string error;
  auto stage = make_stage(fake, {}, error);
  ASSERT_TRUE(stage) << error;
  EXPECT_EQ(error, "");
  // The whole list is compared, so a library loaded twice or in another order fails as well.
  EXPECT_EQ(fake.loads, (std::vector<std::string>{"d3d12.dll", "dxgi.dll", "d3dcompiler_47.dll"}));
}

TEST(FsrPresenter, TheSwapChainIsFlipDiscardOverTheClientArea) {
  // The swap chain's flag follows tearing support alone, whatever the frame rate setting. The
  // present flag also needs frame_rate 3, because DXGI accepts tearing only with a sync interval
  // of 0. Without tearing support, frame_rate 3 still presents with interval 0 but passes no flag;
  // settings 0 and 2 present with interval 1.
  const struct {
    bool tearing;
    std::int32_t frame_rate;
    std::uint32_t desc_flags, sync, present_flags;
  } cases[] = {{true, 3, 0x800, 0, 0x200}, {false, 3, 0, 0, 0}, {true, 0, 0x800, 1, 0}, {true, 2, 0x800, 1, 0}};
  for (const auto& c : cases) {
    FakePresent fake;
    // Only the swap chain description and the present arguments are checked, so the shader kernels
    // need not run.
    fake.run_kernels(false);
    fake.script.tearing = c.tearing;
    fake.set_client_size(800, 600);
    VideoSettings settings;
    settings.frame_rate = c.frame_rate;
    auto stage = make_stage(fake, settings);
    ASSERT_TRUE(stage);
    EXPECT_EQ(fake.last_desc.width, 800u);
    EXPECT_EQ(fake.last_desc.height, 600u);
    EXPECT_EQ(fake.last_desc.buffer_count, 3u);
    EXPECT_EQ(fake.last_desc.buffer_usage, 0x420u);
    EXPECT_EQ(fake.last_desc.format, orvek::d3d::Format::b8g8r8a8_unorm);
    EXPECT_EQ(fake.last_desc.swap_effect, orvek::d3d::SwapEffect::flip_discard);
    EXPECT_EQ(fake.last_desc.scaling, orvek::d3d::Scaling::none);
    EXPECT_EQ(fake.last_desc.alpha_mode, orvek::d3d::AlphaMode::ignore);
    EXPECT_EQ(fake.last_desc.flags, c.desc_flags);
    EXPECT_EQ(fake.association_flags, orvek::d3d::kWindowAssociationNoAltEnter);
    TestFrame f;
    ASSERT_TRUE(stage->submit(f.frame));
    ASSERT_TRUE(fake.wait_for_presents(1));
    const FakePresentRecord p = fake.presents()[0];
    EXPECT_EQ(p.sync_interval, c.sync) << c.frame_rate;
    EXPECT_EQ(p.flags, c.present_flags) << c.frame_rate << " tearing " << c.tearing;
    // The stage is destroyed before the errors are read, so that mistakes made during its teardown
    // are counted too.
    stage.reset();
    EXPECT_EQ(fake.d3d.errors, std::vector<std::string>{});
  }
}

TEST(FsrPresenter, SubmitRefusesWhatIsNotAWholeFrame) {
  FakePresent fake;
  auto stage = make_stage(fake);
  ASSERT_TRUE(stage);
  TestFrame f;
  // Each copy differs from a good frame in one field, so each refusal has a single cause. The
  // sizes miss 640 x 480 from both sides: the width is one too small, the height one too large.
  PresentFrame narrow = f.frame, short_one = f.frame, no_colour = f.frame, no_depth = f.frame;
  narrow.width = 639;
  short_one.height = 481;
  no_colour.colour = nullptr;
  no_depth.depth = nullptr;
  for (const PresentFrame* refused : {&narrow, &short_one, &no_colour, &no_depth}) EXPECT_FALSE(stage->submit(*refused));
  settle();
  EXPECT_TRUE(fake.presents().empty());
  EXPECT_EQ(stage->stats().presents, 0);
  // Before the first frame the notes of loading show; the first rebuild
  // clears them.
  EXPECT_EQ(stage->description(), std::string("nearest (FidelityFX loader DLL not found in ") + kNoSdk + ")");
  // 32 is 1 << 5, and 5 is the upscaler setting that gives FSR 1 in SettingsApplyAtTheNextWake.
  EXPECT_EQ(stage->upscaler_mask(), 32);
  EXPECT_TRUE(stage->offers_upscaling());
  EXPECT_FALSE(stage->offers_frame_generation());
  EXPECT_FALSE(stage->host_paces_presentation());
}

// With a client area of 640 x 480 the picture fills the back buffer one to one, so the pixels can
// be compared for equality without any scaling tolerance.
TEST(FsrPresenter, ANearestFrameReachesTheBackBufferUnchanged) {
  FakePresent fake;
  fake.keep_pixels = true;
  fake.set_client_size(640, 480);
  auto stage = make_stage(fake);
  ASSERT_TRUE(stage);
  TestFrame f;
  // Red follows the column, green the row and blue a mix of both, so swapped channels, swapped
  // axes or a shifted picture all show. Pixel (300, 10) has red 300 & 255 = 44, green 10 and blue
  // 2130 & 255 = 82, which makes 0xff2c0a52. Alpha is always ff.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      f.colour[std::size_t(y) * 640 + x] = 0xff000000u | std::uint32_t(x & 0xff) << 16 | std::uint32_t(y & 0xff) << 8 |
                                            std::uint32_t((x * 7 + y * 3) & 0xff);
  ASSERT_TRUE(stage->submit(f.frame));
  ASSERT_TRUE(fake.wait_for_presents(1));
  const FakePresentRecord p = fake.presents()[0];
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 480);
  EXPECT_EQ(p.pixels, f.colour);
  EXPECT_EQ(stage->description(), "nearest");
  const PresentStats s = stage->stats();
  EXPECT_EQ(s.presents, 1);
  EXPECT_EQ(s.repeated, 0);
  EXPECT_EQ(s.history_resets, 1);  // the first frame has no history
  stage.reset();
  EXPECT_EQ(fake.d3d.errors, std::vector<std::string>{});
}

TEST(FsrPresenter, OfTwoFramesBeforeAWakeOnlyTheNewerIsRenderedAndSubmitNeverWaits) {
  FakePresent fake;
  fake.keep_pixels = true;
  fake.set_client_size(320, 240);
  // The GPU work of the first frame holds until the test lets it go.
  std::promise<void> release;
  // The executor waits on the gate at every compute dispatch, which a plain future would allow
  // only once. After the release these waits return at once.
  std::shared_future<void> gate = release.get_future().share();
  // Atomic because the executor sets it during the stage's GPU work while the test thread polls
  // it.
  std::atomic<bool> rendering{false};
  fake.d3d.executor = [&](const fixtures::FakeDraw12& draw) {
    if (!draw.compute) return;
    rendering = true;
    gate.wait();
    fixtures::run_dispatch_on_kernels(draw);
  };
  // The stage is declared after the gate, the flag and the fake, so it is destroyed first and the
  // executor's references stay valid for as long as the worker runs.
  auto stage = make_stage(fake);
  ASSERT_TRUE(stage);
  TestFrame a(0xffff0000u, 1), b(0xff00ff00u, 2), c(0xff0000ffu, 3);
  // The loop after this submit waits until a is being rendered. Without it b could replace a
  // before the worker woke, and a would never be shown.
  ASSERT_TRUE(stage->submit(a.frame));
  while (!rendering) std::this_thread::yield();
  // While the worker renders a, b and then c arrive; neither waits, and c
  // replaces b.
  ASSERT_TRUE(stage->submit(b.frame));
  // The gate opens only after this call, so a submit that waited for the worker would hang the
  // test here.
  ASSERT_TRUE(stage->submit(c.frame));
  release.set_value();
  ASSERT_TRUE(fake.wait_for_presents(2));
  // Gives a wrongly kept b the time to show up as an additional present.
  settle();
  std::vector<std::uint32_t> shown;
  // Every frame has a single colour, so the centre pixel of the 320 x 240 picture tells which
  // frame was shown.
  for (const FakePresentRecord& p : fake.presents()) shown.push_back(p.pixels[std::size_t(120) * 320 + 160]);
  EXPECT_EQ(shown, (std::vector<std::uint32_t>{0xffff0000u, 0xff0000ffu}));
}

// Without widescreen the fit is the largest 4:3 rectangle, centred. For 1920 x 1080 that is 1080 *
// 4 / 3 = 1440 wide, with (1920 - 1440) / 2 = 240 columns on each side; for 1000 x 1000 it is 750
// high with 125 rows above and below. The two 1920 x 1080 cases have the same height but different
// pitches: 1 at 1440 wide, 2 at 1920.
TEST(FsrPresenter, TheFitKeepsTheShapeAndThePitchRoundsHalvesUp) {
  const struct {
    std::int32_t width, height;
    bool widescreen;
    std::int32_t fit_x, fit_y, fit_width, fit_height, pitch;
  } cases[] = {
      {1, 1, false, 0, 0, 1, 1, 1},
      {0, 0, false, 0, 0, 1, 1, 1},  // a minimised window: 1 x 1
      {1920, 1080, false, 240, 0, 1440, 1080, 1},
      {1920, 1080, true, 0, 0, 1920, 1080, 2},
      {1000, 1000, false, 0, 125, 1000, 750, 1},
  };
  for (const auto& c : cases) {
    FakePresent fake;
    fake.keep_pixels = true;
    fake.set_client_size(c.width, c.height);
    VideoSettings settings;
    settings.widescreen = c.widescreen ? 1 : 0;
    settings.post_process = 2;  // the description shows the pitch
    auto stage = make_stage(fake, settings);
    ASSERT_TRUE(stage);
    TestFrame f(0xffffffffu);
    ASSERT_TRUE(stage->submit(f.frame));
    ASSERT_TRUE(fake.wait_for_presents(1, 60));
    const FakePresentRecord p = fake.presents()[0];
    // A client area of 0 x 0 is expected to give a back buffer of 1 x 1.
    const std::int32_t w = std::max(c.width, 1), h = std::max(c.height, 1);
    ASSERT_EQ(p.width, w);
    ASSERT_EQ(p.height, h);
    EXPECT_EQ(stage->description(), "nearest, CRT full (phosphor " + std::to_string(c.pitch) + "px, bloom)");
    // Opaque black outside the fit, the picture inside it.
    auto at = [&](std::int32_t x, std::int32_t y) { return p.pixels[std::size_t(y) * w + x]; };
    const std::int32_t mid_x = c.fit_x + c.fit_width / 2, mid_y = c.fit_y + c.fit_height / 2;
    // Alpha is masked off because the opaque black of the bars, 0xff000000, is not zero as a
    // whole. The CRT pass alters the white of the source, so the test asks only for something
    // other than black.
    EXPECT_NE(at(mid_x, mid_y) & 0xffffffu, 0u) << c.width << "x" << c.height;
    // Checks both edges to the pixel: for the fit at 240, columns 239 and 1680 are black and
    // column 240 is lit.
    if (c.fit_x > 0) {
      EXPECT_EQ(at(c.fit_x - 1, mid_y), 0xff000000u);
      EXPECT_EQ(at(c.fit_x + c.fit_width, mid_y), 0xff000000u);
      EXPECT_NE(at(c.fit_x, mid_y) & 0xffffffu, 0u);
    }
    // The same for bars above and below: for the 1000 x 1000 window, rows 124 and 875 are black.
    if (c.fit_y > 0) {
      EXPECT_EQ(at(mid_x, c.fit_y - 1), 0xff000000u);
      EXPECT_EQ(at(mid_x, c.fit_y + c.fit_height), 0xff000000u);
    }
  }
}

// How late a re-presentation may come here: the worker waits in whole
// milliseconds, rounded up, and then presents, on a shared machine where a
// bare wait of that kind is late by several milliseconds itself (more under
// the sanitizers on two cores with other tests beside). Never early, and
// before the next tick's frame would be due; present_bench measures the
// lateness.
constexpr double kLateMs = 1000.0 / 60.0;

// Milliseconds from `since` (steady clock) to a present.
double ms_after(std::int64_t since, const FakePresentRecord& p) { return (p.time_ns - since) / 1e6; }

// Nanoseconds of the steady clock, the unit and clock of a record's time_ns, so that ms_after can
// subtract one from the other.
std::int64_t steady_now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A stage whose first frames are behind it (the rebuild, and the fake's
// first touch of each frame slot's buffers): the frame of a pacing test
// starts its deadlines when the worker takes it.
std::unique_ptr<MetalFxPresenter> warm_stage(FakePresent& fake) {
  // Without the kernels the rendering time stays small beside the intervals being measured.
  fake.run_kernels(false);
  fake.set_client_size(640, 480);
  auto stage = make_stage(fake);
  TestFrame warm;
  // These two frames leave two records in the fake, so the presents of a pacing test begin at
  // index 2 and its totals include these two.
  for (std::size_t i = 1; i <= 2; ++i) {
    EXPECT_TRUE(stage->submit(warm.frame));
    EXPECT_TRUE(fake.wait_for_presents(i));
  }
  return stage;
}

TEST(FsrPresenter, TwoPresentationsATickShowTheFrameTwiceHalfATickApart) {
  FakePresent fake;
  auto stage = warm_stage(fake);
  ASSERT_TRUE(stage);
  TestFrame f;
  f.frame.presentations = 2;
  // Read before the submit, so it cannot be later than the moment the worker takes the frame and
  // starts its deadlines.
  const std::int64_t submitted = steady_now();
  ASSERT_TRUE(stage->submit(f.frame));
  ASSERT_TRUE(fake.wait_for_presents(4));
  settle();
  const std::vector<FakePresentRecord> p = fake.presents();
  ASSERT_EQ(p.size(), 4u);  // and no fifth
  // The lower bound is measured from the submit, not from the first present. A frame taken at 1 ms
  // and first presented at 4 ms is due again at 17.7 ms, so the gap between its two presents is
  // only 13.7 ms and still correct.
  EXPECT_GE(ms_after(submitted, p[3]), 1000.0 / 60.0);
  // The upper bound starts at the first present, which comes after the deadlines began, so it also
  // allows for the time the frame took to render.
  EXPECT_LE(ms_after(p[2].time_ns, p[3]), 1000.0 / 60.0 + kLateMs);
  const PresentStats s = stage->stats();
  EXPECT_EQ(s.presents, 4);
  // Four presents came from three rendered frames; only the second showing of the last one is a
  // repeat.
  EXPECT_EQ(s.repeated, 1);
}

TEST(FsrPresenter, FourPresentationsAQuarterTickApartAndUnlimitedAsFastAsPossible) {
  FakePresent fake;
  auto stage = warm_stage(fake);
  ASSERT_TRUE(stage);
  TestFrame f;
  f.frame.presentations = 4;
  const std::int64_t submitted = steady_now();
  ASSERT_TRUE(stage->submit(f.frame));
  ASSERT_TRUE(fake.wait_for_presents(6));
  settle();
  std::vector<FakePresentRecord> p = fake.presents();
  ASSERT_EQ(p.size(), 6u);
  // Each due k quarters of a tick after the worker took the frame: not
  // before the submit, and not after the frame's first present.
  for (std::size_t k = 1; k < 4; ++k) {
    // The re-presentations are due 8.3, 16.7 and 25 ms after the worker took the frame. Each is
    // checked against the start and not against its predecessor, so lateness that adds up from one
    // to the next would be noticed.
    EXPECT_GE(ms_after(submitted, p[2 + k]), k * 1000.0 / 120.0) << k;
    EXPECT_LE(ms_after(p[2].time_ns, p[2 + k]), k * 1000.0 / 120.0 + kLateMs) << k;
  }
  EXPECT_EQ(stage->stats().repeated, 3);

  // Unlimited: the frame again and again until the next one comes.
  TestFrame busy(0xff102030u, 9);
  // 0 stands for unlimited presentations.
  busy.frame.presentations = 0;
  ASSERT_TRUE(stage->submit(busy.frame));
  ASSERT_TRUE(fake.wait_for_presents(6 + 20));
  TestFrame calm(0xff102030u, 9);
  // This frame has the colour and view hash of the busy one; only its presentation count differs,
  // and that alone has to end the repetition.
  ASSERT_TRUE(stage->submit(calm.frame));  // one presentation a tick again
  settle();
  // The number of unlimited presents depends on the machine, so the test takes the count after a
  // pause and checks that it no longer grows.
  const std::size_t after = fake.presents().size();
  settle();
  EXPECT_EQ(fake.presents().size(), after);
  const PresentStats s = stage->stats();
  EXPECT_EQ(s.presents, static_cast<std::int32_t>(after));
  // The five are the two warm-up frames, the one shown four times, busy and calm. The first
  // present of each is not a repeat, so 30 presents would mean 25 repeats.
  EXPECT_EQ(s.repeated, static_cast<std::int32_t>(after) - 5);  // five frames rendered
}

TEST(FsrPresenter, AChangedViewCountsOneHistoryReset) {
  FakePresent fake;
  fake.run_kernels(false);
  fake.set_client_size(640, 480);
  auto stage = make_stage(fake);
  ASSERT_TRUE(stage);
  const std::uint32_t hashes[] = {5, 5, 5, 6, 6};
  std::size_t presents = 0;
  for (std::uint32_t hash : hashes) {
    TestFrame f(0xff808080u, hash);
    ASSERT_TRUE(stage->submit(f.frame));
    // Waiting for each present keeps a later frame from replacing this one before it is rendered,
    // so the worker sees the whole sequence of hashes.
    ASSERT_TRUE(fake.wait_for_presents(++presents));
  }
  EXPECT_EQ(stage->stats().history_resets, 2);  // the first frame and the cut
}

TEST(FsrPresenter, SettingsApplyAtTheNextWake) {
  FakePresent fake;
  fake.run_kernels(false);
  fake.set_client_size(640, 480);
  auto stage = make_stage(fake);
  ASSERT_TRUE(stage);
  TestFrame f;
  ASSERT_TRUE(stage->submit(f.frame));
  ASSERT_TRUE(fake.wait_for_presents(1));
  VideoSettings strong;
  strong.sharpness = 3;
  strong.post_process = 1;
  stage->set_settings(strong);
  // Leaves the worker time to react, so the unchanged description below shows that set_settings
  // alone has no effect.
  settle();
  EXPECT_EQ(stage->description(), "nearest");  // nothing woke the worker
  ASSERT_TRUE(stage->submit(f.frame));
  ASSERT_TRUE(fake.wait_for_presents(2));
  // The sharpness setting is a step, not the amount itself: step 3 is described as 1, and step 1
  // further down as 0.3.
  EXPECT_EQ(stage->description(), "nearest, sharpen 1, CRT light");
  strong.upscaler = 5;
  strong.sharpness = 1;
  strong.post_process = 0;
  stage->set_settings(strong);
  ASSERT_TRUE(stage->submit(f.frame));
  ASSERT_TRUE(fake.wait_for_presents(3));
  EXPECT_EQ(stage->description(), "FSR 1 EASU + RCAS, sharpen 0.3");
}

TEST(FsrPresenter, AWindowResizeRebuildsTheSwapChain) {
  FakePresent fake;
  fake.run_kernels(false);
  fake.set_client_size(640, 480);
  auto stage = make_stage(fake);
  ASSERT_TRUE(stage);
  TestFrame f;
  ASSERT_TRUE(stage->submit(f.frame));
  ASSERT_TRUE(fake.wait_for_presents(1));
  // Nothing tells the stage about the new size; it has to notice it while handling the next frame.
  fake.set_client_size(1024, 768);
  ASSERT_TRUE(stage->submit(f.frame));
  ASSERT_TRUE(fake.wait_for_presents(2));
  const FakePresentRecord p = fake.presents()[1];
  EXPECT_EQ(p.width, 1024);
  EXPECT_EQ(p.height, 768);
  // Exactly one: the first frame already matches the size the swap chain was created with and must
  // not resize it.
  EXPECT_EQ(fake.resizes, 1);
  stage.reset();
  EXPECT_EQ(fake.d3d.errors, std::vector<std::string>{});
}

// Removal and reset give the same reason, while another failed present names its result code. In
// each case the stage stays alive but takes no more frames.
TEST(FsrPresenter, ADeviceRemovedDisablesTheStage) {
  const struct {
    orvek::d3d::Result result;
    const char* reason;
  } cases[] = {{orvek::d3d::kDeviceRemoved, "FSR presentation: device removed"},
               {orvek::d3d::kDeviceReset, "FSR presentation: device removed"},
               {orvek::d3d::kFail, "FSR presentation: present (0x80004005)"}};
  for (const auto& c : cases) {
    FakePresent fake;
    fake.run_kernels(false);
    fake.set_client_size(640, 480);
    // Presents are counted from 1, so the first frame is shown normally and the second one fails.
    fake.script.present_results[2] = c.result;
    auto stage = make_stage(fake);
    ASSERT_TRUE(stage);
    TestFrame f;
    ASSERT_TRUE(stage->submit(f.frame));
    // The first frame must be through before the poll below: its rebuild clears the loading note,
    // which also ends in a bracket and would stop the poll too early.
    ASSERT_TRUE(fake.wait_for_presents(1));
    ::testing::internal::CaptureStderr();
    // Still accepted, because the failure only happens later, when the worker presents this frame.
    ASSERT_TRUE(stage->submit(f.frame));
    std::string description;
    // Polls the description for up to 200 * 5 ms, one second. A working stage reads "nearest"
    // here, so a closing bracket marks the disabled state.
    for (int i = 0; i < 200 && !ends_with(description = stage->description(), ")"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // This also ends the capture, which has to happen before the next case starts its own, since
    // gtest allows one at a time.
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(description, std::string("nearest (disabled: ") + c.reason + ")");
    EXPECT_EQ(printed, std::string("FSR presentation disabled: ") + c.reason + "\n");
    EXPECT_FALSE(stage->submit(f.frame));
    // The failed present is not counted.
    EXPECT_EQ(stage->stats().presents, 1);
  }
}

TEST(FsrPresenter, DestructionJoinsAWorkerThatPresents) {
  FakePresent fake;
  fake.run_kernels(false);
  fake.set_client_size(64, 48);
  auto stage = make_stage(fake);
  ASSERT_TRUE(stage);
  TestFrame f;
  // Unlimited presentations keep the worker busy without a pause, so the calls below and the
  // destruction meet it in the middle of its work.
  f.frame.presentations = 0;
  ASSERT_TRUE(stage->submit(f.frame));
  // Fifty presents of a single frame show that the worker is already repeating.
  ASSERT_TRUE(fake.wait_for_presents(50));
  // Host calls beside the busy worker.
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(stage->submit(f.frame));
    (void)stage->description();
    (void)stage->stats();
    stage->set_settings({});
  }
  // Returns only once the worker has ended. A worker still running would raise the present count
  // during the pause below.
  stage.reset();
  const std::size_t after = fake.presents().size();
  settle();
  EXPECT_EQ(fake.presents().size(), after);
  // The stage has to release all of its resources, including those that the last frames were still
  // using on the GPU.
  EXPECT_EQ(fake.d3d.counts12.live_resources, 0u);
  EXPECT_EQ(fake.d3d.errors, std::vector<std::string>{});
}

}  // namespace

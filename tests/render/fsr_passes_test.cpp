// The presentation stage's GPU passes on the scripted presentation binding:
// the failure texts of their objects, what they compile and create, the
// textures a rebuild keeps for its settings, the motion pass against a
// camera move worked out by hand, and re-presentations that leave every
// resource in its state. Pictures are held against the numpy model by
// present_frame_check.py.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "fixtures/fake_present.h"
#include "fixtures/present_kernels.h"
#include "render/fsr_presenter.h"

// Named: the test programs build in unity batches.
namespace fsr_passes_test {

using namespace orvek;
using fixtures::FakePresent;
namespace d3d = orvek::d3d;

constexpr const char* kNoSdk = "/nonexistent/fsr-sdk";
int g_window = 0;

std::unique_ptr<MetalFxPresenter> make_stage(FakePresent& fake, const VideoSettings& settings, std::string& error) {
  return make_fsr_presenter(fake, &g_window, kNoSdk, settings, error);
}

struct TestFrame {
  std::vector<std::uint32_t> colour = std::vector<std::uint32_t>(640 * 480, 0xff446688u);
  std::vector<std::uint32_t> scene = colour;
  std::vector<float> depth = std::vector<float>(640 * 480, 0.0f);
  PresentFrame frame;
  TestFrame() {
    frame.colour = colour.data();
    frame.scene = scene.data();
    frame.depth = depth.data();
    frame.interval = 1.0 / 30.0;
    frame.presentations = 1;
  }
};

TEST(FsrPasses, ConstructionFailuresNameThePassObject) {
  struct Case {
    void (*script)(FakePresent&);
    const char* error;
  };
  const Case cases[] = {
      {[](FakePresent& f) {
         f.d3d.script.results_at["serialize_root_signature"][1] = d3d::kFail;
         f.d3d.script.serialize_message = "range overlaps";
       },
       "FSR presentation root signature: range overlaps"},
      {[](FakePresent& f) { f.d3d.script.results_at["serialize_root_signature"][1] = d3d::kFail; },
       "FSR presentation root signature: serialize failed"},
      {[](FakePresent& f) { f.d3d.script.results_at["serialize_root_signature"][2] = d3d::kInvalidArgument; },
       "FSR presentation: FSR 1 root signature (0x80070057)"},
      {[](FakePresent& f) { f.d3d.script.results_at["create_root_signature"][1] = d3d::kFail; },
       "FSR presentation: root signature (0x80004005)"},
      {[](FakePresent& f) { f.d3d.script.results_at["create_root_signature"][2] = d3d::kFail; },
       "FSR presentation: FSR 1 root signature (0x80004005)"},
      {[](FakePresent& f) {
         f.d3d.script.results["compile rcas_cs"] = d3d::kFail;
         f.d3d.script.compile_message = "fsr_present(212,3): error X3004";
       },
       "FSR presentation shader rcas_cs: fsr_present(212,3): error X3004"},
      {[](FakePresent& f) { f.d3d.script.results["compile bloom_blur_cs"] = d3d::kFail; },
       "FSR presentation shader bloom_blur_cs: compile failed"},
      {[](FakePresent& f) { f.d3d.script.results_at["create_compute_pipeline"][3] = d3d::kOutOfMemory; },
       "FSR presentation: motion_cs (0x8007000e)"},
      {[](FakePresent& f) { f.d3d.script.results_at["create_descriptor_heap"][1] = d3d::kFail; },
       "FSR presentation: descriptor heap (0x80004005)"},
      {[](FakePresent& f) { f.d3d.script.results_at["create_descriptor_heap"][2] = d3d::kFail; },
       "FSR presentation: sampler heap (0x80004005)"},
      {[](FakePresent& f) { f.d3d.script.results_at["create_committed_resource"][6] = d3d::kOutOfMemory; },
       "FSR presentation: reactive mask (0x8007000e)"},
      {[](FakePresent& f) { f.d3d.script.results_at["create_committed_resource"][8] = d3d::kFail; },
       "FSR presentation: upload buffer (0x80004005)"},
  };
  for (const Case& c : cases) {
    FakePresent fake;
    c.script(fake);
    std::string error;
    EXPECT_FALSE(make_stage(fake, {}, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(FsrPasses, ConstructionCompilesOneTextAndMakesTheFixedObjects) {
  FakePresent fake;
  std::string error;
  auto stage = make_stage(fake, {}, error);
  ASSERT_TRUE(stage) << error;
  std::vector<std::string> entries;
  for (const d3d::CompileRequest& r : fake.d3d.compiles) {
    entries.push_back(r.entry);
    EXPECT_STREQ(r.source_name, "fsr_present");
    EXPECT_STREQ(r.target, "cs_5_1");
    EXPECT_EQ(r.flags, d3d::kCompileOptimizationLevel3);
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"easu_cs", "rcas_cs", "motion_cs", "present_cs", "bloom_down_cs",
                                               "bloom_blur_cs"}));
  const auto& heaps = fake.d3d.counts12.heaps;
  ASSERT_GE(heaps.size(), 2u);
  // Two frame slots of 14 views, and two blocks of 10 for each slot's two
  // blur steps.
  EXPECT_EQ(heaps[0].kind, d3d::HeapKind::cbv_srv_uav);
  EXPECT_EQ(heaps[0].count, 68u);
  EXPECT_TRUE(heaps[0].shader_visible);
  EXPECT_EQ(heaps[1].kind, d3d::HeapKind::sampler);
  EXPECT_EQ(heaps[1].count, 2u);
  EXPECT_TRUE(heaps[1].shader_visible);

  struct Made {
    std::uint64_t width;
    std::uint32_t height;
    d3d::Format format;
    bool unordered_access;
  };
  const Made fixed[] = {{640, 480, d3d::Format::b8g8r8a8_unorm, false}, {640, 480, d3d::Format::b8g8r8a8_unorm, false},
                        {640, 480, d3d::Format::r32_float, false},      {640, 480, d3d::Format::r16g16_float, true},
                        {640, 480, d3d::Format::r32_float, true},       {640, 480, d3d::Format::r8_unorm, true},
                        {3686400, 1, d3d::Format::unknown, false},      {3686400, 1, d3d::Format::unknown, false}};
  const auto& made = fake.d3d.counts12.resources;
  ASSERT_GE(made.size(), std::size(fixed));
  for (std::size_t i = 0; i < std::size(fixed); ++i) {
    EXPECT_EQ(made[i].width, fixed[i].width) << i;
    EXPECT_EQ(made[i].height, fixed[i].height) << i;
    EXPECT_EQ(made[i].format, fixed[i].format) << i;
    EXPECT_EQ(made[i].unordered_access, fixed[i].unordered_access) << i;
  }
}

TEST(FsrPasses, ARebuildKeepsTheTexturesItsSettingsNeed) {
  FakePresent fake;
  fake.set_client_size(1920, 1080);
  VideoSettings settings;
  settings.upscaler = 5;
  settings.post_process = 2;
  std::string error;
  auto stage = make_stage(fake, settings, error);
  ASSERT_TRUE(stage) << error;
  const std::size_t fixed = fake.d3d.counts12.resources.size();
  TestFrame frame;
  ASSERT_TRUE(stage->submit(frame.frame));
  ASSERT_TRUE(fake.wait_for_presents(1, 30));
  const auto& made = fake.d3d.counts12.resources;
  ASSERT_EQ(made.size(), fixed + 5);
  // FSR 1's two outputs at the fit size, the bloom pair at a quarter of it,
  // and the blank bloom source.
  const struct {
    std::uint64_t width;
    std::uint32_t height;
    d3d::Format format;
    bool unordered_access;
  } rebuilt[] = {{1440, 1080, d3d::Format::r8g8b8a8_unorm, true},
                 {1440, 1080, d3d::Format::r8g8b8a8_unorm, true},
                 {360, 270, d3d::Format::r16g16b16a16_float, true},
                 {360, 270, d3d::Format::r16g16b16a16_float, true},
                 {1, 1, d3d::Format::r16g16b16a16_float, false}};
  for (std::size_t i = 0; i < std::size(rebuilt); ++i) {
    EXPECT_EQ(made[fixed + i].width, rebuilt[i].width) << i;
    EXPECT_EQ(made[fixed + i].height, rebuilt[i].height) << i;
    EXPECT_EQ(made[fixed + i].format, rebuilt[i].format) << i;
    EXPECT_EQ(made[fixed + i].unordered_access, rebuilt[i].unordered_access) << i;
  }
  const std::uint32_t live = fake.d3d.counts12.live_resources;
  // Plain settings and a window smaller than 8 pixels: the four go, the
  // blank stays, and the one-group dispatches still fill the back buffer.
  stage->set_settings({});
  fake.set_client_size(5, 3);
  ASSERT_TRUE(stage->submit(frame.frame));
  ASSERT_TRUE(fake.wait_for_presents(2, 30));
  stage->description();  // the worker is past the frame once it answers
  EXPECT_EQ(made.size(), fixed + 5);
  EXPECT_EQ(fake.d3d.counts12.live_resources, live - 4);
  EXPECT_EQ(fake.presents().back().width, 5);
  stage.reset();
  EXPECT_EQ(fake.d3d.errors, std::vector<std::string>{});
}

// A row-vector world-to-view matrix: a turn about y, then a translation.
std::array<float, 16> turned_view(float yaw, float x, float y, float z) {
  const float c = std::cos(yaw), s = std::sin(yaw);
  // Rows: the world axes in view space; the fourth row is the translation
  // taken through the turn.
  return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, -(x * c + z * s), -y, -(-x * s + z * c), 1};
}

// The same view moved by (tx, ty) within its own plane: view then shift.
std::array<float, 16> shifted(std::array<float, 16> view, float tx, float ty) {
  view[12] += tx;
  view[13] += ty;
  return view;
}

struct MotionCapture {
  std::mutex mutex;
  std::vector<float> motion, depth, reactive;  // motion: x, y per pixel
};

void capture_motion(FakePresent& fake, MotionCapture& capture) {
  fake.d3d.executor = [&capture](const fixtures::FakeDraw12& draw) {
    fixtures::run_dispatch_on_kernels(draw);
    if (draw.pixel != "motion_cs") return;
    // The general signature's unordered views are its table 4: u0 motion,
    // u1 depth for FSR, u2 reactive mask.
    const fixtures::FakeDescriptor12* u = draw.tables.at(4);
    std::lock_guard lock(capture.mutex);
    capture.motion.assign(640 * 480 * 2, 0.0f);
    capture.depth.assign(640 * 480, 0.0f);
    capture.reactive.assign(640 * 480, 0.0f);
    const std::uint8_t* m = u[0].resource->data();
    const std::uint8_t* d = u[1].resource->data();
    const std::uint8_t* r = u[2].resource->data();
    for (std::size_t i = 0; i < 640 * 480; ++i) {
      std::uint16_t h[2];
      std::memcpy(h, m + 4 * i, 4);
      capture.motion[2 * i] = fixtures::float_of_half(h[0]);
      capture.motion[2 * i + 1] = fixtures::float_of_half(h[1]);
      std::memcpy(&capture.depth[i], d + 4 * i, 4);
      capture.reactive[i] = r[i] / 255.0f;
    }
  };
}

TEST(FsrPasses, MotionFollowsTheCameraAndResetsWithTheView) {
  FakePresent fake;
  MotionCapture capture;
  capture_motion(fake, capture);
  std::string error;
  auto stage = make_stage(fake, {}, error);
  ASSERT_TRUE(stage) << error;

  TestFrame frame;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) frame.depth[std::size_t(y) * 640 + x] = 0.05f + 0.4f * float(x) / 640.0f;
  for (int y = 300; y < 340; ++y)
    for (int x = 100; x < 200; ++x) frame.colour[std::size_t(y) * 640 + x] = 0xffff00ffu;  // a 2D overlay
  const float near = 0.5f, far = 100.0f, tx = 0.5f, ty = -0.25f;
  const std::array<float, 16> view = turned_view(0.3f, 1.0f, 2.0f, -5.0f);
  PresentFrame& f = frame.frame;
  f.camera_valid = 1;
  f.focal_x = 300.0f;
  f.focal_y = 310.0f;
  f.near = near;
  f.far = far;
  f.view_hash = 7;

  int presents = 0;
  const auto show = [&](const std::array<float, 16>& v) {
    f.view = v;
    ASSERT_TRUE(stage->submit(f));
    ASSERT_TRUE(fake.wait_for_presents(std::size_t(++presents), 30));
  };
  const auto at = [](int x, int y) { return std::size_t(y) * 640 + std::size_t(x); };
  const float depth_a = near * far / (far - near), depth_b = near / (far - near);

  // The previous view is the current one moved by t within its plane: a
  // point at depth z shows t * focal / z pixels from where it was.
  show(shifted(view, tx, ty));
  show(view);
  {
    std::lock_guard lock(capture.mutex);
    const std::pair<int, int> samples[] = {{0, 0}, {320, 240}, {639, 479}, {17, 400}, {500, 100}};
    for (const auto& [x, y] : samples) {
      const float invz = frame.depth[at(x, y)];
      EXPECT_NEAR(capture.motion[2 * at(x, y)], tx * 300.0f * invz, 0.002f + 0.002f * tx * 300.0f * invz)
          << x << "," << y;
      EXPECT_NEAR(capture.motion[2 * at(x, y) + 1], ty * 310.0f * invz, 0.002f - 0.002f * ty * 310.0f * invz)
          << x << "," << y;
      EXPECT_NEAR(capture.depth[at(x, y)], std::clamp(depth_a * invz - depth_b, 0.0f, 1.0f), 1e-5f);
      EXPECT_EQ(capture.reactive[at(x, y)], 0.0f);
    }
    // The overlay is 2D: no motion, depth 1, reactive 1.
    EXPECT_EQ(capture.motion[2 * at(150, 320)], 0.0f);
    EXPECT_EQ(capture.depth[at(150, 320)], 1.0f);
    EXPECT_EQ(capture.reactive[at(150, 320)], 1.0f);
  }

  // A cut (another view hash) resets: no motion although the view moved.
  f.view_hash = 8;
  show(shifted(view, tx, ty));
  {
    std::lock_guard lock(capture.mutex);
    for (std::size_t i = 0; i < 640 * 480; ++i) ASSERT_EQ(capture.motion[2 * i], 0.0f) << i;
    EXPECT_NEAR(capture.depth[at(320, 240)], depth_a * frame.depth[at(320, 240)] - depth_b, 1e-5f);
  }
  // ... while its view is kept for the next frame.
  show(view);
  {
    std::lock_guard lock(capture.mutex);
    EXPECT_NEAR(capture.motion[2 * at(320, 240)], tx * 300.0f * frame.depth[at(320, 240)], 0.01f);
  }

  // A near plane of 0 is taken as 0.001 and a far plane not beyond it as
  // 100000.
  f.near = 0.0f;
  f.far = 0.0f;
  show(view);
  {
    std::lock_guard lock(capture.mutex);
    const float n = 0.001f, fa = 100000.0f;
    EXPECT_NEAR(capture.depth[at(320, 240)], n * fa / (fa - n) * frame.depth[at(320, 240)] - n / (fa - n), 1e-7f);
  }

  // Without a camera there is no scene image: every pixel is 2D.
  f.camera_valid = 0;
  show(view);
  {
    std::lock_guard lock(capture.mutex);
    for (std::size_t i = 0; i < 640 * 480; ++i) {
      ASSERT_EQ(capture.motion[2 * i], 0.0f) << i;
      ASSERT_EQ(capture.depth[i], 1.0f) << i;
      ASSERT_EQ(capture.reactive[i], 1.0f) << i;
    }
  }
  stage.reset();
  EXPECT_EQ(fake.d3d.errors, std::vector<std::string>{});
}

TEST(FsrPasses, RePresentationsShowTheSamePictureAndKeepEveryState) {
  struct Case {
    std::int32_t upscaler, sharpness, post_process;
  };
  for (const Case c : {Case{5, 2, 2}, Case{0, 1, 1}, Case{5, 0, 0}}) {
    FakePresent fake;
    fake.keep_pixels = true;
    fake.set_client_size(320, 200);
    VideoSettings settings;
    settings.upscaler = c.upscaler;
    settings.sharpness = c.sharpness;
    settings.post_process = c.post_process;
    std::string error;
    auto stage = make_stage(fake, settings, error);
    ASSERT_TRUE(stage) << error;
    TestFrame frame;
    for (std::size_t i = 0; i < frame.colour.size(); ++i) frame.colour[i] = 0xff000000u | std::uint32_t(i * 2654435761u >> 8);
    frame.frame.presentations = 4;
    frame.frame.interval = 0.02;
    ASSERT_TRUE(stage->submit(frame.frame));
    ASSERT_TRUE(fake.wait_for_presents(4, 30));
    EXPECT_EQ(stage->stats().repeated, 3) << c.upscaler;
    const auto presents = fake.presents();
    stage.reset();
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(presents[i].pixels, presents[0].pixels) << c.upscaler << " " << i;
    EXPECT_EQ(fake.d3d.errors, std::vector<std::string>{}) << c.upscaler;
  }
}

}  // namespace fsr_passes_test

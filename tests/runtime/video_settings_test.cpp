// video.ini: reading every kind of line, the store's status, writing the
// 18-line file, stepping through the selectable values, labels and applying.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/matrix.h"
#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/run_program.h"
#include "runtime/video_settings.h"

namespace {

namespace fs = std::filesystem;
using orvek::VideoSettings;
using orvek::VideoSettingsStore;

// Starts from the default settings and lets the callback change some of them, so a case names only
// what differs from the defaults.
VideoSettings with(auto&& change) {
  VideoSettings s;
  change(s);
  return s;
}

// A file text, the settings the store ends with, and its status.
struct SettingsCase {
  std::string text;
  VideoSettings settings;
  std::string status;
};

TEST(VideoSettingsFile, FileTextsGiveSettingsOrAreIgnoredWhole) {
  const VideoSettings defaults;
  const std::string ignored = "video.ini ignoriert: ";
  // Blanks around key and value are dropped, # and ; start a comment, and a line without = is
  // skipped, which covers section headers. Keys and values are case-sensitive, and a later line
  // overrides an earlier one. The keyword sharpen under post_process sets sharpness to 2 and
  // leaves post_process alone, so its order against a sharpness line decides the result. In the
  // size cases "quality = low\n" is 14 bytes, so 65536 - 14 fill characters reach the cap exactly.
  const SettingsCase cases[] = {
      {"", defaults, ""},
      {"quality=ultra", with([](auto& s) { s.quality = 3; }), ""},
      {"  quality \t=\t ultra \r\n", with([](auto& s) { s.quality = 3; }), ""},
      {"quality = ultra # best ; really\n", with([](auto& s) { s.quality = 3; }), ""},
      {"quality = ultra;comment", with([](auto& s) { s.quality = 3; }), ""},
      {"[video]\njust words\n\n# quality = bogus\nquality = low\n", with([](auto& s) { s.quality = 1; }), ""},
      {"quality = low\nquality = original\n", with([](auto& s) { s.quality = 0; }), ""},
      {"renderer = software\nframe_rate = unlimited\nupscaler = fsr4-int8\nframe_generation = metalfx\n"
       "sharpness = strong\npost_process = crt-full\nwidescreen = on\nfullscreen = off\n",
       with([](auto& s) {
         s.renderer = 1, s.frame_rate = 3, s.upscaler = 4, s.frame_generation = 1;
         s.sharpness = 3, s.post_process = 2, s.widescreen = 1, s.fullscreen = 0;
       }),
       ""},
      {"renderer = d3d12\nframe_rate = 120\nupscaler = metalfx-temporal\n",
       with([](auto& s) { s.renderer = 4, s.frame_rate = 2, s.upscaler = 2; }), ""},
      // The two older keywords of post_process.
      {"sharpness = light\npost_process = sharpen\n", with([](auto& s) { s.sharpness = 2; }), ""},
      {"post_process = sharpen\nsharpness = light\n", with([](auto& s) { s.sharpness = 1; }), ""},
      {"post_process = crt\n", with([](auto& s) { s.post_process = 1; }), ""},
      // Bad lines: the whole file is ignored, earlier good lines included.
      {"widescreen = on\nQuality = ultra\n", defaults, ignored + "unknown video setting: Quality"},
      {"= ultra\n", defaults, ignored + "unknown video setting: "},
      {"renderer = Vulkan\n", defaults, ignored + "invalid video renderer: Vulkan"},
      {"quality =\n", defaults, ignored + "invalid video quality: "},
      {"frame_rate = 144\n", defaults, ignored + "invalid video frame_rate: 144"},
      {"upscaler = dlss\n", defaults, ignored + "invalid video upscaler: dlss"},
      {"frame_generation = on\n", defaults, ignored + "invalid video frame_generation: on"},
      {"sharpness = max\n", defaults, ignored + "invalid video sharpness: max"},
      {"post_process = bloom\n", defaults, ignored + "invalid video post_process: bloom"},
      {"fullscreen = yes\n", defaults, ignored + "invalid video fullscreen: yes"},
      {"widescreen = ON\n", defaults, ignored + "invalid video widescreen: ON"},
      // The size cap: exactly 65536 bytes are read, one more is a bad file.
      {"quality = low\n" + std::string(65536 - 14, '#'), with([](auto& s) { s.quality = 1; }), ""},
      {"quality = low\n" + std::string(65536 - 13, '#'), defaults, ignored + "video.ini too large"},
  };
  fixtures::TempDir dir;
  for (const SettingsCase& c : cases) {
    fixtures::write_text_file(dir / "video.ini", c.text);
    // The constructor does the reading and does not throw on a bad file: it falls back to the
    // defaults and puts the reason into status.
    const VideoSettingsStore store(dir / "video.ini");
    // Only the first 80 characters go into the failure message, since two of the texts are about
    // 64 KB long.
    EXPECT_EQ(store.settings, c.settings) << c.text.substr(0, 80);
    EXPECT_EQ(store.status, c.status) << c.text.substr(0, 80);
    EXPECT_EQ(fixtures::read_text_file(dir / "video.ini"), c.text) << "the file is never rewritten by reading";
  }
}

TEST(VideoSettingsFile, MissingFileOrDeviceGivesDefaultsWithoutWriting) {
  fixtures::TempDir dir;
  // A missing file is no error: the status stays empty, unlike for a path that exists but is not a
  // regular file.
  const VideoSettingsStore store(dir / "video.ini");
  EXPECT_EQ(store.settings, VideoSettings{});
  EXPECT_EQ(store.settings.quality, 2);
  EXPECT_EQ(store.settings.renderer, 0);
  EXPECT_EQ(store.settings.fullscreen, 1);
  EXPECT_EQ(store.status, "");
  EXPECT_FALSE(fs::exists(dir / "video.ini"));
  // An endless device is refused unread instead of filling memory, and so is
  // a directory.
  const VideoSettingsStore zero("/dev/zero");
  EXPECT_EQ(zero.status, "video.ini ignoriert: video.ini is not a regular file");
  const VideoSettingsStore directory(dir.path());
  EXPECT_EQ(directory.settings, VideoSettings{});
  EXPECT_EQ(directory.status, "video.ini ignoriert: video.ini is not a regular file");
}

TEST(VideoSettingsFile, WritesTheEighteenLinesOfTheGoldenFile) {
  fixtures::TempDir dir;
  const VideoSettings s = with([](auto& v) {
    v.quality = 3, v.renderer = 1, v.frame_rate = 2, v.upscaler = 5, v.frame_generation = 2;
    v.sharpness = 2, v.post_process = 1, v.widescreen = 1, v.fullscreen = 0;
  });
  // The directory "nested" does not exist yet, so the write has to create the parent directories
  // itself.
  orvek::write_video_settings(s, dir / "nested" / "video.ini");
  const auto diff = fixtures::find_program("diff");
  // diff is dereferenced below, so the test must stop here if the program was not found.
  ASSERT_TRUE(diff);
  // diff exits with 0 only when both files are identical, so any change to a comment, the order or
  // the spacing of the written file fails here and needs the golden file changed with it.
  const auto result = fixtures::run_program(
      *diff, {std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/golden/video.ini", (dir / "nested" / "video.ini").string()});
  EXPECT_EQ(result.status, 0) << result.out;
  // What is written reads back as written; a renderer outside 1..4 is written as gpu.
  EXPECT_EQ(orvek::read_video_settings(dir / "nested" / "video.ini"), s);
  // 9 comes back as renderer 0, which makes the whole result equal to the defaults.
  orvek::write_video_settings(with([](auto& v) { v.renderer = 9; }), dir / "video.ini");
  EXPECT_EQ(orvek::read_video_settings(dir / "video.ini"), VideoSettings{});
  // The text goes to video.ini.tmp first and is then renamed over the target, so no temporary may
  // be left after a success.
  EXPECT_FALSE(fs::exists(dir / "video.ini.tmp"));
}

TEST(VideoSettingsStore, PersistReportsSavesAndFailuresWithoutThrowing) {
  fixtures::TempDir dir;
  VideoSettingsStore store(dir / "video.ini");
  // The second argument of the setters asks for a save. With true the status tells how the save
  // went; with false the value changes in memory only and the status is cleared, as the frame rate
  // below shows: the file still holds 0.
  store.set_quality(0, true);
  EXPECT_EQ(store.status, "Saved");
  EXPECT_EQ(orvek::read_video_settings(dir / "video.ini").quality, 0);
  store.set_frame_rate(1, false);
  EXPECT_EQ(store.status, "");
  EXPECT_EQ(orvek::read_video_settings(dir / "video.ini").frame_rate, 0);

  // A path whose parent is a file cannot be created; the store keeps the value.
  fixtures::write_text_file(dir / "file", "x");
  VideoSettingsStore blocked(dir / "file" / "video.ini");
  // The new value is kept in memory although the save fails, and the error text of the failed step
  // ends up in status instead of being thrown.
  blocked.set_widescreen(true, true);
  EXPECT_TRUE(blocked.settings.widescreen);
  EXPECT_NE(blocked.status.find("create_directories"), std::string::npos) << blocked.status;

  // A directory in the file's place: the rename fails, nothing else changes.
  fs::create_directories(dir / "taken" / "video.ini" / "inside");
  VideoSettingsStore taken(dir / "taken" / "video.ini");
  taken.set_fullscreen(false, true);
  EXPECT_NE(taken.status.find("rename"), std::string::npos) << taken.status;
  EXPECT_TRUE(fs::is_directory(dir / "taken" / "video.ini" / "inside"));
  EXPECT_FALSE(fs::exists(dir / "taken" / "video.ini.tmp"));

  // No temporary can be opened: its own text.
  fs::create_directories(dir / "tmpdir" / "video.ini.tmp" / "inside");
  VideoSettingsStore no_temporary(dir / "tmpdir" / "video.ini");
  no_temporary.set_quality(1, true);
  EXPECT_EQ(no_temporary.status, "cannot save video settings");

  // An empty path never writes, even when asked to save.
  VideoSettingsStore unsaved{fs::path()};
  unsaved.set_quality(3, true);
  EXPECT_EQ(unsaved.status, "");
  EXPECT_EQ(unsaved.settings.quality, 3);

  // Failed saves are reported through status, but a value out of range is a caller's mistake and
  // throws. Quality runs from 0 to 3.
  EXPECT_THROW(store.set_quality(4, true), std::invalid_argument);
  EXPECT_THROW(store.set_upscaler(-1, true), std::invalid_argument);
}

TEST(VideoSettingsStore, CommandLineOverrideHoldsUntilTheNextSave) {
  fixtures::TempDir dir;
  fixtures::write_text_file(dir / "video.ini", "widescreen = off\n");
  VideoSettingsStore store(dir / "video.ini");
  // This stands for a command line option: the value is set without a save, so the file keeps
  // "off".
  store.set_widescreen(true, false);
  EXPECT_TRUE(store.settings.widescreen);
  EXPECT_EQ(fixtures::read_text_file(dir / "video.ini"), "widescreen = off\n");
  // A save writes all settings and not just the changed one, so saving the quality also puts the
  // widescreen override into the file.
  store.cycle_quality(1, true);
  EXPECT_EQ(orvek::read_video_settings(dir / "video.ini").widescreen, 1);
}

TEST(VideoSettingsStore, SteppingWrapsAndSkipsWhatTheStageCannotDo) {
  VideoSettingsStore s{fs::path()};
  // The four quality values 0..3 form a ring: one step back from 0 gives 3. A step of 5 from 3
  // lands on 0, just as a single step forward does.
  s.settings.quality = 0;
  s.cycle_quality(-1, false);
  EXPECT_EQ(s.settings.quality, 3);
  s.cycle_quality(5, false);
  EXPECT_EQ(s.settings.quality, 0);
  s.settings.frame_rate = 3;
  // A step of 0 counts as a step forward: 3 wraps to 0 instead of staying.
  s.cycle_frame_rate(0, false);
  EXPECT_EQ(s.settings.frame_rate, 0);

  // Without upscaler support only "off" is selectable.
  s.cycle_upscaler(1, false);
  EXPECT_EQ(s.settings.upscaler, 0);
  // The last argument is a bit mask of the upscalers: 56 is 0b111000, bits 3, 4 and 5. Value 0 is
  // offered in any case, which makes the ring 0, 3, 4, 5.
  s.set_capabilities(false, true, false, 2, 56);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    s.cycle_upscaler(1, false);
    seen.push_back(s.settings.upscaler);
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 0}));
  // A current value missing from the list has no position to step from: going back enters at the
  // last entry, 5, and going forward at the first, 0.
  s.settings.upscaler = 1;  // not offered by the mask
  s.cycle_upscaler(-1, false);
  EXPECT_EQ(s.settings.upscaler, 5);
  s.settings.upscaler = 1;
  s.cycle_upscaler(1, false);
  EXPECT_EQ(s.settings.upscaler, 0);

  // Frame generation offers the stage's one kind.
  s.cycle_frame_generation(1, false);
  EXPECT_EQ(s.settings.frame_generation, 0);
  s.set_capabilities(true, true, true, 2, 56);
  s.cycle_frame_generation(1, false);
  EXPECT_EQ(s.settings.frame_generation, 2);
  s.cycle_frame_generation(1, false);
  EXPECT_EQ(s.settings.frame_generation, 0);
  s.cycle_sharpness(-1, false);
  EXPECT_EQ(s.settings.sharpness, 3);
  s.cycle_post_process(-1, false);
  EXPECT_EQ(s.settings.post_process, 2);
  s.cycle_post_process(1, false);
  EXPECT_EQ(s.settings.post_process, 0);
}

TEST(VideoSettingsStore, LabelsAndLists) {
  VideoSettingsStore s{fs::path()};
  EXPECT_EQ(orvek::quality_label(s), "High (filter + 2x SSAA)");
  EXPECT_EQ(orvek::frame_rate_label(s), "30 (game tick)");
  EXPECT_EQ(orvek::sharpness_label(s), "Off");
  // Writing the field directly skips the setters. A chosen value the stage cannot do is kept and
  // its label marked, while the lists below offer only 0.
  s.settings.sharpness = 2;
  EXPECT_EQ(orvek::sharpness_label(s), "Medium (not available)");
  s.settings.upscaler = 3;
  EXPECT_EQ(orvek::upscaler_label(s), "FSR 4 (FP8) (not available)");
  s.settings.frame_generation = 1;
  EXPECT_EQ(orvek::frame_generation_label(s), "MetalFX frame interpolation (not available)");
  s.settings.post_process = 2;
  EXPECT_EQ(orvek::post_process_label(s), "CRT full (mask, bloom) (not available)");
  EXPECT_EQ(orvek::available_upscalers(s), std::vector<std::int32_t>{0});
  EXPECT_EQ(orvek::available_frame_generation(s), std::vector<std::int32_t>{0});
  EXPECT_EQ(orvek::available_sharpness(s), std::vector<std::int32_t>{0});
  EXPECT_EQ(orvek::available_post_process(s), std::vector<std::int32_t>{0});

  // 0b100110 has bits 1, 2 and 5 set. Upscaler 3 is not among them and keeps its mark, while frame
  // generation 1 matches the kind now offered and loses it.
  s.set_capabilities(true, true, true, 1, 0b100110);
  EXPECT_EQ(orvek::sharpness_label(s), "Medium");
  EXPECT_EQ(orvek::upscaler_label(s), "FSR 4 (FP8) (not available)");
  EXPECT_EQ(orvek::frame_generation_label(s), "MetalFX frame interpolation");
  EXPECT_EQ(orvek::available_upscalers(s), (std::vector<std::int32_t>{0, 1, 2, 5}));
  EXPECT_EQ(orvek::available_frame_generation(s), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(orvek::available_sharpness(s), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(orvek::available_post_process(s), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(orvek::upscaler_name(0), "Off (nearest)");
  EXPECT_EQ(orvek::frame_generation_name(2), "FSR frame generation");
  EXPECT_EQ(orvek::post_process_name(1), "CRT light (scanlines)");
  // An unknown value gives an empty name, where the setters would throw.
  EXPECT_EQ(orvek::sharpness_name(9), "");
}

TEST(ApplyVideoSettings, CallsEachHookInOrderWithItsValue) {
  std::vector<std::string> calls;
  orvek::VideoApplyHooks hooks;
  // The three digits are filtering, supersampling and fine_shadows: "131" is filtering on, factor
  // 3 and fine shadows on.
  hooks.configure_raster = [&](const orvek::RasterQuality& q) {
    calls.push_back("raster " + std::to_string(q.filtering) + std::to_string(q.supersampling) +
                    std::to_string(q.fine_shadows));
  };
  hooks.select_renderer = [&](std::int32_t b) { calls.push_back("renderer " + std::to_string(b)); };
  hooks.presentation_settings = [&](const VideoSettings& v) { calls.push_back("stage " + std::to_string(v.upscaler)); };
  hooks.set_present_vsync = [&](bool on) { calls.push_back("vsync " + std::to_string(on)); };
  // projection_aspect is read inside the hook to prove that it is already updated when the hook
  // runs: 0.75 with widescreen, 1.0 without.
  hooks.set_widescreen = [&](bool on) {
    calls.push_back("widescreen " + std::to_string(on) + " aspect " + std::to_string(orvek::projection_aspect));
  };
  hooks.set_window_fullscreen = [&](bool on) { calls.push_back("fullscreen " + std::to_string(on)); };

  // The expected lists fix the order of the calls as well as their values. Vsync is off only for
  // frame_rate 3, unlimited; the rates 0 and 1 used here leave it on.
  const struct {
    VideoSettings settings;
    std::vector<std::string> calls;
  } cases[] = {
      {with([](auto& v) { v.quality = 3, v.renderer = 3, v.frame_rate = 3, v.upscaler = 5, v.widescreen = 1; }),
       {"raster 131", "renderer 3", "stage 5", "vsync 0", "widescreen 1 aspect 0.750000", "fullscreen 1"}},
      {with([](auto& v) { v.quality = 2, v.frame_rate = 1, v.fullscreen = 0; }),
       {"raster 120", "renderer 0", "stage 0", "vsync 1", "widescreen 0 aspect 1.000000", "fullscreen 0"}},
      {with([](auto& v) { v.quality = 1; }),
       {"raster 110", "renderer 0", "stage 0", "vsync 1", "widescreen 0 aspect 1.000000", "fullscreen 1"}},
      {with([](auto& v) { v.quality = 0; }),
       {"raster 010", "renderer 0", "stage 0", "vsync 1", "widescreen 0 aspect 1.000000", "fullscreen 1"}},
  };
  for (const auto& c : cases) {
    // The hooks append to one shared vector, so without this the second case would also see the
    // six calls of the first.
    calls.clear();
    orvek::apply_video_settings(hooks, c.settings);
    EXPECT_EQ(calls, c.calls);
  }
  // A run without a presentation stage or window leaves those hooks empty.
  orvek::apply_video_settings({}, VideoSettings{});
  // projection_aspect is global to the process; resetting it keeps widescreen from leaking into
  // tests that run later.
  orvek::set_projection_aspect(false);
}

}  // namespace

// The ranking screen over the sample tree's wallpapers, font and messages:
// every case judged by ranking_check.py (PIL, ImageMagick AE 0) from the same
// pictures and font pages: the results of mode 0 with their time limits, the
// times of mode 3 in both colours, the rank letters and the rank without
// one, the fade, the system-data messages over black and the notices; then
// the drawing's errors and the wallpaper cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/find_program.h"
#include "fixtures/menu_data.h"
#include "fixtures/png.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_ending.h"
#include "menus/menu_resources.h"
#include "menus/ranking_screen.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

constexpr std::uint32_t kRankingTestBack = 0xFF123456u;  // under the screen, which paints every pixel

// Each test gets its own tree and its own resources, so the wallpaper cache starts fresh and its
// size can be counted exactly.
struct RankingScreen : ::testing::Test {
  fixtures::TempDir dir;
  MenuResources resources;
  void SetUp() override {
    fixtures::write_menu_tree(dir.path());
    resources.load(dir.path(), "");
  }
};

// The results of a main-game clear, fully shown.
SystemSaveState ranking_results() {
  SystemSaveState s;
  // Comes before the assignments, so the values below stand whatever start writes to those fields.
  s.start();
  s.results_shown = true;
  s.results_alpha_copy = 255;
  s.rank = 2;
  // Times count sixtieths of a second: an hour is 60 x 60 x 60 = 216000, and this is one less, the
  // last value before the hour limit.
  s.clear_time = 215999;
  s.save_count = 7;
  s.retry_count = 42;
  return s;
}

std::string ranking_case_json(const std::string& name, const std::string& png, const std::string& error,
                              const SystemSaveState& s) {
  // Strings go in without escaping, so a case name, path or error text must hold no quote or
  // backslash. The notice is read through its methods, not its fields, so the checker gets the
  // values those methods work out.
  std::ostringstream o;
  o << "{\"name\": \"" << name << "\", \"png\": \"" << png << "\", \"error\": \"" << error
    << "\", \"system_type\": " << s.system_message_type << ", \"shown\": " << (s.results_shown ? "true" : "false")
    << ", \"alpha\": " << s.results_alpha_copy << ", \"mode\": " << s.game_mode << ", \"rank\": " << s.rank
    << ", \"clear_time\": " << s.clear_time << ", \"shown_time\": " << s.shown_time << ", \"saves\": " << s.save_count
    << ", \"retries\": " << s.retry_count << ", \"record_kind\": " << s.record_kind
    << ", \"flag75\": " << (s.flag75 ? "true" : "false") << ", \"best_rank\": " << s.best_time_rank
    << ", \"fade\": " << s.previous_fade_value << ", \"notice\": " << s.notice_message()
    << ", \"notice_x\": " << s.notice_x() << ", \"notice_y\": " << s.notice_y()
    << ", \"notice_alpha\": " << s.notice_alpha() << "}";
  return o.str();
}

TEST_F(RankingScreen, EveryCaseMatchesItsReference) {
  const auto compare = fixtures::find_program("compare");
  if (!compare) GTEST_SKIP() << "ImageMagick is not installed";
  // The checker's wallpaper comes straight from the fixture's pixels and not through
  // MenuResources, so a mistake in loading the bundle cannot hide in both pictures.
  const std::vector<fixtures::BundleImage> images = fixtures::sample_ending_wallpaper(fixtures::kSampleFirstEnding);
  std::ostringstream pictures;
  for (std::size_t k = 0; k < images.size(); ++k) {
    const fs::path png = dir / ("wallpaper" + std::to_string(k) + ".png");
    fixtures::write_png(png, images[k].width, images[k].height, images[k].argb);
    pictures << (k ? ", " : "") << "\"" << png.string() << "\"";
  }

  std::ostringstream cases;
  int n = 0;
  const auto add = [&](const std::string& name, const std::function<void(SystemSaveState&)>& set) {
    // Each case starts from a new copy of the results and a newly filled canvas, so nothing
    // carries over from the case before except the shared resources and their cached pictures.
    SystemSaveState s = ranking_results();
    set(s);
    std::vector<std::uint32_t> px(640 * 480, kRankingTestBack);
    MenuCanvas canvas(640, 480, px.data());
    std::string error;
    // A thrown error does not fail the test here. Its text goes into the case beside whatever was
    // drawn, and the checker decides whether that case should have raised it.
    try {
      render_ranking_screen(resources, canvas, s);
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    const std::string png = (dir / (std::to_string(n) + ".png")).string();
    fixtures::write_png(png, 640, 480, px);
    // The number is raised only after it has named the picture. It also leaves out the comma
    // before the first case, and ends as the total that the last check expects.
    cases << (n++ ? ", " : "") << ranking_case_json(name, png, error, s);
  };
  add("mode 0, one hour less a sixtieth", [](SystemSaveState&) {});
  add("mode 0, one hour", [](SystemSaveState& s) { s.clear_time = 216000; });
  add("mode 0, a hundred hours", [](SystemSaveState& s) {
    // 21600005 sixtieths: a hundred hours, where the hours need a third digit, and 5 sixtieths
    // more.
    s.clear_time = 100 * 216000 + 5;
    s.rank = 1;
  });
  add("mode 0, half shown, last rank", [](SystemSaveState& s) {
    s.results_alpha_copy = 120;
    s.rank = 16;
  });
  for (const std::int32_t kind : {0, 1, 2}) {
    add("mode 3, record kind " + std::to_string(kind), [kind](SystemSaveState& s) {
      s.game_mode = 3;
      s.record_kind = kind;
      // 14853 sixtieths, which is 4 minutes, 7 seconds and 33 sixtieths. The other time is 12
      // minutes, 0 seconds and 59 sixtieths, so the two cannot be swapped unnoticed.
      s.clear_time = 4 * 3600 + 7 * 60 + 33;
      s.shown_time = 12 * 3600 + 59;
      s.rank = 8;
      s.best_time_rank = 4;
    });
  }
  add("mode 3, an hour, flag 75, no best rank", [](SystemSaveState& s) {
    s.game_mode = 3;
    s.clear_time = 216000;
    // 216000 + 39 x 60: one hour and 39 seconds, against a clear time of exactly one hour.
    s.shown_time = 218340;
    s.flag75 = true;
    s.best_time_rank = kNoRank;
  });
  add("another mode: the wallpaper alone", [](SystemSaveState& s) { s.game_mode = 1; });
  // Covers a fade below one step, exactly one step, a middle value and the full 255, where
  // rounding or clamping would show.
  for (const float fade : {0.5f, 1.0f, 100.0f, 255.0f})
    add("fade " + std::to_string(fade), [fade](SystemSaveState& s) { s.previous_fade_value = fade; });
  for (const std::int32_t type : {0, 11, 13, 14})
    add("system message " + std::to_string(type) + " over black", [type](SystemSaveState& s) {
      s.results_shown = false;
      s.system_message_type = type;
    });
  add("a notice over the darkened results", [](SystemSaveState& s) {
    // Full fade under the notice: the results are darkened while the notice keeps its own alpha of
    // 200, so the order of the two drawing steps matters.
    s.previous_fade_value = 255;
    s.shown_notice_message = 276;
    s.shown_notice_x = 112;
    s.shown_notice_y = 368;
    s.shown_notice_alpha = 200;
  });
  // The other cases use ranks 1, 2, 4, 8 and 16, each a single bit, or kNoRank for the best rank;
  // 3 sets two bits and matches none of them.
  add("a rank outside the values", [](SystemSaveState& s) { s.rank = 3; });

  const std::string script = std::string(ORVEK_SOURCE_DIR) + "/tests/menus/ranking_check.py";
  std::ostringstream json;
  json << "{\"tree\": \"" << dir.path().string() << "\", \"compare\": \"" << *compare
       << "\", \"background\": " << kRankingTestBack << ", \"pictures\": [" << pictures.str() << "], \"cases\": ["
       << cases.str() << "]}";
  fixtures::write_text_file(dir / "cases.json", json.str());
  const fixtures::ProgramResult judged = fixtures::run_program("/usr/bin/python3", {script, (dir / "cases.json").string()});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
  // The exit status alone would also pass a checker that skipped cases, so its count must equal
  // the 19 added above.
  EXPECT_NE(judged.out.find(std::to_string(n) + " cases, 0 differ"), std::string::npos) << judged.out;
}

TEST_F(RankingScreen, TheWallpaperLoadsOnceAndAFailedLoadIsTriedAgain) {
  std::vector<std::uint32_t> px(640 * 480);
  MenuCanvas canvas(640, 480, px.data());
  SystemSaveState s = ranking_results();
  render_ranking_screen(resources, canvas, s);
  // Drawing fills the cache, and the entry is keyed by the half and the ending's number: 0 for the
  // first half, 277 for the bundle. It is an ASSERT because the next line dereferences the first
  // entry.
  ASSERT_EQ(resources.wallpapers.size(), 1u);
  EXPECT_EQ(resources.wallpapers.begin()->first, (std::pair<std::uint8_t, std::uint32_t>{0, 277}));
  // A second-half ending lies in ITEM2, which the tree lacks.
  s.second_half = true;
  EXPECT_NE(fixtures::error_of([&] { render_ranking_screen(resources, canvas, s); }), "");
  // The failed load must leave no entry behind, or the later draws would find it and never read
  // the bundle again.
  EXPECT_EQ(resources.wallpapers.size(), 1u);
  // A bundle of one picture is refused, and left out of the cache.
  fixtures::write_file(dir / "archives/ITEM2/0277.bin",
                       fixtures::stage_bundle({fixtures::sample_ending_wallpaper(277).front()}));
  EXPECT_EQ(fixtures::error_of([&] { render_ranking_screen(resources, canvas, s); }),
            "ranking wallpaper requires original ITEM2/0277 textures (2)");
  // The same path now holds a full bundle. The draw succeeds with the same resources, so neither
  // earlier failure was remembered, and the first half's entry stays beside the new one.
  fixtures::write_file(dir / "archives/ITEM2/0277.bin", fixtures::stage_bundle(fixtures::sample_ending_wallpaper(277)));
  render_ranking_screen(resources, canvas, s);
  EXPECT_EQ(resources.wallpapers.size(), 2u);
}

}  // namespace

// The end of a game and its movies. RM_0150 clears the game after 20 ticks:
// orvek-runtime saves the system file into an empty saves directory (read
// back by Python), the state dump shows the clear running, and the results
// screen drawn once the count-up is done matches ranking_check.py's reference
// from the wallpaper and the tree's font (ImageMagick AE 0). RM_0160 plays the
// sample mods' movie 1 from tick 5, one picture every second tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "fixtures/find_program.h"
#include "fixtures/png.h"
#include "fixtures/sample_ending.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;

class ClearProcess : public processtest::SampleTreeSuite<> {};

TEST_F(ClearProcess, TheClearSavesTheSystemFileAndShowsTheResults) {
  const fs::path user = dir_->path() / "user";
  const fs::path replay = dir_->path() / "press.txt";
  const fs::path state = dir_->path() / "state.json";
  const fs::path shot = dir_->path() / "results.bmp";
  // The clear at tick 21, nine ticks of scoring, one of pause, eight of
  // saving, 22 of fading in and 45 of waiting: a press at 112 starts the
  // count-up, which ends 21 ticks later.
  fixtures::write_text_file(replay, "112 confirm\n");
  const fixtures::ProgramResult run =
      run_in_game({"--room", "RM_0150.RDX", "--replay", replay.string(), "--frames", "140", "--state",
                   state.string(), "--screenshot", shot.string()});
  ASSERT_EQ(run.status, 0) << run.err;

  const fixtures::ProgramResult saved = fixtures::run_program(
      processtest::kPython,
      {"-c",
       "import struct,sys\n"
       "b=open(sys.argv[1],'rb').read()\n"
       "print(len(b), struct.unpack_from('<I',b,48)[0]==sum(b[:48]), hex(struct.unpack_from('<I',b,4)[0]&0xD))\n",
       (user / "saves" / "system.orvksys").string()});
  EXPECT_EQ(saved.out, "52 True 0xd\n") << saved.err;

  const fixtures::ProgramResult ranking = processtest::read_state(
      "import json,sys\n"
      "r=json.load(open(sys.argv[1]))['ranking']\n"
      "print(r['active'], r['typ_md0'], r['mode_01'], r['ranking'], r['allscore'], r['game_time'])\n",
      state);
  ASSERT_EQ(ranking.status, 0) << ranking.err;
  // Main game, display step; no flags, no item-20 use, no saves: 8250 -
  // 1000 + 1800, rank 2.
  std::istringstream fields(ranking.out);
  std::string active, mode, step, rank, score, time;
  fields >> active >> mode >> step >> rank >> score >> time;
  EXPECT_EQ(active + " " + mode + " " + step + " " + rank + " " + score, "True 0 4 2 9050") << ranking.out;

  const auto compare = fixtures::find_program("compare");
  if (!compare) GTEST_SKIP() << "ImageMagick is not installed";
  const std::vector<fixtures::BundleImage> images = fixtures::sample_ending_wallpaper(fixtures::kSampleFirstEnding);
  std::ostringstream json;
  json << "{\"tree\": \"" << tree().string() << "\", \"compare\": \"" << *compare
       << "\", \"background\": 0, \"pictures\": [";
  for (std::size_t k = 0; k < images.size(); ++k) {
    const fs::path png = dir_->path() / ("wallpaper" + std::to_string(k) + ".png");
    fixtures::write_png(png, images[k].width, images[k].height, images[k].argb);
    json << (k ? ", " : "") << "\"" << png.string() << "\"";
  }
  // The fade in ended at 1, which still darkens by a step.
  json << "], \"cases\": [{\"name\": \"results\", \"png\": \"" << shot.string()
       << "\", \"system_type\": -1, \"shown\": true, \"alpha\": 252, \"mode\": 0, \"rank\": 2, \"clear_time\": " << time
       << ", \"shown_time\": 0, \"saves\": 0, \"retries\": 0, \"record_kind\": 0, \"flag75\": false, \"best_rank\": 0,"
          " \"fade\": 1, \"notice\": -1, \"notice_x\": 0, \"notice_y\": 0, \"notice_alpha\": 0}]}";
  fixtures::write_text_file(dir_->path() / "cases.json", json.str());
  const fixtures::ProgramResult judged = fixtures::run_program(
      processtest::kPython,
      {std::string(ORVEK_SOURCE_DIR) + "/tests/menus/ranking_check.py", (dir_->path() / "cases.json").string()});
  EXPECT_NE(judged.out.find("1 cases, 0 differ"), std::string::npos) << judged.out << judged.err;
}

TEST_F(ClearProcess, TheMovieRoomPlaysTheModsMovie) {
  const fs::path state = dir_->path() / "movie.json";
  const fixtures::ProgramResult run =
      run_in_game({"--mods", (fs::path(ORVEK_SAMPLE_DISC_DIR).parent_path() / "mods").string(), "--room", "RM_0160.RDX",
                   "--frames", "40", "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const fixtures::ProgramResult movie = processtest::read_state(
      "import json,sys\n"
      "s=json.load(open(sys.argv[1]))\n"
      "print(s['movie_active'], s['movie_frame'], s['movie_cancelling'])\n",
      state);
  EXPECT_EQ(movie.out, "True 17 False\n") << movie.err;
}

}  // namespace

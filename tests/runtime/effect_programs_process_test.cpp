// orvek-runtime on the sample tree: RM_0080's dial lock opens at room start
// and turns with the pad; in RM_0100 the ground marks under the player and
// the enemies follow their owners.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_combat_room.h"
#include "fixtures/sample_room_scripts.h"
#include "fixtures/sample_screen_rooms.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// Supplies `dir_` and `run_in_game` from the suite. Each test works in its own subfolder of
// `dir_`, so names used twice, such as `control.txt`, cannot overwrite each other.
class EffectProgramsProcess : public processtest::SampleTreeSuite<> {};

// Puts the script's path ahead of `args`, so the first of `args` reaches the script as the name of
// the check (`dial`, `warp`, `monitor`, `panels`) and the rest as its files, by position. A failed
// check comes back as a non-zero status; callers print both output streams to show why.
ProgramResult screen_rooms_check(const std::vector<std::string>& args) {
  std::vector<std::string> all{std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/screen_rooms_check.py"};
  all.insert(all.end(), args.begin(), args.end());
  return fixtures::run_program(processtest::kPython, all);
}

TEST_F(EffectProgramsProcess, TheDialOfRM0080FollowsThePad) {
  const fs::path folder = dir_->path() / "dial";
  fs::create_directories(folder);
  // Each line is a tick and a command. `dump turned` writes `turned.json` beside this file, and
  // its tick, 24, lies after the last press and within the 30 frames run below.
  fixtures::write_text_file(folder / "control.txt",
                            "10 up\n12 up\n14 right\n16 up\n18 up\n20 up\n24 dump turned\n");
  const fs::path shot = folder / "dial.bmp";
  const ProgramResult run = run_in_game({"--frames", "30", "--room", orvek::room_file_name(fixtures::kSampleDialRoom),
                                         "--control", (folder / "control.txt").string(), "--screenshot", shot.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("gkDrawThermometer"), std::string::npos) << run.out;
  const ProgramResult painted = screen_rooms_check({"dial", shot.string(), (folder / "turned.json").string()});
  EXPECT_EQ(painted.status, 0) << painted.err << painted.out;
  const ProgramResult dial = processtest::read_state(
      "import json, sys\nd = json.load(open(sys.argv[1]))['effect_programs']\nprint(d['dial'], d['pour'])",
      folder / "turned.json");
  ASSERT_EQ(dial.status, 0) << dial.err;
  // The presses traced: two ups bring digit 0 to 2, right moves the cursor to 1, and three ups
  // bring digit 1 to 3, which leaves digit 2 at 0. The comparison is with Python's printed dict,
  // so key order and spelling count too.
  EXPECT_EQ(dial.out, "{'open': True, 'cursor': 1, 'digits': [2, 3, 0]} None\n");
}

TEST_F(EffectProgramsProcess, GroundMarksLieUnderThePlayerAndTheEnemiesOfRM0100) {
  const fs::path folder = dir_->path() / "marks";
  fs::create_directories(folder);
  fixtures::write_text_file(folder / "control.txt", "30 dump marks\n");
  const ProgramResult run =
      run_in_game({"--frames", "32", "--room", orvek::room_file_name(fixtures::kSampleCombatRoom), "--enemy-ai", "on",
                   "--control", (folder / "control.txt").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Checked apart from the status, since a run that ends with 0 may still have printed this note.
  EXPECT_EQ(run.err.find("linked native owner missing"), std::string::npos) << run.err;
  // Every owner (the player, then each enemy) has a live, shown mark of
  // id 1 on the floor (y 0) under it.
  const ProgramResult marks = processtest::read_state(
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "marks = [e for e in d['effects'] if e['id'] == 1 and e['shown']]\n"
      "owners = [d['actor']] + [e['position'] for e in d['enemies']]\n"
      "under = lambda o: any(abs(m['pos'][0] - o[0]) < 0.01 and abs(m['pos'][2] - o[2]) < 0.01 and m['pos'][1] == 0\n"
      "                      for m in marks)\n"
      "print(len(owners), all(under(o) for o in owners))",
      folder / "marks.json");
  ASSERT_EQ(marks.status, 0) << marks.err;
  // The count is part of the check: `all` would also hold with the player as sole owner, so 3
  // proves that two enemies were there to be tested.
  EXPECT_EQ(marks.out, "3 True\n");
}

TEST_F(EffectProgramsProcess, RM1120WavesUnderItsLetterbox) {
  const fs::path folder = dir_->path() / "warp";
  fs::create_directories(folder);
  const std::string room = orvek::room_file_name(fixtures::kSampleScreenWarpRoom);
  // Frame count and thread count both go into the file name, so the five pictures stay apart. The
  // lambda returns a string, which rules out `ASSERT_*` here, as it returns void; a failed run is
  // recorded and the path still returned.
  auto shot = [&](const std::string& frames, const std::string& threads) {
    const fs::path file = folder / ("f" + frames + "-t" + threads + ".bmp");
    const ProgramResult run = run_in_game(
        {"--frames", frames, "--room", room, "--render-threads", threads, "--screenshot", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* note : {"World::draw_fullscreen_render_texture", "PS2_Render_Tex_Sub", "gkDrawThermometer"})
      EXPECT_EQ(run.out.find(note), std::string::npos) << run.out;
    return file.string();
  };
  // Braced lists are evaluated left to right, so the runs happen in the order written: frames 31
  // and 32 with thread setting 0, then frame 31 again with 1, 2 and 8.
  const ProgramResult waved = screen_rooms_check(
      {"warp", shot("31", "0"), shot("32", "0"), shot("31", "1"), shot("31", "2"), shot("31", "8")});
  EXPECT_EQ(waved.status, 0) << waved.err << waved.out;
}

// RM_1140's monitor shows its room's second camera: its first picture comes
// with cut 1; kSampleMonitorTicks later it turns to cut 0.
TEST_F(EffectProgramsProcess, RM1140sMonitorFollowsItsCut) {
  const fs::path folder = dir_->path() / "monitor";
  fs::create_directories(folder);
  const std::string room = orvek::room_file_name(fixtures::kSampleMonitorRoom);
  // Both dumps come from one run of 52 frames, so they show the same monitor at two moments.
  fixtures::write_text_file(folder / "control.txt", "20 dump early\n50 dump late\n");
  const ProgramResult run =
      run_in_game({"--frames", "52", "--room", room, "--control", (folder / "control.txt").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const ProgramResult cuts =
      screen_rooms_check({"monitor", (folder / "early.json").string(), (folder / "late.json").string()});
  EXPECT_EQ(cuts.status, 0) << cuts.err << cuts.out;
}

// RM_1090's three panels come in turn: the grabber's alone, then the
// look-around view with the grabber's hidden, then the pouring puzzle over
// both.
TEST_F(EffectProgramsProcess, RM1090OpensItsPanelsInTurn) {
  const fs::path folder = dir_->path() / "panels";
  fs::create_directories(folder);
  const int ticks = fixtures::kSamplePanelTicks;
  std::vector<std::string> files{"panels"};
  // Stops halfway through each panel's span, away from the changeovers: with 100 ticks a panel, at
  // 50, 150 and 250 frames. Each stop is a fresh run from the room's start.
  for (const int frames : {ticks / 2, ticks + ticks / 2, 2 * ticks + ticks / 2}) {
    const fs::path shot = folder / (std::to_string(frames) + ".bmp"), state = folder / (std::to_string(frames) + ".json");
    const ProgramResult run =
        run_in_game({"--frames", std::to_string(frames), "--room", orvek::room_file_name(fixtures::kSamplePanelRoom),
                     "--screenshot", shot.string(), "--state", state.string()});
    // Ends the test at the first failed run, so the check is not handed files that were never
    // written.
    ASSERT_EQ(run.status, 0) << run.err;
    files.push_back(shot.string());
    files.push_back(state.string());
  }
  const ProgramResult shown = screen_rooms_check(files);
  EXPECT_EQ(shown.status, 0) << shown.err << shown.out;
}

}  // namespace

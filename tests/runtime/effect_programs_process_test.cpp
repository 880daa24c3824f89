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
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

class EffectProgramsProcess : public processtest::SampleTreeSuite<> {};

TEST_F(EffectProgramsProcess, TheDialOfRM0080FollowsThePad) {
  const fs::path folder = dir_->path() / "dial";
  fs::create_directories(folder);
  fixtures::write_text_file(folder / "control.txt",
                            "10 up\n12 up\n14 right\n16 up\n18 up\n20 up\n24 dump turned\n");
  const ProgramResult run = run_in_game({"--frames", "30", "--room", orvek::room_file_name(fixtures::kSampleDialRoom),
                                         "--control", (folder / "control.txt").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const ProgramResult dial = processtest::read_state(
      "import json, sys\nd = json.load(open(sys.argv[1]))['effect_programs']\nprint(d['dial'], d['pour'])",
      folder / "turned.json");
  ASSERT_EQ(dial.status, 0) << dial.err;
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
  EXPECT_EQ(marks.out, "3 True\n");
}

}  // namespace

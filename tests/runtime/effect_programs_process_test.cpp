// orvek-runtime on the sample tree: RM_0080's dial lock opens at room start
// and turns with the pad.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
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

}  // namespace

// orvek-runtime in the sample disc's combat room (sample_combat_room.h),
// whose room start hands player 1 the handgun: a replay holds aim, fires
// twice and keeps aiming at the two enemy-01 groups ahead (the enemy pass on,
// their attacks off). The state dump, read by Python's json module, counts
// the shots, the attack modes and the hits, and the run's report ends with
// one list of combat gaps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/room_source.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_combat_room.h"
#include "fixtures/sample_disc.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;
using fixtures::run_program;

const std::string kRuntime = std::string(ORVEK_BIN_DIR) + "/orvek-runtime";
const std::string kAssets = std::string(ORVEK_BIN_DIR) + "/orvek-assets";

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(CombatProcess, AimedHandgunFiresTwiceAndHitsInTheCombatRoom) {
  fixtures::TempDir dir;
  fixtures::write_sample_disc(dir.path() / "disc");
  const fs::path tree = dir.path() / "tree";
  const ProgramResult exported = run_program(kAssets, {(dir.path() / "disc").string(), tree.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;

  fixtures::write_text_file(dir.path() / "replay.txt",
                            "0 keys aim\n40 keys aim attack\n43 keys aim\n60 keys aim attack\n63 keys aim\n");
  const fs::path state = dir.path() / "state.json";
  const ProgramResult run = run_program(
      kRuntime, {"--data", tree.string(), "--user-dir", (dir.path() / "user").string(), "--headless", "--in-game",
                 "--room", orvek::room_file_name(fixtures::kSampleCombatRoom), "--frames", "90", "--enemy-ai", "on",
                 "--enemy-attacks", "off", "--replay",
                 (dir.path() / "replay.txt").string(), "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 3000);
  EXPECT_EQ(count_of(run.out + run.err, "Combat gaps: "), 1u) << run.out << run.err.substr(0, 3000);

  const ProgramResult json = run_program(
      "/usr/bin/python3", {"-c",
                           "import json, sys\n"
                           "d = json.load(open(sys.argv[1]))\n"
                           "print(d['combat_shots'] >= 2, d['combat_attacks'] >= 1, d['combat_hits'] >= 1, "
                           "d['combat_shots'], d['combat_attacks'], d['combat_hits'])",
                           state.string()});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 15), "True True True ") << json.out << run.err.substr(0, 3000);
}

}  // namespace

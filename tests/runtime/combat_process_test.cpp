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
#include "fixtures/sample_combat_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(CombatProcess, AimedHandgunFiresTwiceAndHitsInTheCombatRoom) {
  fixtures::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(processtest::export_sample_tree(dir.path()));
  const fs::path tree = dir.path() / "tree";

  fixtures::write_text_file(dir.path() / "replay.txt",
                            "0 keys aim\n40 keys aim attack\n43 keys aim\n60 keys aim attack\n63 keys aim\n");
  const fs::path state = dir.path() / "state.json";
  const ProgramResult run = processtest::run_in_game(
      tree, dir.path() / "user",
      {"--room", orvek::room_file_name(fixtures::kSampleCombatRoom), "--frames", "90", "--enemy-ai", "on",
       "--enemy-attacks", "off", "--replay", (dir.path() / "replay.txt").string(), "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 3000);
  EXPECT_EQ(count_of(run.out + run.err, "Combat gaps: "), 1u) << run.out << run.err.substr(0, 3000);

  const ProgramResult json = processtest::read_state(
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "print(d['combat_shots'] >= 2, d['combat_attacks'] >= 1, d['combat_hits'] >= 1, "
      "d['combat_shots'], d['combat_attacks'], d['combat_hits'])",
      state);
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 15), "True True True ") << json.out << run.err.substr(0, 3000);
}

// The gun range (RM_3010): two shots at the wall ahead start spark bursts
// (308), shell casings (0) and smoke puffs (2); the room's fire and smoke
// emitter run from the first tick, the emitter's smoke drifting off.
TEST(CombatProcess, ShotsAtTheGunRangeWallStartSparksCasingsSmokeAndFlashes) {
  fixtures::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(processtest::export_sample_tree(dir.path()));
  const fs::path tree = dir.path() / "tree";
  fixtures::write_text_file(dir.path() / "replay.txt",
                            "0 keys aim\n30 keys aim attack\n33 keys aim\n60 keys aim attack\n63 keys aim\n");
  const fs::path state = dir.path() / "state.json";
  const ProgramResult run = processtest::run_in_game(
      tree, dir.path() / "user",
      {"--room", orvek::room_file_name(fixtures::kSampleGunRangeRoom), "--frames", "120", "--replay",
       (dir.path() / "replay.txt").string(), "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 3000);
  const ProgramResult json = processtest::read_state(
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "s = d['effect_starts']\n"
      "live = [e['id'] for e in d['effects']]\n"
      "print(s.get('308', 0) >= 2, s.get('0', 0) >= 2, s.get('2', 0) >= 1, "
      "218 in live, 181 in live, 182 in live, s, live)",
      state);
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 30), "True True True True True True ") << json.out << run.err.substr(0, 3000);
}

}  // namespace

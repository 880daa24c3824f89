// orvek-runtime as a process in the sample disc's stairs room: held forward
// from the first spawn, which faces the stair foot, starts the climb (traced
// on the error stream) and the state dump shows the player on the floor at
// the stairs' top.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/run_program.h"
#include "fixtures/sample_disc.h"
#include "fixtures/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;
using fixtures::run_program;

const std::string kRuntime = std::string(ORVEK_BIN_DIR) + "/orvek-runtime";
const std::string kAssets = std::string(ORVEK_BIN_DIR) + "/orvek-assets";
const char* const kPython = "/usr/bin/python3";

TEST(StairsProcess, HeldForwardClimbsTheStairs) {
  fixtures::TempDir dir;
  fixtures::write_sample_disc(dir.path() / "disc");
  const fs::path tree = dir.path() / "tree";
  const ProgramResult exported = run_program(kAssets, {(dir.path() / "disc").string(), tree.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;

  fixtures::write_text_file(dir.path() / "replay.txt", "0 keys forward\n");
  const fs::path state = dir.path() / "state.json";
  fixtures::ScopedEnv trace("ORVEK_STAIR_TRACE", "1");
  const ProgramResult run = run_program(
      kRuntime, {"--data", tree.string(), "--user-dir", (dir.path() / "user").string(), "--headless", "--in-game",
                 "--room", "RM_0110.RDX", "--frames", "200", "--replay", (dir.path() / "replay.txt").string(),
                 "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The action check found the stair foot (entry 0 of its kind is the
  // room's own) and started the climb up.
  EXPECT_NE(run.err.find("type=1 floor=0 attr=0 prm0=0 inside=1"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("  -> action=14 matched="), std::string::npos) << run.err;

  const char* const read_player =
      "import json, sys\n"
      "p = json.load(open(sys.argv[1]))['player']\n"
      "print(float(p['y']))";
  const ProgramResult json = run_program(kPython, {"-c", read_player, state.string()});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "16.0\n");
}

}  // namespace

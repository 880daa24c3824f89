// orvek-runtime as a process in the sample disc's environment room, forward
// held from the start: from spawn 0, which faces the stair foot, the climb
// starts (traced on the error stream) and the state dump shows the player on
// the floor at the stairs' top; from spawn 1 the player walks into the plain
// block and ends pushing it ahead.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/scoped_env.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

class PlayerEnvProcess : public processtest::SampleTreeSuite<> {
 protected:
  static void SetUpTestSuite() {
    SampleTreeSuite::SetUpTestSuite();
    fixtures::write_text_file(dir_->path() / "replay.txt", "0 keys forward\n");
  }

  // 200 ticks in RM_0110 from `spawn` with forward held; the run's error
  // stream. The dump's "player" record is read into `player_`.
  ProgramResult run_from(const std::string& spawn) {
    const fs::path state = dir_->path() / ("state-" + spawn + ".json");
    const ProgramResult run =
        processtest::run_in_game(tree(), dir_->path() / ("user" + spawn),
                                 {"--room", "RM_0110.RDX", "--spawn", spawn, "--frames", "200", "--replay",
                                  (dir_->path() / "replay.txt").string(), "--state", state.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    const char* const read_player =
        "import json, sys\n"
        "d = json.load(open(sys.argv[1]))\n"
        "print(float(d['actor'][1]), int(d['motion']), float(d['actor'][2]))";
    const ProgramResult json = processtest::read_state(read_player, state);
    EXPECT_EQ(json.status, 0) << json.err;
    std::istringstream(json.out) >> player_.y >> player_.motion >> player_.z;
    return run;
  }

  struct Player {
    float y = -1, z = 0;
    int motion = -1;
  } player_;
};

TEST_F(PlayerEnvProcess, HeldForwardClimbsTheStairs) {
  fixtures::ScopedEnv trace("ORVEK_STAIR_TRACE", "1");
  const ProgramResult run = run_from("0");
  // The action check found the stair foot and started the climb up.
  EXPECT_NE(run.err.find("type=1 floor=0 attr=0 prm0=0 inside=1"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("  -> action=14 matched="), std::string::npos) << run.err;
  EXPECT_EQ(player_.y, 16.0f);
}

TEST_F(PlayerEnvProcess, HeldForwardPushesTheBlock) {
  run_from("1");
  EXPECT_EQ(player_.motion, 50);  // the push loop
  // The block (its far face at z -18) went ahead of the player, who walked
  // on through the place it stood.
  EXPECT_LT(player_.z, -18.0f - 3.5f);
  EXPECT_EQ(player_.y, 0.0f);
}

}  // namespace

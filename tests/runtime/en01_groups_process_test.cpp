// orvek-runtime with the enemy pass on, in the sample room whose enemy list
// starts with two enemy-01 groups: after two ticks each main work has made
// its upper body, head, two arms and two legs, the first one the room's one
// parent, and every main work has hit points; the state dump, read by
// Python's json module, shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fixtures/run_program.h"
#include "fixtures/sample_disc.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;
using fixtures::run_program;

const std::string kRuntime = std::string(ORVEK_BIN_DIR) + "/orvek-runtime";
const std::string kAssets = std::string(ORVEK_BIN_DIR) + "/orvek-assets";

TEST(En01Groups, StandUpWithTheirPartsAndOneParent) {
  fixtures::TempDir dir;
  fixtures::write_sample_disc(dir.path() / "disc");
  const fs::path tree = dir.path() / "tree";
  const ProgramResult exported = run_program(kAssets, {(dir.path() / "disc").string(), tree.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const fs::path state = dir.path() / "state.json";
  const ProgramResult run =
      run_program(kRuntime, {"--data", tree.string(), "--user-dir", (dir.path() / "user").string(), "--headless",
                             "--in-game", "--frames", "2", "--enemy-ai", "on", "--room", "RM_0000.RDX", "--state",
                             state.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("kein freier Slot"), std::string::npos) << run.out;
  const ProgramResult json = run_program(
      "/usr/bin/python3",
      {"-c",
       "import json, sys, collections\n"
       "d = json.load(open(sys.argv[1]))\n"
       "mains = [e for e in d['enemies'] if e['identity'] == 1]\n"
       "kids = collections.Counter(c['id'] for c in d['enemy_children'])\n"
       "print(len(mains), sorted(kids.items()), all(m['hp'] > 0 for m in mains))",
       state.string()});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "2 [(1, 2), (31, 2), (32, 4), (33, 4), (38, 1)] True\n");
}

}  // namespace

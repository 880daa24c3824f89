// orvek-runtime with the enemy pass on, in two sample rooms: in the room
// whose enemy list starts with two enemy-01 groups, after two ticks each main
// work has made its upper body, head, two arms and two legs, the first one
// the room's one parent, and every main work has hit points (the state dump,
// read by Python's json module, shows it); in the room whose list fills the
// enemy table, the groups find no free slot for their parts and say so.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "assets/room_source.h"
#include "fixtures/enemy_list.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_disc.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;
using fixtures::run_program;

const std::string kRuntime = std::string(ORVEK_BIN_DIR) + "/orvek-runtime";
const std::string kAssets = std::string(ORVEK_BIN_DIR) + "/orvek-assets";

class En01Groups : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<fixtures::TempDir>();
    fixtures::write_sample_disc(dir_->path() / "disc");
    const ProgramResult exported = run_program(kAssets, {(dir_->path() / "disc").string(), tree().string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
  }
  static void TearDownTestSuite() { dir_.reset(); }
  static fs::path tree() { return dir_->path() / "tree"; }

  // Two headless ticks with the enemy pass on; the state dump goes to `state`.
  static ProgramResult run_room(const std::string& room, const fs::path& state) {
    return run_program(kRuntime, {"--data", tree().string(), "--user-dir", (dir_->path() / "user").string(),
                                  "--headless", "--in-game", "--frames", "2", "--enemy-ai", "on", "--room", room,
                                  "--state", state.string()});
  }

  static inline std::unique_ptr<fixtures::TempDir> dir_;
};

TEST_F(En01Groups, StandUpWithTheirPartsAndOneParent) {
  const fs::path state = dir_->path() / "groups.json";
  const ProgramResult run = run_room("RM_0000.RDX", state);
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

TEST_F(En01Groups, AFullTableLeavesNoSlotForTheParts) {
  const fs::path state = dir_->path() / "full.json";
  const ProgramResult run = run_room(orvek::room_file_name(fixtures::kSampleFullEnemyRoom), state);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::size_t gaps = run.out.find("\nEnemy gaps: ");
  ASSERT_NE(gaps, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  en01:child-create kein freier Slot (en01:2817)\n", gaps), std::string::npos) << run.out;
}

}  // namespace

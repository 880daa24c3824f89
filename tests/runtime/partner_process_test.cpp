// orvek-runtime as a process with an npc partner on the sample disc: the
// partner follows player 1 through RM_0010's scripted door into RM_0040, and
// a partner downed by the replay's damage stays down in the start room.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/bytes.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

class PartnerProcess : public processtest::SampleTreeSuite<> {
 protected:
  // The values of the state dump's "player2" object the Python snippet prints.
  static std::string run_partner(const std::string& room, const std::string& frames, const std::string& replay,
                                 const std::string& name) {
    const fs::path d = dir_->path();
    std::vector<std::string> args = {"--room", room, "--frames", frames, "--player2", "npc",
                                     "--state", (d / (name + ".json")).string()};
    if (!replay.empty()) {
      fixtures::write_text_file(d / (name + ".txt"), replay);
      args.push_back("--replay");
      args.push_back((d / (name + ".txt")).string());
    }
    const ProgramResult run = run_in_game(args);
    EXPECT_EQ(run.status, 0) << run.err;
    const char* const read =
        "import json, sys\n"
        "p = json.load(open(sys.argv[1]))['player2']\n"
        "print(p['travel'], p['room_distance'], p['life'], p['decision'], p['room'], p['present'])";
    const ProgramResult json = processtest::read_state(read, d / (name + ".json"));
    EXPECT_EQ(json.status, 0) << json.err;
    return json.out;
  }
};

TEST_F(PartnerProcess, FollowsThroughTheScriptedDoor) {
  const std::string out = run_partner("RM_0010.RDX", "400", "", "door");
  EXPECT_TRUE(out.starts_with("door-follow 0 0 ")) << out;
  EXPECT_TRUE(out.ends_with(" RM_0040.RDX True\n")) << out;
}

TEST_F(PartnerProcess, DamageDownsTheNpcPartner) {
  EXPECT_EQ(run_partner("RM_0000.RDX", "120", "0 player2_damage 200\n", "downed"),
            "initial 0 2 downed RM_0000.RDX True\n");
}

}  // namespace

// The sample tree with the sample mods baked in, as scripts/run.sh makes it:
// its replaced start room is still the start room, so a headless run in the
// game walks forward from the spawn and stays there, and the end-of-run
// report names none of the World, host and bridge stand-ins that are built.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/export_sample.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

const std::string kModBake = std::string(ORVEK_BIN_DIR) + "/orvek-mod-bake";

// The mods are baked into the suite's own tree.
class BakedStartRoom : public processtest::SampleTreeSuite<::testing::Test, true> {
 protected:
  static void SetUpTestSuite() {
    SampleTreeSuite::SetUpTestSuite();
    fixtures::write_sample_mods(dir_->path() / "mods");
    const ProgramResult baked = fixtures::run_program(kModBake, {tree().string(), (dir_->path() / "mods").string()});
    ASSERT_EQ(baked.status, 0) << baked.err;
  }
};

TEST_F(BakedStartRoom, APlayerHoldingForwardWalksOffTheSpawnAndStays) {
  const fs::path replay = dir_->path() / "walk.txt";
  const fs::path state = dir_->path() / "walk.json";
  fixtures::write_text_file(replay, "0 keys forward\n");
  const ProgramResult run =
      run_in_game({"--frames", "120", "--replay", replay.string(), "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The start room's spawn is (0, 0, 5) facing -z; 120 ticks of walking take
  // the player more than 20 units, with the walk clip running on.
  const ProgramResult read = processtest::read_state(
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "print(d['room'], d['room_changes'], d['actor'][2] < -15, d['animation_frame'] != 6 * 65536)\n",
      state);
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "RM_0000.RDX 0 True True\n") << run.out;

  for (const char* built : {"World::update_entity_models", "World::apply_lip_streams", "apply_lip_stream:",
                            "World player-step inputs", "World current floor number", "gkSetEasyDirLight: not",
                            "WorldEntity::part_model", "WorldEntity set flag", "World::mark_npc_entity",
                            "World::mark_item_entity", "WorldEntity item words", "enemy work motion frame",
                            "World::entity_matrix", "World 176-byte record list",
                            "World camera state and request words"})
    EXPECT_EQ((run.out + run.err).find(built), std::string::npos) << built << "\n" << run.out << run.err;
}

}  // namespace

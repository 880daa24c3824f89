// The sample tree with the sample mods baked in, as scripts/run.sh makes it:
// its replaced start room is still the start room, so a headless run in the
// game walks forward from the spawn and stays there, the end-of-run report
// names none of the World, host and bridge stand-ins that are built, and its
// frame is the unbaked tree's (the tree's exported pictures of the start
// room land on the replaced room's triangles by their place).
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
    const ProgramResult shot = run_in_game({"--frames", "3", "--screenshot", unbaked_shot().string()});
    ASSERT_EQ(shot.status, 0) << shot.err;
    fixtures::write_sample_mods(dir_->path() / "mods");
    const ProgramResult baked = fixtures::run_program(kModBake, {tree().string(), (dir_->path() / "mods").string()});
    ASSERT_EQ(baked.status, 0) << baked.err;
  }
  static fs::path unbaked_shot() { return dir_->path() / "unbaked.bmp"; }
};

TEST_F(BakedStartRoom, TheStartRoomLooksAsBeforeTheBake) {
  const fs::path shot = dir_->path() / "baked.bmp";
  const ProgramResult run = run_in_game({"--frames", "3", "--screenshot", shot.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // numpy: the frames are equal, and the floor at the bottom of the frame is
  // the stone tiles' warm grey (red over green over blue) nearly everywhere.
  const ProgramResult judged = fixtures::run_program(
      processtest::kPython,
      {"-c",
       "import sys\n"
       "import numpy as np\n"
       "from PIL import Image\n"
       "a, b = (np.asarray(Image.open(p).convert('RGB')).astype(int) for p in sys.argv[1:3])\n"
       "floor = a[400:]\n"
       "warm = (floor[..., 0] >= floor[..., 1]) & (floor[..., 1] >= floor[..., 2])\n"
       "print(a.shape == b.shape and bool(np.all(a == b)), warm.mean() > 0.9)\n",
       shot.string(), unbaked_shot().string()});
  EXPECT_EQ(judged.status, 0) << judged.err;
  EXPECT_EQ(judged.out, "True True\n");
}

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

// orvek-runtime on the sample tree: the furnished rooms show their own
// floors, walls and props, lit and fogged, and the player standing among
// them. PIL and numpy judge the frames, with the player and without, against
// the pictures in the rooms' files (furnished_room_shots.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_furnished_rooms.h"
#include "fixtures/sample_partner_rooms.h"
#include "fixtures/sample_room_scripts.h"
#include "fixtures/sample_sound.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

class FurnishedRoomsProcess : public processtest::SampleTreeSuite<> {};

TEST_F(FurnishedRoomsProcess, TheDoorDroneAndPartnerRoomsShowTheirOwnFloorsWallsAndPropsAndThePlayer) {
  // Planks and plaster, concrete and tiles, stone and brick. 20 ticks: the
  // door room leaves through its door in its 30th.
  std::vector<std::string> args{std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/furnished_room_shots.py"};
  for (const std::uint32_t index : {fixtures::kSampleDoorRoom, fixtures::kSampleDroneRoom, fixtures::kSamplePartnerRoom}) {
    ASSERT_TRUE(fixtures::is_sample_furnished_room(index)) << index;
    args.push_back((tree() / "rooms" / orvek::room_tree_file_name(index)).string());
    for (const bool player : {true, false}) {
      const fs::path shot = dir_->path() / ("room_" + std::to_string(index) + (player ? "" : "_alone") + ".bmp");
      std::vector<std::string> run_args{"--frames", "20", "--room", orvek::room_file_name(index), "--screenshot",
                                        shot.string()};
      if (!player) run_args.push_back("--no-player");
      const ProgramResult run = run_in_game(run_args);
      ASSERT_EQ(run.status, 0) << run.err;
      args.push_back(shot.string());
    }
  }
  const ProgramResult judged = fixtures::run_program(processtest::kPython, args);
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
}

}  // namespace

// orvek-runtime on every room of the sample disc's exported tree: each room
// is loaded and runs two ticks headless without an error, and the room whose
// enemy list holds one more enemy than the enemy table lists that gap at exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/enemy_list.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_disc.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;
using fixtures::run_program;

const std::string kRuntime = std::string(ORVEK_BIN_DIR) + "/orvek-runtime";
const std::string kAssets = std::string(ORVEK_BIN_DIR) + "/orvek-assets";
// The rooms run in this many groups, so that the groups can run side by side.
constexpr std::uint32_t kGroups = 5;

class SampleRoomsRun : public ::testing::TestWithParam<std::uint32_t> {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<fixtures::TempDir>();
    fixtures::write_sample_disc(dir_->path() / "disc");
    const ProgramResult exported = run_program(kAssets, {(dir_->path() / "disc").string(), tree().string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
  }
  static void TearDownTestSuite() { dir_.reset(); }
  static fs::path tree() { return dir_->path() / "tree"; }

  // Two headless ticks in room `index`, started in the game.
  static ProgramResult run_room(std::uint32_t index) {
    return run_program(kRuntime, {"--data", tree().string(), "--user-dir", (dir_->path() / "user").string(),
                                  "--headless", "--in-game", "--frames", "2", "--room",
                                  orvek::room_file_name(index)});
  }

  static inline std::unique_ptr<fixtures::TempDir> dir_;
};

TEST_P(SampleRoomsRun, EveryRoomRunsTwoTicks) {
  for (std::uint32_t index = GetParam(); index < orvek::room_count(); index += kGroups) {
    const std::string room = orvek::room_file_name(index);
    const ProgramResult run = run_room(index);
    EXPECT_EQ(run.status, 0) << room << "\n" << run.err;
    EXPECT_EQ(run.err.find("Native runtime error"), std::string::npos) << room << "\n" << run.err;
    EXPECT_NE(run.out.find("Rendered 2 frames"), std::string::npos) << room << "\n" << run.out;
    // Only the full room's enemy list overflows the enemy table.
    const bool full = index == fixtures::kSampleFullEnemyRoom;
    const std::string gap = "  eneset:170 ene[128] voll\n";
    if (full) {
      const std::size_t block = run.out.find("\nEnemy gaps: ");
      ASSERT_NE(block, std::string::npos) << room << "\n" << run.out;
      EXPECT_NE(run.out.find(gap, block), std::string::npos) << room << "\n" << run.out;
    } else {
      EXPECT_EQ(run.out.find(gap), std::string::npos) << room << "\n" << run.out;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, SampleRoomsRun, ::testing::Range(0u, kGroups));

}  // namespace

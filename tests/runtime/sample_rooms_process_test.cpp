// orvek-runtime on every room of the sample disc's exported tree: each room
// is loaded and runs two ticks headless without an error, and the room whose
// enemy list holds one more enemy than the enemy table lists that gap at exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/enemy_list.h"
#include "fixtures/sample_showcase_room.h"
#include "fixtures/scoped_env.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// The rooms run in this many groups, so that the groups can run side by side.
constexpr std::uint32_t kGroups = 5;

class SampleRoomsRun : public processtest::SampleTreeSuite<::testing::TestWithParam<std::uint32_t>> {
 protected:
  // Two headless ticks in room `index`, started in the game.
  static ProgramResult run_room(std::uint32_t index) {
    return run_in_game({"--frames", "2", "--room", orvek::room_file_name(index)});
  }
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

// Whether `line` is a whole position trace line: the key word, then
// pos=x,y,z mode=u flg=hex stflg=hex floor=d arn=g arp=g safe=x,z body=d.
bool position_frame_line(const std::string& line) {
  const char* p = line.c_str();
  const auto word = [&p](const char* w) {
    const std::size_t n = std::strlen(w);
    if (std::strncmp(p, w, n) != 0) return false;
    p += n;
    return true;
  };
  const auto number = [&p](int base, bool real) {
    char* end = nullptr;
    if (real) std::strtod(p, &end);
    else std::strtoll(p, &end, base);
    if (end == p) return false;
    p = end;
    return true;
  };
  return word("POSITION_FRAME pos=") && number(10, true) && word(",") && number(10, true) && word(",") &&
         number(10, true) && word(" mode=") && number(10, false) && word(" flg=") && number(16, false) &&
         word(" stflg=") && number(16, false) && word(" floor=") && number(10, false) && word(" arn=") &&
         number(10, true) && word(" arp=") && number(10, true) && word(" safe=") && number(10, true) && word(",") &&
         number(10, true) && word(" body=") && number(10, false) && *p == '\0';
}

TEST_F(SampleRoomsRun, ThePositionTraceWritesOneLinePerTick) {
  EXPECT_TRUE(position_frame_line("POSITION_FRAME pos=1.5,-2,3e+10 mode=258 flg=918 stflg=40000000 floor=-1 "
                                  "arn=0.5 arp=0 safe=3,4 body=1"));
  EXPECT_FALSE(position_frame_line("POSITION_FRAME pos=1.5,-2 mode=258"));
  fixtures::ScopedEnv trace("ORVEK_POSITION_TRACE", "1");
  const ProgramResult run = run_in_game({"--frames", "3", "--room", orvek::room_file_name(0)});
  ASSERT_EQ(run.status, 0) << run.err;
  std::size_t lines = 0;
  std::istringstream err(run.err);
  for (std::string line; std::getline(err, line);) {
    if (!line.starts_with("POSITION_FRAME")) continue;
    ++lines;
    EXPECT_TRUE(position_frame_line(line)) << line;
  }
  EXPECT_EQ(lines, 3u) << run.err;
}

// The camera trace writes a CAMBEFORE and a CAMTRACE line for the room load
// and for every later tick that runs the deferred cut pass (each tick after
// the first, which sets the deferred cut once the world shows its camera).
TEST_F(SampleRoomsRun, TheCameraTraceWritesTwoLinesPerPass) {
  fixtures::ScopedEnv trace("ORVEK_CAM_TRACE", "1");
  constexpr std::size_t kTicks = 3;
  const ProgramResult run = run_in_game({"--frames", std::to_string(kTicks), "--room", orvek::room_file_name(0)});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> camera_lines;
  std::istringstream err(run.err);
  for (std::string line; std::getline(err, line);) {
    if (line.starts_with("CAMBEFORE ") || line.starts_with("CAMTRACE ")) camera_lines.push_back(line);
  }
  ASSERT_EQ(camera_lines.size(), 2 * kTicks) << run.err;
  for (std::size_t i = 0; i < camera_lines.size(); i += 2) {
    // The room load starts from a camera state not yet shown.
    EXPECT_TRUE(camera_lines[i].starts_with(i == 0 ? "CAMBEFORE ready=0 cut=0 " : "CAMBEFORE ready=1 cut=0 "))
        << camera_lines[i];
    EXPECT_TRUE(camera_lines[i + 1].starts_with("CAMTRACE cut=0 fixed=-1 ")) << camera_lines[i + 1];
  }
}

}  // namespace

namespace {

// RM_0020's two tasks apply every world command they issue: the run ends with
// no pending binding and no blocked command, and the one gap is the effect
// no routine draws.
TEST_F(SampleRoomsRun, TheShowcaseRoomAppliesEveryCommand) {
  const std::string room = orvek::room_file_name(fixtures::kSampleShowcaseRoom);
  ASSERT_EQ(room, "RM_0020.RDX");
  const ProgramResult run =
      run_in_game({"--frames", std::to_string(fixtures::kSampleShowcaseTicks + 8), "--room", room});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(" dispatches, 0 pending world bindings, 0 blocked commands.\n"), std::string::npos)
      << run.out << run.err;
  const std::size_t block = run.out.find("\nEnemy gaps: ");
  ASSERT_NE(block, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n  gkEff65535\n", block), std::string::npos) << run.out;
  EXPECT_EQ(run.err.find("Native runtime error"), std::string::npos) << run.err;
}

}  // namespace

// orvek-runtime driven by control files on the sample tree: a file another
// process writes while the run reads it, a file of 100 MiB of bad lines
// (control_file_check.py judges both), a goto that walks player 1 to its
// point and dumps beside the control file, a screenshot of the debug menu,
// the renderer row choosing Direct3D 12, the texture-mods row reloading the
// room in place, and a new game started from the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

class ControlProcess : public processtest::SampleTreeSuite<> {
 protected:
  // A headless run of `frames` ticks on the control file `text`, in the
  // folder `name` under the suite's directory; `in_game` starts in the room.
  static ProgramResult run_control(const std::string& name, const std::string& text, const std::string& frames,
                                   bool in_game = true) {
    const fs::path folder = dir_->path() / name;
    fs::create_directories(folder);
    fixtures::write_text_file(folder / "control.txt", text);
    std::vector<std::string> args{"--data", tree().string(), "--user-dir", (folder / "user").string(), "--headless",
                                  "--frames", frames, "--control", (folder / "control.txt").string()};
    if (in_game) args.push_back("--in-game");
    return fixtures::run_program(processtest::kRuntime, args);
  }
};

TEST_F(ControlProcess, AGrowingFileRunsEachLineAtItsTickAndBadLinesAreBounded) {
  fs::create_directories(dir_->path() / "check");
  const ProgramResult checked =
      fixtures::run_program(processtest::kPython, {std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/control_file_check.py",
                                                   processtest::kRuntime, tree().string(), (dir_->path() / "check").string()});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  std::cout << checked.out;
}

TEST_F(ControlProcess, AGotoWalksPlayerOneThereAndItsFollowUpDumps) {
  const ProgramResult run =
      run_control("goto", "0 position 0 0 -100 0\n1 goto 5 -118 then dump arrived shot\n", "150");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("Control: "), std::string::npos) << run.err;
  const ProgramResult where = processtest::read_state(
      "import json, math, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "x, _, z = d['actor']\n"
      "print(round(math.hypot(x - 5, z + 118) * 10) <= 25, d['motion'])",
      dir_->path() / "goto" / "arrived.json");
  ASSERT_EQ(where.status, 0) << where.err;
  EXPECT_EQ(where.out, "True 0\n") << "arrived within 2.5 while walking";
  // The shot is the frame at that tick: 640 x 480, the room drawn (floor, sky, player).
  const ProgramResult shot = fixtures::run_program(
      processtest::kPython,
      {"-c",
       "import sys\nfrom PIL import Image\nimage = Image.open(sys.argv[1]).convert('RGB')\n"
       "print(image.size, len(set(image.getdata())) > 2)",
       (dir_->path() / "goto" / "arrived.bmp").string()});
  EXPECT_EQ(shot.out, "(640, 480) True\n") << shot.err;
}

TEST_F(ControlProcess, TheDebugMenuOpensFromALineAndHoldsTheGame) {
  const ProgramResult run = run_control(
      "menu", "0 position 0 0 -100 0\n1 keys forward run\n5 debug_key F2\n6 dump open shot\n30 dump later\n", "40");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string read = "import json, sys\nprint(json.load(open(sys.argv[1]))['actor'][2])";
  const ProgramResult open = processtest::read_state(read, dir_->path() / "menu" / "open.json");
  const ProgramResult later = processtest::read_state(read, dir_->path() / "menu" / "later.json");
  EXPECT_EQ(open.out, later.out) << "the world stood still while the menu was open";
  // The overlay's panel covers the frame's middle.
  const ProgramResult shot = fixtures::run_program(
      processtest::kPython, {"-c",
                             "import sys\nfrom PIL import Image\nimage = Image.open(sys.argv[1]).convert('RGB')\n"
                             "print(image.getpixel((320, 30)), image.getpixel((30, 25)))",
                             (dir_->path() / "menu" / "open.bmp").string()});
  EXPECT_EQ(shot.out, "(18, 28, 36) (82, 201, 221)\n") << shot.err;
}

TEST_F(ControlProcess, NewGameLeavesTheTitle) {
  const ProgramResult run = run_control("title", "0 new_game\n3 dump playing\n", "5", false);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\nRM_0000.RDX: "), std::string::npos) << run.out;
  EXPECT_TRUE(fs::is_regular_file(dir_->path() / "title" / "playing.json"));
}

TEST_F(ControlProcess, TheRendererRowSaysWhyDirect3DIsMissingAndKeepsTheChoice) {
  const ProgramResult run =
      run_control("renderer", "1 debug_key F2\n2 debug_select renderer 4\n3 confirm\n4 dump r\n", "8");
  ASSERT_EQ(run.status, 0) << run.err;
  const ProgramResult status = processtest::read_state(
      "import json, sys\nprint(json.load(open(sys.argv[1]))['debug_status'])", dir_->path() / "renderer" / "r.json");
  EXPECT_EQ(status.out, "Renderer: software (d3d12.dll not available) (Saved)\n") << status.err;
  const std::string video = fixtures::read_text_file(dir_->path() / "renderer" / "user" / "video.ini");
  EXPECT_NE(video.find("d3d12"), std::string::npos) << video;
}

TEST_F(ControlProcess, TheTextureModsRowReloadsTheRoomWhereThePlayerStands) {
  const ProgramResult run = run_control(
      "reload", "0 position 30 0 -100 0\n5 debug_key F2\n6 debug_select texture_mods 0\n7 confirm\n8 dump a\n", "10");
  ASSERT_EQ(run.status, 0) << run.err;
  const ProgramResult state = processtest::read_state(
      "import json, sys\nd = json.load(open(sys.argv[1]))\nprint(d['debug_status'], d['actor'])",
      dir_->path() / "reload" / "a.json");
  EXPECT_EQ(state.out, "Texture mods aus: Room reloaded: RM_0000.RDX [30, 0, -100]\n") << state.err;
  std::size_t loads = 0;
  for (std::size_t at = run.out.find("RM_0000.RDX: "); at != std::string::npos; at = run.out.find("RM_0000.RDX: ", at + 1))
    ++loads;
  EXPECT_EQ(loads, 2u) << "the start and the reload: " << run.out;
}

}  // namespace

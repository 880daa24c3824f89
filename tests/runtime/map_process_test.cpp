// The map screen in a whole run of the sample tree: the status screen's MAP
// tab opens it over RM_0000 (player 0's map file, then map 0 floor 0), it
// shows its browse state, and a cancel brings the status screen back.
#include <gtest/gtest.h>

#include <string>

#include "process_support.h"

namespace {

namespace fs = std::filesystem;

class MapProcess : public processtest::SampleTreeSuite<> {};

TEST_F(MapProcess, TheStatusScreensMapTabOpensTheMapAndACancelReturns) {
  const fs::path work = dir_->path() / "map";
  fs::create_directories(work);
  // The inventory, cancel to the tab row (on ITEMS), left to the MAP tab,
  // confirm once the tab's help text has been shown.
  fixtures::write_text_file(work / "control.txt",
                            "5 inventory\n30 cancel\n34 left\n60 confirm\n120 dump shown\n"
                            "130 cancel\n190 dump back\n");
  const fixtures::ProgramResult run = processtest::run_in_game(
      tree(), work / "user",
      {"--room", "RM_0000.RDX", "--frames", "200", "--control", (work / "control.txt").string(), "--state",
       (work / "end.json").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string script =
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "m = d['map']\n"
      "r = m['rendered']\n"
      "print(m['active'], m['status'], m['mode'], m['requested_files'], m['tags'], d['inventory_open'],\n"
      "      r['fills'], r['lines'], r['markers'], r['objects'], r['marker_models'], r['object_geometry'])\n";
  const fixtures::ProgramResult shown = processtest::read_state(script, work / "shown.json");
  // The background and the frame's quads, their lines and grid, the
  // player's and the stairs' markers, the two rooms.
  EXPECT_EQ(shown.out, "True 7 2 [0, 5] [0, 1] False 11 53 2 2 3 2\n") << shown.err << run.err;
  const fixtures::ProgramResult back = processtest::read_state(script, work / "back.json");
  EXPECT_EQ(back.out.substr(0, 24), "False 9 2 [0, 5] [0, 1] ") << back.out << back.err;
  EXPECT_NE(back.out.find(" True "), std::string::npos) << back.out;  // the status screen again
}

}  // namespace

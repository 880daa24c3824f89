// orvek-runtime as a process in RM_0090, the sample room with a file item
// before spawn 0 and a healing item before spawn 1: examining the file
// registers it; examining the healing item asks whether to take it, and the
// answer Yes puts it into the bag.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

class ItemProcess : public processtest::SampleTreeSuite<> {
 protected:
  // Runs RM_0090 from `spawn` for `frames` ticks with the replay and prints
  // `expression` of the state dump.
  static std::string run(const std::string& spawn, const std::string& frames, const std::string& replay,
                         const std::string& name, const std::string& expression) {
    const fs::path d = dir_->path();
    fixtures::write_text_file(d / (name + ".txt"), replay);
    const ProgramResult r = run_in_game({"--room", "RM_0090.RDX", "--spawn", spawn, "--frames", frames, "--state",
                                         (d / (name + ".json")).string(), "--replay", (d / (name + ".txt")).string()});
    EXPECT_EQ(r.status, 0) << r.err;
    const ProgramResult json = processtest::read_state(
        "import json, sys\ns = json.load(open(sys.argv[1]))\nprint(" + expression + ")", d / (name + ".json"));
    EXPECT_EQ(json.status, 0) << json.err;
    return json.out;
  }
};

TEST_F(ItemProcess, ExaminingTheFileItemRegistersItsFile) {
  EXPECT_EQ(run("0", "40", "10 confirm\n", "file", "s['file_flags']"), "9\n");  // file 0 and file 3
}

TEST_F(ItemProcess, TheHealingItemIsTakenOnYes) {
  // The question opens; the first confirm ends its typing, the second picks
  // the highlighted Yes; the last confirm closes the message of the take.
  const std::string items = run("1", "120", "10 confirm\n40 confirm\n60 confirm\n90 confirm\n", "heal",
                                "sorted(w >> 16 for w in s['items'][2:12] if w)");
  EXPECT_NE(items.find("21"), std::string::npos) << items;
}

}  // namespace

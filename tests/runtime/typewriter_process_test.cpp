// The typewriter in whole runs of the sample tree: RM_5000 opens its save
// screen, two confirm lines save into slot 1 (a Python reader typed from the
// format reads the slot: one save counted, one of the two ribbons left), and a
// second run loads that slot from the title's LOAD GAME into RM_5000.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/sample_save_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;

// The value words of `name` in snapshot_image.py's listing.
std::string typewriter_listed(const std::string& listing, const std::string& name) {
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
  return "<absent>";
}

class TypewriterProcess : public processtest::SampleTreeSuite<> {
 protected:
  fs::path work() const { return dir_->path() / "typewriter"; }
  fixtures::ProgramResult run(const std::vector<std::string>& args, const std::string& control) {
    fs::create_directories(work());
    fixtures::write_text_file(work() / "control.txt", control);
    std::vector<std::string> all{"--data", tree().string(), "--user-dir", (work() / "user").string(), "--headless",
                                 "--control", (work() / "control.txt").string()};
    all.insert(all.end(), args.begin(), args.end());
    return fixtures::run_program(processtest::kRuntime, all);
  }
};

TEST_F(TypewriterProcess, ASaveInTheSaveRoomAndItsLoadFromTheTitle) {
  // The save screen opens on tick 12; slot 1 is empty, so "yes" is chosen.
  const fixtures::ProgramResult saved = run({"--in-game", "--room", "RM_5000.RDX", "--frames", "260", "--state",
                                             (work() / "saved.json").string()},
                                            "30 confirm\n34 confirm\n250 dump late\n");
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_NE(saved.out.find("Typewriter: save screen\n"), std::string::npos) << saved.out;
  EXPECT_NE(saved.out.find("Typewriter: game saved in slot 1 (RM_5000.RDX)\n"), std::string::npos) << saved.out;
  const fs::path slot = work() / "user" / "saves" / "save-1.orvksav";
  const fixtures::ProgramResult listed = fixtures::run_program(
      processtest::kPython, {std::string(ORVEK_SOURCE_DIR) + "/tests/session/snapshot_image.py", "read", slot.string()});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(typewriter_listed(listed.out, "crc_ok"), "1");
  EXPECT_EQ(typewriter_listed(listed.out, "save_count"), "1");
  EXPECT_EQ(typewriter_listed(listed.out, "room_name"), "RM_5000.RDX");
  EXPECT_EQ(typewriter_listed(listed.out, "stage"), "5");
  const std::string ribbon_left = std::to_string(31u << 16 | 1);
  const std::string items = " " + typewriter_listed(listed.out, "items") + " ";
  EXPECT_NE(items.find(" " + ribbon_left + " "), std::string::npos) << items;
  // The state after the screen closed: the save counted, the checkpoint
  // taken with it, the screen closed.
  const fixtures::ProgramResult state = processtest::read_state(
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "t = d['typewriter']\n"
      "print(t['active'], t['save_count'], t['checkpoint_save_count'], d['room'])\n",
      work() / "late.json");
  EXPECT_EQ(state.out, "False 1 1 RM_5000.RDX\n") << state.err;

  // From the title: press start, LOAD GAME (the cursor starts on it with a
  // slot in use), then slot 1 and "yes" on the load screen.
  const fixtures::ProgramResult loaded =
      run({"--frames", "300", "--state", (work() / "loaded.json").string()},
          "40 confirm\n70 confirm\n230 confirm\n234 confirm\n290 dump resumed\n");
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_NE(loaded.out.find("Typewriter: load screen\n"), std::string::npos) << loaded.out;
  const fixtures::ProgramResult resumed = processtest::read_state(
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "print(d['room'], d['typewriter']['active'], d['title_active'], d['typewriter']['save_count'])\n",
      work() / "resumed.json");
  EXPECT_EQ(resumed.out, "RM_5000.RDX False False 1\n") << resumed.err << loaded.out << loaded.err;
}

}  // namespace

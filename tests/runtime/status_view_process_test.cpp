// The status screen's 3D views in whole runs of the sample tree, judged with
// PIL: in the gun range (RM_3010) the inventory opens, the handgun's menu
// and Examine show its model in the view under the portrait panel, and
// right turns it; in the start room (RM_0000) cell 2's file item
// lists Use, Examine and Combine, and Use opens the file folder, whose board
// shows in the same place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;

// Counts over the view's rectangle (60, 132) to (412, 328) of a screenshot:
// pixels other than the view's background, the handgun's steel and grip
// browns (any shade), the folder's light manila board, and the picture's
// hash.
constexpr const char* kViewJudge = R"(
import sys, hashlib
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
view = img.crop((60, 132, 412, 328))
px = list(view.getdata())
def greyish(p): return max(p) - min(p) <= 14 and 30 <= p[0] <= 140
def brown(p): return p[0] > p[1] + 12 and p[1] > p[2] + 8
print('model', sum(1 for p in px if p != (16, 16, 16)))
print('steel', sum(1 for p in px if greyish(p)))
print('grip', sum(1 for p in px if brown(p)))
print('board', sum(1 for p in px if brown(p) and p[1] > 60))
print('hash', hashlib.md5(view.tobytes()).hexdigest())
)";

class StatusViewProcess : public processtest::SampleTreeSuite<> {
 protected:
  fs::path work() const { return dir_->path() / "views"; }
  // Runs `room` for `frames` ticks with the control lines; dumps go to work().
  void run(const std::string& room, const std::string& frames, const std::string& control) {
    fs::create_directories(work());
    fixtures::write_text_file(work() / "control.txt", control);
    const fixtures::ProgramResult r =
        run_in_game({"--room", room, "--frames", frames, "--control", (work() / "control.txt").string()});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // The judge's count `name` for dump `dump`'s screenshot.
  static std::string judged(const fs::path& shot, const std::string& name) {
    const fixtures::ProgramResult r = fixtures::run_program(processtest::kPython, {"-c", kViewJudge, shot.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.out.find(name + " ");
    if (at == std::string::npos) return "<absent>";
    return r.out.substr(at + name.size() + 1, r.out.find('\n', at) - at - name.size() - 1);
  }
  std::string state(const std::string& dump, const std::string& expression) const {
    const fixtures::ProgramResult json = processtest::read_state(
        "import json, sys\ns = json.load(open(sys.argv[1]))\nprint(" + expression + ")", work() / (dump + ".json"));
    EXPECT_EQ(json.status, 0) << json.err;
    return json.out;
  }
};

TEST_F(StatusViewProcess, TheExaminedHandgunShowsItsModelAndTurns) {
  // The handgun lies in cell 3, right of where the cursor starts: its menu,
  // down to Examine, confirm; then right.
  run("RM_3010.RDX", "90",
      "5 inventory\n25 right\n30 confirm\n36 down\n40 confirm\n55 dump examined shot\n60 right\n70 dump turned shot\n");
  EXPECT_EQ(state("examined", "s['inventory_open'], s['menu_examining']"), "True True\n");
  const fs::path examined = work() / "examined.bmp", turned = work() / "turned.bmp";
  EXPECT_GT(std::stoi(judged(examined, "model")), 3000) << "the model fills a good part of the view";
  EXPECT_GT(std::stoi(judged(examined, "steel")), 1000) << "the slide's steel";
  EXPECT_GT(std::stoi(judged(examined, "grip")), 200) << "the grip's brown";
  EXPECT_NE(judged(examined, "hash"), judged(turned, "hash")) << "right turns the model";
}

TEST_F(StatusViewProcess, TheFileItemsUseOpensTheFolder) {
  run("RM_0000.RDX", "80", "5 inventory\n40 confirm\n45 dump menu\n50 confirm\n64 dump folder shot\n");
  EXPECT_EQ(state("menu", "s['menu_commands']"), "['Use', 'Examine', 'Combine']\n");
  EXPECT_EQ(state("folder", "s['files_open'], s['file_folder_open']"), "True True\n");
  EXPECT_GT(std::stoi(judged(work() / "folder.bmp", "board")), 1000) << "the folder's board";
}

}  // namespace

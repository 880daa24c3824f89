// The debug menu's "3rd Person" row: its values, the value it shows and the
// result of OK, which switches the shoulder camera and saves the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fixtures/bytes.h"
#include "host_support.h"
#include "runtime/third_person_row.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

// Reads the file as raw bytes, so two reads compare exactly. A file that can't be opened gives an
// empty string, not an error.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ThirdPersonRow, OkSwitchesTheCameraAndSavesIt) {
  struct Case {
    const char* name;
    std::uint8_t enabled_before;
    std::uint32_t value;
    bool blocked;  // the file's place is a non-empty directory: the save fails
    bool no_path;
    std::string result;
    std::uint8_t enabled_after;
  };
  // The value is reduced to 0 or 1 before it is stored: 7 must leave enabled at 1, and the row
  // then shows 1, not 7.
  const Case cases[] = {
      {"on", 0, 1, false, false, "3rd Person: On", 1},
      {"off", 1, 0, false, false, "3rd Person: Off", 0},
      {"any non-zero value is on", 0, 7, false, false, "3rd Person: On", 1},
      {"a failed save is named and the settings are taken", 0, 1, true, false, "3rd Person: On (Save failed)", 1},
      {"no settings path: nothing to save", 0, 1, false, true, "3rd Person: On", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixtures::TempDir dir;
    const fs::path file = dir / "third_person.ini";
    ThirdPersonSettings before;
    before.enabled = c.enabled_before;
    // Written in the no-path case too, so the later comparison with old_text can show that OK left
    // this file alone.
    ThirdPersonCamera::save(file, before);
    const std::string old_text = read_text(file);
    ThirdPersonCamera camera(c.no_path ? fs::path() : file);
    // The constructor takes its settings from the file; with an empty path it starts at 0,
    // whatever the file holds.
    ASSERT_EQ(camera.settings.enabled, c.no_path ? 0 : c.enabled_before);
    if (c.blocked) {
      fs::create_directories(dir / "blocked" / "keep");
      // The path changes only after the constructor has read the good file, so just the save meets
      // the directory.
      camera.path = dir / "blocked";
    }
    EXPECT_EQ(third_person_row_action(camera, c.value), c.result);
    EXPECT_EQ(camera.settings.enabled, c.enabled_after);
    EXPECT_EQ(third_person_row_selection(camera), c.enabled_after);
    if (c.blocked || c.no_path) {
      EXPECT_EQ(read_text(file), old_text);
      // The blocking directory must survive the failed save; in the no-path case it was never
      // made, so false is expected.
      EXPECT_EQ(fs::is_directory(dir / "blocked" / "keep"), c.blocked);
    } else {
      EXPECT_EQ(camera.status, "Saved");
      // Loaded afresh from disk, since camera.settings would hold the new value even if nothing
      // had been written.
      EXPECT_EQ(ThirdPersonCamera::load(file).enabled, c.enabled_after);
    }
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), c.blocked ? 2 : 1);
  }
}

// The registered row reaches the host's camera.
TEST(ThirdPersonRow, TheHostRegistersTheRow) {
  const fixtures::TempDir dir;
  auto host = hosttest::records_host();
  // The camera is replaced after the host is built, so the row has to look it up through the host
  // when called; one bound to an earlier camera would miss this file.
  host->third_person = std::make_unique<ThirdPersonCamera>(dir / "third_person.ini");
  const auto row = std::find_if(host->debug_menu->rows.begin(), host->debug_menu->rows.end(),
                                [](const DebugAction& a) { return a.id == "third_person"; });
  // Stops the test here, because row is dereferenced below.
  ASSERT_NE(row, host->debug_menu->rows.end());
  EXPECT_EQ(row->title, "3rd Person");
  const std::vector<DebugChoice> choices = row->choices();
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].value, 0u);
  EXPECT_EQ(choices[0].label, "Off");
  EXPECT_EQ(choices[1].value, 1u);
  EXPECT_EQ(choices[1].label, "On");
  EXPECT_EQ(row->selection(), 0u);
  EXPECT_EQ(row->action(1), "3rd Person: On");
  EXPECT_EQ(row->selection(), 1u);
  EXPECT_EQ(ThirdPersonCamera::load(dir / "third_person.ini").enabled, 1);
}

}  // namespace

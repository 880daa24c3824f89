// debug.ini: the default file written when missing, every line rule and
// error text, and the size limit.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "runtime/debug_config.h"

namespace {

namespace fs = std::filesystem;
using orvek::DebugConfig;

// Loads small debug.ini files from temporary directories and checks the settings or the error text
// that comes back. The first test starts with no file and follows it through creation, a second
// load and a refused second write. The next runs a table of file texts through one path, and the
// last puts something other than a regular file in the way. Errors are compared as text through
// fixtures::error_of, which gives "(no error)" when nothing was thrown.
constexpr const char* kDefault = "# ORVEK debug menu. SDL key names; change hotkey and restart.\n[debug]\nhotkey = F2\n";

TEST(DebugConfig, AMissingFileIsWrittenWithTheDefaultAndReadBackUnchanged) {
  fixtures::TempDir dir;
  const fs::path path = dir / "user" / "debug.ini";
  const DebugConfig first = orvek::load_debug_config(path);
  EXPECT_EQ(fixtures::read_text_file(path), kDefault);
  // 59 is SDL's scancode for F2; the table below uses 62 for F5 and 75 for PageUp in the same way.
  EXPECT_EQ(first.hotkey, 59u);
  // The _given flags tell a value set by the file from a default: enemy_attacks is true here while
  // its flag is false, because the file names only the hotkey.
  EXPECT_FALSE(first.enemy_grab || first.enemy_grab_given || first.enemy_attacks_given);
  EXPECT_TRUE(first.enemy_attacks);
  const DebugConfig second = orvek::load_debug_config(path);
  EXPECT_EQ(second.hotkey, 59u);
  EXPECT_EQ(fixtures::read_text_file(path), kDefault);
  // The writer refuses an existing file and leaves its text alone, so edited settings are not
  // overwritten.
  EXPECT_EQ(fixtures::error_of([&] { orvek::write_default_debug_config(path); }), "debug.ini already exists");
  EXPECT_EQ(fixtures::read_text_file(path), kDefault);
}

TEST(DebugConfig, FileTextsGiveSettingsOrTheirErrors) {
  // The last two rows sit on either side of the size limit: "[debug]\n" is 8 bytes, so 4096 - 8
  // filler characters make exactly 4096 bytes, which load, and one more makes 4097, which do not.
  // The filler is a single comment line, so only the size can fail.
  const struct {
    std::string text;
    std::string error;  // "(no error)" when it loads
    std::uint32_t hotkey = 59;
    bool grab = false, grab_given = false, attacks = true, attacks_given = false;
  } cases[] = {
      {"[debug]\nhotkey = F2\n", "(no error)", 59},
      {"[debug]\nhotkey = F5\nenemy_grab = on\nenemy_attacks = off\n", "(no error)", 62, true, true, false, true},
      {"  # comment\n\t; comment\n\n[debug]\r\n  enemy_grab=off  \r\n", "(no error)", 59, false, true},
      {"[debug]\nhotkey = PageUp\n", "(no error)", 75},
      {"", "(no error)"},
      {"hotkey = F2\n", "invalid debug.ini setting: hotkey = F2"},
      {"[Debug]\n", "unknown debug.ini section: Debug"},
      {"[ debug ]\n", "unknown debug.ini section:  debug "},
      {"[debug]\nhotkey\n", "invalid debug.ini setting: hotkey"},
      {"[debug]\nhotkey = NoSuchKey\n", "unknown debug hotkey: NoSuchKey"},
      {"[debug]\nhotkey =\n", "unknown debug hotkey: "},
      {"[debug]\nenemy_grab = ON\n", "debug enemy_grab expects on or off"},
      {"[debug]\nenemy_attacks = 0\n", "debug enemy_attacks expects on or off"},
      {"[debug]\nenemy_grab = on\nenemy_grab = off\n", "duplicate debug.ini setting: enemy_grab"},
      {"[debug]\nvolume = 3\n", "unknown debug.ini setting: volume"},
      {"[debug]\n" + std::string(4096 - 8, '#'), "(no error)"},
      {"[debug]\n" + std::string(4096 - 7, '#'), "debug.ini exceeds 4096 bytes"},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    fixtures::write_text_file(dir / "debug.ini", c.text);
    DebugConfig config;
    EXPECT_EQ(fixtures::error_of([&] { config = orvek::load_debug_config(dir / "debug.ini"); }), c.error)
        << c.text.substr(0, 60);
    if (c.error != "(no error)") continue;
    EXPECT_EQ(config.hotkey, c.hotkey) << c.text;
    EXPECT_EQ(config.enemy_grab, c.grab) << c.text;
    EXPECT_EQ(config.enemy_grab_given, c.grab_given) << c.text;
    EXPECT_EQ(config.enemy_attacks, c.attacks) << c.text;
    EXPECT_EQ(config.enemy_attacks_given, c.attacks_given) << c.text;
  }
}

TEST(DebugConfig, FileSystemFailures) {
  fixtures::TempDir dir;
  fixtures::write_text_file(dir / "file", "x");
  // The parent is a file: no directory can be made for the default.
  const std::string blocked = fixtures::error_of([&] { orvek::load_debug_config(dir / "file" / "debug.ini"); });
  // Only the failing operation's name is looked for, since the rest of a file system error's text
  // depends on the platform.
  EXPECT_NE(blocked.find("create_directories"), std::string::npos) << blocked;
  // A directory in the file's place has no size.
  fs::create_directories(dir / "debug.ini");
  const std::string directory = fixtures::error_of([&] { orvek::load_debug_config(dir / "debug.ini"); });
  EXPECT_NE(directory.find("file_size"), std::string::npos) << directory;
  // A device is refused by its size query, never read.
  const std::string device = fixtures::error_of([] { orvek::load_debug_config("/dev/zero"); });
  EXPECT_NE(device.find("file_size"), std::string::npos) << device;
}

}  // namespace

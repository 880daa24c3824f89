// audio.ini: the strict reader, the two-line file and applying a mode.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/run_program.h"
#include "runtime/audio_settings.h"

namespace {

namespace fs = std::filesystem;
using orvek::AudioSettingsStore;

// Each case pairs a file text with the mode and status the constructor must leave. The last of
// repeated keys wins, and one bad line drops the whole file back to stereo, even after a valid
// mono line. Keys and values are case-sensitive. The last two cases sit on the size bound: the
// setting line is 18 bytes, so 65536 - 18 semicolons make exactly 65536 bytes, which is read, and
// one more is refused.
TEST(AudioSettingsFile, FileTextsGiveAModeOrStereoAndTheError) {
  const std::string invalid = "invalid sound_mode (expected stereo or mono)";
  const struct {
    std::string text;
    std::uint32_t mode;
    std::string status;
  } cases[] = {
      {"", 0, ""},
      {"# only comments\n\n; and blanks\n \t\r\n", 0, ""},
      {"sound_mode = mono # the console's mono\n", 1, ""},
      {"sound_mode=mono\r\n", 1, ""},
      {"sound_mode = mono\nsound_mode = stereo\n", 0, ""},
      {"sound_mode = stereo\nsound_mode = mono", 1, ""},
      {"[audio]\nsound_mode = mono\n", 0, "invalid audio setting"},
      {"mono\n", 0, "invalid audio setting"},
      {"sound_mode = mono\nvolume = 3\n", 0, invalid},
      {"sound_mode = Mono\n", 0, invalid},
      {"Sound_mode = mono\n", 0, invalid},
      {"sound_mode =\n", 0, invalid},
      {"sound_mode = mono\n" + std::string(65536 - 18, ';'), 1, ""},
      {"sound_mode = mono\n" + std::string(65536 - 17, ';'), 0, "audio.ini too large"},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    fixtures::write_text_file(dir / "audio.ini", c.text);
    const AudioSettingsStore store(dir / "audio.ini");
    // Only the first 60 characters are printed, as two of the texts are 64 KiB long.
    EXPECT_EQ(store.sound_mode, c.mode) << c.text.substr(0, 60);
    EXPECT_EQ(store.status, c.status) << c.text.substr(0, 60);
  }
  // A file that does not exist means stereo and is not an error.
  const AudioSettingsStore missing(dir / "none.ini");
  EXPECT_EQ(missing.sound_mode, 0u);
  EXPECT_EQ(missing.status, "");
  // A device is refused unread, not read until the bound.
  EXPECT_EQ(AudioSettingsStore("/dev/zero").status, "audio.ini is not a regular file");
}

TEST(AudioSettingsFile, ApplyWritesTheGoldenFileAndReportsFailures) {
  fixtures::TempDir dir;
  // The test never makes the "user" directory, so saving has to create it.
  AudioSettingsStore store(dir / "user" / "audio.ini");
  orvek::apply_audio_settings(store, 1, true);
  EXPECT_EQ(store.status, "Saved");
  EXPECT_EQ(store.sound_mode, 1u);
  const auto diff = fixtures::find_program("diff");
  ASSERT_TRUE(diff);
  const auto result = fixtures::run_program(
      *diff, {std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/golden/audio.ini", (dir / "user" / "audio.ini").string()});
  EXPECT_EQ(result.status, 0) << result.out;

  // With false as the last argument the mode changes in memory only: the earlier "Saved" is
  // cleared and the file still says mono.
  orvek::apply_audio_settings(store, 0, false);
  EXPECT_EQ(store.status, "");
  EXPECT_EQ(fixtures::read_text_file(dir / "user" / "audio.ini"),
            "# Original sound output mode: stereo or mono\nsound_mode = mono\n");
  // A mode above 1 throws before the store changes, so the 0 set above remains.
  EXPECT_THROW(orvek::apply_audio_settings(store, 2, true), std::runtime_error);
  EXPECT_EQ(store.sound_mode, 0u);
  try {
    orvek::apply_audio_settings(store, 2, true);
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "invalid sound mode");
  }

  // The replace fails onto a directory: its own text, the old file stays.
  fs::create_directories(dir / "taken" / "audio.ini" / "inside");
  AudioSettingsStore taken(dir / "taken" / "audio.ini");
  orvek::apply_audio_settings(taken, 1, true);
  EXPECT_EQ(taken.status, "audio settings replace failed");
  EXPECT_EQ(taken.sound_mode, 1u);
  // A directory in the temporary file's place cannot be opened for writing, so this save fails
  // before the replace.
  fs::create_directories(dir / "tmp" / "audio.ini.tmp" / "inside");
  AudioSettingsStore no_temporary(dir / "tmp" / "audio.ini");
  orvek::apply_audio_settings(no_temporary, 1, true);
  EXPECT_EQ(no_temporary.status, "cannot save audio settings");

  // With an empty path the mode is still applied, and the save request reports neither success nor
  // failure.
  AudioSettingsStore unsaved{fs::path()};
  orvek::apply_audio_settings(unsaved, 1, true);
  EXPECT_EQ(unsaved.sound_mode, 1u);
  EXPECT_EQ(unsaved.status, "");
}

}  // namespace

// The files of the user directory when something else stands in their place
// (a pipe nobody writes, a directory, /dev/zero behind a link, a sparse file
// of 10 GiB): every reader answers at once, in its own words, without
// reading it. And a save killed between writing its temporary and the
// rename leaves at most the one temporary the next save takes over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "platform/replace_hook.h"
#include "player/third_person_camera.h"
#include "runtime/audio_settings.h"
#include "runtime/controls_file.h"
#include "runtime/debug_config.h"
#include "runtime/video_settings.h"
#include "session/system_file.h"

namespace {

namespace fs = std::filesystem;

// Puts one of the four stand-ins at path.
enum class SettingsStandIn { pipe, folder, zero_link, sparse };

void stand_in_place(SettingsStandIn kind, const fs::path& path) {
  switch (kind) {
    case SettingsStandIn::pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case SettingsStandIn::folder: fs::create_directory(path); break;
    case SettingsStandIn::zero_link: fs::create_symlink("/dev/zero", path); break;
    case SettingsStandIn::sparse:
      fixtures::write_text_file(path, "");
      fs::resize_file(path, std::uintmax_t{10} << 30);
      break;
  }
}

const char* stand_in_name(SettingsStandIn kind) {
  switch (kind) {
    case SettingsStandIn::pipe: return "a pipe";
    case SettingsStandIn::folder: return "a directory";
    case SettingsStandIn::zero_link: return "a link to /dev/zero";
    case SettingsStandIn::sparse: return "a 10 GiB sparse file";
  }
  return "";
}

std::vector<std::string> settings_dir_entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SettingsFiles, EveryReaderRefusesWhatIsNoSettingsFileAtOnce) {
  // What each reader says; {pipe, directory and device} then the sparse file.
  struct Reader {
    const char* file;
    std::function<std::string(const fs::path&)> read;
    std::string not_regular, too_large;  // a leading '*' only asks that the text contains the rest
  } const readers[] = {
      {"controls.ini", [](const fs::path& p) { return fixtures::error_of([&] { orvek::load_controls_file(p); }); },
       "*file_size", "controls file too large"},
      {"debug.ini", [](const fs::path& p) { return fixtures::error_of([&] { orvek::load_debug_config(p); }); },
       "*file_size", "debug.ini exceeds 4096 bytes"},
      {"video.ini", [](const fs::path& p) { return orvek::VideoSettingsStore(p).status; },
       "video.ini ignoriert: video.ini is not a regular file", "video.ini ignoriert: video.ini too large"},
      {"audio.ini", [](const fs::path& p) { return orvek::AudioSettingsStore(p).status; },
       "audio.ini is not a regular file", "audio.ini too large"},
      {"third_person.ini", [](const fs::path& p) { return orvek::ThirdPersonCamera(p).error; },
       "*third_person settings not a regular file: ", "third_person settings too long"},
      {"system.orvksys",
       [](const fs::path& p) {
         orvek::CONFIGFILE record;
         record.clear_flags = 7;
         const int result = orvek::load_system_file(p.parent_path(), record);
         return std::to_string(result) + (record.clear_flags == 7 ? " untouched" : " changed");
       },
       "0 untouched", "2 untouched"},
  };
  for (const SettingsStandIn kind : {SettingsStandIn::pipe, SettingsStandIn::folder, SettingsStandIn::zero_link, SettingsStandIn::sparse}) {
    for (const Reader& reader : readers) {
      SCOPED_TRACE(std::string(reader.file) + " as " + stand_in_name(kind));
      fixtures::TempDir dir;
      const fs::path path = dir / reader.file;
      stand_in_place(kind, path);
      const auto started = std::chrono::steady_clock::now();
      const std::string said = reader.read(path);
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
      const std::string& expected = kind == SettingsStandIn::sparse ? reader.too_large : reader.not_regular;
      if (expected.front() == '*')
        EXPECT_NE(said.find(expected.substr(1)), std::string::npos) << said;
      else
        EXPECT_EQ(said, expected);
      // Nothing was written in its place either.
      EXPECT_EQ(settings_dir_entries(dir.path()), std::vector<std::string>{reader.file});
    }
  }
}

TEST(SettingsFiles, ControlsErrorsNameTheFile) {
  fixtures::TempDir dir;
  std::string text(orvek::default_controls_text());
  text.replace(text.find("skip = Space"), 12, "skip = Spaceship");
  fixtures::write_text_file(dir / "controls.ini", text);
  EXPECT_EQ(fixtures::error_of([&] { orvek::load_controls_file(dir / "controls.ini"); }),
            "controls.ini line 19: unknown keyboard scancode: Spaceship");
  fixtures::write_text_file(dir / "pad2.ini", "[keyboard]\n");
  EXPECT_EQ(fixtures::error_of([&] { orvek::load_controls_file(dir / "pad2.ini"); }),
            "pad2.ini: missing controls binding: keyboard/forward");
  // The parser keeps its own prefix; only the file's reader names the file.
  EXPECT_EQ(orvek::controls_error_naming_file("a/b.ini", "controls line too long"), "b.ini: controls line too long");
}

// Ends the process at once: the hook stops a save between its write and its rename.
void settings_kill_here() { ::raise(SIGKILL); }

TEST(SettingsFilesDeathTest, ASaveKilledBeforeItsRenameLeavesOnlyWhatTheNextSaveTakesOver) {
  // Forked where it stands, so that the child saves into this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  struct Save {
    const char* file;
    std::function<void(const fs::path&)> save;
    std::vector<std::string> left;  // beside the old file after the kill
  } const saves[] = {
      {"controls.ini", [](const fs::path& p) { orvek::save_controls_file(orvek::default_input_config(), p); },
       {"controls.ini", "controls.ini.tmp"}},
      {"third_person.ini", [](const fs::path& p) { orvek::ThirdPersonCamera::save(p, {}); },
       {"third_person.ini", "third_person.ini.tmp"}},
      {"video.ini", [](const fs::path& p) { orvek::write_video_settings({}, p); }, {"video.ini", "video.ini.tmp"}},
      // A new default debug.ini has no name until it is complete: nothing is left.
      {"debug.ini",
       [](const fs::path& p) {
         fs::remove(p);
         orvek::write_default_debug_config(p);
       },
       {}},
  };
  for (const Save& s : saves) {
    SCOPED_TRACE(s.file);
    fixtures::TempDir dir;
    const fs::path path = dir / s.file;
    fixtures::write_text_file(path, "old\n");
    EXPECT_EXIT(
        {
          orvek::set_replace_hook(settings_kill_here);
          s.save(path);
        },
        testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(settings_dir_entries(dir.path()), s.left);
    if (!s.left.empty()) {
      EXPECT_EQ(fixtures::read_text_file(path), "old\n");
    }
    // The next save takes the temporary over: the file alone remains.
    s.save(path);
    EXPECT_EQ(settings_dir_entries(dir.path()), std::vector<std::string>{s.file});
    EXPECT_NE(fixtures::read_text_file(path), "old\n");
  }
}

}  // namespace

// What a new user meets first, as processes on the sample disc's tree:
// settings files that are no files, a user directory the runtime may not
// write, a headless run stopped by a signal, outputs that are already there,
// no display, and damaged rooms and markers, each answered at once in words
// that say which file or room is at fault.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/scoped_env.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;
using fixtures::run_program;
using processtest::kRuntime;

// Seconds a start-up may take before it counts as blocked; generous, since
// the sanitised build shares the machine with other work.
constexpr auto kFirstRunStartBound = std::chrono::seconds(20);

std::size_t first_run_count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class FirstRunProcess : public processtest::SampleTreeSuite<> {
 protected:
  fixtures::TempDir run_dir;

  // The runtime under `timeout`, so that a start-up that blocks ends the test
  // with status 124 instead of hanging it; `seconds` says how long it took.
  ProgramResult runtime(std::vector<std::string> args, const fs::path& user, double* seconds = nullptr,
                        const fs::path& data = tree()) {
    std::vector<std::string> all{"--kill-after=5", "60", kRuntime, "--data", data.string(), "--user-dir",
                                 user.string()};
    all.insert(all.end(), args.begin(), args.end());
    const auto started = std::chrono::steady_clock::now();
    ProgramResult result = run_program("/usr/bin/timeout", all);
    if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
  }
};

// A pipe without a writer, a directory, /dev/zero behind a link and a sparse
// file of 10 GiB in place of each settings file: the controls and the debug
// file end start-up with their reader's refusal (status 1), the others are
// ignored with their reader's words and the run goes on.
TEST_F(FirstRunProcess, SettingsFilesThatAreNoFilesNeverBlockStartUp) {
  const char* const kinds[] = {"pipe", "directory", "zero link", "sparse"};
  for (const std::string kind : kinds) {
    SCOPED_TRACE(kind);
    const auto place = [&](const fs::path& path) {
      if (kind == "pipe") {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      }
      if (kind == "directory") fs::create_directories(path);
      if (kind == "zero link") fs::create_symlink("/dev/zero", path);
      if (kind == "sparse") {
        fixtures::write_text_file(path, "");
        fs::resize_file(path, std::uintmax_t{10} << 30);
      }
    };
    for (const char* fatal : {"controls.ini", "debug.ini"}) {
      const fs::path user = run_dir / (kind + "-" + fatal);
      fs::create_directories(user);
      place(user / fatal);
      double seconds = 0;
      const ProgramResult run = runtime({"--headless"}, user, &seconds);
      EXPECT_EQ(run.status, 1) << fatal << ": " << run.err;
      EXPECT_LT(seconds, kFirstRunStartBound.count()) << fatal;
      const std::string expected = kind == "sparse" ? (std::string(fatal) == "debug.ini" ? "debug.ini exceeds 4096 bytes"
                                                                                         : "controls file too large")
                                                    : "file_size";
      EXPECT_EQ(run.err.rfind("Native runtime error: ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(expected), std::string::npos) << fatal << ": " << run.err;
    }
    const fs::path user = run_dir / (kind + "-ignored");
    fs::create_directories(user / "saves");
    fixtures::write_text_file(user / "debug.ini", "[debug]\n");
    for (const char* file : {"video.ini", "audio.ini", "third_person.ini", "saves/system.orvksys"}) place(user / file);
    double seconds = 0;
    const ProgramResult run = runtime({"--headless", "--frames", "2"}, user, &seconds);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_LT(seconds, kFirstRunStartBound.count());
    const bool sparse = kind == "sparse";
    EXPECT_NE(run.err.find(sparse ? "Video settings ignored: video.ini ignoriert: video.ini too large\n"
                                  : "Video settings ignored: video.ini ignoriert: video.ini is not a regular file\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(sparse ? "Audio settings ignored: audio.ini too large\n"
                                  : "Audio settings ignored: audio.ini is not a regular file\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(sparse ? "Third-person settings ignored: third_person settings too long\n"
                                  : "Third-person settings ignored: third_person settings not a regular file: " +
                                        (user / "third_person.ini").string() + "\n"),
              std::string::npos)
        << run.err;
    // Only the too large system file is damaged; the others are no system file.
    EXPECT_EQ(first_run_count(run.err, "System data file damaged: "), sparse ? 1u : 0u) << run.err;
    EXPECT_NE(run.out.find("Rendered 2 frames"), std::string::npos);
  }
}

// A user directory the runtime may not write (run as an unprivileged user,
// since root writes anywhere): the default debug.ini cannot be written, which
// is said once, and the game runs with the defaults.
TEST_F(FirstRunProcess, AReadOnlyUserDirectoryStartsAndSaysOnceWhatWasNotWritten) {
  const fs::path user = run_dir / "readonly";
  fs::create_directories(user);
  std::vector<std::string> command;
  if (::geteuid() == 0) {
    // The unprivileged user must reach the programs, the tree and the test's folders.
    for (fs::path p = user; !p.empty() && p != p.root_path(); p = p.parent_path())
      fs::permissions(p, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    for (fs::path p = tree(); !p.empty() && p != p.root_path(); p = p.parent_path())
      fs::permissions(p, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    command = {"--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  fs::permissions(user, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::vector<std::string> args{kRuntime,   "--data",   tree().string(), "--user-dir", user.string(),
                                      "--headless", "--in-game", "--frames",      "100"};
  command.insert(command.end(), args.begin(), args.end());
  const ProgramResult run = ::geteuid() == 0 ? run_program("/usr/bin/setpriv", command)
                                             : run_program(kRuntime, {args.begin() + 1, args.end()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(first_run_count(run.err, "Debug config not written, the defaults apply: cannot create debug.ini: " +
                                  (user / "debug.ini").string() + "\n"),
            1u)
      << run.err;
  EXPECT_NE(run.out.find("Rendered 100 frames"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::is_empty(user));
}

// SIGTERM to a headless run of 10^8 ticks: it stops at the next tick and
// ends as a finished run does, with its statistics, its report and the state
// dump, status 0, and everything it printed.
TEST_F(FirstRunProcess, SigtermEndsAHeadlessRunCleanly) {
  const fs::path state = run_dir / "state.json";
  const fs::path shot = run_dir / "shot.bmp";
  const ProgramResult run = run_program(
      "/usr/bin/timeout", {"--preserve-status", "-s", "TERM", "10", kRuntime, "--data", tree().string(), "--user-dir",
                           (run_dir / "user").string(), "--headless", "--in-game", "--frames", "100000000", "--state",
                           state.string(), "--screenshot", shot.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("RM_0000.RDX: "), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("Headless run stopped by SIGTERM after "), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("\nRendered "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nDraw: content "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nRaster backend: "), std::string::npos) << run.out;
  const ProgramResult dump = processtest::read_state(
      "import json, sys\nd = json.load(open(sys.argv[1]))\nprint(type(d).__name__)\n", state);
  EXPECT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(dump.out, "dict\n");
  // The frame it stopped at is drawn whole: the screenshot shows the room's
  // back colour, its floor and the player, and the statistics count its pixels.
  const ProgramResult colours = run_program(
      processtest::kPython,
      {"-c", "import sys\nb = open(sys.argv[1], 'rb').read()\nprint(len(set(b[54 + i:57 + i] for i in range(0, 640 * 480 * 3, 3))))\n",
       shot.string()});
  EXPECT_GE(std::stoi(colours.out), 3) << colours.err;
  EXPECT_EQ(run.out.find(" 0 visible pixels"), std::string::npos) << run.out;
}

// SIGINT (Ctrl-C) ends it the same way; the state dump is written.
TEST_F(FirstRunProcess, SigintEndsAHeadlessRunCleanly) {
  const fs::path state = run_dir / "state-int.json";
  // The run starts with SIGINT at its default even when these tests were
  // started in the background, which ignores it for everything they start.
  struct sigaction inherited {};
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ASSERT_EQ(::sigaction(SIGINT, &fallback, &inherited), 0);
  const ProgramResult run = run_program(
      "/usr/bin/timeout", {"--preserve-status", "--kill-after=30", "-s", "INT", "5", kRuntime, "--data",
                           tree().string(), "--user-dir", (run_dir / "user").string(), "--headless", "--in-game",
                           "--frames", "100000000", "--state", state.string()});
  ::sigaction(SIGINT, &inherited, nullptr);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Headless run stopped by SIGINT after "), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("\nRendered "), std::string::npos) << run.out;
  EXPECT_TRUE(fs::is_regular_file(state));
}

// A screenshot or state path that is taken is refused before the first tick,
// with the text the end of the run would give, and nothing is touched.
TEST_F(FirstRunProcess, TakenOutputsAreRefusedBeforeTheRun) {
  for (const char* option : {"--state", "--screenshot"}) {
    const fs::path taken = run_dir / (std::string(option).substr(2) + ".old");
    fixtures::write_text_file(taken, "mine\n");
    const ProgramResult run = runtime({"--headless", "--in-game", "--frames", "5", option, taken.string()},
                                      run_dir / "user");
    EXPECT_EQ(run.status, 1) << option;
    EXPECT_EQ(run.err, std::string("Native runtime error: ") +
                           (std::string(option) == "--state" ? "state output already exists" : "screenshot already exists") +
                           "\n");
    EXPECT_EQ(run.out.find("RM_0000.RDX"), std::string::npos) << "no room was loaded: " << run.out;
    EXPECT_EQ(fixtures::read_text_file(taken), "mine\n");
  }
}

// Without a display a windowed run ends at once with SDL's reason, status 1.
TEST_F(FirstRunProcess, NoDisplayEndsStartUpWithSdlsReason) {
  for (const char* display : {":99", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(display ? display : "no DISPLAY");
    const fixtures::ScopedEnv x("DISPLAY", display);
    const fixtures::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    const fixtures::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    double seconds = 0;
    const ProgramResult run = runtime({"--windowed"}, run_dir / "user", &seconds);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_LT(seconds, 5.0);
    EXPECT_NE(run.err.find("Native runtime error: "), std::string::npos) << run.err;
  }
}

// Damaged rooms and markers: the runtime names the room and keeps the
// decoder's text after the name; orvek-native --verify-rooms names every bad
// room and goes on to the end.
TEST_F(FirstRunProcess, RoomErrorsNameTheRoom) {
  const fs::path copy = run_dir / "tree";
  fs::copy(tree(), copy, fs::copy_options::recursive);
  const fs::path rooms = copy / "rooms";
  fs::resize_file(rooms / "RM_0000.RDT", 2000);
  fixtures::Bytes random(5000);
  std::uint32_t seed = 12345;
  for (std::uint8_t& b : random) b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  random[0] = 0, random[1] = 0, random[2] = 0, random[3] = 0x40;  // a version of 2.0: the header is read on
  fixtures::write_file(rooms / "RM_0010.RDT", random);
  fs::remove(rooms / "RM_0020.RDT");

  // The decoder's own texts for the two damaged files.
  const orvek::RoomSource source = orvek::open_room_source(copy);
  const auto decoder_text = [&](std::uint32_t index) {
    try {
      orvek::read_room_file(source, index, 0x4000000);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("(no error)");
  };
  const struct {
    const char* room;
    std::string text;
  } cases[] = {
      {"RM_0000.RDX", "RM_0000.RDT: " + decoder_text(0)},
      {"RM_0010.RDX", "RM_0010.RDT: " + decoder_text(1)},
      {"RM_0020.RDX", "RM_0020.RDT: missing room file"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.text.find("(no error)"), std::string::npos) << c.room;
    const ProgramResult run =
        runtime({"--headless", "--in-game", "--room", c.room}, run_dir / "user", nullptr, copy);
    EXPECT_EQ(run.status, 1) << c.room;
    EXPECT_EQ(run.err, "Native runtime error: " + c.text + "\n") << c.room;
  }

  const ProgramResult verified =
      run_program(std::string(ORVEK_BIN_DIR) + "/orvek-native", {"--verify-rooms", copy.string()});
  EXPECT_EQ(verified.status, 1);
  EXPECT_EQ(verified.err, "Error: RM_0000.RDX: " + decoder_text(0) + "\nError: RM_0010.RDX: " + decoder_text(1) +
                              "\nError: RM_0020.RDX: missing room file\n");
  EXPECT_EQ(first_run_count(verified.out, " decoded bytes, "), 202u);
  EXPECT_NE(verified.out.find("\nDecoded and inspected 202 of 205 rooms ("), std::string::npos);
  EXPECT_TRUE(verified.out.ends_with(" bytes); 3 rooms failed.\n")) << verified.out.substr(verified.out.size() - 200);

  // A marker of another format names the marker and what it says.
  fixtures::write_text_file(copy / "native-data.version", "orvek-assets-7\n");
  const ProgramResult marker = runtime({"--headless"}, run_dir / "user", nullptr, copy);
  EXPECT_EQ(marker.status, 1);
  EXPECT_EQ(marker.err, "Native runtime error: exported native data missing in " + copy.string() +
                            ": run orvek-assets on the extracted disc, or use --preview for archive inspection "
                            "(native-data.version reads \"orvek-assets-7\", this build reads orvek-assets-1)\n");
}

}  // namespace

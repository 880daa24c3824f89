// Durable replace, create-new-file and append-line: what lands on disk, what
// each failure reports, and that no temporary or half-written target remains.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "platform/append_line.h"
#include "platform/create_new_file.h"
#include "platform/durable_replace.h"

namespace {

namespace fs = std::filesystem;
using orvek::FileWriteError;
using orvek::FileWriteStep;

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The step of the FileWriteError the call throws, or nothing.
std::optional<FileWriteStep> failed_step(auto&& call) {
  try {
    call();
  } catch (const FileWriteError& e) {
    return e.step();
  }
  return std::nullopt;
}

TEST(DurableReplace, WritesANewFileAndReplacesAnOldOneLeavingNoTemporary) {
  fixtures::TempDir dir;
  orvek::durable_replace(dir / "video.ini", dir / "video.ini.tmp", "first\n");
  EXPECT_EQ(fixtures::read_text_file(dir / "video.ini"), "first\n");
  orvek::durable_replace(dir / "video.ini", dir / "video.ini.tmp", "");
  EXPECT_EQ(fixtures::read_text_file(dir / "video.ini"), "");
  // A stale temporary from an interrupted run is truncated, not appended to.
  fixtures::write_text_file(dir / "video.ini.tmp", "stale stale stale stale");
  orvek::durable_replace(dir / "video.ini", dir / "video.ini.tmp", "third\n");
  EXPECT_EQ(fixtures::read_text_file(dir / "video.ini"), "third\n");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"video.ini"});
}

TEST(DurableReplace, AFailedOpenOrRenameLeavesTheTargetAndNoTemporary) {
  fixtures::TempDir dir;
  fixtures::write_text_file(dir / "audio.ini", "old\n");
  // The temporary's directory is missing: nothing can be opened.
  EXPECT_EQ(failed_step([&] { orvek::durable_replace(dir / "audio.ini", dir / "gone" / "audio.ini.tmp", "new"); }),
            FileWriteStep::open);
  // A link in the temporary's place is refused instead of written through.
  fs::create_symlink(dir / "audio.ini", dir / "audio.ini.tmp");
  EXPECT_EQ(failed_step([&] { orvek::durable_replace(dir / "audio.ini", dir / "audio.ini.tmp", "new"); }),
            FileWriteStep::open);
  fs::remove(dir / "audio.ini.tmp");
  EXPECT_EQ(fixtures::read_text_file(dir / "audio.ini"), "old\n");
  // A directory with content in the target's place cannot be renamed over.
  fs::create_directories(dir / "busy" / "inside");
  EXPECT_EQ(failed_step([&] { orvek::durable_replace(dir / "busy", dir / "busy.tmp", "new"); }),
            FileWriteStep::replace);
  EXPECT_TRUE(fs::is_directory(dir / "busy" / "inside"));
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"audio.ini", "busy"}));
}

// A write that the file-size limit cuts short: reported as the write step, the
// target keeps its old content and the temporary is gone. Run in a child so
// that the lowered limit does not outlive the test.
TEST(DurableReplace, AFailedWriteKeepsTheOldFile) {
  fixtures::TempDir dir;
  fixtures::write_text_file(dir / "video.ini", "old\n");
  const auto write_past_the_limit = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8, 8};
    setrlimit(RLIMIT_FSIZE, &limit);
    const auto step =
        failed_step([&] { orvek::durable_replace(dir / "video.ini", dir / "video.ini.tmp", std::string(64, 'x')); });
    const bool clean = fixtures::read_text_file(dir / "video.ini") == "old\n" && !fs::exists(dir / "video.ini.tmp");
    std::_Exit(step == FileWriteStep::write && clean ? 0 : 1);
  };
  EXPECT_EXIT(write_past_the_limit(), testing::ExitedWithCode(0), "");
}

TEST(CreateNewFile, CreatesOnceAndNeverOverwrites) {
  fixtures::TempDir dir;
  orvek::create_new_file(dir / "debug.ini", "# default\n");
  EXPECT_EQ(fixtures::read_text_file(dir / "debug.ini"), "# default\n");
  EXPECT_EQ(failed_step([&] { orvek::create_new_file(dir / "debug.ini", "other\n"); }), FileWriteStep::exists);
  EXPECT_EQ(fixtures::read_text_file(dir / "debug.ini"), "# default\n");
  // A dangling link in the target's place counts as existing: nothing is
  // written through it.
  fs::create_symlink(dir / "elsewhere", dir / "controls.ini");
  EXPECT_EQ(failed_step([&] { orvek::create_new_file(dir / "controls.ini", "x"); }), FileWriteStep::exists);
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
  EXPECT_EQ(failed_step([&] { orvek::create_new_file(dir / "gone" / "debug.ini", "x"); }), FileWriteStep::open);
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"controls.ini", "debug.ini"}));
}

TEST(AppendLine, EachLineLandsWholeAtTheEnd) {
  fixtures::TempDir dir;
  orvek::append_line(dir / "runtime-warnings.log", "first");
  {
    orvek::AppendFile log(dir / "runtime-warnings.log");
    log.append_line("second");
    orvek::AppendFile moved = std::move(log);
    moved.append_line("");
  }
  EXPECT_EQ(fixtures::read_text_file(dir / "runtime-warnings.log"), "first\nsecond\n\n");
  EXPECT_EQ(failed_step([&] { orvek::append_line(dir / "gone" / "log", "x"); }), FileWriteStep::open);
}

}  // namespace

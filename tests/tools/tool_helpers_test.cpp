// The worker pool and the tree walk that the data tools share.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "tools/common/job_pool.h"
#include "tools/common/tree_paths.h"
#include "tools/common/tree_writer.h"

namespace fs = std::filesystem;

namespace {

// Each job index has its own counter, so a job that is left out or handed to two workers shows as
// a count other than 1. The worker counts include one worker alone and 7, which does not divide
// 1000 evenly (142 jobs each, 6 over).
TEST(JobPool, RunsEveryJobExactlyOnceOnAnyNumberOfWorkers) {
  for (unsigned workers : {1u, 2u, 7u, 64u}) {
    std::vector<std::atomic<int>> runs(1000);
    const auto error = orvek::run_jobs(runs.size(), workers, [&](std::uint64_t i) { runs[i].fetch_add(1); });
    EXPECT_FALSE(error);
    // ASSERT ends the test at the first wrong counter, so a broken pool does not print up to 1000
    // failures.
    for (const auto& r : runs) ASSERT_EQ(r.load(), 1) << workers << " workers";
  }
}

// Jobs 0 to 9 succeed and every job from 10 up throws, so once the good ones are taken, whatever a
// worker picks next fails.
TEST(JobPool, KeepsTheFirstErrorAndStartsNoFurtherJob) {
  std::atomic<int> started{0};
  const auto error = orvek::run_jobs(10000, 4, [&](std::uint64_t i) {
    started.fetch_add(1);
    if (i >= 10) throw std::runtime_error("job " + std::to_string(i) + " failed");
  });
  ASSERT_TRUE(error);
  // Which failing job is recorded first depends on thread timing, so the number is left open. With
  // position 0, rfind matches only at the start of the text.
  EXPECT_EQ(error->rfind("job ", 0), 0u);
  EXPECT_LT(started.load(), 100);  // the failing jobs stop the rest; only jobs already taken run
}

// FAIL() inside the job turns a call for a job that does not exist into a test failure.
TEST(JobPool, NoJobsNoError) { EXPECT_FALSE(orvek::run_jobs(0, 3, [](std::uint64_t) { FAIL(); })); }

// A leading dot counts here, unlike in std::filesystem, where ".AFS" has no extension. The names
// "." and ".." are the exception and stay whole as stems.
TEST(TreePaths, ExtensionsRunFromTheLastDot) {
  struct Case {
    const char* name;
    const char* extension;
    const char* stem;
  };
  for (const Case& c : std::vector<Case>{{"ITEM1.AFS", ".AFS", "ITEM1"},
                                         {"a.b.tga", ".tga", "a.b"},
                                         {".AFS", ".AFS", ""},
                                         {"..AFS", ".AFS", "."},
                                         {"...AFS", ".AFS", ".."},
                                         {"noext", "", "noext"},
                                         {".", "", "."},
                                         {"..", "", ".."}}) {
    EXPECT_EQ(orvek::name_extension(c.name), c.extension) << c.name;
    EXPECT_EQ(orvek::name_stem(c.name), c.stem) << c.name;
  }
}

TEST(TreePaths, OnlyPlainRelativePathsPass) {
  EXPECT_NO_THROW(orvek::require_plain_relative("files/DATA/x.bin"));
  // "files/../x" would stay inside the root and is refused all the same: the rule looks at the
  // parts of the path, not at where it ends up.
  for (const char* bad : {"", ".", "/etc/passwd", "files/../x", "a/./b", "..", "a/"})
    EXPECT_THROW(orvek::require_plain_relative(bad), std::runtime_error) << bad;
}

TEST(TreePaths, TheWalkNamesEntriesByTheirListedNamesAndSkipsLinkedDirectories) {
  fixtures::TempDir dir;
  fixtures::write_text_file(dir / "root/a/b/file.txt", "x");
  fixtures::write_text_file(dir / "root/top.txt", "y");
  fixtures::write_text_file(dir / "outside/secret.txt", "z");
  // If the walk followed this link, "a/linkdir/secret.txt" would turn up in the seen map and break
  // the comparison.
  fs::create_directory_symlink(dir / "outside", dir / "root/a/linkdir");
  fs::create_symlink(dir / "outside/secret.txt", dir / "root/linkfile.txt");
  std::map<std::string, std::string> seen;  // relative path -> kind
  orvek::walk_tree(dir / "root", [&](const orvek::WalkEntry& e) {
    // The type is that of a link's target, so a link to a file gives "file" here and is told apart
    // by is_link alone.
    std::string kind = e.type == fs::file_type::directory ? "dir" : e.type == fs::file_type::regular ? "file" : "other";
    if (e.is_link) kind += "-link";
    seen[e.relative.generic_string()] = kind;
    // Every entry asks to descend, the linked directory too, so it is the walk itself that stays
    // out of it.
    return orvek::WalkStep::descend;
  });
  const std::map<std::string, std::string> expected{{"a", "dir"},           {"a/b", "dir"},
                                                    {"a/b/file.txt", "file"}, {"a/linkdir", "dir-link"},
                                                    {"top.txt", "file"},    {"linkfile.txt", "file-link"}};
  EXPECT_EQ(seen, expected);
}

TEST(TreePaths, ASkippedDirectoryIsNotEntered) {
  fixtures::TempDir dir;
  fixtures::write_text_file(dir / "root/hd/x.tga", "x");
  fixtures::write_text_file(dir / "root/keep/y.tga", "y");
  std::vector<std::string> seen;
  orvek::walk_tree(dir / "root", [&](const orvek::WalkEntry& e) {
    seen.push_back(e.relative.generic_string());
    return e.relative == "hd" ? orvek::WalkStep::skip : orvek::WalkStep::descend;
  });
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"hd", "keep", "keep/y.tga"}));
}

TEST(TreePaths, WritesFollowTheTreesOwnLinkedDirectories) {
  // A tree whose textures/rooms lives elsewhere and is linked back: writes
  // land behind the link; a name that leaves the tree is still refused.
  fixtures::TempDir dir;
  fs::create_directories(dir / "tree/textures");
  fs::create_directories(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", dir / "tree/textures/rooms");
  const orvek::Bytes bytes{1, 2, 3};
  // Only the link's target exists so far; the RM_0000 folder below it has to be made by the write.
  orvek::write_tree_asset(dir / "tree", "textures/rooms/RM_0000/0000.tga", bytes);
  EXPECT_TRUE(fs::is_regular_file(dir / "elsewhere/RM_0000/0000.tga"));
  EXPECT_TRUE(fs::is_symlink(dir / "tree/textures/rooms")) << "the link stays a link";
  // The second name passes through the link and then climbs three levels from a depth of two, so
  // by its text it ends one level above the tree.
  for (const char* name : {"../escape.tga", "textures/rooms/../../../escape.tga", "/tmp/escape.tga"}) {
    try {
      orvek::write_tree_asset(dir / "tree", name, bytes);
      ADD_FAILURE() << name << ": no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("path leaves the tree: ") + name);
    }
  }
  // By their text the two climbing names lead here, next to the tree, so a write made before the
  // refusal would show.
  EXPECT_FALSE(fs::exists(dir / "escape.tga"));
}

}  // namespace

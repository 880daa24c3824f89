// The sample-disc builder's command line: an option is never taken for a
// directory to write the disc into.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/run_program.h"
#include "tree_files.h"

namespace fs = std::filesystem;

namespace {

// Runs the builder with options and wrong argument counts, and expects the usage on standard
// output and no files written. "--help" succeeds wherever it stands; other options give 2.
const std::string kDiscUsage = "usage: make-sample-disc <new-directory> [<new-mods-directory>]\n";

TEST(MakeSampleDisc, OptionsPrintTheUsage) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"--help"}, 0}, {{"-h"}, 2}, {{"--version"}, 2}, {{"-"}, 2}, {{"new-disc", "--help"}, 0}, {{}, 2},
      {{"a", "b", "c"}, 2},
  };
  for (const Case& c : cases) {
    const auto r = fixtures::run_program(tooltest::tool("make-sample-disc"), c.args);
    // An empty argument list has no args[0], so it gets its own label.
    const std::string what = c.args.empty() ? std::string("no arguments") : c.args[0];
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.out, kDiscUsage) << what;
    EXPECT_EQ(r.err, "") << what;
    // Relative names resolve against the working directory, so a disc written there would be
    // found.
    for (const std::string& arg : c.args) EXPECT_FALSE(fs::exists(arg)) << arg << " was written";
  }
}

}  // namespace

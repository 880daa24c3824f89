// Choosing the user-data directory: --user-dir, a development checkout beside
// the data tree, or the platform's directory from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/scoped_env.h"
#include "session/user_data.h"

namespace {

namespace fs = std::filesystem;

using fixtures::ScopedEnv;

// The checkout holds .git, so the lookup alone would choose it, and both variables are unset, so
// the platform directory would fail. The given path still comes back as it was passed, relative
// and not created, with development false.
TEST(UserDataPaths, UserDirWinsOverEverything) {
  fixtures::TempDir dir;
  fs::create_directories(dir / "checkout" / ".git");
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", nullptr);
  const orvek::UserDataPaths paths = orvek::user_data_paths("given/dir", dir / "checkout" / "data");
  EXPECT_EQ(paths.directory, "given/dir");
  EXPECT_FALSE(paths.development);
}

TEST(UserDataPaths, ADevelopmentCheckoutKeepsItsDataBesideTheTree) {
  fixtures::TempDir dir;
  // Set so that the cases without a valid marker have a known fallback, /xdg/orvek.
  ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
  const struct {
    const char* marker;  // created in the checkout; null: none
    bool as_directory;
    bool development;
  } cases[] = {
      {".git", true, true},
      {".git", false, true},  // a worktree's .git is a file
      {".orvek-dev", false, true},
      {nullptr, false, false},
      {".GIT", true, false},
  };
  for (const auto& c : cases) {
    const fs::path checkout = dir / "checkout";
    // Starts each case from an empty checkout. A .git left by the case before would make the null
    // case a development tree, and a directory of that name would block writing the file.
    fs::remove_all(checkout);
    fs::create_directories(checkout / "data");
    if (c.marker) {
      if (c.as_directory) fs::create_directories(checkout / c.marker);
      else fixtures::write_text_file(checkout / c.marker, "");
    }
    EXPECT_EQ(orvek::is_development_tree(checkout / "data"), c.development) << (c.marker ? c.marker : "-");
    const orvek::UserDataPaths paths = orvek::user_data_paths({}, checkout / "data");
    EXPECT_EQ(paths.development, c.development);
    EXPECT_EQ(paths.directory, c.development ? checkout : fs::path("/xdg/orvek"));
  }
  // A trailing separator names the same data root.
  fs::create_directories(dir / "checkout" / ".git");
  // The separator leaves the path with an empty last component, so its plain parent would be
  // checkout/data instead of checkout.
  EXPECT_EQ(orvek::user_data_paths({}, (dir / "checkout" / "data").string() + "/").directory, dir / "checkout");
  // A relative root is made absolute against the working directory.
  const fs::path cwd = fs::current_path();
  // The working directory belongs to the whole process, so it is put back before the checks; the
  // lookup runs while it is still the checkout.
  fs::current_path(dir / "checkout");
  const orvek::UserDataPaths relative = orvek::user_data_paths({}, "data");
  fs::current_path(cwd);
  EXPECT_TRUE(relative.development);
  EXPECT_EQ(relative.directory, dir / "checkout");
}

// No marker lies beside this data root, so the environment decides: XDG_DATA_HOME wins when both
// are set, HOME gets .local/share added, and with neither the lookup throws instead of guessing.
TEST(UserDataPaths, ThePlatformDirectoryFollowsTheEnvironment) {
  fixtures::TempDir dir;
  fs::create_directories(dir / "install" / "data");
  const fs::path root = dir / "install" / "data";
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(orvek::user_data_paths({}, root).directory, "/xdg/orvek");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(orvek::user_data_paths({}, root).directory, "/home/u/.local/share/orvek");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(fixtures::error_of([&] { orvek::user_data_paths({}, root); }),
              "cannot locate the user-data directory (XDG_DATA_HOME/HOME unset)");
  }
}

}  // namespace

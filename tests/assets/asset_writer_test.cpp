/*
 * Checks that write_new_asset creates files with any missing parent directories and leaves
 * existing entries alone. Written files are read back through read_asset, and refusals are
 * compared by text or by the path in the exception. The tests work in temporary directories, one
 * of them by changing the process's current directory for a moment.
 */
#include "assets/asset_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "fixtures/expect.h"
#include "fixtures/bytes.h"

namespace {

using fixtures::Bytes;

using fixtures::error_of;

// The limit is 1 MiB, so a test that writes more than that would fail here on reading back.
Bytes file_bytes(const std::filesystem::path& p) { return orvek::read_asset(p, 1 << 20); }

TEST(WriteNewAsset, CreatesMissingDirectories) {
  fixtures::TempDir dir;
  const auto path = dir / "a/b/c/0001.bin";
  orvek::write_new_asset(path, {1, 2, 3});
  EXPECT_EQ(file_bytes(path), (Bytes{1, 2, 3}));
}

TEST(WriteNewAsset, EmptyVectorMakesEmptyFile) {
  fixtures::TempDir dir;
  orvek::write_new_asset(dir / "empty.bin", {});
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "empty.bin"));
  EXPECT_EQ(std::filesystem::file_size(dir / "empty.bin"), 0u);
}

TEST(WriteNewAsset, NeverReplacesAnything) {
  fixtures::TempDir dir;
  const auto file = dir / "x.bin";
  orvek::write_new_asset(file, {1});
  // The second write differs in both length and content, so truncating or overwriting the file
  // would show in the check that follows.
  EXPECT_EQ(error_of([&] { orvek::write_new_asset(file, {2, 2}); }), "asset output already exists: " + file.string());
  EXPECT_EQ(file_bytes(file), (Bytes{1}));

  std::filesystem::create_directory(dir / "d");
  EXPECT_EQ(error_of([&] { orvek::write_new_asset(dir / "d", {2}); }),
            "asset output already exists: " + (dir / "d").string());

  // A dangling link counts as an existing entry: nothing is written through it.
  std::filesystem::create_symlink(dir / "target.bin", dir / "link.bin");
  EXPECT_EQ(error_of([&] { orvek::write_new_asset(dir / "link.bin", {2}); }),
            "asset output already exists: " + (dir / "link.bin").string());
  // The target itself is checked, since opening the link for writing could have created it.
  EXPECT_FALSE(std::filesystem::exists(dir / "target.bin"));
}

TEST(WriteNewAsset, MessagesNameThePathAsGiven) {
  fixtures::TempDir dir;
  const auto old = std::filesystem::current_path();
  // The current directory belongs to the whole process. It is put back before the comparison and
  // before the temporary directory is cleaned up, so later tests do not run from a removed
  // directory.
  std::filesystem::current_path(dir.path());
  orvek::write_new_asset("rel/one.bin", {1});
  const std::string error = error_of([&] { orvek::write_new_asset("rel/one.bin", {1}); });
  std::filesystem::current_path(old);
  EXPECT_EQ(error, "asset output already exists: rel/one.bin");
}

TEST(WriteNewAsset, ParentThatIsAFile) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "plain", {0});
  try {
    orvek::write_new_asset(dir / "plain/child.bin", {1});
    FAIL() << "no error";
  } catch (const std::filesystem::filesystem_error& e) {
    EXPECT_NE(std::string(e.what()).find("create_directories"), std::string::npos) << e.what();
    // The exception names the parent that could not serve as a directory, not the child file that
    // was asked for.
    EXPECT_EQ(e.path1(), dir / "plain");
  }
}

}  // namespace

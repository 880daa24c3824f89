// Reading a file of the user directory: what is there decides, before a byte
// is read, whether it is read at all. A pipe without a writer, a directory, a
// device behind a link and a sparse file of 10 GiB are each refused at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "fixtures/bytes.h"
#include "platform/user_file.h"

namespace {

namespace fs = std::filesystem;
using orvek::UserFileStatus;

TEST(UserFile, WhatIsThereDecidesBeforeAnythingIsRead) {
  fixtures::TempDir dir;
  fixtures::write_text_file(dir / "plain.ini", "a = 1\n");
  // The reads below pass a limit of 64 bytes, and the limit is inclusive: 64 bytes are read whole,
  // 65 are too large and give no text at all.
  fixtures::write_text_file(dir / "exact.ini", std::string(64, 'x'));
  fixtures::write_text_file(dir / "over.ini", std::string(65, 'x'));
  fixtures::write_text_file(dir / "empty.ini", "");
  // Opening a pipe for reading normally blocks until a writer comes, and none ever does here, so a
  // plain blocking open would hang the test.
  ASSERT_EQ(::mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.ini");
  // /dev/zero never reports an end, so reading until the end would not finish. Links are followed:
  // this one is judged as a device, link.ini as a plain file and dangling.ini as missing.
  fs::create_symlink("/dev/zero", dir / "zero.ini");
  fs::create_symlink(dir / "plain.ini", dir / "link.ini");
  fs::create_symlink(dir / "nowhere", dir / "dangling.ini");
  fixtures::write_text_file(dir / "sparse.ini", "");
  // 10 << 30 is 10,737,418,240 bytes, too many for a 32-bit int, hence the wide type. Extending
  // the file writes no data, so on a file system with sparse files it takes hardly any space.
  fs::resize_file(dir / "sparse.ini", std::uintmax_t{10} << 30);

  const struct {
    const char* name;
    UserFileStatus status;
    std::string text;
    std::errc error;
  } cases[] = {
      {"plain.ini", UserFileStatus::read, "a = 1\n", {}},
      {"exact.ini", UserFileStatus::read, std::string(64, 'x'), {}},
      {"empty.ini", UserFileStatus::read, "", {}},
      {"link.ini", UserFileStatus::read, "a = 1\n", {}},
      {"over.ini", UserFileStatus::too_large, "", {}},
      {"sparse.ini", UserFileStatus::too_large, "", {}},
      {"missing.ini", UserFileStatus::missing, "", std::errc::no_such_file_or_directory},
      {"dangling.ini", UserFileStatus::missing, "", std::errc::no_such_file_or_directory},
      {"plain.ini/below", UserFileStatus::missing, "", std::errc::not_a_directory},
      {"pipe.ini", UserFileStatus::not_regular, "", std::errc::not_supported},
      {"folder.ini", UserFileStatus::not_regular, "", std::errc::is_a_directory},
      {"zero.ini", UserFileStatus::not_regular, "", std::errc::not_supported},
  };
  for (const auto& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    const orvek::UserFileRead read = orvek::read_user_file(dir / c.name, 64);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.name;
    EXPECT_EQ(read.status, c.status) << c.name;
    EXPECT_EQ(read.text, c.text) << c.name;
    // A zero errc marks the rows that must carry no error, including the too-large ones. For the
    // others error_code equality compares the category as well as the number, so the result must
    // use the generic category.
    if (c.error == std::errc{})
      EXPECT_FALSE(read.error) << c.name;
    else
      EXPECT_EQ(read.error, std::make_error_code(c.error)) << c.name;
  }
}

TEST(UserFile, AFileItCannotOpenIsUnreadable) {
  // Root passes the permission check, so the file would be read and the test would fail for no
  // reason.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  fixtures::TempDir dir;
  fixtures::write_text_file(dir / "locked.ini", "x");
  // The file is there and regular, so the refusal can come only from its permissions, and must be
  // told apart from a missing file.
  fs::permissions(dir / "locked.ini", fs::perms::none);
  const orvek::UserFileRead read = orvek::read_user_file(dir / "locked.ini", 64);
  EXPECT_EQ(read.status, UserFileStatus::unreadable);
  EXPECT_EQ(read.error, std::make_error_code(std::errc::permission_denied));
}

}  // namespace

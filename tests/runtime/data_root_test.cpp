// Finding the data tree (working directory first, then beside the
// executable) and the check that refuses an unfinished tree.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/run_program.h"
#include "runtime/data_root.h"

namespace {

namespace fs = std::filesystem;

void make_tree(const fs::path& root) {
  fixtures::write_text_file(root / "native-data.version", "1\n");
  fs::create_directories(root / "rooms");
}

// A temporary install: <base>/<long name>/bin/data-root-probe and an empty
// working directory <base>/<long name>/work. The long directory name makes
// the executable's path longer than any first guess of its length.
struct Install {
  fixtures::TempDir base;
  fs::path top = base / std::string(200, 'i') / std::string(200, 'j');
  fs::path bin = top / "bin";
  fs::path work = top / "work";
  Install() {
    fs::create_directories(bin);
    fs::create_directories(work);
    fs::copy_file(ORVEK_DATA_ROOT_PROBE, bin / "data-root-probe");
  }
  std::string resolve(std::vector<std::string> options = {}) {
    options.insert(options.begin(), work.string());
    const auto result = fixtures::run_program((bin / "data-root-probe").string(), options);
    EXPECT_EQ(result.status, 0) << result.err;
    std::string out = result.out;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
};

TEST(ResolveDataRoot, WorkingDirectoryFirstThenBinDataThenItsParent) {
  Install install;
  EXPECT_EQ(install.resolve(), "data") << "nothing anywhere: the default stays";
  make_tree(install.top / "data");
  EXPECT_EQ(install.resolve(), (install.top / "data").string());
  make_tree(install.bin / "data");
  EXPECT_EQ(install.resolve(), (install.bin / "data").string()) << "bin/data before bin/../data";
  // A marker that is a directory is no marker.
  fs::create_directories(install.work / "data" / "native-data.version");
  EXPECT_EQ(install.resolve(), (install.bin / "data").string());
  fs::remove(install.work / "data" / "native-data.version");
  make_tree(install.work / "data");
  EXPECT_EQ(install.resolve(), "data") << "the working directory's tree wins";
  // --data is taken as typed, marker or not.
  EXPECT_EQ(install.resolve({"--data", "elsewhere"}), "elsewhere");
}

TEST(ResolveDataRoot, AFailingStatusQueryIsAnError) {
  Install install;
  // A link that points at itself cannot be looked through, even by root.
  fs::create_symlink("data", install.work / "data");
  const std::string out = install.resolve();
  EXPECT_EQ(out.rfind("error: ", 0), 0u) << out;
  EXPECT_NE(out.find("status"), std::string::npos) << out;
}

TEST(CheckDataTree, RefusesATreeWithoutItsMarkerOrRooms) {
  fixtures::TempDir dir;
  const std::string tail = ": run orvek-assets on the extracted disc, or use --preview for archive inspection";
  orvek::RuntimeOptions o;
  o.data = dir / "tree";
  const auto check = [&] { return fixtures::error_of([&] { orvek::check_data_tree(o); }); };
  const std::string missing = "exported native data missing in " + o.data.string() + tail;
  EXPECT_EQ(check(), missing);
  fs::create_directories(o.data);
  EXPECT_EQ(check(), missing);
  fs::create_directories(o.data / "native-data.version");
  fs::create_directories(o.data / "rooms");
  EXPECT_EQ(check(), missing) << "a marker directory";
  fs::remove(o.data / "native-data.version");
  fs::remove(o.data / "rooms");
  fixtures::write_text_file(o.data / "native-data.version", "1\n");
  fixtures::write_text_file(o.data / "rooms", "");
  EXPECT_EQ(check(), missing) << "rooms as a file";
  fs::remove(o.data / "rooms");
  fs::create_directories(o.data / "rooms");
  EXPECT_EQ(check(), "(no error)");
}

}  // namespace

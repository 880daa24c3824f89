// Finding the data tree (working directory first, then beside the
// executable) and the check that refuses an unfinished tree.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/run_program.h"
#include "runtime/data_root.h"

namespace {

namespace fs = std::filesystem;

void make_tree(const fs::path& root) {
  fixtures::write_text_file(root / "native-data.version", "orvek-assets-1\n");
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

// Each case builds a folder; the check refuses it with the fixed text and,
// in brackets, what it found there.
TEST(CheckDataTree, RefusesAnUnfinishedTreeSayingWhatItFound) {
  const std::string tail = ": run orvek-assets on the extracted disc, or use --preview for archive inspection";
  const auto marker = [](const fs::path& tree, const std::string& text) {
    fixtures::write_text_file(tree / "native-data.version", text);
  };
  // A tree with its rooms directory and a marker of this text.
  const auto tree_marked = [&](std::string text) {
    return [=](const fs::path& t) {
      marker(t, text);
      fs::create_directories(t / "rooms");
    };
  };
  const struct {
    const char* what;
    std::function<void(const fs::path&)> build;
    std::string found;  // empty: the tree passes
  } cases[] = {
      {"nothing there", [](const fs::path&) {}, "no such directory"},
      {"a file", [](const fs::path& t) { fixtures::write_text_file(t, "x"); }, "not a directory"},
      {"an empty folder", [](const fs::path& t) { fs::create_directories(t); }, "the folder is empty"},
      {"an extracted disc",
       [](const fs::path& t) {
         fixtures::write_text_file(t / "SYSTEM.CNF", "BOOT2 = cdrom0:\\QRST_246.80;1\n");
         fixtures::write_text_file(t / "rdx_lnk.afs", "AFS");
       },
       "this is an extracted disc, not an exported tree"},
      {"an unfinished export", [](const fs::path& t) { fs::create_directories(t / "rooms"); },
       "no native-data.version: the export did not finish"},
      {"a marker directory",
       [](const fs::path& t) {
         fs::create_directories(t / "native-data.version");
         fs::create_directories(t / "rooms");
       },
       "native-data.version is not a regular file"},
      {"a marker of another format", tree_marked("orvek-assets-0\n"),
       "native-data.version reads \"orvek-assets-0\", this build reads orvek-assets-1"},
      {"a marker of control bytes", tree_marked(std::string("\x1b[2J", 4) + "\r\n"),
       "native-data.version reads \"?[2J\", this build reads orvek-assets-1"},
      {"an empty marker", tree_marked(""), "native-data.version reads \"\", this build reads orvek-assets-1"},
      {"a huge marker", tree_marked(std::string(300, 'x')),
       "native-data.version is not one this build reads (this build reads orvek-assets-1)"},
      {"rooms as a file",
       [&](const fs::path& t) {
         marker(t, "orvek-assets-1\n");
         fixtures::write_text_file(t / "rooms", "");
       },
       "no rooms directory"},
      {"no rooms", [&](const fs::path& t) { marker(t, "orvek-assets-1\n"); }, "no rooms directory"},
      {"a finished tree", [](const fs::path& t) { make_tree(t); }, ""},
      {"a finished tree written on Windows", tree_marked("orvek-assets-1\r\n"), ""},
  };
  for (const auto& c : cases) {
    fixtures::TempDir dir;
    orvek::RuntimeOptions o;
    o.data = dir / "tree";
    c.build(o.data);
    const std::string expected =
        c.found.empty() ? "(no error)" : "exported native data missing in " + o.data.string() + tail + " (" + c.found + ")";
    EXPECT_EQ(fixtures::error_of([&] { orvek::check_data_tree(o); }), expected) << c.what;
  }
}

}  // namespace

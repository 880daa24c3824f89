// orvek-texture-compress run as a program over small generated trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/asset_view.h"
#include "assets/texture_overrides.h"
#include "assets/tga.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "fixtures/tga.h"

namespace {

using fixtures::Bytes;
namespace fs = std::filesystem;

// The tests run the built program itself; the build supplies ORVEK_BIN_DIR as the folder holding
// it.
const std::string kTool = std::string(ORVEK_BIN_DIR) + "/orvek-texture-compress";
const std::string kPrefix = "orvek-texture-compress: ";

fixtures::ProgramResult run(const std::vector<std::string>& args) { return fixtures::run_program(kTool, args); }

// A w x h exported texture: with few_colours a striped picture, else a gradient
// with more than 256 colours.
Bytes texture(std::uint16_t w, std::uint16_t h, bool few_colours, std::uint32_t seed) {
  // Striped pixels take one of five colours in runs of three. In the gradient x * 7 stays below
  // 1031 for the widths used (117 * 7 = 819), so no two pixels share a colour.
  std::vector<std::uint32_t> px;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      px.push_back(few_colours ? 0xFF000000 | ((x / 3 + y + seed) % 5) * 0x203040 : 0xFF000000 | (x * 7 + y * 1031 + seed));
  return fixtures::tga_exported(w, h, px);
}

std::map<std::string, Bytes> tree_files(const fs::path& root) {
  // Keyed by path relative to the root, so trees under different roots compare equal when names
  // and contents match.
  std::map<std::string, Bytes> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = orvek::read_asset(e.path(), 1 << 26);
  return files;
}

TEST(TextureCompressTool, SameTreeWithOneAndEightWorkers) {
  fixtures::TempDir dir;
  const fs::path src = dir / "src";
  std::uint64_t bytes_in = 0;
  std::map<std::string, Bytes> sources;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "set" + std::to_string(i % 4) + "/sub" + std::to_string(i % 3) + "/" +
                             orvek::archive_entry_name(i) + ".tga";
    // Sizes run from 1x1 up to 118 wide; every third picture is a gradient and the rest are
    // striped.
    Bytes b = texture(static_cast<std::uint16_t>(1 + i * 3), static_cast<std::uint16_t>(1 + (i * 7) % 33), i % 3 != 0, i);
    if (i == 5) {  // a 24-bit source
      fixtures::TgaHeader hd;
      hd.width = 3;
      hd.depth = 24;
      b = fixtures::tga_file(hd, {}, {}, {1, 2, 3, 1, 2, 3, 9, 9, 9});
    }
    // Counts only files the tool should take; notes.txt and upper.TGA below are not added.
    bytes_in += b.size();
    sources[name] = b;
    fixtures::write_file(src / name, b);
  }
  fixtures::write_file(src / "notes.txt", {1});
  // The extension match is case-sensitive.
  fixtures::write_file(src / "upper.TGA", texture(2, 2, true, 0));
  // std::filesystem sees no extension in a bare .tga, so a match through path::extension would
  // miss this file.
  fixtures::write_file(src / "set1/.tga", texture(2, 3, true, 0));  // a name that is all extension
  sources["set1/.tga"] = texture(2, 3, true, 0);
  bytes_in += sources["set1/.tga"].size();

  const auto one = run({src.string(), (dir / "one").string(), "1"});
  const auto eight = run({src.string(), (dir / "eight").string(), "8"});
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(eight.status, 0) << eight.err;
  EXPECT_EQ(one.out, eight.out);
  EXPECT_EQ(one.err, "");

  const auto a = tree_files(dir / "one");
  const auto b = tree_files(dir / "eight");
  EXPECT_EQ(a, b);
  ASSERT_EQ(a.size(), 41u);  // neither notes.txt nor upper.TGA
  std::uint64_t bytes_out = 0, mapped = 0;
  for (const auto& [name, packed] : a) {
    ASSERT_EQ(sources.count(name), 1u) << name;
    // Packing is lossless down to the header: decoding gives back the whole source file, for the
    // 24-bit picture too.
    EXPECT_EQ(orvek::decode_tga(packed, name).bytes, sources[name]) << name;
    // Byte 2 of a TGA header is the image type: 9 is run-length colour-mapped, 10 run-length
    // true-colour.
    EXPECT_TRUE(packed[2] == 9 || packed[2] == 10) << name;
    bytes_out += packed.size();
    mapped += packed[2] == 9;
  }
  // The summary is rebuilt from the files on disk, so the tool's own counts are checked against
  // what it wrote.
  EXPECT_EQ(one.out, "Compressed textures: 41 files (" + std::to_string(mapped) + " colour-mapped), " +
                         std::to_string(bytes_in) + " -> " + std::to_string(bytes_out) + " bytes\n");
}

TEST(TextureCompressTool, TreeWithoutTextures) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "src/readme.txt", {1});
  fixtures::write_file(dir / "src/a/B.TGA", texture(1, 1, true, 0));
  // The third argument, the job count, may be left out.
  const auto r = run({(dir / "src").string(), (dir / "out").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Compressed textures: 0 files (0 colour-mapped), 0 -> 0 bytes\n");
  // Finding nothing is a success, but no target folder is made.
  EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(TextureCompressTool, OneBadFileAmongHundred) {
  fixtures::TempDir dir;
  for (int i = 0; i < 100; ++i)
    fixtures::write_file(dir / "src" / (orvek::archive_entry_name(i) + ".tga"), texture(4, 4, true, i));
  const fs::path bad = dir / "src/0042.tga";
  // Image type 3 is uncompressed greyscale, a valid TGA form the tool does not take.
  fixtures::TgaHeader grey;
  grey.image_type = 3;
  grey.depth = 8;
  fixtures::write_file(bad, fixtures::tga_file(grey, {}, {}, {0}));
  const auto r = run({(dir / "src").string(), (dir / "out").string(), "4"});
  EXPECT_EQ(r.status, 1);
  // One failure fails the whole run: no summary, and exactly one message although four workers
  // share the work.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kPrefix + "texture must be RGB/RGBA or 8-bit colour-mapped TGA: " + bad.string() + "\n");
  EXPECT_FALSE(fs::exists(dir / "out/0042.tga"));
}

struct RefusalCase {
  const char* what;
  std::vector<std::string> args;
  std::string err;
};

void expect_refusals(const std::vector<RefusalCase>& cases) {
  for (const auto& c : cases) {
    const auto r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
  }
}

TEST(TextureCompressTool, CommandLineRefusals) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "src/a.tga", texture(2, 2, true, 0));
  fixtures::write_file(dir / "file.tga", texture(2, 2, true, 0));
  fs::create_directory(dir / "empty");
  // fs::exists follows links and calls this one absent, so the tool has to look at the link itself
  // to refuse it.
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  const std::string src = (dir / "src").string();
  const std::string out = (dir / "out").string();
  const std::string usage = kPrefix + "usage: orvek-texture-compress <source-textures> <target-textures> [jobs]\n";
  expect_refusals({
      {"no arguments", {}, usage},
      {"one argument", {src}, usage},
      {"four arguments", {src, out, "1", "x"}, usage},
      {"source missing", {(dir / "none").string(), out}, kPrefix + "source texture tree missing: " + (dir / "none").string() + "\n"},
      {"source is a file", {(dir / "file.tga").string(), out},
       kPrefix + "source texture tree missing: " + (dir / "file.tga").string() + "\n"},
      {"target is an empty directory", {src, (dir / "empty").string()}, kPrefix + "target exists: " + (dir / "empty").string() + "\n"},
      {"target is a dangling link", {src, (dir / "dangling").string()},
       kPrefix + "target exists: " + (dir / "dangling").string() + "\n"},
  });
  EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(TextureCompressTool, JobsArgument) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "src/a.tga", texture(2, 2, true, 0));
  const std::string src = (dir / "src").string();
  const std::string out = (dir / "out").string();
  // The digits are read by stoul: it takes -1 and wraps it to a huge value, which then fails the
  // range check, while a blank and a sign without digits fail the parse and the long row of nines
  // overflows.
  expect_refusals({
      {"jobs 0", {src, out, "0"}, kPrefix + "jobs must be 1..256\n"},
      {"jobs 257", {src, out, "257"}, kPrefix + "jobs must be 1..256\n"},
      {"jobs -1", {src, out, "-1"}, kPrefix + "jobs must be 1..256\n"},
      {"jobs without digits", {src, out, "x12"}, kPrefix + "invalid stoul argument\n"},
      {"jobs empty", {src, out, ""}, kPrefix + "invalid stoul argument\n"},
      {"jobs sign only", {src, out, " +"}, kPrefix + "invalid stoul argument\n"},
      {"jobs too large", {src, out, "99999999999999999999999"}, kPrefix + "stoul argument out of range\n"},
  });
  EXPECT_FALSE(fs::exists(dir / "out"));

  // Leading blanks, a plus sign and trailing text are accepted.
  for (const char* jobs : {"12abc", " \t+3", "256"}) {
    // 12abc counts as 12, and a blank, a tab and +3 as 3; 256 is the upper bound. The target has
    // to go first, since an existing one is refused.
    fs::remove_all(dir / "out");
    const auto r = run({src, out, jobs});
    EXPECT_EQ(r.status, 0) << jobs << ": " << r.err;
    EXPECT_TRUE(fs::is_regular_file(dir / "out/a.tga")) << jobs;
  }
}

TEST(TextureCompressTool, LinksStayInsideTheTrees) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "src/real/a.tga", texture(2, 2, true, 1));
  fixtures::write_file(dir / "outside/secret.tga", texture(2, 2, true, 2));
  // The walk skips directory links, so this one causes no refusal although it points outside.
  fs::create_directory_symlink(dir / "outside", dir / "src/linked_dir");   // not entered
  fs::create_symlink(dir / "src/real/a.tga", dir / "src/alias.tga");       // a file link inside the tree
  const auto ok = run({(dir / "src").string(), (dir / "out").string(), "2"});
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(tree_files(dir / "out").size(), 2u);
  EXPECT_TRUE(fs::is_regular_file(dir / "out/alias.tga"));
  EXPECT_FALSE(fs::exists(dir / "out/linked_dir"));

  // A file link leading out of the source tree is refused before anything is written.
  fs::create_symlink(dir / "outside/secret.tga", dir / "src/real/z.tga");
  const auto refused = run({(dir / "src").string(), (dir / "out2").string(), "2"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            kPrefix + "texture link leads outside the source tree: " + (dir / "src/real/z.tga").string() + "\n");
  // Links are checked for the whole tree before work starts, so even the good textures leave no
  // trace.
  EXPECT_FALSE(fs::exists(dir / "out2"));
}

TEST(TextureCompressTool, StatusFailuresOfTheWalk) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "src/a.tga", texture(2, 2, true, 1));
  // The status of a dangling link is "not found", which is an answer and not an error.
  fs::create_symlink(dir / "src/nowhere", dir / "src/dangling.tga");  // not found: skipped
  const auto ok = run({(dir / "src").string(), (dir / "out").string(), "1"});
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(tree_files(dir / "out").size(), 1u);

  // The link is not even named .tga: the walk asks for an entry's status whatever its name, so
  // this one stops the run.
  fs::create_symlink("loop.png", dir / "src/loop.png");  // a link to itself: its status fails
  const auto failed = run({(dir / "src").string(), (dir / "out2").string(), "1"});
  EXPECT_EQ(failed.status, 1);
  // The rest of the message is the library's own wording, so the test checks only the prefix and
  // the failing call.
  EXPECT_EQ(failed.err.rfind(kPrefix, 0), 0u) << failed.err;
  EXPECT_NE(failed.err.find("directory_entry::status"), std::string::npos) << failed.err;
  EXPECT_FALSE(fs::exists(dir / "out2"));
}

TEST(TextureCompressTool, SourceAndTargetWithTrailingSeparators) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "src/x/0001.tga", texture(3, 3, true, 4));
  // A trailing slash gives the path an empty last part, which must not shift the relative path
  // x/0001.tga under the target.
  const auto r = run({(dir / "src").string() + "/", (dir / "out").string() + "/"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(dir / "out/x/0001.tga"));
}

}  // namespace

// The data tools run under a small file-size limit, with the limit signal
// ignored so that a write fails as it would on a full disc: each ends with
// status 1 and its error text, and leaves no file cut short under the name
// it was writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/disc.h"
#include "fixtures/expand_encoder.h"
#include "fixtures/run_program.h"
#include "fixtures/tga.h"
#include "fixtures/tim2.h"
#include "tree_files.h"

namespace fs = std::filesystem;
using fixtures::Bytes;

namespace {

// Runs a tool with a file-size limit of `blocks` 512-byte blocks.
fixtures::ProgramResult run_limited(int blocks, const std::string& tool, const std::vector<std::string>& args) {
  std::vector<std::string> shell{"-c", "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$@\"",
                                 tooltest::tool(tool.c_str())};
  shell.insert(shell.end(), args.begin(), args.end());
  return fixtures::run_program("/bin/sh", shell);
}

const std::vector<Bytes>& failure_rooms() {
  static const std::vector<Bytes> sample = fixtures::sample_rooms();
  return sample;
}

// A gradient of more than 256 colours: compressed, still far above 512 bytes.
Bytes gradient_texture(std::uint16_t side) {
  std::vector<std::uint32_t> px;
  for (std::uint32_t i = 0; i < std::uint32_t(side) * side; ++i) px.push_back(0xFF000000u | (i * 2654435761u >> 8));
  return fixtures::tga_exported(side, side, px);
}

// A stage texture bundle of one 8-bit 64 x 64 picture.
Bytes picture_bundle() {
  fixtures::Tim2Picture p;
  p.width = p.height = 64;
  for (int i = 0; i < 64 * 64; ++i) p.image.push_back(static_cast<std::uint8_t>(i * 7));
  std::vector<std::uint32_t> table;
  for (std::uint32_t k = 0; k < 256; ++k) table.push_back(fixtures::tim2_colour(k, 255 - k, k / 2, 128));
  p.clut = fixtures::tim2_clut(table);
  Bytes out = fixtures::stage_tim2_record(p);
  const Bytes end = fixtures::stage_bundle_end();
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

TEST(WriteFailures, NoToolLeavesAFileCutShort) {
  fixtures::TempDir dir;
  fixtures::Disc disc;
  disc.rooms = failure_rooms();
  fixtures::write_disc(dir / "disc", disc);
  const std::string disc_dir = (dir / "disc").string();
  Bytes plain(5000);
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 31 + i / 7);
  fixtures::write_file(dir / "packed", fixtures::expand_compress(plain));
  fixtures::write_file(dir / "textures/a/0000.tga", gradient_texture(40));
  const fs::path tree = dir / "tree";
  fixtures::write_file(tree / "archives/SYSTEM/0001.bin", [] {
    fixtures::ByteWriter w;
    w.u32(0x80000000u).zeros(28);  // the end marker first: the font bundle at 32
    w.raw(picture_bundle());
    return w.take();
  }());
  fixtures::write_file(tree / "archives/ITEM1/0145.bin", picture_bundle());
  const std::string first_room = orvek::room_tree_file_name(0);

  struct Case {
    const char* what;
    std::string tool;
    std::vector<std::string> args;
    std::string error;
    fs::path absent;  // the file the tool was writing
  };
  const Case cases[] = {
      {"orvek-native --extract-room", "orvek-native", {"--extract-room", disc_dir, "RM_1000.RDX", (dir / "room").string()},
       "Error: cannot write output: " + (dir / "room").string(), dir / "room"},
      {"orvek-native --expand", "orvek-native", {"--expand", (dir / "packed").string(), (dir / "plain").string(), "5000"},
       "Error: cannot write output: " + (dir / "plain").string(), dir / "plain"},
      {"orvek-native --export-rooms", "orvek-native", {"--export-rooms", disc_dir, (dir / "rooms").string()},
       "Error: cannot write output: " + (dir / "rooms" / first_room).string(), dir / "rooms" / first_room},
      {"orvek-texture-compress", "orvek-texture-compress", {(dir / "textures").string(), (dir / "packed-textures").string()},
       "orvek-texture-compress: cannot write asset: " + (dir / "packed-textures/a/0000.tga").string(),
       dir / "packed-textures/a/0000.tga"},
      {"orvek-assets --ui", "orvek-assets", {"--ui", tree.string()},
       "Asset export error: cannot write asset: " + (tree / "textures/fonts/0000.tga").string(),
       tree / "textures/fonts/0000.tga"},
  };
  ASSERT_GT(failure_rooms()[19].size(), 512u);
  ASSERT_GT(failure_rooms()[0].size(), 512u);
  for (const Case& c : cases) {
    const auto r = run_limited(1, c.tool, c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, c.error + "\n") << c.what;
    EXPECT_FALSE(fs::exists(fs::symlink_status(c.absent))) << c.what;
  }
  // The same calls without the limit write the files whole.
  EXPECT_EQ(run_limited(64, "orvek-native", {"--extract-room", disc_dir, "RM_1000.RDX", (dir / "room").string()}).status,
            0);
  EXPECT_EQ(tooltest::read_bytes(dir / "room"), failure_rooms()[19]);
}

TEST(WriteFailures, AFullExportLeavesNoDiscFileCutShort) {
  fixtures::TempDir dir;
  fixtures::Disc disc;
  disc.rooms = failure_rooms();
  Bytes big(300 * 1024);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i ^ i >> 9);
  disc.files = {{"DATA/BIG.BIN", big}};
  fixtures::write_disc(dir / "disc", disc);
  // Room members and small files fit under 256 KiB; the big file does not.
  const auto r = run_limited(512, "orvek-assets", {(dir / "disc").string(), (dir / "tree").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("Asset export error: ")) << r.err;
  EXPECT_NE(r.err.find("copy_file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("BIG.BIN"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "tree/files/DATA/BIG.BIN"));
  EXPECT_FALSE(fs::exists(dir / "tree/native-data.version"));
}

}  // namespace

// orvek-mod-bake, run as a process on small trees and mods directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/tga.h"
#include "fixtures/run_program.h"
#include "tree_files.h"

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::write_file;
using fixtures::write_text_file;
using fixtures::run_program;

namespace {

// Runs the bake tool as a child process on a small tree and checks its summary, its exit status
// and the files it leaves. BakeDirs builds a new tree and an empty mods directory for a test,
// which adds mod files, calls bake() and compares the tree with what it expects. Textures are real
// TGA files because the tool decodes them; rooms and archive members are plain text because they
// are copied as they are. The tests also pin the order of work: per-asset textures win over HD
// matches, and other files follow the textures.
const std::string kBake = tooltest::tool("orvek-mod-bake");

// The alpha values differ (0xff, 0x80, 0x00), so a step that drops or fills in alpha changes these
// pixels. The single-pixel sets below differ in size as well as colour, so a replacement cannot be
// mistaken for the original.
const std::vector<std::uint32_t> kPixelsA{0xff102030, 0x80405060, 0x00708090, 0xffa0b0c0};
const std::vector<std::uint32_t> kPixelsB{0xff0000ff};
const std::vector<std::uint32_t> kPixelsC{0xff112233};
const std::vector<std::uint32_t> kPixelsD{0xff445566};

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A 2x2 24-bit TGA stored bottom row first (descriptor 0), the way many
// editors save; it shows the top row 0xff010203 0xff040506.
Bytes bottom_left_24bit() {
  fixtures::TgaHeader h;
  h.width = 2;
  h.height = 2;
  h.depth = 24;
  h.descriptor = 0;
  Bytes data;
  // The file's bottom row comes first, so the last two pixels here are the top row. Three bytes
  // each are stored, which drops the alpha.
  for (std::uint32_t p : {0xff070809u, 0xff0a0b0cu, 0xff010203u, 0xff040506u}) {
    const Bytes px = fixtures::tga_pixel(p, 3);
    data.insert(data.end(), px.begin(), px.end());
  }
  return fixtures::tga_file(h, {}, {}, data);
}

// kPixelsA as a type-10 RLE file (raw packet of four pixels): its
// uncompressed form is the exported file of kPixelsA.
Bytes rle_a() {
  fixtures::TgaHeader h;
  h.image_type = 10;
  h.width = 2;
  h.height = 2;
  h.descriptor = 0x28;
  // An RLE packet header with the high bit clear means raw pixels, and its low bits hold the count
  // minus one: 0x03 announces four.
  Bytes data{0x03};
  for (std::uint32_t p : kPixelsA) {
    const Bytes px = fixtures::tga_pixel(p, 4);
    data.insert(data.end(), px.begin(), px.end());
  }
  return fixtures::tga_file(h, {}, {}, data);
}

// md5sum prints 32 hex digits, then the file name; the digits are the name an HD file must have.
// Should the program print nothing, the result is an empty string.
std::string md5_of_file(const fs::path& path) {
  const auto run = run_program("/usr/bin/md5sum", {path.string()});
  return run.out.substr(0, 32);
}

std::string bake_upper(std::string s) {
  // The cast through unsigned char is required: toupper has undefined behaviour for a negative
  // char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A tree with its marker, four textures and three other files, plus an empty mods directory beside
// it. dir comes first because the two paths are made from it.
struct BakeDirs {
  fixtures::TempDir dir;
  fs::path tree = dir / "tree";
  fs::path mods = dir / "mods";

  BakeDirs() {
    write_text_file(tree / "native-data.version", "orvek-assets-1\n");
    // Image A is in the tree three times: twice as an exported file and once as RLE under menu/.
    // Image B is there once. The HD tests rely on these counts.
    write_file(tree / "textures/rooms/RM_0000/0000.tga", fixtures::tga_exported(2, 2, kPixelsA));
    write_file(tree / "textures/players/0010/0003.tga", fixtures::tga_exported(2, 2, kPixelsA));
    write_file(tree / "textures/items/0001/0000.tga", fixtures::tga_exported(1, 1, kPixelsB));
    write_file(tree / "textures/menu/0000.tga", rle_a());
    write_file(tree / "rooms/RM_0000.RDT", bytes_of("old room"));
    write_file(tree / "archives/SYSTEM/0010.bin", bytes_of("old body"));
    write_file(tree / "archives/ITEM1/0000.bin", bytes_of("old item"));
    fs::create_directories(mods);
  }

  // Runs the tool on the two directories, with extra arguments placed after them as the usage
  // demands. It can be called again on the same tree.
  fixtures::ProgramResult bake(std::vector<std::string> extra = {}) const {
    std::vector<std::string> args{tree.string(), mods.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_program(kBake, args);
  }

  // Builds the tool's one-line summary. hd counts the textures replaced and hd_files the HD files
  // found, so one file that matches three textures gives 3 and 1.
  std::string summary(int per_asset, int hd, int hd_files, int other, bool compressed = false) const {
    return "Baked mods from " + mods.string() + ": " + std::to_string(per_asset) + " per-asset textures, " +
           std::to_string(hd) + " textures from " + std::to_string(hd_files) + " HD files, " + std::to_string(other) +
           " other files" + (compressed ? " (textures compressed)" : "") + "\n";
  }

  Bytes tree_file(const std::string& rel) const {
    const std::string text = tooltest::read_text(tree / rel);
    return Bytes(text.begin(), text.end());
  }
};

TEST(ModBake, WrongCallsPrintTheUsageAsAnError) {
  // An unknown third word such as "--compres" or "-c" is refused, not ignored or taken as a short
  // form, since the textures would then be baked uncompressed without notice.
  const std::vector<std::vector<std::string>> calls{
      {}, {"tree"}, {"tree", "mods", "--compres"}, {"tree", "mods", "--compress", "x"}, {"tree", "mods", "-c"}};
  for (const auto& args : calls) {
    const auto run = run_program(kBake, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "orvek-mod-bake: usage: orvek-mod-bake <data-tree> <mods> [--compress]\n");
  }
}

TEST(ModBake, RefusesATreeWithoutItsMarkerEvenWithEmptyMods) {
  BakeDirs d;
  // The mods directory is empty, so there is nothing to write, and the tree is still refused: the
  // marker is checked first.
  fs::remove(d.tree / "native-data.version");
  const auto run = d.bake();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "orvek-mod-bake: not a cooked data tree: " + d.tree.string() + "\n");

  fs::create_directory(d.tree / "native-data.version");  // a directory is no marker either
  EXPECT_EQ(d.bake().status, 1);
}

TEST(ModBake, MissingModsLeaveTheTreeUntouched) {
  BakeDirs d;
  fs::remove_all(d.mods);
  const auto before = tooltest::snapshot_tree(d.tree);
  const auto run = d.bake();
  // Having no mods directory is a normal case, not an error, and it has its own message. An
  // existing but empty one prints the usual summary with zeros.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Baked mods: none (" + d.mods.string() + " missing)\n");
  EXPECT_EQ(tooltest::snapshot_tree(d.tree), before);
}

TEST(ModBake, EmptyModsBakeNothing) {
  BakeDirs d;
  const auto before = tooltest::snapshot_tree(d.tree);
  const auto run = d.bake();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, d.summary(0, 0, 0, 0));
  EXPECT_EQ(tooltest::snapshot_tree(d.tree), before);
}

TEST(ModBake, PerAssetTexturesAreStoredInTheTreesFormAtTheirPath) {
  BakeDirs d;
  write_file(d.mods / "textures/rooms/RM_0000/0000.tga", bottom_left_24bit());
  write_file(d.mods / "textures/added/set/0007.tga", fixtures::tga_exported(1, 1, kPixelsC));
  // The first three files count. Just the hd folder directly under textures/ is special, so
  // rooms/hd is an ordinary path, while files deeper inside the top hd/ are neither per-asset
  // textures nor HD files. The ending must be lower-case ".tga".
  write_file(d.mods / "textures/rooms/hd/0000.tga", fixtures::tga_exported(1, 1, kPixelsD));  // not the top hd/
  write_file(d.mods / "textures/hd/deeper/0000.tga", fixtures::tga_exported(1, 1, kPixelsD));
  write_file(d.mods / "textures/notes.txt", bytes_of("ignored"));
  write_file(d.mods / "textures/upper/0000.TGA", fixtures::tga_exported(1, 1, kPixelsD));
  const auto run = d.bake();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, d.summary(3, 0, 0, 0));
  // The 24-bit, bottom-up source is stored as 32-bit with the top row first and alpha 0xff, so it
  // has the same form as an exported texture.
  EXPECT_EQ(d.tree_file("textures/rooms/RM_0000/0000.tga"),
            fixtures::tga_exported(2, 2, {0xff010203, 0xff040506, 0xff070809, 0xff0a0b0c}));
  EXPECT_EQ(d.tree_file("textures/added/set/0007.tga"), fixtures::tga_exported(1, 1, kPixelsC));
  EXPECT_EQ(d.tree_file("textures/rooms/hd/0000.tga"), fixtures::tga_exported(1, 1, kPixelsD));
  EXPECT_FALSE(fs::exists(d.tree / "textures/hd"));
  EXPECT_FALSE(fs::exists(d.tree / "textures/notes.txt"));
  EXPECT_FALSE(fs::exists(d.tree / "textures/upper"));
  EXPECT_TRUE(tooltest::leftover_temporaries(d.tree).empty());
}

TEST(ModBake, HdTexturesReplaceEveryTreeTextureWithTheirDigest) {
  BakeDirs d;
  // The digests are taken before the bake, because it replaces the very files they are made from.
  const std::string key_a = md5_of_file(d.tree / "textures/rooms/RM_0000/0000.tga");
  const std::string key_b = md5_of_file(d.tree / "textures/items/0001/0000.tga");
  write_file(d.mods / "textures/hd" / (key_a + ".tga"), fixtures::tga_exported(1, 1, kPixelsC));
  // Digest names are matched in lower case. This file is still counted among the two HD files, but
  // the nested one below is not.
  write_file(d.mods / "textures/hd" / (bake_upper(key_b) + ".tga"), fixtures::tga_exported(1, 1, kPixelsD));
  write_file(d.mods / "textures/hd/nested" / (key_b + ".tga"), fixtures::tga_exported(1, 1, kPixelsD));
  const auto run = d.bake();
  ASSERT_EQ(run.status, 0) << run.err;
  // Both exported copies of A and the RLE copy of A; B's bake_upper-case key matches nothing.
  EXPECT_EQ(run.out, d.summary(0, 3, 2, 0));
  const Bytes c = fixtures::tga_exported(1, 1, kPixelsC);
  EXPECT_EQ(d.tree_file("textures/rooms/RM_0000/0000.tga"), c);
  EXPECT_EQ(d.tree_file("textures/players/0010/0003.tga"), c);
  EXPECT_EQ(d.tree_file("textures/menu/0000.tga"), c);
  EXPECT_EQ(d.tree_file("textures/items/0001/0000.tga"), fixtures::tga_exported(1, 1, kPixelsB));
}

TEST(ModBake, APerAssetTextureWinsOverAnHdFile) {
  BakeDirs d;
  const std::string key_a = md5_of_file(d.tree / "textures/rooms/RM_0000/0000.tga");
  write_file(d.mods / "textures/hd" / (key_a + ".tga"), fixtures::tga_exported(1, 1, kPixelsC));
  write_file(d.mods / "textures/players/0010/0003.tga", fixtures::tga_exported(1, 1, kPixelsD));
  const auto run = d.bake();
  ASSERT_EQ(run.status, 0) << run.err;
  // Three textures have A's digest. The one under players/ has a per-asset file, which leaves
  // rooms/ and menu/ for the HD file: two textures from one file.
  EXPECT_EQ(run.out, d.summary(1, 2, 1, 0));
  EXPECT_EQ(d.tree_file("textures/players/0010/0003.tga"), fixtures::tga_exported(1, 1, kPixelsD));
  EXPECT_EQ(d.tree_file("textures/rooms/RM_0000/0000.tga"), fixtures::tga_exported(1, 1, kPixelsC));
}

TEST(ModBake, OtherFilesLandWhereTheirKindBelongs) {
  BakeDirs d;
  struct Case {
    const char* mod;
    const char* tree;  // nullptr: ignored
  };
  // Numbers can shift on the way: door n becomes MRY member 71 + n, and item n becomes ITEM1
  // member n - 1, so item 0 has no place and is ignored. Player numbers need exactly the
  // four-digit form, and endings are case-sensitive, with .RDT in capitals and .bin in small
  // letters.
  const std::vector<Case> cases{
      {"rooms/RM_0000.RDT", "rooms/RM_0000.RDT"},
      {"rooms/RM_1000.RDT", "rooms/RM_1000.RDT"},
      {"rooms/RM_1010.rdt", nullptr},
      {"players/0010.bin", "archives/SYSTEM/0010.bin"},
      {"players/10.bin", nullptr},
      {"players/001a.bin", nullptr},
      {"weapons/0020.bin", "archives/SYSTEM/0020.bin"},
      {"weapons/0021.BIN", nullptr},
      {"doors/0000.bin", "archives/MRY/0071.bin"},
      {"doors/0005.bin", "archives/MRY/0076.bin"},
      {"items/0000.bin", nullptr},
      {"items/0001.bin", "archives/ITEM1/0000.bin"},
      {"items/0145.bin", "archives/ITEM1/0144.bin"},
      {"movies/0003.rvv", "movies/0003.rvv"},
      {"movies/0004.mpg", nullptr},
      {"audio/system/COMMON.MLT", "files/COMMON.MLT"},
      {"audio/system/OTHER.MLT", nullptr},
  };
  int placed = 0;
  for (const Case& c : cases) {
    // The contents name the mod's own path, so a file that lands in another's place shows up in
    // the comparison.
    write_file(d.mods / c.mod, bytes_of(std::string("mod ") + c.mod));
    if (c.tree) ++placed;
  }
  fs::create_directories(d.mods / "rooms/RM_2000.RDT");  // a directory is not a file
  const auto before = tooltest::snapshot_tree(d.tree);
  const auto run = d.bake();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, d.summary(0, 0, 0, placed));
  // Starts from the old tree and overlays the ten placed files. Comparing whole trees then also
  // proves that the ignored ones left nothing behind.
  auto expected = before;
  for (const Case& c : cases)
    if (c.tree) expected[c.tree] = bytes_of(std::string("mod ") + c.mod);
  EXPECT_EQ(tooltest::snapshot_tree(d.tree), expected);
}

TEST(ModBake, CompressedTexturesKeepTheirPixels) {
  BakeDirs d;
  std::vector<std::uint32_t> many;  // 272 colours: more than a colour map holds
  // The factor is odd, so the low 24 bits differ for all 272 values of i. From i = 254 the product
  // passes 24 bits, but the carry falls on an alpha bit that is already set, so every pixel stays
  // opaque.
  for (std::uint32_t i = 0; i < 17 * 16; ++i) many.push_back(0xff000000u | i * 0x010305u);
  write_file(d.mods / "textures/few/0000.tga", fixtures::tga_exported(2, 2, kPixelsA));
  write_file(d.mods / "textures/many/0000.tga", fixtures::tga_exported(17, 16, many));
  const auto run = d.bake({"--compress"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, d.summary(2, 0, 0, 0, true));

  const Bytes few = d.tree_file("textures/few/0000.tga");
  const Bytes lots = d.tree_file("textures/many/0000.tga");
  // Byte 2 of a TGA is its image type; the size checks guard the indexing. Four colours fit a
  // 256-entry map and give type 9, while 272 do not and give type 10.
  ASSERT_GT(few.size(), 2u);
  ASSERT_GT(lots.size(), 2u);
  EXPECT_EQ(few[2], 9);   // colour-mapped RLE
  EXPECT_EQ(lots[2], 10);  // true-colour RLE
  const auto few_pixels = tooltest::convert_pixels(d.tree / "textures/few/0000.tga", d.dir.path());
  ASSERT_TRUE(few_pixels.ok) << few_pixels.error;
  EXPECT_EQ(few_pixels.argb, kPixelsA);
  const auto many_pixels = tooltest::convert_pixels(d.tree / "textures/many/0000.tga", d.dir.path());
  ASSERT_TRUE(many_pixels.ok) << many_pixels.error;
  EXPECT_EQ(many_pixels.argb, many);
}

TEST(ModBake, AFailedTextureStopsTheBakeAndLeavesNoTemporaries) {
  BakeDirs d;
  // Writes 0010.tga to 0033.tga. The bad file then takes the place of 0020, so there are good
  // textures on both sides of it and the failure comes amid other work.
  for (int i = 0; i < 24; ++i)
    write_file(d.mods / "textures/set" / ("00" + std::to_string(10 + i) + ".tga"), fixtures::tga_exported(1, 1, kPixelsC));
  fixtures::TgaHeader grey;
  // Type 3 is greyscale, a valid TGA kind that the tool does not accept. The message names the
  // offending file, not just the rule.
  grey.image_type = 3;
  grey.depth = 8;
  const fs::path bad = d.mods / "textures/set/0020.tga";
  write_file(bad, fixtures::tga_file(grey, {}, {}, {0x80}));
  write_file(d.mods / "rooms/RM_0000.RDT", bytes_of("new room"));
  const auto run = d.bake();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "orvek-mod-bake: texture must be RGB/RGBA or 8-bit colour-mapped TGA: " + bad.string() + "\n");
  EXPECT_TRUE(tooltest::leftover_temporaries(d.tree).empty());
  EXPECT_EQ(d.tree_file("rooms/RM_0000.RDT"), bytes_of("old room"));  // the other files come after the textures
}

TEST(ModBake, AFailedRenameLeavesNoTemporary) {
  BakeDirs d;
  // A directory with a file in it stands where the output should go, and a file cannot be renamed
  // over that. The temporary file has been written by then, so it has to be removed on the way
  // out.
  write_file(d.tree / "textures/blocked/0000.tga/inside.txt", bytes_of("a directory where the texture goes"));
  write_file(d.tree / "rooms/RM_1000.RDT/inside.txt", bytes_of("a directory where the room goes"));
  write_file(d.mods / "rooms/RM_1000.RDT", bytes_of("room"));
  const auto room_run = d.bake();
  EXPECT_EQ(room_run.status, 1);
  EXPECT_NE(room_run.err.find("rename"), std::string::npos) << room_run.err;
  EXPECT_TRUE(tooltest::leftover_temporaries(d.tree).empty());

  // The blocked room is still among the mods. Textures are baked first, so this run fails at the
  // texture and covers the other writing path.
  write_file(d.mods / "textures/blocked/0000.tga", fixtures::tga_exported(1, 1, kPixelsC));
  const auto texture_run = d.bake();
  EXPECT_EQ(texture_run.status, 1);
  EXPECT_NE(texture_run.err.find("rename"), std::string::npos) << texture_run.err;
  EXPECT_TRUE(tooltest::leftover_temporaries(d.tree).empty());
}

TEST(ModBake, AnUnreadableTreeTextureFailsTheHdMatch) {
  BakeDirs d;
  // With an HD file present, the bake reads the tree's textures to get their digests. Three bytes
  // cannot hold the 18-byte header, and the bake stops instead of skipping the file.
  write_file(d.tree / "textures/broken/0000.tga", Bytes{1, 2, 3});
  write_file(d.mods / "textures/hd/00000000000000000000000000000000.tga", fixtures::tga_exported(1, 1, kPixelsC));
  const auto run = d.bake();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "orvek-mod-bake: binary field outside asset: offset 0, bytes 18, asset size 3\n");
}

TEST(ModBake, LeftoverTemporariesOfBakedTargetsAreReplaced) {
  BakeDirs d;
  // The temporary's name is the target's name plus ".bake-tmp", so an interrupted bake can leave
  // one in the way. The next bake of that target must write over it and rename it as usual.
  write_file(d.tree / "textures/rooms/RM_0000/0000.tga.bake-tmp", bytes_of("stale"));
  write_file(d.tree / "rooms/RM_0000.RDT.bake-tmp", bytes_of("stale"));
  write_file(d.mods / "textures/rooms/RM_0000/0000.tga", fixtures::tga_exported(1, 1, kPixelsC));
  write_file(d.mods / "rooms/RM_0000.RDT", bytes_of("new room"));
  const auto run = d.bake();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(tooltest::leftover_temporaries(d.tree).empty());
  EXPECT_EQ(d.tree_file("rooms/RM_0000.RDT"), bytes_of("new room"));
}

TEST(ModBake, LinksNeverCarryAWriteOutOfTheTree) {
  BakeDirs d;
  const fs::path outside = d.dir / "outside";
  write_file(outside / "evil.tga", fixtures::tga_exported(1, 1, kPixelsD));
  write_file(outside / "dir/0000.tga", fixtures::tga_exported(1, 1, kPixelsD));
  fs::create_directories(d.mods / "textures");
  // A file link bakes its target's pixels to the link's own path in the tree.
  fs::create_symlink(outside / "evil.tga", d.mods / "textures/linked.tga");
  // A directory link is not followed.
  fs::create_directory_symlink(outside / "dir", d.mods / "textures/linkdir");
  const auto outside_before = tooltest::snapshot_tree(outside);
  const auto run = d.bake();
  ASSERT_EQ(run.status, 0) << run.err;
  // The file link counts as one texture; the linked folder adds none.
  EXPECT_EQ(run.out, d.summary(1, 0, 0, 0));
  EXPECT_EQ(d.tree_file("textures/linked.tga"), fixtures::tga_exported(1, 1, kPixelsD));
  EXPECT_FALSE(fs::exists(d.tree / "textures/linkdir"));
  // The link's target was read but not changed, because the output went to the tree's own path.
  EXPECT_EQ(tooltest::snapshot_tree(outside), outside_before);
}

TEST(ModBake, ATreeDirectoryThatIsALinkIsBakedInto) {
  // textures/ moved to another disc and linked back: the bake writes behind
  // the link, for per-asset textures and for HD matches found by walking it.
  BakeDirs d;
  const fs::path other_disc = d.dir / "other-disc";
  fs::create_directories(other_disc);
  // The folder is moved as a whole before the link takes its name, so both routes lead to the same
  // files.
  fs::rename(d.tree / "textures", other_disc / "textures");
  fs::create_directory_symlink(other_disc / "textures", d.tree / "textures");
  write_file(d.mods / "textures/rooms/RM_0000/0000.tga", fixtures::tga_exported(1, 1, kPixelsC));
  write_file(d.mods / "textures/hd" / (md5_of_file(other_disc / "textures/items/0001/0000.tga") + ".tga"),
             fixtures::tga_exported(1, 1, kPixelsD));
  // A directory link inside the mods directory is still never followed,
  // wherever it leads.
  const fs::path outside = d.dir / "outside";
  write_file(outside / "0000.tga", fixtures::tga_exported(1, 1, kPixelsD));
  fs::create_directory_symlink(outside, d.mods / "textures/escape");
  const auto outside_before = tooltest::snapshot_tree(outside);

  const auto run = d.bake();
  ASSERT_EQ(run.status, 0) << run.err;
  // One texture came by its path and one by its digest, so the search for HD matches also went
  // through the link. Links are followed in the tree but folder links in the mods are not.
  EXPECT_EQ(run.out, d.summary(1, 1, 1, 0));
  EXPECT_TRUE(fs::is_symlink(d.tree / "textures")) << "the link stays a link";
  EXPECT_EQ(tooltest::read_bytes(other_disc / "textures/rooms/RM_0000/0000.tga"), fixtures::tga_exported(1, 1, kPixelsC));
  EXPECT_EQ(tooltest::read_bytes(other_disc / "textures/items/0001/0000.tga"), fixtures::tga_exported(1, 1, kPixelsD));
  EXPECT_FALSE(fs::exists(other_disc / "textures/escape"));
  // Temporaries are looked for behind the link, where the textures were written.
  EXPECT_TRUE(tooltest::leftover_temporaries(other_disc).empty());
  EXPECT_EQ(tooltest::snapshot_tree(outside), outside_before);
}

}  // namespace


// orvek-assets, run as a process on small extracted discs built byte by byte.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/player_asset.h"
#include "assets/room_source.h"
#include "assets/scene_texture.h"
#include "events/door_transition.h"
#include "fixtures/afs.h"
#include "fixtures/bytes.h"
#include "fixtures/disc.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_body22.h"
#include "fixtures/sample_disc.h"
#include "fixtures/run_program.h"
#include "fixtures/tga.h"
#include "tree_files.h"

namespace fs = std::filesystem;
using fixtures::BundleImage;
using fixtures::Bytes;
using fixtures::run_program;

namespace {

// Runs the exporter as a child process and compares its exit status, messages and files with
// expectations worked out here from the same sample data. The naming helpers feed
// expected_textures(), which in turn feeds expected_tree(), so the layout rules are stated
// independently of the program. SampleExport tests share a single finished export and must leave
// that tree as they found it. Tests that need a special disc write one through ExportRun, change
// it if needed, and then run the export. The --items and --ui tests skip the disc and start from a
// MemberTree holding just archive members.
const std::string kAssets = tooltest::tool("orvek-assets");
const std::string kNative = tooltest::tool("orvek-native");
const char* const kUsage = "orvek-assets <extracted-disc-root> <new-native-data-directory>\n";

// Pads to at least four digits and never cuts: 7 gives "0007", while 10000 stays "10000".
std::string archive_entry(std::uint64_t n) {
  std::string s = std::to_string(n);
  return s.size() < 4 ? std::string(4 - s.size(), '0') + s : s;
}

// Changes ASCII letters alone, so the result does not depend on the locale and other bytes of a
// name pass through unchanged.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Reads the little-endian count at bytes 4 to 7, so the archive must hold at least eight bytes.
// The top byte is widened to unsigned first, because shifting an int of 0x80 or more by 24 would
// reach the sign bit.
std::uint32_t afs_member_count(const Bytes& archive) {
  return archive[4] | archive[5] << 8 | archive[6] << 16 | std::uint32_t(archive[7]) << 24;
}

// The sample disc: the tool sample's rooms with textures, system, item and
// door archives and plain files, and the player bodies.
fixtures::Disc tool_disc() { return fixtures::sample_disc(); }

// Every texture the export writes, by its path in the tree, with its pixels.
std::map<std::string, BundleImage> expected_textures() {
  std::map<std::string, BundleImage> out;
  // An image's position in its vector becomes its file number, so the third image of "menu" is
  // expected at textures/menu/0002.tga.
  const auto add_set = [&](const std::string& set, const std::vector<BundleImage>& images) {
    for (std::size_t k = 0; k < images.size(); ++k) out["textures/" + set + "/" + archive_entry(k) + ".tga"] = images[k];
  };
  const fixtures::ExportSample sample = fixtures::export_sample();
  for (const auto& [room, images] : sample.room_textures) {
    // The room's folder is its file name without the four characters of the extension: RM_0000.RDT
    // gives textures/rooms/RM_0000.
    const std::string name = orvek::room_tree_file_name(room);
    add_set("rooms/" + name.substr(0, name.size() - 4), images);
  }
  // The player bodies' pixels are what their decoder makes of the disc's
  // records: the export must write exactly those.
  for (std::uint32_t body = 0; body < 5; ++body) {
    const orvek::PlayerAsset asset(fixtures::sample_body22_record(body), false);
    std::vector<BundleImage> images;
    for (const orvek::SceneTexture& t : asset.textures) {
      const auto& pixels = orvek::texture_pixels(t);
      // The braces build a BundleImage with 16-bit sides, hence the explicit narrowing of width
      // and height.
      images.push_back({static_cast<std::uint16_t>(t.width), static_cast<std::uint16_t>(t.height),
                        std::vector<std::uint32_t>(pixels.begin(), pixels.end())});
    }
    // Player folders are numbered from 10, so bodies 0 to 4 land in players/0010 to players/0014.
    add_set("players/" + archive_entry(10 + body), images);
  }
  add_set("fonts", sample.fonts);
  add_set("menu", sample.menu);
  for (const auto& [item, images] : sample.items) add_set("items/" + archive_entry(item), images);
  return out;
}

// The files of a tree exported from disc_dir, by the rules of the tree's
// layout: archives split, other files copied, rooms, textures, marker.
std::set<std::string> expected_tree(const fs::path& disc_dir) {
  std::set<std::string> names;
  for (const auto& [rel, bytes] : tooltest::snapshot_tree(disc_dir)) {
    const fs::path path(rel);
    // The extension is compared in capitals, so "other.afs" is split like "OTHER.AFS". The folder
    // an archive came from is dropped, while a plain file keeps its whole relative path.
    if (upper(path.extension().string()) == ".AFS") {
      for (std::uint32_t i = 0; i < afs_member_count(bytes); ++i)
        names.insert("archives/" + upper(path.stem().string()) + "/" + archive_entry(i) + ".bin");
    } else {
      names.insert("files/" + rel);
    }
  }
  // These come on top of the split room archive: the same 205 rooms are expected once as archive
  // members and once as named files in rooms/.
  for (std::uint32_t i = 0; i < 205; ++i) names.insert("rooms/" + orvek::room_tree_file_name(i));
  for (const auto& [rel, image] : expected_textures()) names.insert(rel);
  names.insert("native-data.version");
  return names;
}

// Exports the sample disc once for the whole suite, since a full export is too much work to repeat
// per test. A test that wants to change the tree has to copy it first, or the tests after it would
// see the change.
class SampleExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<fixtures::TempDir>();
    // The result is stored unchecked here. Each test asserts status 0 itself before it looks at
    // the tree, so a failed export shows its error text in the test that needed it.
    run_ = run_program(kAssets, {disc().string(), tree().string()});
  }
  static void TearDownTestSuite() { dir_.reset(); }

  // The build's copy of the sample disc (tool_disc() written out), only read.
  static fs::path disc() { return ORVEK_SAMPLE_DISC_DIR; }
  static fs::path tree() { return dir_->path() / "tree"; }

  // Static because GoogleTest makes a new fixture object for every test. The pointer delays
  // creating the directory until the suite starts and lets TearDownTestSuite drop it before the
  // program ends.
  static inline std::unique_ptr<fixtures::TempDir> dir_;
  static inline fixtures::ProgramResult run_;
};

TEST(AssetsCommandLine, UsageLine) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // A call with no arguments is a request for help and succeeds; a wrong count of arguments gives
  // 2. An option does not stand in for the disc directory: "--items" alone and "--ui" with two
  // operands are usage errors too. The usage goes to standard output in all five cases.
  for (const Case& c : std::vector<Case>{{{}, 0}, {{"disc"}, 2}, {{"--items"}, 2}, {{"a", "b", "c"}, 2},
                                         {{"--ui", "tree", "x"}, 2}}) {
    const auto run = run_program(kAssets, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, kUsage);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(SampleExport, PrintsItsCounts) {
  ASSERT_EQ(run_.status, 0) << run_.err;
  const fixtures::ExportSample sample = fixtures::export_sample();
  std::uint64_t disc_files = 0, archive_entries = 0;
  // An archive counts twice over: once as a disc file, and again through each of its members. The
  // member count comes from the archive's own header.
  for (const auto& [rel, bytes] : tooltest::snapshot_tree(disc())) {
    ++disc_files;
    if (upper(fs::path(rel).extension().string()) == ".AFS") archive_entries += afs_member_count(bytes);
  }
  // The whole output is compared as one string, so a wrong count, a changed word or an extra line
  // all fail here.
  EXPECT_EQ(run_.out, "Decoded " + std::to_string(sample.item_models) + " original item models.\nExported " +
                          std::to_string(disc_files) + " disc files, " + std::to_string(archive_entries) +
                          " archive entries, 205 uncompressed rooms and " +
                          std::to_string(expected_textures().size()) + " editable textures.\n");
  EXPECT_EQ(run_.err, "");
}

TEST_F(SampleExport, WritesExactlyTheTreeOfTheDisc) {
  ASSERT_EQ(run_.status, 0) << run_.err;
  // Comparing complete sets catches a stray file as well as a missing one.
  EXPECT_EQ(tooltest::file_list(tree()), expected_tree(disc()));
  EXPECT_EQ(tooltest::read_text(tree() / "native-data.version"), "orvek-assets-1\n");
}

TEST_F(SampleExport, KeepsFilesMembersAndRoomsByteForByte) {
  ASSERT_EQ(run_.status, 0) << run_.err;
  const auto tree_files = tooltest::snapshot_tree(tree());
  for (const auto& [rel, bytes] : tooltest::snapshot_tree(disc())) {
    // An archive has no copy under files/; its members stand in archives/ instead, so looking it
    // up there would throw.
    if (upper(fs::path(rel).extension().string()) == ".AFS") continue;
    // at() throws for a path that is absent, which fails the test, so a missing file cannot pass
    // as an empty one.
    EXPECT_EQ(tree_files.at("files/" + rel), bytes) << rel;
  }
  const fixtures::Disc disc_layout = tool_disc();
  // ASSERT ends the test at the first differing room, rather than printing the bytes of up to 205
  // rooms.
  for (std::uint32_t i = 0; i < 205; ++i)
    ASSERT_EQ(tree_files.at("rooms/" + orvek::room_tree_file_name(i)), disc_layout.rooms[i]) << i;
  const fixtures::ExportSample sample = fixtures::export_sample();
  for (std::size_t i = 0; i < sample.system_members.size(); ++i)
    EXPECT_EQ(tree_files.at("archives/SYSTEM/" + archive_entry(i) + ".bin"), sample.system_members[i]);
  EXPECT_EQ(tree_files.at("archives/ITEM1/0145.bin"), sample.menu_bundle);
}

TEST_F(SampleExport, TexturesAre32BitTgaWithTheBundlesPixels) {
  ASSERT_EQ(run_.status, 0) << run_.err;
  for (const auto& [rel, image] : expected_textures()) {
    const std::string file = tooltest::read_text(tree() / rel);
    // A TGA header is 18 bytes long; the check guards the indexing of bytes 2, 16 and 17 below.
    ASSERT_GE(file.size(), 18u) << rel;
    // Type 2 is uncompressed true-colour and byte 16 is the depth in bits. In byte 17, 0x28 is
    // 0x20 for the top row first plus 8 for eight alpha bits per pixel.
    EXPECT_EQ(file[2], 2) << rel;
    EXPECT_EQ(file[16], 32) << rel;
    EXPECT_EQ(static_cast<unsigned char>(file[17]), 0x28) << rel;
    const auto pixels = tooltest::convert_pixels(tree() / rel, dir_->path());
    // ASSERT here because the pixels of a failed conversion mean nothing, and comparing them would
    // hide the reason given in error.
    ASSERT_TRUE(pixels.ok) << rel << ": " << pixels.error;
    EXPECT_EQ(pixels.argb, image.argb) << rel;
  }
}

TEST_F(SampleExport, TheNewTreeVerifies) {
  ASSERT_EQ(run_.status, 0) << run_.err;
  // Lets the program that uses the tree judge it, so the two tools are held to the same idea of a
  // valid room.
  const auto run = run_program(kNative, {"--verify-rooms", tree().string()});
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(SampleExport, TheSampleModsBakeIntoACopyOfTheTree) {
  ASSERT_EQ(run_.status, 0) << run_.err;
  const fs::path copy = dir_->path() / "baked";
  const fs::path mods = dir_->path() / "mods";
  // The bake writes in place, so it works on a copy and leaves the shared tree unchanged for the
  // other tests.
  fs::copy(tree(), copy, fs::copy_options::recursive);
  fixtures::write_sample_mods(mods);
  const auto before = tooltest::snapshot_tree(copy);

  const auto run = run_program(tooltest::tool("orvek-mod-bake"), {copy.string(), mods.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The counts match the list of changed files below: the item texture is per-asset, font 0001
  // comes from the HD file, and the room, the two archive members, the movie and COMMON.MLT make
  // five others.
  EXPECT_EQ(run.out, "Baked mods from " + mods.string() +
                         ": 1 per-asset textures, 1 textures from 1 HD files, 5 other files\n");
  const auto after = tooltest::snapshot_tree(copy);
  // Collects files that are new or have different bytes. A file that the bake removed would not
  // appear here, because the loop walks the tree as it is afterwards.
  std::set<std::string> changed;
  for (const auto& [rel, bytes] : after)
    if (!before.contains(rel) || before.at(rel) != bytes) changed.insert(rel);
  EXPECT_EQ(changed, (std::set<std::string>{"textures/items/0001/0000.tga", "textures/fonts/0001.tga",
                                            "rooms/RM_0000.RDT", "archives/MRY/0071.bin", "archives/ITEM1/0001.bin",
                                            "movies/0001.rvv", "files/COMMON.MLT"}));
  // The HD file is named by the digest of font texture 0001 as exported.
  EXPECT_EQ(after.at("textures/fonts/0001.tga"),
            tooltest::read_bytes(mods / "textures/hd" / (std::string(fixtures::kSampleFontDigest) + ".tga")));
  EXPECT_EQ(after.at("rooms/RM_0000.RDT"), tooltest::read_bytes(mods / "rooms/RM_0000.RDT"));
  EXPECT_EQ(run_program(kNative, {"--verify-rooms", copy.string()}).status, 0);
  // Door 0 of the baked tree is the mods' packet, and it plays to its end.
  EXPECT_EQ(after.at("archives/MRY/0071.bin"), tooltest::read_bytes(mods / "doors/0000.bin"));
  // The transition is stepped by hand until it ends. The limit of 200 ticks keeps a packet that
  // never finishes from hanging the test; such a door fails on the finished check instead.
  orvek::DoorTransition door;
  door.begin(copy, "", orvek::DoorRequest{}, false);
  while (door.active && door.door_ticks < 200) door.step();
  EXPECT_TRUE(door.finished);
  EXPECT_EQ(door.sound_pack, 4u);
}

TEST_F(SampleExport, NeverOverwritesAnything) {
  ASSERT_EQ(run_.status, 0) << run_.err;
  // Taken before the three refused runs, so the last comparison proves that none of them changed,
  // added or removed a file.
  const auto before = tooltest::snapshot_tree(tree());
  const auto again = run_program(kAssets, {disc().string(), tree().string()});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "Asset export error: export destination already exists\n");
  // The full tree already holds the textures these modes write. Each stops at the first path it
  // would create: item texture 0001/0000 for --items, font 0000 for --ui, which shows that fonts
  // come before the menu.
  const auto items = run_program(kAssets, {"--items", tree().string()});
  EXPECT_EQ(items.status, 1);
  EXPECT_EQ(items.err, "Asset export error: asset output already exists: " + (tree() / "textures/items/0001/0000.tga").string() + "\n");
  const auto ui = run_program(kAssets, {"--ui", tree().string()});
  EXPECT_EQ(ui.status, 1);
  EXPECT_EQ(ui.err, "Asset export error: asset output already exists: " + (tree() / "textures/fonts/0000.tga").string() + "\n");
  EXPECT_EQ(tooltest::snapshot_tree(tree()), before);
}

// Runs a full export of a disc that fails or succeeds; returns the result.
struct ExportRun {
  // Must stay the first member: disc and tree are built from it in declaration order, and being
  // destroyed last it outlives the stored paths.
  fixtures::TempDir dir;
  fs::path disc = dir / "disc";
  fs::path tree = dir / "tree";
  fixtures::ProgramResult run;

  // Writes the disc but does not start the export, so a test can add links or create the
  // destination before it calls go().
  explicit ExportRun(const fixtures::Disc& layout) { fixtures::write_disc(disc, layout); }
  // Keeps the result in run and returns a reference to it, so a test can chain on the call or read
  // e.run afterwards. A second call replaces the first result.
  const fixtures::ProgramResult& go() { return run = run_program(kAssets, {disc.string(), tree.string()}); }
};

// The sample disc with room 0 made unreadable: the export walks the disc
// files and then stops at the first room, which keeps tests of the walk fast.
fixtures::Disc walk_only_disc() {
  fixtures::Disc layout = tool_disc();
  // Eight zero bytes replace the whole room, so the version at its start is not a supported one.
  layout.rooms[0] = Bytes(8, 0);
  return layout;
}
// In tests on walk_only_disc() this error is the expected ending. Seeing exactly this text shows
// that the walk over the disc files got through and that the run stopped at the rooms.
constexpr const char* kRoomZeroError = "Asset export error: unsupported RDT version\n";

TEST(AssetsExport, RefusesAnExistingDestinationBeforeWritingAnything) {
  // The disc is a complete, valid one, so the existing directory is the sole reason left for the
  // refusal. Even an empty destination counts as existing.
  ExportRun e(tool_disc());
  fs::create_directories(e.tree);
  e.go();
  EXPECT_EQ(e.run.status, 1);
  EXPECT_EQ(e.run.err, "Asset export error: export destination already exists\n");
  EXPECT_TRUE(fs::is_empty(e.tree));
}

TEST(AssetsExport, ADiscRootMustBeADirectory) {
  fixtures::TempDir dir;
  fixtures::write_text_file(dir / "file", "x");
  // A regular file gets the same message as a missing path, so the check is for a directory and
  // not merely for existence.
  for (const fs::path& root : {dir / "missing", dir / "file"}) {
    const auto run = run_program(kAssets, {root.string(), (dir / "tree").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Asset export error: extracted disc root missing\n");
    EXPECT_FALSE(fs::exists(dir / "tree"));
  }
}

TEST(AssetsExport, ADiscWithoutRoomArchiveFailsBeforeWriting) {
  fixtures::Disc layout = tool_disc();
  layout.rooms.clear();
  ExportRun e(layout);
  e.go();
  EXPECT_EQ(e.run.status, 1);
  EXPECT_EQ(e.run.err, "Asset export error: missing disc file: RDX_LNK.AFS\n");
  // The room archive is looked for before the destination is created; otherwise the copied disc
  // files would be left behind.
  EXPECT_FALSE(fs::exists(e.tree));
}

TEST(AssetsExport, ACorruptRoomLeavesNoMarker) {
  fixtures::Disc layout = tool_disc();
  // The version is a little-endian float in the first four bytes, so 00 00 00 3f reads as
  // 0x3f000000. Setting all four gives a well-formed number that is not a supported version,
  // rather than a damaged one.
  layout.rooms[3][0] = 0;  // version 1.72 loses its low bits: no longer a supported version
  layout.rooms[3][1] = 0;
  layout.rooms[3][2] = 0;
  layout.rooms[3][3] = 0x3f;  // 0.5
  ExportRun e(layout);
  e.go();
  EXPECT_EQ(e.run.status, 1);
  EXPECT_EQ(e.run.err, "Asset export error: unsupported RDT version\n");
  EXPECT_TRUE(fs::exists(e.tree / "rooms/RM_0020.RDT"));  // rooms before it were written
  EXPECT_FALSE(fs::exists(e.tree / "rooms/RM_0021.RDT"));
  // The marker is what tells a complete tree from a broken-off one, so it must be absent although
  // many files were already written.
  EXPECT_FALSE(fs::exists(e.tree / "native-data.version"));
}

TEST(AssetsExport, ArchivesAreNamedByTheirStemInCapitals) {
  fixtures::Disc layout = walk_only_disc();
  // Two members, so that entry 0001 proves the archive was split to its end. The folders sub/dir
  // do not show in the result, and the name is raised to OTHER.
  layout.files.push_back({"sub/dir/other.afs", fixtures::afs_archive({Bytes{1}, Bytes{2}})});
  ExportRun e(layout);
  EXPECT_EQ(e.go().err, kRoomZeroError);
  EXPECT_TRUE(fs::exists(e.tree / "archives/OTHER/0001.bin"));
  EXPECT_TRUE(fs::exists(e.tree / "archives/RDX_LNK/0204.bin"));  // the room archive is split too
  // The archive was the one thing in sub/, so no folder is made under files/ for it.
  EXPECT_FALSE(fs::exists(e.tree / "files/sub"));
}

TEST(AssetsExport, ArchivesOfTheSameNameCollide) {
  fixtures::Disc layout = tool_disc();
  // Both stems become TWIN once capitalised, so both archives claim archives/TWIN/0000.bin. The
  // second to arrive must fail instead of replacing the first one's member. The message is the
  // same whichever of the two is walked first.
  layout.files.push_back({"A/TWIN.AFS", fixtures::afs_archive({Bytes{1}})});
  layout.files.push_back({"B/twin.Afs", fixtures::afs_archive({Bytes{2}})});
  ExportRun e(layout);
  e.go();
  EXPECT_EQ(e.run.status, 1);
  EXPECT_EQ(e.run.err, "Asset export error: asset output already exists: " + (e.tree / "archives/TWIN/0000.bin").string() + "\n");
  EXPECT_FALSE(fs::exists(e.tree / "native-data.version"));
}

TEST(AssetsExport, ArchiveNamesThatWouldLeaveArchivesAreRefused) {
  // Without the four-character ending these names leave "", "." and "..". As folder names the
  // first two would put member 0 straight into archives/, and the third would put it in the tree's
  // root. The two checks at the end look in exactly those places.
  for (const char* name : {".AFS", "..afs", "...AFS"}) {
    fixtures::Disc layout = tool_disc();
    layout.files.push_back({std::string("DATA/") + name, fixtures::afs_archive({Bytes{1}})});
    ExportRun e(layout);
    e.go();
    EXPECT_EQ(e.run.status, 1) << name;
    EXPECT_EQ(e.run.err, "Asset export error: invalid archive name: " + (e.disc / "DATA" / name).string() + "\n");
    EXPECT_FALSE(fs::exists(e.tree / "archives/0000.bin"));
    EXPECT_FALSE(fs::exists(e.tree / "0000.bin"));
  }
}

TEST(AssetsExport, MemberNumbersGrowPastFourDigits) {
  fixtures::Disc layout = walk_only_disc();
  // 10001 empty members are numbered 0 to 10000, which crosses the point where four digits stop
  // being enough. Padding must then give way to the longer number, not cut it or wrap around.
  layout.files.push_back({"BIG.AFS", fixtures::afs_archive(std::vector<Bytes>(10001))});
  ExportRun e(layout);
  EXPECT_EQ(e.go().err, kRoomZeroError);
  EXPECT_TRUE(fs::exists(e.tree / "archives/BIG/9999.bin"));
  EXPECT_TRUE(fs::exists(e.tree / "archives/BIG/10000.bin"));
}

TEST(AssetsExport, LinksAndANestedDestinationStayOutOfTheTree) {
  // Two kinds of entry the walk must treat with care: links that lead out of the disc, and the
  // destination itself, which here lies inside the disc being read.
  ExportRun e(walk_only_disc());
  fixtures::write_text_file(e.dir / "outside/secret.txt", "outside the disc");
  fs::create_directory_symlink(e.dir / "outside", e.disc / "LINKDIR");
  fs::create_symlink(e.dir / "outside/secret.txt", e.disc / "DATA/linked.txt");
  // The export creates this folder while it walks its parent. If the walk went into it, the export
  // would copy its own output.
  const fs::path nested = e.disc / "exported";
  const auto run = run_program(kAssets, {e.disc.string(), nested.string()});
  ASSERT_EQ(run.err, kRoomZeroError);
  const auto files = tooltest::file_list(nested);
  EXPECT_TRUE(files.contains("files/DATA/linked.txt"));  // at the link's own place
  // A linked file is read through the link, so the tree gets its contents as a regular entry at
  // that path.
  EXPECT_EQ(tooltest::read_text(nested / "files/DATA/linked.txt"), "outside the disc");
  for (const std::string& f : files) {
    // rfind with position 0 tests just the start of the string, so this says that no exported path
    // begins with the linked folder or with the nested destination.
    EXPECT_NE(f.rfind("files/LINKDIR", 0), 0u) << f;
    EXPECT_NE(f.rfind("files/exported", 0), 0u) << f;
  }
  // The linked folder still holds its one file, so nothing was written through the link.
  EXPECT_EQ(tooltest::file_list(e.dir / "outside"), (std::set<std::string>{"secret.txt"}));
}

// --items and --ui on trees that hold only the archive members they read.
struct MemberTree {
  // Declared before tree, whose initialiser uses it.
  fixtures::TempDir dir;
  fs::path tree = dir / "tree";
  // Puts a member where a full export would have put it, so a test can supply single members
  // without building an archive.
  void member(const std::string& archive, std::uint32_t n, const Bytes& bytes) const {
    fixtures::write_file(tree / "archives" / archive / (archive_entry(n) + ".bin"), bytes);
  }
  // Writes all of members 0 to 143, since the item export stops if one is missing. Those not in
  // chosen get eight bytes with "NONE" at offset 4, which is not a model's tag and is skipped.
  void items(const std::map<std::uint32_t, Bytes>& chosen) const {
    for (std::uint32_t n = 0; n < 144; ++n) {
      const auto found = chosen.find(n);
      member("ITEM1", n, found != chosen.end() ? found->second : Bytes{0, 0, 0, 0, 'N', 'O', 'N', 'E'});
    }
  }
};

TEST(AssetsItems, DecodesModelsAndSkipsOtherMembers) {
  MemberTree t;
  const auto a = fixtures::pattern_image(2, 2, 5);
  const auto b = fixtures::pattern_image(1, 3, 6);
  // Members 0 and 143 are models, so two are decoded; the one at 143 has no images and adds no
  // textures. Member 5 has the tag "MDX" ending in a zero byte and is passed over. Textures are
  // filed one higher than the member, so member 0 writes to items/0001.
  t.items({{0, fixtures::item_file({a, b})}, {143, fixtures::item_file({})}, {5, Bytes{0, 0, 0, 0, 'M', 'D', 'X', 0}}});
  const auto run = run_program(kAssets, {"--items", t.tree.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Decoded 2 original item models.\nExported 2 item textures.\n");
  EXPECT_EQ(tooltest::file_list(t.tree / "textures"), (std::set<std::string>{"items/0001/0000.tga", "items/0001/0001.tga"}));
  EXPECT_EQ(tooltest::convert_pixels(t.tree / "textures/items/0001/0001.tga", t.dir.path()).argb, b.argb);
}

TEST(AssetsItems, FailuresStopTheExport) {
  struct Case {
    std::map<std::uint32_t, Bytes> members;
    std::string error;
  };
  // The four-byte tag starts at offset 4 and would end at 8, but the member has 6 bytes. A member
  // too short for its tag is an error, not one more member to skip.
  const std::vector<Case> cases{
      {{{2, Bytes{0, 0, 0, 0, 'M', 'D'}}}, "binary field outside asset: offset 4, bytes 4, asset size 6"},
  };
  for (const Case& c : cases) {
    MemberTree t;
    t.items(c.members);
    const auto run = run_program(kAssets, {"--items", t.tree.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Asset export error: " + c.error + "\n");
  }
  MemberTree missing;
  // All 144 members are valid filler, so the one removed next is the single cause of failure. The
  // check looks for the file name alone, as the rest of the message is not fixed here.
  missing.items({});
  fs::remove(missing.tree / "archives/ITEM1/0100.bin");
  const auto run = run_program(kAssets, {"--items", missing.tree.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("0100.bin"), std::string::npos) << run.err;
}

TEST(AssetsUi, FontsFollowTheChunkChainAndMenuTexturesFollow) {
  const auto font = fixtures::pattern_image(4, 4, 8);
  const auto menu = fixtures::pattern_image(2, 1, 9);
  struct Case {
    const char* name;
    Bytes system;
  };
  // A chunk is a four-byte length followed by that many bytes. An empty one is therefore just four
  // zero bytes, and 256 of them put the bundle at offset 1024. The chain has to stop by count
  // here, since no marker ends it.
  Bytes many_chunks(256 * 4, 0);  // 256 empty chunks and no marker: the bundle follows directly
  const Bytes bundle = fixtures::stage_bundle({font});
  many_chunks.insert(many_chunks.end(), bundle.begin(), bundle.end());
  const std::vector<Case> cases{
      {"marker first: bundle at 32", fixtures::chunked_bundle_member({}, {font})},
      {"two chunks, then the marker", fixtures::chunked_bundle_member({Bytes(40, 1), Bytes(3, 2)}, {font})},
      {"256 chunks without marker", many_chunks},
  };
  for (const Case& c : cases) {
    MemberTree t;
    t.member("SYSTEM", 1, c.system);
    t.member("ITEM1", 145, fixtures::stage_bundle({menu}));
    const auto run = run_program(kAssets, {"--ui", t.tree.string()});
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    // One font and one menu texture: the bundle was found at the right offset in each case, and
    // the menu was exported after it.
    EXPECT_EQ(run.out, "Exported 2 UI/effect textures.\n") << c.name;
    EXPECT_EQ(tooltest::convert_pixels(t.tree / "textures/fonts/0000.tga", t.dir.path()).argb, font.argb) << c.name;
    EXPECT_EQ(tooltest::convert_pixels(t.tree / "textures/menu/0000.tga", t.dir.path()).argb, menu.argb) << c.name;
  }
}

TEST(AssetsUi, ALinkedTexturesFolderOfTheTreeIsWrittenThrough) {
  // textures/ lives on another disc and is linked back into the tree.
  const auto font = fixtures::pattern_image(2, 2, 8);
  MemberTree t;
  t.member("SYSTEM", 1, fixtures::chunked_bundle_member({}, {font}));
  // An empty menu bundle is valid and adds nothing, so the count of 1 below is the font alone.
  t.member("ITEM1", 145, fixtures::stage_bundle({}));
  const fs::path other_disc = t.dir / "other-disc" / "textures";
  fs::create_directories(other_disc);
  // The members above were written first because the link needs the tree folder to exist already.
  fs::create_directory_symlink(other_disc, t.tree / "textures");
  const auto run = run_program(kAssets, {"--ui", t.tree.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Exported 1 UI/effect textures.\n");
  EXPECT_EQ(tooltest::convert_pixels(other_disc / "fonts/0000.tga", t.dir.path()).argb, font.argb);
  // The export must write behind the link, not replace the link with a real folder.
  EXPECT_TRUE(fs::is_symlink(t.tree / "textures"));
}

TEST(AssetsUi, AChunkPastTheMemberEndFails) {
  MemberTree t;
  fixtures::ByteWriter w;
  // The first chunk takes bytes 0 to 7, so the next length is at 8 and its data would start at 12.
  // With 100 bytes claimed and 4 left of 16, the chain must fail instead of reading on.
  w.u32(4).u32(0).u32(100).zeros(4);  // a chunk of 4 bytes, then one claiming 100
  t.member("SYSTEM", 1, w.take());
  t.member("ITEM1", 145, fixtures::stage_bundle({}));
  const auto run = run_program(kAssets, {"--ui", t.tree.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Asset export error: binary field outside asset: offset 12, bytes 100, asset size 16\n");
  // The chain is checked before any output folder is made, so a failed run leaves no trace.
  EXPECT_FALSE(fs::exists(t.tree / "textures"));
}

}  // namespace

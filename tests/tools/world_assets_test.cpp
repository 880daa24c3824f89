// orvek-world-assets run as a program: its forms and texts, one room's actor
// textures into a copy of the sample tree, the catalogue of a tree written
// byte by byte and the effect catalogue of rooms from the sample tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/door_packet.h"
#include "fixtures/export_sample.h"
#include "fixtures/menu_data.h"
#include "fixtures/run_program.h"
#include "fixtures/terminal_textures.h"
#include "fixtures/tim2.h"
#include "fixtures/weapon_member.h"
#include "tools/tree_files.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::ProgramResult;

// Whole outputs are compared with these texts, line ends included. The usage text is expected on
// the error stream with status 1, the help text on standard output with status 0.
const std::string kWorldAssetsUsageText = "usage: orvek-world-assets <cooked-data> <room-name-without-extension>\n";
const std::string kWorldAssetsHelpText =
    "orvek-world-assets <cooked-data> <RM_xxxx>\n"
    "orvek-world-assets --catalog <cooked-data> <new-output-directory>\n"
    "orvek-world-assets --effect-catalog <cooked-data> <new-output-directory>\n";
const std::string kOutputRefused = "catalogue output must be a new or empty directory\n";

// Each call is a process of its own, so one run can affect the next only through files on disk.
ProgramResult world_assets(const std::vector<std::string>& args) {
  return fixtures::run_program(tooltest::tool("orvek-world-assets"), args);
}

// A root that does not exist gives an empty list, because the directory iterator would throw on
// it. The extension is compared with its case, and the order of the result is whatever the file
// system yields.
std::vector<fs::path> tga_files(const fs::path& root) {
  std::vector<fs::path> found;
  if (!fs::exists(root)) return found;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".tga") found.push_back(e.path());
  return found;
}

TEST(WorldAssetsCommandLine, FormsAndTheirTexts) {
  const fixtures::TempDir dir;
  const std::string tree = (dir / "tree").string();  // no rooms: a valid name reaches the read
  fs::create_directories(tree);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  // The number of arguments counts before the words do: with two, the second is taken as the room
  // name, so "--help X" and "--catalog X" end with the room name error. With three, the first must
  // be a known option, and four match no form.
  const std::vector<Case> cases = {
      {{}, 1, "", kWorldAssetsUsageText},
      {{"--help"}, 0, kWorldAssetsHelpText, ""},
      {{"--help", "X"}, 1, "", "invalid room name\n"},
      {{"--help", "X", "Y"}, 1, "", kWorldAssetsUsageText},
      {{"--catalog", "X"}, 1, "", "invalid room name\n"},
      {{tree, "RM_1000", "x", "y"}, 1, "", kWorldAssetsUsageText},
      {{"--other", tree, "x"}, 1, "", kWorldAssetsUsageText},
      {{tree, "rm_1000"}, 1, "", "invalid room name\n"},
      {{tree, "RM_10a0"}, 1, "", "invalid room name\n"},
      {{tree, "RM_100"}, 1, "", "invalid room name\n"},
      {{tree, "RM_10000"}, 1, "", "invalid room name\n"},
      {{tree, "RM_1000.RDT"}, 1, "", "invalid room name\n"},
      {{tree, "RM_10G0"}, 1, "", "invalid room name\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = world_assets(c.args);
    // front() on an empty vector is undefined, so the case without arguments needs a label of its
    // own.
    const std::string shown = c.args.empty() ? "(none)" : c.args.front() + " ...";
    EXPECT_EQ(r.status, c.status) << shown;
    EXPECT_EQ(r.out, c.out) << shown;
    EXPECT_EQ(r.err, c.err) << shown;
  }
  // Hexadecimal upper-case digits name a room: the missing file is asked
  // for its size.
  const ProgramResult hex = world_assets({tree, "RM_10A0"});
  EXPECT_EQ(hex.status, 1);
  // Getting as far as the file's size shows that the name was accepted; a refused name would have
  // ended with "invalid room name".
  EXPECT_NE(hex.err.find("file_size"), std::string::npos) << hex.err;
  EXPECT_EQ(hex.out, "");
}

// Both forms use the same two accepted directories in turn. The second form therefore passes only
// if the failed run of the first left no files in them.
TEST(WorldAssetsCommandLine, ACatalogueWritesOnlyIntoANewOrEmptyDirectory) {
  const fixtures::TempDir dir;
  const fs::path tree = dir / "tree";  // nothing in it: an accepted output fails later, elsewhere
  fs::create_directories(tree);
  fixtures::write_file(dir / "a-file", Bytes{1});
  fixtures::write_file(dir / "full" / "x", Bytes{1});
  fs::create_directories(dir / "empty");
  for (const std::string form : {"--catalog", "--effect-catalog"}) {
    for (const fs::path& refused : {dir / "a-file", dir / "full"}) {
      const ProgramResult r = world_assets({form, tree.string(), refused.string()});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, kOutputRefused) << form << " " << refused;
    }
    for (const fs::path& accepted : {dir / "missing", dir / "empty"}) {
      const ProgramResult r = world_assets({form, tree.string(), accepted.string()});
      EXPECT_EQ(r.status, 1) << r.out;
      // Which error ends the run is left open, as it depends on what the export misses first in an
      // empty tree. It only must not be the refusal.
      EXPECT_NE(r.err, kOutputRefused) << form << " " << accepted;
      EXPECT_FALSE(r.err.empty());
    }
  }
  // A refused directory keeps its content as it was.
  EXPECT_EQ(fixtures::read_file(dir / "full" / "x"), Bytes{1});
}

// The single-room form writes into its tree: the suite works on one copy of
// the sample tree.
class WorldAssetsRoom : public ::testing::Test {
 protected:
  // The copy is made once for the whole suite, so what one test writes is there for the next. A
  // room can be exported only once into a tree, so a new test needs a room of its own or a
  // separate copy.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<fixtures::TempDir>();
    fs::copy(ORVEK_SAMPLE_TREE_DIR, tree(), fs::copy_options::recursive);
  }
  static void TearDownTestSuite() { dir_.reset(); }
  // Valid only between the suite's set-up and tear-down, since it dereferences dir_.
  static fs::path tree() { return dir_->path() / "tree"; }
  static inline std::unique_ptr<fixtures::TempDir> dir_;
};

TEST_F(WorldAssetsRoom, EveryActorTextureOfARoomIsItsOwnPicture) {
  const ProgramResult r = world_assets({tree().string(), "RM_7160"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<fs::path> written;
  for (const char* kind : {"npcs", "objects", "room-items"}) {
    const std::vector<fs::path> files = tga_files(tree() / "textures" / kind / "RM_7160");
    EXPECT_FALSE(files.empty()) << kind;
    written.insert(written.end(), files.begin(), files.end());
  }
  // The printed number must match the files found, so the sample tree must hold no TGA files for
  // this room in these three folders beforehand.
  EXPECT_EQ(r.out, "Exported " + std::to_string(written.size()) + " room actor/object/item textures.\n");
  EXPECT_EQ(r.err, "");

  // An independent reader of the room's texture bundles and of TGA files.
  std::vector<std::string> judge{ORVEK_SOURCE_DIR + std::string("/tests/tools/world_assets_check.py"),
                                 (tree() / "rooms" / "RM_7160.RDT").string()};
  for (const fs::path& f : written) judge.push_back(f.string());
  const ProgramResult judged = fixtures::run_program("/usr/bin/python3", judge);
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
  for (const fs::path& f : written) {
    const ProgramResult id = fixtures::run_program("/usr/bin/identify", {"-format", "%z", f.string()});
    EXPECT_EQ(id.out, "8") << f;  // eight bits a channel, four channels (checked by the judge)
  }

  // A second run stops at the first file that exists and changes none.
  std::map<std::string, Bytes> before;
  // The bytes are kept from before the second run, so a file that is rewritten or cut short before
  // the error is noticed.
  for (const fs::path& f : written) before[f.string()] = fixtures::read_file(f);
  const ProgramResult again = world_assets({tree().string(), "RM_7160"});
  EXPECT_EQ(again.status, 1);
  // The first word is already out when the export fails, so standard output ends there without a
  // count.
  EXPECT_EQ(again.out, "Exported ");
  EXPECT_EQ(again.err.rfind("asset output already exists: ", 0), 0u) << again.err;
  for (const auto& [name, bytes] : before) EXPECT_EQ(fixtures::read_file(name), bytes) << name;
}

TEST_F(WorldAssetsRoom, AnEditedExportChangesTheRoomOnScreen) {
  // Its own room, so that the other tests' exports stay as written.
  const ProgramResult r = world_assets({tree().string(), "RM_0000"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Runs the game without a window for three frames in RM_0000 and returns the path of the
  // screenshot. Each call needs a new name, or it would overwrite a picture that is still to be
  // compared.
  const auto shoot = [&](const std::string& name) {
    const fs::path shot = dir_->path() / name;
    const ProgramResult run = fixtures::run_program(
        std::string(ORVEK_BIN_DIR) + "/orvek-runtime",
        {"--data", tree().string(), "--user-dir", (dir_->path() / "user").string(), "--headless", "--in-game",
         "--room", "RM_0000.RDX", "--frames", "3", "--screenshot", shot.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    return shot;
  };
  // compare writes the number of differing pixels to its error stream and exits with 1 when
  // pictures differ, so the status is not checked. Empty output becomes -1, which fails both the
  // test for 0 and the test for more than 0.
  const auto differ = [](const fs::path& a, const fs::path& b) {
    const ProgramResult c = fixtures::run_program("/usr/bin/compare", {"-metric", "AE", a.string(), b.string(), "null:"});
    return std::stoll(c.err.empty() ? "-1" : c.err);
  };
  const fs::path exported = shoot("exported.bmp");
  const fs::path again = shoot("again.bmp");
  // Both shots are taken from the same files, so 0 means that the picture repeats exactly. Without
  // this the difference at the end could come from the rendering alone.
  EXPECT_EQ(differ(exported, again), 0);  // the untouched export shows the room as it was
  for (const char* kind : {"npcs", "objects", "room-items"})
    for (const fs::path& f : tga_files(tree() / "textures" / kind / "RM_0000")) {
      // The negated picture replaces the export under the same name, so the next screenshot
      // differs only if the game reads its textures from these files.
      const ProgramResult negate = fixtures::run_program("/usr/bin/convert", {f.string(), "-negate", f.string()});
      ASSERT_EQ(negate.status, 0) << negate.err;
    }
  EXPECT_GT(differ(exported, shoot("edited.bmp")), 0);
}

// Only the rooms folder is copied, because the textures that the other tests leave in the shared
// tree would stop the export and spoil the count.
TEST_F(WorldAssetsRoom, EveryRoomOfTheSampleExportsIntoOneTree) {
  const fs::path copy = dir_->path() / "every-room";
  fs::create_directories(copy);
  fs::copy(tree() / "rooms", copy / "rooms", fs::copy_options::recursive);
  std::uint64_t total = 0, rooms = 0;
  for (const auto& e : fs::directory_iterator(copy / "rooms")) {
    // Every file in the folder is taken as a room by its stem, so "RM_0000.RDT" is passed as
    // "RM_0000".
    const std::string room = e.path().stem().string();
    const ProgramResult r = world_assets({copy.string(), room});
    ASSERT_EQ(r.status, 0) << room << ": " << r.err;
    const std::string head = "Exported ", tail = " room actor/object/item textures.\n";
    ASSERT_EQ(r.out.rfind(head, 0), 0u) << r.out;
    // stoull stops at the first character that is not a digit, so "Exported 12 room ..." adds 12.
    total += std::stoull(r.out.substr(head.size()));
    ++rooms;
  }
  // Pins the size of the sample tree, so that rooms missing from it do not go unnoticed. It has to
  // change together with the sample.
  EXPECT_EQ(rooms, 205u);
  // Each file is created once (a second write would have failed its run).
  EXPECT_EQ(tga_files(copy / "textures").size(), total);
}

// The catalogue's sets from a tree written byte by byte.
struct CatalogueTree {
  // Must stay above root: members are initialised in the order of their declaration, and root is
  // built from dir.
  fixtures::TempDir dir;
  fs::path root = dir / "tree";

  CatalogueTree() {
    // Runs before the other writes, so that the files written below are the ones that stand.
    fixtures::write_menu_tree(root);
    // The menu textures' first picture in palette banks 0, 1 and 2.
    std::vector<fixtures::BundleBank> banks;
    // Colour 0 is the same in each bank, while colour 1 rises by one in red, green and blue:
    // 0xFF102030, 0xFF112131, 0xFF122232. A picture exported with the wrong bank therefore has a
    // different colour.
    for (std::uint32_t b = 0; b < 3; ++b) banks.push_back({b, {0u, 0xFF102030u + 0x10101u * b}});
    fixtures::ByteWriter menu;
    menu.raw(fixtures::banked_bundle_records(2, 2, {1, 1, 0, 1}, banks)).raw(fixtures::stage_bundle_end());
    fixtures::write_file(root / "archives/ITEM1/0145.bin", menu.take());
    fixtures::write_file(root / "archives/SYSTEM/0002.bin", fixtures::terminal_texture_bundle());
    for (std::uint32_t code = 146; code <= 159; ++code)
      fixtures::write_file(root / "archives/ITEM1" / ("0" + std::to_string(code) + ".bin"),
                           fixtures::stage_bundle({fixtures::pattern_image(2, 2, code)}));
    // Weapons: member 20 with both hands textured, the rest without textures.
    for (std::uint32_t row = 0; row < 2; ++row)
      for (std::uint32_t slot = 0; slot < 21; ++slot) {
        // Row 0 gives members 20 to 40 and row 1 gives 50 to 70. All have two digits, so the fixed
        // "00" in front makes the four-digit file name.
        const std::uint32_t member = row * 30 + slot + 20;
        const Bytes bytes = member == 20 ? fixtures::weapon_member(fixtures::sample_weapon_layout(0))
                                         : fixtures::weapon_member(fixtures::WeaponMemberLayout{});
        fixtures::write_file(root / "archives/SYSTEM" / ("00" + std::to_string(member) + ".bin"), bytes);
      }
    // Doors: only four-digit ".bin" members 0071 to 0325 with the magic.
    const Bytes packet = fixtures::sample_door_packets().front();
    const fs::path mry = root / "archives/MRY";
    // Each holds a valid packet, so only its name can keep it out: one below and one above the
    // range, too few digits, too many, and the extension in capitals.
    for (const char* passed_over : {"0070.bin", "0326.bin", "71.bin", "00071.bin", "0071.BIN"})
      fixtures::write_file(mry / passed_over, packet);
    // The two ends of the range. Door folders count from 0071, so these become doors/0000 and
    // doors/0254 (325 - 71).
    fixtures::write_file(mry / "0071.bin", packet);
    fixtures::write_file(mry / "0325.bin", packet);
    Bytes other = packet;
    // One changed byte spoils the magic while the name stays valid. If it were exported, its
    // folder would be doors/0029 (100 - 71).
    other[0] = 'X';
    fixtures::write_file(mry / "0100.bin", other);
  }
};

TEST(WorldAssetsCatalogue, EverySetLandsInItsFolder) {
  const CatalogueTree t;
  const fs::path out = t.dir / "out";
  const ProgramResult r = world_assets({"--catalog", t.root.string(), out.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<fs::path> files = tga_files(out);
  EXPECT_EQ(r.out, "Exported " + std::to_string(files.size()) + " native catalogue textures.\n");
  std::set<std::string> folders;
  // Folders are named relative to the textures directory and with '/', the form in which the
  // expected names are written.
  for (const fs::path& f : files) folders.insert(f.parent_path().lexically_relative(out / "textures").generic_string());
  // These folders must be there, but others may be too; the loop after it names those that must
  // not.
  const std::set<std::string> expected_some = {"weapons/0020/right", "weapons/0020/left", "doors/0000", "doors/0254",
                                               "title", "typewriter", "computer", "files/0146", "files/0159",
                                               "palettes/menu/0000/0000", "palettes/menu/0000/0001",
                                               "palettes/menu/0000/0002"};
  for (const std::string& folder : expected_some) EXPECT_TRUE(folders.count(folder)) << folder;
  for (const std::string& folder : folders) {
    // Member 21 stands for the weapons written without textures; the prefix covers both of its
    // hands.
    EXPECT_NE(folder.rfind("weapons/0021", 0), 0u) << "a weapon without textures wrote " << folder;
    EXPECT_NE(folder, "doors/0029") << "the member of another magic was exported";
  }
  // Both accepted members hold the same packet, so the total is twice that of one folder. A
  // further door, from a name that should be passed over, would raise it.
  EXPECT_EQ(tga_files(out / "textures/doors").size(), 2 * tga_files(out / "textures/doors/0000").size());
  for (std::uint32_t b = 0; b < 3; ++b)
    EXPECT_TRUE(fs::exists(out / "textures/palettes/menu/0000" / ("000" + std::to_string(b)) / "0000.tga"));
  // The file codes repeat among the 24 documents: each bundle once.
  std::size_t file_folders = 0;
  // The comparison adds 1 for each folder below "files/" and 0 for the others.
  for (const std::string& folder : folders) file_folders += folder.rfind("files/", 0) == 0;
  // The tree holds a bundle for each of the codes 146 to 159, which makes 14.
  EXPECT_EQ(file_folders, 14u);
  EXPECT_EQ(tga_files(out / "textures/title").size(), 3u);
  // Each bank's picture is the picture in that bank's colours.
  const tooltest::ConvertedImage bank1 =
      tooltest::convert_pixels(out / "textures/palettes/menu/0000/0001/0000.tga", t.dir.path());
  ASSERT_TRUE(bank1.ok) << bank1.error;
  // The first pixel has palette index 1, so in bank 1 it must be 0xFF112131; 0xFF102030 would mean
  // that bank 0 was used.
  EXPECT_EQ(bank1.argb[0], 0xFF102030u + 0x10101u);
}

// Each case damages one file of an otherwise complete tree, so the error can be put down to that
// file. Member 0055, for example, is the weapon in row 1, slot 5 (30 + 5 + 20).
TEST(WorldAssetsCatalogue, BrokenSetsEndTheExportWithTheirTexts) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    std::string text;  // the start of the error
  };
  const std::vector<Case> cases = {
      {"door packet cut short",
       [](const fs::path& root) {
         Bytes packet = fixtures::sample_door_packets().front();
         // The first 40 bytes stay as they are, magic included, so the file still counts as a door
         // and fails while it is read. With another magic it would be passed over without an
         // error.
         packet.resize(40);
         fixtures::write_file(root / "archives/MRY/0072.bin", packet);
       },
       "binary "},
      {"font page missing", [](const fs::path& root) { fs::remove(root / "textures/fonts/0002.tga"); },
       "missing cooked font atlas under "},
      {"empty menu bundle",
       [](const fs::path& root) {
         fixtures::write_file(root / "archives/ITEM1/0145.bin", fixtures::stage_bundle({}));
       },
       "invalid vector subscript"},
      {"weapon member missing", [](const fs::path& root) { fs::remove(root / "archives/SYSTEM/0055.bin"); },
       "file_size"},
  };
  for (const Case& c : cases) {
    // A new tree for each case keeps the damage of one from reaching the next and gives each run
    // an output directory that does not exist yet.
    const CatalogueTree t;
    c.spoil(t.root);
    const ProgramResult r = world_assets({"--catalog", t.root.string(), (t.dir / "out").string()});
    EXPECT_EQ(r.status, 1) << c.name;
    // The text may stand anywhere in the error output, so paths or words around it do not matter.
    EXPECT_NE(r.err.find(c.text), std::string::npos) << c.name << ": " << r.err;
  }
}

// Rooms of the sample tree: RM_0000 and RM_0021 hold room effects with
// textures (the same effect numbers), RM_0010 none.
TEST(WorldAssetsEffectCatalogue, RoomFilesAndOnlyThem) {
  const fixtures::TempDir dir;
  const fs::path rooms = dir / "tree" / "rooms";
  fs::create_directories(rooms);
  const fs::path sample = fs::path(ORVEK_SAMPLE_TREE_DIR) / "rooms";
  for (const char* room : {"RM_0000", "RM_0021", "RM_0010"})
    fs::copy_file(sample / (std::string(room) + ".RDT"), rooms / (std::string(room) + ".RDT"));
  // The content is a room with effects, so if this file were taken, a folder RM_1000 would appear
  // and break the comparison of room folders.
  fs::copy_file(sample / "RM_0000.RDT", rooms / "RM_1000.rdt");  // the extension as written: passed over
  // Up to the last dot the stem is "." here and ".." for the next file. Used as folder names they
  // would put textures into the effects folder itself or the one above it.
  fs::copy_file(sample / "RM_0000.RDT", rooms / "..RDT");        // no room name: never a folder
  fs::copy_file(sample / "RM_0000.RDT", rooms / "...RDT");
  fixtures::write_file(rooms / "notes.txt", Bytes{1, 2, 3});
  // Without read permission an attempt to open the file fails, and the run would not end with
  // status 0.
  fs::permissions(rooms / "notes.txt", fs::perms::none);  // never opened

  const fs::path out = dir / "out";
  const ProgramResult r = world_assets({"--effect-catalog", (dir / "tree").string(), out.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<fs::path> files = tga_files(out);
  EXPECT_EQ(r.out, "Exported " + std::to_string(files.size()) + " native room effect catalogue textures.\n");
  ASSERT_FALSE(files.empty());
  std::set<std::string> room_dirs;
  for (const auto& e : fs::directory_iterator(out / "textures/effects")) room_dirs.insert(e.path().filename().string());
  // RM_0010 is read too but has no effect textures, so it must not leave even an empty folder.
  EXPECT_EQ(room_dirs, (std::set<std::string>{"RM_0000", "RM_0021"}));
  // The same effects in both rooms, each in its own room's folder.
  std::set<std::string> effects_0000, effects_0021;
  for (const auto& e : fs::directory_iterator(out / "textures/effects/RM_0000")) effects_0000.insert(e.path().filename());
  for (const auto& e : fs::directory_iterator(out / "textures/effects/RM_0021")) effects_0021.insert(e.path().filename());
  // Compares the names of the effect folders only. Equal sets show that an effect number found in
  // one room is not dropped when it comes up again in another.
  EXPECT_EQ(effects_0000, effects_0021);
  for (const fs::path& f : files)
    EXPECT_EQ(f.lexically_relative(out).generic_string().rfind("textures/effects/RM_", 0), 0u) << f;
  fs::permissions(rooms / "notes.txt", fs::perms::owner_all);

  // No room file: nothing exported. A folder named as a room file: its read fails.
  const fixtures::TempDir bare;
  // The rooms folder exists but is empty, which counts as success with 0 textures and not as an
  // error.
  fs::create_directories(bare / "tree/rooms");
  const ProgramResult none = world_assets({"--effect-catalog", (bare / "tree").string(), (bare / "out").string()});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "Exported 0 native room effect catalogue textures.\n");
  // The name alone makes an entry a room file: the directory is not passed over but tried, and the
  // run ends with an error.
  fs::create_directories(bare / "tree/rooms/RM_1000.RDT");
  // A second output directory, so that nothing left in the first one can be the reason for the
  // failure.
  const ProgramResult folder = world_assets({"--effect-catalog", (bare / "tree").string(), (bare / "out2").string()});
  EXPECT_EQ(folder.status, 1);
  EXPECT_FALSE(folder.err.empty());
}

}  // namespace

// orvek-native run as a program: what it prints, its exit status and what it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/afs.h"
#include "fixtures/bytes.h"
#include "fixtures/disc.h"
#include "fixtures/enemy_list.h"
#include "fixtures/expand_encoder.h"
#include "fixtures/room_file.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_room_events.h"
#include "fixtures/walls.h"

namespace {

using fixtures::Bytes;
namespace fs = std::filesystem;

// Writes made-up discs to temporary directories, runs each command of the tool on them through
// native() and compares the printed text, the exit status and the files left behind. Tests that
// need a full set of rooms start from disc_with_rooms, which copies one shared sample, and then
// damage or replace single rooms in their copy. Three statuses are told apart: 0 for success or a
// bare call, 1 for a failed command, which expect_failure checks along with its one error line,
// and 2 for a wrong call.
const std::string kNativeUsage =
    "orvek-native: native port data tools (not a playable game)\n"
    "  --inspect <extracted-disc-directory>\n"
    "  --expand <compressed-file> <new-output-file> <max-output-bytes>\n"
    "  --verify-rooms <extracted-disc-directory>\n"
    "  --export-rooms <extracted-disc-directory> <new-output-directory>\n"
    "  --extract-room <extracted-disc-directory> <RM_0000.RDX> <new-output-file>\n";

fixtures::ProgramResult native(const std::vector<std::string>& args) {
  return fixtures::run_program(std::string(ORVEK_BIN_DIR) + "/orvek-native", args);
}

Bytes native_read_bytes(const fs::path& path) {
  return fixtures::read_file(path);
}

// Takes a snapshot of the paths below a directory, at any depth. They are sorted because directory
// iteration has no fixed order, so two snapshots can be compared directly. Only names are
// recorded, so a changed file body would not show.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Requires the error line to be all of stderr. Stdout is left to the caller, since a command may
// have printed rooms before it failed.
void expect_failure(const fixtures::ProgramResult& r, const std::string& text) {
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "Error: " + text + "\n");
}

// The sample rooms, shared by the tests (building them is the slow part).
const std::vector<Bytes>& rooms() {
  // Built on the first call and kept for the rest of the process. Callers get a const reference
  // and must copy before changing a room.
  static const std::vector<Bytes> sample = fixtures::sample_rooms();
  return sample;
}

fixtures::Disc disc_with_rooms() {
  fixtures::Disc disc;
  // Copies the shared rooms, so a test may replace or drop entries in its disc without affecting
  // other tests.
  disc.rooms = rooms();
  return disc;
}

TEST(OrvekNative, UsageAndWrongCalls) {
  // A call without arguments is a request for help and succeeds; the calls below print the same
  // text, also to stdout, but end with 2.
  const auto none = native({});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, kNativeUsage);
  EXPECT_EQ(none.err, "");
  // Covers wrong argument counts for each command, then names that must match exactly: upper case,
  // a single dash, a command in second place and an empty string. Each entry needs at least one
  // argument because args[0] labels the failures.
  const std::vector<std::vector<std::string>> wrong = {
      {"--inspect"}, {"--inspect", "a", "b"}, {"--verify-rooms", "a", "b"}, {"--export-rooms", "a"},
      {"--extract-room", "a", "b"}, {"--expand", "a", "b"}, {"--expand", "a", "b", "1", "2"},
      {"--INSPECT", "a"}, {"-inspect", "a"}, {"a"}, {"a", "--inspect"}, {""},
  };
  for (const auto& args : wrong) {
    const auto r = native(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.out, kNativeUsage);
    EXPECT_EQ(r.err, "");
  }
}

TEST(OrvekNative, InspectsTheDiscAndItsManifest) {
  fixtures::TempDir dir;
  fixtures::Disc disc = disc_with_rooms();
  // The third entry is empty but still counts: 205 rooms and 3 items make the 208 entries in the
  // summary.
  disc.files.push_back({"DATA/ITEM1.AFS", fixtures::afs_archive({Bytes{1}, Bytes{2}, Bytes{}})});
  disc.files.push_back({"MOVIE/OPEN.SFD", Bytes(10, 3)});
  disc.files.push_back({"NOTES.Afs", Bytes{'n', 'o', 't', ' ', 'A', 'F', 'S'}});  // not opened: only .afs and .AFS
  // Backslashes, CR LF, a blank line, leading slashes, a lower-case line for an upper-case file.
  disc.manifest =
      "\\SYSTEM.CNF\r\n\r\n\\RDX_LNK.AFS\r\n\\DATA\\ITEM1.AFS\r\n//movie\\open.sfd\r\nNOTES.Afs\nQRST_246.80";
  // The comma operator runs write_disc first and then takes the snapshot, so the disc's own files
  // are part of it and anything added later is the tool's doing.
  const auto before = (fixtures::write_disc(dir / "disc", disc), names_in(dir.path()));
  const auto r = native({"--inspect", (dir / "disc").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "RDX_LNK.AFS: 205 AFS entries\n"
            "DATA/ITEM1.AFS: 3 AFS entries\n"
            "Validated 6 manifest files and 208 AFS entries.\n"
            "Native data tools only; gameplay and rendering are not yet implemented.\n");
  EXPECT_EQ(names_in(dir.path()), before);  // nothing written
}

TEST(OrvekNative, InspectFailures) {
  // One change to an otherwise valid disc and the error it must cause; an empty error means the
  // disc must still pass.
  struct Case {
    const char* what;
    std::function<void(fixtures::Disc&)> edit;
    std::string error;
  };
  // Some rows are narrower than they look. "no boot file" also cuts the manifest down to
  // SYSTEM.CNF, so the error must come from a separate check for the boot file and not from a
  // manifest entry. "traversal inside" resolves to a file on the disc and is refused all the same.
  // "a directory" shows that an existing path is not enough, it has to be a file.
  const std::vector<Case> cases = {
      {"no SYSTEM.CNF", [](fixtures::Disc& d) { d.system_cnf.reset(); },
       "SYSTEM.CNF does not identify supported US release QRST_246.80"},
      {"another release", [](fixtures::Disc& d) { d.system_cnf = "BOOT2 = cdrom0:\\QRST_246.81;1\n"; },
       "SYSTEM.CNF does not identify supported US release QRST_246.80"},
      {"disc code alone", [](fixtures::Disc& d) { d.system_cnf = "QRST_246.80"; }, ""},
      {"no boot file", [](fixtures::Disc& d) { d.disc_code_file = false; d.manifest = "\\SYSTEM.CNF\n"; },
       "QRST_246.80 is missing"},
      {"empty manifest", [](fixtures::Disc& d) { d.manifest = ""; }, "empty asset manifest"},
      {"blank lines only", [](fixtures::Disc& d) { d.manifest = "\r\n\n\r\n"; }, "empty asset manifest"},
      {"traversal", [](fixtures::Disc& d) { d.manifest = "\\SYSTEM.CNF\r\n../x\r\n"; }, "invalid manifest traversal"},
      {"traversal inside", [](fixtures::Disc& d) { d.manifest = "\\DATA\\..\\SYSTEM.CNF\r\n"; },
       "invalid manifest traversal"},
      {"drive name", [](fixtures::Disc& d) { d.manifest = "C:/x\r\n"; }, "invalid manifest path"},
      {"drive name, backslash", [](fixtures::Disc& d) { d.manifest = "\\SYSTEM.CNF\r\nd:\\x\r\n"; },
       "invalid manifest path"},
      {"missing file", [](fixtures::Disc& d) { d.manifest = "\\SYSTEM.CNF\r\n\\DATA\\NOPE.BIN\r\n"; },
       "missing asset: DATA/NOPE.BIN"},
      {"a directory", [](fixtures::Disc& d) { d.files.push_back({"DIR/X", Bytes{1}}); d.manifest = "\\DIR\r\n"; },
       "missing asset: DIR"},
      {"bad archive", [](fixtures::Disc& d) { d.files.push_back({"BAD.afs", Bytes{'A', 'F', 'X', 0, 0, 0, 0, 0}}); },
       "invalid AFS signature: <disc>/BAD.afs"},
  };
  for (const Case& c : cases) {
    fixtures::TempDir dir;
    fixtures::Disc disc;
    disc.files.push_back({"DATA/ITEM1.AFS", fixtures::afs_archive({Bytes{1}})});
    // The edit has to come before write_disc, which puts the changed description on disk.
    c.edit(disc);
    fixtures::write_disc(dir.path(), disc);
    const auto r = native({"--inspect", dir.path().string()});
    if (c.error.empty()) {
      EXPECT_EQ(r.status, 0) << c.what << r.err;
      continue;
    }
    std::string error = c.error;
    // The temporary directory is known only at run time, so the six characters of the placeholder
    // are swapped for its path here.
    if (const auto at = error.find("<disc>"); at != std::string::npos) error.replace(at, 6, dir.path().string());
    expect_failure(r, error);
    EXPECT_EQ(r.out.find("Validated"), std::string::npos) << c.what;
  }
  fixtures::TempDir dir;
  fixtures::write_file(dir / "file", Bytes{1});
  // A plain file and a path that does not exist get the same message, as neither is a directory.
  expect_failure(native({"--inspect", (dir / "file").string()}), "data directory does not exist");
  expect_failure(native({"--inspect", (dir / "none").string()}), "data directory does not exist");
  // Built by hand with a good SYSTEM.CNF and boot file, so that the manifest is the first thing
  // found missing.
  fs::create_directory(dir / "no-manifest");
  fixtures::write_text_file(dir / "no-manifest" / "SYSTEM.CNF", "BOOT2 = cdrom0:\\QRST_246.80;1\n");
  fixtures::write_file(dir / "no-manifest" / "QRST_246.80", Bytes{1});
  expect_failure(native({"--inspect", (dir / "no-manifest").string()}), "QX_ROM.TXT is missing");
}

TEST(OrvekNative, VerifiesEveryRoomAndWritesNothing) {
  fixtures::TempDir dir;
  fixtures::write_disc(dir / "disc", disc_with_rooms());
  const auto before = names_in(dir.path());
  const auto r = native({"--verify-rooms", (dir / "disc").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  std::uint64_t total = 0;
  for (const Bytes& room : rooms()) total += room.size();
  const std::string enemies0 = std::to_string(fixtures::sample_room_enemies(0).size());
  EXPECT_TRUE(r.out.starts_with("RM_0000.RDX: " + std::to_string(rooms()[0].size()) + " decoded bytes, 1 cameras, " +
                                enemies0 + " enemies\n"))
      << r.out.substr(0, 80);
  // One line for each of the 205 rooms and one for the summary.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 206);
  // The leading line break makes sure that the name starts a line of its own.
  EXPECT_NE(r.out.find("\nRM_9370.RDX: "), std::string::npos);
  EXPECT_TRUE(r.out.ends_with("Decoded and inspected 205 rooms (" + std::to_string(total) + " bytes).\n")) << r.out;
  EXPECT_EQ(names_in(dir.path()), before);
}

TEST(OrvekNative, RoomFailuresNameTheCause) {
  fixtures::TempDir dir;
  // No room archive at all.
  fixtures::write_disc(dir / "bare", fixtures::Disc{});
  expect_failure(native({"--verify-rooms", (dir / "bare").string()}), "missing disc file: RDX_LNK.AFS");
  // 204 rooms.
  fixtures::Disc short_disc = disc_with_rooms();
  short_disc.rooms.pop_back();
  fixtures::write_disc(dir / "short", short_disc);
  expect_failure(native({"--verify-rooms", (dir / "short").string()}),
                 "room archive does not match the US game's room table");
  // Room 7 is an older format: it is named with its error, the other 204
  // rooms are checked all the same, and the last line counts the bad one.
  fixtures::Disc old = disc_with_rooms();
  // Entry 7 of the archive is the room named RM_0050.RDX in the error below.
  old.rooms[7] = fixtures::RoomFileBuilder({.version = 1.7f}).build();
  fixtures::write_disc(dir / "old", old);
  const auto r = native({"--verify-rooms", (dir / "old").string()});
  expect_failure(r, "RM_0050.RDX: unsupported RDT version");
  // 204 good rooms and the summary; the bad room is reported on stderr only, which the next check
  // confirms.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 205);
  EXPECT_EQ(r.out.find("RM_0050.RDX: "), std::string::npos);
  EXPECT_NE(r.out.find("\nRM_9370.RDX: "), std::string::npos);
  // The byte total in the summary leaves out the room that failed, so the expected sum skips it
  // too.
  std::uint64_t good_bytes = 0;
  for (std::size_t i = 0; i < old.rooms.size(); ++i)
    if (i != 7) good_bytes += old.rooms[i].size();
  EXPECT_TRUE(r.out.ends_with("\nDecoded and inspected 204 of 205 rooms (" + std::to_string(good_bytes) +
                              " bytes); 1 room failed.\n"))
      << r.out.substr(r.out.size() - 120);
  // An archive whose table points past its end.
  fixtures::write_disc(dir / "hostile", fixtures::Disc{});
  // The entry count is the right one, so the count is not what fails. The file holds only the
  // 8-byte head and 205 table entries of 8 bytes, 1648 bytes in all, while the first entry claims
  // to start at 0x100000.
  fixtures::write_file(dir / "hostile" / "RDX_LNK.AFS", fixtures::afs_table(205, {{0x100000, 16}}, 8 + 205 * 8));
  expect_failure(native({"--verify-rooms", (dir / "hostile").string()}),
                 "AFS entry exceeds data bounds: " + (dir / "hostile" / "RDX_LNK.AFS").string());
}

TEST(OrvekNative, ExportsRoomsAndTheirManifest) {
  fixtures::TempDir dir;
  fixtures::Disc disc = disc_with_rooms();
  // Room 1 with its own version and counts, to see the columns.
  fixtures::RoomFileBuilder room({.version = 2.5f});
  // Gives the 14 sections the counts 1 to 14, all different, so a swapped or shifted column in the
  // manifest shows at once. The line printed for this room picks out the first and third: 1
  // cameras, 3 enemies.
  for (int k = 0; k < 14; ++k) room.section_count(k, k + 1);
  disc.rooms[1] = room.build();
  // A version with seven digits shows the number format: six significant digits, so 1234567
  // appears as 1.23457e+06.
  disc.rooms[2] = fixtures::RoomFileBuilder({.version = 1234567.0f}).build();
  fixtures::write_disc(dir / "disc", disc);
  const fs::path out = dir / "out";
  const auto r = native({"--export-rooms", (dir / "disc").string(), out.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("RM_0010.RDX: " + std::to_string(disc.rooms[1].size()) + " decoded bytes, 1 cameras, 3 enemies\n"),
            std::string::npos);
  // Samples the first, second, a middle and the last room; exported files hold the decoded bytes
  // and take the extension .RDT in place of .RDX.
  for (std::uint32_t i : {0u, 1u, 100u, 204u}) {
    const std::string name = i == 0 ? "RM_0000.RDT" : i == 1 ? "RM_0010.RDT" : i == 100 ? "RM_5650.RDT" : "RM_9370.RDT";
    EXPECT_EQ(native_read_bytes(out / name), disc.rooms[i]) << name;
  }
  const std::string csv = fixtures::read_text_file(out / "rooms.csv");
  const std::string size0 = std::to_string(disc.rooms[0].size());
  const fixtures::SampleRoomWalls walls0 = fixtures::sample_room_walls(0);
  // Fills three neighbouring columns, walls, other_collision and floors, with a fixed 0 in the
  // middle.
  const std::string collision0 =
      std::to_string(walls0.walls.size()) + ",0," + std::to_string(walls0.floor_areas.size());
  EXPECT_TRUE(csv.starts_with(
      "name,bytes,version,cameras,lights,enemies,objects,items,effects,walls,other_collision,floors,positions,"
      "routes,event_controls,messages,event_lights\n"
      "RM_0000.RDT," + size0 + ",1.72,1," + std::to_string(fixtures::sample_room_lights(0).size()) + "," +
      std::to_string(fixtures::sample_room_enemies(0).size()) + ",0,0,0," +
      collision0 + ",1,0,1,0,0\n"
      "RM_0010.RDT," + std::to_string(disc.rooms[1].size()) + ",2.5,1,2,3,4,5,6,7,8,9,10,11,12,13,14\n"
      "RM_0020.RDT," + std::to_string(disc.rooms[2].size()) + ",1.23457e+06,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"))
      << csv.substr(0, 400);
  // The header line and 205 rows.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 206);
  // The manifest is built under the .partial name, so rooms.csv appears only when the export is
  // complete.
  EXPECT_FALSE(fs::exists(out / "rooms.csv.partial"));
  // 205 rooms and rooms.csv, with nothing else left in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 206);
}

TEST(OrvekNative, ExportNeverReusesOrHalfFinishes) {
  fixtures::TempDir dir;
  fixtures::Disc disc = disc_with_rooms();
  fixtures::write_disc(dir / "disc", disc);
  // An existing directory: refused before any room is read.
  fs::create_directory(dir / "existing");
  auto r = native({"--export-rooms", (dir / "disc").string(), (dir / "existing").string()});
  expect_failure(r, "export directory already exists");
  // Empty stdout shows that the refusal came before the first room was reported.
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::is_empty(dir / "existing"));
  // A missing parent: the file-system error of create_directory.
  r = native({"--export-rooms", (dir / "disc").string(), (dir / "no" / "out").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("Error: ")) << r.err;
  EXPECT_NE(r.err.find("create_directory"), std::string::npos) << r.err;
  // Room 10 fails: ten rooms are written, the manifest stays partial.
  disc.rooms[10] = Bytes(1100, 0);
  fixtures::write_disc(dir / "bad", disc);
  r = native({"--export-rooms", (dir / "bad").string(), (dir / "half").string()});
  expect_failure(r, "unsupported RDT version");
  EXPECT_FALSE(fs::exists(dir / "half" / "rooms.csv"));
  const std::string partial = fixtures::read_text_file(dir / "half" / "rooms.csv.partial");
  // The header and the rows of rooms 0 to 9.
  EXPECT_EQ(std::count(partial.begin(), partial.end(), '\n'), 11);
  // Ten room files and the partial manifest: a failed export keeps what it had written, and the
  // missing rooms.csv marks it as incomplete.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "half"), fs::directory_iterator()), 11);
}

TEST(OrvekNative, ExtractsOneRoomByName) {
  fixtures::TempDir dir;
  fixtures::write_disc(dir / "disc", disc_with_rooms());
  const std::string disc = (dir / "disc").string();
  // The room name is matched without regard to case, while the message repeats it as typed.
  // RM_1000.RDX is entry 19.
  auto r = native({"--extract-room", disc, "rm_1000.rdx", (dir / "room").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Decoded rm_1000.rdx (" + std::to_string(rooms()[19].size()) + " bytes)\n");
  EXPECT_EQ(native_read_bytes(dir / "room"), rooms()[19]);
  // The same room again, now in upper case: an existing output is refused even though the contents
  // would be identical.
  r = native({"--extract-room", disc, "RM_1000.RDX", (dir / "room").string()});
  expect_failure(r, "output already exists: " + (dir / "room").string());
  EXPECT_EQ(native_read_bytes(dir / "room"), rooms()[19]);
  // The extension is part of the name, so the .RDT name that an export would write is not accepted
  // here.
  expect_failure(native({"--extract-room", disc, "RM_1000.RDT", (dir / "other").string()}),
                 "unknown room: RM_1000.RDT");
  expect_failure(native({"--extract-room", disc, "RM_1003.RDX", (dir / "other").string()}),
                 "unknown room: RM_1003.RDX");
  EXPECT_FALSE(fs::exists(dir / "other"));
  // The output directory is not created.
  r = native({"--extract-room", disc, "RM_0000.RDX", (dir / "no" / "room").string()});
  expect_failure(r, "cannot write output: " + (dir / "no" / "room").string());
}

TEST(OrvekNative, ExpandsAnyFile) {
  fixtures::TempDir dir;
  Bytes plain(5000);
  // The largest value is 96 + 4 = 100, so nothing is lost in the cast. The pattern repeats after
  // 97 bytes and shifts by one at each thousand, giving the compressor long repeats with breaks in
  // them.
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i % 97 + i / 1000);
  fixtures::write_file(dir / "packed", fixtures::expand_compress(plain));
  const std::string packed = (dir / "packed").string();

  // The limit equals the expanded size and is accepted; 4999, in the table below, is one too few.
  auto r = native({"--expand", packed, (dir / "plain").string(), "5000"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Expanded 5000 bytes\n");
  EXPECT_EQ(native_read_bytes(dir / "plain"), plain);

  struct Case { std::string limit; std::string error; };
  // Two different errors: text that reads as a number but is zero is an invalid limit, while an
  // empty text, a sign, a stray letter or a value too large for 64 bits is not a byte count at
  // all.
  const Case limits[] = {{"0", "invalid output limit"},
                         {"000", "invalid output limit"},
                         {"12a", "output limit must be a positive byte count"},
                         {"", "output limit must be a positive byte count"},
                         {"-1", "output limit must be a positive byte count"},
                         {"+5", "output limit must be a positive byte count"},
                         {"99999999999999999999", "output limit must be a positive byte count"},
                         {"4999", "Expand output limit exceeded"}};
  for (const Case& c : limits) {
    expect_failure(native({"--expand", packed, (dir / "new").string(), c.limit}), c.error);
    // The loop reuses this path, so a file left by one case would turn the next error into "output
    // already exists".
    EXPECT_FALSE(fs::exists(dir / "new")) << c.limit;
  }
  expect_failure(native({"--expand", packed, (dir / "plain").string(), "5000"}), "output already exists");
  Bytes cut = fixtures::expand_compress(plain);
  // Keeps the first half of the stream. The limit of 5000 is enough for the full data, so the
  // missing input is what stops it.
  cut.resize(cut.size() / 2);
  fixtures::write_file(dir / "cut", cut);
  expect_failure(native({"--expand", (dir / "cut").string(), (dir / "new").string(), "5000"}),
                 "truncated Expand stream");
  EXPECT_FALSE(fs::exists(dir / "new"));
  r = native({"--expand", (dir / "missing").string(), (dir / "new").string(), "5000"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("file_size"), std::string::npos) << r.err;
  // A sparse file above 256 MiB is refused before it is read.
  fixtures::write_file(dir / "huge", Bytes{});
  // 0x10000001 is 256 MiB and one byte, the smallest size over the limit.
  fs::resize_file(dir / "huge", 0x10000001);
  expect_failure(native({"--expand", (dir / "huge").string(), (dir / "new").string(), "5000"}),
                 "compressed input exceeds 256 MiB tool limit");
}

}  // namespace

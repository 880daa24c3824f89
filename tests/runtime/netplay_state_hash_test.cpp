// What two netplay peers compare: the session description of a table of
// option sets (the version line of the data tree read anew, the second
// player's spawn "-" when none was given, a missing mods directory as 0) and
// the state hash: FNV-1a of the values 0 and 1 from the offset basis, and
// the sections of a game without a world recomputed by Python from the state
// dump and the room's line in orvek-native's rooms.csv.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/build_paths.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "host_support.h"
#include "runtime/netplay_host.h"
#include "runtime/state_dump.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

// A value enters as eight bytes, low byte first, as the Python script below packs it. For 0 the
// XORs change nothing and the basis is just multiplied eight times by the prime; 1 differs from it
// in the first byte only.
TEST(NetplayStateHash, FnvOfOneValueFromTheOffsetBasis) {
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {{0, 5187598658539770339ull}, {1, 2955283251572180930ull}};
  for (const auto& [value, expected] : cases) {
    // state_hash_u64 updates the hash in place, so each row has to start from the basis again.
    std::uint64_t hash = kStateHashBasis;
    state_hash_u64(hash, value);
    EXPECT_EQ(hash, expected) << value;
  }
  EXPECT_EQ(kStateHashBasis, 0x14650FB0739D0383ull);
}

// The description is one line of key=value fields in fixed order, so any change to a name, the
// order or a separator breaks every row.
TEST(NetplayDescription, SumsUpTheOptionsAndSwitches) {
  fixtures::TempDir dir;
  // Only the first line goes into the description; the second is there to show that it stays out.
  fixtures::write_text_file(dir / "tree/native-data.version", "orvek-assets-7\nsecond line\n");
  // The directory stays empty: mods=1 says that a mods directory was given and exists, not that it
  // holds anything.
  fs::create_directories(dir / "mods");
  // The fields between the spawn and the mods at their default values. The row that changes
  // switches, room and disc writes them out instead of using this.
  const std::string tail = ";enemy_ai=1;enemy_grab=1;enemy_attacks=1;player_ai=0;in_game=0;room=RM_0000.RDX;spawn=0;disc=1";
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture the temporary directory and get its
    // path as an argument.
    void (*set)(Host&, const fs::path&);
    // Comes out as the player2 field. No row sets options.player2, so the modes 1, 2 and 0 in the
    // expected texts come from this argument.
    std::int32_t mode;
    std::string expected;
  };
  const Case cases[] = {
      {"defaults", [](Host&, const fs::path&) {}, 1,
       "data=orvek-assets-7;player=10;player2=1;player2_model=11;player2_spawn=-" + tail + ";mods=0;platform=linux-x64"},
      {"models, spawn and npc", [](Host& h, const fs::path&) {
         h.options.player = 12;
         h.options.player2_model = 14;
         h.options.player2_spawn = 3;
       }, 2,
       "data=orvek-assets-7;player=12;player2=2;player2_model=14;player2_spawn=3" + tail + ";mods=0;platform=linux-x64"},
      {"switches, room and disc", [](Host& h, const fs::path&) {
         h.switches.enemy_ai = false;
         h.switches.enemy_attacks = false;
         h.switches.player_ai = true;
         h.options.in_game = true;
         h.options.room = "RM_1120.RDX";
         h.options.spawn = 4095;
         h.options.disc = 2;
       }, 0,
       "data=orvek-assets-7;player=10;player2=0;player2_model=11;player2_spawn=-;enemy_ai=0;enemy_grab=1;"
       "enemy_attacks=0;player_ai=1;in_game=1;room=RM_1120.RDX;spawn=4095;disc=2;mods=0;platform=linux-x64"},
      {"a mods directory", [](Host& h, const fs::path& d) {
         h.mods_given = true;
         h.mods = d / "mods";
       }, 1,
       "data=orvek-assets-7;player=10;player2=1;player2_model=11;player2_spawn=-" + tail + ";mods=1;platform=linux-x64"},
      {"a missing mods directory", [](Host& h, const fs::path& d) {
         h.mods_given = true;
         h.mods = d / "no-mods";
       }, 1,
       "data=orvek-assets-7;player=10;player2=1;player2_model=11;player2_spawn=-" + tail + ";mods=0;platform=linux-x64"},
      {"no version file", [](Host& h, const fs::path& d) { h.options.data = d / "elsewhere"; }, 1,
       "data=;player=10;player2=1;player2_model=11;player2_spawn=-" + tail + ";mods=0;platform=linux-x64"},
  };
  for (const Case& c : cases) {
    Host host;
    // Set before the row's own changes, because the last row points the data path at a directory
    // that does not exist and expects an empty "data=".
    host.options.data = dir / "tree";
    c.set(host, dir.path());
    EXPECT_EQ(netplay_session_description(host, c.mode), c.expected) << c.what;
  }
  // The version file is read on every call.
  Host host;
  host.options.data = dir / "tree";
  // The calls above saw version 7, so a text remembered between calls would show here. This file
  // also has no line end, and its line must still be read whole. The 20 characters compared below
  // are exactly "data=orvek-assets-8;".
  fixtures::write_text_file(dir / "tree/native-data.version", "orvek-assets-8");
  EXPECT_EQ(netplay_session_description(host, 1).substr(0, 20), "data=orvek-assets-8;");
}

// The four sections as Python computes them from the dump and rooms.csv.
const char* const kHashScript = R"(
import json, struct, sys
BASIS, PRIME = 1469598103934665603, 1099511628211
def fnv(h, data):
    for b in data:
        h = ((h ^ b) * PRIME) % (1 << 64)
    return h
def u64(h, v): return fnv(h, struct.pack('<Q', v % (1 << 64)))
def bits(h, f): return fnv(h, struct.pack('<f', f))
dump = json.load(open(sys.argv[1]))
rooms = [line.split(',')[0] for line in open(sys.argv[2]).read().splitlines()[1:]]
s0 = u64(BASIS, rooms.index(dump['room'].replace('.RDX', '.RDT')))
for v in dump['actor']: s0 = bits(s0, v)
for v in (dump['yaw'], dump['hp'], dump['motion'], dump['animation_frame']): s0 = u64(s0, v)
s3 = BASIS
for v in (dump['title_active'], 'menu_selected' in dump, dump['dialog_open']): s3 = u64(s3, int(v))
print(s0, BASIS, BASIS, s3)
)";

// The host hashes its own fields while the script hashes what the state dump says of them, so a
// value missing from the dump or converted differently on one side shows as a mismatch.
TEST(NetplayStateHash, SectionsOfAGameWithoutAWorldAsPythonComputesThem) {
  fixtures::TempDir dir;
  // The room list comes from a separate program. The script looks up the dump's room there, with
  // .RDX replaced by .RDT, and its position must equal the host's room_index.
  const fixtures::ProgramResult exported = fixtures::run_program(
      std::string(ORVEK_BIN_DIR) + "/orvek-native", {"--export-rooms", ORVEK_SAMPLE_DISC_DIR, (dir / "rooms").string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  struct Case {
    std::uint32_t room;
    SceneSpawn at;
    std::int32_t hp;
    std::uint64_t motion;
    std::int64_t clock;
    bool title;
  };
  // The rows stress conversions. Hit points of -7 count as 2^64 - 7 in the script, so the C++ side
  // must extend the sign to 64 bits. 1e-3f has no exact binary form, so the dump must print enough
  // digits to give the same 32-bit float again.
  const Case cases[] = {
      {0, {0, 0, 0, 0, 0}, 160, 42, 0, true},
      {1, {1234.5f, -250.25f, 3000, 0x0001C000, 0}, -7, 7, -65536 * 3 - 5, false},
      {204, {0.5f, 1e-3f, -40000, 0xFFFF, 0}, 1, 0xFFFFFFFFull, 0x7FFFFFFFFFFFll, false},
  };
  for (const Case& c : cases) {
    auto host = hosttest::records_host();
    host->room_index = c.room;
    host->player_spawn = c.at;
    host->item_work.hp = c.hp;
    host->motion_index = c.motion;
    host->animation_frame = c.clock;
    // The script takes the title flag from the dump, so this line has to change both the dump and
    // section 3 of the hash.
    if (!c.title) host->main_menu->screen = kGameStateRunning;
    // Hash and dump must describe the same moment: nothing may step or change the host between the
    // two calls.
    const StateHash hash = netplay_state_hash(*host);
    fixtures::write_text_file(dir / "state.json", state_dump_json(*host));
    const fixtures::ProgramResult python = fixtures::run_program(
        "/usr/bin/python3", {"-c", kHashScript, (dir / "state.json").string(), (dir / "rooms/rooms.csv").string()});
    // The script also ends with an error when the dump's room is not in rooms.csv; python.err then
    // tells why.
    ASSERT_EQ(python.status, 0) << python.err;
    // Python's print puts spaces between the four decimal numbers and ends with a line feed, so
    // the expected text needs both.
    EXPECT_EQ(python.out, std::to_string(hash.sections[0]) + " " + std::to_string(hash.sections[1]) + " " +
                              std::to_string(hash.sections[2]) + " " + std::to_string(hash.sections[3]) + "\n")
        << "room " << c.room;
    // Without a world nothing is added to sections 1 and 2, so they keep the basis. The script
    // prints the basis for them without computing anything.
    EXPECT_EQ(hash.sections[1], kStateHashBasis);
    EXPECT_EQ(hash.sections[2], kStateHashBasis);
  }
}

}  // namespace

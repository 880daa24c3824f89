// The command line: defaults, every option's edge values and error texts,
// --help, and the exact usage text.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/find_program.h"
#include "fixtures/run_program.h"
#include "runtime/runtime_options.h"

namespace {

using orvek::RuntimeOptions;

// Puts a program name in front of the arguments, so {"--ss", "4"} reaches the parser with a count
// of 3. The parser has to skip that first entry, since a bare word such as "data" is refused as an
// unknown option. Errors leave here as exceptions, and --help ends the whole process instead of
// returning.
RuntimeOptions options_parse(std::vector<std::string> args) {
  std::vector<const char*> argv{"orvek-runtime"};
  // The pointers borrow from `args`, which is this function's own copy and isn't changed after
  // this loop, so they stay valid through the parse. No null pointer follows the last one: the
  // count is the only bound.
  for (const std::string& a : args) argv.push_back(a.c_str());
  return orvek::parse_runtime_options(static_cast<int>(argv.size()), argv.data());
}

// Several defaults lie outside what can be typed, so that "not given" stays distinct from every
// accepted value: frames 0 and port -1 are below their ranges, and the on/off settings use -1
// beside 0 and 1.
TEST(RuntimeOptions, NoArgumentsGiveTheDefaults) {
  const RuntimeOptions o = options_parse({});
  EXPECT_EQ(o.data, "data");
  // The flag tells the default tree from a typed path, which the text alone couldn't do if someone
  // typed the same word.
  EXPECT_FALSE(o.data_given);
  EXPECT_TRUE(o.mods.empty());
  EXPECT_EQ(o.room, "RM_0000.RDX");
  EXPECT_EQ(o.player, 10);
  EXPECT_EQ(o.player2, 0);
  EXPECT_EQ(o.player2_model, 11);
  EXPECT_EQ(o.motion, 42u);
  EXPECT_EQ(o.netplay_delay, 2);
  EXPECT_EQ(o.netplay_timeout, 120.0);
  EXPECT_EQ(o.netplay_port, -1);
  EXPECT_FALSE(o.player2_spawn.has_value());
  EXPECT_EQ(o.frames, 0u);
  EXPECT_EQ(o.disc, 1);
  EXPECT_EQ(o.ss, 2);
  // Not the software renderer: that one is 0, and -1 means no choice was made.
  EXPECT_EQ(o.renderer, -1);
  EXPECT_EQ(o.widescreen, -1);
  EXPECT_EQ(o.fullscreen, -1);
  EXPECT_EQ(o.enemy_grab, -1);
  EXPECT_EQ(o.enemy_ai, -1);
  EXPECT_EQ(o.enemy_attacks, -1);
  EXPECT_EQ(o.player_ai, -1);
  EXPECT_EQ(o.frame, 0);
  // Four flags share one expectation, so a failure here doesn't say which of them was set.
  EXPECT_FALSE(o.camera_given || o.raster_quality_given || o.headless || o.preview);
}

// One argument list each: what it sets (checked by `check`) or the error text.
struct OptionsCase {
  // Without the program name, which options_parse adds.
  std::vector<std::string> args;
  // Compared whole, so a change of one character in a message fails its row.
  std::string error;  // "(no error)" when it parses
  // The default accepts any result, so error rows can leave it out and a row can ask for nothing
  // more than a successful parse.
  std::function<bool(const RuntimeOptions&)> check = [](const RuntimeOptions&) { return true; };
};

// Each row is parsed on its own, so no row depends on the one before it.
TEST(RuntimeOptions, EveryOptionItsEdgeValuesAndItsErrorText) {
  // Ranges are tested on both sides of an edge where the two outcomes differ. Camera is typed from
  // 1 but stored from 0, so 4096 becomes 4095. The signed frame takes leading space and a plus
  // sign (" +7" gives 7), while the unsigned options refuse both space and sign. Numbers too large
  // for 64 bits, such as 18446744073709551616 (2 to the 64th), fail in the conversion, with a
  // different text from the range check's.
  const OptionsCase cases[] = {
      // Paths and texts.
      {{"--data", "trees/native"}, "(no error)", [](auto& o) { return o.data == "trees/native" && o.data_given; }},
      {{"--data"}, "missing value for --data"},
      {{"--mods", "--data"}, "(no error)", [](auto& o) { return o.mods == "--data" && o.data == "data" && !o.data_given; }},
      {{"--room", "rm_0100.rdx"}, "(no error)", [](auto& o) { return o.room == "rm_0100.rdx"; }},
      {{"--netplay-join", "not an address"}, "(no error)", [](auto& o) { return o.netplay_address == "not an address"; }},
      {{"--replay", "a", "--control", "b", "--state", "c", "--screenshot", "d", "--controls", "e",
        "--write-controls", "f", "--controller-mappings", "g", "--debug-config", "h", "--video-config", "i",
        "--audio-config", "j", "--third-person-config", "k", "--snapshots", "l", "--user-dir", "m", "--saves", "n",
        "--player2-controls", "o"},
       "(no error)",
       [](auto& o) {
         // Each option got its own letter, so a value stored in a neighbour's field fails the row.
         return o.replay == "a" && o.control == "b" && o.state == "c" && o.screenshot == "d" && o.controls == "e" &&
                o.write_controls == "f" && o.controller_mappings == "g" && o.debug_config == "h" &&
                o.video_config == "i" && o.audio_config == "j" && o.third_person_config == "k" &&
                o.snapshots == "l" && o.user_dir == "m" && o.saves == "n" && o.player2_controls == "o";
       }},
      // Signed animation frame.
      {{"--frame", "-1000000000"}, "(no error)", [](auto& o) { return o.frame == -1000000000; }},
      {{"--frame", "1000000000"}, "(no error)", [](auto& o) { return o.frame == 1000000000; }},
      {{"--frame", " +7"}, "(no error)", [](auto& o) { return o.frame == 7; }},
      {{"--frame", "1000000001"}, "animation frame outside range"},
      {{"--frame", "-1000000001"}, "animation frame outside range"},
      {{"--frame", "12ab"}, "animation frame outside range"},
      {{"--frame", ""}, "invalid stoll argument"},
      {{"--frame", "-"}, "invalid stoll argument"},
      {{"--frame", "99999999999999999999"}, "stoll argument out of range"},
      // Unsigned integers and their ranges.
      {{"--camera", "0"}, "camera must be 1 through 4096"},
      {{"--camera", "4096"}, "(no error)", [](auto& o) { return o.camera == 4095u && o.camera_given; }},
      {{"--camera", "4097"}, "camera must be 1 through 4096"},
      {{"--frames", "0"}, "frames must be 1 through 1000000000"},
      {{"--frames", "1000000000"}, "(no error)", [](auto& o) { return o.frames == 1000000000u; }},
      {{"--frames", "1000000001"}, "frames must be 1 through 1000000000"},
      {{"--netplay-host", "0"}, "--netplay-host expects a port 1..65535"},
      {{"--netplay-host", "65535"}, "(no error)", [](auto& o) { return o.netplay_port == 65535; }},
      {{"--netplay-host", "65536"}, "--netplay-host expects a port 1..65535"},
      {{"--netplay-delay", "30"}, "(no error)", [](auto& o) { return o.netplay_delay == 30; }},
      {{"--netplay-delay", "31"}, "--netplay-delay expects 0..30 ticks"},
      {{"--netplay-timeout", "0"}, "--netplay-timeout expects seconds"},
      {{"--netplay-timeout", "5"}, "(no error)", [](auto& o) { return o.netplay_timeout == 5.0; }},
      {{"--player2-model", "9"}, "--player2-model expects 10 through 14"},
      {{"--player2-model", "14"}, "(no error)", [](auto& o) { return o.player2_model == 14; }},
      {{"--player2-spawn", "4095"}, "(no error)", [](auto& o) { return o.player2_spawn == 4095u; }},
      {{"--player2-spawn", "4096"}, "Player 2 spawn index outside range"},
      {{"--spawn", "4096"}, "spawn index outside range"},
      {{"--spawn", "-1"}, "invalid integer for --spawn"},
      {{"--spawn", " 1"}, "invalid integer for --spawn"},
      {{"--spawn", "0x10"}, "invalid integer for --spawn"},
      {{"--spawn", ""}, "invalid integer for --spawn"},
      {{"--spawn", "18446744073709551616"}, "stoull argument out of range"},
      {{"--motion", "1023"}, "(no error)", [](auto& o) { return o.motion == 1023u; }},
      {{"--motion", "1024"}, "motion index outside range"},
      {{"--disc", "2"}, "(no error)", [](auto& o) { return o.disc == 2; }},
      {{"--disc", "3"}, "disc must be 1 or 2"},
      {{"--player", "15"}, "player archive entry must be 10 through 14"},
      {{"--ss", "0"}, "--ss must be 1 through 4"},
      {{"--ss", "5"}, "--ss must be 1 through 4"},
      {{"--ss", "4"}, "(no error)", [](auto& o) { return o.ss == 4 && o.raster_quality_given; }},
      {{"--render-threads", "64"}, "(no error)", [](auto& o) { return o.render_threads == 64; }},
      {{"--render-threads", "65"}, "--render-threads must be 0 through 64"},
      // Keywords.
      {{"--renderer", "VULKAN"}, "--renderer expects gpu, opengl, vulkan, d3d12 or software"},
      {{"--renderer", "software"}, "(no error)", [](auto& o) { return o.renderer == 0; }},
      {{"--renderer", "gpu"}, "(no error)", [](auto& o) { return o.renderer == 1; }},
      {{"--renderer", "d3d12"}, "(no error)", [](auto& o) { return o.renderer == 4; }},
      {{"--player2", "npc"}, "(no error)", [](auto& o) { return o.player2 == 2; }},
      {{"--player2", "Local"}, "Player 2 mode expects off, local or npc"},
      {{"--enemy-grab", "ON"}, "--enemy-grab expects on or off"},
      {{"--enemy-attacks", "1"}, "--enemy-attacks expects on or off"},
      {{"--enemy-ai", ""}, "--enemy-ai expects on or off"},
      {{"--player-ai", "yes"}, "--player-ai expects on or off"},
      {{"--enemy-grab", "off", "--enemy-ai", "on", "--enemy-attacks", "off", "--player-ai", "on"},
       "(no error)",
       [](auto& o) { return o.enemy_grab == 0 && o.enemy_ai == 1 && o.enemy_attacks == 0 && o.player_ai == 1; }},
      // Flags; the later of two opposite flags wins.
      {{"--widescreen", "--no-widescreen"}, "(no error)", [](auto& o) { return o.widescreen == 0; }},
      {{"--windowed", "--fullscreen"}, "(no error)", [](auto& o) { return o.fullscreen == 1; }},
      {{"--nearest"}, "(no error)", [](auto& o) { return o.nearest && o.raster_quality_given && o.ss == 2; }},
      {{"--fine-shadows"}, "(no error)", [](auto& o) { return o.fine_shadows && o.raster_quality_given; }},
      {{"--in-game", "--preview", "--inventory", "--headless", "--verify-scenes", "--verify-players", "--no-player",
        "--validate-poses", "--list-controllers", "--third-person"},
       "(no error)",
       [](auto& o) {
         // These flags stand side by side in one argument list, so a flag that wrongly took the
         // next word as its value would leave that next flag unset and fail here.
         return o.in_game && o.preview && o.inventory && o.headless && o.verify_scenes && o.verify_players &&
                o.no_player && o.validate_poses && o.list_controllers && o.third_person;
       }},
      {{"--netplay-host", "57341", "--netplay-join", "peer"}, "(no error)"},  // the conflict is start-up's
      // Unknown arguments.
      {{"-h"}, "unknown option: -h"},
      {{"data"}, "unknown option: data"},
      {{"--Data", "x"}, "unknown option: --Data"},
      {{"--data=x"}, "unknown option: --data=x"},
      {{"--bogus", "--help"}, "unknown option: --bogus"},
  };
  for (const OptionsCase& c : cases) {
    std::string joined;
    // The brackets keep empty and spaced arguments visible in a failure message: an empty frame
    // value prints as [--frame][].
    for (const std::string& a : c.args) joined += "[" + a + "]";
    // Declared outside the lambda so that the check below can read it, and fresh for each row so
    // that nothing carries over. If the parse throws, it keeps its defaults.
    RuntimeOptions o;
    EXPECT_EQ(fixtures::error_of([&] { o = options_parse(c.args); }), c.error) << joined;
    // Rows that expect an error have no parsed result to look at. A row that should parse but
    // throws is reported above, and its check then runs on the defaults.
    if (c.error == "(no error)") {
      EXPECT_TRUE(c.check(o)) << joined;
    }
  }
}

// The table compares only message texts; here the exception types are held, which a caller's catch
// clauses can depend on.
TEST(RuntimeOptions, ConversionErrorsHaveTheirStandardTypes) {
  EXPECT_THROW(options_parse({"--frame", "x"}), std::invalid_argument);
  EXPECT_THROW(options_parse({"--frame", "-99999999999999999999"}), std::out_of_range);
  // Too large for 64 bits, so the conversion throws before the 1 through 4096 check can give its
  // own message.
  EXPECT_THROW(options_parse({"--camera", "99999999999999999999999"}), std::out_of_range);
  // 0xC3 opens a two-byte UTF-8 sequence and nothing follows it, so the path isn't valid text.
  EXPECT_THROW(options_parse({"--data", "\xC3"}), std::system_error);
  // 0xFF never occurs in UTF-8. The escape ends before the "p", which isn't a hexadecimal digit.
  EXPECT_THROW(options_parse({"--mods", "bad\xFFpath"}), std::system_error);
}

// --help ends the process with status 0 after printing the usage; the child
// sends its standard output to a file that the test reads afterwards.
TEST(RuntimeOptions, HelpPrintsTheUsageAndEndsBeforeLaterArguments) {
  fixtures::TempDir dir;
  const std::filesystem::path out = dir / "usage.txt";
  // The block runs in a child process, so neither the redirected output nor the exit touches the
  // test itself. Status 3 means the file couldn't be opened and 2 that the parse returned. --bogus
  // alone would be an error, so status 0 also shows that parsing stopped at --help. The empty
  // pattern accepts any error output.
  EXPECT_EXIT(
      {
        if (!std::freopen(out.c_str(), "w", stdout)) std::_Exit(3);
        options_parse({"--data", "x", "--help", "--bogus"});
        std::_Exit(2);
      },
      testing::ExitedWithCode(0), "");
  // EXPECT_EXIT has waited for the child by now. Output to a file is normally buffered, so the
  // text is complete only if the help path flushes it or ends by a normal exit.
  EXPECT_EQ(fixtures::read_text_file(out), orvek::kRuntimeUsage);
  // The argument after a value option is its value, even --help.
  EXPECT_EQ(options_parse({"--data", "--help"}).data, "--help");
}

// The comparison goes through the diff program, so a failure message shows the differing lines
// instead of two whole texts.
TEST(RuntimeOptions, UsageTextMatchesTheGoldenFileByteForByte) {
  fixtures::TempDir dir;
  const std::filesystem::path produced = dir / "usage.txt";
  fixtures::write_text_file(produced, orvek::kRuntimeUsage);
  const std::string golden = std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/golden/runtime_usage.txt";
  const auto diff = fixtures::find_program("diff");
  // Must stop the test, because the result is dereferenced below.
  ASSERT_TRUE(diff) << "diff is not installed";
  // The golden file comes first, so in the printed difference "<" marks its lines and ">" those of
  // the program.
  const fixtures::ProgramResult result = fixtures::run_program(*diff, {golden, produced.string()});
  EXPECT_EQ(result.status, 0) << result.out;
  // 38 lines; lines 30 to 36 carry the 23-space indent, the others none.
  std::istringstream lines{std::string(orvek::kRuntimeUsage)};
  std::string line;
  int n = 0;
  // getline yields no extra empty line after a final newline, so the count is the same with or
  // without one.
  while (std::getline(lines, line)) {
    ++n;
    // Searching backwards from position 0 can match only at the start of the line. The dashes pin
    // the width: with 22 or 24 spaces the prefix no longer fits.
    const bool indented = line.rfind(std::string(23, ' ') + "--", 0) == 0;
    // Checked in both directions: a line from 30 to 36 without the indent fails, and so does an
    // indented line elsewhere. `n` is already raised, so the first line is 1.
    EXPECT_EQ(indented, n >= 30 && n <= 36) << n;
  }
  // Catches a text that ends early, which the loop alone would pass.
  EXPECT_EQ(n, 38);
}

}  // namespace

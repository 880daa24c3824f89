// The control lines: reading a growing control file into ticks (bounded per
// read and as a whole), the deferred queue, and the interpreter's commands
// with their errors and schedules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "host_support.h"
#include "runtime/control_script.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

// Runs one command and gives its error text, or "(no error)" if nothing was thrown. Most lines in
// these tests begin with a space because the file reader leaves one after the tick number.
std::string error_of(Host& h, const std::string& line) {
  return fixtures::error_of([&] { run_control_command(h, line); });
}

// The deferred queue as (tick, line) pairs in the order it runs them.
std::vector<std::pair<std::uint32_t, std::string>> queued(const ControlState& c) {
  // The queue can hold several lines for one tick, and equal keys keep their insertion order, so
  // comparing this copy checks the order within a tick as well.
  return {c.deferred.begin(), c.deferred.end()};
}

TEST(ControlLines, KeysHoldInputAndAddPadBits) {
  struct Case {
    const char* line;
    std::int32_t forward, turn;
    std::uint8_t run, aim, attack, next_target;
    std::uint32_t pad;
  };
  // The last column is the whole pad word, not one bit per key. Back alone gives 0x42, for
  // example, and left adds 0x4, which makes 0x46.
  const Case cases[] = {
      {" keys forward run", 1, 0, 1, 0, 0, 0, 0x21},
      {" keys back left", -1, -1, 0, 0, 0, 0, 0x46},
      {" keys right aim attack next_target", 0, 1, 0, 1, 1, 1, 0x198},
      {" keys none", 0, 0, 0, 0, 0, 0, 0},
      {" keys", 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A new host for each case starts the generation at 0, so the value 1 below shows that even an
    // empty keys line counts as a change of input.
    auto host = hosttest::records_host();
    Host& h = *host;
    run_control_command(h, c.line);
    const ControlInput& in = h.control.input;
    EXPECT_EQ(in.forward, c.forward) << c.line;
    EXPECT_EQ(in.turn, c.turn) << c.line;
    EXPECT_EQ(in.run, c.run) << c.line;
    EXPECT_EQ(in.aim, c.aim) << c.line;
    EXPECT_EQ(in.attack, c.attack) << c.line;
    EXPECT_EQ(in.next_target, c.next_target) << c.line;
    EXPECT_EQ(in.pad, c.pad) << c.line;
    EXPECT_EQ(h.control.keys_generation, 1u) << c.line;
  }
}

TEST(ControlLines, UnknownKeyKeepsEarlierWordsWithoutPadBits) {
  auto host = hosttest::records_host();
  Host& h = *host;
  // Words take effect from left to right until one is unknown: forward is already held, run is not
  // reached, and the pad bits are still 0 because the error comes before they are added.
  EXPECT_EQ(error_of(h, " keys forward jump run"), "unknown replay key: jump");
  EXPECT_EQ(h.control.input.forward, 1);
  EXPECT_EQ(h.control.input.run, 0);
  EXPECT_EQ(h.control.input.pad, 0u);
}

TEST(ControlLines, DurationSchedulesAReleaseOfItsGeneration) {
  auto host = hosttest::records_host();
  Host& h = *host;
  // The refused line has already raised the generation to 1, which is why the next one schedules
  // "_release 2".
  EXPECT_EQ(error_of(h, " keys forward 30"), "keys duration needs --control");

  h.control.path = "control.txt";
  h.control.current_tick = 100;
  run_control_command(h, " keys forward run 30");
  // The release is due at 100 + 30 = 130 and carries the generation it belongs to, so that it can
  // tell whether its own input is still the one held.
  EXPECT_EQ(queued(h.control), (std::vector<std::pair<std::uint32_t, std::string>>{{130, "_release 2"}}));
  // A later keys replaces the held input; the old release is then ignored.
  h.control.current_tick = 110;
  // This raises the generation to 3, so the queued "_release 2" no longer matches when tick 130
  // runs it and left stays held.
  run_control_command(h, " keys left");
  control_tick(h, 130);
  EXPECT_EQ(h.control.input.turn, -1);
  EXPECT_EQ(h.control.keys_generation, 3u);
  // The release of the current generation lets go of everything.
  run_control_command(h, " _release 3");
  EXPECT_EQ(h.control.input.turn, 0);
  // Letting go counts as a change too, so any other release still waiting for generation 3 would
  // be ignored.
  EXPECT_EQ(h.control.keys_generation, 4u);

  // Durations are limited to 32 bits: 4294967296 is the first value refused and 4294967295 the
  // last one accepted.
  EXPECT_EQ(error_of(h, " keys 4294967296"), "stoul argument out of range");
  EXPECT_EQ(error_of(h, " keys forward 4294967295"), "(no error)");
  EXPECT_EQ(error_of(h, " _release x"), "invalid stoul argument");
}

TEST(ControlLines, FireSchedulesShotsTwentyTicksApart) {
  // The first shot comes 10 ticks after the command, or 14 with low. Each attack is held for 3
  // ticks, shots are 20 apart, and the input is released 20 ticks after the last one: for two
  // shots from tick 100 that is 110, 130 and the release at 150.
  const struct {
    const char* line;
    const char* base;
    std::vector<std::pair<std::uint32_t, std::string>> schedule;
  } cases[] = {
      {" fire 2", "keys aim",
       {{110, "keys aim attack"}, {113, "keys aim"}, {130, "keys aim attack"}, {133, "keys aim"}, {150, "keys none"}}},
      {" fire 1 low", "keys aim back",
       {{114, "keys aim back attack"}, {117, "keys aim back"}, {134, "keys none"}}},
  };
  for (const auto& c : cases) {
    auto host = hosttest::records_host();
    Host& h = *host;
    h.control.path = "control.txt";
    h.control.current_tick = 100;
    run_control_command(h, c.line);
    EXPECT_EQ(queued(h.control), c.schedule) << c.line;
    EXPECT_EQ(h.control.input.aim, 1) << "the base runs at once: " << c.line;
    // Low aims by holding back together with aim, which shows up as a forward value of -1.
    EXPECT_EQ(h.control.input.forward, std::string(c.base).ends_with("back") ? -1 : 0);
  }
  // The schedule runs: attack pressed at 110, let go at 113, aim throughout.
  auto host = hosttest::records_host();
  Host& h = *host;
  h.control.path = "control.txt";
  h.control.current_tick = 100;
  run_control_command(h, " fire 2");
  std::vector<std::uint32_t> attack_ticks;
  // The range runs one tick past the release at 150, so aim is seen both held and let go.
  for (std::uint32_t t = 100; t <= 151; ++t) {
    run_deferred_control(h, t);
    if (h.control.input.attack) attack_ticks.push_back(t);
    EXPECT_EQ(h.control.input.aim, t < 150 ? 1 : 0) << t;
  }
  EXPECT_EQ(attack_ticks, (std::vector<std::uint32_t>{110, 111, 112, 130, 131, 132}));
}

TEST(ControlLines, EveryCommandsErrorText) {
  // Some commands give the same text for a missing control file and for bad arguments. The
  // control_file column tells which of the two a case reaches: "run on" fails for want of a file,
  // "run fast" has one and fails on its word.
  const struct {
    const char* line;
    const char* error;
    bool control_file;
  } cases[] = {
      {" press confirm", "unknown replay action: press", false},
      {"", "unknown replay action: ", false},
      {" Keys forward", "unknown replay action: Keys", false},
      {" player2_door x", "diagnostic NPC door order unavailable", false},
      {" player2_door 1", "diagnostic NPC door order unavailable", false},
      {" player2_position 1 2 3", "invalid diagnostic Player 2 position", false},
      {" player2_position 1 2 3 4", "invalid diagnostic Player 2 position", false},
      {" player2_damage 0", "player2_damage expects positive damage in a loaded room", false},
      {" player2_mode npc", "start with --player2 local or npc before switching mode", false},
      {" player2_keys forward jump", "unknown Player 2 key: jump", false},
      {" sdl_key NoSuchKey", "sdl_key: unknown scancode ", false},
      {" sdl_key down NoSuchKey", "sdl_key: unknown scancode NoSuchKey", false},
      {" debug_select room", "invalid debug selection", false},
      {" debug_select room x", "invalid debug selection", false},
      {" debug_select nothing 1", "unknown debug action: nothing", false},
      {" debug_select room 205", "unavailable debug value for room", false},
      {" position 1 2 x 4", "invalid replay position", false},
      {" dump name", "dump needs a name and --control", false},
      {" dump", "dump needs a name and --control", true},
      {" goto 1", "goto needs x z", false},
      {" route x 1", "route needs x z", false},
      {" face", "face needs x z", false},
      {" goto 1 2 jump", "goto: unknown option jump", false},
      {" goto 1 2 stop", "goto: unknown option stop", false},
      {" route 1 2 3 4 face 5", "route: unknown option face", false},
      {" goto 1 2 then", "goto: unknown option then", false},
      {" goto 1 nan", "goto needs x z", false},
      {" run on", "run on|off|auto [dist] needs --control", false},
      {" run fast", "run on|off|auto [dist] needs --control", true},
      {" fire 9", "fire 1..8 [low] needs --control", true},
      {" fire 0", "fire 1..8 [low] needs --control", true},
      {" fire 2", "fire 1..8 [low] needs --control", false},
      {" autodump 1", "autodump needs --control", false},
      {" autodump soon", "autodump needs --control", true},
      {" draw_flags 0x10 0", "draw_flags needs two 32-bit masks in a loaded room", false},
  };
  for (const auto& c : cases) {
    // The host has entered no room, so a well-formed line such as " draw_flags 0x10 0" still fails
    // with the error that asks for a loaded room.
    auto host = hosttest::records_host();
    Host& h = *host;
    if (c.control_file) h.control.path = "control.txt";
    EXPECT_EQ(error_of(h, c.line), c.error) << c.line;
  }
}

TEST(ControlLines, DumpNamesStayBesideTheControlFile) {
  fixtures::TempDir dir;
  // The control file sits one level down so that "../outside" would name the existing
  // outside.json, whose text then shows whether anything was written there.
  fs::create_directories(dir / "scripts");
  fixtures::write_text_file(dir / "outside.json", "keep");
  auto host = hosttest::records_host();
  Host& h = *host;
  h.control.path = dir / "scripts" / "control.txt";
  // A double dot is refused even inside a name, as in x..y, and so are separators and absolute
  // paths.
  for (const char* name : {"../outside", "/tmp/x", "a/b", "..", ".", "x..y"})
    EXPECT_EQ(error_of(h, std::string(" dump ") + name), "dump needs a name and --control") << name;
  // The zero character is added separately because a plain literal would end at it. The name is
  // refused as a whole and not cut down to "a".
  EXPECT_EQ(error_of(h, std::string(" dump a") + '\0' + "b"), "dump needs a name and --control");
  EXPECT_EQ(fixtures::read_text_file(dir / "outside.json"), "keep");

  fixtures::write_text_file(dir / "scripts" / "first.json", "old");
  EXPECT_EQ(error_of(h, " dump first shot"), "(no error)");
  EXPECT_NE(fixtures::read_text_file(dir / "scripts" / "first.json"), "old") << "the old dump is replaced";
  EXPECT_TRUE(fs::is_regular_file(dir / "scripts" / "first.bmp"));
  // The two entries are first.json and first.bmp. The control file itself was never created, and a
  // leftover temporary file would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "scripts"), fs::directory_iterator()), 2);
  // A link in the dump's place goes, never what it points to.
  fs::create_symlink(dir / "outside.json", dir / "scripts" / "linked.json");
  EXPECT_EQ(error_of(h, " dump linked"), "(no error)");
  EXPECT_FALSE(fs::is_symlink(dir / "scripts" / "linked.json"));
  EXPECT_EQ(fixtures::read_text_file(dir / "outside.json"), "keep");
}

TEST(ControlLines, RunModesAndTheMenuCommandsPadBits) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  Host& h = *host;
  h.control.path = "control.txt";
  // The modes run in order on one host, so the distance carries over. It starts at 18, and neither
  // an unreadable number nor "run off" changes the 7.5 set before.
  const struct {
    const char* line;
    bool on, automatic;
    float distance;
  } modes[] = {{" run on", true, false, 18}, {" run auto 7.5", true, true, 7.5f}, {" run auto x", true, true, 7.5f},
               {" run off", false, false, 7.5f}};
  for (const auto& m : modes) {
    run_control_command(h, m.line);
    EXPECT_EQ(h.control.run_on, m.on) << m.line;
    EXPECT_EQ(h.control.run_auto, m.automatic) << m.line;
    EXPECT_EQ(h.control.auto_distance, m.distance) << m.line;
  }
  const std::pair<const char*, std::uint32_t> words[] = {{" inventory", 0x4000}, {" confirm", 0xA00},
                                                         {" cancel", 0x1000},   {" up", 0x1},
                                                         {" down", 0x2},        {" left", 0x4},
                                                         {" right", 0x8}};
  for (const auto& [line, pad] : words) {
    // The word is cleared first so that each comparison sees the bits of one command alone.
    h.control.input.pad = 0;
    run_control_command(h, line);
    EXPECT_EQ(h.control.input.pad, pad) << line;
  }
  EXPECT_EQ(error_of(h, " tick"), "(no error)");
}

TEST(ControlLines, MenuCommandsReachTheOpenDebugMenuFirst) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  Host& h = *host;
  run_control_command(h, " debug_key F2");
  // This has to be an assertion that ends the test, since the lines below index the menu's rows by
  // its selection.
  ASSERT_TRUE(h.debug_menu->open);
  run_control_command(h, " debug_select room 3");
  EXPECT_EQ(h.debug_menu->rows[h.debug_menu->selected].id, "room");
  run_control_command(h, " down");
  EXPECT_EQ(h.debug_menu->rows[h.debug_menu->selected].id, "spawn");
  EXPECT_FALSE(h.status_open()) << "the menu took the command, not the game";
  run_control_command(h, " cancel");
  EXPECT_FALSE(h.debug_menu->open);
  // The menu was closed just before, so a toggle by the wrong key would show up as an open menu.
  run_control_command(h, " debug_key F3");
  EXPECT_FALSE(h.debug_menu->open) << "another key does not toggle";
}

TEST(ControlLines, NewGameLeavesTheTitle) {
  auto host = hosttest::records_host();
  Host& h = *host;
  EXPECT_FALSE(h.game_running());
  // Without a data tree the start room itself does not load; the title's
  // start sequence has chosen the new game all the same.
  fixtures::error_of([&] { run_control_command(h, " new_game"); });
  EXPECT_TRUE(h.game_started);
}

TEST(ControlLines, PositionPlacesThePlayerAndItsStandPosition) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  Host& h = *host;
  // The stand position starts with values that differ from the command's, so a match below proves
  // it was overwritten.
  h.control_state.stand_x = 99.0f;
  h.control_state.stand_z = 98.0f;
  run_control_command(h, " position 1.5 -2 3.25 16384");
  EXPECT_EQ(h.player_spawn.x, 1.5f);
  EXPECT_EQ(h.player_spawn.y, -2.0f);
  EXPECT_EQ(h.player_spawn.z, 3.25f);
  EXPECT_EQ(h.player_spawn.word & 0xFFFF, 16384u);
  EXPECT_EQ(h.control_state.stand_x, 1.5f);
  EXPECT_EQ(h.control_state.stand_z, 3.25f);
  EXPECT_EQ(h.world->player_state.position.x, 1.5f);
  // The raised probe stands 12.5 above the feet: -2 + 12.5 = 10.5.
  EXPECT_EQ(h.world->player_state.raised_probe.y, 10.5f);
  EXPECT_EQ(h.world->player_state.position_valid, 1);

  // The command needs four finite numbers, so a missing angle, a word, nan and inf are all refused
  // with the same text.
  for (const char* bad : {" position 1 2 3", " position 1 2 x 4", " position nan 0 0 0", " position 1 inf 0 0"})
    EXPECT_EQ(error_of(h, bad), "invalid replay position") << bad;
}

TEST(ControlLines, DrawFlagsClearThenSetTheWorldsSceneDrawFlags) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  Host& h = *host;
  ASSERT_EQ(h.world->ts_flg, 0xFFFFFFFFu);
  run_control_command(h, " draw_flags 0x10 0");
  EXPECT_EQ(h.world->ts_flg, 0xFFFFFFEFu) << "the effects' bit alone goes";
  run_control_command(h, " draw_flags 0xFFFFFFFF 0x21");
  EXPECT_EQ(h.world->ts_flg, 0x21u) << "the set mask applies after the clear";
  // Starting from 0x21, clearing 1 leaves 0x20 and setting 16 (0x10) gives 0x30.
  run_control_command(h, " draw_flags 1 16");
  EXPECT_EQ(h.world->ts_flg, 0x30u) << "decimal masks";
  // The refused lines cover a wrong count of masks, a stray letter after the digits, a prefix
  // without digits, values above 32 bits in both notations, and a sign.
  for (const char* bad : {" draw_flags 0x10", " draw_flags 0x10 0 0", " draw_flags 0x1G 0", " draw_flags 0x 0",
                          " draw_flags 0x100000000 0", " draw_flags 4294967296 0", " draw_flags -1 0"})
    EXPECT_EQ(error_of(h, bad), "draw_flags needs two 32-bit masks in a loaded room") << bad;
  EXPECT_EQ(h.world->ts_flg, 0x30u) << "a refused line changes nothing";
}

TEST(ControlLines, PositionReposesThePlayersModelAtOnce) {
  auto host = hosttest::playing_host(SceneSpawn{});
  Host& h = *host;
  run_control_command(h, " position 12 0 -7 0");
  ASSERT_FALSE(h.node_matrices.empty());
  // Elements 12 and 14 are the x and z translation of the root's matrix. No tick runs between the
  // command and this check, so the command itself must have rebuilt the matrices.
  EXPECT_FLOAT_EQ(h.node_matrices[0].m[12], 12.0f) << "the root stands at the new place";
  EXPECT_FLOAT_EQ(h.node_matrices[0].m[14], -7.0f);
  EXPECT_FALSE(h.world->player_matrices.empty()) << "the world's node records too";
}

TEST(ControlLines, ControlFileLinesRunAtTheirReadTickPlusTheirOwn) {
  fixtures::TempDir dir;
  const fs::path path = dir.path() / "control.txt";
  ControlState c;
  c.path = path;
  // Read at tick 100, the offsets 5, 0 and -3 become ticks 105, 100 and 97. The comment and the
  // blank line pass silently, the line without a number is reported, and the last one has no
  // newline yet.
  fixtures::write_text_file(path, "5 keys forward\n# note\n\nx keys left\n0 tick\n-3 tick\n3 keys");
  testing::internal::CaptureStderr();
  read_control_lines(c, 100);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Control: invalid line: x keys left\n");
  EXPECT_EQ(queued(c), (std::vector<std::pair<std::uint32_t, std::string>>{
                           {97, " tick"}, {100, " tick"}, {105, " keys forward"}}));
  // The unfinished last line waits for its newline.
  {
    std::ofstream more(path, std::ios::app);
    // The added text completes the waiting line to "3 keys right". It counts from the tick of the
    // read that finds its newline, 200 + 3 = 203, and the carriage return is dropped.
    more << " right\r\n";
  }
  read_control_lines(c, 200);
  EXPECT_EQ(c.deferred.find(203)->second, " keys right");
  // A shorter file is not read again until it grows past what was read.
  const std::uint64_t offset = c.read_offset;
  // The new content is shorter than the read offset, so its valid line is not queued: the count
  // stays at the three lines of the first read plus the completed one.
  fixtures::write_text_file(path, "0 keys\n");
  read_control_lines(c, 300);
  EXPECT_EQ(c.read_offset, offset);
  EXPECT_EQ(c.deferred.size(), 4u);
}

TEST(ControlLines, AReadTakesABoundedPieceAndLeavesTheRestForLaterTicks) {
  fixtures::TempDir dir;
  const fs::path path = dir.path() / "control.txt";
  std::string text;
  // Each line is 7 bytes long, so the offset after a full read must be 7 times the line bound,
  // exactly at the start of the next unread line.
  for (std::uint32_t i = 0; i < kMaxControlReadLines + 10; ++i) text += "0 tick\n";
  fixtures::write_text_file(path, text);
  ControlState c;
  c.path = path;
  read_control_lines(c, 0);
  EXPECT_EQ(c.deferred.size(), kMaxControlReadLines);
  EXPECT_EQ(c.read_offset, kMaxControlReadLines * 7ull);
  read_control_lines(c, 1);
  EXPECT_EQ(c.deferred.size(), kMaxControlReadLines + 10u);
  // The remaining ten lines say tick 0 but count from the read that took them, so they are queued
  // for tick 1.
  EXPECT_EQ(c.deferred.count(1), 10u);

  // A line above 64 KiB is refused with its start.
  ControlState d;
  d.path = path;
  // With the leading "0 " the line is two bytes over the bound. Unlike a malformed line, which is
  // printed and skipped, this one throws, and the text quotes its first 80 characters: "0 " and 78
  // times k.
  fixtures::write_text_file(path, "0 " + std::string(kMaxControlLineBytes, 'k') + "\n");
  EXPECT_EQ(fixtures::error_of([&] { read_control_lines(d, 0); }), "Control: invalid line: 0 " + std::string(78, 'k'));
}

TEST(ControlLines, FailingLinesStopTheFileAfterTheirBoundWithOneMessage) {
  fixtures::TempDir dir;
  const fs::path path = dir.path() / "control.txt";
  std::string text;
  for (std::uint32_t i = 0; i < kMaxControlFailures + 50; ++i) text += "bad\n";
  // This valid line comes after the bound, so an empty queue shows that reading really stopped and
  // did not just fall silent.
  text += "0 tick\n";
  fixtures::write_text_file(path, text);
  auto host = hosttest::records_host();
  Host& h = *host;
  h.control.path = path;
  testing::internal::CaptureStderr();
  read_control_lines(h.control, 0);
  // The second read must print nothing more; the line count below covers both reads.
  read_control_lines(h.control, 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(h.control.reading_stopped);
  EXPECT_TRUE(h.control.deferred.empty()) << "the lines after the bound are not read";
  std::size_t lines = 0;
  for (const char ch : err) lines += ch == '\n';
  // The closing message takes the place of the last failure's own, so the total equals the bound
  // and not one more.
  EXPECT_EQ(lines, kMaxControlFailures) << "the failures before the bound, and one message";
  EXPECT_NE(err.find("Control: too many failing lines; the rest of the control file is not read\n"),
            std::string::npos);

  // Failing commands count the same way.
  auto other = hosttest::records_host();
  Host& o = *other;
  o.control.path = path;
  // Five commands beyond the bound are queued for the same tick. They must add no output, so the
  // number of printed lines again equals the bound.
  for (std::uint32_t i = 0; i < kMaxControlFailures + 5; ++i) o.control.deferred.emplace(0, "bogus");
  testing::internal::CaptureStderr();
  run_deferred_control(o, 0);
  const std::string commands = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(o.control.reading_stopped);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), '\n'), static_cast<std::ptrdiff_t>(kMaxControlFailures));
}

TEST(ControlLines, TheWholeFileBoundEndsReading) {
  fixtures::TempDir dir;
  const fs::path path = dir.path() / "control.txt";
  // resize_file needs an existing file, so an empty one is written first.
  fixtures::write_text_file(path, "");
  fs::resize_file(path, kMaxControlFileBytes + 100);  // sparse: zero bytes, no newline
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // The 7 bytes of "0 tick" and its newline end exactly at the bound. Opening for both input and
    // output keeps the file's size.
    file.seekp(static_cast<std::streamoff>(kMaxControlFileBytes - 7));
    file << "0 tick\n";
  }
  ControlState c;
  c.path = path;
  // Reading starts just before that line, so the test need not pass through the long run of zero
  // bytes.
  c.read_offset = kMaxControlFileBytes - 7;
  testing::internal::CaptureStderr();
  read_control_lines(c, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(c.deferred.size(), 1u) << "the last line inside the bound is read";
  testing::internal::CaptureStderr();
  read_control_lines(c, 1);
  // The message appears in the first of these two reads; the second finds reading stopped and
  // stays silent.
  read_control_lines(c, 2);
  EXPECT_TRUE(c.reading_stopped);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Control: control input too large; the rest of the control file is not read\n");
}

TEST(ControlLines, QueuedLinesRunOnceTheirTickHasComeAndErrorsGoOn) {
  auto host = hosttest::records_host();
  Host& h = *host;
  h.control.path = "control.txt";
  h.control.deferred.emplace(3, " keys back");
  h.control.deferred.emplace(3, " bogus");
  h.control.deferred.emplace(5, " keys right");
  testing::internal::CaptureStderr();
  // Tick 4 is later than the 3 of the first two lines, so a missed tick does not lose them. They
  // run in the order they were queued, and the line for tick 5 stays behind.
  control_tick(h, 4);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Control: unknown replay action: bogus\n");
  EXPECT_EQ(h.control.input.forward, -1);
  EXPECT_EQ(h.control.deferred.size(), 1u);
  // The pad bits last one tick.
  EXPECT_EQ(h.control.input.pad, 0x42u);
  // Running the same tick again shows that the pad word is cleared at each call and not when the
  // tick number changes.
  control_tick(h, 4);
  EXPECT_EQ(h.control.input.pad, 0u);

  // Replay lines end the run with their error.
  h.replay_lines[6] = {" keys jump"};
  EXPECT_THROW(control_tick(h, 6), std::runtime_error);
}

}  // namespace

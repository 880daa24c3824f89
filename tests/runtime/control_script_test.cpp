// The control lines: reading a growing control file into ticks, and the
// commands "keys", "_release", "position" and "tick" with their errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fixtures/bytes.h"
#include "host_support.h"
#include "runtime/control_script.h"

namespace {

using namespace orvek;

std::string error_of(Host& h, const std::string& line) {
  try {
    run_control_line(h, line);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(ControlLines, KeysHoldInputAndAddPadBits) {
  struct Case {
    const char* line;
    std::int32_t forward, turn;
    std::uint8_t run, aim, attack, next_target;
    std::uint32_t pad;
  };
  const Case cases[] = {
      {" keys forward run", 1, 0, 1, 0, 0, 0, 0x21},
      {" keys back left", -1, -1, 0, 0, 0, 0, 0x46},
      {" keys right aim attack next_target", 0, 1, 0, 1, 1, 1, 0x198},
      {" keys none", 0, 0, 0, 0, 0, 0, 0},
      {" keys", 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto host = hosttest::records_host();
    Host& h = *host;
    run_control_line(h, c.line);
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
  EXPECT_EQ(error_of(h, " keys forward jump run"), "unknown replay key: jump");
  EXPECT_EQ(h.control.input.forward, 1);
  EXPECT_EQ(h.control.input.run, 0);
  EXPECT_EQ(h.control.input.pad, 0u);
}

TEST(ControlLines, DurationSchedulesAReleaseOfItsGeneration) {
  auto host = hosttest::records_host();
  Host& h = *host;
  EXPECT_EQ(error_of(h, " keys forward 30"), "keys duration needs --control");

  h.control.path = "control.txt";
  h.control.current_tick = 100;
  run_control_line(h, " keys forward run 30");
  ASSERT_EQ(h.control.lines.count(130), 1u);
  EXPECT_EQ(h.control.lines[130], std::vector<std::string>{" _release 2"});
  // A later keys replaces the held input; the old release is then ignored.
  h.control.current_tick = 110;
  run_control_line(h, " keys left");
  control_tick(h, 130);
  EXPECT_EQ(h.control.input.turn, -1);
  EXPECT_EQ(h.control.keys_generation, 3u);
  // The release of the current generation lets go of everything.
  run_control_line(h, " _release 3");
  EXPECT_EQ(h.control.input.turn, 0);
  EXPECT_EQ(h.control.keys_generation, 4u);

  EXPECT_EQ(error_of(h, " keys 4294967296"), "stoul argument out of range");
  EXPECT_EQ(error_of(h, " keys forward 4294967295"), "");
  EXPECT_EQ(error_of(h, " _release x"), "invalid stoul argument");
}

TEST(ControlLines, PositionPlacesThePlayerAndItsStandPosition) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  Host& h = *host;
  h.control_state.stand_x = 99.0f;
  h.control_state.stand_z = 98.0f;
  run_control_line(h, " position 1.5 -2 3.25 16384");
  EXPECT_EQ(h.player_spawn.x, 1.5f);
  EXPECT_EQ(h.player_spawn.y, -2.0f);
  EXPECT_EQ(h.player_spawn.z, 3.25f);
  EXPECT_EQ(h.player_spawn.word & 0xFFFF, 16384u);
  EXPECT_EQ(h.control_state.stand_x, 1.5f);
  EXPECT_EQ(h.control_state.stand_z, 3.25f);
  EXPECT_EQ(h.world->player_state.position.x, 1.5f);
  EXPECT_EQ(h.world->player_state.raised_probe.y, 10.5f);
  EXPECT_EQ(h.world->player_state.position_valid, 1);

  for (const char* bad : {" position 1 2 3", " position 1 2 x 4", " position nan 0 0 0", " position 1 inf 0 0"})
    EXPECT_EQ(error_of(h, bad), "invalid replay position") << bad;
}

TEST(ControlLines, TickDoesNothingAndOtherWordsAreRefused) {
  auto host = hosttest::records_host();
  Host& h = *host;
  EXPECT_EQ(error_of(h, " tick"), "");
  EXPECT_EQ(h.control.keys_generation, 0u);
  EXPECT_EQ(error_of(h, " press confirm"), "unknown replay action: press");
  EXPECT_EQ(error_of(h, ""), "unknown replay action: ");
  EXPECT_EQ(error_of(h, " dump name"), "dump: not built yet");
  EXPECT_EQ(error_of(h, " Keys forward"), "unknown replay action: Keys");
}

TEST(ControlLines, ControlFileLinesRunAtTheirReadTickPlusTheirOwn) {
  fixtures::TempDir dir;
  const std::filesystem::path path = dir.path() / "control.txt";
  ControlScriptState c;
  c.path = path;
  fixtures::write_text_file(path, "5 keys forward\n# note\n\nx keys left\n0 tick\n3 keys");
  testing::internal::CaptureStderr();
  read_control_lines(c, 100);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Control: invalid line: x keys left\n");
  EXPECT_EQ(c.lines[105], std::vector<std::string>{" keys forward"});
  EXPECT_EQ(c.lines[100], std::vector<std::string>{" tick"});
  EXPECT_EQ(c.lines.size(), 2u);
  // The unfinished last line waits for its newline.
  {
    std::ofstream more(path, std::ios::app);
    more << " right\n";
  }
  read_control_lines(c, 200);
  EXPECT_EQ(c.lines[203], std::vector<std::string>{" keys right"});
}

TEST(ControlLines, QueuedLinesRunOnceTheirTickHasComeAndErrorsGoOn) {
  auto host = hosttest::records_host();
  Host& h = *host;
  h.control.lines[3] = {" keys back", " bogus"};
  h.control.lines[5] = {" keys right"};
  testing::internal::CaptureStderr();
  control_tick(h, 4);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Control: unknown replay action: bogus\n");
  EXPECT_EQ(h.control.input.forward, -1);
  EXPECT_EQ(h.control.lines.size(), 1u);
  // The pad bits last one tick.
  EXPECT_EQ(h.control.input.pad, 0x42u);
  control_tick(h, 4);
  EXPECT_EQ(h.control.input.pad, 0u);

  // Replay lines end the run with their error.
  h.replay_lines[6] = {" keys jump"};
  EXPECT_THROW(control_tick(h, 6), std::runtime_error);
}

}  // namespace

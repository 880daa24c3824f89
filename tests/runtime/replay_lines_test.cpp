// Replay files: lines by tick, the order rule and the bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "runtime/replay_lines.h"

namespace {

using orvek::parse_replay_text;
using orvek::ReplayLines;

// Digits at the start of a line are the tick, and the rest is kept with its leading space.
// Comments and blank lines vanish, a carriage return is dropped, and a bare "7" still gives one
// empty entry.
TEST(ReplayLines, LinesGoToTheirTickInFileOrder) {
  const ReplayLines lines = parse_replay_text("# a comment\n\n5 press confirm\n5 hold forward\r\n7\n12 x\n");
  const ReplayLines expected = {{5, {" press confirm", " hold forward"}}, {7, {""}}, {12, {" x"}}};
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(parse_replay_text("").empty());
  EXPECT_EQ(parse_replay_text("3 last line without a break"), (ReplayLines{{3, {" last line without a break"}}}));
}

// Equal ticks may follow each other, as 5 and 5 do, but a lower one is refused. Unreadable ticks
// share that error; 18446744073709551616 is 2^64, one more than fits.
TEST(ReplayLines, RefusedTexts) {
  const struct {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"ticks 5, 5, 3", "5 a\n5 b\n3 c\n", "invalid replay frame order"},
      {"a line without a tick", "5 a\nhold\n", "invalid replay frame order"},
      {"a signed tick", "-1 a\n", "invalid replay frame order"},
      {"a tick beyond 64 bits", "18446744073709551616 a\n", "invalid replay frame order"},
      {"a line above 64 KiB", "1 " + std::string(65536, 'x') + "\n", "replay input too large"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fixtures::error_of([&] { parse_replay_text(c.text); }), c.error) << c.name;
  // The largest tick and a line of exactly 64 KiB are taken.
  EXPECT_EQ(parse_replay_text("18446744073709551615 a").begin()->first, 18446744073709551615ull);
  // One digit and 65535 letters make exactly 65536 bytes. The digit is taken off as the tick,
  // which leaves 65535, and no space is needed after it.
  EXPECT_EQ(parse_replay_text("1" + std::string(65535, 'y')).at(1).front().size(), 65535u);
}

TEST(ReplayLines, FilesAreReadWholeWithinTheirBound) {
  fixtures::TempDir dir;
  EXPECT_EQ(fixtures::error_of([&] { orvek::read_replay_file(dir / "missing.txt"); }), "replay input missing");
  // A directory is answered like a missing file.
  EXPECT_EQ(fixtures::error_of([&] { orvek::read_replay_file(dir.path()); }), "replay input missing");
  fixtures::write_text_file(dir / "replay.txt", "1 a\n2 b\n");
  // The size counts ticks, not lines; here each line has its own.
  EXPECT_EQ(orvek::read_replay_file(dir / "replay.txt").size(), 2u);
  // A sparse file of 64 MiB + 1 bytes is refused before it is parsed.
  fixtures::write_text_file(dir / "big.txt", "");
  // Growing the file sets its size without writing 64 MiB of text.
  std::filesystem::resize_file(dir / "big.txt", orvek::kMaxReplayBytes + 1);
  EXPECT_EQ(fixtures::error_of([&] { orvek::read_replay_file(dir / "big.txt"); }), "replay input too large");
}

}  // namespace

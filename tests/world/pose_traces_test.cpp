// The pose traces on the error stream, checked on a child process: the
// actor comparison under ORVEK_ACTOR_DBG and the player's motion starts
// under ORVEK_PLAYER_POSE_TRACE.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures/run_program.h"

namespace {

const std::string kProbe = std::string(ORVEK_BIN_DIR) + "/../tests/world-probe";

// Runs one probe line with the variable set (or not) and returns the
// probe's error stream.
std::string trace_of(const std::string& variable, const std::string& line) {
  const std::string command =
      "printf '%s\\n' '" + line + "' | " + (variable.empty() ? "" : variable + "=1 ") + "'" + kProbe + "'";
  const fixtures::ProgramResult result = fixtures::run_program("/bin/sh", {"-c", command});
  EXPECT_EQ(result.status, 0) << result.err;
  return result.err;
}

std::string float_word(float v) {
  std::uint32_t w;
  std::memcpy(&w, &v, 4);
  char text[16];
  std::snprintf(text, sizeof text, "%x", w);
  return text;
}

std::string trace_line(const std::string& text, const std::string& start) {
  const std::size_t at = text.find(start);
  if (at == std::string::npos) return "";
  return text.substr(at, text.find('\n', at) - at);
}

TEST(PoseTraces, ActorComparisonMarksNodesThatDiffer) {
  const struct {
    float dx, dy, dz;
    bool diff;
  } cases[] = {{0.03f, 0.01f, 0.02f, true}, {0.02f, 0.01f, 0.01f, false}};
  for (const auto& c : cases) {
    const std::string line =
        "actor_trace 3 " + float_word(c.dx) + " " + float_word(c.dy) + " " + float_word(c.dz);
    const std::string err = trace_of("ORVEK_ACTOR_DBG", line);
    EXPECT_EQ(err.rfind("DBGCMP idx=0 id=7 ch=13 bones=13 frame=98304 wfrm=98304 mtn=0\n", 0), 0u) << err;
    const std::string node3 = trace_line(err, "  n03 native(");
    ASSERT_FALSE(node3.empty()) << err;
    EXPECT_EQ(node3.size() >= 5 && node3.compare(node3.size() - 5, 5, " DIFF") == 0, c.diff) << node3;
    EXPECT_EQ(trace_line(err, "  n02 ").find("DIFF"), std::string::npos);
    EXPECT_NE(trace_line(err, "  n12 "), "");
  }
  EXPECT_EQ(trace_of("", "actor_trace 3 3f800000 0 0"), "");
}

TEST(PoseTraces, PlayerMotionStartsUnderTheTraceVariable) {
  // The sample body has 13 nodes: node 9's angles are its rest angles (the
  // stand-in motion routine changes nothing).
  const std::string err = trace_of("ORVEK_PLAYER_POSE_TRACE", "set_player_motion 0 2 30000 3 4 ffff8000");
  EXPECT_EQ(err.rfind("POSETRACE mtn=2 frm=196608 mode=3 hokan=4 rate=-32768 ang9=", 0), 0u) << err;
  // Nine nodes or fewer: no line; no variable: no line.
  EXPECT_EQ(trace_of("ORVEK_PLAYER_POSE_TRACE", "set_player_motion 9 0 0 0 0 10000"), "");
  EXPECT_EQ(trace_of("", "set_player_motion 0 2 30000 3 4 10000"), "");
}

}  // namespace

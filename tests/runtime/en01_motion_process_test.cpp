// orvek-runtime with the enemy pass on and enemy attacks off in RM_1020 for
// 300 ticks, tracing positions: the enemy-01 bodies run their per-frame
// routine every tick and, by the end, the main works have noticed the player
// and left the stand for their move states (wander, chase, lunge), one of
// them at least 5 units from where it stood (the state dump, read by
// Python's json module).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "assets/room_source.h"
#include "fixtures/sample_enemy01.h"
#include "fixtures/scoped_env.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

std::size_t process_count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(En01Motion, BodiesOfTheEnemy01RoomRunAndWalk) {
  fixtures::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(processtest::export_sample_tree(dir.path()));
  const fs::path tree = dir.path() / "tree";

  const fs::path state = dir.path() / "state.json";
  fixtures::ScopedEnv trace("ORVEK_POSITION_TRACE", "1");
  const ProgramResult run =
      processtest::run_in_game(tree, dir.path() / "user",
                               {"--frames", "300", "--enemy-ai", "on", "--enemy-attacks", "off", "--room",
                                orvek::room_file_name(fixtures::kSampleEnemy01Room), "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  EXPECT_GE(process_count_of(run.err, "POS phase=orvek_en01_main_loop(w)"), 100u);

  // Where the groups stood at the start, in row order.
  std::ostringstream rows;
  rows << '[';
  for (const fixtures::EnemyEntry& e : fixtures::sample_enemy01_groups(fixtures::kSampleEnemy01Room))
    rows << '(' << e.x << ',' << e.z << "),";
  rows << ']';
  const ProgramResult json = processtest::read_state(
      "import json, math, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "mains = sorted((e for e in d['enemies'] if e['identity'] == 1), key=lambda e: e['index'])\n"
      "rows = " +
          rows.str() +
          "\n"
          "walking = [m for m in mains if m['work']['mode'][0] == 1 and m['work']['mode'][2] != 0]\n"
          "moved = max(math.hypot(m['work']['pos'][0] - r[0], m['work']['pos'][2] - r[1]) for m, r in zip(mains, "
          "rows))\n"
          "print(len(mains), len(walking) >= 2, moved >= 5)\n"
          "print([(m['work']['mode'], m['work']['mtn_no'], m['work']['ct0'], m['work']['pos']) for m in mains])",
      state);
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.find('\n') + 1), "4 True True\n") << json.out;
}

}  // namespace

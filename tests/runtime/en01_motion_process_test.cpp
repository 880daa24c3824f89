// orvek-runtime with the enemy pass on and enemy attacks off in RM_1020 for
// 300 ticks, tracing positions: the enemy-01 bodies move through their
// per-frame routine, and at least one main work has walked away from its
// spawn point by the end (the state dump, read by Python's json module).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "assets/room_source.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_disc.h"
#include "fixtures/sample_enemy01.h"
#include "fixtures/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;
using fixtures::run_program;

const std::string kRuntime = std::string(ORVEK_BIN_DIR) + "/orvek-runtime";
const std::string kAssets = std::string(ORVEK_BIN_DIR) + "/orvek-assets";

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(En01Motion, BodiesOfTheEnemy01RoomMoveAway) {
  fixtures::TempDir dir;
  fixtures::write_sample_disc(dir.path() / "disc");
  const fs::path tree = dir.path() / "tree";
  const ProgramResult exported = run_program(kAssets, {(dir.path() / "disc").string(), tree.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;

  const fs::path state = dir.path() / "state.json";
  fixtures::ScopedEnv trace("ORVEK_POSITION_TRACE", "1");
  const ProgramResult run = run_program(
      kRuntime, {"--data", tree.string(), "--user-dir", (dir.path() / "user").string(), "--headless", "--in-game",
                 "--frames", "300", "--enemy-ai", "on", "--enemy-attacks", "off", "--room",
                 orvek::room_file_name(fixtures::kSampleEnemy01Room), "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // The bodies walk by their motions' planted feet and root paths: without
  // the enemy-01 body's model on the sample disc they think but stay put.
  if (run.out.find("gkSetMotion: Motion ohne Modell") != std::string::npos)
    GTEST_SKIP() << "the sample disc's enemy-01 body has no model";
  EXPECT_GE(count_of(run.err, "POS phase=orvek_en01_main_loop(w)"), 100u);

  // The spawn points of the room's groups, as the sample disc places them.
  std::ostringstream spawns;
  for (const auto& g : fixtures::sample_enemy01_groups(fixtures::kSampleEnemy01Room))
    spawns << g.x << ',' << g.z << ';';
  const ProgramResult json = run_program(
      "/usr/bin/python3",
      {"-c",
       "import json, sys, math\n"
       "d = json.load(open(sys.argv[1]))\n"
       "spawns = [tuple(map(float, s.split(','))) for s in sys.argv[2].split(';') if s]\n"
       "mains = [e for e in d['enemies'] if e['identity'] == 1]\n"
       "moved = max(min(math.hypot(m['position'][0] - x, m['position'][2] - z) for x, z in spawns)"
       " for m in mains)\n"
       "print(len(mains), moved >= 5.0)\n"
       "print([(m['work']['mode'], m['work']['mtn_no'], m['work']['ct0'], m['work']['frm_no']) for m in mains])",
       state.string(), spawns.str()});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.find('\n') + 1), "4 True\n") << json.out;
}

}  // namespace

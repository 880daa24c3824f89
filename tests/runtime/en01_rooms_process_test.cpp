// orvek-runtime with the enemy pass on and enemy attacks off in the sample
// disc's stairs, water and crawler rooms of enemy family 01
// (sample_enemy01_rooms.h), judged from the state dump with Python's json
// module: in RM_1030 the groups on the upper floor notice the player below,
// walk to the stairs and go down them, one at a time, to floor level 0; in
// RM_1040 the two
// groups in the water box stand in water; in RM_1050 the crawlers of types 2
// and 3 leave their rest and crawl, types 6 and 7 hold their pose and type 9
// stays at rest; in RM_1020 player 1, armed and fighting on its own, kills
// one of the groups.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_enemy01.h"
#include "fixtures/sample_enemy01_rooms.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

class En01Rooms : public processtest::SampleTreeSuite<> {
 protected:
  // `frames` headless ticks of room `index` with the enemy pass on and
  // enemy attacks off; the state dump goes to `state`.
  static ProgramResult run_room(std::uint32_t index, int frames, const fs::path& state) {
    return run_in_game({"--frames", std::to_string(frames), "--enemy-ai", "on", "--enemy-attacks", "off", "--room",
                        orvek::room_file_name(index), "--state", state.string()});
  }

  // The room's groups as a Python list of (x, y, z, type) rows.
  static std::string spawns(std::uint32_t index) {
    std::ostringstream out;
    out << '[';
    for (const fixtures::EnemyEntry& e : fixtures::sample_enemy01_groups(index))
      out << '(' << e.x << ',' << e.y << ',' << e.z << ',' << e.type << "),";
    out << ']';
    return out.str();
  }

  // Runs `script` with the dump's main works sorted by index as `mains`, the
  // room's rows as `rows` (zipped in order) and `dist` (horizontal distance
  // from a work to its row).
  static ProgramResult judge(const fs::path& state, std::uint32_t index, const std::string& script) {
    return processtest::read_state(
        "import json, math, sys\n"
        "d = json.load(open(sys.argv[1]))\n"
        "mains = sorted((e for e in d['enemies'] if e['identity'] == 1), key=lambda e: e['index'])\n"
        "rows = " +
            spawns(index) +
            "\n"
            "def dist(m, r):\n"
            "    p = m['work']['pos']\n"
            "    return math.hypot(p[0] - r[0], p[2] - r[2])\n" +
            script,
        state);
  }
};

TEST_F(En01Rooms, UpperGroupsTakeTheirStairsDownToThePlayersFloor) {
  const fs::path state = dir_->path() / "stairs.json";
  const ProgramResult run = run_room(fixtures::kSampleEnemy01StairsRoom, 800, state);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // The three upper groups started at the upper floor's height; those that
  // reached the ground stand at its height, away from where they started.
  const ProgramResult json = judge(
      state, fixtures::kSampleEnemy01StairsRoom,
      "upper = [(m, r) for m, r in zip(mains, rows) if r[1] > 0]\n"
      "down = [m for m, r in upper if abs(m['work']['pos'][1]) < 1e-3 and dist(m, r) > 10]\n"
      "print(len(mains), len(upper), len(down) >= 2)\n"
      "print([(m['work']['mode'], m['work']['mtn_no'], m['work']['pos']) for m in mains])");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.find('\n') + 1), "4 3 True\n") << json.out;
}

TEST_F(En01Rooms, GroupsInTheWaterBoxStandInWater) {
  const fs::path state = dir_->path() / "water.json";
  const ProgramResult run = run_room(fixtures::kSampleEnemy01WaterRoom, 10, state);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(state, fixtures::kSampleEnemy01WaterRoom,
                                   "print([bool(m['work']['stflg'] & 0x100000) for m in mains])");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "[True, True]\n");
}

TEST_F(En01Rooms, CrawlersCrawlAndTheLyingTypesStayDown) {
  const fs::path state = dir_->path() / "crawlers.json";
  const ProgramResult run = run_room(fixtures::kSampleEnemy01CrawlerRoom, 600, state);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // Types 2 and 3 have left their rest (move state 10, mode2 0) and crawled;
  // 6 and 7 hold (mode2 4), 9 rests where it lay (the room's two carriers
  // after them are judged elsewhere).
  const ProgramResult json = judge(
      state, fixtures::kSampleEnemy01CrawlerRoom,
      "for m, r in zip(mains[:5], rows[:5]):\n"
      "    w = m['work']\n"
      "    moved = dist(m, r) > 3\n"
      "    print(r[3], w['mode'][0], w['mode'][2] if r[3] != 2 and r[3] != 3 else w['mode'][2] != 0, moved)\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out,
            "2 1 True True\n"
            "3 1 True True\n"
            "6 1 4 False\n"
            "7 1 4 False\n"
            "9 1 0 False\n");
}

// Player 1 fighting on its own with the armed start (the room start hands
// it the loaded handgun and spare rounds) kills enemy-01 bodies: after 2400
// ticks a main work of RM_1020 is dying or dead (mode0 4, flg 0x2).
TEST_F(En01Rooms, PlayerOneFightingOnItsOwnKillsEnemies) {
  const fs::path state = dir_->path() / "fight.json";
  const ProgramResult run =
      run_in_game({"--frames", "2400", "--enemy-ai", "on", "--enemy-attacks", "off", "--player-ai", "on", "--room",
                   orvek::room_file_name(fixtures::kSampleEnemy01Room), "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(state, fixtures::kSampleEnemy01Room,
                                   "print(any(m['work']['mode'][0] == 4 and m['work']['flg'] & 0x2 for m in mains))");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "True\n");
}

}  // namespace

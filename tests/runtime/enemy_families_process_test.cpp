// orvek-runtime in the sample disc's rooms of the enemy families beyond the
// first, judged from the state dump with Python's json module. RM_7000
// (sample_enemy05_room.h): its two climbers come up with their hit points
// and their children; with the enemy pass on they leave their places, jump
// up on to the player's platform and hurt the player; shot from the spawn,
// one dies. RM_2050 (sample_enemy23_room.h): its large crawlers, one on the
// floor and one on the ceiling, come for the player on its dais, and under
// fire one dies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_enemy05_room.h"
#include "fixtures/sample_enemy23_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// A replay that holds aim from the first tick and fires every 15 ticks
// before tick `end`.
std::string aim_and_fire(int end) {
  std::string replay = "0 keys aim\n";
  for (int t = 15; t < end; t += 15)
    replay += std::to_string(t) + " keys aim attack\n" + std::to_string(t + 3) + " keys aim\n";
  return replay;
}

class EnemyFamilyRooms : public processtest::SampleTreeSuite<> {
 protected:
  static ProgramResult run_room(std::uint32_t index, int frames, const fs::path& state,
                                std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--frames", std::to_string(frames), "--room", orvek::room_file_name(index),
                                  "--state", state.string()};
    args.insert(args.end(), more.begin(), more.end());
    return run_in_game(args);
  }

  // Runs `script` with the dump's identity-5 works sorted by index as `mains`
  // and `dist` (horizontal distance of a work from where it was placed).
  static ProgramResult judge(const fs::path& state, const std::string& script) {
    return processtest::read_state(
        "import json, math, sys\n"
        "d = json.load(open(sys.argv[1]))\n"
        "mains = sorted((e for e in d['enemies'] if e['identity'] == 5), key=lambda e: e['index'])\n"
        "starts = [(" +
            std::to_string(10.0f * fixtures::kSampleEnemy05Room) + ", 5.0 - " +
            std::to_string(fixtures::kSampleEnemy05Distances[0]) + "), (" +
            std::to_string(10.0f * fixtures::kSampleEnemy05Room) + ", 5.0 - " +
            std::to_string(fixtures::kSampleEnemy05Distances[1]) +
            ")]\n"
            "def dist(m, s):\n"
            "    p = m['work']['pos']\n"
            "    return math.hypot(p[0] - s[0], p[2] - s[1])\n" +
            script,
        state);
  }
};

TEST_F(EnemyFamilyRooms, TheClimbersComeUpWithTheirHitPointsAndChildren) {
  const fs::path state = dir_->path() / "two.json";
  const ProgramResult run = run_room(fixtures::kSampleEnemy05Room, 2, state, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(state,
                                   "print(len(mains), all(120 <= m['work']['hp'] <= 165 for m in mains))\n"
                                   "print(sum(1 for c in d['enemy_children'] if c['id'] == 31))\n"
                                   "print('gkEne05' in d['enemy_gaps'])\n"
                                   "print(d['enemy_gaps'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.find("False\n") + 6), "2 True\n2\nFalse\n") << json.out;
}

TEST_F(EnemyFamilyRooms, WithTheEnemyPassTheyComeForThePlayerAndHurtIt) {
  const fs::path still = dir_->path() / "still.json";
  const ProgramResult first = run_room(fixtures::kSampleEnemy05Room, 1, still);
  ASSERT_EQ(first.status, 0) << first.err.substr(0, 2000);
  const fs::path state = dir_->path() / "chase.json";
  const ProgramResult run = run_room(fixtures::kSampleEnemy05Room, 300, state, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(state,
                                   "hp0 = json.load(open(sys.argv[1].replace('chase', 'still')))['hp']\n"
                                   "print(any(dist(m, s) >= 5 for m, s in zip(mains, starts)))\n"
                                   "print(d['hp'] < hp0)\n"
                                   // One has jumped the ledge up on to the player's platform.
                                   "print(any(m['work']['pos'][1] > 7.5 and m['work']['pos'][2] > " +
                                       std::to_string(5.0f - fixtures::kSampleEnemy05PlatformEdge) +
                                       " for m in mains))\n"
                                   "print([(m['work']['mode'], m['work']['mtn_no'], m['work']['pos']) for m in mains], "
                                   "d['hp'], hp0)\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 15), "True\nTrue\nTrue\n") << json.out;
}

// Player 1 holds aim straight ahead and fires every 15 ticks at the
// climbers, which jump up on to its platform and come at it (their attacks
// off): the one in the line of fire staggers under the shots and dies
// (mode0 4, flg 0x2) before the rounds run out.
TEST_F(EnemyFamilyRooms, ShotFromTheSpawnAClimberDies) {
  fixtures::write_text_file(dir_->path() / "fire.txt", aim_and_fire(1200));
  const fs::path state = dir_->path() / "shot.json";
  const ProgramResult run =
      run_room(fixtures::kSampleEnemy05Room, 1200, state,
               {"--enemy-ai", "on", "--enemy-attacks", "off", "--replay", (dir_->path() / "fire.txt").string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json =
      judge(state,
            "print(any(m['work']['mode'][0] == 4 and bool(m['work']['flg'] & 0x2) for m in mains))\n"
            "print([(m['work']['mode'], m['work']['hp'], m['work']['pos']) for m in mains], d['combat_shots'], "
            "d['combat_hits'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 5), "True\n") << json.out;
}

// RM_2050's dumps are judged with its family-23 works sorted by index as
// `crawlers` (the floor work first, then the ceiling work) and `moved(m, k)`,
// the horizontal distance of work k from where it was placed.
ProgramResult judge_crawlers(const fs::path& state, const std::string& script) {
  const float x = 10.0f * fixtures::kSampleEnemy23Room, z = 5.0f;
  const std::string starts = "[(" + std::to_string(x + fixtures::kSampleEnemy23FloorWork[0]) + ", " +
                             std::to_string(z + fixtures::kSampleEnemy23FloorWork[1]) + "), (" +
                             std::to_string(x + fixtures::kSampleEnemy23CeilingWork[0]) + ", " +
                             std::to_string(z + fixtures::kSampleEnemy23CeilingWork[1]) + ")]";
  return processtest::read_state(
      "import json, math, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "crawlers = sorted((e for e in d['enemies'] if e['identity'] == 23), key=lambda e: e['index'])\n"
      "starts = " + starts + "\n"
      "def moved(m, k):\n"
      "    p = m['work']['pos']\n"
      "    return math.hypot(p[0] - starts[k][0], p[2] - starts[k][1])\n"
      // Texts the family may leave: the effects not built yet and family
      // 24's routine; any other report of the family is a gap of its own.
      "def own_gaps():\n"
      "    return [g for g in d['enemy_gaps'] if 'en23' in g or 'gkEne23' in g or 'gkEne03' in g]\n" +
          script,
      state);
}

class CrawlerRoom : public processtest::SampleTreeSuite<> {
 protected:
  static ProgramResult run_crawlers(int frames, const fs::path& state, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--frames", std::to_string(frames), "--room",
                                  orvek::room_file_name(fixtures::kSampleEnemy23Room), "--state", state.string(),
                                  "--enemy-ai", "on"};
    args.insert(args.end(), more.begin(), more.end());
    return run_in_game(args);
  }
};

// Tick 1: both crawlers are up with their hit points and two body pieces
// each; the floor work stands on its ledge, the ceiling work hangs from the
// slab; nothing of the family is reported.
TEST_F(CrawlerRoom, TheCrawlersComeUpOnTheFloorAndOnTheCeiling) {
  const fs::path state = dir_->path() / "first.json";
  const ProgramResult run = run_crawlers(1, state);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge_crawlers(
      state,
      "print(len(crawlers), [m['work']['hp'] for m in crawlers])\n"
      "print(sum(1 for c in d['enemy_children'] if c['id'] == 31))\n"
      "print(abs(crawlers[0]['work']['pos'][1] - " + std::to_string(fixtures::kSampleEnemy23Ledge) +
          ") < 1, crawlers[1]['work']['pos'][1] > 30, crawlers[1]['body']['contact'])\n"
      "print(own_gaps())\n"
      "print(d['enemy_gaps'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.rfind("]\n[") + 2), "2 [250, 250]\n4\nTrue True air\n[]\n") << json.out;
}

// Tick 600 with both sides' AI on: a crawler has left its place and changed
// its state, and the player has been hurt or held.
TEST_F(CrawlerRoom, WithTheEnemyPassTheyComeForThePlayer) {
  const fs::path still = dir_->path() / "still.json";
  ASSERT_EQ(run_crawlers(1, still).status, 0);
  const fs::path state = dir_->path() / "chase.json";
  const ProgramResult run = run_crawlers(600, state, {"--player-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge_crawlers(
      state,
      "first = json.load(open(sys.argv[1].replace('chase', 'still')))\n"
      "modes0 = [e['work']['mode'] for e in sorted((e for e in first['enemies'] if e['identity'] == 23), "
      "key=lambda e: e['index'])]\n"
      "print(any(moved(m, k) >= 5 and m['work']['mode'] != modes0[k] for k, m in enumerate(crawlers)))\n"
      "print(d['hp'] < first['hp'] or d['player_work']['mode'][0] in (2, 4, 6))\n"
      "print(own_gaps())\n"
      "print([(m['work']['mode'], m['work']['mtn_no'], m['work']['pos'], m['work']['hp']) for m in crawlers], "
      "d['hp'], first['hp'], d['enemy_gaps'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 13), "True\nTrue\n[]\n") << json.out;
}

// Player 1 holds aim and fires every 15 ticks straight ahead (the crawlers'
// attacks off): the crawler that comes down in front of it loses hit points
// and dies (mode0 4, flg 0x2) before the room's 60 loaded rounds are spent.
TEST_F(CrawlerRoom, UnderFireACrawlerDies) {
  fixtures::write_text_file(dir_->path() / "fire.txt", aim_and_fire(900));
  const fs::path state = dir_->path() / "shot.json";
  const ProgramResult run =
      run_crawlers(900, state, {"--enemy-attacks", "off", "--replay", (dir_->path() / "fire.txt").string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge_crawlers(
      state,
      "print(any(m['work']['hp'] < 250 for m in crawlers), d['combat_hits'] > 0)\n"
      "print(any(m['work']['mode'][0] == 4 and bool(m['work']['flg'] & 0x2) for m in crawlers))\n"
      "print(own_gaps())\n"
      "print([(m['work']['mode'], m['work']['hp'], m['work']['pos']) for m in crawlers], d['combat_shots'], "
      "d['combat_hits'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 18), "True True\nTrue\n[]\n") << json.out;
}

}  // namespace

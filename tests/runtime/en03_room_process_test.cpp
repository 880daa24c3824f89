// orvek-runtime in the sample disc's RM_7020 and RM_7030
// (sample_enemy03_room.h), the eight-legged crawlers' rooms, judged from
// state dumps with Python's json module: the crawlers come up with their
// leader, legs and dormant small crawlers, one of them on the ceiling; with
// the enemy pass on they leave their places and one leaps at the player and
// holds it; the family reports none of its
// own gaps; beside the large crawler of RM_7030 the small crawlers stay
// dormant until its back bursts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_enemy03_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// The gaps the family reports carry "en03", "en24" or a routine's name.
constexpr const char* kEn03OwnGaps =
    "[g for g in d['enemy_gaps'] if '(en03' in g or 'gkEne03' in g or 'en24' in g or 'gkEne24' in g]";

class CrawlerFamilyRoom : public processtest::SampleTreeSuite<> {
 protected:
  static ProgramResult run_room(std::uint32_t index, int frames, const fs::path& state,
                                std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--frames", std::to_string(frames), "--room", orvek::room_file_name(index),
                                  "--state", state.string(), "--enemy-ai", "on"};
    args.insert(args.end(), more.begin(), more.end());
    return run_in_game(args);
  }
  // `script` with the dump as `d`, its family-03 works by index as
  // `crawlers` and the children by id as `children[id]`.
  static ProgramResult judge(const fs::path& state, const std::string& script) {
    return processtest::read_state(
        "import collections, json, math, sys\n"
        "d = json.load(open(sys.argv[1]))\n"
        "crawlers = sorted((e for e in d['enemies'] if e['identity'] == 3 and 'work' in e), "
        "key=lambda e: e['index'])\n"
        "children = collections.defaultdict(list)\n"
        "for c in d['enemy_children']:\n"
        "    children[c['id']].append(c)\n"
        "own = " + std::string(kEn03OwnGaps) + "\n" + script,
        state);
  }
};

// Tick 2: the three crawlers with hit points from the table, the ceiling
// work hanging at the ceiling's height; one leader (id 3), 24 legs and 45
// dormant small crawlers among the children.
TEST_F(CrawlerFamilyRoom, TheCrawlersComeUpWithTheirLeaderLegsAndSmallCrawlers) {
  const fs::path state = dir_->path() / "two.json";
  const ProgramResult run = run_room(fixtures::kSampleEnemy03Room, 2, state);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      state,
      "print(len(crawlers), all(90 <= c['work']['hp'] <= 180 for c in crawlers))\n"
      "print(len(children[3]), len(children[31]), len(children[24]))\n"
      "print(abs(crawlers[1]['work']['pos'][1] - " + std::to_string(fixtures::kSampleEnemy03Ceiling) +
          ") < 0.01, abs(crawlers[0]['work']['pos'][1]) < 0.01)\n"
          "print(all(c['mode'][0] == 6 for c in children[24]), all(c['mode'][0] == 2 for c in children[31]))\n"
          "print(own)\n"
          "print(d['enemy_gaps'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.rfind("]\n[") + 2), "3 True\n1 24 45\nTrue True\nTrue True\n[]\n")
      << json.out;
}

// 400 ticks with the enemy pass on: a crawler has moved 5 or more from its
// place, and the family has reported none of its own gaps.
TEST_F(CrawlerFamilyRoom, WithTheEnemyPassTheCrawlersLeaveTheirPlaces) {
  const fs::path state = dir_->path() / "walk.json";
  const ProgramResult run = run_room(fixtures::kSampleEnemy03Room, 400, state);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const float x = 10.0f * static_cast<float>(fixtures::kSampleEnemy03Room), z = 5.0f;
  const ProgramResult json = judge(
      state,
      "starts = [(" + std::to_string(x) + ", " + std::to_string(z - fixtures::kSampleEnemy03Ahead) + ", 0.0), (" +
          std::to_string(x + fixtures::kSampleEnemy03Side) + ", " +
          std::to_string(z - fixtures::kSampleEnemy03Ahead) + ", " +
          std::to_string(fixtures::kSampleEnemy03Ceiling) + "), (" +
          std::to_string(x + fixtures::kSampleEnemy03Spitter[0]) + ", " +
          std::to_string(z + fixtures::kSampleEnemy03Spitter[1]) +
          ", 0.0)]\n"
          "moved = [math.dist((c['work']['pos'][0], c['work']['pos'][2], c['work']['pos'][1]), s) "
          "for c, s in zip(crawlers, starts)]\n"
          "print(max(moved) >= 5)\n"
          "print(own)\n"
          "print(moved, [(c['work']['mode'], c['work']['pos']) for c in crawlers], d['enemy_gaps'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 8), "True\n[]\n") << json.out;
}

// 900 ticks with the enemy pass on: a crawler has leapt at the player and
// holds or has killed it (player mode0 4 or 6), or bitten it.
TEST_F(CrawlerFamilyRoom, ACrawlerLeapsAtThePlayerAndHoldsIt) {
  const fs::path still = dir_->path() / "still.json";
  ASSERT_EQ(run_room(fixtures::kSampleEnemy03Room, 1, still).status, 0);
  const fs::path state = dir_->path() / "grab.json";
  const ProgramResult run = run_room(fixtures::kSampleEnemy03Room, 900, state);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      state,
      "first = json.load(open(sys.argv[1].replace('grab', 'still')))\n"
      "print(d['player_work']['mode'][0] in (4, 6) or d['hp'] < first['hp'])\n"
      "print(any(c['work']['mode'][0] == 2 for c in crawlers) or d['hp'] < first['hp'])\n"
      "print(own)\n"
      "print(d['player_work']['mode'], d['hp'], first['hp'], [c['work']['mode'] for c in crawlers])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 13), "True\nTrue\n[]\n") << json.out;
}

// A replay that aims and fires the handgun every 8 ticks for 400 ticks: the
// shots meet the floor work (its hit points fall), and it ends dead (mode0
// 4) or with a leg lost (a leg child set loose, mode0 1).
TEST_F(CrawlerFamilyRoom, AReplayFiringAtTheFloorWorkKillsItOrTearsOffALeg) {
  const fs::path replay = dir_->path() / "fire.txt";
  std::string keys = "0 keys aim\n";
  for (int t = 10; t < 400; t += 8) keys += std::to_string(t) + " keys aim attack\n" + std::to_string(t + 3) + " keys aim\n";
  fixtures::write_text_file(replay, keys);
  const fs::path state = dir_->path() / "fire.json";
  const ProgramResult run = run_room(fixtures::kSampleEnemy03Room, 400, state, {"--replay", replay.string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      state,
      "floor = crawlers[0]['work']\n"
      "loose = [c for c in children[31] if c['mode'][0] == 1]\n"
      "print(d['combat_hits'] > 0, floor['hp'] < 90 or bool(loose))\n"
      "print(floor['mode'][0] == 4 or bool(loose))\n"
      "print(own)\n"
      "print(floor, d['combat_shots'], d['combat_hits'], len(loose))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 18), "True True\nTrue\n[]\n") << json.out;
}

// RM_7030: the large crawler near the crawler takes its fifteen small
// crawlers as its brood; they stay dormant while its back holds.
TEST_F(CrawlerFamilyRoom, BesideTheLargeCrawlerTheSmallCrawlersWaitDormant) {
  const fs::path state = dir_->path() / "brood.json";
  const ProgramResult run = run_room(fixtures::kSampleEnemy24Room, 60, state);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json =
      judge(state,
            "large = [e for e in d['enemies'] if e['identity'] == 23 and 'work' in e]\n"
            "print(len(crawlers), len(large), len(children[24]))\n"
            "print(all(c['mode'][0] == 6 for c in children[24]))\n"
            "print(own)\n"
            "print(d['enemy_gaps'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.rfind("]\n[") + 2), "1 1 15\nTrue\n[]\n") << json.out;
}

// RM_7030 with the rapid weapon held on the large crawler ahead from tick
// 10: its back bursts (the small crawlers leave their dormant mode 6) and by
// tick 200 at least one small crawler is loose and scurrying (mode0 1).
TEST_F(CrawlerFamilyRoom, ShotInTheBackTheLargeCrawlerBurstsAndItsSmallCrawlersScurry) {
  const fs::path replay = dir_->path() / "burst.txt";
  fixtures::write_text_file(replay, "0 keys aim\n10 keys aim attack\n");
  const fs::path state = dir_->path() / "burst.json";
  const ProgramResult run = run_room(fixtures::kSampleEnemy24Room, 200, state, {"--replay", replay.string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json =
      judge(state,
            "large = [e['work'] for e in d['enemies'] if e['identity'] == 23 and 'work' in e]\n"
            "loose = [c for c in children[24] if c['mode'][0] == 1]\n"
            "print(d['weapon'], len(large), large[0]['hp'] < 250, len(loose) >= 1)\n"
            "print(own)\n"
            "print(large, sorted(c['mode'] for c in children[24]), d['enemy_gaps'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 17), "8 1 True True\n[]\n") << json.out;
}

}  // namespace

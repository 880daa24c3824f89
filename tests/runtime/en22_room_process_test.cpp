// orvek-runtime in the sample disc's RM_7070 and RM_7071
// (sample_enemy22_room.h), judged from state dumps with Python's json
// module: the electric creature shocks a player on the arena's floor by 30
// a shock and leaves one on the walkway alone, and a player of the world's
// height (the sample bodies baked in at that size) kills it with the
// launcher; the biters grab and bite the player by 30 a bite, and under fire
// they die.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_enemy22_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

const std::string kModBake = std::string(ORVEK_BIN_DIR) + "/orvek-mod-bake";

// The suites' runs: `frames` ticks in a room with the enemy pass on and dumps
// every 30 ticks from tick 1 in the folder `name`, then the control lines
// `lines`; and the dumps judged by a python script.
template <bool OwnTree>
class EnemyRoomRuns : public processtest::SampleTreeSuite<::testing::Test, OwnTree> {
  using Suite = processtest::SampleTreeSuite<::testing::Test, OwnTree>;

 protected:
  static ProgramResult run_room(std::uint32_t index, const std::string& name, int frames,
                                std::vector<std::string> more = {}, const std::string& lines = "") {
    const fs::path control = processtest::write_dump_control(Suite::dir_->path() / name, frames, lines);
    std::vector<std::string> args{"--frames", std::to_string(frames), "--room", orvek::room_file_name(index),
                                  "--control", control.string(), "--enemy-ai", "on"};
    args.insert(args.end(), more.begin(), more.end());
    return Suite::run_in_game(args);
  }
  static ProgramResult judge(const std::string& name, int identity, const std::string& script) {
    return processtest::judge_family_dumps(Suite::dir_->path() / name, identity, "[]", script);
  }
  // A replay in which player 1 holds aim from the start and presses fire for
  // 3 ticks every `every` ticks until `frames`, written as `name`.txt.
  static fs::path write_fire_replay(const std::string& name, int frames, int every) {
    std::string replay = "0 keys aim\n";
    for (int t = every; t < frames; t += every)
      replay += std::to_string(t) + " keys aim attack\n" + std::to_string(t + 3) + " keys aim\n";
    const fs::path file = Suite::dir_->path() / (name + ".txt");
    fixtures::write_text_file(file, replay);
    return file;
  }
};

using Enemy22Rooms = EnemyRoomRuns<false>;

// The sample tree with the player bodies and their weapons baked in at the
// world's height (write_world_height_player_mods): the weapon hand, and with
// it the muzzle, about 10.6 above the feet, where the shots' rays start.
class Enemy22WorldHeightPlayer : public EnemyRoomRuns<true> {
 protected:
  static void SetUpTestSuite() {
    EnemyRoomRuns::SetUpTestSuite();
    const fs::path mods = dir_->path() / "player-mods";
    fixtures::write_world_height_player_mods(mods);
    const ProgramResult baked = fixtures::run_program(kModBake, {tree().string(), mods.string()});
    ASSERT_EQ(baked.status, 0) << baked.err;
  }
};

// From spawn 0 on the arena floor the creature charges and shocks: the
// player's hit points fall by whole shocks of 30; from spawn 1 on the
// walkway (floor 1) it wanders between its way points and never hurts.
TEST_F(Enemy22Rooms, ShocksCostThirtyOnTheFloorAndNothingOnTheWalkway) {
  for (const char* spawn : {"0", "1"}) {
    const std::string name = std::string("spawn") + spawn;
    const ProgramResult run = run_room(fixtures::kSampleEnemy22Room, name, 600, {"--spawn", spawn});
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
    const ProgramResult json =
        judge(name, 22,
              "hp = [d['hp'] for t, d in dumps]\n"
              "lost = hp[0] - hp[-1]\n"
              "ws = [works(d) for t, d in dumps]\n"
              "print(len(ws[-1]), lost > 0 and lost % 30 == 0, lost)\n"
              "print(max(math.hypot(w['work']['pos'][0] - " + std::to_string(fixtures::kSampleEnemy22Work[0]) +
                  ", w['work']['pos'][2] - " + std::to_string(fixtures::kSampleEnemy22Work[1]) +
                  ") for d in ws for w in d.values()) > 5)\n"
                  "print([(w['work']['mode'], w['work']['mtn_no'], w['work']['pos']) for w in ws[-1].values()], "
                  "hp, dumps[-1][1]['enemy_gaps'])\n");
    ASSERT_EQ(json.status, 0) << json.err;
    if (std::string(spawn) == "0")
      EXPECT_EQ(json.out.substr(0, 7), "1 True ") << json.out;
    else
      EXPECT_EQ(json.out.substr(0, 12), "1 False 0\nTr") << json.out;
  }
}

// The biters come for the player: one takes hold (the player in mode0 4)
// and its bites cost 30 each.
TEST_F(Enemy22Rooms, TheBitersGrabAndBite) {
  const ProgramResult run = run_room(fixtures::kSampleEnemy26Room, "bite", 600);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json =
      judge("bite", 26,
            "hp = [d['hp'] for t, d in dumps]\n"
            "held = any(d['player_work']['mode'][0] == 4 and any(w['work']['mode'][0] == 2 for w in "
            "works(d).values()) for t, d in dumps)\n"
            "lost = hp[0] - hp[-1]\n"
            "print(len(works(dumps[-1][1])), held, lost > 0 and lost % 30 == 0)\n"
            "print(hp, [(w['work']['mode'], w['work']['mtn_no']) for w in works(dumps[-1][1]).values()])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 12), "2 True True\n") << json.out;
}

// Player 1 holds aim and fires every 15 ticks straight ahead (the biters'
// attacks off): both biters fall and die (mode0 4, collision off).
TEST_F(Enemy22Rooms, UnderFireTheBitersDie) {
  const fs::path replay = write_fire_replay("fire", 1200, 15);
  const ProgramResult run = run_room(fixtures::kSampleEnemy26Room, "fire", 1200,
                                     {"--enemy-attacks", "off", "--replay", replay.string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json =
      judge("fire", 26,
            "last = works(dumps[-1][1])\n"
            "print(sum(1 for w in last.values() if w['work']['mode'][0] == 4 and w['work']['flg'] & 0x2))\n"
            "print([(w['work']['mode'], w['work']['hp']) for w in last.values()])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 2), "2\n") << json.out;
}

// Player 1, at the world's height, stands on the arena floor 45 before the
// creature, facing it, beyond the charge's 40: the creature stays where it
// stands and sends its rings (its attacks off). The player holds the
// launcher the room puts in its hands and fires every 15 ticks: the bursts
// (120 each at that range) stagger the creature (mode0 3), and the third
// kills it: it dies on motion 19 or 20 and lies on motion 22 (mode0 4,
// collision off).
TEST_F(Enemy22WorldHeightPlayer, UnderLauncherFireTheCreatureDies) {
  const fs::path replay = write_fire_replay("launcher", 600, 15);
  const std::string before = "0 position " + std::to_string(fixtures::kSampleEnemy22Work[0]) + " 0 " +
                             std::to_string(fixtures::kSampleEnemy22Work[1] + 45.0f) + " 0\n";
  const ProgramResult run = run_room(fixtures::kSampleEnemy22Room, "launcher", 600,
                                     {"--enemy-attacks", "off", "--replay", replay.string()}, before);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json =
      judge("launcher", 22,
            "ws = [(t, w['work']) for t, d in dumps for w in works(d).values()]\n"
            "last = ws[-1][1]\n"
            "dying = {w['mtn_no'] for t, w in ws if w['mode'][0] == 4}\n"
            "print(last['mode'][0], last['mtn_no'], bool(last['flg'] & 0x2), last['hp'], "
            "any(w['mode'][0] == 3 for t, w in ws), bool(dying & {19, 20}))\n"
            "print([(t, w['mode'], w['mtn_no'], w['hp']) for t, w in ws], dumps[-1][1]['enemy_gaps'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 24), "4 22 True -110 True True") << json.out;
}

}  // namespace

// orvek-runtime in the sample disc's RM_7140 and RM_7150
// (sample_enemy11_room.h), judged from state dumps with Python's json
// module: the searchlights start, sweep, crawl and turn; the gunmen watch
// or keep their lasers on; the crushing ceiling arms, drops on a player
// under it and crushes it, shaking the controller; no family reports a gap
// of its own.
//
// The beams meet the sample player's hit model (its model table's entry 2,
// a box per body part): a light catches a player in its sweep, and the
// gunman's volley lowers the player's hp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/sample_enemy11_room.h"
#include "process_support.h"

namespace {

using fixtures::ProgramResult;

// The texts that would show a family failing in its own room.
constexpr const char* kEn11OwnTexts =
    "['gkEne11: motion/model', 'gkEne11: missing initialized exp0', 'gkEne11_Mode0: invalid mode', "
    "'gkEne11_Init: allocation/line/flags/effect services', 'gkEne_CallocWork: EN11', "
    "'gkSetEffectTb(261): pool exhausted; original dereferences absent effect', 'gkEne11: linked gkEff261 work', "
    "'gkEne11_BR00: effect/system flags', 'gkEne11_BR00: effect_set', 'gkEne11_MoveMode2: invalid mode', "
    "'gkEne11_MV03: invalid direction', 'gkEne11_MV06: undefined original type', 'gkEne11: plp', "
    "'gkEne11_SelectDir: line/ground/rand', 'gkEne11_CameraSet: objP angles', 'gkEne11_CameraSet: objP[2/3]', "
    "'gkEne11_CameraSet: asinf(|vb x v|) ausserhalb [0,1]', 'gkEne11_CollisionWalls: EN03/line', "
    "'gkEne03_GetWallDir: undefined non-axis original result', 'gkEne_CallSE/ENOW', 'ChechPlayEnemySe', "
    "'gkEne_SetSEPan', 'gkEne11_LightControl', "
    "'gkEne16_Mode0', 'gkEne16_MoveMode2', 'gkEne16_MV02:mode3', 'eff[slot].mode0 (O_WRK+0xC)', "
    "'player_get (Spielerbesitzer)', 'player_set (Spielerbesitzer)', 'gkEne16_MV02:plp->mlwP->owP[3].mtx', "
    "'gkEne16_MV02:epw->mlwP->owP->mtx[4..6]', "
    "'Effektfeld-Sicht eff[mode0,ct0,gpx,lox,exp0] (effsub2.c:2390)', 'EXP0-Block (en16.c:399)', "
    "'gkEne25_Mode0 (mode0 ausserhalb 0..5)', 'gkEne25_MoveMode2 (mode2 ausserhalb 0..3)', "
    "'mobile_wall_get (sys->mwalp)', 'mobile_wall_set (sys->mwalp)', 'joint_matrix(owP[0])', "
    "'sys->mwalp erschoepft (en25.c:58)', 'plp (en25.c:126/140)', 'plp (en25.c:208-212)', "
    "'mnwP[mtn_no].frm_num (Motion fehlt)', 'gkSetMotion', 'gkCalcModel']";

class En11Rooms : public processtest::SampleTreeSuite<> {
 protected:
  static ProgramResult run_room(std::uint32_t room, const std::string& name, int frames,
                                std::vector<std::string> more) {
    const std::filesystem::path control = processtest::write_dump_control(dir_->path() / name, frames);
    std::vector<std::string> args{"--frames", std::to_string(frames), "--room", orvek::room_file_name(room),
                                  "--control", control.string(), "--enemy-ai", "on"};
    args.insert(args.end(), more.begin(), more.end());
    return run_in_game(args);
  }
  // `of(d, id)` lists a document's works of family `id` by index.
  static ProgramResult judge(const std::string& name, const std::string& script) {
    return processtest::judge_family_dumps(dir_->path() / name, 11, kEn11OwnTexts,
                                           "def of(d, id):\n"
                                           "    return [e for e in d['enemies'] if e['identity'] == id and 'work' "
                                           "in e]\n" +
                                               script);
  }
};

// The room's start runs one enemy pass before the first tick: the lights'
// init, which leaves both watching in state 0 before its entry. The first
// tick's pass runs the entry (a timer of 30) and counts it down once.
TEST_F(En11Rooms, TheTwoLightsStartWatching) {
  const std::filesystem::path folder = dir_->path() / "lights-start";
  std::filesystem::create_directories(folder);
  fixtures::write_text_file(folder / "control.txt", "0 dump t0\n1 dump t1\n");
  const ProgramResult run = run_in_game({"--frames", "2", "--room", orvek::room_file_name(fixtures::kSampleEnemy11Room),
                                         "--control", (folder / "control.txt").string(), "--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge("lights-start",
                                   "for t, d in dumps:\n"
                                   "    print(t, [(e['type'], e['work']['mode'], e['work']['ct0']) for e in of(d, 11)])\n"
                                   "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out,
            "0 [(0, [1, 1, 0, 0], 0), (2, [1, 1, 0, 0], 0)]\n"
            "1 [(0, [1, 1, 0, 1], 29), (2, [1, 1, 0, 1], 29)]\n[]\n");
}

// With enemy AI from spawn 1, out of every beam, the lights sweep, crawl
// along their surfaces and turn at their ends; the wall light climbs its
// wall; neither reaches the alarm.
TEST_F(En11Rooms, TheLightsSweepCrawlAndTurn) {
  for (const char* spawn : {"1"}) {
    SCOPED_TRACE(spawn);
    const std::string name = std::string("lights-") + spawn;
    const ProgramResult run = run_room(fixtures::kSampleEnemy11Room, name, 600, {"--spawn", spawn});
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
    const ProgramResult json = judge(
        name,
        "first, last = of(dumps[0][1], 11), of(dumps[-1][1], 11)\n"
        "states = [sorted(set(of(x, 11)[k]['work']['mode'][2] for _, x in dumps)) for k in range(2)]\n"
        "moved = [round(math.dist(a['position'], b['position'])) > 10 for a, b in zip(first, last)]\n"
        "print(3 in states[0], 1 in states[0], 6 in states[1], moved)\n"
        "print([e['position'][1] for e in last][:1], 7 in states[0] or 7 in states[1])\n"
        "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, "True True True [True, True]\n[150] False\n[]\n");
  }
}

// From spawn 0, in the ceiling light's sweep, a beam catches the player and
// raises the alarm; the wall light joins once fully open, and 600 ticks on
// both stay lit in state 7.
TEST_F(En11Rooms, ALightCatchesThePlayerAndBothStayLit) {
  const ProgramResult run = run_room(fixtures::kSampleEnemy11Room, "lights-caught", 600, {"--spawn", "0"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge("lights-caught",
                                   "print([e['work']['mode'][2] for e in of(dumps[-1][1], 11)])\n"
                                   "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "[7, 7]\n[]\n");
}

TEST_F(En11Rooms, TheGunmenAndTheTrapStartInTheirStates) {
  const ProgramResult run = run_room(fixtures::kSampleEnemy16Room, "yard-start", 2, {});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge("yard-start",
                                   "d = dumps[-1][1]\n"
                                   "print([(e['type'], e['work']['mode']) for e in of(d, 16)])\n"
                                   "print([(e['work']['mode'], e['work']['hp']) for e in of(d, 25)])\n"
                                   "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "[(1, [1, 1, 0, 0]), (0, [1, 0, 1, 0])]\n[([1, 1, 0, 0], 100)]\n[]\n");
}

// In the watched area the gunman turns to the attack and keeps its laser on
// the player while it waits for the beam to rest on it.
TEST_F(En11Rooms, InTheAreaTheGunmanTakesAim) {
  const ProgramResult run = run_room(fixtures::kSampleEnemy16Room, "yard-area", 300, {"--spawn", "2"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge("yard-area",
                                   "d = dumps[-1][1]\n"
                                   "g = [e for e in of(d, 16) if e['type'] == 1][0]['work']\n"
                                   "print(g['mode'][1:3], g['mode'][3] >= 1)\n"
                                   "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "[0, 2] True\n[]\n");
}

// The volley: in the area the laser comes to rest on the player's body and
// each shot takes half the hit points above 150, a third from 51 to 150 and
// kills below; every dumped hp is a step of that sequence from the hp of the
// first tick, and the last is lower.
TEST_F(En11Rooms, TheGunmansVolleyLowersThePlayersHp) {
  const ProgramResult run = run_room(fixtures::kSampleEnemy16Room, "yard-volley", 900,
                                     {"--spawn", "2", "--enemy-attacks", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge("yard-volley",
                                   "def shot(h):\n"
                                   "    return h - h // 2 if h > 150 else h - h // 3 if h > 50 else -1\n"
                                   "hp = [d['hp'] for _, d in dumps]\n"
                                   "steps, h = [hp[0]], hp[0]\n"
                                   "while h > 0:\n"
                                   "    h = shot(h)\n"
                                   "    steps.append(h)\n"
                                   "print(all(h in steps for h in hp), hp[-1] < hp[0])\n"
                                   "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "True True\n[]\n");
}

// Under the block: it drops 13 ticks after the trigger and crushes the
// player at frame 6; the landing shakes the controller.
TEST_F(En11Rooms, ThePlayerUnderTheBlockIsCrushed) {
  const ProgramResult run = run_room(fixtures::kSampleEnemy16Room, "yard-trap", 60, {"--spawn", "1"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge("yard-trap",
                                   "d = dumps[-1][1]\n"
                                   "print(d['hp'], d['vibration_requests'] >= 1, of(d, 25)[0]['work']['mode'][2])\n"
                                   "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "-1 True 1\n[]\n");
}

}  // namespace

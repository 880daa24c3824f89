// orvek-runtime in the sample disc's RM_7130 (sample_enemy21_room.h), the
// biters' cellar, judged from state dumps with Python's json module: the
// three family-21 works and the four nest creatures of family 10 stand as
// registered, the biters bite a standing player, die under fire in the
// family's death motions in turn, and a player walking across the nest
// steps a nest creature dead; no run reports a gap of either family.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_enemy21_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// The texts that would show either family failing in its own room.
constexpr const char* kEn21OwnTexts =
    "['EXP0-Block (en10.c:113)', 'EXP0-Block (en10.c:271)', 'EXP0-Block (en10.c:304)', 'EXP0-Block (en10.c:37)', "
    "'EXP0-Block (en10.c:399)', 'EXP0-Block (en21.c:143)', 'EXP0-Block (en21.c:175)', 'EXP0-Block (en21.c:219)', "
    "'EXP0-Block (en21.c:297)', 'EXP0-Block (en21.c:415)', 'EXP0-Block (en21.c:754)', 'EXP0-Block (en21.c:820)', "
    "'EXP0-Block (en21.c:894)', 'EXP0-Block (en21.c:909)', 'En21SparkTbl[ofy] ausserhalb', "
    "'En21SpdAddTbl[frm_no / 65536] ausserhalb', 'StartVibrationEx(1, 0xA)', 'StartVibrationEx(1, 10)', "
    "'ene-Liste/sys->ewk_n (en21.c:815)', 'ene-Liste/sys->ewk_n (en21.c:905)', 'gkAddSpeed', 'gkCalcModel', "
    "'gkCheckPlayer', 'gkCheckRoute (rutchk.c:5)', 'gkCheckWall', 'gkCheckWallType', "
    "'gkEne10: mlwP = &mdl[EXP0_UC(0x1)]', 'gkEne10:mlwP->owP[1].mtx', 'gkEne10_Mode0', 'gkEne10_MoveMode2', "
    "'gkEne21:mlwP->owP[1].mtx', 'gkEne21:mlwP->owP[6].mtx', 'gkEne21_DieMode2', 'gkEne21_Mode0', "
    "'gkEne21_MoveMode2', 'gkEne21_NG00:mlwP->owP[0].mtx', 'gkEne21_NageMode2', "
    "'gkEne21_SetMarkEff: sys->ef/txp[0]', 'gkEne21_SetMarkEff:mlwP->owP[0].mtx', "
    "'gkEne21_SetSparkEff: flg ausserhalb 0..3', 'gkEne21_SetSparkEff: sys->ef/txp[0]', "
    "'gkEne21_SetSparkEff:mlwP->owP[1].mtx', 'gkEne_BloodPool', 'gkEne_CallocWork(0x18, 8)', "
    "'gkEne_CallocWork(0x24, 8)', 'gkEne_Event(subpl_mv01_tbl)', 'gkSetEffectTb (EN10 Biss)', 'gkSetMotion', "
    "'gkSetShadow', 'mnwP->obj_num', 'mnwP[mtn_no].frm_num', 'player_get (Spielerbesitzer)', "
    "'player_set (Spielerbesitzer)', 'plp->djnt_no/dpx (player_hit_set)', "
    "'plp->mlwP->owP[En21SparkTbl[ofy]].mtx', 'plp->mnwP[plp->mtn_no].frm_num', 'plp->way (en21.c:796)', "
    "'sys->gm_mode (en21.c:210)', 'en21_effect_fade_step: EffTexTbl[frame] ausserhalb', "
    "'en21_effect_burst_step: EffTexTbl[frame] ausserhalb']";

// `nest(d)` lists a document's family-10 entries, `biters(d)` the family-21
// ones (works(d)); `gaps` gathers the families' own gaps of every dump.
constexpr const char* kNest =
    "def nest(d):\n"
    "    return {e['index']: e for e in d['enemies'] if e['identity'] == 10 and 'work' in e}\n"
    "gaps = sorted(set(g for _, d in dumps for g in own_gaps(d)))\n";

class En21Room : public processtest::FamilyRoomSuite<fixtures::kSampleEnemy21Room, 21, kEn21OwnTexts> {
 protected:
  static ProgramResult judge_room(const std::string& name, const std::string& script) {
    return judge(name, std::string(kNest) + script);
  }
};

TEST_F(En21Room, TheBitersAndTheNestStandAsRegistered) {
  const ProgramResult run = run_room("still", 2, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge_room(
      "still",
      "d = dumps[-1][1]\n"
      "print(sorted((e['work']['hp'], e['work']['mode']) for e in works(d).values()))\n"
      "print([e['work']['hp'] for e in nest(d).values()], gaps)\n");
  ASSERT_EQ(json.status, 0) << json.err;
  // Game mode 0: 80 hit points, the passive one idling in the empty state 7.
  EXPECT_EQ(json.out, "[(80, [1, 0, 7, 0]), (80, [1, 1, 1, 1]), (80, [1, 1, 1, 1])]\n[1, 1, 1, 1] []\n");
}

TEST_F(En21Room, WithEnemyAiTheBitersLatchOnAndBite) {
  const ProgramResult run = run_room("bite", 900, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge_room(
      "bite",
      "hp = [d['hp'] for t, d in dumps]\n"
      "lost = hp[0] - hp[-1]\n"
      "held = any(d['player_work']['mode'][0] == 4 for t, d in dumps)\n"
      "marks = dumps[-1][1]['effect_starts'].get('396', 0) > 0\n"
      "print(lost > 0 and lost % 9 == 0, held, marks, gaps)\n"
      "print(hp)\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.find('\n') + 1), "True True True []\n") << json.out;
}

// Player 1 aims low and holds the trigger of the rapid weapon: the two
// biters walk into the stream and die, the first in motion 4, the second in
// motion 5; the passive one is left alone.
TEST_F(En21Room, UnderFireTheBitersDieInTheFamilysMotionsInTurn) {
  fixtures::write_text_file(dir_->path() / "fire.txt", "0 keys aim back attack\n");
  const ProgramResult run =
      run_room("fire", 900, {"--enemy-ai", "on", "--replay", (dir_->path() / "fire.txt").string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge_room(
      "fire",
      "last = works(dumps[-1][1])\n"
      "dead = sorted(e['work']['mtn_no'] for e in last.values() if e['work']['mode'][0] == 4 and "
      "e['work']['flg'] & 0x2)\n"
      "print(dead, sorted(e['work']['mode'][2] for e in last.values() if e['work']['mode'][0] == 1), gaps)\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "[4, 5] [7] []\n");
}

// From spawn 1, walking ahead across the nest, the player steps on a nest
// creature: it dies with -1 hit points.
TEST_F(En21Room, WalkingAcrossTheNestStepsOnACreature) {
  fixtures::write_text_file(dir_->path() / "walk.txt", "0 keys forward\n");
  const ProgramResult run = run_room(
      "walk", 240, {"--enemy-ai", "on", "--spawn", "1", "--replay", (dir_->path() / "walk.txt").string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge_room(
      "walk",
      "last = nest(dumps[-1][1])\n"
      "print(sorted(e['work']['hp'] for e in last.values())[0], "
      "sorted(e['work']['mode'][0] for e in last.values())[-1], gaps)\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "-1 4 []\n");
}

}  // namespace

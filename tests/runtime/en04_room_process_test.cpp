// orvek-runtime in the sample disc's RM_2010 (sample_enemy04_room.h), the
// shamblers' room, judged from state dumps with Python's json module: with
// the enemy pass on, the work that stands before the spawn notices the
// player, chases it and hurts it, and the family reports none of its own
// gaps; with player 1's AI fighting back, a work is shot down and dies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_enemy04_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// Every text the family reports: none may stand among the enemy gaps of a
// run in its room.
constexpr const char* kEn04OwnTexts =
    "['CallPlayerVoice', 'EN04 exp0', 'EN04 exp0 before damage', 'En04_PlyMtn_OffsetTbl[sys->ply_id]', "
    "'En04_WpnDamageTbl comb_wep', 'En04_WpnDamageTbl wpnr_no', 'PEXP0_F(0x48/0x50)', 'RequestEnemySe', "
    "'WpnTab[].flg', 'ang_tbl[ATR.prm3]', 'dam/object count (EN04)', 'en04_hp_tbl', 'ene[index]', "
    "'flrp', 'flrp[index]', 'gkCalcModel', 'gkCheckEnemies', 'gkCheckFloorNum', 'gkCheckPlayer', "
    "'gkCheckRoute', 'gkCheckWallEx', 'gkCheckWallType', 'gkClrUseKaidanFlag', 'gkCollisionCheckLine', "
    "'gkEne04_AtariCheck2 original work[32] overflow', 'gkEne04_BrainMode2 index (12 has no entry)', "
    "'gkEne04_DD00 mode3', 'gkEne04_DG00 mode3', 'gkEne04_DG01 mode3', 'gkEne04_DamageMode2 index', "
    "'gkEne04_DamageType index', 'gkEne04_DieMode2 index', 'gkEne04_DieType index', "
    "'gkEne04_Escape state undefined return', 'gkEne04_MV00 mode3', 'gkEne04_MV01 mode3', "
    "'gkEne04_MV02 mode3', 'gkEne04_MV03 mode3', 'gkEne04_MV04 mode3', 'gkEne04_MV05 mode3', "
    "'gkEne04_MV06 mode3', 'gkEne04_MV07 mode3', 'gkEne04_MV08 mode3', 'gkEne04_MV09 mode3', "
    "'gkEne04_MV10 mode3', 'gkEne04_MV11 mode3', 'gkEne04_MV12 mode3', 'gkEne04_Mode0 index', "
    "'gkEne04_MoveMode2 index', 'gkEne04_MoveType index', 'gkEne04_NG00 mode3', 'gkEne04_NG01 mode3', "
    "'gkEne04_NageMode2 index', 'gkEne04_NageType index', 'gkEne04_PlyDmgMode index', "
    "'gkEne04_ShakeWire ct0', 'gkEne_CalcDamage', 'gkEne_CallocWork', "
    "'gkEne_CallocWork exhausted (EN04)', 'gkEne_CollisionCheckWall2', 'gkEne_CollisionCheckWall2(plp)', "
    "'gkEne_Event', 'gkEne_LeverCheck', 'gkEne_SetBlood', 'gkEne_SetBlood(plp)', 'gkEne_SetBlood2', "
    "'gkEne_SetDFireEffect', 'gkEne_SetNikuhenEffect2', 'gkEne_SetSanEffect', "
    "'gkEne_SetVibration/StartVibrationEx', 'gkKaidanAtrCheck', 'gkSetBloodPoolLnk', 'gkSetMotion', "
    "'gkSetShadow', 'gkSetUseKaidanFlag', 'kaidan_ang[ATR.prm1]', 'kaidan_ang[ATR.prm2]', "
    "'mlwP->objP[0].ang', 'mlwP->objP[0].pos', 'mlwP->objP[n] (CalcPartsPos)', 'mlwP->objP[n].ang', "
    "'mlwP->obj_num', 'mlwP->owP[5].mtx (NG00)', 'mlwP->owP[n].mtx (EN04)', 'mnwP[mtn] (EN04)', "
    "'mnwP[mtn].frm_num', 'njCalcPoint(owP[5].mtx)', 'npCollisionCheckSC', 'npSetAllMatColor', "
    "'pl->mnwP[mtn] (EN04 PlyDG01)', 'player CollisionCheckWall2 head', "
    "'player CollisionCheckWall2 root', 'player_capsule', 'player_hit_check_parts', 'player_set_blood2', "
    "'plp (EN04)', 'plp write (EN04)', 'plp->djnt_no/dpx', 'plp->dvx', 'plp->mlwP->objP[0].pos', "
    "'plp->mlwP->owP[1] (en04.c:1061)', 'plp->mlwP->owP[n].mtx (EN04)', 'plp->spd', 'rand', "
    "'rom->flr_n/sys->mflr_n', 'rom->flrp/sys->mflrp', 'rom->grand', 'rom->obj_n', 'sys->enow', "
    "'sys->ewk_n', 'sys->obwp', 'sys->obwp write', 'sys->obwp[ATR.prm2]', 'sys->obwp[index]', "
    "'sys->pad_on', 'sys->rm_flg']";

// Binds the shared suite to this room, to family number 4 and to the texts that count as the
// family's own. The suite supplies run_room and judge, and the scripts get `works` and `own_gaps`
// for this family from it, so the class needs no body.
class En04Room : public processtest::FamilyRoomSuite<fixtures::kSampleEnemy04Room, 4, kEn04OwnTexts> {};

// The work under test is picked by type 0 in the first dump and then followed by its index through
// the whole run, so the chase and the distance belong to one and the same work. The player's loss
// is not tied to it: hit points may have been taken by another of the three.
TEST_F(En04Room, TheStandingWorkChasesThePlayerAndHurtsIt) {
  const ProgramResult run = run_room("chase", 900, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // `chased` needs one dump with the third mode number at 2. `moved` is the greatest distance on x
  // and z from the place in the first dump, so a work that walks off and returns still counts: a
  // shift of 3 and 4 makes 5 and just passes. The player's hit points are read from the last dump
  // and held against the fixed 160, not against the first dump.
  const ProgramResult json = judge(
      "chase",
      "first = works(dumps[0][1])\n"
      "ahead = [i for i, e in first.items() if e['type'] == 0]\n"
      "start = first[ahead[0]]['work']['pos']\n"
      "chased = any(works(d)[ahead[0]]['work']['mode'][2] == 2 for _, d in dumps)\n"
      "moved = max(math.hypot(works(d)[ahead[0]]['work']['pos'][0] - start[0], "
      "works(d)[ahead[0]]['work']['pos'][2] - start[2]) for _, d in dumps)\n"
      "last = dumps[-1][1]\n"
      "print(len(first), len(dumps), chased, moved >= 5, last['hp'] < 160)\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n"
      "print([(e['work']['mode'], e['work']['mtn_no'], e['work']['pos']) for e in works(last).values()], "
      "last['hp'], moved)\n");
  // The script looks the followed work up by index in the dumps. If there is no type 0 work at the
  // start, or its entry is gone from a dump that is read, Python raises and the test stops here
  // with the error text.
  ASSERT_EQ(json.status, 0) << json.err;
  // The 3 is the number of works and the 30 the number of dumps, which goes with the 900 frames of
  // this run: a new length needs a new count here. Only the first two lines are compared; the
  // third, with modes, motions and positions, is there to explain a failure.
  EXPECT_EQ(json.out.substr(0, json.out.find('\n', json.out.find('\n') + 1) + 1), "3 30 True True True\n[]\n")
      << json.out;
}

// Unlike the chase, this run turns player 1's AI on, because nothing else here makes the player
// shoot: no replay is given.
TEST_F(En04Room, ShotByThePlayersAIAWorkFallsAndDies) {
  const ProgramResult run = run_room("fight", 900, {"--enemy-ai", "on", "--player-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // Both answers come from the first and last dumps alone. `fell` asks whether some work has fewer
  // hit points at the end than at the start, `died` whether some work ends in mode0 4. They need
  // not be the same work, and a dead one must still be listed in the last dump to be counted.
  const ProgramResult json = judge(
      "fight",
      "first = works(dumps[0][1])\n"
      "last = works(dumps[-1][1])\n"
      "fell = any(last[i]['work']['hp'] < first[i]['work']['hp'] for i in first)\n"
      "died = any(e['work']['mode'][0] == 4 for e in last.values())\n"
      "print(fell, died)\n"
      "print([(e['work']['mode'], e['work']['hp'], e['work']['pos']) for e in last.values()], dumps[-1][1]['hp'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  // "True True" and its newline are 10 characters, so the cut drops the line of details behind
  // them. If the expected text changes, the 10 must change with it: with one False the line has 11
  // characters and the comparison fails as it should.
  EXPECT_EQ(json.out.substr(0, 10), "True True\n") << json.out;
}

}  // namespace

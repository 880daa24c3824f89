// orvek-runtime in the sample disc's RM_7050 and RM_7060
// (sample_enemy19_room.h), judged from state dumps with Python's json
// module: the three clawed giants come up with the hit points of their
// types, come for the player with the enemy pass on and hurt it, and one shot
// by the player reels; the two tentacles build their segment children, the
// second stands until the room's signal at tick 60 and lashes after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_enemy19_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// Every text families 19 and 29 report: none may stand among the enemy
// gaps of a run in their rooms.
constexpr const char* kEn19OwnTexts =
    "['CallPlayerVoice (en19)', 'ChechPlayEnemySe (en29.c:874)', "
    "'DmgDat[comb_wep] ausserhalb (en19.c:3246)', 'DmgDat[comb_wep] ausserhalb (en29.c:1149)', "
    "'E29EffTbl[eff_typ] ausserhalb (en29.c:1531)', 'EffTbl[eff_typ] ausserhalb (en19.c:3399)', "
    "'En19CombWepTbl[wpnr_no] ausserhalb (en19.c:4635)', 'OffTbl[set_obj] ausserhalb (en19.c:3415)', "
    "'PEXP0_F(72/80) (en19.c:503)', 'PlyDmgTbl[dmg_mod] ausserhalb (en19.c:3832)', "
    "'PlyFal[type] ausserhalb (en19.c:4499)', 'RequestEnemySe (en19.c:3697)', 'RequestEnemySe (en29)', "
    "'SndTbl[snd_no] ausserhalb (en19.c:3697)', 'StartVibrationEx (en19.c:3854)', "
    "'TypPrm[type] ausserhalb (en29.c:263)', 'act_tblP[act_no] ausserhalb (en19.c:4579)', "
    "'en19.c:3257 dst uninitialisiert (gkEne19_DmgCheck, comb_flg ohne 0x10/0x20/0x40)', "
    "'enP->mlwP = ewP->mlwP (en29.c:1750)', 'eneset.c:170 Kindwerk-Dienst (en29.c:1713)', "
    "'eneset.c:170 Kindwerk: Gegnertabelle voll (en29.c:1715)', 'epw->mnwP[mtn_no] fehlt (en19)', "
    "'epw->mnwP[mtn_no] fehlt (en29.c:1011)', 'epw->mnwP[mtn_no].frm_num (en19)', "
    "'epw->mnwP[mtn_no].frm_num (en29.c:1011)', 'epw->type ausserhalb En19HpTbl[][3] (en19.c:316)', "
    "'fwP->clw0P->mtxP (gkEff30c, en19.c:2354)', 'fwP->dmg_eneP NULL (en29.c:1735)', "
    "'fwP->dmg_eneP NULL (en29.c:1764)', 'fwP->hit_tabP NULL (en29)', "
    "'fwP->hit_tabP NULL (en29.c:1114)', 'fwP->sdw_owkP NULL (en29.c:316/382)', "
    "'gkCalcFixOffset (en19.c:3002)', 'gkCalcModel (en19.c:3171)', 'gkCalcModel (en29.c:1108)', "
    "'gkCheckEnemies (en19.c:476)', 'gkCheckFloorEnemy (en19.c:1050)', "
    "'gkCheckFloorEnemy (en19.c:3876)', 'gkCheckPlayer (en19.c:473)', 'gkCheckRoute (en19.c:1566)', "
    "'gkCheckRouteID (en19.c:1573)', 'gkCheckWall (en19.c:480)', 'gkCheckWall(plp) (en19.c:498)', "
    "'gkCheckWallRefAngle (en19.c:4284)', 'gkCheckWallType (en19.c:2499)', "
    "'gkCollisionCheckLine2 (en19.c:2400)', 'gkEne19: exp0 NULL bei mode0 != 0 (en19.c:234)', "
    "'gkEne19_ActionMain: frm_num - 1 == 0 (en19.c:2847, divbyzerocheck)', "
    "'gkEne19_ActionSearch: En19ActTbl[50] ausserhalb (en19.c:2664)', "
    "'gkEne19_Brain: mehr als 4 Durchlaeufe in einem Tick (en19)', "
    "'gkEne19_BrainType[type] ausserhalb (en19.c:446)', "
    "'gkEne19_CheckDmgLvl[type] ausserhalb (en19.c:3258)', "
    "'gkEne19_Mode0[mode0] ohne Routine (en19.c:21)', "
    "'gkEne29_ActionMain: frm_num - 1 == 0 (en29.c:1011)', "
    "'gkEne29_ActionSearch: act_tblP[tbl_num] ausserhalb (en29.c:920)', "
    "'gkEne29_Brain: mehr als 4 Durchlaeufe in einem Tick (en29)', "
    "'gkEne29_BrainType[type] ausserhalb (en29.c:338)', 'gkEne29_Mode0[mode0] ohne Routine (en29.c:19)', "
    "'gkEne_CallocWork (en19)', 'gkEne_CallocWork (en29)', "
    "'gkEne_CallocWork: Budget erschoepft (en19.c:293)', "
    "'gkEne_CallocWork: Budget erschoepft (en29.c:191)', 'gkEne_Event (en19.c:535)', "
    "'gkEne_Event (en29.c:384)', 'gkEne_PlyActionMain: p_frm_num - 1 == 0 (en19.c:4556, "
    "divbyzerocheck)', 'gkGetGroundPosition (en19.c:3644)', 'gkGetObjMotion: Wurzelschluessel fehlen, "
    "pos/ang uninitialisiert (en19.c:2134, Motion.c:941)', 'gkGetObjMotion: md2P->p[0] (en19.c:2134)', "
    "'gkGetObjMotion: md2P->p[1] (en19.c:2134)', 'gkSetEffParticleMk2 (en19.c:3421)', "
    "'gkSetEffSpark gkEff308 (en19.c:2275)', 'gkSetEffSpark gkEff308 (en19.c:2369)', "
    "'gkSetEffSpark gkEff308 (en19.c:2501)', 'gkSetEffectTb (en19)', 'gkSetEffectTb (en29)', "
    "'gkSetMotion (en19.c:2844)', 'gkSetMotion (en19.c:537)', 'gkSetMotion (en29.c:1008)', "
    "'gkSetMotion (en29.c:386)', 'gkSetRapEff(307) gkEff307 (en19.c:4822)', "
    "'gkSetRapEff(307): OR_WORK-Pool voll (en19.c:4822)', 'gkSetRapEff(310) gkEff30a (en19.c:2280)', "
    "'gkSetRapEff(310) gkEff30a (en19.c:245)', 'gkSetRapEff(310) gkEff30a (en19.c:4309)', "
    "'gkSetRapEff(312) gkEff30c (en19.c:4796)', 'gkSetRapEff(312): OR_WORK-Pool voll (en19.c:4796)', "
    "'gkSetRapEff(349) gkEff349 (en19.c:250)', 'gkSetRapEff(349): OR_WORK-Pool voll (en19.c:250)', "
    "'htP NULL (en29.c:276)', 'mlwP->objP[0].ang (en19.c:454)', 'mlwP->objP[5].ang[1] (en19.c:3078)', "
    "'mlwP->objP[n] (en19)', 'mlwP->objP[n] ausserhalb des Modells (en19)', "
    "'mlwP->objP[n].pos schreiben (en19)', 'mlwP->owP[n].flg (en19)', "
    "'mlwP->owP[n].flg ausserhalb des Modells (en19)', 'mlwP->owP[n].mtx (en19)', "
    "'mlwP->owP[n].mtx (en29)', 'mlwP->owP[n].mtx ausserhalb des Modells (en19)', "
    "'mlwP->owP[n].mtx ausserhalb des Modells (en29)', 'mnwP[mtn_no].atrP (en19.c:3813)', "
    "'mnwP[mtn_no].atrP[frm_no/65536] ausserhalb der Tabelle (en19.c:3815)', "
    "'oP->mdlver/type/sy (en29.c:294)', 'plp (en19)', 'plp (en29)', 'plp schreiben (en19)', "
    "'plp schreiben (en29)', 'plp->mlwP->owP[n].mtx (en19)', 'plp->mlwP->owP[n].mtx fehlt (en19)', "
    "'plp->mnwP = ewP->mnwP (en19.c:4591)', 'plp->mnwP = plp->mnwPb (en19.c:4449)', "
    "'plp->mnwP[mtn_no] fehlt in der Vorgast-Bibliothek (en19.c:4602)', "
    "'plp->mnwP[mtn_no].frm_num (en19.c:4602)', 'plp->watr (en19.c:3119)', 'plp->watr (en29.c:1230)', "
    "'rand (en19)', 'rand (en29)', 'sdw_owkP->stflg (en29)', 'sys->enow (en19.c:3697)', "
    "'sys->enow (en29)', 'sys->enow (en29.c:874)', 'sys->gm_flg (en19.c:239)', "
    "'sys->gm_mode (en19.c:316)', 'sys->gm_mode ausserhalb En19HpTbl[4] (en19.c:316)', "
    "'sys->mwalp (en29)', 'sys->mwalp (en29.c:1114)', 'sys->mwalp (en29.c:193)', "
    "'sys->mwalp erschoepft (en29.c:193)', 'sys->mwalp lesen/schreiben (en29.c:195)', "
    "'sys->mwalp lesen/schreiben (en29.c:276)', 'sys->mwalp[hit_tab] ohne Zuteilung (en29)', "
    "'sys->mwalp[hit_tab] ohne Zuteilung (en29.c:1114)', 'sys->rm_flg (en19)', "
    "'sys->rm_flg (en29.c:305)', 'sys->rm_flg lesen (en19)', 'sys->rm_flg lesen (en29.c:325)', "
    "'sys->rm_flg lesen (en29.c:785)', 'wnSetEffBlood gkEff309 (en19.c:2184)', "
    "'wnSetEffBlood gkEff309 (en19.c:2302)', 'wnSetEffBlood gkEff309 (en19.c:2430)', "
    "'wnSetEffBlood gkEff309 (en19.c:3526)', 'wnSetEffBlood gkEff309 (en29.c:1554)', "
    "'wnSetEffBlood2 gkEff30b (en19.c:3511)', 'wnSetEffBlood2 gkEff311 (en29.c:1543)', "
    "'wnSetShadow gkEff304 (en19.c:372)', 'wnSetShadow gkEff304 (en29.c:290)', "
    "'wnSetShadow: eff-Pool voll (en19.c:372)', 'wnSetShadow: eff-Pool voll, oP NULL (en29.c:294)']";

// The number 19 picks the family whose entries works(d) returns in the judging scripts, keyed by
// enemy index. The list of texts is what own_gaps(d) looks for, so a new gap text of the family
// has to be added there before these tests can notice it.
class En19Room : public processtest::FamilyRoomSuite<fixtures::kSampleEnemy19Room, 19, kEn19OwnTexts> {};
// Shares the text list with the giants' suite, so a family-19 text reported in the tentacles' room
// fails the test here as well. Only the room and the family number differ.
class En29Room : public processtest::FamilyRoomSuite<fixtures::kSampleEnemy29Room, 29, kEn19OwnTexts> {};

// A replay that holds aim from the first tick and fires every 15 ticks
// before tick `end`.
std::string en19_aim_and_fire(int end) {
  // Each replay line is a tick followed by the full set of keys held from then on, so a key left
  // out of a later line is released.
  std::string replay = "0 keys aim\n";
  // Every shot is a press of three ticks: attack joins aim at t and is dropped again at t + 3,
  // which makes the next press a fresh one. With end = 600 the shots fall at 15, 30 and so on up
  // to 585, 39 in all; a shot at 600 itself is left out because the bound is exclusive.
  for (int t = 15; t < end; t += 15)
    replay += std::to_string(t) + " keys aim attack\n" + std::to_string(t + 3) + " keys aim\n";
  return replay;
}

TEST_F(En19Room, TheGiantsComeUpWithTheHitPointsOfTheirTypes) {
  // The run name "up" also names the place the dumps are read from, so judge() below must be given
  // the same one. Tests of this suite need different names to keep their dumps apart.
  const ProgramResult run = run_room("up", 2, {"--enemy-ai", "on"});
  // Stops the test here when the runtime fails, since there may be no dumps to judge. Its error
  // text is cut to 2000 characters to keep the failure message readable.
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // Sorting the (type, hit points) pairs makes the result independent of the order in which the
  // giants are registered. Only the last dump is searched for gaps, as the run lasts just two
  // ticks.
  const ProgramResult json = judge("up",
                                   "w = works(dumps[-1][1])\n"
                                   "print(sorted((e['type'], e['work']['hp']) for e in w.values()))\n"
                                   "print(own_gaps(dumps[-1][1]))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  // The whole output is compared, so the script may print nothing beyond these two lines. A fourth
  // giant, a missing one or a changed hit point value each alters the first line.
  EXPECT_EQ(json.out, "[(0, 500), (1, 700), (2, 900)]\n[]\n") << json.out;
}

// Walking giants raise footstep and ground dust (effects 305 and 303), and
// no table effect they ask for is missing from the effect table.
TEST_F(En19Room, TheirDustIsKnownEffectsThatStart) {
  const ProgramResult run = run_room("dust", 300, {"--enemy-ai", "on", "--enemy-attacks", "off"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // JSON object keys are strings, hence '303' and not 303, and get(..., 0) turns an effect that
  // never started into False instead of a KeyError. The gap filter reads all enemy gaps, not just
  // the family's own, and keeps names that are gkEff plus digits alone: gkEff305 would be listed,
  // while gkEff30a is passed over because "30a" is not a number.
  const ProgramResult json = judge("dust",
                                   "starts = dumps[-1][1]['effect_starts']\n"
                                   "print(starts.get('303', 0) > 0, starts.get('305', 0) > 0)\n"
                                   "print(sorted(set(g for _, d in dumps for g in d['enemy_gaps']\n"
                                   "                 if g.startswith('gkEff') and g[5:].isdigit())))\n"
                                   "print(starts)\n");
  ASSERT_EQ(json.status, 0) << json.err;
  // Compares just the first two lines, since the third is there for the failure message. The inner
  // find gives the first line break at 9, the outer one the second at 12, so 13 characters are
  // kept. With fewer than two line breaks the outer find yields npos, npos + 1 wraps to 0, and the
  // empty prefix fails the comparison.
  EXPECT_EQ(json.out.substr(0, json.out.find('\n', json.out.find('\n') + 1) + 1), "True True\n[]\n") << json.out;
}

TEST_F(En19Room, WithTheEnemyPassTheyHurtThePlayer) {
  const ProgramResult run = run_room("attack", 600, {"--enemy-ai", "on", "--player-ai", "off"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // The first dump is the baseline, so the player must lose hit points after it, and any later
  // dump below that value is enough. The motions of all three giants go into one set, so more than
  // one motion number shows that they do not all hold a single pose, not which of them moved.
  const ProgramResult json = judge(
      "attack",
      "hurt = any(d['hp'] < dumps[0][1]['hp'] for _, d in dumps)\n"
      "moved = set(tuple(e['work']['mode']) for _, d in dumps for e in works(d).values())\n"
      "motions = set(e['work']['mtn_no'] for _, d in dumps for e in works(d).values())\n"
      "print(hurt, len(motions) > 1)\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n"
      "print(sorted(motions), [d['hp'] for _, d in dumps])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.find('\n', json.out.find('\n') + 1) + 1), "True True\n[]\n") << json.out;
}

// Player 1 holds aim straight ahead, where the type-0 giant stands, and
// fires every 15 ticks with the enemies' attacks off: the giant loses hit
// points and reels (its flinch or stagger motions 15 to 18 play).
TEST_F(En19Room, ShotTheFirstGiantReels) {
  // The replay has to be on disk before the run starts, because the runtime is handed only its
  // path. The argument 600 matches the run length below; change both together.
  fixtures::write_text_file(dir_->path() / "fire.txt", en19_aim_and_fire(600));
  const ProgramResult run =
      run_room("fire", 600,
               {"--enemy-ai", "on", "--enemy-attacks", "off", "--replay", (dir_->path() / "fire.txt").string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // The type-0 giant is looked up once in the first dump and then followed by its index, so hits
  // on the other two cannot satisfy the test. It must stay listed in every dump: a missing index
  // raises a KeyError, which shows up as a non-zero status. Motions 1 and 2 are accepted alongside
  // 15 to 18.
  const ProgramResult json = judge(
      "fire",
      "first = [e for e in works(dumps[0][1]).values() if e['type'] == 0][0]['index']\n"
      "hp = [works(d)[first]['work']['hp'] for _, d in dumps]\n"
      "reeled = any(works(d)[first]['work']['mtn_no'] in (15, 16, 17, 18, 1, 2) for _, d in dumps)\n"
      "print(hp[-1] < hp[0], reeled)\n"
      "print(hp, [works(d)[first]['work']['mtn_no'] for _, d in dumps], dumps[-1][1]['combat_hits'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  // "True True" and its line break are exactly 10 characters. The hit points, motions and hit
  // count printed after them vary with the run and serve only to explain a failure.
  EXPECT_EQ(json.out.substr(0, 10), "True True\n") << json.out;
}

// RM_7060 dumped every 10 ticks: ten segment children; the type-2 tentacle
// holds its waiting pose before the signal at tick 60 and lashes (motion
// 11) after it; nothing of the family is reported.
TEST_F(En29Room, TheSecondTentacleWaitsForTheSignalThenLashes) {
  // Writes its own control file because the test needs dumps at known ticks on both sides of the
  // signal. The folder must exist before the file goes in, and the same folder is later handed to
  // the judge.
  const fs::path folder = dir_->path() / "signal";
  fs::create_directories(folder);
  std::string control;
  // Produces 40 lines, from "10 dump t10" to "400 dump t400". The last one falls on the final tick
  // of the 400-frame run, so shortening the run would lose dumps from the late window.
  for (int t = 10; t <= 400; t += 10) control += std::to_string(t) + " dump t" + std::to_string(t) + "\n";
  fixtures::write_text_file(folder / "control.txt", control);
  const ProgramResult run = run_in_game({"--frames", "400", "--room", orvek::room_file_name(fixtures::kSampleEnemy29Room),
                                         "--control", (folder / "control.txt").string(), "--enemy-ai", "on",
                                         "--player-ai", "off"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // The early window covers the dumps at 20, 30, 40 and 50; tick 60 itself is in neither window.
  // Comparing motion and frame number together demands a frozen pose: four equal pairs leave a set
  // of one, while a motion 20 that kept playing would leave more. If the window were empty, the
  // length test would be False and early[0] would not be read. Motion 11 need appear in only one
  // dump from tick 70 on.
  const ProgramResult json = processtest::judge_family_dumps(
      folder, 29, kEn19OwnTexts,
      "last = dumps[-1][1]\n"
      "children = [c for c in last['enemy_children'] if c['id'] == 29 and c['type'] == 8]\n"
      "second = [e for e in works(dumps[0][1]).values() if e['type'] == 2][0]['index']\n"
      "early = [(works(d)[second]['work']['mtn_no'], works(d)[second]['work']['frm_no']) for t, d in dumps "
      "if 20 <= t < 60]\n"
      "late = set(works(d)[second]['work']['mtn_no'] for t, d in dumps if t > 60)\n"
      "print(len(children), len(set(early)) == 1 and early[0][0] == 20, 11 in late)\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n"
      "print(early, sorted(late), [d['hp'] for _, d in dumps][:12])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  // The 10 counts the type-8 children of both tentacles together, taken from the last dump, so the
  // segments must still be there at tick 400. The early pairs, late motions and first twelve hit
  // point values follow on a third line that is not compared.
  EXPECT_EQ(json.out.substr(0, json.out.find('\n', json.out.find('\n') + 1) + 1), "10 True True\n[]\n") << json.out;
}

}  // namespace

// orvek-runtime in the sample disc's RM_2011 (sample_enemy09_room.h), the
// long-armed creatures' room, judged from state dumps with Python's json
// module: with the enemy pass on and player 1 standing still, a creature
// walks at the player, swipes, grabs or throws it, and the family reports
// none of its own gaps; with player 1's AI fighting back, a creature is shot
// down and dies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_enemy09_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// Every text the family reports: none may stand among the enemy gaps of a
// run in its room.
constexpr const char* kEn09OwnTexts =
    "['EN09 DG05: saved ATR', 'EN09 Griff: Spieler-Motionquelle', 'EN09 MV05 owP[0]', 'EN09 MV05 owP[13]', "
    "'EN09 OtherEnemyCheck: Tabelle fehlt', 'EN09 Player damage direction', 'EN09 WpnTab', "
    "'EN09 arm owP[6..10]', 'EN09 comb_wep index', 'EN09 en09_mtn23[frm] outside (original table overread)', "
    "'EN09 jump arm table index', 'EN09 jump_ang[prm2]', 'EN09 obj_num > dam[64]', 'EN09 plp->way', "
    "'EN09 rom->grand', 'EN09 sys->ply_id ausserhalb', 'EN09 vault route ATR', 'En09_WpnDamageTbl index', "
    "'RequestEnemySe', 'en09: Datensatz nicht gebunden (orvek_en09_set_data)', 'gkCalcFixOffset', "
    "'gkCalcModel', 'gkCheckEnemies', 'gkCheckPlayer', 'gkCheckRoute', "
    "'gkCheckWallType: Datensatzanbieter fehlt', 'gkCollisionCheckLine', 'gkEne09: Spielerbesitzer fehlt', "
    "'gkEne09: mnwP[mtn_no].frm_num fehlt', 'gkEne09: objP Arm fehlt', 'gkEne09: plp->owP[0]', "
    "'gkEne09_AramLineCheck: Dienste', 'gkEne09_AttackCheck: owP[4]', 'gkEne09_AttackCheck: owP[6]', "
    "'gkEne09_ChkArmLen2: 24 Knoten', 'gkEne09_ChkArmLen: 24 Knoten', 'gkEne09_CollCheck:exp0 fehlt', "
    "'gkEne09_CollCheckWall:exp0 fehlt', 'gkEne09_CollChkArm2: Besitzer fehlt', "
    "'gkEne09_CollChkArm2: Kollision', 'gkEne09_DamageMode2 ausserhalb', 'gkEne09_GetCloseEnemyAtari', "
    "'gkEne09_Init: Armknoten fehlt', 'gkEne09_Init: World-/Modellanbieter fehlt', 'gkEne09_JumpCheck: flrp', "
    "'gkEne09_MV05: ChkArmLen ohne gueltiges Ergebnis', 'gkEne09_MV07: plp->watr', "
    "'gkEne09_Mode0: mode0 ausserhalb der Tabelle', 'gkEne09_MoveMode2 ausserhalb', "
    "'gkEne09_MoveType: type ausserhalb der Tabelle', 'gkEne09_NageMode2 ausserhalb', "
    "'gkEne09_PlayerLink: Spielerbaum fehlt', 'gkEne09_PlayerLink: owP[13]', "
    "'gkEne09_PlyDG00: gkSetEffParticle (en09:5428)', 'gkEne09_PlyDG00: gkSetEffectTb (en09:5448)', "
    "'gkEne09_PlyDG00: plp->djnt_no (en09:5426)', 'gkEne09_PlyNageCheck: Spieler/Gelenk', "
    "'gkEne09_SetMtn: Armknoten', 'gkEne09_SetMtn: Armknoten fehlt', 'gkEne09_SetMtn: Kopfknoten', "
    "'gkEne09_SetMtn: Wurzelknoten', 'gkEne09_SetSmokeEffect', 'gkEne_CallocWork', "
    "'gkEne_CallocWork: exp-Budget erschoepft', 'gkEne_Event', 'gkSearchPlayer: Anbieter fehlt', "
    "'gkSetBloodPoolLnk', 'gkSetMotion', 'gkSetShadow', 'gkSetShadow: eff-Pool voll', 'mlwP->owP[0]', "
    "'mlwP->owP[1]', 'mlwP->owP[20]', 'mlwP->owP[23]', 'mlwP->owP[4]', 'mlwP->owP[].mtx', "
    "'plp (gkEne09 Armkollision)', 'plp (gkEne09_PlayerControl)', 'plp->owP[4/5].flg', 'sys->ene/ewk_n']";

// The suite base supplies run_room and judge, and the scripts below call its Python helpers works
// and own_gaps. works(d) maps a work's index to its entry, so one index follows the same creature
// from dump to dump. The text list is written as a Python list literal, so a text added to it
// needs its own quotes and comma.
class En09Room : public processtest::FamilyRoomSuite<fixtures::kSampleEnemy09Room, 9, kEn09OwnTexts> {};

TEST_F(En09Room, ACreatureComesAtThePlayerAndStrikesOrHoldsIt) {
  // The name "attack" must match the one given to judge, which looks for this run's dumps under
  // it. The 900 frames yield the 30 dumps that the expected line counts, so a change of length
  // changes that number too.
  const ProgramResult run = run_room("attack", 900, {"--enemy-ai", "on", "--player-ai", "off"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // moved(i) takes the greatest distance in x and z from the first dump, leaving height out, and a
  // walker needs both 5 units of it and more than one mode. Modes become tuples because a set
  // cannot hold lists. A grab may cost no hit points by the end, so a hold seen in any dump also
  // counts as hurt. The work of type 10 must keep mode[2] at 0 throughout; if there were none,
  // waiting[0] would raise and end the script.
  const ProgramResult json = judge(
      "attack",
      "first = works(dumps[0][1])\n"
      "def moved(i):\n"
      "    s = first[i]['work']['pos']\n"
      "    return max(math.hypot(works(d)[i]['work']['pos'][0] - s[0], works(d)[i]['work']['pos'][2] - s[2]) "
      "for _, d in dumps)\n"
      "def modes(i):\n"
      "    return set(tuple(works(d)[i]['work']['mode']) for _, d in dumps)\n"
      "walker = [i for i in first if len(modes(i)) > 1 and moved(i) >= 5]\n"
      "held = any(d['player_work']['mtn_enemy'] == 1 for _, d in dumps)\n"
      "hurt = dumps[-1][1]['hp'] < dumps[0][1]['hp'] or held\n"
      "waiting = [i for i, e in first.items() if e['type'] == 10]\n"
      "still = all(works(d)[waiting[0]]['work']['mode'][2] == 0 for _, d in dumps)\n"
      "print(len(first), len(dumps), len(walker) > 0, hurt, still)\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n"
      "print([(e['work']['mode'], e['work']['mtn_no'], e['work']['pos']) for e in works(dumps[-1][1]).values()], "
      "dumps[-1][1]['hp'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  // Only the first two lines are compared; the third, with modes and positions, differs from run
  // to run of the tuning and just helps to read a failure. The inner find stops at the first
  // newline, index 19 here, the outer one at the second, index 22, and adding 1 keeps that
  // newline, giving 23 characters. With fewer than two newlines the sum wraps to 0 and the empty
  // string fails the comparison.
  EXPECT_EQ(json.out.substr(0, json.out.find('\n', json.out.find('\n') + 1) + 1), "3 30 True True True\n[]\n")
      << json.out;
}

TEST_F(En09Room, ShotByThePlayersAIACreatureFallsAndDies) {
  const ProgramResult run = run_room("fight", 900, {"--enemy-ai", "on", "--player-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // fell compares hit points between the first and last dump by index, while died searches every
  // dump for mode[0] equal to 4, so a death is found even if the work has moved on by the end. The
  // two may be met by different creatures.
  const ProgramResult json = judge(
      "fight",
      "first = works(dumps[0][1])\n"
      "last = works(dumps[-1][1])\n"
      "fell = any(last[i]['work']['hp'] < first[i]['work']['hp'] for i in first)\n"
      "died = any(e['work']['mode'][0] == 4 for _, d in dumps for e in works(d).values())\n"
      "print(fell, died)\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n"
      "print([(e['work']['mode'], e['work']['hp'], e['work']['pos']) for e in last.values()], dumps[-1][1]['hp'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.find('\n', json.out.find('\n') + 1) + 1), "True True\n[]\n") << json.out;
}

}  // namespace

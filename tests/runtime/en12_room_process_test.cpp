// orvek-runtime in the sample disc's RM_2020 (sample_enemy12_room.h), the
// burning creatures' room, judged from state dumps with Python's json
// module: with the enemy pass on, the active work walks around the pillar
// at the player, attacks and hurts or holds it, and the family reports none
// of its own gaps; with player 1's AI fighting back, a work is shot down and
// dies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_enemy12_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// Every text the family reports: none may stand among the enemy gaps of a
// run in its room.
constexpr const char* kEn12OwnTexts =
    "['MN_WORK angle(en12 MV07)', 'RequestEnemySe(en12)', 'RequestEnemySe(en12): sys->enow', "
    "'StartVibrationEx(en12 grab)', 'StartVibrationEx(en12)', 'eff owner(en12 Acid)', 'eff owner(en12 Blood)', "
    "'eff owner(en12 FireBinta)', 'eff owner(en12 FlameLiquid)', 'eff slot(en12 Acid)', 'eff slot(en12 Blood)', "
    "'eff slot(en12 FireBinta)', 'eff slot(en12 FlameLiquid)', 'gkCalcFixOffset(en12)', "
    "'gkCalcFixOffset(en12): pose', 'gkCalcModel(en12)', 'gkCheckFloorEnemy(en12 FootSE)', "
    "'gkCheckPlayer(en12)', 'gkCheckRoute(en12)', 'gkCheckWall(en12)', 'gkCheckWall(plp, en12)', "
    "'gkCheckWallType(en12 Brain)', 'gkCollisionCheckLine2(en12 FlameLiquid)', 'gkEne12: MN_WORK.frm_num', "
    "'gkEne12: owP joint', 'gkEne12: plp owner', 'gkEne12_AvoidWall', 'gkEne12_BR00: player flags', "
    "'gkEne12_Blood: exp1 = &eff[-1] (en12:1939)', 'gkEne12_BrainType', 'gkEne12_DamageMode2', "
    "'gkEne12_DieMode2', 'gkEne12_FlameLiquid: exp1 = &eff[-1] (en12:1815)', 'gkEne12_HitMark: table bounds', "
    "'gkEne12_Init: eff[-1] original out-of-bounds', 'gkEne12_Init: rm_flg clear', "
    "'gkEne12_LookPlayaer: angle key', 'gkEne12_LookPlayaer: joint', 'gkEne12_LookPlayaer: md2P[5].p[1]', "
    "'gkEne12_LookPlayaer: objP/owP setter', 'gkEne12_LookPlayaer: owP', 'gkEne12_LookPlayaer: player joint', "
    "'gkEne12_LookPlayaer: player pose', 'gkEne12_MV02: obj_a/obj_b', 'gkEne12_Mode0', 'gkEne12_MoveMode2', "
    "'gkEne12_NG00: player mode2', 'gkEne12_NG00: player owner', 'gkEne12_NG00: plp txp[0]', "
    "'gkEne12_NageMode2', 'gkEne12_PlayerControl: missing player motion', 'gkEne12_PlayerControl: mnwP', "
    "'gkEne12_PlayerControl: player extra', 'gkEne12_PlayerControl: player frm_num', "
    "'gkEne12_PlayerControl: player owP[5]', 'gkEne12_PlayerControl: player owner', "
    "'gkEne12_PlayerControl: player pose', 'gkEne12_PlayerControl: plp ct1/ayp', "
    "'gkEne12_SetFireBintaEffect: exp0 fehlt', 'gkEne12_SetFireBintaEffect: hand point', "
    "'gkEne12_SetFireBintaEffect: hand pose', 'gkEne_AddNullTrans(en12): table bounds', "
    "'gkEne_CalcDamage(en12): CombJointTbl bounds', 'gkEne_CalcDamage(en12): obj_num', "
    "'gkEne_CalcDamage(en12): weapon', 'gkEne_CallEffectSE(en12)', 'gkEne_CallPlayerVoice(en12)', "
    "'gkEne_CallocWork(en12)', 'gkEne_CallocWork(en12): exhausted', 'gkEne_Event(en12)', "
    "'gkEne_GetPartsPos: node', 'gkEne_GetPartsPos: objP', 'gkEne_GetShapeCnt(en12): key', "
    "'gkEne_SetAcidEffect(en12 HitMark)', 'gkEne_SetBloodEffectBurst(en12)', "
    "'gkEne_SetFireEffect(en12 HitMark)', 'gkEne_SetFireEffect(plp)', 'gkEne_SetWeponAtr(en12)', "
    "'gkGetGroundPosition(en12 MV07)', 'gkSetEffectTb(en12 Acid)', 'gkSetEffectTb(en12 Blood)', "
    "'gkSetEffectTb(en12 FireBinta)', 'gkSetEffectTb(en12 FlameLiquid)', 'gkSetEffectTb(en12 Init)', "
    "'gkSetMotion(en12)', 'gkSetShadow(en12)', 'mdl[2].texP(en12 Acid)', 'npSetAllMatColor(obwp)', "
    "'npSetAllMatColor(plp)', 'rand(en12 HitMark)', 'rand(en12)', 'rm_flg(en12 MV07)']";

// Family 12 gets the same helpers as the other rooms' suites; the number selects whose works the
// scripts see, and the text list decides which reported gaps count as the family's own.
class En12Room : public processtest::FamilyRoomSuite<fixtures::kSampleEnemy12Room, 12, kEn12OwnTexts> {};

TEST_F(En12Room, TheActiveWorkComesAroundThePillarAndHurtsThePlayer) {
  // No player AI option is passed here, unlike in the fight below, so the player acts by the
  // program's default.
  const ProgramResult run = run_room("attack", 900, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // Only the first work of type 0 is followed; the room's other work just adds to the count of 2.
  // Its distance is measured in x and z from the first dump, and the largest value over the run
  // counts, so a work that walks out 5 units and comes back still passes. A hold is read from the
  // player's motion number, one of six values, in any dump, because it can be over before the last
  // one. Without a hold, the last dump's hit points must be below the first's.
  const ProgramResult json = judge(
      "attack",
      "first = works(dumps[0][1])\n"
      "active = [i for i, e in first.items() if e['type'] == 0]\n"
      "start = first[active[0]]['work']['pos']\n"
      "modes = set(tuple(works(d)[active[0]]['work']['mode']) for _, d in dumps)\n"
      "moved = max(math.hypot(works(d)[active[0]]['work']['pos'][0] - start[0], "
      "works(d)[active[0]]['work']['pos'][2] - start[2]) for _, d in dumps)\n"
      "last = dumps[-1][1]\n"
      "held = any(d['motion'] in (20, 21, 22, 23, 71, 72) for _, d in dumps)\n"
      "hurt = last['hp'] < dumps[0][1]['hp'] or held\n"
      "print(len(first), len(dumps), len(modes) > 1, moved >= 5, hurt)\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n"
      "print(sorted(modes), [(e['work']['mode'], e['work']['mtn_no'], e['work']['pos']) for e in "
      "works(last).values()], last['hp'], moved)\n");
  // A script that raises, for example on active[0] with no work of type 0, ends with a nonzero
  // status, so its error text is shown here instead of a puzzling mismatch below.
  ASSERT_EQ(json.status, 0) << json.err;
  // The comparison ends after the second newline: the summary and the empty gap list must match
  // exactly, while the third line, with the modes, positions and distance, is printed only when
  // the test fails.
  EXPECT_EQ(json.out.substr(0, json.out.find('\n', json.out.find('\n') + 1) + 1), "2 30 True True True\n[]\n")
      << json.out;
}

TEST_F(En12Room, ShotByThePlayersAIAWorkFallsAndDies) {
  // A separate name keeps these dumps apart from those of the attack run, and the player's AI is
  // on because the creatures must lose hit points to its shots.
  const ProgramResult run = run_room("fight", 900, {"--enemy-ai", "on", "--player-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // The loss of hit points is judged between the two end dumps, so every index of the first must
  // still be present in the last, or the lookup raises. Death is looked for in all dumps as
  // mode[0] equal to 4, in whichever work reaches it.
  const ProgramResult json = judge(
      "fight",
      "first = works(dumps[0][1])\n"
      "last = works(dumps[-1][1])\n"
      "fell = any(last[i]['work']['hp'] < first[i]['work']['hp'] for i in first)\n"
      "died = any(e['work']['mode'][0] == 4 for _, d in dumps for e in works(d).values())\n"
      "print(fell, died)\n"
      "print([(e['work']['mode'], e['work']['hp'], e['work']['pos']) for e in last.values()], dumps[-1][1]['hp'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  // "True True" and its newline make exactly ten characters, so the cut leaves out the second line
  // with the modes, hit points and positions, which vary. A result of "True False" would also fill
  // ten characters but lack the newline, and so fails. The whole output is shown on failure.
  EXPECT_EQ(json.out.substr(0, 10), "True True\n") << json.out;
}

}  // namespace

// orvek-runtime in the sample disc's RM_7110 (sample_enemy15_room.h), the
// large striker's arena, judged from state dumps with Python's json module:
// the work stands with its hit points, with enemy AI on it strikes the
// standing player off its feet, and from the safe floor's edge a strike
// sends the player off it into the pit, where the fall kills it. No gap of
// the family's own is filed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/sample_enemy15_room.h"
#include "process_support.h"

namespace {

using fixtures::ProgramResult;

// The texts that would show the family failing in its own room.
constexpr const char* kEn15OwnTexts =
    "['gkEne15: exp0 fehlt', 'gkEne15 Mode_func[mode0]', 'gkEne15 Move_func[mode1]', 'gkEne15 Ply_func[mode3]', "
    "'epw->mlwP->owP[n].mtx (en15)', 'plp->mlwP->owP[n].mtx (en15)', 'plp (en15)', 'plp schreiben (en15)', "
    "'plp->dvx/dax/day/spd/pxb (en15)', 'plp->dvx/dax/day/spd schreiben (en15)', "
    "'rom->posp[1..4] (en15 AbleToFall)', 'epw->mnwP[mtn_no] fehlt (en15)', "
    "'epw->mnwP[mtn_no].frm_num (en15)', 'plp->mnwP[plp->mtn_no] fehlt (en15)', "
    "'gkEne15 Ply_func: _mtnno uninitialisiert (Original liest einen Stapelwert)', "
    "'gkEne15 SlidePlayer: _mtnno uninitialisiert (Original liest einen Stapelwert)', "
    "'gkEne15_Attack: exp0-Punkt ausserhalb', 'gkSetMotion(plp) (en15.c:1977)', 'gkSetMotion (en15)', "
    "'gkFixPosition/gkCalcFixOffset (en15)', 'gkCheckWall (en15)', 'RequestEnemySe (en15)', "
    "'gkSetEffectTb (en15 SetSmoke)', 'gkSetEffectTb (en15 SetPoison)', 'gkSetEffectTb (en15 SpecialAttack)', "
    "'plp->mnwP = epw->mnwP (en15)', 'plp->mnwP = plp->mnwPb (en15)', 'plp->watr (en15)', "
    "'plp->mlwP->obj_num/djnt_no (en15)', 'sys->gm_mode (en15)', 'gkGetFreeMemory (en15)', "
    "'sys->gm_flg/st_flg/pt_flg/ts_flg (en15)', 'sys->gm_flg/st_flg/pt_flg/ts_flg schreiben (en15)']";

using En15Room = processtest::FamilyRoomSuite<fixtures::kSampleEnemy15Room, 15, kEn15OwnTexts>;

TEST_F(En15Room, TheWorkStandsWithItsHitPoints) {
  const ProgramResult run = run_room("still", 2, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "still",
      "d = dumps[-1][1]\n"
      "print(len(works(d)), [e['work']['hp'] for e in works(d).values()])\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "1 [600]\n[]\n");
}

TEST_F(En15Room, WithEnemyAiItStrikesTheStandingPlayer) {
  const ProgramResult run = run_room("ai", 900, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "ai",
      "first, last = dumps[0][1], dumps[-1][1]\n"
      "motions = set(e['work']['mtn_no'] for _, x in dumps for e in works(x).values())\n"
      "print(last['hp'] < first['hp'], 1 in motions, bool(motions & {2, 3, 4}))\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "True True True\n[]\n");
}

TEST_F(En15Room, FromTheSafeFloorsEdgeAStrikeSendsThePlayerIntoThePit) {
  const ProgramResult run = run_room("edge", 1800, {"--enemy-ai", "on", "--spawn", "1"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "edge",
      "last = dumps[-1][1]\n"
      "print(last['hp'], last['actor'][1] < -90, bool(last['player_work']['flg'] & 0x2))\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "-1 True True\n[]\n");
}

}  // namespace

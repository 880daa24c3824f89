// orvek-runtime in the sample disc's RM_7040 (sample_enemy07_room.h), the
// room of the swarm flyers and the wanderers, judged from state dumps with Python's json module: the swarm hangs under
// the overhang, a shot wakes it, one hit kills a flyer that falls to the
// ground, the swarm bites the player without taking its last hit point, the
// wanderers drift away from where they started and keep apart, and neither
// family reports a gap of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_enemy07_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// Every text the two families report: none may stand among the enemy gaps
// of a run in their rooms.
constexpr const char* kEn07OwnTexts =
    "['EXP0_UC(0x35) ausserhalb AtkPos/AtkOffset/AtkAngle', 'StartVibrationEx', 'eff[sdw].mdlver', "
    "'en07.c:216 eff[-1].mdlver bei erschoepftem Effektpool', 'gkCalcModel', 'gkCheckEnemies', 'gkCheckPlayer', "
    "'gkCheckWallType', 'gkCollisionCheckLine', 'gkCollisionCheckLine2', 'gkEne03_Collision', "
    "'gkEne03_Collision(en03.c:5220)', 'gkEne07:exp0 fehlt (ar/car-Nachlauf)', 'gkEne07:exp1 fehlt (Griffnachlauf)', "
    "'gkEne07:mlwP->objP[1].evalflags', 'gkEne07:sys->enow', 'gkEne07_AvoidWall:ene/sys->ewk_n', "
    "'gkEne07_AvoidWall:mlwP->objP[0].pos', 'gkEne07_AvoidWall:mnwP[mtn_no].md2P->p[1]', "
    "'gkEne07_BR00:exp0/exp1 fehlt', 'gkEne07_BR01:exp0 fehlt', 'gkEne07_BrainType ausserhalb der Tabelle', "
    "'gkEne07_CalcAtariOffset:mlwP->objP[0].pos', 'gkEne07_CalcAtariOffset:mnwP[mtn_no].md2P->p[1]', "
    "'gkEne07_CheckHangingWall:ene/sys->ewk_n', 'gkEne07_CheckHangingWall:exp0 fehlt', "
    "'gkEne07_DD06:mlwP->objP[1].evalflags', 'gkEne07_Damage:exp0 fehlt', 'gkEne07_Damage:mnwP->obj_num', "
    "'gkEne07_DeadMode2 ausserhalb der Tabelle', 'gkEne07_Die:exp0 fehlt', 'gkEne07_FloorCollision:exp0 fehlt', "
    "'gkEne07_Init:ene/sys->ewk_n (exp1-Uebernahme)', 'gkEne07_Init:exp0 fehlt (EXP0_F(0x3C)/0x40)', "
    "'gkEne07_Init:exp1 fehlt', 'gkEne07_MV01:exp0 fehlt', 'gkEne07_MV02:exp0/exp1 fehlt', "
    "'gkEne07_MV04:exp0 fehlt', 'gkEne07_MV05:exp0 fehlt', 'gkEne07_MV08:exp0 fehlt', "
    "'gkEne07_Mode0 ausserhalb der Tabelle', 'gkEne07_MoveMode2 ausserhalb der Tabelle', "
    "'gkEne07_NG00:exp0/exp1 fehlt', 'gkEne07_NG00:plp->mlwP->owP[AtkPos].mtx', 'gkEne07_NG01:exp0/exp1 fehlt', "
    "'gkEne07_NG01:njCalcPoint(owP[5].mtx)', 'gkEne07_NG01:plp->mlwP->owP[5].mtx', "
    "'gkEne07_NageMode2 ausserhalb der Tabelle', 'gkEne07_ObjEdge:EXP0_ATR(7) ohne Flaechendatensatz', "
    "'gkEne07_ObjEdge:exp0 fehlt', 'gkEne07_PlayerBloodEffect:exp0 fehlt', "
    "'gkEne07_PlayerBloodEffect:plp->mlwP->owP[AtkPos].mtx', "
    "'gkEne07_PlayerControl:sys->ply_id ausserhalb ply_motion', 'gkEne07_SearchPlayer:exp0 fehlt', "
    "'gkEne08_Mode0', 'gkEne08_MoveMode2', 'gkEne_BloodPool', 'gkEne_CallPlayerVoice', "
    "'gkEne_CallSE(RequestEnemySe(sys->enow))', 'gkEne_CallocWork(0x44, 8)', 'gkEne_CallocWork(0x44, 8) lieferte NULL', "
    "'gkEne_CallocWork(0x8, 8)', 'gkEne_CheckEnemiesBall:ene', 'gkEne_Event', 'gkEne_Event(subpl_mv01_tbl)', "
    "'gkEne_GetPartsPos:mlwP->objP[0].pos', 'gkEne_LeverCheck', 'gkEne_SetAcidEffect', 'gkEne_SetBloodEffect4', "
    "'gkEne_SetBloodEffectBurst', 'gkEne_SetFireEffect', 'gkEne_SetMinceEffect', 'gkEne_SetWeponAtr', "
    "'gkGetGroundPosition', 'gkSetMotion', 'gkSetShadow', 'mnwP[2].md2P->p[0] (letzter Frame)', "
    "'mnwP[mtn_no].frm_num', 'mnwP[mtn_no].frm_num fehlt', 'mnwP[mtn_no].md2P->p[0] (Translationsschluessel)', "
    "'mnwP[mtn_no].md2P->p[1] (Winkelschluessel)', 'player_get (Spielerbesitzer)', "
    "'player_set (Spielerbesitzer)', 'plp->mnwP[mtn_no].frm_num', 'rand', 'sys->cb_flg', 'sys->enow', "
    "'sys->rm_flg']";

// The room holds two families, but the suite is bound to number 7 only, so `works` leaves the
// wanderers out. This class adds a second lookup for family 8 and otherwise uses the suite's
// run_room and judge.
class En07Room : public processtest::FamilyRoomSuite<fixtures::kSampleEnemy07Room, 7, kEn07OwnTexts> {
 protected:
  // `script` over the dumps of the folder; `works(d)` lists a document's
  // family-07 entries and `wanderers(d)` its family-08 entries by index.
  static ProgramResult judge(const std::string& name, const std::string& script) {
    // The qualified name matters: a plain judge would find this function again and call itself
    // without end. The helper goes in front of `script` and must end with a newline, so that the
    // script's first line starts at column zero. Entries without a 'work' are skipped, since the
    // scripts read e['work'] directly.
    return FamilyRoomSuite::judge(
        name,
        "def wanderers(d):\n"
        "    return {e['index']: e for e in d['enemies'] if e['identity'] == 8 and 'work' in e}\n" +
            script);
  }
};

TEST_F(En07Room, TheSwarmHangsUnderTheOverhangAndTheWanderersDrift) {
  const ProgramResult run = run_room("still", 2, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // Bit 0x400000 of `flg` is what marks a flyer as hanging here. Their types are sorted, so the
  // order of the entries does not matter. Heights are rounded before the comparison, so a wanderer
  // at 14.6 still reads as 15.
  const ProgramResult json = judge(
      "still",
      "first = works(dumps[0][1])\n"
      "hanging = sorted(e['type'] for e in first.values() if e['work']['flg'] & 0x400000)\n"
      "up = [round(e['work']['pos'][1]) for e in wanderers(dumps[0][1]).values()]\n"
      "print(len(first), len(wanderers(dumps[0][1])), hanging, up)\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  // Of the seven flyers, six hang and one does not, which is why the list of types is one shorter
  // than the first count.
  ASSERT_EQ(json.status, 0) << json.err;
  // The init turns spawn types 3 and 0 into 0 and the dormant type 4 into 1.
  EXPECT_EQ(json.out, "7 2 [0, 0, 0, 0, 0, 1] [15, 15]\n[]\n");
}

// This test does not use run_room, because it needs dumps at a closer and exactly known spacing:
// the script reasons about ticks, not only about the order of the dumps.
TEST_F(En07Room, AShotWakesTheHangersAndKillsAFlyerThatFallsToTheGroundAndTheHeldPlayerIsLetGo) {
  const fs::path replay = dir_->path() / "shot.txt";
  // Aiming, one shot at tick 15, aiming on until the swarm holds and lets go
  // of the player.
  fixtures::write_text_file(replay, "0 keys aim\n15 keys aim attack\n18 keys aim\n150 keys\n240 keys\n");
  // The folder must carry the name that is passed to judge below, and it is created before the
  // control file is written into it.
  const fs::path folder = dir_->path() / "shot";
  fs::create_directories(folder);
  std::string control;
  // Dumps fall on ticks 1, 6, 11 and so on to 241, 49 in all. The last one lands on the final
  // frame, so this bound and the --frames value below belong together.
  for (int t = 1; t <= 241; t += 5) control += std::to_string(t) + " dump t" + std::to_string(t) + "\n";
  fixtures::write_text_file(folder / "control.txt", control);
  const ProgramResult run =
      run_in_game({"--frames", "241", "--room", orvek::room_file_name(fixtures::kSampleEnemy07Room), "--control",
                   (folder / "control.txt").string(), "--enemy-ai", "on", "--replay", replay.string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // Each hanger must show mode 1 or 2 in some dump up to tick 46. all() is true for an empty list,
  // so the printed 6 and len(dead) >= 1 keep `woke` and the ground check from passing on nothing.
  // A dead flyer without a body yields None and counts as not grounded. `free` needs mode0 1 after
  // the last held dump: if the player is last held at 66, the dump at 71 or a later one must show
  // it. `held and` avoids held[-1] on an empty list.
  const ProgramResult json = judge(
      "shot",
      "first = works(dumps[0][1])\n"
      "hangers = [i for i, e in first.items() if e['work']['flg'] & 0x400000]\n"
      "woke = all(any(works(d)[i]['work']['mode'][2] in (1, 2) for t, d in dumps if t <= 46) for i in hangers)\n"
      "last = works(dumps[-1][1])\n"
      "dead = [e for e in last.values() if e['work']['mode'][0] == 4]\n"
      "grounded = [e.get('body', {}).get('contact') for e in dead]\n"
      "held = [t for t, d in dumps if d['player_work']['mode'][0] == 4]\n"
      "free = held and any(d['player_work']['mode'][0] == 1 for t, d in dumps if t > held[-1])\n"
      "print(len(hangers), woke, len(dead) >= 1, all(c == 'ground' for c in grounded), bool(free))\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n"
      "print([(t, [e['work']['mode'] for e in works(d).values()]) for t, d in dumps[::4]], grounded)\n");
  ASSERT_EQ(json.status, 0) << json.err;
  // The cut after the second newline leaves out the third line, which lists the flyers' modes in
  // every fourth dump, 20 ticks apart, and the contacts of the dead.
  EXPECT_EQ(json.out.substr(0, json.out.find('\n', json.out.find('\n') + 1) + 1), "6 True True True True\n[]\n")
      << json.out;
}

// No replay and no player AI are asked for here, so the player's losses are judged without a shot
// being ordered.
TEST_F(En07Room, TheSwarmBitesWithoutTakingTheLastHitPointAndTheWanderersMoveOff) {
  const ProgramResult run = run_room("bites", 600, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // `held` goes by the player's motion number, 30 to 38, since range leaves 39 out. `gone` is the
  // distance in all three axes between first and last dump, and its minimum must reach 5, so one
  // wanderer standing still fails the test. `apart` takes the smallest distance in any dump, with
  // i < j to visit a pair once and never compare a wanderer with itself.
  const ProgramResult json = judge(
      "bites",
      "hp = [d['hp'] for _, d in dumps]\n"
      "held = any(d['motion'] in range(30, 39) for _, d in dumps)\n"
      "start = {i: e['work']['pos'] for i, e in wanderers(dumps[0][1]).items()}\n"
      "gone = [math.dist(start[i], e['work']['pos']) for i, e in wanderers(dumps[-1][1]).items()]\n"
      "apart = min(math.dist(a['work']['pos'], b['work']['pos']) for _, d in dumps for i, a in "
      "wanderers(d).items() for j, b in wanderers(d).items() if i < j)\n"
      "burst = any(e['work']['mode'][2] == 1 for _, d in dumps for e in wanderers(d).values())\n"
      "print(hp[-1] < hp[0], min(hp) >= 1, held, len(gone), min(gone) >= 5, apart >= 5.9, burst)\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n"
      "print(hp, gone, apart)\n");
  // If no dump held two wanderers, min() would have nothing to work on and raise, so that case
  // ends here and not in the comparison below.
  ASSERT_EQ(json.status, 0) << json.err;
  // The 2 in the middle is the number of wanderers in the last dump, so both must still be listed
  // after 600 frames. The values before it concern the player, those after it the wanderers.
  EXPECT_EQ(json.out.substr(0, json.out.find('\n', json.out.find('\n') + 1) + 1), "True True True 2 True True True\n[]\n")
      << json.out;
}

}  // namespace

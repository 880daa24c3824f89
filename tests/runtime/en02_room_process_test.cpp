// orvek-runtime in the sample disc's RM_7080 (sample_enemy02_room.h), the
// sand room, judged from state dumps with Python's json module: the two
// creatures make their mouths, rings and rocks at once; with the enemy pass
// on and player 1 standing still on the warp floor, a creature comes up in
// front of the player and hurts it, and the family reports none of its own
// gaps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_enemy02_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// Every text the family reports: none may stand among the enemy gaps of a
// run in its room.
constexpr const char* kEn02OwnTexts =
    "['ChechPlayEnemySe (en02 MV00)', 'StartVibrationEx (en02)', 'cam.ofx/ofy/ofz (en02)', 'eff[eno] Nach"
    "felder (en02 SandParticle)', 'eff[eno].xn/yn/zn (en02 SandSpr)', 'epw->mnwP[mtn_no] fehlt (en02)', '"
    "epw->mnwP[mtn_no].frm_num (en02)', 'gkAddSpeed (en02sub MV04)', 'gkCalcModel (en02)', 'gkCheckFloorE"
    "nemy (en02 WarpCheck)', 'gkCheckWall (en02)', 'gkCheckWall(&dmy_ene) (en02.c:1962)', 'gkCheckWallTyp"
    "e (en02 BR00)', 'gkCheckWallType (en02 MV03)', 'gkEne02_DamageMode2 index', 'gkEne02_DeadMode2 index"
    "', 'gkEne02_FallingRock: epp->mlwP = &epw->mdl[k]', 'gkEne02_FallingRock: mdl[k] fehlt', 'gkEne02_Hi"
    "tMark: BloodTbl[djnt_no] ausserhalb', 'gkEne02_HitMark: DmgReact[wpnr_no] ausserhalb', 'gkEne02_Init"
    ": EXP-Budget erschoepft', 'gkEne02_Init: ene[] voll (Felsen)', 'gkEne02_Init: ene[] voll (Maul)', 'g"
    "kEne02_Init: ene[] voll (Ring)', 'gkEne02_Init: eneset.c:170 Kindwork', 'gkEne02_Init: obj_a/obj_b ("
    "mdl[5]/mdl[6])', 'gkEne02_Init: sys->gm_mode', 'gkEne02_Init: sys->mwalp Felder', 'gkEne02_Init: sys"
    "->mwalp erschoepft', 'gkEne02_Init: sys->mwalp[sys->mwal_n]', 'gkEne02_Mode0 index', 'gkEne02_MoveMo"
    "de2 index', 'gkEne02_PlayerControl: mnwP[mtn_no] fehlt', 'gkEne02_PlayerControl: mtn[sys->ply_id] au"
    "sserhalb', 'gkEne02_PlayerControl: plp->mnwP', 'gkEne02_PlayerControl: plp->mnwP[mtn_no].frm_num', '"
    "gkEne02_SetSandParticle: type ausserhalb col[6]', 'gkEne02sub_MV01: lkwkp NULL', 'gkEne02sub_MV03: l"
    "kwkp NULL', 'gkEne02sub_MV04: lkwkp NULL', 'gkEne02sub_Mode0 index', 'gkEne02sub_MoveMode2 index', '"
    "gkEne_CallocWork (en02)', 'gkEne_Event (en02)', 'gkEne_SetCallFunc(gkEne02sub, 31)', 'gkEne_SetSEPan"
    " (en02 MV00)', 'gkEne_SetWeponAtr (en02)', 'gkSetEffectTb (en02 SandParticle)', 'gkSetEffectTb (en02"
    " SandSpr)', 'gkSetMotion (en02)', 'mlwP->owP[1+i].mtx (en02 MV04)', 'mlwP->owP[3+i].mtx (en02 MV02)'"
    ", 'mlwP->owP[n].mtx (en02 MV02)', 'mlwP->owP[n].mtx (en02 MV04)', 'mlwP->owP[n].mtx (en02)', 'plp (e"
    "n02)', 'plp schreiben (en02)', 'plp->djnt_no (en02)', 'plp->djnt_no/dpx (en02)', 'plp->dvx (en02)', "
    "'plp->mdflg &= ~0x1 (en02.c:844)', 'rand (en02)', 'sys->enow (en02 MV00)', 'sys->mwalp[n] (en02 DD00"
    ")', 'sys->mwalp[n] lesen (en02 DD00)', 'sys->rm_flg (en02 MV00)', 'sys->rm_flg (en02 MV02)', 'sys->r"
    "m_flg (en02 MV03)']";

// run_room writes into a folder of the suite's directory and judge reads the folder of the same
// name, so a test must hand both the same `name`. Each test needs a name of its own, or it could
// read the dumps of another run.
class En02Room : public processtest::SampleTreeSuite<> {
 protected:
  // `frames` goes both to the dump schedule and to --frames, so the two cannot drift apart. The AI
  // switches are not set here: each test passes them in `more`, which is appended last.
  static ProgramResult run_room(const std::string& name, int frames, std::vector<std::string> more) {
    const fs::path control = processtest::write_dump_control(dir_->path() / name, frames);
    std::vector<std::string> args{"--frames", std::to_string(frames), "--room",
                                  orvek::room_file_name(fixtures::kSampleEnemy02Room), "--control", control.string()};
    args.insert(args.end(), more.begin(), more.end());
    return run_in_game(args);
  }

  static ProgramResult judge(const std::string& name, const std::string& script) {
    // The 2 is the family number. The text list is handed over as Python source: its C++ literals
    // join into one list, even where a name is cut between two lines, so an edit there must keep
    // quotes and commas valid Python. The scripts use `dumps`, `works`, `own_gaps` and `math`
    // without defining them and rely on the judge for these names.
    return processtest::judge_family_dumps(dir_->path() / name, 2, kEn02OwnTexts, script);
  }
};

// A creature makes 1 mouth, 1 ring and 16 rocks, which is 18 children, so two creatures give 2 *
// 18 = 36. The script counts children by id 31 alone and so checks the total, not the split
// between the kinds.
TEST_F(En02Room, EachCreatureMakesItsMouthRingAndSixteenRocks) {
  const ProgramResult run = run_room("children", 2, {"--enemy-ai", "on", "--player-ai", "off"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge("children",
                                   "d = dumps[-1][1]\n"
                                   "print(len(works(d)), sum(1 for c in d['enemy_children'] if c['id'] == 31))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "2 36\n");
}

TEST_F(En02Room, ACreatureComesUpInFrontOfThePlayerOnTheWarpFloorAndHurtsIt) {
  const ProgramResult run = run_room("attack", 600, {"--enemy-ai", "on", "--player-ai", "off"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // `hurt` sets the lowest hit points of all dumps against those of the first, so a later recovery
  // would not hide a wound. `close` measures on x and z only and leaves height out: offsets of 27
  // and 36 make exactly 45 and do not count, 26 and 36 make about 44.4 and do. The two may come
  // true in different dumps.
  const ProgramResult json = judge(
      "attack",
      "first_hp = dumps[0][1]['hp']\n"
      "hurt = min(d['hp'] for _, d in dumps) < first_hp\n"
      "close = False\n"
      "for _, d in dumps:\n"
      "    a = d['actor']\n"
      "    for e in works(d).values():\n"
      "        w = e['work']['pos']\n"
      "        if math.hypot(w[0] - a[0], w[2] - a[2]) < 45: close = True\n"
      "print(len(works(dumps[0][1])), close, hurt)\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  // A script that raises, for instance by indexing an empty `dumps`, ends with a nonzero status.
  // Stopping here shows its error text instead of a mere mismatch of output.
  ASSERT_EQ(json.status, 0) << json.err;
  // Keeps the output up to and including the second newline. With fewer than two newlines find
  // returns npos, npos + 1 wraps to 0, and the empty string fails the comparison.
  EXPECT_EQ(json.out.substr(0, json.out.find('\n', json.out.find('\n') + 1) + 1), "2 True True\n[]\n") << json.out;
}

}  // namespace

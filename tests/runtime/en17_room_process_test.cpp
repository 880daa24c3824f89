// orvek-runtime in the sample disc's RM_7120 (sample_enemy17_room.h), the
// axe wielder's room, judged from state dumps with Python's json module: the
// work stands with its arm and second part beside its two props, advances
// on the player with enemy AI on, and reports no gap of its own. The sample
// body carries no arm model yet, so the arm's joint texts are not counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_enemy17_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// The texts that would show the family failing in its own room.
constexpr const char* kEn17OwnTexts =
    "['gkEne17: exp0 NULL bei mode0 != 0 (en17.c:377)', 'gkEne17_Mode0[mode0] ausserhalb (en17.c:298)', "
    "'gkEne17LArm: lkwkp NULL (en17sub.c:28)', 'gkEne17_AxsCheck: epw->lkwkp/exp1 NULL (en17sub.c:138)', "
    "'gkEne17: exp2 (linker Arm) NULL (en17.c:569)', 'mlwP->owP[n].mtx (en17)', "
    "'gkEne_CallocWork: Budget erschoepft (en17.c:821)', "
    "'gkEne17_SetLinkWork: Gegnertabelle voll (en17.c:826)', "
    "'gkEne17_SetLinkWork: Gegnertabelle voll (en17.c:828)', 'gkEne17_SetLinkWork (en17.c:826)', "
    "'gkCheckRoute (en17.c:933)', 'gkCalcFixOffset (en17.c:691)', 'gkEff_SetPtcl (en17.c:627)', "
    "'gkEne17_AfterimageAxEffect (en17.c:578)', 'cam.ofy (en17.c:1676)', 'cam.ofx/ofy/ofz (en17.c:1681)', "
    "'gkEff369 Rauch (en17.c:1732)', 'plp (en17)', 'plp schreiben (en17)', "
    "'gkEne54:mlwP->owP[5].mtx', 'gkEne55:mlwP->owP[12].mtx', "
    "'gkEne54:mlwP->owP[0].mtx', 'gkEne55:mlwP->owP[0].mtx', 'gkEne54_Mode0', 'gkEne55_Mode0']";

class En17Room : public processtest::SampleTreeSuite<> {
 protected:
  static ProgramResult run_room(const std::string& name, int frames, std::vector<std::string> more) {
    const fs::path control = processtest::write_dump_control(dir_->path() / name, frames);
    std::vector<std::string> args{"--frames", std::to_string(frames), "--room",
                                  orvek::room_file_name(fixtures::kSampleEnemy17Room), "--control", control.string()};
    args.insert(args.end(), more.begin(), more.end());
    return run_in_game(args);
  }
  // `props(d, id)` lists a document's entries of family 54 or 55.
  static ProgramResult judge(const std::string& name, const std::string& script) {
    return processtest::judge_family_dumps(
        dir_->path() / name, 17, kEn17OwnTexts,
        "def props(d, id):\n"
        "    return [e for e in d['enemies'] if e['identity'] == id and 'work' in e]\n" +
            script);
  }
};

TEST_F(En17Room, TheWorkStandsWithItsArmAndSecondPart) {
  const ProgramResult run = run_room("still", 2, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "still",
      "d = dumps[-1][1]\n"
      "first = list(works(d).values())\n"
      "kids = sorted(c['id'] for c in d['enemy_children'])\n"
      "print(len(first), [e['work']['hp'] for e in first], kids, len(props(d, 54)), len(props(d, 55)))\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "1 [250] [31, 32] 1 1\n[]\n");
}

TEST_F(En17Room, WithEnemyAiItAdvancesOnThePlayerAndThePropsStand) {
  const ProgramResult run = run_room("ai", 300, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "ai",
      "d = dumps[-1][1]\n"
      "states = sorted(set(e['work']['mode'][2] for _, x in dumps for e in works(x).values()))\n"
      "swung = any(e['work']['mtn_no'] == 15 for _, x in dumps for e in works(x).values())\n"
      "print(2 in states, swung, props(d, 55)[0]['work']['mode'][0], "
      "[e['work']['hp'] for e in works(d).values()])\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "True True 1 [250]\n[]\n");
}

// The heavy walk carries the work forward a stride a step, and its axe
// strikes prop 54, which plays its breaking motion (it stands below z 20);
// prop 55, behind the spawn, stands.
TEST_F(En17Room, TheAxeBreaksTheNearPropOnceAndLeavesTheFarOne) {
  const ProgramResult run = run_room("props", 300, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "props",
      "d = dumps[-1][1]\n"
      "p54, p55 = props(d, 54)[0]['work'], props(d, 55)[0]['work']\n"
      "first = list(works(dumps[0][1]).values())[0]['work']['pos']\n"
      "moved = max(math.hypot(e['work']['pos'][0] - first[0], e['work']['pos'][2] - first[2]) "
      "for _, x in dumps for e in works(x).values())\n"
      "print(p54['mode'][0], p54['mtn_no'], p55['mode'][0], p55['mtn_no'], moved > 10)\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "3 1 1 0 True\n[]\n");
}

// With its attacks on, the work comes up to the standing player and its
// blows cost hit points.
TEST_F(En17Room, ItsBlowsHurtAStandingPlayer) {
  const ProgramResult run = run_room("blows", 900, {"--enemy-ai", "on", "--enemy-attacks", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "blows",
      "hp = [d['hp'] for t, d in dumps]\n"
      "print(hp[-1] < hp[0])\n"
      "print(hp, sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 5), "True\n") << json.out;
}

// Player 1 fires the handgun at it every 15 ticks (its attacks off). Each
// shot that strikes takes its damage off the hit points, but a handgun hit
// alone is too light to make it flinch; once the hit points are below 0
// every hit makes it flinch, and it never dies.
TEST_F(En17Room, UnderHandgunFireItFlinchesOnceItsHitPointsAreBelowZeroAndNeverDies) {
  constexpr int kTicks = 900;
  std::string replay = "0 keys aim\n";
  for (int t = 15; t < kTicks; t += 15)
    replay += std::to_string(t) + " keys aim attack\n" + std::to_string(t + 3) + " keys aim\n";
  fixtures::write_text_file(dir_->path() / "fire17.txt", replay);
  const ProgramResult run = run_room("fire", kTicks, {"--enemy-ai", "on", "--enemy-attacks", "off", "--replay",
                                                      (dir_->path() / "fire17.txt").string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "fire",
      "ws = [e['work'] for _, x in dumps for e in works(x).values()]\n"
      "flinching = [w for w in ws if w['mode'][0] == 3]\n"
      "print(min(w['hp'] for w in ws) < 0, len(flinching) > 0, all(w['hp'] < 0 for w in flinching), "
      "any(w['flg'] & 0x2 for w in ws))\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n"
      "print([(t, x['combat_hits'], [(e['work']['hp'], e['work']['mode'][0]) for e in works(x).values()]) "
      "for t, x in dumps], file=sys.stderr)\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "True True True False\n[]\n") << json.err;
}

}  // namespace

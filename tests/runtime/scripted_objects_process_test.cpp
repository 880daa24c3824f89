// orvek-runtime in the sample disc's rooms of the scripted objects
// (sample_scripted_rooms.h), judged from the state dump with Python's json
// module and numpy. RM_7160: the explosive barrier stands armed in its
// doorway and the three flip-book signs flip their boards; shot, the barrier
// explodes and its wall lets the player on. RM_7170: the lifting machine
// rests at its first place and the two creatures play their motions without
// moving. The room's first frame runs two enemy passes, so a run of n frames
// is n + 1 passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_scripted_rooms.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// Texts of the four families that a run must never leave.
const char* const kOwnTexts =
    "['gkEne00_Mode0', 'gkEne00:sys->mwalp exhausted', 'gkEne00:sys->mwalp[ct0]', 'gkEne00:rom->grand', "
    "'gkEne00:sys->enow', 'gkEne00:mlwP->owP[0].mtx', 'gkEne71_Mode0', 'gkEne71: mlwP = &mdl[mode3]', "
    "'gkEne56:sys->ufo_pos/ufo_md/ufo_flg', 'gkCkFlg(sys->ev_flg,0x3B)', 'gkEne56:sys->obwp[ufo_oidx]', "
    "'gkEne56:mlwP->owP[n].mtx', 'gkEne20_Mode0', 'gkEne20_MoveMode2', 'mnwP[mtn_no].frm_num', "
    "'gkEne_CallocWork(4)', 'gkEne_CallocWork(0x30, 8)', 'gkSetMotion', 'gkCalcModel']";

class ScriptedObjectRooms : public processtest::SampleTreeSuite<> {
 protected:
  static ProgramResult run_room(std::uint32_t index, int frames, const fs::path& state,
                                std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--frames", std::to_string(frames), "--room", orvek::room_file_name(index),
                                  "--state", state.string(), "--enemy-ai", "on"};
    args.insert(args.end(), more.begin(), more.end());
    return run_in_game(args);
  }
  // `script` over the dump with `works(identity)` (a family's entries by
  // index) and `own` (the families' texts among the gaps).
  static ProgramResult judge(const fs::path& state, const std::string& script) {
    return processtest::read_state(std::string("import json, math, sys\n"
                                               "import numpy as np\n"
                                               "d = json.load(open(sys.argv[1]))\n"
                                               "def works(i):\n"
                                               "    return sorted((e for e in d['enemies'] if e['identity'] == i),"
                                               " key=lambda e: e['index'])\n"
                                               "own = [g for g in d['enemy_gaps'] if g in ") +
                                       kOwnTexts + "]\n" + script,
                                   state);
  }
};

TEST_F(ScriptedObjectRooms, TheBarrierStandsArmedAndTheSignsFlipTheirBoards) {
  const fs::path state = dir_->path() / "barrier7.json";
  const ProgramResult run = run_room(fixtures::kSampleBarrierRoom, 6, state);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(state,
                                   "b = works(0)\n"
                                   "print(len(b), b[0]['work']['mode'][0], b[0]['work']['pos'])\n"
                                   "s = works(71)\n"
                                   "print(len(s), [e['work']['mode'] for e in s], [e['work']['mtn_no'] for e in s])\n"
                                   "print(own)\n"
                                   "print(d['enemy_gaps'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  // Seven ticks: the model is 7 // 3 = 2, its counter 1.
  EXPECT_EQ(json.out.substr(0, json.out.rfind("]\n[") + 2),
            "1 1 [0, 0, " + std::to_string(static_cast<int>(fixtures::kSampleBarrierDoorZ)) +
                "]\n3 [[1, 0, 1, 2], [1, 0, 1, 2], [1, 0, 1, 2]] [0, 1, 0]\n[]\n")
      << json.out;
}

// Player 1 aims straight ahead at the barrier in the doorway and fires: it
// explodes once (mode0 2, flg 0x2) and its wall goes inactive; walking on,
// the player goes through the doorway, which the armed barrier closed.
TEST_F(ScriptedObjectRooms, ShotTheBarrierExplodesAndThePlayerWalksThroughTheDoorway) {
  std::string fire = "0 keys aim\n";
  for (int t = 15; t < 200; t += 15) fire += std::to_string(t) + " keys aim attack\n" + std::to_string(t + 3) + " keys aim\n";
  fire += "210 keys\n220 keys forward\n700 keys\n";
  fixtures::write_text_file(dir_->path() / "fire.txt", fire);
  fixtures::write_text_file(dir_->path() / "walk.txt", "0 keys forward\n700 keys\n");
  const fs::path shot = dir_->path() / "shot.json", walked = dir_->path() / "walked.json";
  ASSERT_EQ(run_room(fixtures::kSampleBarrierRoom, 700, shot, {"--replay", (dir_->path() / "fire.txt").string()}).status,
            0);
  ASSERT_EQ(
      run_room(fixtures::kSampleBarrierRoom, 700, walked, {"--replay", (dir_->path() / "walk.txt").string()}).status, 0);
  const ProgramResult json =
      judge(shot,
            "b = works(0)[0]['work']\n"
            "walls = [w for w in d['walls'] if w['ty'] == 3 and w['attr'] == 8]\n"
            "print(b['mode'][0], bool(b['flg'] & 0x2), [w['fl'] for w in walls])\n"
            "blocked = json.load(open(sys.argv[1].replace('shot', 'walked')))\n"
            "print(blocked['actor'][2] > " + std::to_string(fixtures::kSampleBarrierDoorZ + 4.0f) +
                ", d['actor'][2] < " + std::to_string(fixtures::kSampleBarrierDoorZ - 10.0f) + ")\n"
                "print(own)\n"
                "print(d['actor'], blocked['actor'], d['combat_shots'], d['combat_hits'])\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.rfind("]\n[") + 2), "2 True [128]\nTrue True\n[]\n") << json.out;
}

TEST_F(ScriptedObjectRooms, TheMachineRestsAndTheCreaturesNeverMove) {
  const fs::path first = dir_->path() / "machine7.json", later = dir_->path() / "machine600.json";
  ASSERT_EQ(run_room(fixtures::kSampleMachineRoom, 6, first).status, 0);
  ASSERT_EQ(run_room(fixtures::kSampleMachineRoom, 600, later).status, 0);
  const std::string creatures = "[(" + std::to_string(fixtures::kSampleCreatures[0][0]) + ", " +
                                std::to_string(fixtures::kSampleCreatures[0][1]) + "), (" +
                                std::to_string(fixtures::kSampleCreatures[1][0]) + ", " +
                                std::to_string(fixtures::kSampleCreatures[1][1]) + ")]";
  const ProgramResult json = judge(
      first,
      "m = works(56)\n"
      "print(len(m), m[0]['work']['mode'][0], m[0]['work']['pos'], m[0]['work']['frm_no'])\n"
      "c = works(20)\n"
      "places = " + creatures + "\n"
      "x, z = np.float32(places[0][0]) - np.float32(70), np.float32(places[0][1]) - np.float32(70)\n"
      "heading = int(np.trunc(np.arctan2(np.float64(x), np.float64(z)) * 10430.381))\n"
      "print(len(c), [e['work']['hp'] for e in c], c[0]['work']['ay'] == heading)\n"
      "l = json.load(open(sys.argv[1].replace('machine7', 'machine600')))\n"
      "lc = sorted((e for e in l['enemies'] if e['identity'] == 20), key=lambda e: e['index'])\n"
      "print([e['work']['pos'] for e in lc] == [[p[0], 0, p[1]] for p in places],"
      " [e['work']['pos'] for e in lc] == [e['work']['pos'] for e in c])\n"
      "print(own, [g for g in l['enemy_gaps'] if g in " + std::string(kOwnTexts) + "])\n"
      "print(d['enemy_gaps'], c[0]['work']['ay'], heading)\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.rfind("]\n[") + 2),
            "1 1 [47, -15, 60] 0\n2 [100, 100] True\nTrue True\n[] []\n")
      << json.out;
}

// Dumps every 30 ticks over 600: now and then a creature leaves its idle
// motion for one of its two sequences (motions 3 and 4, or 2 and 1).
TEST_F(ScriptedObjectRooms, TheCreaturesPlayTheirSequencesNowAndThen) {
  const fs::path control = processtest::write_dump_control(dir_->path() / "seq", 600);
  ASSERT_EQ(run_in_game({"--frames", "600", "--room", orvek::room_file_name(fixtures::kSampleMachineRoom), "--control",
                         control.string(), "--enemy-ai", "on"})
                .status,
            0);
  const ProgramResult json = processtest::judge_family_dumps(
      dir_->path() / "seq", 20, kOwnTexts,
      "seen = set()\n"
      "for t, d in dumps:\n"
      "    for e in works(d).values():\n"
      "        seen.add((e['work']['mode'][2], e['work']['mtn_no']))\n"
      "print(len(dumps) >= 20, any(m in (6, 7) for m, _ in seen), {n for _, n in seen} <= {0, 1, 2, 3, 4})\n"
      "print(sorted(seen))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 15), "True True True\n") << json.out;
}

}  // namespace

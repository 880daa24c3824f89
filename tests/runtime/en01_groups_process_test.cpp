// orvek-runtime with the enemy pass on, in the sample disc's enemy-01 rooms:
// in RM_1020, after two ticks each of the four groups has made its upper
// body, head, two arms and two legs, the cap and worm groups their cap and
// worm, the first group the room's one parent, every main work's hit points
// lie in its personal type's range and every group stands on the family's
// body (the state dump, read by Python's json module, shows it); in RM_1070
// the nineteen groups' parts fill the enemy table and the last ones find no
// free slot. RM_0000's two groups stand up the same way, and run there for
// 600 ticks with every clip they start in the room's library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/room_source.h"
#include "fixtures/sample_enemy01.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

class En01Groups : public processtest::SampleTreeSuite<> {
 protected:
  // Headless ticks (two unless said) with the enemy pass on; the state dump
  // goes to `state`.
  static ProgramResult run_room(const std::string& room, const fs::path& state, const std::string& frames = "2") {
    return run_in_game({"--frames", frames, "--enemy-ai", "on", "--room", room, "--state", state.string()});
  }
};

TEST_F(En01Groups, StandUpWithTheirPartsAndOneParent) {
  const fs::path state = dir_->path() / "groups.json";
  const ProgramResult run = run_room("RM_0000.RDX", state);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("kein freier Slot"), std::string::npos) << run.out;
  const ProgramResult json = processtest::read_state(
      "import json, sys, collections\n"
      "d = json.load(open(sys.argv[1]))\n"
      "mains = [e for e in d['enemies'] if e['identity'] == 1]\n"
      "kids = collections.Counter(c['id'] for c in d['enemy_children'])\n"
      "print(len(mains), sorted(kids.items()), all(m['work']['hp'] > 0 for m in mains))",
      state);
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "2 [(1, 2), (31, 2), (32, 4), (33, 4), (38, 1)] True\n");
}

// The start room's crawler (type 2) lies, then crawls (clips 1 and 201) up
// to the player, who stands at the spawn, turns towards it within its notice
// reach (32 and 232), grabs it from the floor (9 and 209) and is stamped
// dead (36 and 236, the player in the holder's clips), after which the player
// plays its own clips again; the run ends normally and names no clip as
// missing.
TEST_F(En01Groups, TheStartRoomsGroupsRunSixHundredTicks) {
  const fs::path state = dir_->path() / "start.json";
  const ProgramResult run = run_room("RM_0000.RDX", state, "600");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("Native runtime error"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Rendered 600 frames"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(" missing from the room enemy library"), std::string::npos) << run.out;
  const ProgramResult json = processtest::read_state(
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "crawlers = [e for e in d['enemies'] if e['identity'] == 1 and e['type'] == 2]\n"
      "x, _, z = d['actor']\n"
      "near = [((c['work']['pos'][0] - x) ** 2 + (c['work']['pos'][2] - z) ** 2) ** 0.5 < 12 for c in crawlers]\n"
      "print(len(crawlers), near, [(c['work']['hp'] < 0, c['work']['mtn_no']) for c in crawlers], d['motion'] >= 400)",
      state);
  ASSERT_EQ(json.status, 0) << json.err;
  // The crawler has come from its place 100 units off to the player and lies
  // dead (clip 3 again); the stamp has played out and the player is back in
  // its own clips.
  EXPECT_EQ(json.out, "1 [True] [(True, 3)] False\n") << json.out;
}

// Hit points by sub-kind: game mode 0 takes 60 to 120, and sub-kind 21's
// personal type adds 20 %.
TEST_F(En01Groups, TheGroupsOfTheEnemy01Room) {
  const fs::path state = dir_->path() / "rm1020.json";
  const ProgramResult run = run_room(orvek::room_file_name(fixtures::kSampleEnemy01Room), state);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("kein freier Slot"), std::string::npos) << run.out;
  const ProgramResult json = processtest::read_state(
      "import json, sys, collections\n"
      "d = json.load(open(sys.argv[1]))\n"
      "mains = sorted((e for e in d['enemies'] if e['identity'] == 1), key=lambda e: e['index'])\n"
      "ranges = {0: (60, 120), 5: (60, 120), 21: (72, 144), 18: (60, 120)}\n"
      "kinds = [0, 5, 21, 18]\n"
      "hp_ok = [ranges[k][0] <= m['work']['hp'] <= ranges[k][1] for k, m in zip(kinds, mains)]\n"
      "kids = collections.Counter(c['id'] for c in d['enemy_children'])\n"
      "print(len(mains), sorted(kids.items()), hp_ok, [m['type'] for m in mains])\n"
      "print(set((m['nodes'], round(m['body']['top'], 3), round(m['body']['bottom'], 3)) for m in mains))",
      state);
  ASSERT_EQ(json.status, 0) << json.err;
  // Every group stands on the family's 18-node body: its head node 16.2
  // above the ground (hips 9, waist 0.6, upper-body root 1, chest 3, neck
  // 1.8, head 0.8), its feet 0.6 (thighs 0.6 and two 4.2 bones below the
  // waist).
  EXPECT_EQ(json.out,
            "4 [(1, 4), (31, 4), (32, 8), (33, 8), (34, 1), (35, 1), (38, 1)] [True, True, True, True] [0, 0, 0, 10]\n"
            "{(18, 16.2, 0.6)}\n");
}

TEST_F(En01Groups, AFullTableLeavesNoSlotForTheParts) {
  const fs::path state = dir_->path() / "full.json";
  const ProgramResult run = run_room(orvek::room_file_name(fixtures::kSampleEnemy01FullRoom), state);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::size_t gaps = run.out.find("\nEnemy gaps: ");
  ASSERT_NE(gaps, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  en01:child-create kein freier Slot (en01:2817)\n", gaps), std::string::npos) << run.out;
}

}  // namespace

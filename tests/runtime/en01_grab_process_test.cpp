// orvek-runtime in the sample disc's enemy-01 rooms, read through the state
// dump by Python's json module:
// - RM_1020 with the enemy pass, the grabs and the attacks on: over 450 ticks
//   the groups reach the standing player, grab and bite it, so its hit points
//   fall below those of a one-tick run, and no enemy-01 routine is left
//   reporting that it is not built;
// - RM_1050: the bomb of the type-13 carrier and the scope of the type-14
//   carrier are shown, the other two are hidden;
// - RM_1060 (stage 1, room 6): with two groups on floor level 2 the group
//   rule stops the chase of the third, on level 0, and of none on level 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/room_source.h"
#include "fixtures/sample_enemy01.h"
#include "fixtures/sample_enemy01_rooms.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;
using fixtures::run_program;

class En01GrabProcess : public processtest::SampleTreeSuite<> {
 protected:
  // `frames` headless ticks of room `index` with the enemy pass, the grabs
  // and the attacks on; the state dump goes to `state`.
  static ProgramResult run_room(std::uint32_t index, const char* frames, const fs::path& state) {
    return run_in_game({"--frames", frames, "--enemy-ai", "on", "--enemy-grab", "on", "--enemy-attacks", "on", "--room",
                        orvek::room_file_name(index), "--state", state.string()});
  }
  static ProgramResult python(const std::string& script, const std::vector<std::string>& files) {
    std::vector<std::string> args{"-c", "import json, sys\nd = [json.load(open(p)) for p in sys.argv[1:]]\n" + script};
    args.insert(args.end(), files.begin(), files.end());
    return run_program("/usr/bin/python3", args);
  }
};

TEST_F(En01GrabProcess, TheGroupsOfTheEnemy01RoomGrabAndBiteThePlayer) {
  const fs::path first = dir_->path() / "first.json", last = dir_->path() / "last.json";
  const ProgramResult one = run_room(fixtures::kSampleEnemy01Room, "1", first);
  ASSERT_EQ(one.status, 0) << one.err.substr(0, 2000);
  const ProgramResult many = run_room(fixtures::kSampleEnemy01Room, "450", last);
  ASSERT_EQ(many.status, 0) << many.err.substr(0, 2000);
  const ProgramResult json = python(
      "a, b = d\n"
      "stale = [g for g in b['enemy_gaps'] if 'not built yet' in g and g.startswith(('gkEne01', 'en01'))]\n"
      "print(b['hp'] < a['hp'], stale)\n"
      "print(a['hp'], b['hp'])",
      {first.string(), last.string()});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.find('\n') + 1), "True []\n") << json.out;
}

TEST_F(En01GrabProcess, EachCarrierShowsItsOwnGear) {
  const fs::path state = dir_->path() / "gear.json";
  const ProgramResult run = run_room(fixtures::kSampleEnemy01CrawlerRoom, "3", state);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // The bomb and the scope of each carrier in creation order: the type-13
  // carrier's bomb and the type-14 carrier's scope are shown (mdflg bit 0x1
  // clear).
  const ProgramResult json = python(
      "kids = d[0]['enemy_children']\n"
      "print([k['mdflg'] & 1 for k in kids if k['id'] == 36], [k['mdflg'] & 1 for k in kids if k['id'] == 37])",
      {state.string()});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "[0, 1] [1, 0]\n");
}

TEST_F(En01GrabProcess, TwoGroupsOnTheUpperFloorStopTheOthersChase) {
  const fs::path state = dir_->path() / "group.json";
  const ProgramResult run = run_room(fixtures::kSampleEnemy01GroupRoom, "3", state);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = python(
      "mains = sorted((e for e in d[0]['enemies'] if e['identity'] == 1), key=lambda e: e['index'])\n"
      "print([bool(m['work']['flg'] & 0x200000) for m in mains])",
      {state.string()});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "[False, False, True]\n");
}

}  // namespace

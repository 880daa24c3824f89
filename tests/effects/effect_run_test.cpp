// The per-frame effect update through effect-run on the exported sample
// tree, and the state dump's effect keys of orvek-runtime in the same room.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "runtime/process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

const std::string kEffectRun = std::string(ORVEK_BIN_DIR) + "/effect-run";
constexpr const char* kRoom = "RM_0100.RDX";
// The sample room's own effects take the first slots (ids 20, 31, 37, 50,
// 50, 86, 100, then the permanent ground mark 1); requests land after them.
constexpr int kFirstRequestSlot = 8;

class EffectRun : public processtest::SampleTreeSuite<> {
 protected:
  static ProgramResult effect_run(const std::vector<std::string>& args) {
    std::vector<std::string> all{"--data", tree().string(), "--room", kRoom};
    all.insert(all.end(), args.begin(), args.end());
    return fixtures::run_program(kEffectRun, all);
  }
  // The output's lines that start with `prefix`.
  static std::vector<std::string> lines(const std::string& out, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
  }
  static std::string slot_prefix(int tick, int slot) {
    return "t=" + std::to_string(tick) + " slot=" + std::to_string(slot) + " ";
  }
};

TEST_F(EffectRun, TheRoomsReservedEffectsEndInTheirFirstFrame) {
  const ProgramResult run = effect_run({"--ticks", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  struct Slot {
    int slot, id;
  };
  // 31 (slot 1) ends too: the rain's extra work takes its slot in the same tick.
  for (const Slot s : {Slot{2, 37}, Slot{3, 50}, Slot{4, 50}, Slot{5, 86}}) {
    const std::vector<std::string> first = lines(run.out, slot_prefix(1, s.slot));
    ASSERT_EQ(first.size(), 1u) << s.slot << "\n" << run.out;
    EXPECT_NE(first[0].find(" id=" + std::to_string(s.id) + " "), std::string::npos) << first[0];
    EXPECT_NE(first[0].find(" flg=0x00000000 shown=0 "), std::string::npos) << first[0];
  }
  EXPECT_EQ(lines(run.out, "t=2 ").size(), 3u) << run.out;
  // The screen image (slot 0) waits hidden for its command; reserved ids report nothing.
  EXPECT_NE(run.out.find(slot_prefix(2, 0) + "id=20 type=86 mode0=1 ct0=0 flg=0x01000001 "), std::string::npos)
      << run.out;
  // The rain (slot 6) falls on, its streaks in the extra work of slot 1.
  EXPECT_NE(run.out.find(slot_prefix(2, 6) + "id=100 type=0 mode0=1 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(slot_prefix(1, 1) + "id=0 type=0 mode0=0 ct0=0 flg=0x00000002 "), std::string::npos)
      << run.out;
  for (const char* gap : {"gkEff31", "gkEff37", "gkEff50", "gkEff86"})
    EXPECT_EQ(run.out.find(std::string("report ") + gap + "\n"), std::string::npos) << gap;
  // Only the screen image, the rain and the permanent ground mark (slot 7) stay.
  EXPECT_NE(run.out.find(slot_prefix(2, 7) + "id=1 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("end live=3\n"), std::string::npos) << run.out;
}

TEST_F(EffectRun, TheUpdatesEdgeCases) {
  const std::string s7 = std::to_string(kFirstRequestSlot), s8 = std::to_string(kFirstRequestSlot + 1);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> expected;  // substrings of the output
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"id 0 linked: a fresh work takes its offset, one at mode0 1 keeps its place",
       {"--request", "id=0,flg=0x81,flr_no=99,link_slot=0,px=1,py=2,pz=3,lo_set=1,lox=5,loy=6,loz=7", "--request",
        "id=0,flg=0x81,flr_no=99,link_slot=0,px=1,py=2,pz=3,lo_set=1,lox=5,loy=6,loz=7", "--at",
        "1:" + s8 + ":mode0=1"},
       {slot_prefix(1, kFirstRequestSlot) + "id=0 type=0 mode0=1 ",
        slot_prefix(1, kFirstRequestSlot + 1) + "id=0 type=0 mode0=1 ct0=0 flg=0x00000081 shown=0 pos=1,2,3 "},
       {slot_prefix(1, kFirstRequestSlot) + "id=0 type=0 mode0=1 ct0=0 flg=0x00000001 shown=0 pos=1,2,3 "}},
      {"lkflg 6 with index 128 reads no enemy",
       {"--ticks", "2", "--request", "id=4,flg=0x81", "--at", "1:" + s7 + ":lkflg=6", "--at", "1:" + s7 + ":lkno=128"},
       {slot_prefix(2, kFirstRequestSlot) + "id=4 ", "end live=4\n"},
       {"effect:806"}},
      {"id 29 armed switches its wall on the 32nd frame and ends",
       {"--ticks", "33", "--request", "id=29", "--at", "1:" + s7 + ":wall_armed=1", "--at",
        "1:" + s7 + ":wall_index=0"},
       {slot_prefix(31, kFirstRequestSlot) + "id=29 type=0 mode0=0 ct0=31 flg=0x00000001 ",
        slot_prefix(32, kFirstRequestSlot) + "id=29 type=0 mode0=0 ct0=0 flg=0x00000000 ", "end live=3\n"},
       {slot_prefix(33, kFirstRequestSlot), "gkEff029"}},
      {"a pointer link no actor owns is reported and kept",
       {"--ticks", "3", "--request", "id=4,flg=0x81,lkwkp=stray"},
       {slot_prefix(3, kFirstRequestSlot) + "id=4 type=0 mode0=0 ct0=0 flg=0x00000081 ",
        "report effect:806: op->lkwkp ohne ene[]-Platz\n", "end live=4\n"},
       {}},
  };
  for (const Case& c : cases) {
    const ProgramResult run = effect_run(c.args);
    ASSERT_EQ(run.status, 0) << c.name << "\n" << run.err;
    for (const std::string& e : c.expected) EXPECT_NE(run.out.find(e), std::string::npos) << c.name << ": " << e << "\n" << run.out;
    for (const std::string& a : c.absent) EXPECT_EQ(run.out.find(a), std::string::npos) << c.name << ": " << a << "\n" << run.out;
  }
}

// The natively run steps' edge cases, one request each in the sample room.
TEST_F(EffectRun, TheNativeStepsEdgeCases) {
  const auto at = [](int tick, int slot) { return slot_prefix(tick, kFirstRequestSlot + slot); };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> expected;  // substrings of the output
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"369 with ct3 0 and mode1 0: drawn from its second frame, cells 4 to 14, ended at 15",
       {"--ticks", "13", "--request", "id=369,type=0,ct3=0"},
       {at(1, 0) + "id=369 type=0 mode0=1 ct0=0 flg=0x04180001 shown=0 ", at(2, 0) + "id=369 type=0 mode0=2 ",
        at(12, 0) + "id=369 type=0 mode0=2 ct0=0 flg=0x04180001 shown=1 ", at(13, 0) + "id=369 type=0 mode0=2 ct0=0 flg=0x00000000 shown=0 "},
       {at(2, 0) + "id=369 type=0 mode0=2 ct0=0 flg=0x04180001 shown=0 "}},
      {"296 plays its table once and ends on the frame after its last row",
       {"--ticks", "13", "--request", "id=296,type=0"},
       {at(12, 0) + "id=296 type=0 mode0=1 ", at(13, 0) + "id=296 type=0 mode0=1 ct0=0 flg=0x00000000 shown=0 "},
       {}},
      {"126 of type 5 never moves and ends with its table",
       {"--ticks", "16", "--request", "id=126,type=5,py=10"},
       {at(15, 0) + "id=126 type=5 mode0=1 ct0=15 flg=0x04100001 shown=1 pos=0,10,0 ",
        at(16, 0) + "id=126 type=5 mode0=1 ct0=15 flg=0x00000000 shown=0 pos=0,10,0 "},
       {}},
  };
  for (const Case& c : cases) {
    const ProgramResult run = effect_run(c.args);
    ASSERT_EQ(run.status, 0) << c.name << "\n" << run.err;
    for (const std::string& e : c.expected) EXPECT_NE(run.out.find(e), std::string::npos) << c.name << ": " << e << "\n" << run.out;
    for (const std::string& a : c.absent) EXPECT_EQ(run.out.find(a), std::string::npos) << c.name << ": " << a << "\n" << run.out;
  }
  // Children take the slots the room's reserved effects left in their first
  // frame, below their parent: they run from the next tick on.
  const auto of_tick = [&](const ProgramResult& run, int tick, const std::string& what) {
    std::vector<std::string> found;
    for (const std::string& line : lines(run.out, "t=" + std::to_string(tick) + " "))
      if (line.find(what) != std::string::npos) found.push_back(line);
    return found;
  };
  // 181 with sz 3.25: a smoke every 3 frames (ticks 1, 4 and 7), each
  // drifting 0.25 a frame along its heading.
  const ProgramResult smoke = effect_run({"--ticks", "7", "--request", "id=181,type=1,sz=3.25"});
  ASSERT_EQ(smoke.status, 0) << smoke.err;
  const std::vector<std::string> puffs = of_tick(smoke, 7, " id=182 type=0 ");
  ASSERT_EQ(puffs.size(), 3u) << smoke.out;
  EXPECT_NE(puffs[0].find(" pos=0,0,1.5 "), std::string::npos) << puffs[0];
  EXPECT_NE(puffs[1].find(" pos=0,0,0.75 "), std::string::npos) << puffs[1];
  EXPECT_NE(puffs[2].find(" mode0=0 "), std::string::npos) << puffs[2];  // placed, not run yet
  EXPECT_NE(of_tick(smoke, 7, " id=181 ")[0].find(" flg=0x01000001 "), std::string::npos) << smoke.out;
  // 002 of type 0 trails a fading child of type 10 while its ct0 is below
  // 4, one a frame, each starting its table at the parent's ct0.
  const ProgramResult dust = effect_run({"--ticks", "6", "--request", "id=2,type=0"});
  ASSERT_EQ(dust.status, 0) << dust.err;
  const std::vector<std::string> children = of_tick(dust, 5, " id=2 type=10 ");
  ASSERT_EQ(children.size(), 4u) << dust.out;
  for (int k = 0; k < 3; ++k)
    EXPECT_NE(children[static_cast<std::size_t>(k)].find(" ct0=" + std::to_string(k) + " "), std::string::npos)
        << children[static_cast<std::size_t>(k)];
  EXPECT_NE(of_tick(dust, 5, " id=2 type=0 ")[0].find(" ct0=4 "), std::string::npos) << dust.out;
  EXPECT_EQ(of_tick(dust, 6, " id=2 type=10 ").size(), 4u) << "no fifth child: ct0 reached 4\n" << dust.out;

  // 218 starts on a random cell of its row of ten and loops over them.
  const ProgramResult fire = effect_run({"--ticks", "12", "--request", "id=218,type=1"});
  ASSERT_EQ(fire.status, 0) << fire.err;
  std::vector<int> cells;
  for (int tick = 1; tick <= 12; ++tick) {
    const std::vector<std::string> line = lines(fire.out, at(tick, 0));
    ASSERT_EQ(line.size(), 1u) << tick << "\n" << fire.out;
    cells.push_back(std::stoi(line[0].substr(line[0].find(" ct0=") + 5)));
  }
  for (std::size_t k = 1; k < cells.size(); ++k) EXPECT_EQ(cells[k], (cells[0] + int(k)) % 10) << k;
}

TEST_F(EffectRun, BadCallsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* text;
  };
  const Case cases[] = {
      {{"--request", "id=4,nosuchfield=1"}, 2, "effect-run: unknown field: nosuchfield"},
      {{"--at", "1:7"}, 2, "effect-run: --at is tick:slot:field=value"},
      {{"--at", "1:600:mode0=1"}, 1, "Error: --at names a slot outside the effect table"},
      {{"--room", "RM_9999.RDX"}, 1, "Error: "},
      {{"--room", "RM_9.RDX"}, 2, "effect-run: --room names RM_ and four digits with .RDX"},
  };
  for (const Case& c : cases) {
    const ProgramResult run = effect_run(c.args);
    EXPECT_EQ(run.status, c.status) << c.text;
    EXPECT_NE(run.err.find(c.text), std::string::npos) << run.err;
  }
}

// orvek-runtime headless in the room: after the first tick no reserved room
// effect is live, every work started once is counted by id, and two runs
// dump the same bytes.
TEST_F(EffectRun, TheStateDumpListsLiveWorksAndStartsByIdAlike) {
  fixtures::TempDir dir;
  const auto run = [&](const std::string& name) {
    const fs::path state = dir.path() / name;
    const ProgramResult r = run_in_game({"--frames", "3", "--room", kRoom, "--state", state.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return state;
  };
  const fs::path first = run("first.json"), second = run("second.json");
  const ProgramResult same = fixtures::run_program("/usr/bin/cmp", {first.string(), second.string()});
  EXPECT_EQ(same.status, 0) << same.out;

  const ProgramResult reserved =
      fixtures::run_program("/usr/bin/jq", {"-c", "[.effects[] | select(.id == 31 or .id == 37 or .id == 50 or .id == 86)]",
                                            first.string()});
  ASSERT_EQ(reserved.status, 0) << reserved.err;
  EXPECT_EQ(reserved.out, "[]\n");
  const ProgramResult starts = fixtures::run_program("/usr/bin/jq", {"-c", ".effect_starts", first.string()});
  ASSERT_EQ(starts.status, 0) << starts.err;
  EXPECT_EQ(starts.out, "{\"1\":1,\"20\":1,\"31\":1,\"37\":1,\"50\":2,\"86\":1,\"100\":1}\n");
  const ProgramResult shape = fixtures::run_program(
      "/usr/bin/jq", {"-e",
                      ".effects | type == \"array\" and all(.[]; has(\"slot\") and has(\"id\") and has(\"type\") and "
                      "has(\"phase\") and has(\"flg\") and has(\"shown\") and (.pos | length == 3))",
                      first.string()});
  EXPECT_EQ(shape.status, 0) << shape.out << shape.err;
}

// A flare bolt (130, kind 6) shot from the gun range's spawn at its target
// wall, with the world's own projectile hooks: it flies shown four units a
// frame, stops three units short of where it meets the wall (z -85.1), and
// ends after its impact, which asks for the flare's burst (effect 23).
TEST_F(EffectRun, ABoltStopsShortOfTheGunRangesWallAndEnds) {
  const ProgramResult run = fixtures::run_program(
      kEffectRun, {"--data", tree().string(), "--room", "RM_3010.RDX", "--ticks", "26", "--request",
                   "id=130,flg=1,type=6,px=490,py=20,pz=0,lo_set=1,lox=0,loy=0,loz=-4"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> bolt = [&] {
    std::vector<std::string> out;
    for (const std::string& line : lines(run.out, "t="))
      if (line.find(" id=130 ") != std::string::npos) out.push_back(line);
    return out;
  }();
  ASSERT_EQ(bolt.size(), 24u) << run.out;
  for (std::size_t t = 0; t < 21; ++t) {
    EXPECT_NE(bolt[t].find("mode0=1 "), std::string::npos) << bolt[t];
    EXPECT_NE(bolt[t].find(" shown=1 pos=490,20," + std::to_string(-4 * int(t + 1)) + " "), std::string::npos)
        << bolt[t];
  }
  EXPECT_NE(bolt[21].find("mode0=2 ct0=0 flg=0x00000001 shown=0 pos=490,20,-82.1 "), std::string::npos) << bolt[21];
  EXPECT_NE(bolt[23].find("flg=0x00000000"), std::string::npos) << bolt[23];
  // Its burst at the wall: an explosion (23) runs.
  EXPECT_NE(run.out.find(" id=23 type="), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("report gkEff023: not built yet\n"), std::string::npos) << run.out;
}

}  // namespace

namespace {

// The smoke, steam, flame and splash sprites' edge cases, one request each
// in the sample room.
TEST_F(EffectRun, TheAmbientSpritesEdgeCases) {
  const auto at = [](int tick, int slot) { return slot_prefix(tick, kFirstRequestSlot + slot); };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> expected;  // substrings of the output
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"006 of type 1 with flr_no 8 reports and ends in its first frame",
       {"--ticks", "2", "--request", "id=6,type=1,flr_no=8"},
       {at(1, 0) + "id=6 type=1 mode0=0 ct0=0 flg=0x00000000 shown=0 ", "report gkEff006: flr_no ausserhalb uvinfo[8]\n"},
       {at(2, 0)}},
      {"010 of type 0 rises 0.8 a frame through four cells, then drops back",
       {"--ticks", "5", "--request", "id=10,type=0,py=3"},
       {at(1, 0) + "id=10 type=0 mode0=1 ct0=1 flg=0x04100001 shown=1 pos=0,3.8,0 ",
        at(4, 0) + "id=10 type=0 mode0=1 ct0=4 flg=0x04100001 shown=1 pos=0,6.2,0 ",
        at(5, 0) + "id=10 type=0 mode0=1 ct0=1 flg=0x04100001 shown=1 pos=0,3.8,0 "},
       {}},
      {"128 of type 0 shows 47 frames, alpha 188 down to 4",
       {"--ticks", "48", "--request", "id=128,type=0"},
       {at(1, 0) + "id=128 type=0 mode0=1 ct0=0 flg=0x00000001 shown=1 pos=0,0,0 scale=1.1,1 alpha=188",
        at(47, 0) + "id=128 type=0 mode0=1 ct0=0 flg=0x00000001 shown=1 ",
        at(48, 0) + "id=128 type=0 mode0=1 ct0=0 flg=0x00000000 shown=0 "},
       {}},
      {"015 of type 5 runs 32 frames and leaves a type-6 splash",
       {"--ticks", "33", "--request", "id=15,type=5"},
       {at(31, 0) + "id=15 type=5 mode0=1 ct0=7 flg=0x04100001 shown=1 ",
        at(32, 0) + "id=15 type=5 mode0=1 ct0=7 flg=0x00000000 shown=0 ",
        slot_prefix(33, 2) + "id=15 type=6 mode0=1 ct0=1 flg=0x04100001 shown=1 "},  // in the first free slot
                                                                                 // (the screen image holds 0, the
                                                                                 // rain's extra work 1)
       {}},
  };
  for (const Case& c : cases) {
    const ProgramResult run = effect_run(c.args);
    ASSERT_EQ(run.status, 0) << c.name << "\n" << run.err;
    for (const std::string& e : c.expected)
      EXPECT_NE(run.out.find(e), std::string::npos) << c.name << ": " << e << "\n" << run.out;
    for (const std::string& a : c.absent)
      EXPECT_EQ(run.out.find(a), std::string::npos) << c.name << ": " << a << "\n" << run.out;
  }
}

}  // namespace
// RM_3040, the blood room: 60 ticks in, its splats lie on the walls (9 or
// 10), the floor (5 or 6) and the screen (24 or 25), the blob has dropped
// its trail and the emitter its drop; two runs dump the same bytes.
TEST_F(EffectRun, TheBloodRoomsSplatsLieOnItsWallsFloorAndScreen) {
  fixtures::TempDir dir;
  const auto run = [&](const std::string& name) {
    const fs::path state = dir.path() / name;
    const ProgramResult r = run_in_game({"--frames", "60", "--room", "RM_3040.RDX", "--state", state.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return state;
  };
  const fs::path first = run("first.json"), second = run("second.json");
  const ProgramResult same = fixtures::run_program("/usr/bin/cmp", {first.string(), second.string()});
  EXPECT_EQ(same.status, 0) << same.out;
  struct Case {
    const char* what;
    const char* filter;
  };
  const Case cases[] = {
      {"a splat on a wall", "any(.effects[]; .id == 301 and (.phase == 9 or .phase == 10))"},
      {"a splat on the floor", "any(.effects[]; .id == 301 and (.phase == 5 or .phase == 6))"},
      {"a splat on the screen", "any(.effects[]; .id == 301 and (.phase == 24 or .phase == 25))"},
      {"five splats thrown", ".effect_starts[\"301\"] == 5"},
      {"the blob's drops", ".effect_starts[\"372\"] >= 1"},
      {"the emitter's drop", ".effect_starts[\"371\"] >= 1"},
      {"the pieces of blood", ".effect_starts[\"398\"] == 11"},
      {"no routine left unbuilt", "[.. | strings | select(test(\"gkEff(301|303|362|370|371|398).*not built\"))] | length == 0"},
  };
  for (const Case& c : cases) {
    const ProgramResult found = fixtures::run_program("/usr/bin/jq", {"-e", c.filter, first.string()});
    EXPECT_EQ(found.status, 0) << c.what << "\n" << found.out << found.err;
  }
}

// RM_3040 before its blood event (tick 2) and 40 ticks in: the camera and
// the room stand still, so what changed is the blood, red for the most part
// (R > 2 G, PIL), and some of it lies around the screen splat's point that
// the dump gives.
TEST_F(EffectRun, TheBloodRoomsPictureTurnsRedWhereTheBloodLies) {
  fixtures::TempDir dir;
  const auto shot = [&](const std::string& frames, const std::string& name) {
    const fs::path picture = dir.path() / (name + ".bmp"), state = dir.path() / (name + ".json");
    const ProgramResult r = run_in_game({"--frames", frames, "--room", "RM_3040.RDX", "--screenshot", picture.string(),
                                         "--state", state.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return std::pair{picture, state};
  };
  const auto before = shot("2", "before"), after = shot("40", "after");
  constexpr const char* kJudge = R"(
import json, sys
from PIL import Image
a = Image.open(sys.argv[1]).convert('RGB').load()
b = Image.open(sys.argv[2]).convert('RGB').load()
w, h = Image.open(sys.argv[1]).size
changed = [(x, y) for y in range(h) for x in range(w) if a[x, y] != b[x, y]]
red = [p for p in changed if b[p][0] > 2 * b[p][1]]
screen = [e for e in json.load(open(sys.argv[3]))['effects'] if e['id'] == 301 and e['phase'] in (24, 25)]
near = 0
if screen:
    sx, sy = screen[0]['pos'][0], screen[0]['pos'][1]
    near = sum(1 for x, y in changed if abs(x - sx) < 40 and sy - 10 <= y <= sy + 60)
print(len(changed) > 1000, len(red) >= 0.75 * len(changed), len(screen) == 1, near > 50, len(changed), len(red), near)
)";
  const ProgramResult judged = fixtures::run_program(
      processtest::kPython, {"-c", kJudge, before.first.string(), after.first.string(), after.second.string()});
  ASSERT_EQ(judged.status, 0) << judged.err;
  EXPECT_EQ(judged.out.substr(0, 20), "True True True True ") << judged.out;
}

// The spawned sprites' ids run as their own routines for three ticks: none
// is a stand-in (the three children that need their spawner are started by
// the spawners here).
TEST_F(EffectRun, TheSpawnedSpritesRunTheirOwnRoutines) {
  std::vector<std::string> args{"--ticks", "3"};
  const int ids[] = {147, 202, 205, 207, 209, 210, 211, 212, 213, 216, 223, 225, 226, 228, 229, 232, 233,
                     234, 235, 237, 238, 239, 242, 244, 245, 246, 247, 249, 352};
  for (const int id : ids) args.insert(args.end(), {"--request", "id=" + std::to_string(id) + ",flg=1,type=1"});
  const ProgramResult run = effect_run(args);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const int id : ids) {
    const std::string name = "gkEff" + std::to_string(id);
    EXPECT_EQ(run.out.find("report " + name + ": not built yet"), std::string::npos) << name;
  }
  for (const char* child : {"id=203 ", "id=227 ", "id=248 "})
    EXPECT_NE(run.out.find(child), std::string::npos) << child << "\n" << run.out;
}

namespace {

// Every id the effect-id table accepts runs one work for three ticks in the
// sample room: no routine is a stand-in. The few a room cannot ask for on
// their own (a child without its spawner, a piece without the texture group
// its fan patches in, a run without its length) end the run with their own
// text alone, and run given what their producer gives them.
TEST_F(EffectRun, EveryKnownIdRunsItsOwnRoutine) {
  const ProgramResult listed = fixtures::run_program(kEffectRun, {"--list-ids"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::vector<int> known;
  for (const std::string& line : lines(listed.out, "known ")) known.push_back(std::stoi(line.substr(6)));
  ASSERT_GT(known.size(), 380u);

  struct Producer {
    int id;
    const char* error;  // alone
    const char* given;  // the fields its producer sets
  };
  const std::string parent = " without its O_WRK.exp0 parent work (only its original producer creates it)";
  const Producer producers[] = {
      {203, "", ""}, {227, "", ""}, {248, "", ""},
      {221, "gkEff221 without the texture group its producer patches in", ",tex_id=62"},
      {236, "gkEff236 without a run length (lkono 0)", ",lkono=5"},
  };
  // In batches of a hundred, so that the spawners' children find free slots.
  std::string out;
  for (std::size_t first = 0; first < known.size(); first += 100) {
    std::vector<std::string> args{"--ticks", "3"};
    for (std::size_t k = first; k < std::min(known.size(), first + 100); ++k) {
      const Producer* p = nullptr;
      for (const Producer& q : producers)
        if (q.id == known[k]) p = &q;
      if (p && *p->given == '\0') continue;  // started by their spawners
      args.insert(args.end(),
                  {"--request", "id=" + std::to_string(known[k]) + ",flg=1,type=1" + (p ? p->given : "")});
    }
    const ProgramResult run = effect_run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    out += run.out;
  }
  EXPECT_EQ(out.find("not built yet"), std::string::npos) << out;
  for (const char* child : {"id=203 ", "id=227 ", "id=248 ", "id=221 ", "id=236 "})
    EXPECT_NE(out.find(child), std::string::npos) << child;

  for (const Producer& p : producers) {
    const ProgramResult alone = effect_run({"--ticks", "3", "--request", "id=" + std::to_string(p.id) + ",flg=1,type=1"});
    EXPECT_EQ(alone.status, 1) << p.id;
    const std::string text = *p.error ? p.error : "gkEff" + std::to_string(p.id) + parent;
    EXPECT_NE(alone.err.find("Error: " + text), std::string::npos) << alone.err;
  }
}

}  // namespace

// orvek-runtime in the sample disc's combat room (sample_combat_room.h),
// whose room start hands player 1 the handgun: a replay holds aim, fires
// twice and keeps aiming at the two enemy-01 groups ahead (the enemy pass on,
// their attacks off). The state dump, read by Python's json module, counts
// the shots, the attack modes and the hits, and the run's report ends with
// one list of combat gaps. A handgun hit on a family-01 enemy bleeds the
// kind its weapon row names: a splash (5) and a spray of particles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/room_source.h"
#include "fixtures/sample_combat_room.h"
#include "fixtures/sample_enemy03_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(CombatProcess, AimedHandgunFiresTwiceAndHitsInTheCombatRoom) {
  fixtures::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(processtest::export_sample_tree(dir.path()));
  const fs::path tree = dir.path() / "tree";

  fixtures::write_text_file(dir.path() / "replay.txt",
                            "0 keys aim\n40 keys aim attack\n43 keys aim\n60 keys aim attack\n63 keys aim\n");
  const fs::path state = dir.path() / "state.json";
  const ProgramResult run = processtest::run_in_game(
      tree, dir.path() / "user",
      {"--room", orvek::room_file_name(fixtures::kSampleCombatRoom), "--frames", "90", "--enemy-ai", "on",
       "--enemy-attacks", "off", "--replay", (dir.path() / "replay.txt").string(), "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 3000);
  EXPECT_EQ(count_of(run.out + run.err, "Combat gaps: "), 1u) << run.out << run.err.substr(0, 3000);

  const ProgramResult json = processtest::read_state(
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "s, p = d['effect_starts'], d['particles']\n"
      "print(d['combat_shots'] >= 2, d['combat_attacks'] >= 1, d['combat_hits'] >= 1, "
      "s.get('5', 0) >= 1, p['started'] >= 1, "
      "d['combat_shots'], d['combat_attacks'], d['combat_hits'], s.get('5'), p)",
      state);
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 25), "True True True True True ") << json.out << run.err.substr(0, 3000);
}

// The gun range (RM_3010): two shots at the wall ahead start the handgun's
// muzzle flashes (3, two a shot), spark bursts (308), shell casings (0) and
// smoke puffs (2); the room's fire and smoke emitter run from the first
// tick, the emitter's smoke drifting off.
TEST(CombatProcess, ShotsAtTheGunRangeWallStartSparksCasingsSmokeAndFlashes) {
  fixtures::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(processtest::export_sample_tree(dir.path()));
  const fs::path tree = dir.path() / "tree";
  fixtures::write_text_file(dir.path() / "replay.txt",
                            "0 keys aim\n30 keys aim attack\n33 keys aim\n60 keys aim attack\n63 keys aim\n");
  const fs::path state = dir.path() / "state.json";
  const ProgramResult run = processtest::run_in_game(
      tree, dir.path() / "user",
      {"--room", orvek::room_file_name(fixtures::kSampleGunRangeRoom), "--frames", "120", "--replay",
       (dir.path() / "replay.txt").string(), "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 3000);
  const ProgramResult json = processtest::read_state(
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "s = d['effect_starts']\n"
      "live = [e['id'] for e in d['effects']]\n"
      "print(s.get('308', 0) >= 2, s.get('0', 0) >= 2, s.get('2', 0) >= 1, s.get('3', 0) >= 4, "
      "218 in live, 181 in live, 182 in live, s, live)",
      state);
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 35), "True True True True True True True ") << json.out << run.err.substr(0, 3000);
}

// The casings of those shots fall from the gun hand (88 above the floor) at
// most 1 a tick, bounce on the range's floor and come to rest on it: each is
// seen after its second floor contact lying on the floor (its rest height
// 0.1, dipping at most 0.1 below it) in two dumps or more, none sinks below
// the floor, and by tick 260 all have used up their speed and ended.
TEST(CombatProcess, GunRangeCasingsComeToRestOnTheFloor) {
  fixtures::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(processtest::export_sample_tree(dir.path()));
  const fs::path folder = dir.path() / "dumps";
  fs::create_directories(folder);
  std::string control = "0 keys aim\n30 keys aim attack\n33 keys aim\n60 keys aim attack\n63 keys aim\n";
  for (int t = 100; t <= 260; t += 4) control += std::to_string(t) + " dump t" + std::to_string(t) + "\n";
  fixtures::write_text_file(folder / "control.txt", control);
  const ProgramResult run = processtest::run_in_game(
      dir.path() / "tree", dir.path() / "user",
      {"--room", orvek::room_file_name(fixtures::kSampleGunRangeRoom), "--frames", "261", "--control",
       (folder / "control.txt").string(), "--player-ai", "off"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 3000);
  const ProgramResult json = fixtures::run_program(
      processtest::kPython,
      {"-c",
       "import json, sys\n"
       "from collections import Counter\n"
       "rest, low, last = Counter(), [], None\n"
       "for t in range(100, 261, 4):\n"
       "    d = json.load(open('%s/t%d.json' % (sys.argv[1], t)))\n"
       "    casings = [e for e in d['effects'] if e['id'] == 0]\n"
       "    low += [(t, e['pos'][1]) for e in casings if e['pos'][1] < 0]\n"
       "    rest.update(e['slot'] for e in casings if e['ct0'] >= 2 and 0 <= e['pos'][1] <= 0.1001)\n"
       "    last = casings\n"
       "print(sum(n >= 2 for n in rest.values()) >= 2, not low, not last, rest, low, last)\n",
       folder.string()});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 15), "True True True ") << json.out << run.err.substr(0, 3000);
}

// The gun range's fire on screen is a flame, not a filled quad: its
// fire-coloured pixels fill about half their bounding box and narrow from
// the root to the tip. A shot strikes sparks where it meets the wall: a
// small spray of changed pixels above the fire, away from the player.
TEST(CombatProcess, GunRangeFireHasAFlameShapeAndAShotSparksAtTheWall) {
  fixtures::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(processtest::export_sample_tree(dir.path()));
  const fs::path tree = dir.path() / "tree";
  const auto shoot = [&](const std::string& name, const std::string& replay) {
    fixtures::write_text_file(dir.path() / (name + ".txt"), replay);
    const fs::path shot = dir.path() / (name + ".bmp");
    const ProgramResult run = processtest::run_in_game(
        tree, dir.path() / ("user-" + name),
        {"--room", orvek::room_file_name(fixtures::kSampleGunRangeRoom), "--frames", "40", "--replay",
         (dir.path() / (name + ".txt")).string(), "--screenshot", shot.string()});
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 3000);
    return shot;
  };
  const fs::path aimed = shoot("aimed", "0 keys aim\n");
  const fs::path fired = shoot("fired", "0 keys aim\n36 keys aim attack\n38 keys aim\n");
  const ProgramResult check = fixtures::run_program(
      processtest::kPython,
      {"-c",
       "import sys, numpy as np\n"
       "from PIL import Image\n"
       "a, b = (np.asarray(Image.open(p).convert('RGB')).astype(int) for p in sys.argv[1:3])\n"
       "fire = (a[..., 0] > 140) & (a[..., 0] - a[..., 2] > 90)\n"
       "ys, xs = np.nonzero(fire)\n"
       "box = fire[ys.min():ys.max() + 1, xs.min():xs.max() + 1]\n"
       "widths = box.sum(axis=1)\n"
       "q = max(1, len(widths) // 4)\n"
       "fill = box.sum() / box.size\n"
       "changed = np.abs(a - b).sum(axis=2) > 60\n"
       "cy, cx = np.nonzero(changed)\n"
       "spray = len(cx) >= 4 and cy.max() - cy.min() < 40 and cx.max() - cx.min() < 40 and cy.max() < ys.min()\n"
       "print(fire.sum() > 400, 0.3 < fill < 0.75, widths[:q].mean() < 0.5 * widths[-q:].mean(), spray,\n"
       "      fire.sum(), box.shape, round(fill, 3), widths[:q].mean(), widths[-q:].mean(), len(cx),\n"
       "      (cy.min(), cy.max(), cx.min(), cx.max()) if len(cx) else None)\n",
       aimed.string(), fired.string()});
  ASSERT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out.substr(0, 20), "True True True True ") << check.out;
}

// The gun range at tick 60, a shot just fired, drawn with its effects and
// again with the scene draw word's effects bit (16) cleared from tick 1: the
// frames differ where the effects are, and judged from the tables' words
// (tests/runtime/gun_range_effects_judge.py) the fire is warm, the sparks
// at the wall and the smoke beside the fire are brighter than the plain
// frame there.
TEST(CombatProcess, GunRangeEffectsLightTheWallAndWarmTheFire) {
  fixtures::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(processtest::export_sample_tree(dir.path()));
  const auto frame = [&](const std::string& name, const std::string& draw) {
    const fs::path replay = dir.path() / (name + ".txt");
    fixtures::write_text_file(replay, "0 keys aim\n1 draw_flags " + draw +
                                          "\n30 keys aim attack\n33 keys aim\n57 keys aim attack\n60 keys aim\n");
    const fs::path shot = dir.path() / (name + ".bmp");
    const ProgramResult run = processtest::run_in_game(
        dir.path() / "tree", dir.path() / ("user-" + name),
        {"--room", orvek::room_file_name(fixtures::kSampleGunRangeRoom), "--frames", "60", "--replay",
         replay.string(), "--screenshot", shot.string()});
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 3000);
    return shot;
  };
  const fs::path with = frame("with", "0 0x10"), without = frame("without", "0x10 0");
  const ProgramResult judge = fixtures::run_program(
      processtest::kPython,
      {std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/gun_range_effects_judge.py", with.string(), without.string()});
  ASSERT_EQ(judge.status, 0) << judge.err;
  EXPECT_EQ(judge.out.substr(0, 35), "True True True True True True True ") << judge.out;
}

// The combat room (RM_0100) at tick 90, the player's second shot fired at
// tick 87 at the two enemy-01 groups ahead (the enemy pass on, their attacks
// off), drawn with its effects and again in the same run with the world's
// draw word losing its effects bit (0x10) from tick 0 through the control
// line `draw_flags 0x10 0`, which does what a room start clearing that bit
// would. tests/runtime/combat_room_effects_judge.py judges the two frames:
// they differ (ImageMagick's AE), the muzzle flash is brighter over the
// player's dark body and the floor under each enemy darker (their shadows).
TEST(CombatProcess, CombatRoomEffectsFlashAtTheMuzzleAndShadeTheFloorUnderTheEnemies) {
  fixtures::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(processtest::export_sample_tree(dir.path()));
  const auto frame = [&](const std::string& name, const std::string& draw) {
    const fs::path replay = dir.path() / (name + ".txt");
    fixtures::write_text_file(replay, "0 keys aim\n0 draw_flags " + draw +
                                          "\n57 keys aim attack\n60 keys aim\n87 keys aim attack\n90 keys aim\n");
    const fs::path shot = dir.path() / (name + ".bmp");
    const ProgramResult run = processtest::run_in_game(
        dir.path() / "tree", dir.path() / ("user-" + name),
        {"--room", orvek::room_file_name(fixtures::kSampleCombatRoom), "--frames", "90", "--enemy-ai", "on",
         "--enemy-attacks", "off", "--replay", replay.string(), "--screenshot", shot.string()});
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 3000);
    return shot;
  };
  const fs::path with = frame("with", "0 0x10"), without = frame("without", "0x10 0");
  const ProgramResult judge = fixtures::run_program(
      processtest::kPython,
      {std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/combat_room_effects_judge.py", with.string(), without.string()});
  ASSERT_EQ(judge.status, 0) << judge.err;
  EXPECT_EQ(judge.out.substr(0, 35), "True True True True True True True ") << judge.out;
}

// Hits on the crawlers of RM_7020 burst their blood (297), which throws
// particles into the pool and splash sprites (296); the dump counts them.
// (Family 01 never bursts: its hits splash (5) and spray particles
// themselves, see the first test.)
TEST(CombatProcess, HitsOnCrawlersBurstBloodIntoParticlesAndSplashes) {
  fixtures::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(processtest::export_sample_tree(dir.path()));
  std::string replay = "0 keys aim\n";
  for (int t = 30; t < 300; t += 20)
    replay += std::to_string(t) + " keys aim attack\n" + std::to_string(t + 3) + " keys aim\n";
  fixtures::write_text_file(dir.path() / "replay.txt", replay);
  const fs::path state = dir.path() / "state.json";
  const ProgramResult run = processtest::run_in_game(
      dir.path() / "tree", dir.path() / "user",
      {"--room", orvek::room_file_name(fixtures::kSampleEnemy03Room), "--frames", "300", "--enemy-ai", "on",
       "--enemy-attacks", "off", "--replay", (dir.path() / "replay.txt").string(), "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 3000);
  const ProgramResult json = processtest::read_state(
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "s, p = d['effect_starts'], d['particles']\n"
      "print(d['combat_hits'] >= 1, s.get('297', 0) >= 1, s.get('296', 0) >= 1, p['started'] >= 1, "
      "d['combat_hits'], s.get('297'), s.get('296'), p)",
      state);
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, 20), "True True True True ") << json.out << run.err.substr(0, 3000);
}

}  // namespace

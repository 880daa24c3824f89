// Control routes on a kinematic stand-in for player 1: each tick the held
// input turns the angle and moves the position, and the route step steers
// it. The heading and turn rules are judged against Python's math.atan2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "events/event_flags.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "host_support.h"
#include "runtime/control_route.h"
#include "runtime/control_script.h"

namespace {

using namespace orvek;

// At 0x300 (768) per tick, a quarter turn of 0x4000 needs 21 ticks to come within 700 of its goal.
// The step has to stay below 1400, the width of the steering's dead band of 700 to either side; a
// larger one could jump across the band and swing back and forth without settling.
constexpr std::int32_t kTurnRate = 0x300;  // angle units per tick
constexpr float kWalk = 0.5f, kRunning = 1.0f;

// The host's spawn record doubles as the player's pose: place sets it, the route step steers by it
// inside control_tick, and tick writes the moved pose back for the following step.
struct RouteRun {
  std::unique_ptr<Host> host = hosttest::records_host();
  // Keeps the player from coming nearer than this to the point (a wall).
  std::function<void(float&, float&)> wall;
  std::vector<std::int32_t> runs;  // the run flag of every step

  RouteRun() {
    hosttest::enter_sample_room(*host, 0);
    host->control.path = "control.txt";
  }
  Host& h() { return *host; }
  void place(float x, float z, std::uint16_t angle) {
    host->player_spawn.x = x;
    host->player_spawn.z = z;
    host->player_spawn.word = angle;
  }
  // One tick: the lines, the route step, then the stand-in moves by the input.
  void tick(std::uint32_t t) {
    // The control code runs before the move, so the input applied below was chosen from the pose
    // at the start of the tick.
    control_tick(*host, t);
    const ControlInput& in = host->control.input;
    SceneSpawn& p = host->player_spawn;
    runs.push_back(in.run);
    // A positive turn lowers the angle. From angle 0 a turn of 1 gives -768, which the mask below
    // wraps to 64768 (0xFD00).
    const std::int32_t angle = static_cast<std::int32_t>(p.word & 0xFFFF) - in.turn * kTurnRate;
    p.word = static_cast<std::uint32_t>(angle) & 0xFFFF;
    if (in.forward > 0) {
      const double a = (p.word & 0xFFFF) * 6.28318530717958 / 65536.0;
      const float speed = in.run ? kRunning : kWalk;
      p.x -= speed * static_cast<float>(std::sin(a));
      p.z -= speed * static_cast<float>(std::cos(a));
      if (wall) wall(p.x, p.z);
    }
  }
  // Ticks until the route ends or `limit` ticks passed; the ticks taken.
  std::uint32_t walk(std::uint32_t limit = 2000) {
    // Ticks count from 0 again on each call. A result equal to the limit means the route may still
    // be active.
    std::uint32_t t = 0;
    for (; t < limit && host->control.route.active; ++t) tick(t);
    return t;
  }
  const std::string& status() const { return host->control.route.status; }
  float dist_to(float x, float z) const { return std::hypot(host->player_spawn.x - x, host->player_spawn.z - z); }
};

// The C++ side only records: each of the 400 cases becomes one text line with the pose, the target
// and the chosen input, and the Python script recomputes that input from the first five fields.
TEST(ControlRoute, SteeringFollowsTheHeadingRuleOfPython) {
  fixtures::TempDir dir;
  // The fixed seed repeats the same draws, so the case number in a failure message matches the
  // loop's i from run to run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-200.0f, 200.0f);
  std::uniform_int_distribution<int> angle(0, 0xFFFF);
  std::ofstream cases(dir / "cases.txt");
  // Nine significant digits bring a float back unchanged, so Python judges the values the step
  // used and not rounded ones.
  cases.precision(9);
  // One host in the sample room serves every case: each starts from a fresh
  // route and input.
  RouteRun r;
  for (int i = 0; i < 400; ++i) {
    r.h().control.route = ControlRoute{};
    r.h().control.input = ControlInput{};
    // Every fourth case puts the point straight along an axis or close to
    // the 700-unit and 45-degree limits.
    float px = coordinate(random), pz = coordinate(random), tx = coordinate(random), tz = coordinate(random);
    if (i % 4 == 0) tx = px;
    const std::uint16_t a = static_cast<std::uint16_t>(angle(random));
    r.place(px, pz, a);
    run_control_command(r.h(), "goto " + std::to_string(tx) + " " + std::to_string(tz));
    // std::to_string keeps six decimals, so the parsed target can differ slightly from tx and tz.
    // The case file takes the parsed one, which is what the step steers to.
    const float x = r.h().control.route.target.x, z = r.h().control.route.target.z;
    control_route_step(r.h());
    const ControlInput& in = r.h().control.input;
    cases << px << ' ' << pz << ' ' << a << ' ' << x << ' ' << z << ' ' << in.turn << ' ' << in.forward << '\n';
  }
  cases.close();
  // The script shifts the angle difference by 0x8000 so that its sign survives the modulo. With
  // heading 0 and angle 0x4000, turn is 0x4000 and d is -0x4000: turn 1 is wanted, and no forward
  // because d exceeds 0x2000 (45 degrees). Headings round half away from zero. A mismatch within
  // 2.5 of the target is let pass, since a route may already have arrived there.
  const char* script = R"py(
import math, sys
for n, line in enumerate(open(sys.argv[1])):
    px, pz, a, tx, tz, turn_axis, forward = line.split()
    px, pz, tx, tz = (float(v) for v in (px, pz, tx, tz))
    dx, dz = tx - px, tz - pz
    h = math.atan2(-dx, -dz) * 65536 / 6.28318530717958
    heading = int(math.copysign(math.floor(abs(h) + 0.5), h))
    turn = (heading - int(a) + 0x8000) % 0x10000
    d = turn - 0x8000
    want_turn = 0 if abs(d) <= 700 else (-1 if turn > 0x8000 else 1)
    want_forward = 1 if abs(d) <= 0x2000 else 0
    if (want_turn, want_forward) != (int(turn_axis), int(forward)) and math.hypot(dx, dz) > 2.5:
        sys.exit(f"case {n}: {line.strip()} wants turn {want_turn} forward {want_forward} (d {d})")
print("ok")
)py";
  // After -c the case file is sys.argv[1]. sys.exit with a text prints it to stderr and returns
  // status 1, so a failure shows the first case that differs.
  const fixtures::ProgramResult judged = fixtures::run_program("/usr/bin/python3", {"-c", script, (dir / "cases.txt").string()});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
}

TEST(ControlRoute, GotoWalksThereStopsWithinTheRadiusAndRunsItsFollowUp) {
  fixtures::TempDir dir;
  RouteRun r;
  // A dump is written beside the control file, so the path moves into the temporary directory
  // before the route's follow-up can run.
  r.h().control.path = dir / "control.txt";
  r.place(0, 0, 0);
  run_control_command(r.h(), "goto 10 20 stop 1 then dump arrived");
  EXPECT_EQ(r.status(), "moving");
  r.walk();
  EXPECT_EQ(r.status(), "arrived");
  EXPECT_LE(r.dist_to(10, 20), 1.0f);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "arrived.json")) << "the follow-up wrote its dump";
  EXPECT_EQ(r.h().control.input.forward, 0) << "the input is let go";
}

TEST(ControlRoute, ARouteVisitsItsPointsAndRunsExceptNearTheEnd) {
  RouteRun r;
  r.place(0, 0, 0);
  run_control_command(r.h(), "route 0 -20 20 -20 20 0 run");
  // The first point becomes the target at once, which leaves two of the three queued. For the same
  // reason the targets collected below begin with the second point.
  ASSERT_EQ(r.h().control.route.queue.size(), 2u);
  std::vector<std::pair<float, float>> targets;
  std::vector<float> switch_distances;
  for (std::uint32_t t = 0; t < 2000 && r.h().control.route.active; ++t) {
    // What the step sees: the distances before the stand-in moves.
    const ControlRoutePoint before = r.h().control.route.target;
    const float distance = r.dist_to(before.x, before.z);
    const bool last_leg = r.h().control.route.queue.empty();
    r.tick(t);
    const ControlRoutePoint after = r.h().control.route.target;
    if (after.x != before.x || after.z != before.z) {
      targets.emplace_back(after.x, after.z);
      switch_distances.push_back(distance);
    }
    if (last_leg && distance < 3.0f) {
      EXPECT_EQ(r.h().control.input.run, 0) << "no running within 3.0 of the end, tick " << t;
    }
  }
  EXPECT_EQ(r.status(), "arrived");
  EXPECT_EQ(targets, (std::vector<std::pair<float, float>>{{20, -20}, {20, 0}}));
  for (const float d : switch_distances) EXPECT_LE(d, 3.0f);
  EXPECT_LE(r.dist_to(20, 0), 2.5f);
  EXPECT_TRUE(std::count(r.runs.begin(), r.runs.end(), 1) > 10) << "it ran on the way";
}

TEST(ControlRoute, FaceOnlyTurns) {
  RouteRun r;
  r.place(5, 5, 0x4000);
  run_control_command(r.h(), "face 5 -50");
  r.walk();
  EXPECT_EQ(r.status(), "arrived");
  EXPECT_EQ(r.h().player_spawn.x, 5.0f);
  EXPECT_EQ(r.h().player_spawn.z, 5.0f);
  // Reading the low 16 bits as signed turns an angle just below a full turn into a small negative
  // error: 65500 becomes -36. From 0x4000, 21 turns of 768 end at 256.
  const std::int32_t error = static_cast<std::int16_t>(static_cast<std::uint16_t>(r.h().player_spawn.word));
  EXPECT_LE(std::abs(error), 700) << "facing -z is angle 0";
}

TEST(ControlRoute, AWallEndsTheRouteNearOrStalled) {
  const struct {
    const char* line;
    const char* status;
    std::uint32_t most_ticks;
  } cases[] = {
      {"goto 0 -30 stop 1 near 2 then tick", "arrived_near", 120},
      {"goto 0 -30 stop 1 then tick", "stalled", 200},
  };
  for (const auto& c : cases) {
    RouteRun r;
    r.place(0, 0, 0);
    // The route walks towards -z, so max stops it at -28.5. That is outside the stop radius of 1
    // but inside the near radius of 2, which alone decides between the two statuses. The wall is
    // reached after 57 walking ticks, and 46 steps without progress then make a stall, about 104
    // in all.
    r.wall = [](float&, float& z) { z = std::max(z, -28.5f); };  // 1.5 from the point
    run_control_command(r.h(), c.line);
    testing::internal::CaptureStderr();
    const std::uint32_t ticks = r.walk();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status(), c.status) << c.line;
    EXPECT_LT(ticks, c.most_ticks) << c.line;
    // The comparison works both ways: the stalled route must report its place and its dropped
    // follow-up, and the near arrival must not.
    EXPECT_EQ(err.find("Control: route stalled at 0 -28.5, then dropped\n") != std::string::npos,
              std::string(c.status) == "stalled")
        << err;
  }
}

TEST(ControlRoute, FortySixStepsWithoutProgressStall) {
  RouteRun r;
  r.place(0, 0, 0);
  run_control_command(r.h(), "goto 0 -30");
  r.wall = [](float&, float& z) { z = 0; };  // it cannot move at all
  std::uint32_t steps = 0;
  // The cap of 100 ends the loop even if no stall is ever declared. The tick that ends the route
  // is counted too.
  for (; r.h().control.route.active && steps < 100; ++steps) r.tick(steps);
  EXPECT_EQ(r.status(), "stalled");
  EXPECT_EQ(steps, 47u) << "one step sets the best distance, 46 more pass without progress";
}

TEST(ControlRoute, HoldsAndInterruptions) {
  // The same event flag gives two results by its timing: set before the route it delays the start,
  // set after the first step it ends the route. A hold keeps the route active and its status
  // moving, while an interruption clears both the route and its follow-up.
  const struct {
    const char* name;
    std::function<void(Host&)> before;  // before the route starts
    std::function<void(Host&)> during;  // after its first step
    bool active;
    const char* status;
  } cases[] = {
      {"an event running at the start holds it", [](Host& h) { h.event_vm->flags.word0(kStFlg) |= 4; }, nullptr,
       true, "moving"},
      {"an event starting under it interrupts", nullptr, [](Host& h) { h.event_vm->flags.word0(kStFlg) |= 4; },
       false, "interrupted"},
      {"the debug menu holds", nullptr, [](Host& h) { h.debug_menu->toggle(); }, true, "moving"},
      {"the status screen holds", nullptr, [](Host& h) { h.status_screen.open = 1; }, true, "moving"},
      {"leaving play holds", nullptr, [](Host& h) { h.main_menu->screen = 0; }, true, "moving"},
      {"another room interrupts", nullptr, [](Host& h) { h.room_index = 5; }, false, "interrupted"},
      {"a door interrupts", nullptr, [](Host& h) { h.door_active = true; }, false, "interrupted"},
      {"keys cancel", nullptr, [](Host& h) { run_control_command(h, "keys"); }, false, "cancelled"},
  };
  for (const auto& c : cases) {
    RouteRun r;
    r.place(0, 0, 0);
    if (c.before) c.before(r.h());
    run_control_command(r.h(), "goto 0 -30 then tick");
    r.tick(0);
    if (c.during) c.during(r.h());
    const float z = r.h().player_spawn.z;
    for (std::uint32_t t = 1; t < 20; ++t) r.tick(t);
    EXPECT_EQ(r.h().control.route.active, c.active) << c.name;
    EXPECT_EQ(r.status(), c.status) << c.name;
    EXPECT_EQ(r.h().player_spawn.z, z) << c.name << ": no walking";
    // These two lines are implications: a held route must still have its follow-up, and an ended
    // one must have lost it so that it cannot run later.
    EXPECT_TRUE(!c.active || r.h().control.route.then_command == "tick") << c.name;
    EXPECT_TRUE(c.active || r.h().control.route.then_command.empty()) << c.name;
  }
  // The event that held the route ends: it walks.
  RouteRun r;
  r.place(0, 0, 0);
  r.h().event_vm->flags.word0(kStFlg) |= 4;
  run_control_command(r.h(), "goto 0 -30");
  r.tick(0);
  r.h().event_vm->flags.word0(kStFlg) &= ~4u;
  r.walk();
  EXPECT_EQ(r.status(), "arrived");
}

TEST(ControlRoute, DangerActsOnTheChangeFromNoneToOne) {
  RouteRun r;
  r.place(0, 0, 0);
  WorldEntity& enemy = r.h().world->entity(kEntityCharacter, 3);
  enemy.hp = 10;
  enemy.has_enemy_work = 1;
  enemy.position = {5, 0, 0};
  run_control_command(r.h(), "goto 0 -60 danger 10");
  for (std::uint32_t t = 0; t < 5; ++t) {
    check_route_danger(r.h());
    r.tick(t);
  }
  EXPECT_TRUE(r.h().control.route.active) << "an enemy in range from the start does not stop it";
  // Out of range, the enemy resets danger_seen. Without this check in between, the approach below
  // would not count as a change and the route would go on.
  enemy.position = {50, 0, 0};
  check_route_danger(r.h());
  EXPECT_EQ(r.h().control.route.danger_seen, 0);
  // The player has walked since the start, so the enemy is placed relative to the present
  // position, 3 units away and well within 10.
  enemy.position = {r.h().player_spawn.x + 3, 0, r.h().player_spawn.z};
  check_route_danger(r.h());
  EXPECT_FALSE(r.h().control.route.active);
  EXPECT_EQ(r.status(), "danger");
  EXPECT_EQ(r.h().control.input.forward, 0);
}

}  // namespace

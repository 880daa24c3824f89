// Environment actions on recording services: stair cycles and their last
// frames, the turn that a facing within tolerance skips, the drop into
// water with its splashes, the ladders' rungs, and the status bits of
// missing services.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "effects/effect_request.h"
#include "fixtures/run_program.h"
#include "player/env_action.h"
#include "player/player_action.h"

namespace {

using namespace orvek;

// Services that record what the action asks for. Floors lie 8 apart (floor
// f at height 8f); every motion has 24 frames and its root rises by `rise`
// and goes 4 forward over a cycle; node positions are the action's own.
struct Services {
  EnvActionState* state = nullptr;
  std::map<std::int32_t, std::uint32_t> frames;
  float rise = 8.0f;
  float heights[32] = {};
  bool water = false;
  float surface = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> poses;  // motion, frame index
  std::vector<EF> effects;
  std::vector<std::pair<std::int32_t, std::int32_t>> sounds;  // id, kind
  std::vector<std::pair<std::int32_t, std::int32_t>> vibrations;
  int finishes = 0, turns = 0;

  Services() {
    for (int i = 0; i < 32; ++i) heights[i] = 8.0f * static_cast<float>(i - 2);
  }

  static Services& of(void* c) { return *static_cast<Services*>(c); }

  EnvActionContext context(bool with_frames = true) {
    EnvActionContext c;
    c.context = this;
    c.floor_heights = heights;
    EnvActionCallbacks& k = c.callbacks;
    k.motion_frame_position = [](void* c, std::uint32_t motion, std::int32_t frame, NJS_VECTOR* out) {
      const Services& s = of(c);
      const auto n = s.frames.count(static_cast<std::int32_t>(motion)) ? s.frames.at(static_cast<std::int32_t>(motion)) : 24u;
      const float t = static_cast<float>(frame >> 16) / static_cast<float>(n - 1);
      *out = {0.0f, s.rise * t, -4.0f * t};
      return true;
    };
    if (with_frames)
      k.motion_frames = [](void* c, std::uint32_t motion) {
        const Services& s = of(c);
        const auto it = s.frames.find(static_cast<std::int32_t>(motion));
        return it == s.frames.end() ? 24u : it->second;
      };
    k.node_position_copy = [](void* c, std::int32_t) {
      const EnvActionState& a = *of(c).state;
      return NJS_VECTOR{a.x, a.y, a.z};
    };
    k.set_motion = [](void* c, std::uint32_t motion, std::int32_t frame, std::uint32_t, std::int32_t* blend,
                      std::int32_t) {
      of(c).poses.emplace_back(static_cast<std::int32_t>(motion), frame >> 16);
      if (*blend > 0) --*blend;
      return *blend;
    };
    k.floor_attribute = [](void*, std::int32_t, float, float, bool) { return 77u; };
    k.motion_sound = [](void* c, std::int32_t se, std::int32_t kind, bool) { of(c).sounds.emplace_back(se, kind); };
    k.check_water = [](void* c, const NJS_VECTOR*, float* value) {
      *value = of(c).surface;
      return of(c).water;
    };
    k.set_effect = [](void* c, const void* request) { of(c).effects.push_back(*static_cast<const EF*>(request)); };
    k.vibrate = [](void* c, std::int32_t channel, std::int32_t pattern) { of(c).vibrations.emplace_back(channel, pattern); };
    k.env_entry_flag = [](void* c, bool) { ++of(c).finishes; };
    k.mark_flags = [](void* c) { ++of(c).turns; };
    k.floor_level = [](void*, float y) { return static_cast<std::int32_t>(std::floor(y / 8.0f + 0.01f)); };
    return c;
  }
};

EnvActionEntry area(std::uint8_t step_code, std::uint8_t direction = 0, float top = 0.0f) {
  EnvActionEntry a;
  a.flags = 1;
  a.type = 1;
  a.x0 = -5.0f;
  a.z0 = -20.0f;
  a.width = 10.0f;
  a.depth = 20.0f;
  a.top = top;
  a.step_code = step_code;
  a.direction = direction;
  return a;
}

// Runs the action to its end (at most 400 ticks); the number of ticks.
int run(EnvActionState& state, const EnvActionContext& context) {
  int ticks = 0;
  while (ticks < 400 && env_action_step(state, context) == 1) ++ticks;
  return ticks;
}

// The frame indices posed for a motion, split into cycles at each return to
// frame 0.
std::vector<std::vector<std::int32_t>> cycles_of(const Services& s, std::int32_t motion) {
  std::vector<std::vector<std::int32_t>> out;
  for (const auto& [m, f] : s.poses) {
    if (m != motion) continue;
    if (out.empty() || f == 0) out.emplace_back();
    out.back().push_back(f);
  }
  return out;
}

TEST(EnvAction, StairsUpCyclesAndFinish) {
  struct Case {
    std::uint8_t code;
    std::int32_t motion;
    std::size_t cycles;
    std::int32_t last_posed;  // of the final cycle: the table's frame less one
    float top;
  };
  // Character 0 below danger 2: a multiple of 4 ends at frame 19, others at 6.
  for (const Case c : {Case{8, 35, 2, 18, 16.0f}, Case{6, 31, 2, 5, 8.0f}, Case{12, 35, 3, 18, 24.0f}}) {
    Services s;
    EnvActionState a;
    s.state = &a;
    const EnvActionEntry block = area(c.code);
    ASSERT_EQ(env_action_begin(&a, &block, 14, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0), 1);
    EXPECT_EQ(a.stflg, 0x80010010u);
    EXPECT_EQ(a.flg, 0x10400u);
    EXPECT_EQ(a.status_flags, 0x4u);
    const EnvActionContext context = s.context();
    run(a, context);
    EXPECT_EQ(a.active, 0);
    const auto cycles = cycles_of(s, c.motion);
    ASSERT_EQ(cycles.size(), c.cycles) << int{c.code};
    // A cycle ends when its last frame comes up: the root moves and frame 0
    // is posed in its place.
    EXPECT_EQ(cycles.front().back(), 22) << int{c.code};
    EXPECT_EQ(cycles.back().back(), c.last_posed) << int{c.code};
    EXPECT_EQ(a.top_height, c.top);
    EXPECT_EQ(a.y, c.top);
    // The walk from its entry frame for 10 ticks, then the stand motion.
    const std::int32_t walk = pl_mtn_act_at(0, 0, kRowWalk), stand = pl_mtn_act_at(0, 0, kRowStand);
    std::vector<std::int32_t> walked;
    for (const auto& [m, f] : s.poses)
      if (m == walk) walked.push_back(f);
    ASSERT_EQ(walked.size(), 10u);
    EXPECT_EQ(walked.front(), 15);
    EXPECT_EQ(s.poses.back().first, stand);
    EXPECT_EQ(a.hokan_rate, 0xC000);
    EXPECT_EQ(a.stflg & 0x80010010u, 0u);
    EXPECT_EQ(a.flg & 0x118u, 0x118u);
    EXPECT_EQ(s.finishes, 1);
    EXPECT_EQ(s.turns, 1);
    // Footsteps on the stair frames (21 and 8) of every full cycle, plus the
    // step onto the top.
    EXPECT_FALSE(s.sounds.empty());
    for (const auto& [id, kind] : s.sounds) EXPECT_EQ(id, 77);
  }
}

TEST(EnvAction, TurnOnlyBeyondTheTolerance) {
  struct Case {
    std::int32_t angle;
    int turning_ticks;  // ticks before the climb's motion is first posed, after the first
  };
  for (const Case c : {Case{0, 1}, Case{1309, 1}, Case{-1309 & 0xFFFF, 1}, Case{1310, 2}, Case{5000, 4},
                       Case{-5000 & 0xFFFF, 4}}) {
    Services s;
    EnvActionState a;
    s.state = &a;
    const EnvActionEntry block = area(8);
    env_action_begin(&a, &block, 14, 0.0f, 0.0f, 0.0f, c.angle, 0, 0, 0);
    const EnvActionContext context = s.context();
    int tick = 0;
    while (a.mtn_no != 35 && tick < 20) {
      env_action_step(a, context);
      ++tick;
    }
    EXPECT_EQ(tick, c.turning_ticks + 1) << c.angle;
    EXPECT_EQ(a.angle_y, 0) << c.angle;
    EXPECT_EQ(a.persistent & 0x1u, 0x1u);
  }
}

TEST(EnvAction, LedgeDropIntoWaterSplashesOnce) {
  Services s;
  s.water = true;
  s.surface = -6.5f;
  EnvActionState a;
  s.state = &a;
  a.status_flags = 0x40;  // in water
  EnvActionEntry block = area(0);
  block.type = 2;
  env_action_begin(&a, &block, 17, 0.0f, 1.0f, 0.0f, 0x3000, 0, 0, 0);
  EXPECT_EQ(a.status_flags & 0x4u, 0u);  // the drop does not mark the player held at begin
  EXPECT_EQ(a.stflg, 0x80010020u);
  const EnvActionContext context = s.context();
  run(a, context);
  EXPECT_EQ(a.active, 0);
  EXPECT_EQ(a.angle_y, 0x4000);  // the nearest quarter turn
  EXPECT_EQ(a.y, -8.0f);         // 9 down, snapped to the floor below
  EXPECT_TRUE(a.status & kEnvStatusWater);
  ASSERT_EQ(s.vibrations.size(), 1u);
  EXPECT_EQ(s.vibrations[0], (std::pair<std::int32_t, std::int32_t>{0, 7}));
  int ripples = 0, splashes = 0, landings = 0;
  for (const EF& e : s.effects) {
    if (e.id == 108) {
      ++ripples;
      EXPECT_EQ(e.lkono, 15);
    }
    if (e.id == 11) {
      ++splashes;
      EXPECT_EQ(e.py, -6.5f);
      EXPECT_EQ(e.sx, 3.0f);
    }
  }
  for (const auto& [id, kind] : s.sounds)
    if (id == 522) {
      ++landings;
      EXPECT_EQ(kind, 3);
    }
  EXPECT_EQ(ripples, 1);
  EXPECT_EQ(splashes, 6);
  EXPECT_EQ(landings, 1);
}

TEST(EnvAction, LadderUpClimbsItsRungs) {
  Services s;
  EnvActionState a;
  s.state = &a;
  const EnvActionEntry block = area(10, 1, 4.0f);
  env_action_begin(&a, &block, 20, 0.0f, 4.0f, 0.0f, 0x4000, 1, 0, 0);
  const EnvActionContext context = s.context();
  run(a, context);
  EXPECT_EQ(a.active, 0);
  EXPECT_EQ(a.target_angle, 0xC000);  // direction 1 faces -90 degrees
  // 10 / 2 - 2 rungs of motion 63 between the start and the top motions.
  EXPECT_EQ(cycles_of(s, 62).size(), 1u);
  EXPECT_EQ(cycles_of(s, 63).size(), 3u);
  EXPECT_EQ(cycles_of(s, 64).size(), 1u);
  EXPECT_EQ(a.y, 40.0f);  // area top + 4 x step code (44), snapped to its floor
  EXPECT_EQ(s.finishes, 1);
}

TEST(EnvAction, StatusBitsAndEnds) {
  // A mode outside the six ends on its first step.
  {
    Services s;
    EnvActionState a;
    s.state = &a;
    const EnvActionEntry block = area(8);
    env_action_begin(&a, &block, 18, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(env_action_step(a, s.context()), 0);
    EXPECT_EQ(a.active, 0);
    EXPECT_EQ(env_action_step(a, s.context()), 0);
  }
  // Without a frame count the action keeps running without a pose.
  {
    Services s;
    EnvActionState a;
    s.state = &a;
    const EnvActionEntry block = area(8);
    env_action_begin(&a, &block, 14, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(env_action_step(a, s.context(false)), 1);
    EXPECT_EQ(a.active, 1);
    EXPECT_TRUE(a.status & kEnvStatusNoFrames);
    EXPECT_TRUE(s.poses.empty());
    EXPECT_TRUE(a.status & kEnvStatusNoPose);
  }
  // Missing pose and turn services set their bits; no state or area: 0.
  {
    Services s;
    EnvActionState a;
    s.state = &a;
    const EnvActionEntry block = area(8);
    env_action_begin(&a, &block, 15, 0, 16.0f, 0, 0, 2, 0, 0);
    EnvActionContext c = s.context();
    c.callbacks.set_motion = nullptr;
    c.callbacks.mark_flags = nullptr;
    EXPECT_EQ(env_action_step(a, c), 1);
    EXPECT_TRUE(a.status & kEnvStatusNoPose);
    EXPECT_TRUE(a.status & kEnvStatusNoTurnNote);
    EXPECT_EQ(env_action_begin(nullptr, &block, 14, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(env_action_begin(&a, nullptr, 14, 0, 0, 0, 0, 0, 0, 0), 0);
  }
  // A floor outside the height table leaves the height alone.
  {
    Services s;
    EnvActionState a;
    s.state = &a;
    EnvActionEntry block = area(0);
    block.type = 2;
    env_action_begin(&a, &block, 16, 0, 300.0f, 0, 0, 0, 0, 0);
    run(a, s.context());
    EXPECT_EQ(a.active, 0);
    EXPECT_EQ(a.y, 309.0f);
  }
}

}  // namespace

namespace {

// Foot anchoring: the leg chain's end, walked with the console's matrix
// operations from the position and angles, is compared with the foot's
// world position; numpy walks the same chain with its own matrices.
struct LegNodes {
  static bool transform(void*, std::uint32_t node, NJS_VECTOR* p, std::int32_t* a) {
    if (node == 99) return false;
    const float n = static_cast<float>(node);
    *p = {0.1f * n, 1.0f - 0.05f * n, 0.2f - 0.01f * n};
    a[0] = static_cast<std::int32_t>(node * 1000);
    a[1] = static_cast<std::int32_t>(node * 700) - 5000;
    a[2] = static_cast<std::int32_t>(node * 300);
    return true;
  }
  static NJS_VECTOR foot(void*, std::int32_t) { return {1.5f, 0.25f, -2.0f}; }
};

const char* const kLegJudge = R"(
import sys
import numpy as np
f = np.float32
unit = f(9.58738019e-5)
table = [np.sin(f(i) * unit, dtype=np.float32) for i in range(16384)]
def sin(a):
    a &= 0xFFFF; q = a & 0x3FFF
    v = table[16383 - q if a & 0x4000 else q]
    return float(-v if a & 0x8000 else v)
def cos(a):
    a &= 0xFFFF; q = a & 0x3FFF
    v = table[q if a & 0x4000 else 16383 - q]
    return float(-v if ((a >> 14) ^ (a >> 15)) & 1 else v)
def rx(a):
    s, c = sin(a), cos(a); return np.array([[1,0,0,0],[0,c,s,0],[0,-s,c,0],[0,0,0,1]])
def ry(a):
    s, c = sin(a), cos(a); return np.array([[c,0,-s,0],[0,1,0,0],[s,0,c,0],[0,0,0,1]])
def rz(a):
    s, c = sin(a), cos(a); return np.array([[c,s,0,0],[-s,c,0,0],[0,0,1,0],[0,0,0,1]])
def tr(x, y, z):
    m = np.eye(4); m[3, :3] = (x, y, z); return m
for line in sys.stdin.read().strip().split('\n'):
    x, y, z, ax, ay, az, leg, lift = [float(v) for v in line.split()]
    m = rz(int(az)) @ ry(int(ay)) @ rx(int(ax)) @ tr(x, y, z)
    for n in ([0, 1, 14, 15, 16, 17], [0, 1, 18, 19, 20, 21])[int(leg)]:
        p = (0.1 * n, 1.0 - 0.05 * n, 0.2 - 0.01 * n)
        m = rz(n * 300) @ ry(n * 700 - 5000) @ rx(n * 1000) @ tr(*p) @ m
    end = m[3, :3]
    foot = (1.5, 0.25, -2.0)
    print('%.5f %.5f %.5f' % (x - (end[0] - foot[0]), y - (end[1] - foot[1]) if lift else y, z - (end[2] - foot[2])))
)";

TEST(EnvAction, FootAnchoringAgainstNumpy) {
  struct Case {
    float x, y, z;
    std::int32_t ax, ay, az;
    std::uint32_t flg;
  };
  const Case cases[] = {{0, 0, 0, 0, 0, 0, 0x40000},           {3, 1, -2, 0, 0x4000, 0, 0x40000},
                        {-5, 2, 7, 1200, 0x9000, -800, 0xC0000}, {1, -1, 1, 0, 0x2000, 0, 0x8040000},
                        {2, 3, 4, -3000, 0xF000, 2500, 0x80C0000}};
  std::string input;
  std::vector<std::array<float, 3>> got;
  for (const Case& c : cases) {
    std::uint32_t flg = c.flg;
    float x = c.x, y = c.y, z = c.z;
    const EnvFixContext fix{nullptr, &LegNodes::transform, &LegNodes::foot, nullptr};
    ASSERT_EQ(env_action_fix_position(fix, flg, x, y, z, c.ax, c.ay, c.az), 1);
    got.push_back({x, y, z});
    char line[160];
    std::snprintf(line, sizeof line, "%.9g %.9g %.9g %d %d %d %d %d\n", c.x, c.y, c.z, c.ax, c.ay, c.az,
                  (c.flg & 0x80000) ? 1 : 0, (c.flg & 0x8000000) ? 1 : 0);
    input += line;
  }
  const fixtures::ProgramResult reference =
      fixtures::run_program("/bin/sh", {"-c", "printf '%s' \"$1\" | /usr/bin/python3 -c \"$2\"", "sh", input, kLegJudge});
  ASSERT_EQ(reference.status, 0) << reference.err;
  std::istringstream want(reference.out);
  for (const auto& g : got) {
    float x, y, z;
    ASSERT_TRUE(want >> x >> y >> z);
    EXPECT_NEAR(g[0], x, 1e-4f);
    EXPECT_NEAR(g[1], y, 1e-4f);
    EXPECT_NEAR(g[2], z, 1e-4f);
  }
  // A node without a transform fails the fix and leaves the place alone.
  std::uint32_t flg = 0x40000;
  float x = 1, y = 2, z = 3;
  const EnvFixContext broken{nullptr, [](void*, std::uint32_t, NJS_VECTOR*, std::int32_t*) { return false; },
                             &LegNodes::foot, nullptr};
  EXPECT_EQ(env_action_fix_position(broken, flg, x, y, z, 0, 0, 0), 0);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(z, 3.0f);
}

}  // namespace

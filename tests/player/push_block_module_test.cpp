// The push-block module: the walls and climb areas each block type builds,
// the hand-back of wall marks, the push's phases as a trace (turn, lean in,
// push with its signals, let go, end), and a touched block moved by the push
// until the face ahead is blocked.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/run_program.h"
#include "player/player_action.h"
#include "player/push_block_collision.h"
#include "player/push_block_module.h"

namespace {

using namespace orvek;

std::vector<std::pair<std::int32_t, std::int32_t>> g_requests;  // (kind or -1 for a sound, value)

PushBlockHost recording_host() {
  PushBlockHost host;
  host.request_room_se = [](World*, std::int32_t n) { g_requests.emplace_back(-1, n); };
  host.queue_host_request = [](World*, std::int32_t kind, std::int32_t value) { g_requests.emplace_back(kind, value); };
  return host;
}

std::array<float, 32> levels() {
  std::array<float, 32> out{};
  for (int i = 3; i < 32; ++i) out[i] = 8.0f * static_cast<float>(i - 2);  // level L at 8L
  return out;
}

PushBlockModule module_of(std::vector<PushBlockItem> items, PushBlockHost host = recording_host()) {
  const std::array<float, 32> heights = levels();
  return PushBlockModule(20.0f, heights, items, nullptr, host);
}

TEST(PushBlockModule, WallsAndAreasByType) {
  for (std::int32_t type = 0; type < 8; ++type) {
    SCOPED_TRACE(type);
    PushBlockModule m = module_of({{9, kBlockActive, type, 3, 0, 10.0f, 0.0f, 20.0f}});
    m.step_blocks(0, -1, 0);
    const bool climbable = type == 0 || type == 6;
    const std::vector<CompactWall>& walls = m.compact_block_walls();
    ASSERT_EQ(walls.size(), climbable ? 2u : 1u);
    const PushBlock& b = m.blocks()[0];
    EXPECT_EQ(b.flags & 0x102000u, 0x102000u);
    EXPECT_EQ(b.derived & 0x8u, 0x8u);
    const CompactWall& box = walls[0];
    EXPECT_EQ(box.flags, 0x81);
    EXPECT_EQ(box.shape, 0);
    EXPECT_EQ(box.attribute & ~0x3C0000u, 0x10002u);
    EXPECT_EQ(box.x, 10.0f - b.half_width);
    EXPECT_EQ(box.z, 20.0f - b.half_depth);
    EXPECT_EQ(box.width, 2 * b.half_width);
    EXPECT_EQ(box.height, b.height);
    EXPECT_EQ(box.tags[3], 9);
    EXPECT_EQ(m.stair_areas().size(), climbable ? 2u : 0u);
    EXPECT_EQ(m.push_areas().size(), climbable ? 1u : 0u);
    if (!climbable) continue;
    // The top level is the highest at most 9 above the base: level 1 (8).
    EXPECT_EQ(walls[1].shape, 7);
    EXPECT_EQ(walls[1].floor, 1);
    EXPECT_EQ(walls[1].y, 8.0f);
    EXPECT_EQ(walls[1].height, -1.0f);
    EXPECT_EQ(m.stair_areas()[0].tags[0], 0);
    EXPECT_EQ(m.stair_areas()[1].tags[0], 1);
    const CompactWall area = m.push_areas()[0];
    EXPECT_EQ(area.x, 10.0f - 4.5f - 4.0f);
    EXPECT_EQ(area.width, 9.0f + 8.0f);
    EXPECT_EQ(area.tags[0], 3);
  }
  // Walls marked as existing are not built; blocks switched off are skipped.
  PushBlockModule m = module_of({{1, kBlockActive | kBlockWallsExist, 1, 0, 0, 0, 0, 0}, {2, 0, 1, 0, 0, 0, 0, 0}});
  m.step_blocks(0, -1, 0);
  EXPECT_TRUE(m.compact_block_walls().empty());
}

TEST(PushBlockModule, WallMarksAndAreaFlags) {
  PushBlockModule m = module_of({{9, kBlockActive, 0, 0, 0, 0, 0, 0}});
  m.step_blocks(0, -1, 0);
  std::vector<CollisionWall> walls(5);
  walls[3].attribute = 0x1234;
  walls[4].attribute = 0x20000;
  m.take_wall_flags(walls, 3);
  EXPECT_EQ(m.compact_block_walls()[0].attribute, 0x1234u);
  EXPECT_EQ(m.compact_block_walls()[1].attribute, 0x20000u);
  try {
    m.take_wall_flags(walls, 4);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "player wall pass lost gkObj001 entries");
  }
  EXPECT_TRUE(m.set_area_flags(1, 0x400000, 0x1));
  EXPECT_EQ(m.stair_areas()[1].attribute, 0x400000u);
  EXPECT_FALSE(m.set_area_flags(2, 1, 0));
  // Without the mode's bit 0x4, or with the event flag 0x40000000, nothing moves.
  PushBlockModule idle = module_of({{9, kBlockActive, 0, 0, 0, 0, 0, 0}});
  idle.set_push_mode(1);
  idle.step_blocks(0, -1, 0);
  EXPECT_TRUE(idle.compact_block_walls().empty());
  idle.set_push_mode(5);
  idle.step_blocks(0x40000000u, -1, 0);
  EXPECT_TRUE(idle.compact_block_walls().empty());
}

// One line per step: phase, motion, posed frame, heading, position z.
std::string trace(const PushBlockModule& m, const NJS_VECTOR& p) {
  const PushState& s = m.push_state();
  return std::to_string(s.phase) + " m" + std::to_string(s.motion) + " f" + std::to_string(s.posed_frame >> 15) +
         " h" + std::to_string(s.heading & 0xFFFF) + " z" + std::to_string(static_cast<int>(p.z * 10));
}

TEST(PushBlockModule, PushPhases) {
  g_requests.clear();
  PushBlockModule m = module_of({});
  std::vector<std::uint32_t> frames(60, 0);
  frames[pl_mtn_act_at(0, 0, kRowTurn)] = 10;
  frames[49] = 3;
  frames[50] = 4;
  m.set_push_motions(frames, {0.0f, 0.5f, 0.5f, 0.5f, 0.5f});
  std::array<std::uint32_t, 3> words{0, 0, 0};
  NJS_VECTOR p{0, 0, 0};
  EXPECT_FALSE(m.start_push(5, p, 0x300, 0, 0, words));  // a room wall, not a block's
  ASSERT_TRUE(m.start_push(10, p, 0x300, -3, 0, words));
  EXPECT_EQ(words[1], 0x10080u);
  EXPECT_EQ(words[2], 0x4u);
  EXPECT_EQ(m.push_state().danger, 0);
  EXPECT_FALSE(m.start_push(10, p, 0, 0, 0, words));  // one runs already

  std::vector<std::string> got;
  std::int32_t heading = 0x300;
  auto step = [&](bool forward) {
    EXPECT_TRUE(m.push_step(forward, words, p, heading));
    got.push_back(trace(m, p));
  };
  for (int i = 0; i < 9; ++i) step(true);
  // Phase 0 turns toward quarter 0 (downward); 0x300 is within 1309, so the
  // lean-in (49) starts at once and heads exactly 0; at its last frame the
  // push (50) starts and then moves 0.5 a frame along -z (the trace shows
  // half frames).
  const std::vector<std::string> want = {
      "1 m" + std::to_string(pl_mtn_act_at(0, 0, kRowTurn)) + " f0 h768 z0",
      "3 m" + std::to_string(pl_mtn_act_at(0, 0, kRowTurn)) + " f2 h768 z0",
      "4 m49 f0 h0 z0",
      "4 m49 f2 h0 z0",
      "5 m50 f0 h0 z0",
      "5 m50 f2 h0 z-5",
      "5 m50 f4 h0 z-10",
      "5 m50 f6 h0 z-15",
      "5 m50 f0 h0 z-20",
  };
  EXPECT_EQ(got, want);
  EXPECT_EQ(heading, 0);
  // The push was signalled at its start and at the end of the push motion.
  const std::vector<std::pair<std::int32_t, std::int32_t>> signals = {{-1, 0}, {0, 8}, {-1, 0}, {0, 8}};
  EXPECT_EQ(g_requests, signals);
  EXPECT_TRUE(words[0] & 0x10000000u);

  // Letting go plays 49 backward at half speed from its last frame to frame 0.
  got.clear();
  step(false);
  EXPECT_EQ(m.push_state().mode, 8u);
  EXPECT_EQ(m.push_state().frame_step, -0x8000);
  for (int i = 0; i < 6 && m.push_state().active; ++i) step(false);
  EXPECT_EQ(got.front(), "7 m49 f4 h0 z-20");
  EXPECT_EQ(m.push_state().active, 0);
  EXPECT_EQ(words[1] & 0x10080u, 0u);
  EXPECT_FALSE(m.push_step(true, words, p, heading));
  EXPECT_EQ(m.push_state().errors, 0u);
}

TEST(PushBlockModule, MissingServicesSetErrorBits) {
  PushBlockModule m = module_of({}, PushBlockHost{});
  m.set_push_motions({}, {});
  std::array<std::uint32_t, 3> words{0, 0, 0};
  NJS_VECTOR p{};
  std::int32_t heading = 0;
  ASSERT_TRUE(m.start_push(10, p, 0, 0, 0, words));
  for (int i = 0; i < 4; ++i) m.push_step(true, words, p, heading);
  // No frame counts: the lean-in never ends and the frame never moves.
  EXPECT_EQ(m.push_state().phase, 4);
  EXPECT_TRUE(m.push_state().errors & kPushErrorMotion);
  m.push_state().phase = 5;
  m.push_state().status |= 0x400000;
  words[0] |= 0x400000;
  m.push_step(true, words, p, heading);
  EXPECT_TRUE(m.push_state().errors & kPushErrorDistances);
  EXPECT_TRUE(m.push_state().errors & kPushErrorSound);
  EXPECT_TRUE(m.push_state().errors & kPushErrorRequest);
}

TEST(PushBlockModule, TouchedBlockMovesUntilBlocked) {
  PushBlockModule m = module_of({{9, kBlockActive, 1, 0, 0, 0.0f, 0.0f, 0.0f}});
  m.step_blocks(0, -1, 0x80);  // builds the box wall (index 0 of the block walls)
  m.push_state().phase = 5;
  m.push_state().heading = 0;
  m.push_state().distance = 1.0f;
  auto touch = [&] {
    std::vector<CollisionWall> walls = m.block_walls();
    walls[0].attribute |= 0x20000;
    m.take_wall_flags(walls, 0);
  };
  touch();
  m.step_blocks(0, 0, 0x80);
  EXPECT_EQ(m.block_position(0).z, -1.0f);
  EXPECT_EQ(m.compact_block_walls()[0].z, -1.0f - 6.0f);
  EXPECT_EQ(m.push_sound(), 529u);
  EXPECT_EQ(m.push_state().phase, 5);
  // Without the permission bit the mark is dropped and nothing moves.
  m.step_blocks(0, 0, 0);
  EXPECT_EQ(m.block_position(0).z, -1.0f);
  EXPECT_EQ(m.compact_block_walls()[0].attribute & 0x20000u, 0u);
  // A room wall just ahead: the face probe sees it and the push ends.
  CollisionWall ahead;
  ahead.flags = 0x81;
  ahead.x = -10;
  ahead.z = -7.3f;  // 0.3 beyond the block's -z face at -7
  ahead.width = 20;
  ahead.depth = 0.2f;
  ahead.height = 30;
  const std::vector<CollisionWall> room = {ahead};
  m.set_room_walls(room);
  touch();
  m.step_blocks(0, 1, 0x80);  // the box wall follows the one room wall
  EXPECT_EQ(m.push_state().phase, 6);
  // The move by 1 ran into the wall and was pushed back out of it.
  EXPECT_FLOAT_EQ(m.block_position(0).z, -7.1f + 6.0f);
  EXPECT_TRUE(m.blocks()[0].state & kBlockPushedBack);
  // A touched block that is not the pusher's wall ends the push.
  m.push_state().phase = 5;
  touch();
  m.step_blocks(0, 7, 0x80);
  EXPECT_EQ(m.push_state().phase, 6);
  EXPECT_FLOAT_EQ(m.block_position(0).z, -7.1f + 6.0f);
}

}  // namespace

namespace {

std::string hex_of(const std::vector<CompactWall>& walls) {
  std::string out;
  char byte[3];
  for (const CompactWall& w : walls) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&w);
    for (std::size_t i = 0; i < sizeof w; ++i) {
      std::snprintf(byte, sizeof byte, "%02x", p[i]);
      out += byte;
    }
    out += ' ';
  }
  return out;
}

// The records of a climbable block as bytes, decoded by python's struct and
// checked against the layout: flags byte, shape, direction, level byte,
// attribute, x, y, z, width, height, depth, kind and three group bytes.
const char* const kRecordJudge = R"(
import struct, sys
walls, stairs, pushes = [[bytes.fromhex(h) for h in part.split()] for part in sys.stdin.read().split('|')]
rec = lambda b: struct.unpack('<BBBbI6f4B', b)
x, z, hw, hd = 10.0, 20.0, 4.5, 4.5
want = [
    (0x81, 0, 0, 0, 0x10002, x - hw, 0.0, z - hd, 9.0, 7.99, 9.0, 0, 0, 0, 9),
    (0x81, 7, 0, 1, 0x1, x - hw, 8.0, z - hd, 9.0, -1.0, 9.0, 0, 0, 0, 9),
    (0x81, 2, 0, 0, 0, x - hw, 0.0, z - hd, 9.0, 0.0, 9.0, 0, 0, 0, 0),
    (0x81, 2, 0, 1, 0, x - hw, 8.0, z - hd, 9.0, 0.0, 9.0, 1, 0, 0, 0),
    (0x81, 1, 0, 1, 0, x - hw - 4, 8.0, z - hd - 4, 17.0, 0.0, 17.0, 3, 0, 0, 0),
]
got = [rec(b) for b in walls + stairs + pushes]
assert all(len(b) == 36 for b in walls + stairs + pushes)
for g, w in zip(got, want):
    for a, b in zip(g, w):
        assert abs(a - b) < 1e-5, (g, w)
assert len(got) == len(want), got
print('ok')
)";

TEST(PushBlockModule, RecordsDecodeWithStruct) {
  PushBlockModule m = module_of({{9, kBlockActive, 0, 3, 0, 10.0f, 0.0f, 20.0f}});
  m.step_blocks(0, -1, 0);
  std::vector<CompactWall> walls = m.compact_block_walls();
  for (CompactWall& w : walls) w.attribute &= ~0x3C0000u;  // the face bits of this step
  const std::string input = hex_of(walls) + "|" + hex_of(m.stair_areas()) + "|" + hex_of(m.push_areas());
  const fixtures::ProgramResult judge =
      fixtures::run_program("/bin/sh", {"-c", "printf '%s' \"$1\" | /usr/bin/python3 -c \"$2\"", "sh", input, kRecordJudge});
  EXPECT_EQ(judge.status, 0) << judge.err;
  EXPECT_EQ(judge.out, "ok\n");
}

// The four face probes of a step, which pass over walls out of their reach,
// mark the same faces as the hit test of each probe over every wall, over
// random walls of every shape around random blocks.
TEST(PushBlockModule, FaceProbesMatchTheHitTestOfEveryWall) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<float> place(-9.0f, 9.0f), size(-6.0f, 6.0f), height(0.0f, 12.0f);
  std::uniform_int_distribution<int> shape(0, 8), bits(0, 0xFF);
  int marked = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<CollisionWall> walls(24);
    for (CollisionWall& w : walls) {
      w.flags = bits(random) & 1 ? 0x81 : 0x80;
      w.shape = static_cast<std::uint32_t>(shape(random));
      w.direction = static_cast<std::uint32_t>(bits(random) % 5);
      w.attribute = (bits(random) & 0x41) | (bits(random) & 1 ? 0x10000u : 0u);
      w.x = place(random);
      w.y = height(random) - 6.0f;
      w.z = place(random);
      w.width = size(random);
      w.height = bits(random) % 4 == 0 ? 0.0f : height(random);
      w.depth = size(random);
      w.tags[3] = static_cast<std::uint32_t>(bits(random) % 3);
    }
    const std::uint32_t type = static_cast<std::uint32_t>(bits(random) % 8);
    const std::uint32_t flags = kBlockActive | (bits(random) & 1 ? 0x400u : 0u) | (bits(random) & 1 ? 0x100u : 0u);
    PushBlockModule m = module_of({{1, flags, static_cast<std::int32_t>(type), 0, 0, place(random) / 2, 0.0f,
                                    place(random) / 2}});
    m.set_push_mode(5);
    m.set_room_walls(walls);
    m.step_blocks(0, -1, 0);
    const PushBlock& b = m.blocks().front();
    std::vector<CompactWall> room = m.room_walls(), own = m.compact_block_walls();
    const PushWallSet set{room, own, 20.0f, nullptr};
    const float hw = b.half_width, hd = b.half_depth;
    const struct {
      float dx, dz, hw, hd;
      std::uint32_t bit;
    } faces[4] = {{0.0f, -(hd + 0.2f), hw - 0.1f, 0.1f, 0x40000},
                  {0.0f, hd + 0.2f, hw - 0.1f, 0.1f, 0x100000},
                  {hw + 0.2f, 0.0f, 0.1f, hd - 0.1f, 0x80000},
                  {-(hw + 0.2f), 0.0f, 0.1f, hd - 0.1f, 0x200000}};
    std::uint32_t want = 0;
    for (const auto& f : faces)
      if (push_wall_hit(set, b.x + f.dx, b.y, b.z + f.dz, b.flags, f.hw, f.hd, b.height,
                        static_cast<std::uint32_t>(b.object)) >= 0)
        want |= f.bit;
    EXPECT_EQ(own[static_cast<std::size_t>(b.box_wall)].attribute & 0x3C0000u, want) << round;
    marked += want != 0;
  }
  EXPECT_GT(marked, 50);  // the rounds meet walls often enough to mean something
}

}  // namespace

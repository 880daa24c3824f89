// The player's moves: the offset probe and the body against the room's walls,
// the smoothed offset distance, the seed of the first move, the moves that do
// nothing, the trigger pass and its mirror in the interpreter, the touch
// marks written back, errors that leave the flags and the state as they were,
// and the player step with its latch.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "room_world.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using fixtures::error_of;
using world_test::wall;

constexpr std::uint32_t kMovementHeader = 0x40;
constexpr float kRadius = 3.5f;
constexpr float kHeight = 16.5f;
constexpr std::uint32_t kEast = 0x4000;  // heading along +x

constexpr std::uint32_t kFlg = 13, kStflg = 14, kSpFlg = 6, kCbFlg = 10;

// A room file of a header whose interaction table (offset at H + 28, count
// at H + 156) holds the 36-byte records given, written out byte by byte;
// `count` may claim more records than there are.
Bytes room_file(const std::vector<std::array<std::uint8_t, 36>>& records, std::uint32_t count) {
  fixtures::ByteWriter w;
  w.zeros(kMovementHeader + 1004);
  const auto table = static_cast<std::uint32_t>(w.size());
  for (const auto& r : records) w.raw(Bytes(r.begin(), r.end()));
  w.put_u32(kMovementHeader + 28, table);
  w.put_u32(kMovementHeader + 156, count);
  return w.take();
}

// An active floor area (shape 1) over x 0..100, z -50..50 on level 0.
std::array<std::uint8_t, 36> floor_area() {
  std::array<std::uint8_t, 36> r{};
  r[0] = 0x01;  // active
  r[1] = 0x01;  // shape 1
  const float fields[6] = {0.0f, 0.0f, -50.0f, 100.0f, 20.0f, 100.0f};
  std::memcpy(&r[8], fields, sizeof fields);
  r[35] = 0x07;  // floor attribute
  return r;
}

// A World of one box wall across the +x way (x from x0 to x0 + width, z
// -50..50, 40 high by the room's default) and the room file above.
struct MoveRoom {
  world_test::RoomWorld w;

  explicit MoveRoom(float x0 = 20.0f, float width = 10.0f) {
    w->room_header_offset = kMovementHeader;
    w->room_bytes = room_file({floor_area()}, 1);
    w->room_height = 40.0f;
    w->room_walls = {wall(kWallBox, x0, 0.0f, -50.0f, width, 0.0f, 100.0f)};
    w.pose.word = kEast;
  }
  NJS_VECTOR move(const NJS_VECTOR& start, const NJS_VECTOR& target, float offset = 0.0f) {
    return w->move_player(start, target, kRadius, kHeight, offset);
  }
  // An interpreter with these floor triggers that lets the player move.
  EventVm& attach_vm(const std::vector<fixtures::EventAreaDesc>& triggers = {}) {
    fixtures::EventRoomDesc desc;
    desc.floors = triggers;
    EventVm& vm = w.attach_vm(desc);
    w.bank(kSpFlg) = 0x1;
    return vm;
  }
};

void expect_at(const NJS_VECTOR& p, float x, float y, float z) {
  EXPECT_NEAR(p.x, x, 1e-4f);
  EXPECT_NEAR(p.y, y, 1e-4f);
  EXPECT_NEAR(p.z, z, 1e-4f);
}

TEST(MovePlayer, AWalkIntoABoxStopsTheRadiusBeforeIt) {
  MoveRoom room;
  expect_at(room.move({0, 0, 0}, {25, 0, 0}), 16.5f, 0, 0);
  const PlayerStateBlock& s = room.w->player_state;
  EXPECT_EQ(s.body, 1);
  // The offset probe is kept as asked for, the raised one as the walls left it.
  expect_at(s.offset_probe, 25, 0, 0);
  expect_at(s.raised_probe, 16.5f, 12.5f, 0);
  // Where the walls left the probe is where the body was last accepted.
  expect_at(s.safe, 16.5f, 0, 0);

  // A free walk reaches its target; the body snaps to its floor's height.
  MoveRoom open(200.0f);
  expect_at(open.move({0, 0, 0}, {25, 3, 4}), 25, 0, 4);
}

TEST(MovePlayer, TheOffsetDistanceIsSmoothedHalfwayEachMove) {
  MoveRoom room(500.0f);
  room.w->player_state.arn = 4.0f;
  const float expected[] = {2.0f, 1.0f, 0.5f, 0.25f};
  for (float arn : expected) {
    room.move({0, 0, 0}, {10, 0, 0}, 0.0f);
    EXPECT_EQ(room.w->player_state.arn, arn);
    EXPECT_EQ(room.w->player_state.arp, 0.0f);
  }
  // The probe stands the smoothed distance behind the target along the heading.
  expect_at(room.w->player_state.offset_probe, 10.0f - 0.25f, 0, 0);
}

TEST(MovePlayer, TheFirstMoveSeedsTheProbeAboveTheStart) {
  // The box x -5..10 is entered from the low side: the probe, seeded 12.5
  // above the start, is put back on that side and the body follows it.
  MoveRoom room(-5.0f, 15.0f);
  expect_at(room.move({-20, 0, 0}, {8, 0, 0}), -8.5f, 0, 0);
  EXPECT_EQ(room.w->player_state.position_valid, 1);

  // A probe already beyond the box (an earlier move) pushes out the far side.
  MoveRoom seeded(-5.0f, 15.0f);
  seeded.w->player_state.position_valid = 1;
  seeded.w->player_state.raised_probe = {30, 12.5f, 0};
  expect_at(seeded.move({-20, 0, 0}, {8, 0, 0}), 13.5f, 0, 0);
}

TEST(MovePlayer, MovesThatDoNothing) {
  struct Case {
    const char* name;
    bool present;
    bool vm;
    std::uint32_t sp_flg;
    std::uint32_t stflg;
  };
  const Case cases[] = {
      {"player absent", false, false, 0, 0},
      {"held in place", true, true, 0x1, 0x1000000},
      {"interpreter forbids moves", true, true, 0x0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveRoom room;
    room.w->player_present = c.present ? 1 : 0;
    if (c.vm) {
      room.attach_vm();
      room.w.bank(kSpFlg) = c.sp_flg;
      room.w.bank(kStflg) = c.stflg;
      room.w.bank(kFlg) = 0x10;
    }
    expect_at(room.move({0, 0, 0}, {25, 0, 0}, 4.0f), 25, 0, 0);
    const PlayerStateBlock& s = room.w->player_state;
    EXPECT_EQ(s.position_valid, 0);
    EXPECT_EQ(s.body, 0);
    EXPECT_EQ(s.arp, 0.0f);
    EXPECT_EQ(s.arn, 0.0f);
    if (c.vm) {
      EXPECT_EQ(room.w.vm->bank13_copy, 0u);
    }
  }
}

TEST(MovePlayer, WithoutWallFlagTheWallsPassButTheTriggersRun) {
  MoveRoom room;
  fixtures::EventAreaDesc far_trigger;  // shape 0 far away: not entered
  far_trigger.x0 = 500;
  far_trigger.size_x = far_trigger.size_y = far_trigger.size_z = 10;
  fixtures::EventAreaDesc entered = far_trigger;  // inside the box wall, entered
  entered.x0 = 20;
  entered.z0 = -5;
  room.attach_vm({far_trigger, entered});
  room.w.bank(kFlg) = 0x100;  // no 0x10
  expect_at(room.move({0, 0, 0}, {25, 0, 0}), 25, 0, 0);
  EXPECT_EQ(room.w.bank(kCbFlg) & 0x200, 0x200u);
  EXPECT_EQ(room.w->player_state.trigger_index, 1);
  EXPECT_EQ(room.w.vm->values[16], 1u);
  EXPECT_EQ(room.w.vm->bank13_copy, 0x100u);
  // The probe is only stored, raised over the target.
  expect_at(room.w->player_state.raised_probe, 25, 12.5f, 0);
  expect_at(room.w->player_state.safe, 0, 0, 0);
}

TEST(MovePlayer, TouchMarksAreWrittenBackToTheRoomWallsOnly) {
  MoveRoom room;
  room.w->wall_list = {wall(kWallBox, 20.0f, 0.0f, -50.0f, 10.0f, 0.0f, 100.0f)};
  room.w->room_walls.push_back(wall(kWallBox, 300.0f, 0.0f, 0.0f, 10.0f, 0.0f, 10.0f));
  room.attach_vm();
  room.w.bank(kFlg) = 0x110;
  room.w.bank(kStflg) = 0x80;  // touched walls are marked
  expect_at(room.move({0, 0, 0}, {25, 0, 0}), 16.5f, 0, 0);
  EXPECT_EQ(room.w->room_walls[0].attribute, kWallTouched);
  EXPECT_EQ(room.w->room_walls[1].attribute, 0u);
  EXPECT_EQ(room.w->wall_list[0].attribute, 0u);
  // The body's touch of this move is left on stflg; the probe's is not.
  EXPECT_EQ(room.w.bank(kStflg), 0x81u);
}

TEST(MovePlayer, ErrorsLeaveTheFlagsAndTheStateAsTheyWere) {
  // A triangle wall with a direction the routine refuses, in the probe's way.
  MoveRoom room;
  room.w->room_walls.insert(room.w->room_walls.begin(), wall(kWallTriangle, 20.0f, 0.0f, -10.0f, 10.0f, 0.0f, 10.0f, 7));
  room.attach_vm();
  room.w.bank(kFlg) = 0x110;
  room.w.bank(kStflg) = 0x20081;
  EXPECT_EQ(error_of([&] { room.move({0, 0, 0}, {25, 0, 0}); }), "motion triangle direction outside 0..3");
  EXPECT_EQ(room.w.bank(kFlg), 0x110u);
  EXPECT_EQ(room.w.bank(kStflg), 0x20081u);
  EXPECT_EQ(room.w->room_walls[1].attribute, 0u);

  // An interaction count that overruns the room file throws before any
  // record is read and before the move changes anything.
  MoveRoom damaged;
  damaged.w->room_bytes = room_file({floor_area()}, 0x10000000u);
  EXPECT_EQ(error_of([&] { damaged.move({0, 0, 0}, {25, 0, 0}); }).substr(0, 35), "binary field outside asset: offset ");
  EXPECT_EQ(damaged.w->player_state.position_valid, 0);
  EXPECT_EQ(damaged.w->player_state.body, 0);
}

TEST(ApplyPlayerStep, MovesFromTheStoredPositionWithTheCharactersHeight) {
  // A box whose underside is 17 up: the first character's 16.5-high body
  // passes below it, the others' 17.5-high body does not.
  struct Case {
    std::int32_t character;
    float x;
  };
  for (const Case c : {Case{0, 25.0f}, Case{1, 16.5f}}) {
    SCOPED_TRACE(c.character);
    MoveRoom room;
    room.w->room_walls[0].y = 17.0f;
    room.w->player_character = c.character;
    room.w->player_state.position = {0, 0, 0};
    room.w->player_state.arp = 0.0f;
    NJS_VECTOR position{25, 0, 0};
    room.w->apply_player_step(position, kEast);
    expect_at(position, c.x, 0, 0);
  }
}

TEST(ApplyPendingPlayerMove, RunsOncePerLatchUnderItsConditions) {
  struct Case {
    const char* name;
    std::uint8_t latch;
    std::int32_t sp_flags;
    std::uint8_t moved;
    bool vm;
    std::uint32_t vm_sp_flg;
    bool runs;
  };
  const Case cases[] = {
      {"latched", 1, 0x1, 0, false, 0, true},
      {"latched with the interpreter's leave", 1, 0x1, 0, true, 0x1, true},
      {"no latch", 0, 0x1, 0, false, 0, false},
      {"game flag clear", 1, 0x0, 0, false, 0, false},
      {"already moved this tick", 1, 0x1, 1, false, 0, false},
      {"the interpreter forbids it", 1, 0x1, 0, true, 0x0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveRoom room;
    if (c.vm) {
      room.attach_vm();
      room.w.bank(kSpFlg) = c.vm_sp_flg;
      room.w.bank(kFlg) = 0x110;
    }
    PlayerStateBlock& s = room.w->player_state;
    s.pending_step = c.latch;
    s.step_done = c.moved;
    s.step_word = 9;
    room.w->sp_flags = c.sp_flags;
    NJS_VECTOR position{25, 0, 0};
    room.w->apply_pending_player_move(position, kEast);
    EXPECT_EQ(s.pending_step, 0);
    expect_at(position, c.runs ? 16.5f : 25.0f, 0, 0);
    EXPECT_EQ(s.step_done, c.runs || c.moved ? 1 : 0);
    EXPECT_EQ(s.step_word, c.runs ? 0 : 9);

    // The latch is spent: a second call of the tick does nothing.
    s.step_done = 0;
    position = {25, 0, 0};
    room.w->apply_pending_player_move(position, kEast);
    expect_at(position, 25, 0, 0);
  }
}

}  // namespace

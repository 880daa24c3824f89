// Play-time clocks, the event deadline, the character flag and the event skip.
#include <gtest/gtest.h>

#include "event_support.h"

namespace {

using events_test::program;
using events_test::Room;
using fixtures::EventScript;

struct ClockRoom : Room {
  std::vector<std::uint32_t> streams;
  ClockRoom() : Room(program(EventScript().yield())) {
    vm->play_stream = [this](std::uint32_t n) { streams.push_back(n); };
  }
  // Arms deadline mode `operand` the way instruction 0xCB does, with the flags
  // that let it count and expire.
  void arm(std::uint8_t operand) {
    orvek::EventTask task;
    const orvek::Bytes ins = {0xCB, operand};
    vm->room_bytes.insert(vm->room_bytes.end(), ins.begin(), ins.end());
    std::size_t pc = vm->room_bytes.size() - 2;
    vm->step(task, pc);
    vm->flags.word0(6) |= 0x200;
  }
  void let_expire() {
    vm->flags.word0(11) |= 0x20000000;
    vm->flags.word0(12) |= 0x15E00;
  }
};

TEST(EventClocks, ClocksStopAtTheirCap) {
  ClockRoom room;
  room.game.play_time = orvek::kClockCap - 1;
  room.game.game_time = 100;
  room->tick_clocks(2);
  EXPECT_EQ(room.game.play_time, orvek::kClockCap - 1);  // not running
  room->flags.word0(1) |= 0x10000000;
  room->flags.word0(11) |= 0x80000000;
  room->tick_clocks(2);
  EXPECT_EQ(room.game.play_time, orvek::kClockCap);
  EXPECT_EQ(room.game.game_time, 102u);
  room->tick_clocks(2);
  EXPECT_EQ(room.game.play_time, orvek::kClockCap);
  room.game.play_time = 0xFFFFFFFF;  // past the cap already: stays
  room->tick_clocks(2);
  EXPECT_EQ(room.game.play_time, 0xFFFFFFFFu);
}

TEST(EventClocks, Mode3BeepsAndExpires) {
  ClockRoom room;
  room.arm(2);
  EXPECT_EQ(room->deadline_mode, 3u);
  EXPECT_TRUE(room->test_flag(1, 70));
  room.let_expire();
  std::vector<std::uint32_t> beep_ticks;
  while (room->deadline_ticks != 0) {
    const std::size_t before = room.streams.size();
    room->tick_clocks(2);
    if (room.streams.size() != before) beep_ticks.push_back(room->deadline_ticks);
  }
  ASSERT_GE(beep_ticks.size(), 4u);
  EXPECT_EQ(std::vector<std::uint32_t>(beep_ticks.begin(), beep_ticks.begin() + 4),
            (std::vector<std::uint32_t>{900, 600, 540, 480}));
  EXPECT_EQ(std::vector<std::uint32_t>(room.streams.begin(), room.streams.begin() + 3),
            (std::vector<std::uint32_t>{0, 1, 2}));  // streams 16, 17, 18 of the host
  // The tick that reached 0 expired it: stream 11 and the expiry state.
  EXPECT_EQ(room.streams.back(), 11u);
  EXPECT_EQ(room->deadline_expired, 1);
  EXPECT_EQ(room->flags.word0(6), 0x20u);
  EXPECT_FALSE(room->test_flag(1, 70));
  EXPECT_EQ(room->flags.word0(12) & 0x4100u, 0x100u);
}

TEST(EventClocks, ClearedBitCancelsAndOddStepsStopAtZero) {
  ClockRoom room;
  room.arm(0);  // mode 1: 2700 ticks, bit 69
  room.let_expire();
  room->tick_clocks(2);
  EXPECT_EQ(room->deadline_ticks, 2698u);
  room->apply_flag(1, 69, 1);
  room->tick_clocks(2);
  EXPECT_EQ(room->deadline_mode, 0u);
  EXPECT_EQ(room->deadline_ticks, 0u);
  for (int i = 0; i < 10; ++i) room->tick_clocks(2);
  EXPECT_EQ(room->deadline_expired, 0);
  EXPECT_EQ(room.game.hp, 0);

  // An odd step count lands on 0 instead of wrapping past it, and expires.
  ClockRoom odd;
  odd.arm(0);
  odd.let_expire();
  for (int i = 0; i < 400; ++i) odd->tick_clocks(7);
  EXPECT_EQ(odd->deadline_ticks, 0u);
  EXPECT_EQ(odd.game.hp, -1);  // mode 1's expiry
  EXPECT_FALSE(odd->test_flag(1, 69));
}

TEST(EventClocks, DeadlineNeedsItsFlagWord) {
  ClockRoom room;
  room.arm(1);
  room->flags.word0(6) &= ~0x200u;
  room.let_expire();
  room->tick_clocks(2);
  EXPECT_EQ(room->deadline_ticks, 18000u);
  EXPECT_FALSE(room->deadline_visible());
  room->flags.word0(6) |= 0x200;
  EXPECT_TRUE(room->deadline_visible());
  room->flags.word(3, 10) |= 4;  // bank-3 bit 349 hides it
  EXPECT_FALSE(room->deadline_visible());
}

TEST(EventClocks, CharacterFlag) {
  struct Case {
    std::uint32_t mode, player;
    bool event_bit;  // ev_flg bit 6 + player
    std::uint32_t gm_before;
    std::uint32_t gm_after;
    std::uint8_t byte_after;
  };
  const Case cases[] = {
      {3, 1, false, 0, 0x08000000, 1},          // mode 3: always set
      {0, 0, true, 0, 0x08000000, 1},
      {0, 2, false, 0x08000000, 0, 0},
      {1, 3, true, 0x08000000, 0x08000000, 9},  // player 3: only cb_flg changes
  };
  for (const Case& c : cases) {
    ClockRoom room;
    room.game.game_mode = c.mode;
    room.game.player = c.player;
    room.game.side_pack = 9;
    if (c.event_bit) room->apply_flag(1, 6 + c.player, 0);
    room->flags.word0(11) = c.gm_before;
    room->flags.word0(10) = 0x400;
    room->refresh_character_flag();
    EXPECT_EQ(room->flags.word0(11), c.gm_after) << c.mode << " " << c.player;
    EXPECT_EQ(room.game.side_pack, c.byte_after) << c.mode << " " << c.player;
    EXPECT_EQ(room->flags.word0(10), 0u);
  }
  // The room-start pass leaves out the game mode and cb_flg.
  ClockRoom start;
  start.game.game_mode = 3;
  start->flags.word0(10) = 0x400;
  start->run_room_start();
  EXPECT_EQ(start->flags.word0(11) & 0x08000000u, 0u);
  EXPECT_EQ(start->flags.word0(10), 0x400u);
}

TEST(EventClocks, SkipOncePerScene) {
  ClockRoom room;
  EXPECT_FALSE(room->request_skip());  // no scene runs
  room->flags.word0(10) |= 4;
  EXPECT_TRUE(room->request_skip());
  EXPECT_FALSE(room->request_skip());
  EXPECT_EQ(room->flags.word0(10) & 0x10000000u, 0x10000000u);
  room->flags.word0(10) &= ~0x10000000u;
  room->flags.word0(5) |= 8;  // st_flg bits that forbid a skip
  EXPECT_FALSE(room->request_skip());

  // The scene ends during a tick: the skip request and the pickup and item-box
  // bits are cleared and the world hears of it.
  Room scene(program(EventScript().op(0x12, {2}).yield()));
  scene->flags.word0(10) |= 4 | 0x10000000;
  scene->flags.word0(13) |= 0x10000;
  scene->flags.word0(14) |= 0x18000;
  bool called = false;
  scene->on_event_ended = [&] { called = true; };
  scene.frame();
  EXPECT_TRUE(called);
  EXPECT_EQ(scene->flags.word0(10) & 0x10000004u, 0u);
  EXPECT_EQ(scene->flags.word0(13) & 0x10000u, 0u);
  EXPECT_EQ(scene->flags.word0(14), 0x40000000u);
  EXPECT_EQ(scene->bank13_copy, scene->flags.word0(13));
}

}  // namespace

// The instruction set and the runner: waits and loops, conditions, world
// commands and their lengths, the budget and the error reports.
#include <gtest/gtest.h>

#include <climits>

#include "event_support.h"
#include "events/event_opcodes.h"
#include "fixtures/expect.h"

namespace {

using events_test::program;
using events_test::Room;
using fixtures::EventScript;

// Codes of the world commands a room handed out, in order.
struct Commands {
  std::vector<orvek::EventCommand> seen;
  void bind(orvek::EventVm& vm, bool handled = true) {
    vm.on_command = [this, handled](const orvek::EventCommand& c) {
      seen.push_back(c);
      return handled;
    };
  }
  std::vector<std::uint32_t> codes() const {
    std::vector<std::uint32_t> out;
    for (const auto& c : seen) out.push_back(c.code);
    return out;
  }
};

// Event 0 runs in slot 0 from the room-start pass; the main script lets the
// slots run every tick (flag 27 of bank 6 is its 0x10 bit).
fixtures::EventRoomDesc task_room(EventScript event) {
  return program(EventScript().flag_op(6, 27, 0).yield(), {std::move(event)}, EventScript().start_event(0, 0).yield());
}

TEST(EventInstructions, SleepWaitsItsTicksOnTheSecondByte) {
  Room room(task_room(EventScript().sleep(3).flag_op(8, 1, 0).end()));
  const std::size_t entry = room.rel(room->event_entries[0]);
  room->run_room_start();
  EXPECT_EQ(room.rel(room->tasks[0].pc), entry + 1);
  EXPECT_EQ(room->tasks[0].delay, 2u);
  room.frame();
  EXPECT_EQ(room.rel(room->tasks[0].pc), entry + 1);
  EXPECT_EQ(room->tasks[0].delay, 1u);
  room.frame();  // the third run moves past the SLEEP and ends there
  EXPECT_EQ(room.rel(room->tasks[0].pc), entry + 4);
  EXPECT_EQ(room->tasks[0].delay, 0u);
  EXPECT_FALSE(room->test_flag(8, 1));
  room.frame();  // the run after that goes on
  EXPECT_TRUE(room->test_flag(8, 1));
  EXPECT_EQ(room->tasks[0].state, 0);
  EXPECT_EQ(room->tasks[0].loop_sp, -1);
}

TEST(EventInstructions, ForCountsAndWrap) {
  struct Case {
    std::int16_t count;
    std::size_t commands;  // bodies run before the run ends (or the budget stops it)
  };
  for (const Case& c : {Case{1, 1}, Case{3, 3}, Case{0, 5000}, Case{-1, 5000}}) {
    Room room(task_room(EventScript().for_(c.count).op(0x16, {0}).next().end()));
    Commands commands;
    commands.bind(*room);
    room->run_room_start();
    EXPECT_EQ(commands.seen.size(), c.commands) << c.count;
    if (c.count > 0) {
      EXPECT_TRUE(room->blocked_commands.empty());
      EXPECT_EQ(room->tasks[0].state, 0);
      EXPECT_EQ(commands.seen.back().loop_left, 1) << "the last pass sees a count of 1";
      EXPECT_EQ(commands.seen.back().loop_total, c.count);
    } else {
      // A count of 0 or below does not end: the budget stops the task after
      // 10000 passes (FOR, then the body 5000 times and NEXT 4999 times).
      ASSERT_EQ(room->blocked_commands.size(), 1u);
      EXPECT_NE(room->blocked_commands[0].find("event instruction budget exceeded"), std::string::npos);
      EXPECT_EQ(room->tasks[0].counters[0], std::int32_t(c.count) - 4999);
    }
  }
  // The counter wraps at 32 bits: a NEXT at the lowest value goes on looping.
  Room room(task_room(EventScript().op(0xFB, {0}).end()));
  orvek::EventTask& task = room->tasks[2];
  task.loop_sp = 0;
  task.counters[0] = INT32_MIN;
  task.loop_start[0] = 1234;
  std::size_t pc = room->event_entries[0];
  EXPECT_TRUE(room->step(task, pc));
  EXPECT_EQ(task.counters[0], INT32_MAX);
  EXPECT_EQ(pc, 1234u);
}

TEST(EventInstructions, WhileRunsItsBodyBeforeTheFirstTest) {
  for (bool stop_after : {false, true}) {
    EventScript event;
    event.while_().flag_test(8, 1).body().op(0x16, {0}).loop(stop_after).op(0x18, {0}).end();
    Room room(task_room(event));
    Commands commands;
    commands.bind(*room);
    room->run_room_start();
    // 0xF3 goes on after the loop in the same run; 0xFD ends the run there.
    const std::vector<std::uint32_t> expected =
        stop_after ? std::vector<std::uint32_t>{0x16} : std::vector<std::uint32_t>{0x16, 0x18};
    EXPECT_EQ(commands.codes(), expected);
    room.frame();
    EXPECT_EQ(commands.codes(), (std::vector<std::uint32_t>{0x16, 0x18}));
  }
  // A true condition runs the body again: the body toggles the flag it tests.
  Room room(task_room(EventScript().while_().flag_test(8, 1).body().op(0x16, {0}).flag_op(8, 1, 2).loop().end()));
  Commands commands;
  commands.bind(*room);
  room->run_room_start();
  EXPECT_EQ(commands.seen.size(), 2u);
}

// Runs one instruction at the main script with a scratch task record.
bool run_one(Room& room, std::size_t* advanced = nullptr) {
  orvek::EventTask task;
  std::size_t pc = room->main_pc;
  const bool result = room->step(task, pc);
  if (advanced) *advanced = pc - room->main_pc;
  return result;
}

TEST(EventInstructions, FlagConditionInvertByte) {
  struct Case {
    bool set;
    std::uint8_t invert;
    bool result;
  };
  for (const Case& c : {Case{true, 0, true}, Case{false, 0, false}, Case{true, 1, false}, Case{false, 1, true},
                        Case{true, 2, true}, Case{false, 2, true}}) {
    Room room(program(EventScript().flag_test(8, 40, c.invert)));
    if (c.set) room->apply_flag(8, 40, 0);
    std::size_t advanced = 0;
    EXPECT_EQ(run_one(room, &advanced), c.result) << c.set << " " << int(c.invert);
    EXPECT_EQ(advanced, 6u);
  }
}

TEST(EventInstructions, FloorAndAreaBitsAlsoMatchTheirValue) {
  struct Case {
    std::uint16_t bit;
    std::uint8_t match;
    std::uint32_t value16, value20;
    bool result;
  };
  for (const Case& c : {Case{22, 3, 3, 0, true}, Case{22, 3, 4, 3, false}, Case{23, 5, 0, 5, true},
                        Case{23, 5, 5, 6, false}, Case{21, 9, 0, 0, true}}) {
    Room room(program(EventScript().flag_test(10, c.bit, 0, c.match)));
    room->apply_flag(10, c.bit, 0);
    room->values[16] = c.value16;
    room->values[20] = c.value20;
    EXPECT_EQ(run_one(room), c.result) << c.bit;
  }
}

TEST(EventInstructions, ByteComparisons) {
  struct Case {
    std::uint8_t index, code, constant;
    bool result;
  };
  const Case cases[] = {
      {3, 0, 9, true},  {3, 1, 8, true},  {3, 1, 9, false}, {3, 2, 9, true},
      {3, 3, 10, true}, {3, 4, 9, true},  {3, 5, 9, false}, {4, 0, 0xFF, false},
      {17, 0, 5, true},  // value 17 reads task slot 0's random result
  };
  for (const Case& c : cases) {
    Room room(program(EventScript().value_test(c.index, c.code, c.constant)));
    room->values[3] = 9;
    room->values[4] = 0x1FF;  // compared whole, unsigned
    room->values[17] = 77;
    room->tasks[0].result = 5;
    EXPECT_EQ(run_one(room), c.result) << int(c.index) << " " << int(c.code);
  }
  Room room(program(EventScript().value_test(3, 6, 0)));
  EXPECT_EQ(fixtures::error_of([&] { run_one(room); }), "unsupported event byte comparison");
}

TEST(EventInstructions, OperandByteOf0x66RunsAsTheNextOpcode) {
  // 66 05: no command, one byte on; 05 08 01 00 00 00 sets flag 1 of bank 8.
  Room room(program(EventScript().raw({0x66, 0x05, 0x08, 0x01, 0x00, 0x00, 0x00}).yield()));
  Commands commands;
  commands.bind(*room);
  room.frame();
  EXPECT_TRUE(room->test_flag(8, 1));
  EXPECT_TRUE(commands.seen.empty());

  Room two(program(EventScript().op(0x66, {1}).op(0x66, {20, 7, 8}).yield()));
  Commands sent;
  sent.bind(*two);
  two.frame();
  ASSERT_EQ(sent.seen.size(), 2u);
  EXPECT_EQ(sent.seen[0].bytes, (std::vector<std::uint8_t>{0x66, 1}));
  EXPECT_EQ(sent.seen[1].bytes, (std::vector<std::uint8_t>{0x66, 20, 7, 8}));
}

TEST(EventInstructions, ChannelParametersOrAWorldCommand) {
  Room room(program(EventScript().op(0x47, {1, 2, 3, 0x34, 0x12, 0x78, 0x56, 9, 0}).op(0x47, {2, 0, 0, 0, 0, 0, 0, 0, 0}).yield()));
  Commands commands;
  commands.bind(*room);
  room.frame();
  EXPECT_EQ(room->channel_params[1], (std::array<std::uint32_t, 6>{2, 3, 0x1234, 0x5678, 90, 1}));
  EXPECT_EQ(room->channel_params[0], (std::array<std::uint32_t, 6>{}));
  ASSERT_EQ(commands.seen.size(), 1u);
  EXPECT_EQ(commands.seen[0].bytes.size(), 10u);
  EXPECT_EQ(commands.seen[0].bytes[1], 2);
}

TEST(EventInstructions, WorldCommandRecord) {
  EventScript event;
  event.for_(2).op(0x1C, {1, 2, 3, 4, 5}).next().end();
  Room room(program(EventScript().yield(), {EventScript().end(), EventScript().end(), event},
                    EventScript().start_event(0x20, 2).yield()));
  Commands commands;
  commands.bind(*room);
  room->flags.word0(6) = 0x1234;
  room->run_room_start();
  ASSERT_EQ(commands.seen.size(), 2u);
  const orvek::EventCommand& c = commands.seen[1];
  EXPECT_EQ(c.code, 0x1Cu);
  EXPECT_EQ(c.task, 0u);
  EXPECT_EQ(c.event, 2u);
  EXPECT_EQ(c.offset, room.rel(room->event_entries[2]) + 4);  // relative to the event section
  EXPECT_EQ(c.bytes, (std::vector<std::uint8_t>{0x1C, 1, 2, 3, 4, 5}));
  EXPECT_EQ(c.loop_left, 1);
  EXPECT_EQ(c.loop_total, 2);
  EXPECT_EQ(c.sp_flg, 0x1234u | 0x10u);  // the room-start pass lets the slots run
}

TEST(EventInstructions, UnhandledCommandsAreRecordedOncePerSite) {
  Room room(program(EventScript().op(0x16, {0}).op(0x16, {1}).op(0x18, {0}).yield()));
  Commands commands;
  commands.bind(*room, false);
  room.frames(3);
  EXPECT_EQ(commands.seen.size(), 9u);
  ASSERT_EQ(room->pending_world_bindings.size(), 3u);  // the same code at another position again
  EXPECT_EQ(room->pending_world_bindings[1].offset, room.rel(room->main_pc) + 2);

  Room handled(program(EventScript().op(0x16, {0}).yield()));
  Commands all;
  all.bind(*handled, true);
  handled.frames(2);
  EXPECT_TRUE(handled->pending_world_bindings.empty());

  Room unbound(program(EventScript().op(0x16, {0}).yield()));
  unbound.frames(2);
  EXPECT_EQ(unbound->pending_world_bindings.size(), 1u);
}

TEST(EventInstructions, LengthsMatchTheInstructionTable) {
  for (std::uint32_t op = 0; op < 256; ++op) {
    const orvek::EventOpShape shape = orvek::event_op_shape(op);
    const std::uint8_t ins[4] = {std::uint8_t(op), 0, 0, 0};
    const std::size_t expected = fixtures::event_instruction_length(ins, 4);
    if (shape.kind == orvek::EventOpKind::Unassigned) {
      EXPECT_EQ(expected, 0u) << op;
    } else if (shape.length != 0) {
      EXPECT_EQ(shape.length, expected) << op;
    }
  }
  // Controll sub-commands: every one of the 256 against the table, with the
  // operand bytes that change the length.
  for (std::uint32_t op : {0x64u, 0x67u, 0x69u})
    for (std::uint32_t sub = 0; sub < 256; ++sub)
      for (std::uint32_t b2b3 : {0u, 1u, 2u, 3u, 4u, 0xFFu}) {
        const std::uint8_t ins[4] = {std::uint8_t(op), std::uint8_t(sub), std::uint8_t(b2b3), std::uint8_t(b2b3)};
        EXPECT_EQ(orvek::controll_length(op, sub, b2b3, b2b3), fixtures::event_instruction_length(ins, 4))
            << op << " " << sub << " " << b2b3;
      }
}

TEST(EventInstructions, ControllCommands) {
  // 69 24 with b3 above 3 is 3 bytes long: its b3 is the next opcode (04).
  Room room(program(EventScript()
                        .op(0x69, {24, 0, 3, 0, 0, 0, 0})
                        .raw({0x69, 24, 0})
                        .flag_test(8, 1, 2)
                        .op(0x64, {129, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                        .yield()));
  Commands commands;
  commands.bind(*room);
  room.frame();
  ASSERT_EQ(commands.seen.size(), 3u);
  EXPECT_EQ(commands.seen[0].bytes.size(), 8u);
  EXPECT_EQ(commands.seen[1].bytes.size(), 3u);
  EXPECT_EQ(commands.seen[2].bytes.size(), 12u);

  for (auto [op, name] : {std::pair{0x64, "Player_controll"}, {0x67, "Sub_controll"}, {0x69, "Common_controll"}}) {
    Room bad(task_room(EventScript().raw({std::uint8_t(op), 200, 0, 0}).end()));
    bad->run_room_start();
    ASSERT_EQ(bad->blocked_commands.size(), 1u);
    EXPECT_NE(bad->blocked_commands[0].find(std::string(": unimplemented ") + name + " command 200"), std::string::npos);
  }
}

TEST(EventInstructions, RandomResults) {
  // The state before a generator output of 0x7FFFFFFF, which becomes 2^31 as a
  // float: the value before the modulus is 100.
  struct Case {
    std::uint32_t seed;
    std::uint8_t modulus;
    std::uint32_t result;
  };
  for (const Case& c : {Case{0x8DBDBB1E, 101, 100}, Case{0x8DBDBB1E, 7, 2}, Case{0xFFFFFFFF, 1, 0}}) {
    Room room(program(EventScript().op(0x63, {c.modulus}).yield()));
    orvek::console_srand(c.seed);
    room.frame();
    EXPECT_EQ(room->tasks[0].result, c.result);
  }
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    Room room(program(EventScript().op(0x63, {7}).yield()));
    orvek::console_srand(seed * 7919);
    room.frame();
    EXPECT_LT(room->tasks[0].result, 7u);
  }
  Room zero(task_room(EventScript().op(0x63, {0}).end()));
  zero->run_room_start();
  ASSERT_EQ(zero->blocked_commands.size(), 1u);
  EXPECT_NE(zero->blocked_commands[0].find("gkRandamSet modulus zero"), std::string::npos);

  // 0x8C seeds the generator from its operands and keeps the next output.
  Room seeded(program(EventScript().op(0x8C, {0, 0x34, 0x12, 0x78, 0x56}).yield()));
  seeded.frame();
  orvek::console_srand(0x12345678);
  const std::int32_t next = orvek::console_rand();
  EXPECT_EQ(seeded->tasks[0].result, std::uint32_t(next));
  EXPECT_EQ(seeded->tasks[0].fresult, float(next) / 2147483648.0f);
}

TEST(EventRunner, IfBlocks) {
  struct Case {
    bool flag;
    std::vector<std::uint32_t> commands;
  };
  for (const Case& c : {Case{true, {0x16, 0x1A}}, Case{false, {0x18, 0x1A}}}) {
    EventScript main;
    main.if_().flag_test(8, 2).op(0x16, {0}).else_().op(0x18, {0}).endif().op(0x1A, {0}).yield();
    Room room(program(main));
    if (c.flag) room->apply_flag(8, 2, 0);
    Commands commands;
    commands.bind(*room);
    room.frame();
    EXPECT_EQ(commands.codes(), c.commands);
    EXPECT_EQ(room->if_depth, 0);
  }
  // Without ELSE a false condition continues after the ENDIF; outside every
  // block it ends the run.
  for (bool flag : {true, false}) {
    EventScript main;
    main.if_().flag_test(8, 2).op(0x16, {0}).endif().op(0x1A, {0}).flag_test(8, 2).op(0x18, {0}).yield();
    Room room(program(main));
    if (flag) room->apply_flag(8, 2, 0);
    Commands commands;
    commands.bind(*room);
    room.frame();
    const std::vector<std::uint32_t> expected =
        flag ? std::vector<std::uint32_t>{0x16, 0x1A, 0x18} : std::vector<std::uint32_t>{0x1A};
    EXPECT_EQ(commands.codes(), expected);
  }
}

TEST(EventRunner, BudgetErrorNamesTheInstructionBeingRun) {
  EventScript event;
  event.while_().flag_test(8, 1, 2).body().nop().loop().end();
  Room room(task_room(event));
  room->run_room_start();
  const std::size_t at = room.rel(room->event_entries[0]) + 9;  // the loop test after 10000 passes
  char expected[96];
  std::snprintf(expected, sizeof expected, "event 0, task 0, offset 0x%zx (opcode 0xf3): event instruction budget exceeded",
                at);
  ASSERT_EQ(room->blocked_commands, (std::vector<std::string>{expected}));
  EXPECT_EQ(room->tasks[0].blocked, 1);
  EXPECT_EQ(room.rel(room->tasks[0].pc), at);
  room.frames(2);  // a blocked slot is not run again
  EXPECT_EQ(room.rel(room->tasks[0].pc), at);
}

TEST(EventRunner, ErrorsAreRecordedOncePerText) {
  // Event 0 fails at its first instruction, event 1 after one more.
  Room room(program(EventScript().yield(),
                    {EventScript().op(0x12, {9}).end(), EventScript().nop().op(0x12, {9}).end()}));
  room->start_task(3, 0);
  room.frame();
  room->start_task(3, 0);  // the same failure again: no new line
  room.frame();
  ASSERT_EQ(room->blocked_commands.size(), 1u);
  room->start_task(3, 1);  // another offset: a new line
  room.frame();
  ASSERT_EQ(room->blocked_commands.size(), 2u);
  EXPECT_NE(room->blocked_commands[1].find("event 1, task 3, offset"), std::string::npos);
  EXPECT_NE(room->blocked_commands[1].find("(opcode 0x12): invalid CineSet mode"), std::string::npos);
}

TEST(EventRunner, AllSlotsBusyReplaceSlot15) {
  EventScript sleeper = EventScript().sleep(100).end();
  Room room(program(EventScript().yield(), {sleeper, sleeper, sleeper}));
  std::vector<std::uint32_t> started;
  room->on_task_started = [&](std::uint32_t slot) { started.push_back(slot); };
  for (int i = 0; i < 15; ++i) room->start_task(16, 0);
  room->start_task(200, 1);
  room->start_task(16, 2);
  EXPECT_EQ(started.back(), 15u);
  EXPECT_EQ(started[started.size() - 2], 15u);
  EXPECT_EQ(room->tasks[15].event, 2u);
  EXPECT_EQ(room->dispatches.size(), 17u);
  room->tasks[4].state = 0;
  room->start_task(99, 1);
  EXPECT_EQ(started.back(), 4u);
}

TEST(EventRunner, StartTaskPastTheTableReadsTheFollowingBytes) {
  // Event 2 of a room with two: its entry word is the start script's first
  // four bytes.
  Room room(program(EventScript().yield(), {EventScript().end(), EventScript().end()},
                    EventScript().raw({0x10, 0, 0, 0}).yield()));
  room->start_task(0, 2);
  EXPECT_EQ(room.rel(room->tasks[0].pc), 0x10u);
  // Event 3's word is FE FE FF 00: far outside the file.
  EXPECT_NE(fixtures::error_of([&] { room->start_task(0, 3); }).find("outside asset"), std::string::npos);
}

TEST(EventRunner, ObviousFaultsHaltTheTask) {
  struct Case {
    EventScript event;
    std::string error;
  };
  std::vector<Case> cases;
  // A loop test whose condition is a loop test.
  cases.push_back({EventScript().while_().raw({0xF3}).body().nop().loop().end(), "event loop test inside a loop condition"});
  // Loop instructions without an open loop.
  cases.push_back({EventScript().next().end(), "event loop index -1 outside counters[4]"});
  cases.push_back({EventScript().raw({0xF9}).end(), "event loop index -1 outside counters[4]"});
  cases.push_back({EventScript().op(0xFD).end(), "event loop index -1 outside loop_cond[6]"});
  // A SLEEP inside a WHILE nested five deep uses a counter past the four.
  EventScript deep;
  for (int i = 0; i < 5; ++i) deep.while_().nop().body();
  deep.raw({0xF9, 3, 0}).end();
  cases.push_back({deep, "event loop index 4 outside counters[4]"});
  cases.push_back({EventScript().while_().nop().body().while_().nop().body().while_().nop().body().while_().nop()
                       .body().while_().nop().body().while_().nop().body().while_().nop().body().end(),
                   "event WHILE outside original stack"});
  for (Case& c : cases) {
    Room room(task_room(c.event));
    room->run_room_start();
    ASSERT_EQ(room->blocked_commands.size(), 1u) << c.error;
    EXPECT_EQ(room->blocked_commands[0].substr(room->blocked_commands[0].find(": ") + 2), c.error);
    EXPECT_EQ(room->tasks[0].blocked, 1);
  }
}

TEST(EventRunner, BlockEndRegisterBelowZero) {
  // 1001 IFs and 1000 ENDIFs leave one block open whose end register lies
  // 2000 bytes below the last IF.
  EventScript event;
  for (int i = 0; i < 1001; ++i) event.op(0x01, {0});
  for (int i = 0; i < 1000; ++i) event.op(0x03, {0});
  event.yield();
  Room task(task_room(event));
  ASSERT_LT(task->event_entries[0], 1900u);
  task->run_room_start();
  ASSERT_EQ(task->blocked_commands.size(), 1u);
  EXPECT_NE(task->blocked_commands[0].find("event G_Sp outside script"), std::string::npos);
}

TEST(EventRunner, MainScriptRunsWithTheLastVisitedSlotAndRestarts) {
  // A main script that fails is started again from its beginning next tick.
  Room room(program(EventScript().op(0x16, {0}).op(0x12, {9})));
  Commands commands;
  commands.bind(*room);
  room->run_room_start();
  EXPECT_EQ(room->current_slot, 15u);
  room.frames(3);
  EXPECT_EQ(commands.seen.size(), 3u);
  EXPECT_EQ(room->tasks[15].blocked, 0);
  EXPECT_EQ(commands.seen[0].task, 15u);
}

TEST(EventRunner, SlotsRunOnlyWithTheirFlag) {
  Room room(program(EventScript().yield(), {EventScript().op(0x16, {0}).yield().op(0x18, {0}).end()},
                    EventScript().start_event(0, 0).yield()));
  Commands commands;
  commands.bind(*room);
  room->run_room_start();
  EXPECT_EQ(commands.codes(), (std::vector<std::uint32_t>{0x16}));
  EXPECT_EQ(room->flags.word0(6) & 0x10u, 0u);  // the room-start pass lets them run only during itself
  room.frames(2);
  EXPECT_EQ(commands.seen.size(), 1u);
  EXPECT_EQ(room->tasks[0].state, 1);
  room->flags.word0(6) |= 0x10u;
  room.frame();
  EXPECT_EQ(commands.codes(), (std::vector<std::uint32_t>{0x16, 0x18}));
  EXPECT_EQ(room->task_run_count, 2u);
}

TEST(EventRunner, YieldAndStop) {
  Room room(task_room(EventScript().yield().yield().stop()));
  const std::size_t entry = room.rel(room->event_entries[0]);
  room->run_room_start();
  EXPECT_EQ(room.rel(room->tasks[0].pc), entry + 1);
  room.frame();
  EXPECT_EQ(room.rel(room->tasks[0].pc), entry + 2);
  room.frames(3);  // a 0x00 byte is run again every tick without moving
  EXPECT_EQ(room.rel(room->tasks[0].pc), entry + 2);
  EXPECT_EQ(room->tasks[0].state, 1);
}

TEST(EventRunner, InstructionsRunningOffTheRoom) {
  // The event section is the end of the file: a FOR with one operand byte.
  Room room(task_room(EventScript().raw({0xFA, 0})));
  room->run_room_start();
  ASSERT_EQ(room->blocked_commands.size(), 1u);
  const std::size_t size = room->room_bytes.size();
  EXPECT_NE(room->blocked_commands[0].find("(opcode 0xfa): binary field outside asset: offset " +
                                           std::to_string(size - 2) + ", bytes 4, asset size " + std::to_string(size)),
            std::string::npos);
  Room past(task_room(EventScript().nop()));
  past->run_room_start();
  ASSERT_EQ(past->blocked_commands.size(), 1u);
  EXPECT_NE(past->blocked_commands[0].find(" (outside room): binary field outside asset"), std::string::npos);
}

}  // namespace

namespace {

TEST(EventRunner, TickOnlyWhileADoorIsPending) {
  Room room(program(EventScript().op(0x16, {0}).yield()));
  Commands commands;
  commands.bind(*room);
  room->tick_if_pending();
  EXPECT_EQ(room->tick_count, 0u);
  room->door_pending = 1;
  room->tick_if_pending();
  EXPECT_EQ(room->tick_count, 1u);
  EXPECT_EQ(room->door_pending, 0);  // the tick clears it
  EXPECT_EQ(commands.seen.size(), 1u);
}

}  // namespace

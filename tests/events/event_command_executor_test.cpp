// The World's command executor: task record selection, the operand reads
// checked against the instruction's length, refused codes, the owner trace,
// the task record reset and the attachment commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "events/event_records.h"
#include "world/world.h"

namespace orvek {
namespace {

// Hand-built byte instructions go through World::execute_event_command, and the tests check the
// returned bool, the exception or the World state left behind. command() puts the first byte in
// code and also keeps it in bytes, so operand positions count from the code byte at 0; run() hands
// the result to the fixture's world. GoogleTest builds a new fixture for each test, so nothing
// carries over between tests. Within one test the world is shared, and many later checks rest on
// records, flags or entities that earlier commands left, so the order of steps matters.
EventCommand command(std::vector<std::uint8_t> bytes, std::uint32_t task = 0) {
  EventCommand c;
  c.code = bytes.empty() ? 0 : bytes[0];
  c.task = task;
  c.bytes = std::move(bytes);
  return c;
}

class Executor : public ::testing::Test {
 protected:
  SceneSpawn pose{};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  // The World gets the addresses of the members above, and commands write through them: a test can
  // set motion to 3 and read 42 after a run. They are declared first because members are built in
  // declaration order and destroyed in reverse.
  World world{&pose, &motion, &clock, nullptr, "", "", 0};

  bool run(std::vector<std::uint8_t> bytes, std::uint32_t task = 0) {
    return world.execute_event_command(command(std::move(bytes), task));
  }
  // The player's four mode bytes as one word, mode0 lowest.
  std::uint32_t player_mode() const {
    std::uint32_t word = 0;
    // Starting at byte 3 leaves byte 0 in the low bits: bytes 7, 2, 0, 4 give 0x04000207.
    for (int k = 3; k >= 0; --k) word = word << 8 | world.player_control[k];
    return word;
  }
  void set_player_mode(std::uint32_t word) {
    // The inverse of player_mode(): the cast keeps the low eight bits of each shifted word, so
    // 0x04560201 is stored as 1, 2, 0x56, 4.
    for (int k = 0; k < 4; ++k) world.player_control[k] = static_cast<std::uint8_t>(word >> (8 * k));
  }
};

TEST_F(Executor, TaskAboveFifteenThrowsBeforeAnyEffect) {
  // The same bytes are accepted for task 15 below, so the exception here can come from the task
  // number alone.
  EXPECT_THROW(run({105, 5, 10, 20, 30}, 16), std::out_of_range);
  // Looks through all the records, so a step written to a wrong one before the throw would show as
  // well.
  for (const EventTaskWorld& t : world.task_worlds) EXPECT_EQ(t.pos_step[0], 0.0f);
  EXPECT_TRUE(run({105, 5, 10, 20, 30}, 15));
  // Selector 5 takes its operand bytes as tenths: 30 becomes 3.0.
  EXPECT_FLOAT_EQ(world.task_worlds[15].pos_step[2], 3.0f);
}

TEST_F(Executor, ShortInstructionThrowsAtTheFirstMissingByteKeepingEarlierEffects) {
  // In each text the offset is where the failing read starts, bytes is the width of that read and
  // asset size is the instruction's length. In the third row the word at 2 fits, but the one at 4
  // has a single byte left of the two it needs.
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* text;
  } cases[] = {
      {{105}, "binary field outside asset: offset 1, bytes 1, asset size 1"},
      {{105, 5, 10, 20}, "binary field outside asset: offset 4, bytes 1, asset size 4"},
      {{105, 7, 0x10, 0x27, 0x20}, "binary field outside asset: offset 4, bytes 2, asset size 5"},
      {{50, 1, 2, 3, 0, 0, 0x64}, "binary field outside asset: offset 6, bytes 2, asset size 7"},
  };
  for (const auto& c : cases) {
    // The message is compared too, so a plain EXPECT_THROW would not do. A std::out_of_range is a
    // logic_error, not a runtime_error, and would escape this handler and fail the test.
    try {
      run(c.bytes);
      ADD_FAILURE() << "no throw for " << int(c.bytes[0]);
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  // Selector 5 set the x and y steps before the missing z byte.
  EXPECT_FLOAT_EQ(world.task_worlds[0].pos_step[0], 1.0f);
  // The 20 of the second row became 2.0 before its z read threw. The two rows after it threw as
  // well, and neither their failure nor its own rolled the steps back.
  EXPECT_FLOAT_EQ(world.task_worlds[0].pos_step[1], 2.0f);
  EXPECT_EQ(world.task_worlds[0].pos_step[2], 0.0f);
}

TEST_F(Executor, UnassignedAndHostCodesAreRefusedWithoutEffect) {
  // Twelve operand bytes follow the code, so a refusal is not simply the result of a short
  // instruction.
  for (std::uint8_t code : {1, 2, 57, 94, 164, 255}) {
    EXPECT_FALSE(run({code, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})) << int(code);
  }
  // A refusal is reported by the return value alone: no diagnostic is noted and no entity is
  // created.
  EXPECT_TRUE(world.diagnostics.empty());
  EXPECT_TRUE(world.entities.empty());
  // Code 197 is a world command with nothing to do.
  EXPECT_TRUE(run({197}));
  EXPECT_TRUE(world.diagnostics.empty());
}

TEST_F(Executor, OwnerTraceFollowsNpcMotionCommandsOnly) {
  ::setenv("ORVEK_EVENT_OWNER_TRACE", "", 1);
  EventTaskWorld& t = world.task_worlds[2];
  t.owner_kind = 1;
  t.owner_index = 3;
  // Runs one instruction as task 2, event 7, offset 40 and returns what it wrote to stderr.
  // Exceptions are swallowed because some of these instructions may be too short for their
  // command; the capture must still be ended, and the trace text counts even if the command then
  // fails.
  const auto trace = [&](std::vector<std::uint8_t> bytes) {
    EventCommand c = command(std::move(bytes), 2);
    c.event = 7;
    c.offset = 40;
    ::testing::internal::CaptureStderr();
    try {
      world.execute_event_command(c);
    } catch (const std::exception&) {
    }
    return ::testing::internal::GetCapturedStderr();
  };
  // Bytes are printed as two hex digits with a space after each, the last included: 105, 24, 0
  // gives "69 18 00 ".
  EXPECT_EQ(trace({105, 24, 0}), "EVOWNER task=2 event=7 offset=40 entity=3 bytes=69 18 00 \n");
  EXPECT_EQ(trace({105, 26, 0}), "");
  EXPECT_EQ(trace({105, 34}), "EVOWNER task=2 event=7 offset=40 entity=3 bytes=69 22 \n");
  EXPECT_EQ(trace({103, 1}), "EVOWNER task=2 event=7 offset=40 entity=3 bytes=67 01 \n");

  // Until here the test had not asked for entity (1, 3), and the traces carried no state. mode2 is
  // left at 0, so the four mode bytes print as 1/2/0/4.
  WorldEntity& npc = world.entity(1, 3);
  npc.enemy_work.mode0 = 1;
  npc.enemy_work.mode1 = 2;
  npc.enemy_work.mode3 = 4;
  npc.enemy_work.mtn_no = 17;
  // The trace prints a pointer as 1 when set and 0 when null, so the work's own address serves as
  // a convenient non-null value.
  npc.enemy_work.exp1 = &npc.enemy_work;
  npc.enemy_work.mtn_grp = 1;  // the work's own room-list byte, whatever the entity's source says
  npc.motion_source = 0;
  EXPECT_EQ(trace({105, 25}),
            "EVOWNER task=2 event=7 offset=40 entity=3 bytes=69 19 mode=1/2/0/4 motion=17 room=1 exp0=0 exp1=1\n");
  npc.enemy_work.exp1 = nullptr;

  t.owner_kind = 0;
  EXPECT_EQ(trace({105, 24, 0}), "");
  // The kind goes back to 1 so that the last empty trace is due to the removed variable and not to
  // the owner.
  t.owner_kind = 1;
  ::unsetenv("ORVEK_EVENT_OWNER_TRACE");
  // Removing the variable takes effect on the very next command, so its state must not be
  // remembered from an earlier one.
  EXPECT_EQ(trace({105, 24, 0}), "");
}

TEST_F(Executor, TaskRecordResetClearsKeysAndResetValueOnly) {
  EventTaskWorld& t = world.task_worlds[4];
  // Fields that must survive get non-zero values just like those that must be cleared; otherwise a
  // reset that wiped the whole record would pass.
  t.owner_kind = 2;
  t.owner_index = 9;
  t.owner_bound = 1;
  t.reset_value = 3;
  t.pos_keys[3] = {1, 2, 3};
  t.ang_keys[0] = {4, 5, 6};
  t.pos_step = {1, 1, 1};
  world.reset_task_record(4);
  EXPECT_EQ(t.reset_value, 0.0f);
  EXPECT_EQ(t.pos_keys[3].z, 0.0f);
  EXPECT_EQ(t.ang_keys[0].x, 0.0f);
  EXPECT_EQ(t.owner_index, 9);
  EXPECT_EQ(t.owner_bound, 1);
  EXPECT_EQ(t.pos_step[1], 1.0f);
  EXPECT_THROW(world.reset_task_record(16), std::out_of_range);
}

TEST_F(Executor, AttachmentCodesBindTheirKinds) {
  // The code alone decides both kinds; the operands carry just the indices. Code 81, for example,
  // hangs entity (1, 6) on (2, 5).
  const struct {
    std::uint8_t code;
    std::uint32_t target_kind, attached_kind;
  } rows[] = {{50, 1, 2}, {52, 0, 2}, {81, 2, 1}, {82, 2, 3}, {83, 1, 3}, {84, 1, 1}, {89, 2, 2}, {163, 0, 3}};
  for (const auto& r : rows) {
    // Target 5, attached entity 6, node 7, attach, signs x and z, offset (1.5, 2, -0.25)... z negated.
    ASSERT_TRUE(run({r.code, 5, 6, 7, 0, 5, 150, 0, 200, 0, 25, 0})) << int(r.code);
    // find_entity returns null for an absent entity, so this shows that the command itself created
    // it.
    const WorldEntity* e = world.find_entity(r.attached_kind, 6);
    ASSERT_NE(e, nullptr) << int(r.code);
    EXPECT_EQ(e->linked, 1);
    EXPECT_EQ(e->link_flag, 0);
    EXPECT_EQ(e->parent_kind, static_cast<std::int32_t>(r.target_kind));
    // A target of kind 0 is stored with index 0, although the operand says 5.
    EXPECT_EQ(e->parent_index, r.target_kind == 0 ? 0 : 5) << int(r.code);
    EXPECT_EQ(e->parent_node, 7);
    // Offsets are little-endian words in hundredths, so 150, 0 is 1.5. Sign byte 5 has bits 0 and
    // 2 set, which negates x and z and leaves y at 2.0.
    EXPECT_FLOAT_EQ(e->parent_offset.x, -1.5f);
    EXPECT_FLOAT_EQ(e->parent_offset.y, 2.0f);
    EXPECT_FLOAT_EQ(e->parent_offset.z, -0.25f);
    // Several rows attach the same entity (2, 6), so leftovers from one row could satisfy the
    // next. The pointer e must not be used after this.
    world.entities.clear();
  }
}

TEST_F(Executor, DetachingLeavesTheEntityWhereItHangs) {
  // An unattached entity only notes that it was detached.
  WorldEntity& loose = world.entity(2, 1);
  loose.position = {1, 2, 3};
  // Byte 4 chooses the action: 1 detaches here, while the 0 in the later 89 attaches.
  EXPECT_TRUE(run({50, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(loose.linked, 0);
  EXPECT_EQ(loose.link_flag, 1);
  EXPECT_FLOAT_EQ(loose.position.x, 1.0f);

  // An attached one takes its place on the target: a target without a model
  // leaves the offset where it is.
  ASSERT_TRUE(run({89, 4, 1, 0, 0, 0, 0x2C, 0x01, 0, 0, 0, 0}));
  EXPECT_EQ(loose.linked, 1);
  // The attach stored 0x012C, which is 300 hundredths or 3.0 in x. The expected point is taken
  // while the link still exists. The detach below carries a zero offset, so its result has to come
  // from the stored one.
  const NJS_VECTOR expected = world.entity_point(2, 4, 0, {3, 0, 0});
  EXPECT_TRUE(run({89, 4, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(loose.linked, 0);
  EXPECT_EQ(loose.link_flag, 1);
  EXPECT_FLOAT_EQ(loose.position.x, expected.x);
  EXPECT_FLOAT_EQ(loose.position.y, expected.y);
  EXPECT_FLOAT_EQ(loose.position.z, expected.z);
}

TEST_F(Executor, OwnerBindingFillsTheChosenRecord) {
  // 181 from task 5 binds task 0's record.
  ASSERT_TRUE(run({181, 2, 7, 3}, 5));
  EXPECT_EQ(world.task_worlds[0].owner_kind, 2);
  EXPECT_EQ(world.task_worlds[0].owner_index, 7);
  EXPECT_EQ(world.task_worlds[0].owner_node, 3);
  EXPECT_EQ(world.task_worlds[0].owner_bound, 1);
  // Task 5 issued the command, yet its own record stays unbound.
  EXPECT_EQ(world.task_worlds[5].owner_bound, 0);

  // 101 keeps the node only for npcs and room objects.
  const struct {
    std::uint8_t kind;
    std::int32_t index, node;
  } rows[] = {{1, 9, 4}, {2, 9, 4}, {3, 9, 0}, {4, 9, 0}, {0, 0, 0}};
  // The rows all bind record 2, so the node 0 expected for kind 3 also shows that the 4 left by
  // the row before is overwritten.
  for (const auto& r : rows) {
    ASSERT_TRUE(run({101, r.kind, 9, 4}, 2)) << int(r.kind);
    EXPECT_EQ(world.task_worlds[2].owner_kind, r.kind);
    EXPECT_EQ(world.task_worlds[2].owner_index, r.index) << int(r.kind);
    EXPECT_EQ(world.task_worlds[2].owner_node, r.node) << int(r.kind);
  }
  // Kind 5 is one past the last accepted kind and must not leave a half-made binding in record 3.
  EXPECT_FALSE(run({101, 5, 0, 0}, 3));
  EXPECT_EQ(world.task_worlds[3].owner_bound, 0);

  // 104 with b1 1 keeps the node of the earlier binding.
  ASSERT_TRUE(run({104, 1, 6, 0, 0, 0}, 2));
  EXPECT_EQ(world.task_worlds[2].owner_kind, 1);
  EXPECT_EQ(world.task_worlds[2].owner_index, 6);
  // The loop above left node 0, which could not show that a node is kept. Node 8 is bound first,
  // and the 104 to index 11 then has to leave it.
  ASSERT_TRUE(run({101, 1, 6, 8}, 2));
  ASSERT_TRUE(run({104, 1, 11, 0, 0, 0}, 2));
  EXPECT_EQ(world.task_worlds[2].owner_node, 8);
  // 104 with b1 2 binds a room object to task b3.
  ASSERT_TRUE(run({104, 2, 0, 12, 3, 1}, 2));
  EXPECT_EQ(world.task_worlds[12].owner_kind, 2);
  EXPECT_EQ(world.task_worlds[12].owner_index, 3);
  EXPECT_EQ(world.task_worlds[12].owner_node, 1);
  // The record number in b3 is checked by itself: 16 throws even though the issuing task 2 is
  // valid.
  EXPECT_THROW(run({104, 2, 0, 16, 3, 1}, 2), std::out_of_range);
  EXPECT_FALSE(run({104, 3, 0, 0, 0, 0}, 2));

  // An npc's motion mode word is captured at binding.
  WorldEntity& npc = world.entity(1, 2);
  npc.has_enemy_work = 1;
  npc.enemy_work.mtn_md = 40;
  ASSERT_TRUE(run({101, 1, 2, 0}, 7));
  EXPECT_EQ(world.task_worlds[7].saved_mtn_md, 40);
}

TEST_F(Executor, BindingThePlayerPutsItUnderEventControl) {
  std::uint32_t& flg = reinterpret_cast<std::uint32_t&>(world.flag_substitutes.bank13);
  std::uint32_t& stflg = world.flag_substitutes.bank14;
  // From 0x04560201 the lowest byte becomes 7 in both rows, while the second and fourth stay 2 and
  // 4. The reset row turns 0x56 into 0, the other keeps it. stflg starts at 0x81 and gains 0x10000
  // in both.
  const struct {
    std::vector<std::uint8_t> bytes;
    std::uint32_t mode;
    std::uint64_t motion;
    std::uint32_t stflg;
  } cases[] = {
      {{101, 0, 5, 5}, 0x04000207u, 42, 0x10001u},  // with reset: third mode byte 0, motion 42, 0x80 cleared
      {{104, 0, 0, 0, 0, 0}, 0x04560207u, 3, 0x10081u},
  };
  for (const auto& c : cases) {
    // The first row changes all of these values, so they are set again before each run.
    world.player_scripted = 0;
    set_player_mode(0x04560201u);
    world.player_turn.flag = 1;
    motion = 3;
    flg = 0x1;
    stflg = 0x81;
    ASSERT_TRUE(run(c.bytes, 1));
    EXPECT_EQ(world.player_scripted, 1);
    EXPECT_EQ(player_mode(), c.mode) << int(c.bytes[0]);
    // An expected motion of 42 marks the reset row; without the reset both the motion 3 and the
    // running turn stay.
    EXPECT_EQ(world.player_turn.flag, c.motion == 42 ? 0 : 1) << int(c.bytes[0]);  // the reset ends a turn
    EXPECT_EQ(motion, c.motion);
    EXPECT_EQ(flg, 0x10001u);
    EXPECT_EQ(stflg, c.stflg) << int(c.bytes[0]);
    EXPECT_EQ(world.task_worlds[1].owner_kind, 0);
    EXPECT_EQ(world.task_worlds[1].owner_index, 0);
  }
}

TEST_F(Executor, OwnerOffsetAndHostRequests) {
  world.task_worlds[3].reset_value = 2;
  EXPECT_TRUE(run({102, 1, 0}, 3));
  EXPECT_EQ(world.task_worlds[3].reset_value, 0.0f);
  EXPECT_FALSE(run({102, 3, 0}, 3));
  EXPECT_THROW(run({102, 20, 16}, 3), std::out_of_range);

  // Emptied first, so the size checked below counts just the request made by 159.
  world.host_requests.clear();
  EXPECT_TRUE(run({159, 77}));
  ASSERT_EQ(world.host_requests.size(), 1u);
  EXPECT_EQ(world.host_requests[0], (std::pair<std::int32_t, std::int32_t>{2, 77}));
}

TEST_F(Executor, EntityStateWords) {
  ASSERT_TRUE(run({204, 3, 1}));
  EXPECT_EQ(world.entity(1, 3).work_halt, 1);
  ASSERT_TRUE(run({204, 3, 0}));
  EXPECT_EQ(world.entity(1, 3).work_halt, 0);
  // The value is a little-endian word: 0xE8, 0x03 is 0x03E8, or 1000.
  ASSERT_TRUE(run({208, 3, 0xE8, 0x03}));
  EXPECT_EQ(world.entity(1, 3).hp, 1000);
  ASSERT_TRUE(run({66, 2, 9}));
  ASSERT_TRUE(run({157, 2, 5}));
  // Codes 66 and 157 write the same field of different kinds at the same index 2. Checking after
  // both have run shows that neither touched the other's entity.
  EXPECT_EQ(world.entity(3, 2).aspd, 9);
  EXPECT_EQ(world.entity(2, 2).aspd, 5);
  EXPECT_THROW(run({208, 3, 0xE8}), std::runtime_error);
}

TEST_F(Executor, ActiveSwitchOfThePlayerAndOfEnemyWorks) {
  std::uint32_t& stflg = world.flag_substitutes.bank14;
  stflg = 0;
  ASSERT_TRUE(run({36, 0, 0, 0}));
  EXPECT_EQ(world.player_hidden, 1);
  EXPECT_EQ(stflg, 0x1000000u);
  ASSERT_TRUE(run({36, 0, 0, 1}));
  EXPECT_EQ(world.player_hidden, 0);
  EXPECT_EQ(stflg, 0u);
  EXPECT_EQ(world.settle_frames, 0);

  // Hiding the player in stage 9, room 30, variant 2 lets that room settle
  // two frames; any other of the three numbers does not.
  const struct {
    std::int32_t stage, room, variant, settle;
  } rooms[] = {{9, 30, 2, 2}, {9, 30, 1, 0}, {9, 31, 2, 0}, {8, 30, 2, 0}};
  for (const auto& r : rooms) {
    world.stage = r.stage;
    world.room = r.room;
    world.variant = r.variant;
    // Showing the player does not clear the count, so the 2 from the first row would otherwise
    // remain in the later ones.
    world.settle_frames = 0;
    ASSERT_TRUE(run({36, 0, 0, 0}));
    EXPECT_EQ(world.settle_frames, r.settle) << r.stage << "/" << r.room << "/" << r.variant;
    ASSERT_TRUE(run({36, 0, 0, 1}));
    EXPECT_EQ(world.settle_frames, r.settle);  // showing the player leaves it
  }

  // Switching an enemy back on keeps the halt bit of a finished work.
  const struct {
    std::uint32_t flg_before;
    std::uint8_t b3;
    std::uint32_t flg_after, stflg_after;
    std::uint8_t halt, inactive;
  } cases[] = {
      {0x1, 0, 0x8001, 0x1000000, 1, 1},
      {0x8001, 1, 0x1, 0, 0, 0},
      {0x80008001u, 1, 0x80008001u, 0, 1, 0},
  };
  for (const auto& c : cases) {
    WorldEntity& npc = world.entity(1, 4);
    npc.has_enemy_work = 1;
    npc.enemy_work.flg = c.flg_before;
    // The bit starts out opposite to the result expected of the command, so a command that left it
    // alone would fail.
    npc.enemy_work.stflg = c.b3 ? 0x1000000 : 0;
    ASSERT_TRUE(run({36, 1, 4, c.b3}));
    EXPECT_EQ(npc.enemy_work.flg, c.flg_after) << std::hex << c.flg_before;
    EXPECT_EQ(npc.enemy_work.stflg, c.stflg_after);
    EXPECT_EQ(npc.work_halt, c.halt) << std::hex << c.flg_before;
    EXPECT_EQ(npc.inactive, c.inactive);
  }
  ASSERT_TRUE(run({36, 1, 5, 0}));
  EXPECT_EQ(world.entity(1, 5).work_halt, 1);  // no work: only the halt mirror
  ASSERT_TRUE(run({36, 3, 2, 0}));
  EXPECT_EQ(world.entity(3, 2).inactive, 1);
  EXPECT_TRUE(run({36, 4, 2, 0}));
  // Kind 4 is accepted but creates nothing. entity() would add the missing entry, so the check has
  // to use find_entity.
  EXPECT_EQ(world.find_entity(4, 2), nullptr);
}

TEST_F(Executor, HiddenNodesFadesAndFlagBits) {
  ASSERT_TRUE(run({165, 2, 0}));
  EXPECT_EQ(world.entity(1, 2).hidden, 1);
  ASSERT_TRUE(run({165, 2, 1}));
  EXPECT_EQ(world.entity(1, 2).hidden, 0);
  // With a work, the body-hidden bit of its second status word follows.
  WorldEntity& worked = world.entity(1, 3);
  worked.has_enemy_work = 1;
  worked.work_words.stflg2 = 0x1;
  ASSERT_TRUE(run({165, 3, 0}));
  // The bit is added to the word, not written over it: 0x1 becomes 0x201, and showing the entity
  // gives 0x1 back.
  EXPECT_EQ(worked.work_words.stflg2, 0x201u);
  EXPECT_EQ(worked.enemy_synced.hidden, 1);
  // Any non-zero operand is meant to show the entity, so 7 acts as the 1 did above.
  ASSERT_TRUE(run({165, 3, 7}));
  EXPECT_EQ(worked.work_words.stflg2, 0x1u);
  EXPECT_EQ(worked.enemy_synced.hidden, 0);

  ASSERT_TRUE(run({59, 2, 1, 7, 1}));
  EXPECT_TRUE(world.entity(2, 1).hidden_nodes.at(7));
  ASSERT_TRUE(run({59, 2, 1, 7, 0}));
  // at() throws for an absent key, so showing a node has to leave its entry in place with a false
  // value.
  EXPECT_FALSE(world.entity(2, 1).hidden_nodes.at(7));
  EXPECT_FALSE(run({59, 3, 1, 7, 0}));

  ASSERT_TRUE(run({108, 3, 1, 2, 5, 128, 30}));
  const WorldEntity& item = world.entity(3, 1);
  EXPECT_EQ(item.fade_active, 1);
  EXPECT_EQ(item.fade_first, 2);
  EXPECT_EQ(item.fade_count, 5);
  EXPECT_EQ(item.fade_target, 128.0f);
  EXPECT_EQ(item.fade_frames, 30.0f);
  EXPECT_FALSE(run({108, 1, 1, 2, 5, 128, 30}));

  // Flag bits need the interpreter (player) or a mapped npc with a work.
  EXPECT_FALSE(run({126, 0, 0, 0}));
  // Entity (1, 9) is not in the map yet; it is created further down, which is why the refusals
  // come first.
  EXPECT_FALSE(run({126, 1, 9, 0}));
  EXPECT_FALSE(run({128, 0, 0}));
  EXPECT_FALSE(run({128, 1, 9}));
  // Kind 2 is accepted here, unlike kinds 0 and 1 just before, so a true result alone does not
  // tell that a flag was set.
  EXPECT_TRUE(run({128, 2, 9}));
  WorldEntity& npc = world.entity(1, 9);
  npc.has_enemy_work = 1;
  ASSERT_TRUE(run({126, 1, 9, 0}));
  ASSERT_TRUE(run({128, 1, 9}));
  EXPECT_EQ(npc.enemy_work.stflg, 0x8u);
  EXPECT_EQ(npc.enemy_work.flg2, 0x2u);
  // The third operand works the other way round from a set flag: 0 raised 0x8 in stflg, and 1
  // clears it.
  ASSERT_TRUE(run({126, 1, 9, 1}));
  EXPECT_EQ(npc.enemy_work.stflg, 0u);
}

TEST_F(Executor, PlayerControlSignsStandAndRefusals) {
  ASSERT_TRUE(run({100, 0}, 6));
  ASSERT_TRUE(run({100, 12, 1, 0, 2}, 6));
  ASSERT_TRUE(run({100, 13, 0, 3, 0}, 6));
  // The operands are stored as given, 2 and 3 included, not reduced to 0 or 1.
  EXPECT_EQ(world.task_worlds[6].pos_sign, (std::array<std::int32_t, 3>{1, 0, 2}));
  EXPECT_EQ(world.task_worlds[6].ang_sign, (std::array<std::int32_t, 3>{0, 3, 0}));
  // Standing needs the host's action record: refused and reported without one.
  EXPECT_FALSE(run({100, 52}, 6));
  EXPECT_EQ(world.player_stands, 0u);
  for (std::uint8_t selector : {1, 51, 255}) EXPECT_FALSE(run({100, selector}, 6)) << int(selector);
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

TEST_F(Executor, PlayerControlRequestsReleaseAndPlacement) {
  EventTaskWorld& t = world.task_worlds[0];
  t.owner_bound = 1;
  // 131 counts as changed unless the same mode other than 1 is active.
  set_player_mode(0xAB000001u);
  // The rows depend on their order. Mode 3 is new, then repeated and so unchanged; mode 1 counts
  // as changed both times. The word holds 7, then the value, then the mode: value 9 with mode 3
  // gives 0x00030907.
  const struct {
    std::uint8_t mode, value;
    std::uint8_t changed;
    std::uint32_t word;
  } rows[] = {{3, 9, 1, 0x00030907u}, {3, 8, 0, 0x00030807u}, {1, 8, 1, 0x00010807u}, {1, 8, 1, 0x00010807u}};
  for (const auto& r : rows) {
    // The top byte is refilled before each run because a changed request clears it, while an
    // unchanged one leaves it: the second row ends as 0xAB030807.
    world.player_control[3] = 0xAB;
    world.player_scripted = 1;
    ASSERT_TRUE(run({100, 131, r.mode, r.value}));
    EXPECT_EQ(world.player_control_request.changed, r.changed) << int(r.mode);
    EXPECT_EQ(world.player_control_request.value, r.value);
    EXPECT_EQ(player_mode(), r.changed ? r.word : (r.word | 0xAB000000u)) << int(r.mode);
    EXPECT_EQ(world.player_scripted, 0);
  }
  // 139 clears the request and the pending motion and still refuses.
  world.player_motion_request.pending = 1;
  EXPECT_FALSE(run({100, 139}));
  EXPECT_EQ(world.player_control_request.active, 0);
  EXPECT_EQ(world.player_motion_request.pending, 0);

  // 128 releases the player, an npc's work or an effect work.
  std::uint32_t& flg = reinterpret_cast<std::uint32_t&>(world.flag_substitutes.bank13);
  // The release removes 0x200000 and 0x10000 and adds 0x10, so 0x210001 becomes 0x11. The npc's
  // and the effect's flags go through the same change below.
  flg = 0x210001;
  world.flag_substitutes.bank14 = 0x10080;
  world.player_turn.flag = 1;
  ASSERT_TRUE(run({100, 128}));
  EXPECT_EQ(flg, 0x11u);
  EXPECT_EQ(world.flag_substitutes.bank14, 0x80u);
  EXPECT_EQ(player_mode(), 1u);
  EXPECT_EQ(world.player_turn.flag, 0);
  EXPECT_EQ(motion, 42u);
  t.owner_kind = 1;
  t.owner_index = 2;
  // Nothing has given npc 2 a work yet, so there is nothing to release and the command refuses.
  EXPECT_FALSE(run({100, 128}));  // no work
  WorldEntity& npc = world.entity(1, 2);
  npc.has_enemy_work = 1;
  npc.event_motion = 1;
  npc.enemy_work.flg = 0x210001;
  npc.enemy_work.stflg = 0x10000;
  npc.enemy_work.mode2 = 4;
  ASSERT_TRUE(run({100, 128}));
  EXPECT_EQ(npc.enemy_work.flg, 0x11u);
  EXPECT_EQ(npc.enemy_work.stflg, 0u);
  EXPECT_EQ(npc.enemy_work.mode0, 1);
  EXPECT_EQ(npc.enemy_work.mode2, 0);
  EXPECT_EQ(npc.event_motion, 0);
  // The effect owner's index is 1, so the table needs two slots before the release can reach it.
  world.eff.resize(2);
  t.owner_kind = 4;
  t.owner_index = 1;
  world.eff[1].sprite.flg = 0x210003;
  world.eff[1].sprite.flg2 = 0x10001;
  world.eff[1].sprite.ct1 = 5;
  ASSERT_TRUE(run({100, 128}));
  EXPECT_EQ(world.eff[1].sprite.flg, 0x13u);
  EXPECT_EQ(world.eff[1].sprite.flg2, 0x1u);
  EXPECT_EQ(world.eff[1].sprite.ct1, 0);
  t.owner_kind = 3;
  EXPECT_FALSE(run({100, 128}));

  // 7 places the owner and hands x and z to the host.
  t.owner_kind = 2;
  t.owner_index = 5;
  t.pos_sign = {1, 0, 0};
  world.pexp_float_list.clear();
  ASSERT_TRUE(run({100, 7, 100, 0, 200, 0, 50, 0}));
  // The words 100, 200, 50 are hundredths, and pos_sign[0] of 1 turns x into -1. The host list
  // below gets the signed value as well.
  EXPECT_FLOAT_EQ(world.entity(2, 5).position.x, -1.0f);
  EXPECT_FLOAT_EQ(world.entity(2, 5).position.y, 2.0f);
  ASSERT_EQ(world.pexp_float_list.size(), 2u);
  EXPECT_EQ(world.pexp_float_list[0].first, 72u);
  EXPECT_FLOAT_EQ(world.pexp_float_list[0].second, -1.0f);
  EXPECT_EQ(world.pexp_float_list[1].first, 80u);
  EXPECT_FLOAT_EQ(world.pexp_float_list[1].second, 0.5f);

  // 158 asks the host for a value once.
  ASSERT_TRUE(run({158, 0}));
  EXPECT_EQ(world.host_value_request, 1);
  ASSERT_TRUE(run({158, 3}));
  EXPECT_EQ(world.host_value_request, 0);
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

TEST_F(Executor, PlayerHeadSelectorsNeedThePlayerAndItsHead) {
  EventTaskWorld& t = world.task_worlds[0];
  t.owner_bound = 1;
  // A full turn is 65536 units. The word 0x0168 is 360, halved to 180 degrees or 32768, then
  // negated; 60 is halved to 30 degrees, or 5461. Bytes 90 and 45 become 45 and 22.5 degrees, or
  // 8192 and 4096.
  const std::vector<std::uint8_t> aim = {100, 129, 0x68, 0x01, 60, 0, 0, 0, 90, 45, 0, 0x41};
  for (std::uint8_t selector : {129, 130, 142, 150}) {
    std::vector<std::uint8_t> bytes = aim;
    bytes[1] = selector;
    EXPECT_FALSE(run(bytes)) << int(selector);  // no head record
  }
  orvek::ORVEK_PLAYER_LOOK head;
  world.player_head = &head;
  head.target_kind = 2;
  head.target_index = 3;
  head.look_mode = 9;
  head.flags = 0xFFFF0003u;
  // Head angles 3 and 4 from b8 and b9 halved; 1 and 2 from the halved
  // words, negated by b11's 0x40 and 0x20; the target kept by b11's bit 0.
  ASSERT_TRUE(run(aim));
  EXPECT_EQ(head.scripted_target[0], -32768);
  EXPECT_EQ(head.scripted_target[1], 5461);
  EXPECT_EQ(head.scripted_speed[0], 8192);
  EXPECT_EQ(head.scripted_speed[1], 4096);
  EXPECT_EQ(head.look_mode, 0x41);
  EXPECT_EQ(head.target_kind, 2);
  EXPECT_EQ(head.target_index, 3);
  std::vector<std::uint8_t> flipped = aim;
  flipped[11] = 0x20;
  ASSERT_TRUE(run(flipped));
  // Without 0x40 the half turn stays positive, and 32768 does not fit a signed 16-bit value, so
  // the field has to be wider.
  EXPECT_EQ(head.scripted_target[0], 32768);
  EXPECT_EQ(head.scripted_target[1], -5461);
  EXPECT_EQ(head.target_kind, 0);
  EXPECT_EQ(head.target_index, 0);
  ASSERT_TRUE(run({100, 130}));
  EXPECT_EQ(head.look_mode, 0);
  // The rows run in order on one flag word. 142 adds 0x1E0 to 0xFFFF0003; 150 then adds 0x14 for
  // operand 1 and removes it for 0. The upper half stays as it was.
  const struct {
    std::vector<std::uint8_t> bytes;
    std::uint32_t flags;
  } rows[] = {{{100, 142}, 0xFFFF01E3u}, {{100, 150, 1}, 0xFFFF01F7u}, {{100, 150, 0}, 0xFFFF01E3u}};
  for (const auto& r : rows) {
    ASSERT_TRUE(run(r.bytes)) << int(r.bytes[1]);
    EXPECT_EQ(head.flags, r.flags) << int(r.bytes[1]);
  }
  // Another owner than the player is refused by 129, 130 and 142, not 150.
  t.owner_kind = 2;
  // A 130 that went through would set this to 0, so the 5 shows that the refusal came before any
  // write.
  head.look_mode = 5;
  EXPECT_FALSE(run({100, 130}));
  EXPECT_EQ(head.look_mode, 5);
  EXPECT_TRUE(run({100, 150, 1}));
}

TEST_F(Executor, PlayerPlacedAtARoomPosition) {
  // A room header at 0: the position count at byte 164, the table offset at
  // byte 36; two 16-byte entries (x, y, z, angle) from byte 168.
  Bytes room(200, 0);
  // The type of value decides how many bytes are written, so the calls need float literals and
  // explicit 32-bit integers: a plain 4.5 would write eight bytes and run into the next field.
  const auto put = [&room](std::size_t at, auto value) { std::memcpy(room.data() + at, &value, sizeof value); };
  put(164, std::uint32_t{2});
  put(36, std::uint32_t{168});
  // Entry 1 starts at 168 + 16 = 184, and its angle at 196 ends exactly at the room's 200 bytes.
  put(184, 4.5f);
  put(188, -3.0f);
  put(192, 12.25f);
  put(196, std::uint32_t{0x4000});
  world.room_bytes = room;
  world.room_header_offset = 0;
  EventTaskWorld& t = world.task_worlds[0];
  EXPECT_FALSE(run({100, 137, 1}));  // the owner is not bound
  t.owner_bound = 1;
  t.owner_kind = 1;
  EXPECT_FALSE(run({100, 137, 1}));  // nor the player
  t.owner_kind = 0;
  try {
    // The count is 2, so index 2 is the first one outside the table.
    run({100, 137, 2});
    ADD_FAILURE() << "entry 2 accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Player_controll 137 POS outside room table");
  }
  world.player_cells.floor = 99;
  world.player_state.previous_floor = 7;
  world.player_scripted = 1;
  world.player_motion_request.pending = 1;
  set_player_mode(0xFFFFFFFFu);
  ASSERT_TRUE(run({100, 137, 1}));
  EXPECT_FLOAT_EQ(pose.x, 4.5f);
  EXPECT_FLOAT_EQ(pose.y, -3.0f);
  EXPECT_FLOAT_EQ(pose.z, 12.25f);
  EXPECT_EQ(pose.word, 0x4000u);
  const std::int32_t floor = world.floor_level({4.5f, -3.0f, 12.25f});
  // If the point really lay on floor 99, there would be no floor change, and the check of the
  // previous floor would prove nothing.
  ASSERT_NE(floor, 99);
  EXPECT_EQ(world.player_cells.floor, floor);
  EXPECT_EQ(world.player_state.previous_floor, 99);
  // The word has the same layout as after 131: 7 lowest, value 0, mode 1, and a cleared top byte.
  EXPECT_EQ(player_mode(), 0x10007u);
  const PlayerControlRequest& r = world.player_control_request;
  EXPECT_EQ(r.active, 1);
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(r.mode, 1);
  EXPECT_EQ(r.changed, 1);
  EXPECT_EQ(world.player_scripted, 0);
  EXPECT_EQ(world.player_motion_request.pending, 0);
  // The same floor again keeps the previous one.
  ASSERT_TRUE(run({100, 137, 1}));
  EXPECT_EQ(world.player_state.previous_floor, 99);
  // A table that runs past the room's end is bad input, not a read past it.
  put(36, std::uint32_t{190});
  world.room_bytes = room;
  EXPECT_THROW(run({100, 137, 1}), std::runtime_error);
}

}  // namespace
}  // namespace orvek

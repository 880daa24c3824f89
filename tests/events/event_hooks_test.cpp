// Instructions that reach the world, the sound, the player and the host
// through hooks: what they pass, what they do with the answer, and what each
// does with its hook unbound.
#include <gtest/gtest.h>

#include "event_support.h"
#include "fixtures/expect.h"

namespace {

using events_test::program;
using events_test::Room;
using fixtures::EventScript;

// Runs the instructions as event 0 in slot 2 and returns the slot's error
// text after ": ", or "(no error)".
std::string run_event(Room& room) {
  // The tested event goes into slot 2 by hand, and one frame gives it one run. An instruction that
  // fails leaves a line in blocked_commands; one that merely ends its run leaves none.
  room->start_task(2, 0);
  room.frame();
  if (room->blocked_commands.empty()) return "(no error)";
  const std::string& text = room->blocked_commands.back();
  // A recorded line reads like "event 0, task 2, offset 0x10 (opcode 0x12): invalid CineSet mode".
  // Cutting after the first "): " drops the position, so the cases need not know the offsets.
  return text.substr(text.find("): ") + 3);
}

// The main script only yields, so any command, hook call or error that a test sees comes from the
// event under test.
Room event_room(EventScript event) { return Room(program(EventScript().yield(), {std::move(event)})); }

TEST(EventHooks, UnboundHooksNameWhatIsMissing) {
  struct Case {
    std::vector<std::uint8_t> ins;
    std::string error;
  };
  // Two pairs of rows fix which check comes first. Kind 4 of 0x72 gets the table error although no
  // hook is bound, so the kind is checked before the hook. The last byte of 0xB1 picks what is
  // turned: 0 asks for the object's hook, 2 for the enemy node's.
  const Case cases[] = {
      {{0x07, 0, 10, 0, 0, 0}, "word HP comparison requires native enemy binding"},
      {{0x09, 12, 5, 0}, "word HP assignment requires native enemy binding"},
      {{0x99, 0, 10, 0}, "enemy HP increase requires native enemy binding"},
      {{0x38, 0, 0, 0, 0, 0}, "frame condition requires native actor binding"},
      {{0x72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "object area check requires native world binding"},
      {{0x72, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "object area check kind outside original table"},
      {{0x1B, 0, 1, 0, 0, 0}, "audio condition requires native mixer binding"},
      {{0x1E, 0, 0, 0, 0, 0}, "ADX time condition requires native mixer binding"},
      {{0x9B, 0, 0, 0, 0, 0}, "movie condition requires native player binding"},
      {{0xAC, 0, 0, 0, 0, 0}, "movie time condition requires native player binding"},
      {{0x5D, 1, 0, 0, 0, 0}, "pad condition requires native input binding"},
      {{0xBE, 0, 0, 90, 5, 0}, "player yaw check requires native player binding"},
      {{0xB1, 0, 0, 90, 5, 0}, "object yaw check requires native world binding"},
      {{0xB1, 0, 0, 90, 5, 2}, "enemy node angle check requires native world binding"},
      {{0x08, 16, 3, 0}, "gkSv 16 requires player floor owner"},
      {{0x33, 0, 1, 0, 0, 0, 0, 0}, "DoorCall destination unavailable"},
      {{0x0D, 0, 5, 0}, "(no error)"},  // an unbound enemy mark does nothing
  };
  for (const Case& c : cases) {
    EventScript event;
    event.raw(std::vector<std::uint8_t>(c.ins.begin(), c.ins.end())).end();
    // A new room for each case keeps every hook unbound and blocked_commands empty, so the last
    // line read by run_event belongs to this instruction.
    Room room = event_room(event);
    EXPECT_EQ(run_event(room), c.error) << int(c.ins[0]);
  }
  // 0x62 needs its hook only while an event camera may hold (sp_flg 0x40, st_flg 1).
  Room camera = event_room(EventScript().op(0x62, {1, 0, 0, 0, 0}).end());
  EXPECT_EQ(run_event(camera), "(no error)");
  Room held = event_room(EventScript().op(0x62, {1, 0, 0, 0, 0}).end());
  // This one bit of st_flg, which is word 0 of bank 5, is enough to make the same instruction ask
  // for its hook.
  held->flags.word0(5) |= 1;
  EXPECT_EQ(run_event(held), "camera check requires native world binding");
}

TEST(EventHooks, EnemyHitPoints) {
  struct Case {
    std::optional<std::int32_t> hp;
    std::uint8_t percent;
    std::int32_t written;
  };
  // 250 / 100 is 2, and 10 * 2 added to 250 gives 270. For -250 the quotient is -2, hence -270;
  // rounding down would give -280. Below 100 the quotient is 0, so 99 stays 99 at any percentage.
  // The 0 in the last row is not compared: its expected value is computed in the loop.
  for (const Case& c : {Case{250, 10, 270}, Case{-250, 10, -270}, Case{99, 50, 99}, Case{0x7FFFFFFF, 255, 0}}) {
    Room room = event_room(EventScript().op(0x99, {3, c.percent, 0}).end());
    std::vector<std::pair<std::uint32_t, std::int32_t>> set;
    room->enemy_hp = [&](std::uint32_t enemy) {
      EXPECT_EQ(enemy, 3u);
      return c.hp;
    };
    room->set_enemy_hp = [&](std::uint32_t enemy, std::int32_t hp) { set.emplace_back(enemy, hp); };
    EXPECT_EQ(run_event(room), "(no error)");
    ASSERT_EQ(set.size(), 1u);
    // h + percent * (h / 100), the division toward zero, wrapping at 32 bits.
    const std::int32_t expected = c.hp == 0x7FFFFFFF ? std::int32_t(0x7FFFFFFFu + 255u * (0x7FFFFFFFu / 100u)) : c.written;
    // For the largest value the sum is 2147483647 + 255 * 21474836 = 7623566827, which wraps to
    // -966367765. The sum in the expectation is unsigned because signed overflow would be
    // undefined.
    EXPECT_EQ(set[0].second, expected);
  }
  Room gone = event_room(EventScript().op(0x99, {3, 10, 0}).end());
  // Here both hooks are bound and the read hook answers with nothing, which has an error of its
  // own, distinct from the one for an unbound hook.
  gone->enemy_hp = [](std::uint32_t) { return std::nullopt; };
  gone->set_enemy_hp = [](std::uint32_t, std::int32_t) {};
  EXPECT_EQ(run_event(gone), "enemy HP increase enemy unavailable");

  // The operand bytes 0x10, 0x01 are read low byte first as 0x110 and handed over negated, for
  // field 13 to enemy 2. The read hook stays unbound: an assignment does not need the old value.
  Room field = event_room(EventScript().op(0x09, {13, 0x10, 0x01}).end());
  std::vector<std::pair<std::uint32_t, std::int32_t>> set;
  field->set_enemy_hp = [&](std::uint32_t enemy, std::int32_t hp) { set.emplace_back(enemy, hp); };
  run_event(field);
  EXPECT_EQ(set, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{2, -0x110}}));
}

TEST(EventHooks, TurningTowardATarget) {
  struct Case {
    std::uint8_t flags, target, step;
    std::uint32_t yaw;
    // True means a whole step was made and the target is still ahead. False covers both being
    // there already and landing on it, so a WHILE with this test turns until the target is
    // reached.
    bool result;
    std::uint32_t written;
  };
  // Angles in degrees times 182.04445, truncated: 90 -> 16384, 10 -> 1820.
  const Case cases[] = {
      {0, 90, 10, 16384, false, 0xFFFFFFFF},  // at the target: nothing is written
      {0, 90, 10, 0, true, 1820},             // below it: one step up
      {0, 90, 10, 16000, false, 16384},       // the step would pass it: the target
      {0, 90, 10, 30000, true, 30000 - 1820},
      {0, 0, 10, 100, true, 63816},           // 100 - 1820 wraps: the long way round
      {2, 90, 10, 0, true, 63716},            // 90 - 360 = -270 degrees: below 0, one step down
  };
  for (const Case& c : cases) {
    Room room = event_room(EventScript().op(0xBE, {0, c.flags, c.target, c.step, 0}).end());
    // No yaw in the table reaches this value, so finding it unchanged afterwards proves that the
    // write hook was not called.
    std::uint32_t written = 0xFFFFFFFF;
    room->player_yaw = [&] { return c.yaw; };
    room->set_player_yaw = [&](std::uint32_t yaw) { written = yaw; };
    // A single step on a scratch task exposes the condition's result, which run_event would hide.
    // From 16000, for example, a step up would give 17820, past 16384, so 16384 is written and the
    // result is false.
    orvek::EventTask task;
    std::size_t pc = room->event_entries[0];
    EXPECT_EQ(room->step(task, pc), c.result) << int(c.target) << " " << c.yaw;
    EXPECT_EQ(written, c.written) << int(c.target) << " " << c.yaw;
  }
  // A room object's value is a signed 16-bit angle: -1 is 65535 going down.
  Room object = event_room(EventScript().op(0xB1, {4, 0, 90, 10, 0}).end());
  std::vector<std::int32_t> values;
  object->object_value = [](std::uint32_t, std::int32_t& value) {
    // Only the low 16 bits count: 0x1FFFF becomes 0xFFFF, which is -1. As 65535 it lies above the
    // target 16384, so the turn goes down, yet the value written back is the signed -1821 and not
    // 63715.
    value = 0x1FFFF;
    return true;
  };
  object->set_object_value = [&](std::uint32_t n, std::int32_t value) {
    EXPECT_EQ(n, 4u);
    values.push_back(value);
  };
  orvek::EventTask task;
  std::size_t pc = object->event_entries[0];
  EXPECT_TRUE(object->step(task, pc));
  EXPECT_EQ(values, (std::vector<std::int32_t>{-1 - 1820}));
}

TEST(EventHooks, NearestPositionAndEventPosition) {
  // 0xB3 takes enemy 7, area 1, positions from 1 with end 4, slot 2 and node 9, and stores the
  // nearest position in the slot. 0xB4 then reads slot 2 to place area 0 and item 33, so it has to
  // come second.
  fixtures::EventRoomDesc desc = program(EventScript().yield(),
                                         {EventScript().op(0xB3, {7, 1, 1, 4, 2, 9, 0}).op(0xB4, {2, 0, 33}).end()});
  desc.positions = {{0, 0, 0}, {10, 0, 0}, {5, 0, 5}, {5, 0, -5}, {-100, 0, 0}};
  desc.areas = {{.size_x = 4, .size_z = 2}, {.size_x = 2, .size_z = 6}};
  Room room(desc);
  room->enemy_node_position = [](std::uint32_t enemy, std::uint32_t node) -> std::optional<orvek::NJS_VECTOR> {
    EXPECT_EQ(enemy, 7u);
    EXPECT_EQ(node, 9u);
    return orvek::NJS_VECTOR{5, 0, 0};  // 5 from positions 1, 2 and 3: the lower index wins
  };
  std::vector<float> placed;
  room->place_item = [&](std::uint32_t item, orvek::NJS_VECTOR at) {
    EXPECT_EQ(item, 33u);
    placed = {at.x, at.y, at.z};
  };
  EXPECT_EQ(run_event(room), "(no error)");
  // Position 0 is also 5 away from the node, but the search begins at index 1, so it cannot win
  // the tie.
  EXPECT_EQ(room->enemy_position_slots[2], 1);
  // An area is centred on its position, and x0 and z0 are its low corner. Around (10, 0, 0), area
  // 1 with sizes 2 and 6 starts at 10 - 1 and 0 - 3; area 0 with sizes 4 and 2 starts at 10 - 2
  // and 0 - 1.
  EXPECT_EQ(room->areas[1].x0, 9.0f);
  EXPECT_EQ(room->areas[1].z0, -3.0f);
  EXPECT_EQ(room->areas[0].x0, 8.0f);
  EXPECT_EQ(room->areas[0].z0, -1.0f);
  EXPECT_EQ(placed, (std::vector<float>{10, 0, 0}));

  for (std::vector<std::uint8_t> ins : {std::vector<std::uint8_t>{0xB3, 0, 2, 0, 1, 0, 0, 0},   // no area 2
                                        std::vector<std::uint8_t>{0xB3, 0, 0, 5, 6, 0, 0, 0},   // first outside
                                        std::vector<std::uint8_t>{0xB3, 0, 0, 1, 6, 0, 0, 0},   // end past the table
                                        std::vector<std::uint8_t>{0xB3, 0, 0, 1, 2, 4, 0, 0}}) {  // slot 4
    fixtures::EventRoomDesc bad = desc;
    bad.program.events = {EventScript().raw(ins).end()};
    Room r(bad);
    // With the node hook bound, the refusal can only come from the operands. Each row breaks one
    // bound, and all of them share one message.
    r->enemy_node_position = [](std::uint32_t, std::uint32_t) { return orvek::NJS_VECTOR{0, 0, 0}; };
    EXPECT_EQ(run_event(r), "gkEtcAtariEnePosSet operand outside room tables");
  }
}

TEST(EventHooks, ObjectAreaCheckBounds) {
  struct Case {
    float x, z;
    bool inside;
  };
  // x from -1.5 (sign bit 1 of b3) to 2.5, z from 0.25 to 3 (sign bit 4 of b9 clear).
  for (const Case& c : {Case{-1.5f, 1, true}, Case{2.5f, 1, false}, Case{0, 0.25f, true}, Case{0, 3, false},
                        Case{-1.6f, 1, false}}) {
    // The bounds are hundredths, low byte first: 150, 25, 250 and 44 + 256 = 300 give 1.5, 0.25,
    // 2.5 and 3. The low bounds belong to the area and the high ones do not, so -1.5 is inside and
    // 2.5 is outside.
    Room room = event_room(EventScript().op(0x72, {6, 2, 1, 150, 0, 25, 0, 0, 0, 250, 0, 44, 1}).end());
    // The instruction holds the index before the kind, 6 and then 2, while the hook receives the
    // kind first.
    room->entity_position = [&](std::uint32_t kind, std::uint32_t index) -> std::optional<orvek::NJS_VECTOR> {
      EXPECT_EQ(kind, 2u);
      EXPECT_EQ(index, 6u);
      return orvek::NJS_VECTOR{c.x, 0, c.z};
    };
    orvek::EventTask task;
    std::size_t pc = room->event_entries[0];
    EXPECT_EQ(room->step(task, pc), c.inside) << c.x << " " << c.z;
  }
}

TEST(EventHooks, PadCheckModes) {
  struct Case {
    std::uint8_t bit, mode;
    std::uint32_t first, second;
    bool result;  // true while the pad does NOT show it
  };
  // Bit 4 stands for the mask 0x10. Mode 0 looks for it in the first word and mode 1 in the
  // second, so the same bit in the other word leaves the result true. An extra bit can undo a
  // match: 0x2000 in mode 0, or 0x10 in the second word in mode 6.
  const Case cases[] = {
      {4, 0, 0x10, 0, false}, {4, 0, 0x10 | 0x2000, 0, true}, {4, 1, 0x10, 0, true}, {4, 1, 0, 0x10, false},
      {4, 2, 0, 0x10, false}, {0, 3, 0x8, 0, false},          {0, 3, 0, 0x8, true}, {0, 4, 0, 1, false},
      {0, 5, 0, 1, false},    {0, 5, 0, 0, true},             {0, 6, 0x200, 0, false}, {0, 6, 0x200, 0x10, true},
  };
  for (const Case& c : cases) {
    Room room = event_room(EventScript().op(0x5D, {c.bit, c.mode, 0, 0, 0}).end());
    room->pad_state = [&] { return std::pair<std::uint32_t, std::uint32_t>(c.first, c.second); };
    orvek::EventTask task;
    std::size_t pc = room->event_entries[0];
    EXPECT_EQ(room->step(task, pc), c.result) << int(c.mode) << " " << c.first << " " << c.second;
  }
  // Mode 9 is invalid and no pad hook is bound, yet neither error appears: the suspension is
  // tested before both.
  Room suspended = event_room(EventScript().op(0x5D, {0, 9, 0, 0, 0}).end());
  suspended->flags.word0(12) |= 0x80;  // the pad test is suspended: true, even for a bad mode
  EXPECT_EQ(run_event(suspended), "(no error)");
  Room bad = event_room(EventScript().op(0x5D, {0, 7, 0, 0, 0}).end());
  bad->pad_state = [] { return std::pair<std::uint32_t, std::uint32_t>(0, 0); };
  EXPECT_EQ(run_event(bad), "invalid gkPadCheck mode");
}

TEST(EventHooks, DoorCallFromAScript) {
  Room room = event_room(EventScript().op(0x37, {3}).op(0x33, {0, 0x81, 0x00, 2, 7, 1, 4}).end());
  std::vector<orvek::DoorRequest> requests;
  room->on_door_request = [&](const orvek::DoorRequest& r) {
    requests.push_back(r);
    return true;
  };
  // Starting from all ones makes cleared bits visible: sp_flg drops to 0x200 | 0x48 = 0x248, and
  // st_flg loses just 0x400200.
  room->flags.word0(6) = 0xFFFFFFFF;
  room->flags.word0(5) = 0xFFFFFFFF;
  orvek::EventTask task;
  std::size_t pc = room->event_entries[0];
  EXPECT_TRUE(room->step(task, pc));
  // The first step moved pc past 0x37, so this one runs the door call. The order matters: 0x37
  // stores the variant that the request then picks up.
  EXPECT_TRUE(room->step(task, pc));
  EXPECT_EQ(room->door_pending, 1);
  ASSERT_EQ(requests.size(), 1u);
  const orvek::DoorRequest& r = requests[0];
  EXPECT_EQ(r.flags, 0x81u);
  EXPECT_EQ(r.stage, 2);
  EXPECT_EQ(r.room, 7);
  EXPECT_EQ(r.spawn, 1);
  EXPECT_EQ(r.door, 4);
  EXPECT_EQ(r.variant, 3);  // value 21
  EXPECT_EQ(r.mode, 0);
  // The name is built from the request: stage 2, room 07, variant 3.
  EXPECT_EQ(r.room_file_name(), "RM_2073.RDX");
  EXPECT_EQ(room->flags.word0(6), 0x248u);  // sp_flg keeps 0x200 and becomes 0x48
  EXPECT_EQ(room->flags.word0(5), ~0x400200u);
  // Counted from the top as flag numbers are, these are bits 0 and 15 of bank 14; the next check
  // is bit 31 of bank 10.
  EXPECT_EQ(room->flags.word0(14) & 0x80010000u, 0x80010000u);
  EXPECT_EQ(room->flags.word0(10) & 1u, 1u);
}

TEST(EventHooks, CineSetModes) {
  struct Case {
    std::uint8_t mode;
    std::uint32_t cb, st, sp;
  };
  // From cb_flg 0x40, st_flg 0x10, sp_flg 0x20.
  const Case cases[] = {
      {0, 0x04, 0x14, 0x20}, {5, 0x04, 0x14, 0x20},       {1, 0x40, 0x10, 0xFFFFFFFF},
      {2, 0x40, 0x10, 0x20}, {3, 0x44, 0x14, 0x20},       {4, 0x00, 0x10, 0xFFFFFFFF},
  };
  // Modes 0, 4 and 5 clear cb_flg 0x40. Modes 0, 3 and 5 set 0x04 in both cb_flg and st_flg. Modes
  // 1 and 4 fill sp_flg with ones, and mode 2 changes none of the three. The starting bits show
  // what each mode leaves alone.
  for (const Case& c : cases) {
    Room room = event_room(EventScript().op(0x12, {c.mode}).end());
    room->flags.word0(10) = 0x40;
    room->flags.word0(5) = 0x10;
    orvek::EventTask task;
    std::size_t pc = room->event_entries[0];
    room->flags.word0(6) = 0x20;
    room->step(task, pc);
    EXPECT_EQ(room->flags.word0(10), c.cb) << int(c.mode);
    EXPECT_EQ(room->flags.word0(5), c.st) << int(c.mode);
    EXPECT_EQ(room->flags.word0(6), c.sp) << int(c.mode);
  }
}

TEST(EventHooks, PickupBookkeepingAndModels) {
  // Both instructions name item 0, flag 0x0205 (low byte first) and area 1. Event 0 is the pickup
  // itself; event 1 brings area and model in line with the flags.
  fixtures::EventRoomDesc desc = program(EventScript().yield(), {EventScript().op(0x0E, {0, 0x05, 0x02, 1, 0}).end(),
                                                                  EventScript().op(0x23, {0, 0x05, 0x02, 1, 0}).end()});
  desc.areas = {{}, {.param = {0, 0, 0, 0}}};
  desc.items = {{1, 35}};
  // Bit 0x205: bank 7 bit 0x205, bank 9 bit 0x205 when shown, cleared through 0x1FF (bit 5) when taken.
  for (bool confirmed : {false, true}) {
    Room room(desc);
    // Value 20 has to equal the instruction's area operand, here 1, for the pickup to act.
    room->values[20] = 1;
    if (confirmed) room->flags.word0(10) |= 0x800;
    room->flags.word(9, 0) = 0x04000000;  // bit 5
    std::vector<std::uint32_t> models;
    room->keep_item_model = [&](std::uint32_t item) { models.push_back(item); };
    EXPECT_EQ(run_event(room), "(no error)");
    // The confirmation bit is used up in both cases, so one confirmation cannot take a second
    // item.
    EXPECT_EQ(room->flags.word0(10) & 0x800u, 0u);
    if (confirmed) {
      EXPECT_TRUE(room->test_flag(7, 0x205));
      EXPECT_EQ(room->flags.word(9, 0), 0u);  // the bank-9 mark cleared through bits 0..0x1FF
      EXPECT_EQ(room->areas[1].flags & 1u, 0u);
      EXPECT_EQ(models, (std::vector<std::uint32_t>{0}));
    } else {
      EXPECT_TRUE(room->test_flag(9, 0x205));
      EXPECT_FALSE(room->test_flag(7, 0x205));
      EXPECT_TRUE(models.empty());
    }
  }
  // Another area examined: nothing but six bytes on.
  Room other(desc);
  other->values[20] = 0;
  EXPECT_EQ(run_event(other), "(no error)");
  // Flag 0x205 is 517 = 16 * 32 + 5, so the mark for a shown item would be in word 16 of bank 9.
  EXPECT_EQ(other->flags.word(9, 16), 0u);

  // 0x23: a taken item (bank 7 bit 5 = 0x205 & 0x1FF) disables its area and
  // hides the model; unbound, the model is a pending binding once.
  Room taken(desc);
  taken->apply_flag(7, 5, 0);
  taken->start_task(2, 1);
  taken.frames(2);
  EXPECT_EQ(taken->areas[1].flags & 1u, 0u);
  ASSERT_EQ(taken->pending_world_bindings.size(), 1u);
  const orvek::EventCommand& c = taken->pending_world_bindings[0];
  EXPECT_EQ(c.code, 0x23u);
  EXPECT_EQ(c.sp_flg, 0xFFFFFFFFu);
  EXPECT_EQ(c.bytes, (std::vector<std::uint8_t>{0x23, 0, 0x05, 0x02, 1, 0}));
  Room shown(desc);
  // The area starts disabled so that the check can see the instruction enable it; bank 7 is left
  // unset, so the item counts as not taken.
  shown->areas[1].flags = 0;
  shown->start_task(2, 1);
  shown.frame();
  EXPECT_EQ(shown->areas[1].flags & 1u, 1u);
}

TEST(EventHooks, WorldCommandsWithHooksRefusingThem) {
  Room room = event_room(EventScript().op(0x16, {0}).op(0x55, {0}).op(0x18, {0}).end());
  std::vector<std::uint32_t> codes;
  room->on_command = [&](const orvek::EventCommand& c) {
    // The code is noted before the hook refuses or throws. Returning false only records the
    // command as pending and the script goes on, while an exception blocks the task.
    codes.push_back(c.code);
    if (c.code == 0x18) throw std::runtime_error("executor refused");
    return false;
  };
  room->start_task(2, 0);
  room.frame();
  EXPECT_EQ(codes, (std::vector<std::uint32_t>{0x16, 0x55}));  // 0x55 ends the run
  room.frame();
  ASSERT_EQ(room->blocked_commands.size(), 1u);
  EXPECT_NE(room->blocked_commands[0].find("(opcode 0x18): executor refused"), std::string::npos);
  // The two commands before it take two bytes each, so the failing 0x18 is at entry + 4, and pc
  // has not moved past it.
  EXPECT_EQ(room.rel(room->tasks[2].pc), room.rel(room->event_entries[0]) + 4);  // still on the command
  // The entries are 0x16 and 0x55, which the hook declined. The 0x18 that threw is reported in
  // blocked_commands instead.
  EXPECT_EQ(room->pending_world_bindings.size(), 2u);
}

}  // namespace

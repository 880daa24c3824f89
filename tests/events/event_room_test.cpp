// Building the interpreter from a room file: the event table, the room
// tables and their limits, the start values, item slots and the carry-over
// between rooms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "event_support.h"
#include "fixtures/expect.h"
#include "fixtures/room_file.h"

namespace {

using events_test::Room;
using fixtures::EventRoomDesc;
using fixtures::EventScript;

// Builds a room from the bytes and gives the text of its exception, or "(no error)" when it
// succeeds, so good and bad files go through the same comparison.
std::string build_error(const orvek::Bytes& bytes) {
  return fixtures::error_of([&] { Room room(bytes); });
}

// The smallest room these tests need: scripts that only yield and two events that end at once.
// Tests change one part of it, so an error can be traced to that part.
EventRoomDesc small_room() {
  EventRoomDesc desc = events_test::program(EventScript().yield(), {EventScript().end(), EventScript().end()});
  return desc;
}

// The size word counts the table's bytes: 8 for the start and main entries plus 4 per event. So 4
// is too short, 10 isn't a multiple of 4 and 4100 is over the limit of 4096.
TEST(EventRoom, EventTableSizeWord) {
  struct Case {
    std::uint32_t table;
    std::string error;
  };
  const Case cases[] = {
      {8, "(no error)"},  // no events
      {4, "invalid event table"},
      {10, "invalid event table"},
      {4100, "invalid event table"},
      {4096, "binary field outside asset: offset "},  // a legal size whose table runs past the file
  };
  for (const Case& c : cases) {
    EventRoomDesc desc = small_room();
    desc.program.events.clear();
    desc.program.table_bytes = c.table;
    const std::string error = build_error(fixtures::event_room(desc));
    // Compares the beginning only, because the out-of-file message goes on with an offset that
    // depends on the file's layout.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.table;
  }
  EventRoomDesc desc = small_room();
  desc.program.events.clear();
  Room room(desc);
  EXPECT_TRUE(room->event_entries.empty());
  // Without events the table is its two leading entries, and the start script follows directly
  // after those 8 bytes.
  EXPECT_EQ(room->start_pc, room->event_base + 8);
}

// Entries are stored relative to the event base and become file positions on loading; rel() turns
// them back for the checks.
TEST(EventRoom, EntriesAreAbsolutePositionsInsideTheFile) {
  Room room(small_room());
  ASSERT_EQ(room->event_entries.size(), 2u);
  // Table (16 bytes), start script FE, main script FE, events FF 00 each.
  EXPECT_EQ(room.rel(room->start_pc), 16u);
  EXPECT_EQ(room.rel(room->main_pc), 17u);
  EXPECT_EQ(room.rel(room->event_entries[0]), 18u);
  EXPECT_EQ(room.rel(room->event_entries[1]), 20u);

  // An entry one byte past the end of the file is refused.
  orvek::Bytes bytes = fixtures::event_room(small_room());
  // Base and bytes come from two builds of the same description, so the base fits both. base +
  // past equals the file size, the first position outside it.
  const std::uint32_t base = room->event_base;
  const std::uint32_t past = static_cast<std::uint32_t>(bytes.size() - base);
  // Offset 12 is the second event's entry: 8 bytes for start and main, then 4 for the first event.
  // The value goes in low byte first.
  for (int i = 0; i < 4; ++i) bytes[base + 12 + i] = static_cast<std::uint8_t>(past >> (8 * i));
  EXPECT_EQ(build_error(bytes), "binary field outside asset: offset " + std::to_string(bytes.size()) +
                                    ", bytes 1, asset size " + std::to_string(bytes.size()));
  // One less is the file's last byte, which is accepted, so the limit is exact.
  for (int i = 0; i < 4; ++i) bytes[base + 12 + i] = static_cast<std::uint8_t>((past - 1) >> (8 * i));
  EXPECT_EQ(build_error(bytes), "(no error)");
}

TEST(EventRoom, RoomWithoutEventSection) {
  fixtures::RoomFileBuilder room;
  EXPECT_EQ(build_error(room.build()), "room event section missing");
}

TEST(EventRoom, PositionLimitsAndCoordinates) {
  EventRoomDesc desc = small_room();
  desc.positions.resize(4096, {1.0f, 2.0f, 3.0f});
  {
    Room room(desc);
    ASSERT_EQ(room->positions.size(), 4096u);
    EXPECT_EQ(room->positions[4095].z, 3.0f);
  }
  // Adds one record to the 4096 that were just accepted.
  desc.positions.resize(4097, {1.0f, 2.0f, 3.0f});
  EXPECT_EQ(build_error(fixtures::event_room(desc)), "too many room positions");

  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    EventRoomDesc one = small_room();
    one.positions = {{0, 0, 0}, {5, bad, 0}};
    EXPECT_EQ(build_error(fixtures::event_room(one)), "nonfinite asset coordinate");
    // The positions are made finite again, so the bad area size is the one thing left to refuse.
    one.positions = {{0, 0, 0}};
    one.areas = {{.x0 = 1, .size_z = bad}};
    EXPECT_EQ(build_error(fixtures::event_room(one)), "nonfinite asset coordinate");
  }
}

TEST(EventRoom, TableCountLimits) {
  struct Case {
    int section;
    const char* error;
  };
  // The three sections share the limit of 4096 but report their own texts.
  for (const Case& c : {Case{7, "too many room interactions"}, Case{8, "too many floor triggers"},
                        Case{4, "too many room items"}}) {
    fixtures::RoomFileBuilder room;
    fixtures::add_event_sections(room, small_room());
    // 4097 records' worth of bytes, so that only the count limit can refuse them.
    const std::uint32_t at = room.append(fixtures::Bytes(4097 * 36, 0), 4);
    // Points the section at the same zeroed block with a different count each time. The accepted
    // 4096 comes first and shows that the zeroed records themselves are no reason to refuse the
    // file.
    room.header_section(c.section, at, 4096);
    EXPECT_EQ(build_error(room.build()), "(no error)") << c.section;
    room.header_section(c.section, at, 4097);
    EXPECT_EQ(build_error(room.build()), c.error);
    room.header_section(c.section, at, 4096 + 1000);
    EXPECT_EQ(build_error(room.build()), c.error);
  }
}

TEST(EventRoom, AreaRecordFields) {
  EventRoomDesc desc = small_room();
  // The values are chosen to catch conversion errors: -2 must stay signed, and the top bit of attr
  // must survive.
  desc.areas = {{.flags = 0x81, .kind = 3, .match = -2, .attr = 0x80001234, .x0 = 1, .y0 = 2, .z0 = 3, .size_x = 4,
                 .size_y = 5, .size_z = 6, .param = {9, 8, 7, 255}}};
  desc.floors = {{.kind = 0, .attr = 1}, {.flags = 0}};
  Room room(desc);
  ASSERT_EQ(room->areas.size(), 1u);
  const orvek::EventArea& a = room->areas[0];
  EXPECT_EQ(a.flags, 0x81u);
  EXPECT_EQ(a.kind, 3u);
  EXPECT_EQ(a.match, -2);
  EXPECT_EQ(a.attr, 0x80001234u);
  EXPECT_EQ(a.x0, 1.0f);
  EXPECT_EQ(a.size_z, 6.0f);
  EXPECT_EQ(a.param, (std::array<std::uint32_t, 4>{9, 8, 7, 255}));
  EXPECT_EQ(room->floor_areas.size(), 2u);
  // The wide record stores an upper height instead of a size: y0 + size_y = 2 + 5 = 7. Kind
  // becomes its shape and match its floor.
  const orvek::EventAreaRecord wide = orvek::event_area_record(a);
  EXPECT_EQ(wide.shape, 3u);
  EXPECT_EQ(wide.floor, -2);
  EXPECT_EQ(wide.y_high, 7.0f);
}

// The interpreter is constructed directly here, so that the game record's fields are already
// filled in when the constructor reads them.
TEST(EventRoom, StartValues) {
  orvek::ItemWork game;
  game.game_mode = 2;
  game.player = 3;
  game.side_pack = 1;
  orvek::MessageWindow window;
  orvek::EventVm vm(fixtures::event_room(small_room()), &game, &window);
  EXPECT_EQ(vm.values[23], 2u);
  EXPECT_EQ(vm.values[24], 3u);
  EXPECT_EQ(vm.flags.word0(6), 0xFFFFFFFFu);
  EXPECT_EQ(vm.flags.word0(13), 1u);
  EXPECT_EQ(vm.flags.word0(14), 0x40000000u);
  EXPECT_EQ(vm.flags.word0(11), 0x08000000u);
  EXPECT_EQ(vm.pending_message, -1);
  for (std::uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(vm.tasks[i].level, i);
    EXPECT_EQ(vm.tasks[i].loop_sp, -1);
  }
}

// Ids and words count up from different bases, so a slot's value tells which room and which item
// it came from.
EventRoomDesc room_with_items(std::uint16_t count, std::uint16_t first_id) {
  EventRoomDesc desc = small_room();
  for (std::uint16_t i = 0; i < count; ++i) desc.items.push_back({std::uint32_t(0x100 + i), std::uint16_t(first_id + i)});
  return desc;
}

// The room keeps all 40 ids in its own list, but there are 32 slots, so slot 31 holds the last
// item that fits: 1 + 31 = 32.
TEST(EventRoom, ItemSlotsAndCarryOver) {
  Room forty(room_with_items(40, 1));
  ASSERT_EQ(forty->room_item_ids.size(), 40u);
  EXPECT_EQ(forty->item_ids[31], 32u);
  EXPECT_EQ(forty->item_words[31], 0x100u + 31);
  EXPECT_EQ(forty->load_item_slots(), 32u);

  forty->apply_flag(1, 200, 0);    // kept whole
  forty->apply_flag(4, 3, 0);      // room flags start again
  // The words are filled with ones so that the carry-over's masks become visible: a zero bit in
  // the expected words below is one that doesn't cross into the next room.
  forty->flags.word0(10) = 0xFFFFFFFF;
  forty->flags.word(10, 3) = 0xFFFFFFFF;
  forty->flags.word0(14) = 0xFFFFFFFF;
  forty->flags.word0(11) = 0xFFFFFFFF;
  forty->values[7] = 7;
  forty->values[8] = 8;
  forty->values[25] = 25;
  // Counters and the loop count cross over, but pc and state don't: pc is a position in the old
  // room's file and would mean nothing in the new one.
  forty->tasks[3].counters = {1, 2, 3, 4};
  forty->tasks[3].loop_left = -5;
  forty->tasks[3].pc = 999;
  forty->tasks[3].state = 1;
  forty->deadline_ticks = 1234;
  forty->retry_state = 1;
  forty->enemy_position_slots = {1, 2, 3, 4};

  Room five(room_with_items(5, 100));
  forty.game.current_bank()[0] = 6;
  // The new room gets the game record before the carry-over runs, and values[22] then shows the 6
  // from its current bank.
  five.game = forty.game;
  five->carry_over_from(*forty);
  EXPECT_EQ(five->item_ids[4], 104u);  // this room's own items
  // Slot 5 is the first one past this room's five items and keeps the previous room's id, 1 + 5 =
  // 6.
  EXPECT_EQ(five->item_ids[5], 6u);    // the previous room's beyond them
  EXPECT_EQ(five->item_ids[31], 32u);
  EXPECT_TRUE(five->test_flag(1, 200));
  EXPECT_FALSE(five->test_flag(4, 3));
  EXPECT_EQ(five->flags.word0(10), 0xAF8000BBu);
  EXPECT_EQ(five->flags.word(10, 3), 0u);
  EXPECT_EQ(five->flags.word0(14), 0x78280000u);
  EXPECT_EQ(five->flags.word0(11), 0x9B8C00CBu);
  EXPECT_EQ(five->values[7], 7u);
  EXPECT_EQ(five->values[8], 0u);
  EXPECT_EQ(five->values[25], 25u);
  EXPECT_EQ(five->values[22], 6u);
  EXPECT_EQ(five->tasks[3].counters, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(five->tasks[3].loop_left, -5);
  EXPECT_EQ(five->tasks[3].state, 0);
  EXPECT_EQ(five->tasks[3].pc, 0u);
  EXPECT_EQ(five->deadline_ticks, 1234u);
  EXPECT_EQ(five->retry_state, 1u);
  EXPECT_EQ(five->enemy_position_slots, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
}

TEST(EventRoom, RoomMessagesAndGameRecordBits) {
  EventRoomDesc desc = small_room();
  // In the second message the first 0xFFFF is the operand of 0xFF02, so reading must skip it and
  // go on to the last word.
  desc.messages = {fixtures::text_message("AB"), {0xFF02, 0xFFFF, 0x0021, 0xFFFF}};
  Room room(desc);
  EXPECT_EQ(room->room_message(0), (orvek::GameMessage{0x21, 0x22, 0xFFFF}));
  // The operand of a pause is never the end.
  EXPECT_EQ(room->room_message(1), (orvek::GameMessage{0xFF02, 0xFFFF, 0x0021, 0xFFFF}));
  EXPECT_EQ(fixtures::error_of([&] { room->room_message(2); }), "message index outside table");

  room.game.lasting_status = 1;
  room->flags.word0(14) = 0xFFFFFFFF;
  room->sync_game_record_bits();
  // The mask 0xFFD7FFFF clears 0x200000 and 0x80000 together before the bit for the current status
  // is set.
  EXPECT_EQ(room->flags.word0(14), (0xFFFFFFFFu & 0xFFD7FFFFu) | 0x200000u);
  room.game.lasting_status = 0;
  room.game.curable_status = 1;
  room->sync_game_record_bits();
  // The second sync starts from the word the first one left, so 0x200000 has to go when
  // lasting_status is 0 again, and 0x80000 takes its place.
  EXPECT_EQ(room->flags.word0(14), 0xFFD7FFFFu | 0x80000u);
}

}  // namespace

// The interpreter record: construction from the room file, carry-over between
// rooms, the flag operations, world command dispatch and the reports.
#include "events/event_vm.h"

#include <algorithm>
#include <stdexcept>

#include "assets/room_source.h"

namespace orvek {

namespace {

constexpr std::uint32_t kAreaSection = 7;       // interaction areas
constexpr std::uint32_t kFloorSection = 8;      // floor triggers
constexpr std::uint32_t kItemSection = 4;       // room items
constexpr std::uint32_t kPositionSection = 9;   // script positions
constexpr std::uint32_t kMessageTableWord = 56; // room header offset of the message table
constexpr std::uint64_t kPositionBytes = 16;
constexpr std::uint64_t kItemBytes = 36;

// Offset and count of room-header section k, with its count limit.
struct Table {
  // Counted from the start of the room file, not from the room header.
  std::uint64_t offset;
  std::uint32_t count;
};

Table room_table(AssetView view, std::uint64_t header, std::uint32_t k, std::uint64_t record_bytes,
                 const char* too_many) {
  // Offsets and counts are two parallel arrays of words, the counts 128 bytes after the offsets.
  // For section 7 the offset is at header + 28 and the count at header + 156.
  const std::uint32_t count = view.u32(header + 128 + 4 * k);
  // The limit is tested before the count sizes any vector, so a damaged file cannot ask for a huge
  // allocation.
  if (count > kMaxRoomEventRecords) throw std::runtime_error(too_many);
  const std::uint32_t offset = view.u32(header + 4 * k);
  // record_bytes is 64 bits wide, so the product cannot wrap. The readers rely on this one check
  // of the whole table when they step through its records.
  view.check(offset, record_bytes * count);
  return {offset, count};
}

std::vector<EventArea> read_areas(AssetView view, Table table) {
  std::vector<EventArea> areas(table.count);
  for (std::uint32_t i = 0; i < table.count; ++i) {
    // The fields below reach to byte 35 of the record, so kEventAreaBytes must be at least 36.
    const std::uint64_t at = table.offset + kEventAreaBytes * i;
    EventArea& area = areas[i];
    area.flags = view.u8(at);
    area.kind = view.u8(at + 1);
    area.direction = view.u8(at + 2);
    // The only signed byte of the record.
    area.match = view.s8(at + 3);
    area.attr = view.u32(at + 4);
    area.x0 = view.f32(at + 8);
    area.y0 = view.f32(at + 12);
    area.z0 = view.f32(at + 16);
    area.size_x = view.f32(at + 20);
    area.size_y = view.f32(at + 24);
    area.size_z = view.f32(at + 28);
    for (std::uint32_t p = 0; p < 4; ++p) area.param[p] = view.u8(at + 32 + p);
  }
  return areas;
}

}  // namespace

EventVm::EventVm(Bytes bytes, ItemWork* game_record, MessageWindow* message_window)
    : room_bytes(std::move(bytes)), game(game_record), window(message_window) {
  if (!game || !window) throw std::invalid_argument("event interpreter needs a game record and a message window");
  // The level is the slot's own number. Commands and task states use it to name the task.
  for (std::uint32_t i = 0; i < kEventTaskSlots; ++i) tasks[i].level = i;
  command_.bytes.reserve(32);

  // The view looks into room_bytes, the member, because the parameter has been moved from by now.
  const AssetView v = view();
  const RdtInfo info = parse_rdt_info(room_bytes);
  event_base = info.section_offsets[2];
  if (event_base == 0) throw std::runtime_error("room event section missing");
  const std::uint64_t header = info.room_header_offset;

  // The event table: its size L, the main script's offset, one entry per
  // event; the room-start script follows the table.
  const std::uint32_t table_bytes = v.u32(event_base);
  // Two words, the size and the main script's offset, are the smallest table. A size of 20 leaves
  // (20 - 8) / 4 = 3 events, and the room-start script begins at event_base + 20.
  if (table_bytes < 8 || table_bytes % 4 != 0 || table_bytes > kMaxEventTableBytes)
    throw std::runtime_error("invalid event table");
  v.check(event_base, table_bytes);
  start_pc = event_base + table_bytes;
  main_pc = event_base + v.u32(event_base + 4);
  event_entries.reserve((table_bytes - 8) / 4);
  // Entries are stored as positions in the room file, so a task can start at one without adding
  // event_base.
  for (std::uint32_t k = 8; k < table_bytes; k += 4)
    event_entries.push_back(v.relative(event_base, v.u32(event_base + k), 1));

  v.check(header + kMessageTableWord, 4);
  message_table = v.u32(header + kMessageTableWord);

  const Table position_table = room_table(v, header, kPositionSection, kPositionBytes, "too many room positions");
  positions.resize(position_table.count);
  for (std::uint32_t i = 0; i < position_table.count; ++i) {
    const std::uint64_t at = position_table.offset + kPositionBytes * i;
    // Each record is 16 bytes long, but only the first three floats are taken.
    positions[i] = {v.f32(at), v.f32(at + 4), v.f32(at + 8)};
  }
  areas = read_areas(v, room_table(v, header, kAreaSection, kEventAreaBytes, "too many room interactions"));
  floor_areas = read_areas(v, room_table(v, header, kFloorSection, kEventAreaBytes, "too many floor triggers"));

  const Table item_table = room_table(v, header, kItemSection, kItemBytes, "too many room items");
  room_item_ids.resize(item_table.count);
  room_item_words.resize(item_table.count);
  for (std::uint32_t i = 0; i < item_table.count; ++i) {
    const std::uint64_t at = item_table.offset + kItemBytes * i;
    // The id is the 16-bit value at byte 4, while the item's word fills bytes 0 to 3. Both lists
    // share the index i and must stay the same length.
    room_item_ids[i] = v.u16(at + 4);
    room_item_words[i] = v.u32(at);
  }
  // Has to follow the loop above, since it copies from the two room lists.
  load_item_slots();

  values[23] = game->game_mode;
  values[24] = game->player;
  // These are the values of a fresh start. carry_over_from later replaces part of them, among them
  // word 0 of kPlayerStFlg.
  word0(kSpFlg) = 0xFFFFFFFF;
  word0(kPlayerFlg) = 1;
  word0(kPlayerStFlg) = 0x40000000;
  // The bit must agree with the game record from the start, because apply_flag writes it back into
  // side_pack after any operation on this bank.
  if (game->side_pack) word0(kGmFlg) |= 0x08000000;
}

std::uint32_t EventVm::load_item_slots() {
  // Clearing first makes the slots beyond the room's items read 0. A room with 5 items fills slots
  // 0 to 4; one with 40 fills all 32 and leaves the last 8 out.
  item_words.fill(0);
  item_ids.fill(0);
  const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(room_item_words.size(), kEventItemSlots));
  std::copy_n(room_item_words.begin(), n, item_words.begin());
  std::copy_n(room_item_ids.begin(), n, item_ids.begin());
  return n;
}

void EventVm::carry_over_from(const EventVm& previous) {
  // The new room's own items keep the low slots that the constructor filled, and only the slots
  // above them come from the previous room. With 5 items, slots 5 to 31 are carried over.
  for (std::size_t i = room_item_words.size(); i < kEventItemSlots; ++i) {
    item_words[i] = previous.item_words[i];
    item_ids[i] = previous.item_ids[i];
  }
  for (std::uint32_t bank : {1u, 2u, 3u, 7u, 8u, 9u, 11u, 12u, 15u, 16u})
    for (std::uint32_t w = 0; w < kEventFlagWords; ++w) flags.word(bank, w) = previous.flags.word(bank, w);
  // kGmFlg is among the banks just copied, so the mask must come after the loop. It keeps
  // 0x08000000, the character flag, and 0x1000000, the muffled-sound bit.
  word0(kGmFlg) &= 0x9B8C00CB;
  word0(kCbFlg) = previous.word0(kCbFlg) & 0xAF8000BB;
  // Replaces the constructor's start value, so 0x40000000 stays set only if the previous room had
  // it set.
  word0(kPlayerStFlg) = previous.word0(kPlayerStFlg) & 0x78280000;
  retry_state = previous.retry_state;
  // Only the tasks' counters and results move over. Their state and position stay as constructed,
  // since a saved position would point into the previous room's file.
  for (std::size_t i = 0; i < kEventTaskSlots; ++i) {
    tasks[i].counters = previous.tasks[i].counters;
    tasks[i].loop_left = previous.tasks[i].loop_left;
    tasks[i].loop_total = previous.tasks[i].loop_total;
    tasks[i].fresult = previous.tasks[i].fresult;
  }
  for (std::uint32_t i : {7u, 18u, 21u, 25u}) values[i] = previous.values[i];
  // Taken from the game record as it is now, not from the previous interpreter's copy.
  values[22] = selected_cell();
  enemy_position_slots = previous.enemy_position_slots;
  deadline_mode = previous.deadline_mode;
  deadline_ticks = previous.deadline_ticks;
  deadline_warn = previous.deadline_warn;
  deadline_beep_wait = previous.deadline_beep_wait;
  deadline_beep_count = previous.deadline_beep_count;
}

void EventVm::sync_game_record_bits() {
  std::uint32_t& word = word0(kPlayerStFlg);
  // Clears exactly the two bits set below, 0x200000 and 0x80000, so that a status that has ended
  // disappears from the flags.
  word &= 0xFFD7FFFF;
  if (game->lasting_status) word |= 0x200000;
  if (game->curable_status) word |= 0x80000;
}

GameMessage EventVm::room_message(std::uint32_t index) const { return message_by_index(view(), message_table, index); }

bool EventVm::test_flag(std::uint32_t bank, std::uint32_t n) const { return event_flag_test(flags, bank, n); }

void EventVm::apply_flag(std::uint32_t bank, std::uint32_t n, std::uint32_t op) {
  event_flag_apply(flags, bank, n, op);
  // Runs for any bit of the bank, not just the character flag, and reduces side_pack to 0 or 1.
  if (bank == kGmFlg) game->side_pack = (word0(kGmFlg) & 0x08000000) ? 1 : 0;
}

void EventVm::dispatch_command(EventTask& task, std::size_t& pc, std::uint32_t code, std::size_t length) {
  // Must come before the copy below, which forms iterators up to pc + length.
  view().check(pc, length);
  // command_ is one record reused for every dispatch, which saves an allocation each time. A hook
  // that keeps the reference will see it overwritten by the next command; the pending list stores
  // a copy.
  command_.code = code;
  command_.task = task.level;
  command_.event = task.event;
  command_.offset = pc - event_base;
  command_.bytes.assign(room_bytes.begin() + std::ptrdiff_t(pc), room_bytes.begin() + std::ptrdiff_t(pc + length));
  command_.loop_left = task.loop_left;
  command_.loop_total = task.loop_total;
  command_.sp_flg = word0(kSpFlg);
  const bool handled = on_command && on_command(command_);
  // The site is noted only when the command was not handled. The key is code and position, so a
  // script that repeats the same instruction every tick adds one entry, while the same code
  // elsewhere adds another.
  if (!handled && reported_sites.emplace(code, pc).second) pending_world_bindings.push_back(command_);
  pc += length;
}

void EventVm::record_pickup_model(EventTask& task, std::uint32_t code, std::size_t pc, std::uint32_t item) {
  // Tested before the hook is called, so the hook only sees indices that exist in this room.
  if (item >= room_item_ids.size()) throw std::runtime_error("pickup model outside room");
  if (keep_item_model) {
    keep_item_model(item);
    return;
  }
  // Shares its set of sites with dispatch_command, so an instruction recorded by either is not
  // recorded again.
  if (!reported_sites.emplace(code, pc).second) return;
  EventCommand command;
  command.code = code;
  command.task = task.level;
  command.event = task.event;
  command.offset = pc - event_base;
  // Takes up to 6 bytes, fewer at the end of the file. The inner min below covers a pc that
  // already lies past the end and gives an empty range.
  const std::size_t end = std::min(room_bytes.size(), pc + 6);
  command.bytes.assign(room_bytes.begin() + std::ptrdiff_t(std::min(pc, end)), room_bytes.begin() + std::ptrdiff_t(end));
  // A fixed value with all bits set, where dispatch_command passes the current flag word.
  command.sp_flg = 0xFFFFFFFF;
  pending_world_bindings.push_back(std::move(command));
}

std::vector<EventTaskState> EventVm::task_states() const {
  std::vector<EventTaskState> states;
  for (const EventTask& task : tasks)
    if (task.state != 0)
      states.push_back({task.event, task.level, task.delay, task.pc - event_base, task.blocked, task.result});
  return states;
}

void EventVm::write_exit_report(std::ostream& out, std::ostream& err) const {
  out << "Event VM: " << dispatches.size() << " dispatches, " << pending_world_bindings.size()
      << " pending world bindings, " << blocked_commands.size() << " blocked commands.\n";
  for (const std::string& text : blocked_commands) err << text << '\n';
}

ItemOperations& EventVm::items(const char* operation) {
  if (!item_operations) throw std::runtime_error(std::string(operation) + ": not built yet");
  return *item_operations;
}

std::uint32_t EventVm::selected_cell() { return game->current_bank()[0]; }

void EventVm::record_blocked(std::string text) {
  // Texts are compared as a whole, so an error that returns every tick is kept once, while texts
  // that differ in a single number are kept separately.
  if (std::find(blocked_commands.begin(), blocked_commands.end(), text) == blocked_commands.end())
    blocked_commands.push_back(std::move(text));
}

}  // namespace orvek

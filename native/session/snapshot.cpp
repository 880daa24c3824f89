/*
 * Moves game state between three forms: the live ItemWork and EventVm, a Snapshot value, and a
 * checksummed byte image on disk or in memory. Capture reads both live objects in one call, while
 * restoring takes two calls that read the same Snapshot, one for the item record and one for the
 * interpreter. The partner block is filled by a separate call after capture. write_snapshot and
 * parse_snapshot must agree on field order, since the image carries no field names. The file
 * functions only wrap that pair with reading, size limits and replacement.
 */
#include "session/snapshot.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "events/event_vm.h"
#include "menus/item_work.h"
#include "platform/durable_replace.h"
#include "player/partner.h"
#include "session/save_bytes.h"

namespace orvek {

namespace {

constexpr char kSnapshotMagic[8] = {'O', 'R', 'V', 'K', 'S', 'N', 'A', 'P'};
constexpr std::uint32_t kSnapshotStatusBank = 14;
// The interpreter values the host block keeps: the ones a room change
// carries over besides the room variant.
constexpr std::uint32_t kSnapshotMessageValue = 7;
constexpr std::uint32_t kSnapshotWeaponValue = 18;
constexpr std::uint32_t kSnapshotExchangeValue = 25;
// Bits outside this mask are dropped from the kGmFlg word on restore; in the low byte 0xCB, bits
// 2, 4 and 5 are lost.
constexpr std::uint32_t kSnapshotGameFlagsKept = 0x9B8C00CBu;

template <std::size_t N>
void snapshot_copy_bank(const EventFlags& flags, std::uint32_t bank, std::array<std::uint32_t, N>& out) {
  // Only the first N words are taken, N coming from the destination array: bank 8 gives 8 words
  // and bank 1 gives 32.
  for (std::uint32_t i = 0; i < N; ++i) out[i] = flags.word(bank, i);
}

// Clears the bank whole, then writes the words the record holds.
template <std::size_t N>
void snapshot_restore_bank(EventFlags& flags, std::uint32_t bank, const std::array<std::uint32_t, N>& words) {
  // The test against N comes before the read, so a short array is never read past its end. For
  // bank 8, words 0 to 7 come from the snapshot and word 8 onward becomes 0.
  for (std::uint32_t i = 0; i < kEventFlagWords; ++i) flags.word(bank, i) = i < N ? words[i] : 0;
}

// Every flag bank a snapshot holds, with the words it keeps of it: the save
// record's six and the host block's four.
template <typename Record, typename Each>
void snapshot_each_bank(Record& s, Each each) {
  // Record is deduced as Snapshot during capture and const Snapshot during restore, so one list
  // serves both directions and they cannot drift apart. Bank 14 is absent because its word 0
  // travels through the record's status array instead.
  auto& r = s.savefile;
  each(1, r.bank1);
  each(2, r.bank2);
  each(3, r.bank3);
  each(7, r.bank7);
  each(8, r.bank8);
  each(9, r.bank9);
  each(11, s.bank11);
  each(12, s.bank12);
  each(15, s.bank15);
  each(16, s.bank16);
}

}  // namespace

void snapshot_reset(Snapshot& snapshot) { snapshot = Snapshot{}; }

Snapshot savefile_capture(const ItemWork& items, const EventVm& events, std::uint32_t player_model,
                          const std::string& room_name, const SaveSpawn& spawn, std::uint8_t room_sound_case,
                          bool keep_status) {
  Snapshot s;
  // Must precede the writes indexed by p below, as the per-player arrays have four entries.
  if (items.player > 3) throw std::runtime_error("player id outside SAVEFILE");
  SAVEFILE& r = s.savefile;
  const EventFlags& f = events.flags;
  const std::uint32_t p = items.player;
  r.save_count = items.save_count;
  r.player = static_cast<std::uint8_t>(p);
  // Stage, room and variant have one byte each in the record, so only the low 8 bits of the
  // interpreter values are stored.
  r.stage = static_cast<std::uint8_t>(events.values[kEventStageValue]);
  r.room = static_cast<std::uint8_t>(events.values[kEventRoomValue]);
  r.variant = static_cast<std::uint8_t>(events.values[kEventVariantValue]);
  r.spawn = spawn.spawn;
  r.camera = spawn.camera;
  r.floor_level = spawn.floor_level;
  r.game_mode = items.game_mode;
  snapshot_each_bank(s, [&](std::uint32_t bank, auto& words) { snapshot_copy_bank(f, bank, words); });
  r.items = items.itm;
  // Copies the stored tables of all four players first. The current player's live values are held
  // outside these tables and overwrite entry p afterwards; in the other order the stale table
  // entry would win.
  for (std::uint32_t i = 0; i < 4; ++i) {
    r.status[i] = items.player_status[i];
    r.weapons[i] = items.ply_wno[i];
    r.hp[i] = static_cast<std::int16_t>(items.player_hp[i]);
  }
  const std::uint32_t status = f.word0(kSnapshotStatusBank);
  // With keep_status clear, a status of 0x00280003 is stored as 0x00280000.
  r.status[p] = keep_status ? status : status & kSavefileStatusMask;
  r.weapons[p] = static_cast<std::uint8_t>(items.weapon);
  r.hp[p] = static_cast<std::int16_t>(items.hp);
  r.x = spawn.x;
  r.y = spawn.y;
  r.z = spawn.z;
  r.facing = spawn.facing;
  // Slot i lands in bits 8*i to 8*i+7, so slots 1, 2, 3, 4 pack to 0x04030201. The OR relies on
  // the field starting at 0 in the fresh snapshot.
  for (std::uint32_t i = 0; i < 4; ++i) r.enemy_position_slots |= std::uint32_t(events.enemy_position_slots[i]) << (8 * i);
  r.game_time = items.game_time;
  r.play_time = items.play_time;
  // The record's field is signed 16-bit. A count of 40000 is held as -25536, and the unsigned cast
  // in snapshot_player_record turns it back into 40000.
  r.item20_uses = static_cast<std::int16_t>(items.item20_uses);
  r.retry_count = static_cast<std::int16_t>(items.retry_count);

  s.room_name = room_name;
  s.player_model = player_model;
  s.message_index = events.values[kSnapshotMessageValue];
  s.kept_weapon = events.values[kSnapshotWeaponValue];
  s.control_exchange = events.values[kSnapshotExchangeValue];
  s.start_hp = items.hp_initial;
  // These three keep only zero or nonzero; any nonzero value comes back as 1 on restore.
  s.status_a = items.curable_status != 0;
  s.status_b = items.lasting_status != 0;
  s.side_pack = items.side_pack != 0;
  s.room_sound_case = room_sound_case;
  return s;
}

void snapshot_capture_player2(Snapshot& s, bool partner_asset_loaded, std::int32_t player2_mode,
                              std::int32_t player2_model, const Player2Progress* partner) {
  // Testing the pointer here is what allows partner to be dereferenced below. When the block is
  // absent, the other partner fields keep whatever the snapshot already held.
  s.player2_present = partner_asset_loaded && player2_mode != 0 && partner;
  if (!s.player2_present) return;
  // parse_snapshot accepts only modes 1 and 2 and models 10 to 14, so a caller passing anything
  // else gets an image that cannot be read back.
  s.player2_mode = static_cast<std::uint32_t>(player2_mode);
  s.player2_model = static_cast<std::uint32_t>(player2_model);
  s.player2_hp = static_cast<std::uint32_t>(partner->bag.hp);
  s.player2_status = partner->bag.curable_status != 0;
  s.player2_weapon = static_cast<std::uint32_t>(partner->bag.weapon);
  // The pointer must lead to at least 16 words, all of which are copied, empty or not.
  const std::uint32_t* bank = partner->bag.current_bank();
  for (std::uint32_t i = 0; i < 16; ++i) s.player2_items[i] = bank[i];
}

void snapshot_player_record(const Snapshot& s, ItemWork& items) {
  const SAVEFILE& r = s.savefile;
  if (r.player > 3) throw std::runtime_error("snapshot player id invalid");
  items.item20_uses = static_cast<std::uint16_t>(r.item20_uses);
  items.retry_count = static_cast<std::uint16_t>(r.retry_count);
  items.itm = r.items;
  items.player = r.player;
  items.game_mode = r.game_mode;
  items.save_count = r.save_count;
  // Mirror of capture, which stored the live hit points in the current player's table entry. The
  // weapon below is taken back the same way.
  items.hp = r.hp[r.player];
  items.play_time = r.play_time;
  items.game_time = r.game_time;
  for (std::uint32_t i = 0; i < 4; ++i) {
    items.player_hp[i] = r.hp[i];
    items.player_status[i] = r.status[i];
    items.ply_wno[i] = r.weapons[i];
  }
  items.weapon = r.weapons[r.player];
  items.equip_request.pending = 1;
  items.hp_initial = s.start_hp;
  items.curable_status = s.status_a ? 1 : 0;
  items.lasting_status = s.status_b ? 1 : 0;
  items.side_pack = s.side_pack ? 1 : 0;
}

void savefile_to_event_flags(const Snapshot& s, EventVm& events) {
  const SAVEFILE& r = s.savefile;
  EventFlags& f = events.flags;
  snapshot_each_bank(s, [&](std::uint32_t bank, const auto& words) { snapshot_restore_bank(f, bank, words); });
  for (std::uint32_t i = 0; i < 4; ++i)
    events.enemy_position_slots[i] = static_cast<std::uint8_t>(r.enemy_position_slots >> (8 * i));
  events.values[kEventVariantValue] = r.variant;
  // Runs after the banks are written, so no bank restore can bring the dropped bits back.
  f.word0(kGmFlg) &= kSnapshotGameFlagsKept;
  events.values[kSnapshotMessageValue] = s.message_index;
  events.values[kSnapshotWeaponValue] = s.kept_weapon;
  events.values[kSnapshotExchangeValue] = s.control_exchange;
  // This function does not reject a bad player number; masking with 3 merely keeps the index
  // inside the array, so 5 would read entry 1. A stored status of 0x00280000 becomes 0x40280000.
  f.word0(kSnapshotStatusBank) = r.status[r.player & 3] | kSavefileStatusLoaded;
}

SaveSpawn savefile_room_spawn(const Snapshot& snapshot) { return savefile_room_spawn(snapshot.savefile); }

std::uint32_t snapshot_crc32(const std::uint8_t* bytes, std::size_t size) {
  // Built once, on the first call; initialisation of a function-local static is thread-safe in
  // C++. Entry n is the remainder of the single byte n, which lets the loop below advance a whole
  // byte at a time.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  // Empty input leaves the start value untouched, so its checksum is 0.
  return ~c;
}

std::vector<std::uint8_t> write_snapshot(const Snapshot& s) {
  std::vector<std::uint8_t> out;
  out.reserve(2800);
  SaveBytesWriter w(out);
  // The magic takes 8 bytes and the format and record size 4 each, so the save record starts at
  // offset 16. The reader depends on that fixed offset.
  w.bytes(kSnapshotMagic, sizeof kSnapshotMagic);
  w.u32(kSnapshotFormat);
  w.u32(kSavefileSize);
  const std::vector<std::uint8_t> record = savefile_serialize(s.savefile);
  w.bytes(record.data(), record.size());
  // The length is written as it is, but the reader refuses more than kSnapshotNameLimit bytes, so
  // callers must keep room names within 64.
  w.u32(static_cast<std::uint32_t>(s.room_name.size()));
  w.bytes(s.room_name.data(), s.room_name.size());
  w.u32(s.player_model);
  for (const auto* bank : {&s.bank11, &s.bank12, &s.bank15, &s.bank16}) w.words(*bank);
  w.u32(s.message_index);
  w.u32(s.kept_weapon);
  w.u32(s.control_exchange);
  w.u32(s.start_hp);
  w.u8(s.status_a);
  w.u8(s.status_b);
  w.u8(s.side_pack);
  w.u8(s.room_sound_case);
  // This byte is always present in format 3. When it is 0 the checksum follows at once, with no
  // partner fields between.
  w.u8(s.player2_present);
  if (s.player2_present) {
    w.u8(static_cast<std::uint8_t>(s.player2_mode));
    w.u8(static_cast<std::uint8_t>(s.player2_model));
    w.u32(s.player2_hp);
    w.u8(s.player2_status);
    w.u8(static_cast<std::uint8_t>(s.player2_weapon));
    w.words(s.player2_items);
  }
  // Covers every byte before it, the magic included. The sum is computed before its own four bytes
  // are appended, so any new field has to be written above this line.
  w.u32(snapshot_crc32(out.data(), out.size()));
  return out;
}

Snapshot parse_snapshot(const std::uint8_t* bytes, std::size_t size) {
  // The size test comes first so the comparison stays inside the buffer. It also keeps the
  // subtractions below from wrapping: 16 bytes leave 12 of data, and 4 after the magic.
  if (size < 16 || !std::equal(kSnapshotMagic, kSnapshotMagic + 8, bytes))
    throw std::runtime_error("not a ORVEK snapshot");
  const std::size_t data = size - 4;
  SaveBytesReader sum(bytes + data, 4, "snapshot truncated");
  if (sum.u32() != snapshot_crc32(bytes, data)) throw std::runtime_error("snapshot checksum mismatch");
  // Spans from just after the magic to just before the checksum, so nothing left at the end means
  // every byte was accounted for.
  SaveBytesReader in(bytes + 8, data - 8, "snapshot truncated");
  const std::uint32_t format = in.u32();
  if (format < 1 || format > 3) throw std::runtime_error("unsupported snapshot format");
  if (in.u32() != kSavefileSize) throw std::runtime_error("snapshot SAVEFILE size mismatch");
  // savefile_parse below reads through the raw pointer, outside the reader's bounds, so the full
  // 2120 bytes have to be proven present here.
  if (data < 16 + kSavefileSize) throw std::runtime_error("snapshot truncated");
  Snapshot s;
  s.savefile = savefile_parse(bytes + 16, kSavefileSize);
  // Steps the reader over the record that was just parsed directly, so the next read is the name
  // length.
  in.text(kSavefileSize);
  const std::uint32_t name_length = in.u32();
  if (name_length > kSnapshotNameLimit) throw std::runtime_error("snapshot room name invalid");
  s.room_name = in.text(name_length);
  s.player_model = in.u32();
  for (auto* bank : {&s.bank11, &s.bank12, &s.bank15, &s.bank16}) in.words(*bank);
  s.message_index = in.u32();
  s.kept_weapon = in.u32();
  s.control_exchange = in.u32();
  s.start_hp = in.u32();
  s.status_a = in.u8() != 0;
  s.status_b = in.u8() != 0;
  s.side_pack = in.u8() != 0;
  // Format 1 ends after side_pack, format 2 adds the sound case and format 3 the partner block.
  // Fields an older image lacks keep their Snapshot defaults.
  if (format >= 2) {
    s.room_sound_case = in.u8();
    if (s.room_sound_case > 15) throw std::runtime_error("snapshot room sound case invalid");
  }
  // The format is tested first so that formats 1 and 2 do not consume a byte here.
  if (format == 3 && in.u8() != 0) {
    s.player2_present = true;
    s.player2_mode = in.u8();
    s.player2_model = in.u8();
    s.player2_hp = in.u32();
    s.player2_status = in.u8() != 0;
    s.player2_weapon = in.u8();
    in.words(s.player2_items);
    if ((s.player2_mode != 1 && s.player2_mode != 2) || s.player2_model < 10 || s.player2_model > 14)
      throw std::runtime_error("snapshot two-player block invalid");
  }
  if (in.left() != 0) throw std::runtime_error("snapshot has trailing data");
  if (s.savefile.version != kSavefileVersion) throw std::runtime_error("snapshot SAVEFILE version is not 10");
  // A snapshot chooses the player's model file and places the player, and a
  // netplay peer sends one too: only values a game can use get through.
  if (s.player_model < 10 || s.player_model > 14) throw std::runtime_error("snapshot player model invalid");
  if (!std::isfinite(s.savefile.x) || !std::isfinite(s.savefile.y) || !std::isfinite(s.savefile.z))
    throw std::runtime_error("snapshot position invalid");
  return s;
}

Snapshot parse_snapshot(const std::vector<std::uint8_t>& bytes) { return parse_snapshot(bytes.data(), bytes.size()); }

Snapshot load_snapshot_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("snapshot not found: " + path.string());
  std::vector<std::uint8_t> bytes;
  char chunk[4096];
  // A short final read fails but still reports its count, so the tail is kept: 5000 bytes arrive
  // as 4096, then 904, and the next read yields 0 and ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    // Checked after each chunk, so memory use stays within one chunk above the limit whatever the
    // file's length.
    if (bytes.size() > kSnapshotFileLimit) throw std::runtime_error("snapshot file too large");
  }
  return parse_snapshot(bytes);
}

void write_snapshot_file(const std::filesystem::path& path, const Snapshot& snapshot) {
  const std::vector<std::uint8_t> image = write_snapshot(snapshot);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  // The temporary sits beside the target, so the rename stays within one directory.
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  try {
    // The view does not own its bytes; image has to outlive the call.
    durable_replace(path, temporary, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
  } catch (const FileWriteError& e) {
    if (e.step() == FileWriteStep::open) throw std::runtime_error("cannot write snapshot " + temporary.string());
    if (e.step() == FileWriteStep::write) throw std::runtime_error("snapshot write failed");
    // Steps other than open and write are reported as a rename failure naming both paths, with the
    // original error code.
    throw std::filesystem::filesystem_error("rename", temporary, path, e.code());
  }
}

}  // namespace orvek

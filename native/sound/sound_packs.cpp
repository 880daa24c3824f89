/*
 * Turns sound keys into pack members, cuts the members into records and installs those in the
 * sound context and its driver. A key's position in the index names the member file, and each
 * record's bytes are then shared by the context's maps and the driver. The stage, room and weapon
 * loaders read and check first and change banks afterwards, so a throw while reading leaves the
 * earlier sounds in place. They also share state: a room's table for bank 1 replaces the weapon's,
 * so it clears current_weapon_pack to make the next weapon load install again.
 */
#include "sound/sound_packs.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "assets/fs_error.h"
#include "assets/texture_overrides.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

constexpr std::uint32_t kPackIndexEnd = 0xFFFF;
constexpr std::uint32_t kRoomBackgroundId = 3;
constexpr std::uint32_t kPackMaxId = 15;
constexpr std::uint64_t kRoomEnvironmentBytes = 16;
constexpr std::size_t kRoomReverbDepthByte = 9;
constexpr std::uint32_t kCompanionBank = 5;
constexpr std::uint32_t kWeaponBank = 1;
constexpr std::uint32_t kCommonSequenceFile = 1;
// Stage keys start at 32768, above the highest room key, 15 * 1000 + 255 * 10 + 15 = 17565.
constexpr std::uint32_t kStagePackKey = 0x8000;
constexpr std::uint32_t kWeaponPackKey = 0x4000;
constexpr std::uint64_t kCommonSequenceOffset = 16;  // u32 offset, then u32 size

bool packs_regular_file(const std::filesystem::path& path) {
  return fs_status(path).type() == std::filesystem::file_type::regular;
}

// A file of the mods directory when it is a regular file there, else the data tree's.
std::filesystem::path packs_choose(const GameSound& sound, const std::filesystem::path& mods_relative,
                                   const std::filesystem::path& data_relative) {
  // The choice is made file by file, so a mod may replace a single member. The data path is
  // returned unchecked; a missing file shows only when it is read.
  if (!sound.mods_root().empty()) {
    const std::filesystem::path mod = sound.mods_root() / mods_relative;
    if (packs_regular_file(mod)) return mod;
  }
  return sound.data_root() / data_relative;
}

// A pack member's file: the mods directory's when it has it, else the data tree's.
std::filesystem::path packs_member_path(const GameSound& sound, std::uint32_t member) {
  const std::string set = sound_pack_set_name(sound);
  const std::string name = archive_entry_name(member) + ".bin";
  return packs_choose(sound, std::filesystem::path("audio") / set / name, std::filesystem::path("archives") / set / name);
}

// Sound banks the background sounds use (id 3) are taken from a new room
// only while no background plays or one of the two asks for a change.
bool packs_take_background(const GameSound& sound) {
  // Bit 2 in either flag asks for a change; a negative program number means that nothing plays
  // there.
  const bool changing = (sound.background_flags[0] & 2) || (sound.background_flags[1] & 2);
  const bool idle = sound.background_programs[0] < 0 && sound.background_programs[1] < 0;
  return changing || idle;
}

// Runs over every record of a room pack before the first one is applied. The id limit covers kinds
// 0 to 2. The environment needs its size check because the later copy takes its length from the
// context's array, not from the record.
void packs_check_room_record(const SoundPackRecord& record) {
  if (record.kind <= kPackSeTable && record.id > kPackMaxId) throw std::runtime_error("invalid room sound bank");
  if (record.kind == kPackEnvironment && record.data->size() < kRoomEnvironmentBytes)
    throw std::runtime_error("short room sound environment record");
  // The tables the port loads are read now, so that installing cannot fail.
  if (record.kind == kPackSeTable && record.id < kSePorts) read_tq_table(*record.data);
}

void packs_apply_room_record(GameSound& sound, const SoundPackRecord& record, std::uint32_t member) {
  switch (record.kind) {
    case kPackEnvironment: {
      std::copy_n(record.data->begin(), sound.room_environment.size(), sound.room_environment.begin());
      ReverbDepthRamp& ramp = sound.reverb_depth_ramp;
      // The depth byte is signed and scaled by 256: 0x40 gives 16384, 0xC0 gives -16384. From a
      // current depth of 0, the first is reached in 16 steps of 1024.
      ramp.target = static_cast<std::int8_t>(sound.room_environment[kRoomReverbDepthByte]) * 256;
      ramp.steps_left = 16;
      ramp.step = (ramp.target - ramp.current) / 16;
      break;
    }
    case kPackSeTable:
      // The table and its owner are kept for any id, but only ids below kSePorts also reach the
      // driver.
      sound.se_table_records[record.id] = record.data;
      sound.se_bank_owners[record.id] = member;
      if (record.id < kSePorts) sound_load_se_bank(sound.driver, record.id, record.data);
      // The weapon's table has just been overwritten in the driver. Without this reset,
      // sound_load_weapon_pack would take the same weapon as still installed and return early.
      if (record.id == kWeaponBank) sound.current_weapon_pack = -1;
      break;
    case kPackSequenceFile:
    case kPackSoundBank: {
      if (record.id == kRoomBackgroundId) {
        // A refused record is dropped whole: neither the maps nor the driver change, so the
        // background that plays keeps its bank.
        if (!packs_take_background(sound)) break;
        for (const std::uint32_t voice : {24u, 25u})
          if (sound_slot_playing(sound, voice)) sound_host_fade(sound, voice, 0);
        // This also makes the background idle, so a second id 3 record of the same pack, such as
        // the bank after its sequence file, passes the test above.
        sound.background_programs[0] = sound.background_programs[1] = -1;
      }
      auto& records = record.kind == kPackSoundBank ? sound.sound_bank_records : sound.sequence_records;
      records[record.id] = record.data;
      const auto bank = sound.sound_bank_records.find(record.id);
      const auto file = sound.sequence_records.find(record.id);
      // The driver takes both halves of an id together, though they arrive as separate records.
      // The first to arrive is paired with whatever half is already kept, and the second installs
      // the id again with both new ones.
      sound_install_sequence_bank(sound.driver, record.id,
                                  bank == sound.sound_bank_records.end() ? nullptr : bank->second,
                                  file == sound.sequence_records.end() ? nullptr : file->second);
      break;
    }
    default:
      break;
  }
}

// The records of a member's table up to the one with offset 0, each
// checked against the member's size in `view` before `take` copies its
// bytes out.
template <typename Take>
std::vector<SoundPackRecord> packs_walk_records(const AssetView& view, Take&& take, const char* unterminated) {
  std::vector<SoundPackRecord> records;
  for (std::uint32_t n = 0; n < kPackRecords; ++n) {
    const std::uint64_t at = std::uint64_t{n} * kPackRecordBytes;
    const std::uint32_t offset = view.u32(at);
    // Offset 0 is where the table itself lies, so it can serve as the end mark.
    if (offset == 0) return records;
    const std::uint32_t size = view.u32(at + 4);
    // Must come before `take`, which trusts offset and size for its pointer arithmetic, allocation
    // and seek.
    view.check(offset, size);
    SoundPackRecord record;
    record.kind = view.u32(at + 8);
    record.id = view.u32(at + 12);
    record.data = take(offset, size);
    records.push_back(std::move(record));
  }
  // Sixteen used entries leave no room for an end mark; with a null text that counts as a full
  // table, not an error.
  if (unterminated) throw std::runtime_error(unterminated);
  return records;
}

}  // namespace

std::string sound_pack_set_name(const GameSound& sound) { return std::string("MULTSPQ") + sound_pack_digit(sound); }

Bytes sound_read_pack_index(const GameSound& sound) {
  return read_asset(sound.data_root() / "files" / (sound_pack_set_name(sound) + ".IDX"), kMaxPackIndexBytes);
}

std::optional<std::uint32_t> sound_pack_index_find(const Bytes& index, std::uint32_t key) {
  // Keys are 16-bit little-endian: bytes 01 80 at offset 4 are key 0x8001 and give member 2. The
  // first match wins, and an odd last byte is ignored.
  for (std::size_t at = 0; at + 2 <= index.size(); at += 2) {
    const std::uint32_t value = index[at] | std::uint32_t{index[at + 1]} << 8;
    if (value == kPackIndexEnd) break;
    if (value == key) return static_cast<std::uint32_t>(at / 2);
  }
  return std::nullopt;
}

Bytes sound_read_pack_member(const GameSound& sound, std::uint32_t member) {
  return read_asset(packs_member_path(sound, member), kMaxPackMemberBytes);
}

std::vector<SoundPackRecord> sound_pack_records(const Bytes& member, const char* unterminated) {
  return packs_walk_records(
      AssetView(member),
      [&](std::uint32_t offset, std::uint32_t size) {
        // Copied, so that the records can outlive `member`.
        return std::make_shared<const SoundBytes>(member.begin() + offset, member.begin() + offset + size);
      },
      unterminated);
}

// Gives the same records as sound_pack_records without holding the whole member in memory.
std::vector<SoundPackRecord> sound_read_pack_member_records(const GameSound& sound, std::uint32_t member,
                                                            const char* unterminated) {
  const std::filesystem::path path = packs_member_path(sound, member);
  // As read_asset reads a whole member, with its texts.
  const std::uint64_t size = fs_file_size(path);
  if (size > kMaxPackMemberBytes) throw std::runtime_error("asset exceeds size limit: " + path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read asset: " + path.string());
  const auto truncated = [&path] { return std::runtime_error("truncated asset: " + path.string()); };
  // At most 256 bytes, the full record table. A smaller member is read whole, and since the view
  // then ends where the buffer does, an entry past its end fails the view's check.
  Bytes table(std::min<std::uint64_t>(size, std::uint64_t{kPackRecords} * kPackRecordBytes));
  if (!in.read(reinterpret_cast<char*>(table.data()), static_cast<std::streamsize>(table.size()))) throw truncated();
  // The view has the member's size; the walk reads only the record table
  // through it and each record's data from the file.
  return packs_walk_records(
      AssetView(table.data(), size),
      [&](std::uint32_t offset, std::uint32_t length) {
        auto data = std::make_shared<SoundBytes>(length);
        // The seek is from the start of the file, so record data may lie in any order or overlap.
        in.seekg(static_cast<std::streamoff>(offset));
        if (length != 0 && !in.read(reinterpret_cast<char*>(data->data()), static_cast<std::streamsize>(length)))
          throw truncated();
        return SharedSoundBytes(std::move(data));
      },
      unterminated);
}

// Has its own walk so that only the wanted record's bytes are copied and entries after it are not
// looked at.
std::optional<SoundPackRecord> sound_pack_find_record(const Bytes& member, std::uint32_t kind, std::uint32_t id) {
  const AssetView view(member);
  for (std::uint32_t n = 0; n < kPackRecords; ++n) {
    const std::uint64_t at = std::uint64_t{n} * kPackRecordBytes;
    const std::uint32_t offset = view.u32(at);
    if (offset == 0) break;
    const std::uint32_t size = view.u32(at + 4);
    // Checked before the comparison, so a bad entry ahead of the wanted one throws instead of
    // being passed over.
    view.check(offset, size);
    if (view.u32(at + 8) != kind || view.u32(at + 12) != id) continue;
    SoundPackRecord record;
    record.kind = kind;
    record.id = id;
    record.data = std::make_shared<const SoundBytes>(member.begin() + offset, member.begin() + offset + size);
    return record;
  }
  return std::nullopt;
}

void sound_load_common_packs(GameSound& sound, std::uint32_t set) {
  const auto scope = sound.request("sound_load_common_packs", {set});
  // Without a data tree the set number is still remembered, and the driver's common bank is
  // emptied.
  if (sound.data_root().empty()) {
    sound.stage_sound_set = static_cast<std::int32_t>(set);
    sound.sound_bank_records.erase(kCommonSequenceFile);
    sound_install_sequence_bank(sound.driver, kCommonSequenceFile, nullptr, nullptr);
    return;
  }
  // Everything is read and checked before the context changes.
  const Bytes index = sound_read_pack_index(sound);
  const std::optional<std::uint32_t> member = sound_pack_index_find(index, kStagePackKey + set);
  std::optional<SoundPackRecord> bank;
  SharedSoundBytes sequences;
  if (member) {
    // The two halves come from different files: the bank from the stage's member, the sequences
    // from COMMON.MLT. The member may lack the bank, and then the driver gets the sequences with a
    // null bank.
    bank = sound_pack_find_record(sound_read_pack_member(sound, *member), kPackSoundBank, kCommonSequenceFile);
    const Bytes common = read_asset(packs_choose(sound, "audio/system/COMMON.MLT", "files/COMMON.MLT"),
                                    kMaxCommonTableBytes);
    const AssetView view(common);
    const std::uint32_t offset = view.u32(kCommonSequenceOffset);
    const std::uint32_t size = view.u32(kCommonSequenceOffset + 4);
    view.check(offset, size);
    sequences = std::make_shared<const SoundBytes>(common.begin() + offset, common.begin() + offset + size);
  }
  sound.stage_sound_set = static_cast<std::int32_t>(set);
  sound.sound_bank_records.erase(kCommonSequenceFile);
  // Without a stage pack the driver keeps what it plays for the common sequences.
  if (!member) return;
  if (bank) sound.sound_bank_records[kCommonSequenceFile] = bank->data;
  sound.sequence_records[kCommonSequenceFile] = sequences;
  sound_install_sequence_bank(sound.driver, kCommonSequenceFile, bank ? bank->data : nullptr, sequences);
}

// Returns false when there is no data tree, key or table for the weapon; files that cannot be read
// or parsed throw instead.
bool sound_load_weapon_pack(GameSound& sound, std::int32_t weapon) {
  if (sound.data_root().empty()) return false;
  // The number alone is not enough, as the driver's port may have been emptied since.
  if (sound.current_weapon_pack == weapon && sound.driver.se_ports[kWeaponBank].loaded) return true;
  auto cached = sound.weapon_pack_cache.find(weapon);
  if (cached == sound.weapon_pack_cache.end()) {
    const Bytes index = sound_read_pack_index(sound);
    if (index.size() < 2) return false;
    const std::optional<std::uint32_t> member =
        sound_pack_index_find(index, kWeaponPackKey + static_cast<std::uint32_t>(weapon));
    if (!member) return false;
    std::optional<SoundPackRecord> table =
        sound_pack_find_record(sound_read_pack_member(sound, *member), kPackSeTable, kWeaponBank);
    if (!table) return false;
    // The table is read now, so that installing cannot fail and a table
    // that never could is not kept.
    read_tq_table(*table->data);
    cached = sound.weapon_pack_cache.emplace(weapon, table->data).first;
  }
  // A cached weapon comes straight here, with no file read.
  sound_load_se_bank(sound.driver, kWeaponBank, cached->second);
  sound.current_weapon_pack = weapon;
  return true;
}

void sound_load_common_se_table(GameSound& sound) {
  if (sound.data_root().empty() || sound.common_se_loaded) return;
  // Set before the attempt, so a missing or broken file is not tried again on each call.
  sound.common_se_loaded = 1;
  try {
    const std::filesystem::path path = packs_choose(sound, "audio/system/COMMON.MLT", "files/COMMON.MLT");
    if (!packs_regular_file(path)) return;
    // The whole file serves as the table of bank 0; sound_load_common_packs cuts its sequences out
    // of the same file.
    sound_load_se_bank(sound.driver, 0, std::make_shared<const SoundBytes>(read_asset(path, kMaxCommonTableBytes)));
  } catch (const std::exception& e) {
    // Sound data never stops the game: the common effects stay silent.
    sound.audio_unavailable.push_back(std::string("sound_load_common_se_table: ") + e.what());
  }
}

void sound_load_room_pack(GameSound& sound, std::uint32_t stage, std::uint32_t room, std::uint32_t sound_case) {
  const auto scope = sound.request("sound_load_room_pack", {stage, room, sound_case});
  if (stage > 15 || room > 255 || sound_case > 15) throw std::runtime_error("invalid room sound key");
  // Everything is read and checked before the context changes.
  const Bytes index = sound_read_pack_index(sound);
  // Stage 2, room 13, case 1 gives key 2131.
  const std::optional<std::uint32_t> member = sound_pack_index_find(index, stage * 1000 + room * 10 + sound_case);
  std::vector<SoundPackRecord> records;
  if (member) {
    records = sound_read_pack_member_records(sound, *member, "unterminated room sound pack");
    for (const SoundPackRecord& record : records) packs_check_room_record(record);
  }
  // Cleared even when the room has no pack.
  sound.room_environment = {};
  sound.current_room_sound_case = static_cast<std::int32_t>(sound_case);
  // Without a pack the previous room's tables, banks, sequences and reverb stay.
  if (!member) return;
  for (const SoundPackRecord& record : records) packs_apply_room_record(sound, record, *member);
  sound.room_pack_member = static_cast<std::int32_t>(*member);
  // Follows the records, so a bank 5 table that the room brought is kept and the companion's pack
  // is loaded only when there is none.
  if (sound.companion_voice >= 0 && sound.se_table_records.count(kCompanionBank) == 0)
    sound_load_companion_voice_pack(sound, sound.companion_voice);
  // A pack without an environment record gives 0 here, from the clearing above.
  sound.room_reverb_depth = static_cast<std::int8_t>(sound.room_environment[kRoomReverbDepthByte]);
}

void sound_clear_companion_voice(GameSound& sound) {
  // A negative number also keeps the next room load from bringing the voice back.
  sound.companion_voice = -1;
  sound.se_table_records.erase(kCompanionBank);
  sound.se_bank_owners.erase(kCompanionBank);
  sound_load_se_bank(sound.driver, kCompanionBank, nullptr);
}

}  // namespace orvek

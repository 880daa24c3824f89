// The characters' voice packs: one pack member per voice 0..3 whose table
// (recorded for SE bank 4) serves as SE bank 4 for the player's character
// and as SE bank 5 for the partner's, unless a room pack holds bank 5.
#include <stdexcept>

#include "assets/texture_overrides.h"
#include "sound/game_sound.h"
#include "sound/sound_packs.h"

namespace orvek {

namespace {

constexpr std::uint32_t kVoicePacksVoiceKey = 0xFFF0;
constexpr std::uint32_t kVoicePacksVoiceRecordId = 4;
constexpr std::uint32_t kVoicePacksPlayerBank = 4;
constexpr std::uint32_t kVoicePacksCompanionBank = 5;

// The voice table of a voice pack (the last record of kind 2, id 4), or
// none; `missing` is set when the index has no pack for the voice. Reads
// everything before anything changes.
struct VoicePacksTable {
  bool missing = false;
  std::uint32_t member = 0;
  SharedSoundBytes table;
};

VoicePacksTable voice_packs_read(const GameSound& sound, std::uint32_t voice, const char* unterminated) {
  VoicePacksTable found;
  const Bytes index = sound_read_pack_index(sound);
  const std::optional<std::uint32_t> member =
      index.size() < 2 ? std::nullopt : sound_pack_index_find(index, kVoicePacksVoiceKey + voice);
  if (!member) {
    found.missing = true;
    return found;
  }
  found.member = *member;
  for (const SoundPackRecord& record : sound_read_pack_member_records(sound, *member, unterminated))
    if (record.kind == kPackSeTable && record.id == kVoicePacksVoiceRecordId) found.table = record.data;
  // The table is read now, so that installing it cannot fail.
  if (found.table) read_tq_table(*found.table);
  return found;
}

bool voice_packs_room_holds_companion_bank(const GameSound& sound) {
  const auto owner = sound.se_bank_owners.find(kVoicePacksCompanionBank);
  return sound.se_table_records.count(kVoicePacksCompanionBank) != 0 && owner != sound.se_bank_owners.end() &&
         owner->second < kVoicePacksVoiceKey;
}

}  // namespace

bool sound_load_player_voice_pack(GameSound& sound, std::int32_t voice) {
  const auto scope = sound.request("sound_load_player_voice_pack", {voice});
  if (voice < 0 || voice > 3) throw std::runtime_error("invalid player voice bank");
  const std::uint32_t v = static_cast<std::uint32_t>(voice);
  VoicePacksTable found;
  if (!sound.data_root().empty()) found = voice_packs_read(sound, v, "unterminated player sound pack");
  sound.se_table_records.erase(kVoicePacksPlayerBank);
  sound.se_bank_owners.erase(kVoicePacksPlayerBank);
  sound_load_se_bank(sound.driver, kVoicePacksPlayerBank, nullptr);
  if (sound.data_root().empty()) return false;
  if (found.missing) {
    sound.audio_unavailable.push_back("CORE/" + archive_entry_name(v) + ": pack missing");
    return false;
  }
  if (!found.table) {
    sound.audio_unavailable.push_back("CORE/" + archive_entry_name(v) + ": SE bank 4 missing");
    return false;
  }
  sound.se_table_records[kVoicePacksPlayerBank] = found.table;
  sound.se_bank_owners[kVoicePacksPlayerBank] = found.member;
  sound_load_se_bank(sound.driver, kVoicePacksPlayerBank, found.table);
  return true;
}

bool sound_load_companion_voice_pack(GameSound& sound, std::int32_t voice) {
  const auto scope = sound.request("sound_load_companion_voice_pack", {voice});
  if (voice < 0 || voice > 3) throw std::runtime_error("invalid companion voice bank");
  const std::uint32_t v = static_cast<std::uint32_t>(voice);
  sound.companion_voice = voice;
  if (voice_packs_room_holds_companion_bank(sound)) {
    sound.audio_unavailable.push_back("companion voice: SE bank 5 taken by the room pack");
    return false;
  }
  if (sound.data_root().empty()) return false;
  // A voice pack without an end simply ends after sixteen records.
  const VoicePacksTable found = voice_packs_read(sound, v, nullptr);
  if (found.missing) {
    sound.audio_unavailable.push_back("companion voice CORE/" + archive_entry_name(v) + ": pack missing");
    return false;
  }
  if (!found.table) {
    sound.audio_unavailable.push_back("companion voice CORE/" + archive_entry_name(v) + ": voice bank missing");
    return false;
  }
  sound.se_table_records[kVoicePacksCompanionBank] = found.table;
  sound.se_bank_owners[kVoicePacksCompanionBank] = kVoicePacksVoiceKey + v;
  sound_load_se_bank(sound.driver, kVoicePacksCompanionBank, found.table);
  return true;
}

}  // namespace orvek

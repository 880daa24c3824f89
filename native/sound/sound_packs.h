#pragma once
// Sound packs: archive members that bundle up to sixteen records (sequence
// files, sound banks, sound-effect tables, a room environment), found through
// the pack index of the context's pack set, from the mods directory before
// the data tree.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "assets/asset_view.h"
#include "sound/sound_driver.h"

namespace orvek {

class GameSound;

inline constexpr std::uint32_t kPackRecords = 16;
inline constexpr std::uint32_t kPackRecordBytes = 16;
inline constexpr std::uint64_t kMaxPackIndexBytes = 4096;
inline constexpr std::uint64_t kMaxPackMemberBytes = 0x2000000;  // 32 MiB
inline constexpr std::uint64_t kMaxCommonTableBytes = 0x800000;  // 8 MiB

inline constexpr std::uint32_t kPackSequenceFile = 0;
inline constexpr std::uint32_t kPackSoundBank = 1;
inline constexpr std::uint32_t kPackSeTable = 2;
inline constexpr std::uint32_t kPackEnvironment = 5;

// "MULTSPQ1" or "MULTSPQ2".
std::string sound_pack_set_name(const GameSound& sound);
// The pack index of the context's pack set, read whole.
Bytes sound_read_pack_index(const GameSound& sound);
// The member number (position) of `key` in an index, or none: 0xFFFF or
// the end of the keys ends the search.
std::optional<std::uint32_t> sound_pack_index_find(const Bytes& index, std::uint32_t key);
// A pack member of the context's pack set, read whole.
Bytes sound_read_pack_member(const GameSound& sound, std::uint32_t member);

// One record of a pack member, its data copied out.
struct SoundPackRecord {
  std::uint32_t kind = 0;
  std::uint32_t id = 0;
  SharedSoundBytes data;
};

// The records of a member up to the one with offset 0; each record's data
// must lie inside the member (the bounded view's errors). Sixteen records
// without an end throw `unterminated` when it is given, else end the walk.
std::vector<SoundPackRecord> sound_pack_records(const Bytes& member, const char* unterminated);
// The same records read from member `member` of the context's pack set
// (the mods file first), each one's data alone from the file, with
// read_asset's texts for a file too large, unreadable or short.
std::vector<SoundPackRecord> sound_read_pack_member_records(const GameSound& sound, std::uint32_t member,
                                                            const char* unterminated);
// The first record of a kind and id, walking (and checking) the records up
// to it; none at the end of the records or after sixteen.
std::optional<SoundPackRecord> sound_pack_find_record(const Bytes& member, std::uint32_t kind, std::uint32_t id);

}  // namespace orvek

#pragma once
// The system file "system.orvksys": the console game's system record
// (clear flags and best clear times) that outlives every play-through, in 48
// bytes followed by a byte-sum check, all little-endian.
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "assets/asset_view.h"

namespace orvek {

// The console game's system record, field for field.
struct CONFIGFILE {
  std::uint32_t word_a = 0;                        // kept and written back unchanged
  std::uint32_t clear_flags = 0;                   // set by game clears; pick the new-game extras
  std::uint32_t word_b = 0;                        // kept and written back unchanged
  std::array<std::uint8_t, 4> option_bytes{};      // kept and written back unchanged
  std::array<std::uint32_t, 8> best_times{};       // timed-mode best per slot 0..4; 0 = none yet

  bool operator==(const CONFIGFILE&) const = default;
};

inline constexpr std::uint64_t kConfigFileBytes = 48;
inline constexpr std::uint64_t kSystemFileBytes = 52;  // the record and its check word

// What load_system_file found.
inline constexpr int kSystemFileMissing = 0;   // no regular file: the record is untouched
inline constexpr int kSystemFileLoaded = 1;    // read and checked: the record is replaced
inline constexpr int kSystemFileDamaged = 2;   // unreadable, wrong size or wrong check: untouched

// The directory joined with "system.orvksys".
std::filesystem::path system_file_path(const std::filesystem::path& directory);

// Reads the system file of the saves directory into record; never throws.
int load_system_file(const std::filesystem::path& directory, CONFIGFILE& record);

// The record of a 52-byte file image: "system data: CONFIGFILE size" for any
// other length, "system data: Check_Sam mismatch" when the last four bytes are
// not the byte sum of the 48 before them.
CONFIGFILE parse_system_file(const Bytes& bytes);

// The sum of the bytes, each 0..255, modulo 2^32.
std::uint32_t byte_sum(const std::uint8_t* bytes, std::uint64_t count);

// The 52-byte file image of a record: its fields low byte first, then their
// byte sum.
Bytes serialize_system_file(const CONFIGFILE& record);

// Writes the record as "system.orvksys" of the directory (created with its
// missing ancestors first) through a ".tmp" file that then replaces it, so a
// failure leaves the old file as it was. Throws "system data: write failed"
// when the bytes cannot be written, or the file system's error for
// "create_directories" or "rename".
void write_system_file(const std::filesystem::path& directory, const CONFIGFILE& record);

// The record a game clear starts from when the saves directory holds no
// system file: all zero but option byte 3, which is 1.
CONFIGFILE system_record_default();

// Takes a loaded record's clear flags and better best times into the live
// record. A loaded record without clear flags adds nothing; a loaded time
// fills a live time of 0 (no time yet) and replaces a larger one, so a best
// time is never lost to a file that has none. The other fields stay.
void merge_system_record(CONFIGFILE& live, const CONFIGFILE& loaded);

// The texts the system-data save flow shows, as message codes ended by
// 0xFFFF, and the y of their first line: types 0 (checking), 11 (saving),
// 13 (save failed) and 14 (file corrupted). Any other type throws "system
// save message without host state".
std::vector<std::uint16_t> system_save_message(std::int32_t type);
float system_save_message_top(std::int32_t type);

// The system-data save types.
inline constexpr std::int32_t kSystemMessageChecking = 0;
inline constexpr std::int32_t kSystemMessageSaving = 11;
inline constexpr std::int32_t kSystemMessageSaveFailed = 13;
inline constexpr std::int32_t kSystemMessageCorrupted = 14;

}  // namespace orvek

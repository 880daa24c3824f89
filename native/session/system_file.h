#pragma once
// The system file "system.orvksys": the console game's system record
// (clear flags and best clear times) that outlives every play-through, in 48
// bytes followed by a byte-sum check, all little-endian.
#include <array>
#include <cstdint>
#include <filesystem>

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

}  // namespace orvek

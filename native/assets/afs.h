#pragma once
// AFS archives of the extracted disc: a table of (offset, size) entries
// followed by the members' bytes. The table is validated once when the
// archive is opened; members are read on demand, each read opening the file
// anew, so an opened archive is immutable and may be shared between threads.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "assets/asset_view.h"

namespace orvek {

struct AfsEntry {
  std::uint32_t offset = 0;  // from the start of the archive file
  std::uint32_t size = 0;    // bytes
};

struct AfsArchive {
  std::filesystem::path path;
  std::vector<AfsEntry> entries;  // member i is entry i
};

inline constexpr std::uint32_t kMaxAfsEntries = 1'000'000;

// Member size limits of the callers.
inline constexpr std::uint64_t kMaxRoomMemberBytes = 0x4000000;     // room archive members
inline constexpr std::uint64_t kMaxPlayerMemberBytes = 0x800000;    // player archive members
inline constexpr std::uint64_t kMaxExportMemberBytes = 0x10000000;  // members that orvek-assets exports

// Reads and validates the header and the whole entry table.
AfsArchive open_afs(std::filesystem::path path);

// The bytes of member index; a member larger than max_input is refused.
Bytes read_afs_member(const AfsArchive& archive, std::uint64_t index, std::uint64_t max_input);

// The regular file in root whose name equals name, ignoring ASCII letter case.
// The first match in directory order wins; directories of that name are skipped.
std::filesystem::path find_disc_file(const std::filesystem::path& root, std::string_view name);

// ASCII upper case: only 'a' to 'z' change.
std::string ascii_upper(std::string_view text);

}  // namespace orvek

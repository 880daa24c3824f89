#pragma once
// The commands of orvek-native: checks of an extracted disc and its rooms that
// read the disc only and write nothing but new outputs.
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "assets/asset_view.h"
#include "assets/room_source.h"

namespace orvek {

inline constexpr const char* kSupportedDiscCode = "QRST_246.80";
inline constexpr std::uint64_t kMaxCompressedInputBytes = 0x10000000;  // 256 MiB

// Writes bytes to a new file; anything already at the path is refused. Parent
// directories are not created. A failed write removes the new file again.
void write_new_output(const std::filesystem::path& path, const Bytes& bytes);

// --inspect: the disc's release, boot file and manifest, with the member count
// of every archive the manifest lists.
void inspect_disc(const std::filesystem::path& disc, std::ostream& out);

// --export-rooms: reads, expands and checks all 205 rooms, writes them and
// rooms.csv; the first bad room ends the export.
void export_rooms(const std::filesystem::path& disc, const std::filesystem::path& output, std::ostream& out);

// --verify-rooms: reads, expands and checks all 205 rooms, a line for each
// on out; a bad room is named on err ("Error: RM_0040.RDX: ...") and the check
// goes on. The last line counts the rooms that failed; 1 when any did, else 0.
int verify_rooms(const std::filesystem::path& disc, std::ostream& out, std::ostream& err);

// The room whose table name equals name, ignoring ASCII letter case.
Bytes read_room_by_name(const RoomSource& source, const std::string& name);

// --extract-room: one expanded room to a new file.
void extract_room(const std::filesystem::path& disc, const std::string& name, const std::filesystem::path& output,
                  std::ostream& out);

// --expand: any Expand stream to a new file, with the caller's output limit.
void expand_file(const std::filesystem::path& input, const std::filesystem::path& output,
                 const std::string& limit_text, std::ostream& out);

}  // namespace orvek

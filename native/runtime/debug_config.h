#pragma once
// "debug.ini": the debug menu's hotkey and the two enemy switches. Written
// with its default text when missing, so that users find it to edit.
#include <cstdint>
#include <filesystem>
#include <string>

namespace orvek {

struct DebugConfig {
  std::uint32_t hotkey = 59;          // SDL scancode; 59 is "F2"
  bool enemy_grab = false;
  bool enemy_grab_given = false;      // the file sets enemy_grab
  bool enemy_attacks = true;
  bool enemy_attacks_given = false;   // the file sets enemy_attacks
};
static_assert(sizeof(DebugConfig) == 8);

inline constexpr std::uint64_t kMaxDebugConfigBytes = 4096;

// The settings of the file; a missing file is first written with the default
// text. Throws the file-system error of "file_size", "debug.ini exceeds 4096
// bytes", "cannot read debug.ini: <path>", or the first bad line's text. With
// write_failure given, a default file that cannot be written is no error:
// its text lands there and the defaults are returned.
DebugConfig load_debug_config(const std::filesystem::path& path, std::string* write_failure = nullptr);

// Writes the three default lines to a file that must not exist yet: "debug.ini
// already exists", the file-system error of "create_directories", "cannot
// create debug.ini: <path>" or "cannot write debug.ini".
void write_default_debug_config(const std::filesystem::path& path);

}  // namespace orvek

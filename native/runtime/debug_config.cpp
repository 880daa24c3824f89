/*
 * Reads debug.ini into a DebugConfig and creates the file with default text when it is missing.
 * Loading checks the size, reads the text, then takes it line by line, and the first line it does
 * not understand ends the load with an exception. Values start from the defaults in DebugConfig,
 * so a file needs to name only what it changes. Only the writing of the default file can fail
 * without an exception, and only when the caller passes write_failure.
 */
#include "runtime/debug_config.h"

#include <SDL.h>

#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "assets/fs_error.h"
#include "platform/create_new_file.h"
#include "runtime/settings_file.h"
#include "runtime/settings_line.h"

namespace orvek {

namespace {

constexpr const char* kDefaultDebugConfig =
    "# ORVEK debug menu. SDL key names; change hotkey and restart.\n"
    "[debug]\n"
    "hotkey = F2\n";

// The match is exact: "On", "1" or "true" throw the caller's message.
bool on_off(const std::string& value, const char* message) {
  if (value == "on") return true;
  if (value == "off") return false;
  throw std::runtime_error(message);
}

}  // namespace

void write_default_debug_config(const std::filesystem::path& path) {
  // Checked before any directory is made. create_new_file reports an existing file once more,
  // which covers one that appears after this test, so a user's file is not overwritten.
  if (fs_exists(path)) throw std::runtime_error("debug.ini already exists");
  if (path.has_parent_path()) fs_create_directories(path.parent_path());
  try {
    create_new_file(path, kDefaultDebugConfig);
  } catch (const FileWriteError& e) {
    if (e.step() == FileWriteStep::exists) throw std::runtime_error("debug.ini already exists");
    if (e.step() == FileWriteStep::open) throw std::runtime_error("cannot create debug.ini: " + path.string());
    throw std::runtime_error("cannot write debug.ini");
  }
}

DebugConfig load_debug_config(const std::filesystem::path& path, std::string* write_failure) {
  DebugConfig config;
  if (!fs_exists(path)) {
    // Without a place for the message, a failed write goes to the caller as an exception.
    if (!write_failure) {
      write_default_debug_config(path);
      return config;
    }
    // The default file is a convenience for editing: a user directory that
    // cannot take it does not keep the game from starting.
    try {
      write_default_debug_config(path);
    } catch (const std::exception& e) {
      *write_failure = e.what();
    }
    return config;
  }
  if (fs_file_size(path) > kMaxDebugConfigBytes) throw std::runtime_error("debug.ini exceeds 4096 bytes");
  // Bounded again while reading: the file may have grown since its size was taken.
  const std::optional<std::string> text =
      read_settings_text(path, kMaxDebugConfigBytes, "debug.ini exceeds 4096 bytes",
                         ("cannot read debug.ini: " + path.string()).c_str());
  if (!text) throw std::runtime_error("cannot read debug.ini: " + path.string());

  std::string section;
  std::set<std::string> seen;
  for_each_settings_line(*text, [&](std::string_view raw) {
    const std::string line = trim_whitespace(raw);
    // Comments take whole lines. In "hotkey = F2 # menu" the value is "F2 # menu", which is no key
    // name.
    if (line.empty() || line.front() == '#' || line.front() == ';') return;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      // The name is not trimmed inside the brackets, so "[ debug ]" is an unknown section.
      section = line.substr(1, line.size() - 2);
      if (section != "debug") throw std::runtime_error("unknown debug.ini section: " + section);
      return;
    }
    const std::size_t eq = line.find('=');
    // The section is empty until a "[debug]" line is met, so a setting above the header is refused
    // like a line without "=".
    if (eq == std::string::npos || section != "debug") throw std::runtime_error("invalid debug.ini setting: " + line);
    const std::string key = trim_whitespace(std::string_view(line).substr(0, eq));
    const std::string value = trim_whitespace(std::string_view(line).substr(eq + 1));
    // The set lasts for the whole file, so a second "[debug]" header does not allow a key to be
    // repeated.
    if (!seen.insert(key).second) throw std::runtime_error("duplicate debug.ini setting: " + key);
    if (key == "hotkey") {
      // An empty value has no scancode either and ends in the same error as a misspelt name.
      const SDL_Scancode code = SDL_GetScancodeFromName(value.c_str());
      if (code == SDL_SCANCODE_UNKNOWN) throw std::runtime_error("unknown debug hotkey: " + value);
      config.hotkey = static_cast<std::uint32_t>(code);
    } else if (key == "enemy_grab") {
      config.enemy_grab = on_off(value, "debug enemy_grab expects on or off");
      // Tells "enemy_grab = off" from a file that does not mention it, since both leave the value
      // false.
      config.enemy_grab_given = true;
    } else if (key == "enemy_attacks") {
      config.enemy_attacks = on_off(value, "debug enemy_attacks expects on or off");
      config.enemy_attacks_given = true;
    } else {
      throw std::runtime_error("unknown debug.ini setting: " + key);
    }
  });
  return config;
}

}  // namespace orvek

#pragma once
// The sound output mode ("audio.ini"): stereo or mono. Stricter than the video
// file: every line that is not blank or a comment must be a valid setting.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvek {

inline constexpr std::uint32_t kSoundModeStereo = 0;
inline constexpr std::uint32_t kSoundModeMono = 1;

// The file is read whole up to this size; a larger one is a bad file.
inline constexpr std::uint64_t kMaxAudioSettingsBytes = 65536;

struct AudioSettingsStore {
  std::filesystem::path path;               // empty: never written
  std::uint32_t sound_mode = kSoundModeStereo;
  std::string status;                       // empty, "Saved" or an error text

  // Reads the file; any error leaves stereo and puts the error's text in status.
  explicit AudioSettingsStore(std::filesystem::path file);

  // Writes the two-line file durably; throws the file-system error of
  // "create_directories", "cannot save audio settings", "audio settings save
  // failed" or "audio settings replace failed". The old file then stays.
  void write() const;
};

// The sound mode a file sets (stereo when it cannot be opened); throws
// "invalid audio setting", "invalid sound_mode (expected stereo or mono)",
// "audio.ini too large" or "audio.ini is not a regular file".
std::uint32_t read_audio_settings(const std::filesystem::path& path);

// The sound mode of a file's text; throws the line errors of read_audio_settings.
std::uint32_t parse_audio_settings(std::string_view text);

// The file's text for a mode.
std::string audio_settings_text(std::uint32_t sound_mode);

// Stores the mode and clears status; with save and a path writes the file and
// sets status to "Saved" or the error's text. A mode above 1 throws
// "invalid sound mode" and changes nothing.
void apply_audio_settings(AudioSettingsStore& store, std::uint32_t mode, bool save);

}  // namespace orvek

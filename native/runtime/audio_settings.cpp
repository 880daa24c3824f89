/*
 * Turns the small sound-mode text into a mode number and back, and keeps the current mode in a
 * store. Parse and file errors travel up as exceptions; the store's constructor and
 * apply_audio_settings catch them and keep their text as status, so a bad file or failed save does
 * not stop the caller.
 */
#include "runtime/audio_settings.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "runtime/settings_file.h"
#include "runtime/settings_line.h"

namespace orvek {

std::uint32_t read_audio_settings(const std::filesystem::path& path) {
  const std::optional<std::string> text =
      read_settings_text(path, kMaxAudioSettingsBytes, "audio.ini too large", "audio.ini is not a regular file");
  return text ? parse_audio_settings(*text) : kSoundModeStereo;
}

std::uint32_t parse_audio_settings(std::string_view text) {
  std::uint32_t mode = kSoundModeStereo;
  // The last setting wins: a stereo line followed by a mono line gives mono. A bad line throws out
  // of the loop, so the valid lines before it have no effect.
  for_each_settings_line(text, [&](std::string_view raw) {
    const std::string_view line = strip_settings_comment(raw);
    if (trim_whitespace(line).empty()) return;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) throw std::runtime_error("invalid audio setting");
    const std::string key = trim_whitespace(line.substr(0, eq));
    const std::string value = trim_whitespace(line.substr(eq + 1));
    if (key != "sound_mode" || (value != "stereo" && value != "mono"))
      throw std::runtime_error("invalid sound_mode (expected stereo or mono)");
    mode = value == "mono" ? kSoundModeMono : kSoundModeStereo;
  });
  return mode;
}

std::string audio_settings_text(std::uint32_t sound_mode) {
  return std::string("# Original sound output mode: stereo or mono\nsound_mode = ") +
         (sound_mode == kSoundModeMono ? "mono" : "stereo") + "\n";
}

AudioSettingsStore::AudioSettingsStore(std::filesystem::path file) : path(std::move(file)) {
  try {
    sound_mode = read_audio_settings(path);
  } catch (const std::exception& e) {
    sound_mode = kSoundModeStereo;
    status = e.what();
  }
}

void AudioSettingsStore::write() const {
  write_settings_file(path, audio_settings_text(sound_mode),
                      {"cannot save audio settings", "audio settings save failed", "audio settings replace failed"});
}

void apply_audio_settings(AudioSettingsStore& store, std::uint32_t mode, bool save) {
  if (mode > kSoundModeMono) throw std::runtime_error("invalid sound mode");
  store.sound_mode = mode;
  store.status.clear();
  // Without a save the mode holds in memory only, and status stays empty.
  if (!save || store.path.empty()) return;
  // A failed write keeps the new mode in the store; only status tells that the file was not
  // updated.
  try {
    store.write();
    store.status = "Saved";
  } catch (const std::exception& e) {
    store.status = e.what();
  }
}

}  // namespace orvek

// audio.ini text from arbitrary bytes: stereo or mono, or one of the
// reader's two errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/audio_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const std::uint32_t mode = orvek::parse_audio_settings(text);
    if (mode > 1) std::abort();
    if (orvek::parse_audio_settings(orvek::audio_settings_text(mode)) != mode) std::abort();
  } catch (const std::runtime_error& e) {
    const std::string error = e.what();
    if (error != "invalid audio setting" && error != "invalid sound_mode (expected stereo or mono)") std::abort();
  }
  return 0;
}

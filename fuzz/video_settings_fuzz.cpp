// video.ini text from arbitrary bytes: settings inside their lists, or one of
// the reader's own errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/video_settings.h"

namespace {

// Only the start of the message has to match, as rfind from position 0 can find the prefix nowhere
// else; whatever follows it is accepted.
bool known_error(const std::string& text) {
  for (const char* prefix : {"unknown video setting: ", "invalid video renderer: ", "invalid video frame_rate: ",
                             "invalid video upscaler: ", "invalid video frame_generation: ",
                             "invalid video sharpness: ", "invalid video post_process: ",
                             "invalid video fullscreen: ", "invalid video widescreen: ", "invalid video quality: "})
    if (text.rfind(prefix, 0) == 0) return true;
  return false;
}

// `last` is itself allowed: within(3, 3) is true, within(4, 3) and within(-1, 3) are false.
bool within(std::int32_t value, std::int32_t last) { return value >= 0 && value <= last; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The length comes from size, so the input needs no terminator and zero bytes stay part of the
  // text.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const orvek::VideoSettings s = orvek::parse_video_settings(text);
    if (!within(s.quality, 3) || !within(s.renderer, 4) || !within(s.frame_rate, 3) || !within(s.upscaler, 5) ||
        !within(s.frame_generation, 2) || !within(s.sharpness, 3) || !within(s.post_process, 2) ||
        s.widescreen > 1 || s.fullscreen > 1)
      std::abort();
    // What is written reads back as the same settings.
    if (orvek::parse_video_settings(orvek::video_settings_text(s)) != s) std::abort();
  } catch (const std::runtime_error& e) {
    // A runtime_error with another text aborts, and an exception of another type is not caught
    // here at all.
    if (!known_error(e.what())) std::abort();
  }
  return 0;
}

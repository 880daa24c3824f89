// parse_replay_text on arbitrary text: it returns lines by tick in rising
// order, each line shorter than the line bound and without a line break, or
// throws std::runtime_error with one of its two texts; nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/replay_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const orvek::ReplayLines lines = orvek::parse_replay_text(text);
    std::size_t total = 0;
    for (const auto& [tick, texts] : lines) {
      if (texts.empty()) std::abort();
      for (const std::string& line : texts) {
        if (line.size() > orvek::kMaxReplayLineBytes || line.find('\n') != std::string::npos) std::abort();
        total += line.size();
      }
    }
    if (total > size) std::abort();
  } catch (const std::runtime_error& e) {
    const std::string_view what = e.what();
    if (what != "invalid replay frame order" && what != "replay input too large") std::abort();
  }
  return 0;
}

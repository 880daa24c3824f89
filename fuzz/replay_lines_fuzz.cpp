// parse_replay_text on arbitrary text: it returns lines by tick in rising
// order, each line shorter than the line bound and without a line break, or
// throws std::runtime_error with one of its two texts; nothing else. Each
// line then runs through the control-line interpreter of a host without a
// room: it does its command or throws one of the interpreter's texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "control_texts.h"
#include "runtime/host.h"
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
    orvek::Host host;
    for (const auto& [tick, texts] : lines) {
      host.control.current_tick = tick;
      for (const std::string& line : texts) {
        try {
          orvek::run_control_command(host, line);
        } catch (const std::exception& e) {
          if (!control_fuzz::interpreter_text(e.what())) std::abort();
        }
        if (host.control.input.forward < -1 || host.control.input.forward > 1 || host.control.input.turn < -1 ||
            host.control.input.turn > 1 || (host.control.input.pad & ~0x5BFFu) != 0)
          std::abort();
      }
    }
  } catch (const std::runtime_error& e) {
    const std::string_view what = e.what();
    if (what != "invalid replay frame order" && what != "replay input too large") std::abort();
  }
  return 0;
}

// Reading the control file: the complete lines it gained since the last
// read, bounded per read and as a whole, into the deferred queue.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/read_file_range.h"
#include "runtime/control_script.h"

namespace orvek {

namespace {

// The tick a control line starts with, as a stream reads an integer: blanks,
// a sign, digits. Sets `rest` to the text after the number.
bool control_line_tick(std::string_view line, std::int64_t& tick, std::string_view& rest) {
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  const bool negative = at < line.size() && line[at] == '-';
  if (at < line.size() && (line[at] == '-' || line[at] == '+')) ++at;
  const std::size_t first = at;
  std::int64_t value = 0;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
    if (value > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return false;
    value = value * 10 + (line[at] - '0');
  }
  if (at == first) return false;
  tick = negative ? -value : value;
  rest = line.substr(at);
  return true;
}

// Tick `base` + n, kept inside the control ticks: a past tick runs at the
// next deferred step, a far one never comes.
std::uint32_t control_line_due(std::uint32_t base, std::int64_t n) {
  const std::int64_t at = static_cast<std::int64_t>(base) + std::clamp<std::int64_t>(n, -(1ll << 40), 1ll << 40);
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(at, 0, std::numeric_limits<std::uint32_t>::max()));
}

void stop_control_reading(ControlState& control, const char* why) {
  if (control.reading_stopped) return;
  control.reading_stopped = true;
  std::cerr << "Control: " << why << "; the rest of the control file is not read\n";
}

}  // namespace

bool note_control_failure(ControlState& control) {
  if (control.failed_lines >= kMaxControlFailures) return false;
  if (++control.failed_lines == kMaxControlFailures) {
    stop_control_reading(control, "too many failing lines");
    return false;
  }
  return true;
}

void read_control_lines(ControlState& control, std::uint32_t tick) {
  if (control.path.empty() || control.reading_stopped) return;
  if (control.read_offset >= kMaxControlFileBytes) {
    stop_control_reading(control, "control input too large");
    return;
  }
  // The state's buffer, kept for the whole run: a read costs the new bytes only.
  std::string& chunk = control.read_buffer;
  std::uint64_t size = 0;
  const std::uint64_t want = std::min(kMaxControlReadBytes, kMaxControlFileBytes - control.read_offset);
  if (!read_file_range(control.path, control.read_offset, want, chunk, size) || chunk.empty()) return;

  // Only complete lines are taken; a line still being written waits.
  const std::size_t last_newline = chunk.rfind('\n');
  if (last_newline == std::string::npos) {
    if (chunk.size() > kMaxControlLineBytes)
      throw std::runtime_error("Control: invalid line: " + chunk.substr(0, 80));
    if (control.read_offset + chunk.size() >= kMaxControlFileBytes)
      stop_control_reading(control, "control input too large");
    return;
  }

  const std::string_view text(chunk.data(), last_newline + 1);
  std::size_t start = 0;
  for (std::uint32_t lines = 0; start < text.size() && lines < kMaxControlReadLines; ++lines) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end - start);
    if (line.size() > kMaxControlLineBytes)
      throw std::runtime_error("Control: invalid line: " + std::string(line.substr(0, 80)));
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::int64_t n = 0;
    std::string_view rest;
    if (!control_line_tick(line, n, rest)) {
      if (note_control_failure(control)) std::cerr << "Control: invalid line: " << line << '\n';
      if (control.reading_stopped) break;
      continue;
    }
    control.deferred.emplace(control_line_due(tick, n), std::string(rest));
  }
  control.read_offset += start;
}

}  // namespace orvek

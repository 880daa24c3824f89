/*
 * Splits replay text into control lines keyed by tick, checking size and order as it goes, and
 * reads the file in blocks before parsing it.
 */
#include "runtime/replay_lines.h"

#include <fstream>
#include <stdexcept>

namespace orvek {

ReplayLines parse_replay_text(std::string_view text) {
  ReplayLines lines;
  std::uint64_t previous = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Checked before comments are skipped, so an overlong comment throws too.
    if (line.size() > kMaxReplayLineBytes) throw std::runtime_error("replay input too large");
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::uint64_t tick = 0;
    std::size_t digits = 0;
    for (; digits < line.size() && line[digits] >= '0' && line[digits] <= '9'; ++digits) {
      const std::uint64_t d = static_cast<std::uint64_t>(line[digits] - '0');
      // Tests for overflow before multiplying: 1844674407370955161 may take a final 5, which gives
      // UINT64_MAX, but not a 6.
      if (tick > (UINT64_MAX - d) / 10) throw std::runtime_error("invalid replay frame order");
      tick = tick * 10 + d;
    }
    if (digits == 0 || tick < previous) throw std::runtime_error("invalid replay frame order");
    previous = tick;
    // The text keeps its leading separator: "12 jump" stores " jump" under 12. Lines with equal
    // ticks stay in file order.
    lines[tick].emplace_back(line.substr(digits));
  }
  return lines;
}

ReplayLines read_replay_file(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw std::runtime_error("replay input missing");
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("replay input missing");
  std::string text;
  char buffer[65536];
  // The last block is usually short and makes read fail, so gcount decides whether its bytes are
  // still appended.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxReplayBytes) throw std::runtime_error("replay input too large");
  }
  return parse_replay_text(text);
}

}  // namespace orvek

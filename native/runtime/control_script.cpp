#include "runtime/control_script.h"

#include <fstream>
#include <stdexcept>

#include "runtime/host.h"

namespace orvek {

void read_control_lines(ControlScriptState& control, std::uint64_t tick) {
  if (control.path.empty()) return;
  std::ifstream file(control.path, std::ios::binary);
  if (!file) return;
  file.seekg(static_cast<std::streamoff>(control.read_offset));
  std::string line;
  while (true) {
    // Only whole lines are taken; a line still being written waits.
    const std::streampos start = file.tellg();
    if (start < 0) return;
    line.clear();
    char ch = 0;
    bool complete = false;
    while (file.get(ch)) {
      if (ch == '\n') {
        complete = true;
        break;
      }
      if (line.size() == kMaxControlLineBytes)
        throw std::runtime_error("Control: invalid line: " + line.substr(0, 80));
      line += ch;
    }
    if (!complete) return;
    control.read_offset = static_cast<std::uint64_t>(start) + line.size() + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    control.lines[tick].push_back(line);
  }
}

void run_control_line(Host&, const std::string&) { throw std::runtime_error("control scripts are not built yet"); }

void control_tick(Host& host, std::uint64_t tick) {
  if (const auto it = host.replay_lines.find(tick); it != host.replay_lines.end())
    for (const std::string& line : it->second) run_control_line(host, line);
  if (const auto it = host.control.lines.find(tick); it != host.control.lines.end()) {
    const std::vector<std::string> lines = std::move(it->second);
    host.control.lines.erase(it);
    for (const std::string& line : lines) run_control_line(host, line);
  }
  run_scheduled_dumps(host, tick);
  control_route_step(host, tick);
}

void run_scheduled_dumps(Host& host, std::uint64_t tick) { host.control.scheduled_dumps.erase(tick); }

void control_route_step(Host& host, std::uint64_t) {
  if (!host.control.route.empty()) host.not_built.note("control_route_step");
}

}  // namespace orvek

#pragma once
// Control scripts (--control): a file that grows while the runtime runs,
// whose lines steer the player, hold and release the game and ask for state
// dumps; replay lines go through the same interpreter.
//
// Stand-in: the control-line language comes with the debug subsystem. Until
// then the file is read and its lines are queued on the tick they were read
// (the record and the reading are final), and the interpreter refuses every
// line with "control scripts are not built yet", which ends the run.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orvek {

struct Host;

struct ControlRoutePoint {
  float x = 0, z = 0;
};

struct ControlScriptState {
  std::filesystem::path path;                               // --control, empty: none
  std::uint64_t read_offset = 0;                            // bytes of the file already read
  std::map<std::uint64_t, std::vector<std::string>> lines;  // pending lines by tick
  std::vector<ControlRoutePoint> route;
  std::int32_t target = -1;
  float arrival_radius = 2.5f;
  double best_distance = 1000000000.0;
  float route_parameter = 18.0f;
  std::string status = "none";
  std::int64_t last_index = -1;
  std::uint8_t enemy_stop = 0;
  float enemy_distance = 18.0f;
  std::uint8_t danger_watch = 0;
  float danger_distance = 0;
  std::uint8_t danger_last = 0;
  std::uint8_t run_on = 0;
  std::uint8_t dump_while_held = 0;
  std::uint64_t dump_count = 0;
  std::uint64_t last_dump_ns = 0;
  std::uint8_t stopped = 0;
  std::uint32_t forced_pad = 0;
  std::int32_t forced_forward = 0, forced_turn = 0;
  std::uint8_t forced_run = 0;
  std::uint8_t audio_held = 0;
  std::map<std::uint64_t, std::vector<std::string>> scheduled_dumps;  // dump names by tick
};

// A control file is read in pieces of at most 64 KiB per line.
inline constexpr std::uint64_t kMaxControlLineBytes = 64ull << 10;

// Reads the whole lines the file gained since the last call and queues each
// one that is not empty and not a "#" comment under `tick`. A line above
// 64 KiB throws "Control: invalid line: " with its first 80 bytes.
void read_control_lines(ControlScriptState& control, std::uint64_t tick);

// The control-line interpreter: not built yet, every line throws "control
// scripts are not built yet".
void run_control_line(Host& host, const std::string& line);

// Headless: the replay and control lines of tick t through the interpreter,
// then the dumps due and the route step.
void control_tick(Host& host, std::uint64_t tick);

// Writes the dumps scheduled for the tick (none can be scheduled yet).
void run_scheduled_dumps(Host& host, std::uint64_t tick);

// Steers the player along the route; without a route it does nothing.
void control_route_step(Host& host, std::uint64_t tick);

}  // namespace orvek

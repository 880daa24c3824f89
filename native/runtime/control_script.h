#pragma once
// Control scripts (--control): a file that grows while the runtime runs,
// whose lines steer the player, hold and release the game and ask for state
// dumps; replay lines go through the same interpreter.
//
// The interpreter runs "keys", "_release", "position", "tick" and the
// Player 2 commands ("player2_keys", "player2_mode", "player2_position",
// "player2_door", "player2_damage"); the other commands of the language come
// with the debug subsystem and end the run with "<command>: not built yet".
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

// The input a "keys" line holds for player 1 until the next "keys" or its
// release, and the pad bits it adds to the current tick only.
struct ControlInput {
  std::int32_t forward = 0;  // 1 forward, -1 back
  std::int32_t turn = 0;     // -1 left, 1 right
  std::uint8_t run = 0, aim = 0, attack = 0, next_target = 0;
  std::uint32_t pad = 0;     // cleared at the start of every tick
};

// The input a "player2_keys" line holds for Player 2 until the next one.
struct Player2Keys {
  std::int32_t forward = 0;  // 1 forward, -1 back
  std::int32_t turn = 0;     // -1 left, 1 right
  std::uint8_t run = 0, aim = 0, attack = 0;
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
  ControlInput input;
  Player2Keys player2_keys;
  std::uint32_t keys_generation = 0;  // counts "keys" lines; a release applies to its own generation
  std::uint64_t current_tick = 0;     // the tick whose lines run
  std::uint8_t audio_held = 0;
  std::map<std::uint64_t, std::vector<std::string>> scheduled_dumps;  // dump names by tick
};

// A control file is read in pieces of at most 64 KiB per line.
inline constexpr std::uint64_t kMaxControlLineBytes = 64ull << 10;

// Reads the whole lines the file gained since the last call. Each one that is
// not empty and not a "#" comment starts with a tick n (blanks before it
// allowed); the rest of the line is queued to run at `tick` + n. A line
// without a readable n is written to the error stream as "Control: invalid
// line: " and the line, and skipped. A line above 64 KiB throws
// "Control: invalid line: " with its first 80 bytes.
void read_control_lines(ControlScriptState& control, std::uint64_t tick);

// Runs the command of one line (the text after its tick) on the current
// tick. Errors are runtime errors with the command's text: "unknown replay
// action: ", "unknown replay key: " and the word, "keys duration needs
// --control", "invalid stoul argument", "stoul argument out of range",
// "invalid replay position".
void run_control_line(Host& host, const std::string& line);

// Headless: clears the tick's control pad bits, runs the replay lines of tick
// t, the queued control lines whose tick has come, the dumps due and the
// route step.
void control_tick(Host& host, std::uint64_t tick);

// Writes the dumps scheduled for the tick (none can be scheduled yet).
void run_scheduled_dumps(Host& host, std::uint64_t tick);

// Steers the player along the route; without a route it does nothing.
void control_route_step(Host& host, std::uint64_t tick);

}  // namespace orvek

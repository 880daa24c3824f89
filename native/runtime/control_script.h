#pragma once
// Control scripts (--control) and replays (--replay): text lines that drive
// the game tick by tick. A replay is read whole at start-up and each line
// runs at exactly its tick; a control file may keep growing while the game
// runs, and each new line runs once its tick, counted from the tick it was
// read at, has come. One interpreter runs both: held keys for both players,
// menu input, SDL key and text events, debug menu rows, placing the player
// or the partner, routes, state dumps and screenshots, fire sequences and
// the run mode of a control run.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>

#include "menus/menu_input.h"

namespace orvek {

struct Host;

// The input a "keys" line (or a route) holds for player 1 until the next
// "keys" or its release, and the pad bits it adds to the current tick only.
struct ControlInput {
  std::int32_t forward = 0;  // 1 forward, -1 back
  std::int32_t turn = 0;     // -1 left, 1 right
  std::uint8_t run = 0, aim = 0, attack = 0, next_target = 0;
  std::uint32_t pad = 0;     // cleared at the start of every control tick
};

// The game pad bits of the held input (forward 0x21, back 0x42, left 4,
// right 8, attack 0x10, next target 0x80, aim 0x100): the keys tick's pad
// word gets them, and the host holds them in every tick's pad mask while
// the keys are held, as a held pad button would be.
std::uint32_t held_control_pad_bits(const ControlInput& input);

// The input a "player2_keys" line holds for Player 2 until the next one.
struct Player2Keys {
  std::int32_t forward = 0;  // 1 forward, -1 back
  std::int32_t turn = 0;     // -1 left, 1 right
  std::uint8_t run = 0, aim = 0, attack = 0;
};

struct ControlRoutePoint {
  float x = 0, z = 0;
};

// The walk of a "goto", "route" or "face" line; see control_route.h.
struct ControlRoute {
  bool active = false;
  bool moves = true;                 // false: turn only ("face")
  bool runs = false;                 // the option "run"
  ControlRoutePoint target;
  float stop_distance = 2.5f;        // arrival radius at the last point
  float best_distance = 1e9f;        // nearest so far to the target
  std::uint32_t no_progress = 0;     // steps since the best distance last improved by more than 0.05
  std::deque<ControlRoutePoint> queue;  // the points after the target
  bool face_at_end = false;
  ControlRoutePoint face;
  std::string then_command;          // run when the route ends with success
  std::string status = "none";       // "moving", "arrived", "arrived_near", "stalled", "interrupted",
                                     // "cancelled" or "danger"
  std::uint32_t room = 0;            // the host's room when the route started
  float near_distance = 0;           // the option "near"; 0 off
  float danger_distance = 0;         // the option "danger"; 0 off
  std::int32_t danger_seen = -1;     // the danger check's previous answer; -1 none yet
  bool arrived_near = false;
  bool event_at_start = false;       // an event ran when the route started
  ControlRoutePoint last_position;
  std::uint32_t stall_ticks = 0;     // steps with forward input and no movement
};

// The automation record of a run, owned by the host.
struct ControlState {
  std::filesystem::path path;   // --control; empty: none, and what "needs --control" refuses
  std::uint64_t read_offset = 0;  // bytes of the control file consumed; only complete lines are
  // Lines waiting for their tick; equal ticks keep the order they were added in.
  std::multimap<std::uint32_t, std::string> deferred;
  bool run_on = false;          // "run on|auto": the game runs on without lines
  bool run_auto = false;        // "run auto": ... unless an enemy is within the auto distance
  float auto_distance = 18.0f;
  std::uint32_t autodump_interval = 0;  // ticks; 0 off
  std::uint32_t autodump_due = 0;
  std::string autodump_name = "auto";
  std::uint32_t keys_generation = 0;  // counts "keys" lines; a release applies to its own generation
  ControlRoute route;
  bool held = false;            // the host holds the game for want of lines
  std::uint32_t heartbeat = 0;  // autodumps written while held in automatic run mode
  std::uint64_t heartbeat_ns = 0;  // monotonic time of the last one
  std::uint32_t current_tick = 0;  // the tick whose lines run
  ControlInput input;
  Player2Keys player2_keys;
  bool pause_pressed = false;  // a "pause" line: the pause key is pressed in the tick's input frame
  // The control file's bounds: lines that failed (when they pass the bound
  // the file is no longer read), and whether reading has stopped.
  std::uint32_t failed_lines = 0;
  bool reading_stopped = false;
  std::string read_buffer;  // the bytes of the last read
};

// What one read of the control file takes at most, and the file as a whole:
// a file written faster than the game runs is taken over later ticks, and a
// file beyond the whole-file bound is read no further.
inline constexpr std::uint64_t kMaxControlLineBytes = 64ull << 10;
inline constexpr std::uint64_t kMaxControlReadBytes = 1ull << 20;
inline constexpr std::uint32_t kMaxControlReadLines = 4096;
inline constexpr std::uint64_t kMaxControlFileBytes = 64ull << 20;
// Failing lines of a control file (unreadable ticks and commands that fail)
// before the rest of the file is ignored.
inline constexpr std::uint32_t kMaxControlFailures = 1000;

// Reads the complete lines the control file gained since the last call, at
// most kMaxControlReadBytes and kMaxControlReadLines of them. Each line that
// is not empty and not a "#" comment starts with a tick n (blanks and a sign
// before it allowed); the rest of the line waits in the deferred queue for
// tick `tick` + n. A line without a readable n is written to the error stream
// as "Control: invalid line: " and the line, and skipped. A line above 64 KiB
// throws "Control: invalid line: " with its first 80 bytes. Past the
// whole-file bound, or past kMaxControlFailures failing lines, one message
// says so and the file is read no more.
void read_control_lines(ControlState& control, std::uint32_t tick);

// Runs one line's command text on the current control tick. Errors are
// runtime errors with the command's own text (see the command table in
// control_script.cpp).
void run_control_command(Host& host, const std::string& line);

// One control tick: clears the tick's pad bits, runs the replay lines of
// `tick`, then (with a control file) the deferred lines whose tick has come,
// then the route step.
void control_tick(Host& host, std::uint32_t tick);

// Runs the deferred lines whose tick is not after `tick`, in order, each
// failure written as "Control: " and its text, then the autodump when it is
// due.
void run_deferred_control(Host& host, std::uint32_t tick);

// One menu command of a control line: the open item exchange screen, the
// open debug menu, the game's pad words while the host routes menu input
// into them, the menu router in play, else the title.
void control_menu_input(Host& host, MenuInput command);

// Counts one failing control-file line: true while it is still to be
// reported; at the bound, one message and the control file is read no more.
bool note_control_failure(ControlState& control);

}  // namespace orvek

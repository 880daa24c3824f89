// event-run: runs the event program of room files and prints the interpreter's
// state as one JSON line per tick, for the reference cross-check and for
// looking at a room's scripts by hand. Not part of the runtime.
//
//   event-run [--ticks N] [--hooks] [--seed S] [--player X,Y,Z,ANGLE,MATCH] ROOM...
//
// For every room: a line {"room": path}, then either {"error": text} when the
// interpreter cannot be built, or one line after the room-start pass (tick 0)
// and one per tick. A tick is the host's order: tick_clocks(2), the floor
// trigger check (with --player), latch_frame_flags, tick. With --hooks the
// command hook records every world command ("commands", this tick's) and
// answers handled, and the hooks without an answer record their calls
// ("calls"). The console random state is set to S (default 1) per room. The
// exit statistics go to the error stream.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/asset_view.h"
#include "assets/console_rand.h"
#include "events/event_vm.h"
#include "fixtures/json_text.h"
#include "menus/item_operations.h"

namespace {

using orvek::EventVm;

// Options are parsed once, then the rooms run in the order given, each with a new interpreter,
// recorder, item work and message window. The item operations object is the one piece passed on
// from room to room. Bound hooks append to the recorder while the interpreter runs, and the state
// printer reads both afterwards, so the recorder has to be emptied before a tick and not between
// the tick and its line. JSON goes to standard output, reports to the error stream.
struct Options {
  std::uint32_t ticks = 300;
  bool hooks = false;
  std::uint32_t seed = 1;
  bool player = false;
  orvek::NJS_VECTOR position{0, 0, 0};
  std::int32_t angle = 0;
  std::int32_t match = 0;
  std::vector<std::string> rooms;
};

using fixtures::json_text;

// Two lower-case digits per byte with no separator, so {0x0a, 0xff} becomes "0aff" and an empty
// list an empty string.
std::string hex_bytes(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char byte[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(byte, sizeof byte, "%02x", b);
    out += byte;
  }
  return out;
}

struct Recorder {
  std::vector<std::pair<std::uint32_t, std::size_t>> commands;
  std::vector<std::string> calls;
};

// The hooks keep a reference to rec, so it has to stay alive for as long as the interpreter can
// call them.
void bind_recording_hooks(EventVm& vm, Recorder& rec) {
  vm.on_command = [&rec](const orvek::EventCommand& command) {
    rec.commands.emplace_back(command.code, command.offset);
    return true;
  };
  // The hooks below capture this helper by value because it is a local that ends with this
  // function; only the recorder behind it is shared.
  const auto call = [&rec](std::string name) { rec.calls.push_back(std::move(name)); };
  vm.on_task_started = [call](std::uint32_t slot) { call("on_task_started " + std::to_string(slot)); };
  vm.fade_sound = [call](std::uint32_t slot) { call("fade_sound " + std::to_string(slot)); };
  vm.play_stream = [call](std::uint32_t n) { call("play_stream " + std::to_string(n)); };
  vm.play_system_se = [call](std::uint32_t n) { call("play_system_se " + std::to_string(n)); };
  vm.start_effect = [call](std::uint32_t id) { call("start_effect " + std::to_string(id)); };
  vm.on_event_ended = [call] { call("on_event_ended"); };
  vm.on_room_started = [call] { call("on_room_started"); };
  vm.update_pt_flags = [call](std::uint32_t clear, std::uint32_t set) {
    call("update_pt_flags " + std::to_string(clear) + " " + std::to_string(set));
  };
  vm.release_light = [call] { call("release_light"); };
  vm.on_area_event = [call] { call("on_area_event"); };
  vm.end_camera_override = [call] { call("end_camera_override"); };
  vm.change_back_color = [call](std::uint32_t n) { call("change_back_color " + std::to_string(n)); };
  vm.set_event_camera = [call](std::uint32_t camera, std::uint32_t key) {
    call("set_event_camera " + std::to_string(camera) + " " + std::to_string(key));
  };
}

// The line is sparse: flag words and values that are zero are left out, so a reader has to take a
// missing entry as zero. A null rec leaves out the "commands" and "calls" keys altogether, which
// differs from empty lists.
void print_state(std::ostream& out, const EventVm& vm, std::uint32_t tick, const Recorder* rec) {
  out << "{\"tick\":" << tick << ",\"banks\":[";
  // Set again before each list, so that a comma precedes every element but the first.
  bool first = true;
  for (std::uint32_t bank = 0; bank < orvek::kEventFlagBanks; ++bank)
    for (std::uint32_t w = 0; w < orvek::kEventFlagWords; ++w)
      if (const std::uint32_t value = vm.flags.word(bank, w)) {
        out << (first ? "" : ",") << '[' << bank << ',' << w << ',' << value << ']';
        first = false;
      }
  out << "],\"values\":[";
  first = true;
  for (std::uint32_t i = 0; i < orvek::kEventValues; ++i)
    if (vm.values[i]) {
      out << (first ? "" : ",") << '[' << i << ',' << vm.values[i] << ']';
      first = false;
    }
  out << "],\"tasks\":[";
  first = true;
  for (const orvek::EventTaskState& task : vm.task_states()) {
    // For example [0,3,0,37,0,0] is event 0 on level 3 with no delay, at offset 37, not blocked,
    // result 0.
    out << (first ? "" : ",") << '[' << task.event << ',' << task.level << ',' << task.delay << ',' << task.pc << ','
        << unsigned(task.blocked) << ',' << task.result << ']';
    first = false;
  }
  out << "],\"if_depth\":" << vm.if_depth << ",\"g_sp\":" << vm.g_sp << ",\"run_count\":" << vm.task_run_count
      << ",\"pending\":[";
  first = true;
  for (const orvek::EventCommand& c : vm.pending_world_bindings) {
    // The hex digits need no JSON escaping and are quoted directly; free text such as the blocked
    // commands goes through json_text.
    out << (first ? "" : ",") << '[' << c.code << ',' << c.task << ',' << c.event << ',' << c.offset << ','
        << c.loop_left << ',' << c.loop_total << ',' << c.sp_flg << ",\"" << hex_bytes(c.bytes) << "\"]";
    first = false;
  }
  out << "],\"blocked\":[";
  first = true;
  for (const std::string& text : vm.blocked_commands) {
    out << (first ? "" : ",") << json_text(text);
    first = false;
  }
  out << "],\"dispatches\":[";
  first = true;
  for (std::uint32_t event : vm.dispatches) {
    out << (first ? "" : ",") << event;
    first = false;
  }
  out << ']';
  if (rec) {
    out << ",\"commands\":[";
    first = true;
    for (const auto& [code, offset] : rec->commands) {
      out << (first ? "" : ",") << '[' << code << ',' << offset << ']';
      first = false;
    }
    out << "],\"calls\":[";
    first = true;
    for (const std::string& name : rec->calls) {
      out << (first ? "" : ",") << json_text(name);
      first = false;
    }
    out << ']';
  }
  out << "}\n";
}

void run_room(const Options& options, const std::string& path, orvek::NeutralItemOperations& items) {
  // Written before loading, so that an error line always follows the room it belongs to.
  std::cout << "{\"room\":" << json_text(path) << "}\n";
  // Seeding here keeps a room's output independent of the random numbers drawn by rooms before it.
  orvek::console_srand(options.seed);
  orvek::ItemWork game;
  orvek::MessageWindow window;
  std::unique_ptr<EventVm> vm;
  try {
    // The interpreter is given the addresses of game and window, so both are declared before vm
    // and are destroyed after it. An exception from reading the file lands in the same handler,
    // and the remaining rooms still run.
    vm = std::make_unique<EventVm>(orvek::read_asset(path, orvek::kMaxRoomFileBytes), &game, &window);
  } catch (const std::exception& error) {
    std::cout << "{\"error\":" << json_text(error.what()) << "}\n";
    return;
  }
  vm->item_operations = &items;
  Recorder rec;
  if (options.hooks) bind_recording_hooks(*vm, rec);
  Recorder* shown = options.hooks ? &rec : nullptr;

  // The host's per-tick calls may throw room-data errors; it records them once
  // and goes on.
  const auto host_call = [&](auto&& call) {
    // Each host call is wrapped on its own: if tick_clocks throws, the latch and the tick of the
    // same round still run.
    try {
      call();
    } catch (const std::exception& error) {
      const std::string text = error.what();
      auto& blocked = vm->blocked_commands;
      // The list is printed on every line, so an error that repeats on 300 ticks must add one
      // entry and not 300.
      if (std::find(blocked.begin(), blocked.end(), text) == blocked.end()) blocked.push_back(text);
    }
  };
  vm->run_room_start();
  // Calls recorded during the room start appear on this line, since the recorder is first cleared
  // inside the loop.
  print_state(std::cout, *vm, 0, shown);
  // Tick 0 is the room start, so --ticks 2 prints three state lines and --ticks 0 prints one.
  for (std::uint32_t tick = 1; tick <= options.ticks; ++tick) {
    rec.commands.clear();
    rec.calls.clear();
    host_call([&] { vm->tick_clocks(2); });
    if (options.player) host_call([&] { vm->check_floor_triggers(options.position, options.angle, options.match); });
    host_call([&] { vm->latch_frame_flags(); });
    host_call([&] { vm->tick(); });
    print_state(std::cout, *vm, tick, shown);
  }
  vm->write_exit_report(std::cerr, std::cerr);
}

[[noreturn]] void usage() {
  std::cerr << "usage: event-run [--ticks N] [--hooks] [--seed S] [--player X,Y,Z,ANGLE,MATCH] ROOM...\n";
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves i onto the operand, so the loop does not see it again: in "--ticks 5 a.rdt" i goes
    // from 1 to 2 here and the loop goes on at 3.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage();
      return argv[++i];
    };
    if (arg == "--ticks") {
      options.ticks = static_cast<std::uint32_t>(std::stoul(value()));
    } else if (arg == "--hooks") {
      options.hooks = true;
    } else if (arg == "--seed") {
      options.seed = static_cast<std::uint32_t>(std::stoul(value()));
    } else if (arg == "--player") {
      std::istringstream in(value());
      char comma;
      // "1,0,-2,90,4" gives position (1, 0, -2), angle 90 and match 4. All five numbers are
      // required, and the floor check is switched on only after they have been read.
      if (!(in >> options.position.x >> comma >> options.position.y >> comma >> options.position.z >> comma >>
            options.angle >> comma >> options.match))
        usage();
      options.player = true;
    } else if (!arg.empty() && arg[0] == '-') {
      // A room path that starts with a dash also ends here; it has to be given as "./-name".
      usage();
    } else {
      options.rooms.push_back(arg);
    }
  }
  if (options.rooms.empty()) usage();
  return options;
}

}  // namespace

// Exit status 2 means wrong usage, 1 an exception that left run_room, and 0 that all rooms were
// gone through, even if some printed an error line.
int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  orvek::NeutralItemOperations items;
  try {
    for (const std::string& room : options.rooms) run_room(options, room, items);
  } catch (const std::exception& error) {
    std::cerr << "event-run: " << error.what() << '\n';
    return 1;
  }
  // Comes after the loop because the object is shared, so one report covers all the rooms.
  items.report_not_built(std::cerr);
  return 0;
}

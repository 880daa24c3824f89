#include "runtime/control_script.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "player/player2_mode.h"
#include "runtime/camera_check.h"
#include "runtime/exchange_hooks.h"
#include "runtime/host.h"
#include "world/world.h"

namespace orvek {

namespace {

// The tick a control line starts with, as a stream reads an integer: blanks,
// a sign, digits. Sets `rest` to the text after the number.
bool read_line_tick(const std::string& line, std::int64_t& tick, std::string& rest) {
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

std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A 32-bit unsigned number at the start of a word, as the console's stoul
// reads it.
std::uint32_t word_stoul(const std::string& word) {
  std::size_t at = 0;
  std::uint64_t value = 0;
  for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at) {
    value = value * 10 + static_cast<std::uint64_t>(word[at] - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) throw std::out_of_range("stoul argument out of range");
  }
  if (at == 0) throw std::invalid_argument("invalid stoul argument");
  return static_cast<std::uint32_t>(value);
}

void queue_line(ControlScriptState& control, std::uint64_t tick, std::string text) {
  control.lines[tick].push_back(std::move(text));
}

// "keys": the held input of player 1 from the words, released after a
// duration word when a control file runs.
void run_keys(Host& host, const std::vector<std::string>& words) {
  ControlScriptState& c = host.control;
  ++c.keys_generation;
  const std::uint32_t pad = c.input.pad;
  c.input = ControlInput{};
  c.input.pad = pad;
  if (!c.route.empty()) {
    c.route.clear();
    c.target = -1;
    c.status = "cancelled";
  }
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.front() >= '0' && w.front() <= '9') {
      if (c.path.empty()) throw std::runtime_error("keys duration needs --control");
      const std::uint32_t duration = word_stoul(w);
      queue_line(c, c.current_tick + duration, " _release " + std::to_string(c.keys_generation));
    } else if (w == "forward") {
      c.input.forward = 1;
    } else if (w == "back") {
      c.input.forward = -1;
    } else if (w == "left") {
      c.input.turn = -1;
    } else if (w == "right") {
      c.input.turn = 1;
    } else if (w == "run") {
      c.input.run = 1;
    } else if (w == "aim") {
      c.input.aim = 1;
    } else if (w == "attack") {
      c.input.attack = 1;
    } else if (w == "next_target") {
      c.input.next_target = 1;
    } else if (w != "none") {
      throw std::runtime_error("unknown replay key: " + w);
    }
  }
  ControlInput& in = c.input;
  if (in.forward > 0) in.pad |= 0x21;
  if (in.forward < 0) in.pad |= 0x42;
  if (in.turn < 0) in.pad |= 0x4;
  if (in.turn > 0) in.pad |= 0x8;
  if (in.attack) in.pad |= 0x10;
  if (in.next_target) in.pad |= 0x80;
  if (in.aim) in.pad |= 0x100;
}

// "position": player 1 placed at x, y, z facing the angle.
void run_position(Host& host, const std::string& text) {
  std::istringstream in(text);
  std::string command;
  float x = 0, y = 0, z = 0;
  std::int32_t angle = 0;
  in >> command;
  if (!(in >> x >> y >> z >> angle) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
    throw std::runtime_error("invalid replay position");
  SceneSpawn& p = host.player_spawn;
  p.x = x;
  p.y = y;
  p.z = z;
  p.word = (p.word & 0xFFFF0000u) | (static_cast<std::uint32_t>(angle) & 0xFFFFu);
  // The control routines move the player from their own record, and the
  // stand action drifts it back to its stand position: both start here, or
  // the next standing tick pulls the player back to where it stood before.
  PlayerControlState& state = host.control_state;
  state.x = state.stand_x = x;
  state.z = state.stand_z = z;
  state.dx = state.dz = 0;
  state.angle = static_cast<std::int32_t>(static_cast<std::uint32_t>(angle) & 0xFFFFu);
  if (World* world = host.world.get()) {
    const NJS_VECTOR position{x, y, z};
    const std::int32_t level = world->floor_level(position);
    PlayerStateBlock& s = world->player_state;
    if (level != s.floor) s.previous_floor = s.floor;
    s.floor = level;
    s.position = position;
    s.safe = position;
    s.raised_probe = {x, y + 12.5f, z};
    s.position_valid = 1;
    if (host.player_asset && host.player_asset->has_motion(host.motion_index))
      host.not_built.note("position: re-pose of the player model");
  }
  gkCheckCut(host, true);
}

// "player2_keys": the held input of Player 2 from the words.
void run_player2_keys(Host& host, const std::vector<std::string>& words) {
  Player2Keys& keys = host.control.player2_keys;
  keys = Player2Keys{};
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "forward") keys.forward = 1;
    else if (w == "back") keys.forward = -1;
    else if (w == "left") keys.turn = -1;
    else if (w == "right") keys.turn = 1;
    else if (w == "run") keys.run = 1;
    else if (w == "aim") keys.aim = 1;
    else if (w == "attack") keys.attack = 1;
    else if (w != "none") throw std::runtime_error("unknown Player 2 key: " + w);
  }
}

// "player2_mode": the mode text, then the world's mode switch and the option.
void run_player2_mode(Host& host, const std::vector<std::string>& words) {
  const std::int32_t mode = parse_player2_mode(words.size() > 1 ? words[1] : std::string());
  if (!host.world || !host.partner_asset || !host.world->partner)
    throw std::runtime_error("start with --player2 local or npc before switching mode");
  host.world->set_player2_mode(mode);
  host.options.player2 = mode;
  host.control.player2_keys = Player2Keys{};
}

// "player2_position": the partner placed at x, y, z facing the angle.
void run_player2_position(Host& host, const std::string& text) {
  std::istringstream in(text);
  std::string command;
  float x = 0, y = 0, z = 0;
  std::int32_t angle = 0;
  in >> command;
  SceneSpawn at;
  const bool read = static_cast<bool>(in >> x >> y >> z >> angle);
  if (!read || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !host.world)
    throw std::runtime_error("invalid diagnostic Player 2 position");
  at.x = x;
  at.y = y;
  at.z = z;
  at.word = static_cast<std::uint32_t>(angle) & 0xFFFFu;
  if (!host.world->place_partner(at)) throw std::runtime_error("invalid diagnostic Player 2 position");
}

// A signed 32-bit number as a stream reads it, or none.
std::optional<std::int32_t> read_i32(const std::vector<std::string>& words, std::size_t i) {
  if (i >= words.size()) return std::nullopt;
  std::istringstream in(words[i]);
  std::int32_t value = 0;
  if (!(in >> value)) return std::nullopt;
  return value;
}

// Commands of the control language that come with the debug subsystem.
bool later_command(const std::string& word) {
  static const char* const names[] = {"sdl_text", "debug_key", "sdl_key", "debug_select", "new_game", "skip",
                                      "select", "dump", "goto", "face", "route", "run", "fire", "autodump"};
  for (const char* name : names)
    if (word == name) return true;
  return false;
}

// The menu command of a control line and the pad bits it adds to the tick.
struct MenuLine {
  const char* name;
  std::uint32_t code;
  std::uint32_t pad;
};
constexpr MenuLine kMenuLines[] = {{"inventory", 0, 0x4000}, {"confirm", 2, 0xA00}, {"cancel", 1, 0x1000},
                                   {"up", 3, 0x1},           {"down", 4, 0x2},      {"left", 5, 0x4},
                                   {"right", 6, 0x8}};

const MenuLine* menu_line(const std::string& word) {
  for (const MenuLine& m : kMenuLines)
    if (word == m.name) return &m;
  return nullptr;
}

// One menu command of a control line: the open exchange screen takes it;
// in play the menu router does; the debug menu and the title screens do
// not take control lines yet.
void control_menu_input(Host& host, const MenuLine& m) {
  host.control.input.pad |= m.pad;
  if (exchange_menu_command(host, m.code)) return;
  if (!host.game_running()) return;
  const bool game_over = host.game_over && host.game_over->is_active();
  if (host.debug_menu && host.debug_menu->open) {
    host.not_built.note("control_menu_input: debug menu");
  } else if (!game_over && host.router) {
    host.router->dispatch(static_cast<MenuInput>(m.code), false);
  }
}

}  // namespace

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
    std::int64_t n = 0;
    std::string rest;
    if (!read_line_tick(line, n, rest)) {
      std::cerr << "Control: invalid line: " << line << '\n';
      continue;
    }
    const std::int64_t at = static_cast<std::int64_t>(std::min<std::uint64_t>(tick, INT64_MAX / 2)) + n;
    queue_line(control, at < 0 ? 0 : static_cast<std::uint64_t>(at), std::move(rest));
  }
}

void run_control_line(Host& host, const std::string& line) {
  const std::vector<std::string> words = words_of(line);
  const std::string command = words.empty() ? std::string() : words.front();
  if (command == "_release") {
    if (words.size() > 1 && word_stoul(words[1]) == host.control.keys_generation) run_keys(host, {"keys"});
  } else if (command == "keys") {
    run_keys(host, words);
  } else if (command == "position") {
    run_position(host, line);
  } else if (command == "tick") {
  } else if (command == "player2_keys") {
    run_player2_keys(host, words);
  } else if (command == "player2_mode") {
    run_player2_mode(host, words);
  } else if (command == "player2_position") {
    run_player2_position(host, line);
  } else if (command == "player2_door") {
    const std::optional<std::int32_t> index = read_i32(words, 1);
    if (!index || !host.world || !host.world->order_partner_door(*index))
      throw std::runtime_error("diagnostic NPC door order unavailable");
  } else if (command == "player2_damage") {
    const std::optional<std::int32_t> damage = read_i32(words, 1);
    if (!damage || *damage < 1 || !host.world || !host.world->damage_partner(*damage))
      throw std::runtime_error("player2_damage expects positive damage in a loaded room");
  } else if (command == "trade") {
    toggle_item_exchange(host);
  } else if (command == "trade_actions") {
    exchange_toggle_actions(host);
  } else if (const MenuLine* m = menu_line(command)) {
    control_menu_input(host, *m);
  } else if (later_command(command)) {
    throw std::runtime_error(command + ": not built yet");
  } else {
    throw std::runtime_error("unknown replay action: " + command);
  }
}

void control_tick(Host& host, std::uint64_t tick) {
  ControlScriptState& c = host.control;
  c.input.pad = 0;
  c.current_tick = tick;
  if (const auto it = host.replay_lines.find(tick); it != host.replay_lines.end())
    for (const std::string& line : it->second) run_control_line(host, line);
  // Queued lines whose tick has come, in tick order and then in the order
  // they were queued; lines a command queues for this tick run too.
  while (!c.lines.empty() && c.lines.begin()->first <= tick) {
    const std::vector<std::string> lines = std::move(c.lines.begin()->second);
    c.lines.erase(c.lines.begin());
    for (const std::string& line : lines) {
      // A control line's error is reported and the run goes on.
      try {
        run_control_line(host, line);
      } catch (const std::exception& e) {
        std::cerr << "Control: " << e.what() << '\n';
      }
    }
  }
  run_scheduled_dumps(host, tick);
  control_route_step(host, tick);
}

void run_scheduled_dumps(Host& host, std::uint64_t tick) { host.control.scheduled_dumps.erase(tick); }

void control_route_step(Host& host, std::uint64_t) {
  if (!host.control.route.empty()) host.not_built.note("control_route_step");
}

}  // namespace orvek

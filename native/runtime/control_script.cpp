// The control-line interpreter. The first word of a line selects the
// command (case-sensitive), in this order:
//
//   sdl_text <text>           SDL_TEXTINPUT events of at most 31 bytes each
//   trade_actions             the exchange screen's partner actions
//   trade                     opens or closes the partner item exchange
//   pause                     the pause key pressed in this tick's frame
//   player2_door <i>          "diagnostic NPC door order unavailable"
//   player2_position x y z a  "invalid diagnostic Player 2 position"
//   player2_damage <n>        "player2_damage expects positive damage in a loaded room"
//   player2_mode off|local|npc  "start with --player2 local or npc before switching mode"
//   _release <generation>     releases a "keys" line's input once its duration is over
//   keys <words> [ticks]      "unknown replay key: ", "keys duration needs --control"
//   player2_keys <words>      "unknown Player 2 key: "
//   debug_key <name>          the key straight to the debug menu
//   sdl_key [up] <name>       an SDL key event; "sdl_key: unknown scancode "
//   debug_select <id> <value> "invalid debug selection" and the menu's errors
//   new_game                  the title's start sequence
//   skip, select              stops a movie, else skips the running event
//   inventory confirm cancel up down left right   one menu command
//   position x y z a          "invalid replay position"
//   dump <name> [shot]        "dump needs a name and --control"
//   goto, face, route         a route (control_route.h)
//   run on|off|auto [dist]    "run on|off|auto [dist] needs --control"
//   fire <1..8> [low]         "fire 1..8 [low] needs --control"
//   tick                      nothing: lets time pass
//   autodump <ticks> [name]   "autodump needs --control"
//   draw_flags <clear> <set>  "draw_flags needs two 32-bit masks in a loaded room"
// Anything else is "unknown replay action: " and the word.
#include "runtime/control_script.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "assets/model_posing.h"
#include "player/player2_mode.h"
#include "render/scene_raster.h"
#include "runtime/camera_check.h"
#include "runtime/control_route.h"
#include "runtime/exchange_hooks.h"
#include "runtime/host.h"
#include "runtime/player_model_step.h"
#include "runtime/room_load.h"
#include "runtime/state_dump.h"
#include "runtime/title_choices.h"
#include "world/world.h"

namespace orvek {

namespace {

namespace fs = std::filesystem;

bool control_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The words of a line, split at blanks as a stream reads them.
std::vector<std::string> control_words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && control_blank(text[at])) ++at;
    if (at == text.size()) return words;
    const std::size_t start = at;
    while (at < text.size() && !control_blank(text[at])) ++at;
    words.emplace_back(text, start, at - start);
  }
}

// The text after the line's first word, with one leading blank dropped.
std::string control_rest_of_line(const std::string& line) {
  std::size_t at = line.find_first_not_of(" \t\n\v\f\r");
  if (at == std::string::npos) return {};
  at = line.find_first_of(" \t\n\v\f\r", at);
  if (at == std::string::npos) return {};
  return line.substr(at + 1);
}

// A 32-bit unsigned number at the start of a word, as stoul reads it.
std::uint32_t control_stoul(const std::string& word) {
  std::size_t at = 0;
  std::uint64_t value = 0;
  for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at) {
    value = value * 10 + static_cast<std::uint64_t>(word[at] - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) throw std::out_of_range("stoul argument out of range");
  }
  if (at == 0) throw std::invalid_argument("invalid stoul argument");
  return static_cast<std::uint32_t>(value);
}

// A number as a stream reads it from word i, or none.
template <typename T>
std::optional<T> control_number(const std::vector<std::string>& words, std::size_t i) {
  if (i >= words.size()) return std::nullopt;
  std::istringstream in(words[i]);
  T value{};
  if (!(in >> value)) return std::nullopt;
  return value;
}

bool needs_control_file(const Host& host) { return host.control.path.empty(); }

void schedule_control_line(ControlState& c, std::uint32_t tick, std::string line) {
  c.deferred.emplace(tick, std::move(line));
}

}  // namespace

std::uint32_t held_control_pad_bits(const ControlInput& in) {
  std::uint32_t pad = 0;
  if (in.forward > 0) pad |= 0x21;
  if (in.forward < 0) pad |= 0x42;
  if (in.turn < 0) pad |= 0x4;
  if (in.turn > 0) pad |= 0x8;
  if (in.attack) pad |= 0x10;
  if (in.next_target) pad |= 0x80;
  if (in.aim) pad |= 0x100;
  return pad;
}

namespace {

// "keys": the held input of player 1 from the words, a duration word
// scheduling its release; any route stops ("cancelled").
void run_keys(Host& host, const std::vector<std::string>& words) {
  ControlState& c = host.control;
  ++c.keys_generation;
  const std::uint32_t pad = c.input.pad;
  c.input = ControlInput{};
  c.input.pad = pad;
  if (c.route.active) stop_control_route(c, "cancelled");
  ControlInput& in = c.input;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.front() >= '0' && w.front() <= '9') {
      if (needs_control_file(host)) throw std::runtime_error("keys duration needs --control");
      const std::uint32_t duration = control_stoul(w);
      const std::uint64_t due = std::uint64_t{c.current_tick} + duration;
      schedule_control_line(c, static_cast<std::uint32_t>(std::min<std::uint64_t>(due, UINT32_MAX)),
                            "_release " + std::to_string(c.keys_generation));
    } else if (w == "forward") {
      in.forward = 1;
    } else if (w == "back") {
      in.forward = -1;
    } else if (w == "left") {
      in.turn = -1;
    } else if (w == "right") {
      in.turn = 1;
    } else if (w == "run") {
      in.run = 1;
    } else if (w == "aim") {
      in.aim = 1;
    } else if (w == "attack") {
      in.attack = 1;
    } else if (w == "next_target") {
      in.next_target = 1;
    } else if (w != "none") {
      throw std::runtime_error("unknown replay key: " + w);
    }
  }
  in.pad |= held_control_pad_bits(in);
}

// The player's model posed at its new place, so that the next frame and the
// next tick's collision see it there at once.
void repose_player(Host& host, World& world) {
  const std::shared_ptr<PlayerAsset>& asset = host.player_asset;
  if (!asset || !asset->has_motion(host.motion_index)) return;
  const SceneSpawn& p = host.player_spawn;
  std::vector<BoneMatrix> matrices;
  actor_motion_at(*asset, matrices, host.motion_index, host.animation_frame, {p.x, p.y, p.z}, spawn_angle(p),
                  collect_node_overrides(world));
  world.player_matrices = node_override_matrices(*asset, matrices);
  host.node_matrices = std::move(matrices);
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
    // The world's current floor follows the player, as the room's floor
    // hook moves it.
    const std::int32_t level = world->floor_level(position);
    PlayerStateBlock& s = world->player_state;
    if (level != world->player_cells.floor) s.previous_floor = world->player_cells.floor;
    world->player_cells.floor = level;
    s.position = position;
    s.safe = position;
    s.raised_probe = {x, y + 12.5f, z};
    s.position_valid = 1;
    // Control lines run between the world's passes, never inside one.
    repose_player(host, *world);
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
  const bool read = static_cast<bool>(in >> x >> y >> z >> angle);
  if (!read || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !host.world)
    throw std::runtime_error("invalid diagnostic Player 2 position");
  SceneSpawn at;
  at.x = x;
  at.y = y;
  at.z = z;
  at.word = static_cast<std::uint32_t>(angle) & 0xFFFFu;
  if (!host.world->place_partner(at)) throw std::runtime_error("invalid diagnostic Player 2 position");
}

// "sdl_text": the text as SDL text events, each piece at most 31 bytes and
// never split inside a UTF-8 sequence.
void run_sdl_text(const std::string& text) {
  constexpr std::size_t kPiece = sizeof(SDL_TextInputEvent::text) - 1;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = std::min(text.size(), at + kPiece);
    if (end < text.size())
      while (end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    text.copy(event.text.text, end - at, at);
    SDL_PushEvent(&event);
    at = end;
  }
}

// "sdl_key": a key-down, or a key-up after the word "up", of a named key.
void run_sdl_key(const std::vector<std::string>& words, const std::string& line) {
  const bool up = words.size() > 1 && words[1] == "up";
  const std::string after = control_rest_of_line(line);
  const std::string name = words.size() > 1 ? control_rest_of_line(" " + after) : std::string();
  const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
  if (code == SDL_SCANCODE_UNKNOWN) throw std::runtime_error("sdl_key: unknown scancode " + name);
  SDL_Event event{};
  event.type = up ? SDL_KEYUP : SDL_KEYDOWN;
  event.key.state = up ? SDL_RELEASED : SDL_PRESSED;
  event.key.keysym.scancode = code;
  event.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&event);
}

// "debug_key": a key-down of the named key, straight to the debug menu.
void run_debug_key(Host& host, const std::string& line) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = SDL_GetScancodeFromName(control_rest_of_line(line).c_str());
  if (host.debug_menu) host.debug_menu->handle_event(event);
}

// A dump name names a file beside the control file and nothing else.
bool plain_dump_name(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
         name.find("..") == std::string::npos && name != ".";
}

// Removes the file at `path` when there is one; a directory stays.
void remove_dump_file(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || status.type() == fs::file_type::not_found || status.type() == fs::file_type::directory) return;
  fs::remove(path);
}

// "dump": the state document, and with "shot" the frame, beside the control file.
void run_dump(Host& host, const std::vector<std::string>& words) {
  if (words.size() < 2 || needs_control_file(host) || !plain_dump_name(words[1]))
    throw std::runtime_error("dump needs a name and --control");
  const fs::path base = host.control.path.parent_path() / words[1];
  write_state_json(host, base.string() + ".json");
  if (words.size() > 2 && words[2] == "shot" && host.raster) {
    const fs::path bmp = base.string() + ".bmp";
    remove_dump_file(bmp);
    // A headless run draws only its last frame: this one is drawn now.
    SceneRaster& raster = *host.raster;
    if (raster.frame_skip) {
      raster.set_frame_skip(false);
      host.steps.run(HostStep::run_frame, host);
      raster.set_frame_skip(true);
    }
    write_screenshot(raster, bmp);
  }
}

// "autodump": the dump every `interval` ticks (0 stops it) to "<name>.json"
// beside the control file, the first at the next deferred step.
void run_autodump(Host& host, const std::vector<std::string>& words) {
  const std::optional<std::uint32_t> interval = control_number<std::uint32_t>(words, 1);
  const std::string name = words.size() > 2 ? words[2] : std::string("auto");
  if (needs_control_file(host) || !interval || words[1].front() == '-' || !plain_dump_name(name))
    throw std::runtime_error("autodump needs --control");
  ControlState& c = host.control;
  c.autodump_interval = *interval;
  c.autodump_name = name;
  c.autodump_due = c.current_tick;
}

// "run": the run mode of the control run.
void run_run(Host& host, const std::vector<std::string>& words) {
  const std::string mode = words.size() > 1 ? words[1] : std::string();
  if (needs_control_file(host) || (mode != "on" && mode != "off" && mode != "auto"))
    throw std::runtime_error("run on|off|auto [dist] needs --control");
  ControlState& c = host.control;
  c.run_on = mode != "off";
  c.run_auto = mode == "auto";
  if (c.run_auto)
    if (const std::optional<float> distance = control_number<float>(words, 2)) c.auto_distance = *distance;
}

// "fire": n shots 20 ticks apart, each attack held 3 ticks, aim held
// throughout; "low" aims down and starts 4 ticks later.
void run_fire(Host& host, const std::vector<std::string>& words) {
  const std::optional<std::int32_t> n = control_number<std::int32_t>(words, 1);
  const bool low = words.size() > 2 && words[2] == "low";
  if (!n || *n < 1 || *n > 8 || needs_control_file(host)) throw std::runtime_error("fire 1..8 [low] needs --control");
  const std::string base = low ? "keys aim back" : "keys aim";
  run_keys(host, control_words(base));
  ControlState& c = host.control;
  const std::uint64_t now = c.current_tick;
  auto at = [&](std::uint64_t offset) { return static_cast<std::uint32_t>(std::min<std::uint64_t>(now + offset, UINT32_MAX)); };
  std::uint64_t v = low ? 14 : 10;
  for (std::int32_t k = 1; k <= *n; ++k) {
    schedule_control_line(c, at(v), base + " attack");
    schedule_control_line(c, at(v + 3), base);
    v += 20;
  }
  schedule_control_line(c, at(v), "keys none");
}

// A whole word as a 32-bit mask: decimal, or hexadecimal after "0x".
std::optional<std::uint32_t> control_mask(const std::vector<std::string>& words, std::size_t i) {
  if (i >= words.size()) return std::nullopt;
  const std::string& word = words[i];
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const char* const first = word.data() + (hex ? 2 : 0);
  const char* const end = word.data() + word.size();
  std::uint32_t value = 0;
  const auto [stop, error] = std::from_chars(first, end, value, hex ? 16 : 10);
  if (first == end || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

// "draw_flags": the loaded world's scene draw flags lose the first mask and
// gain the second, as an event's flag change would do it; 0x10 0 keeps the
// room running with its effects undrawn, for pictures with and without them.
void run_draw_flags(Host& host, const std::vector<std::string>& words) {
  const std::optional<std::uint32_t> clear = control_mask(words, 1), set = control_mask(words, 2);
  if (!clear || !set || words.size() != 3 || !host.world)
    throw std::runtime_error("draw_flags needs two 32-bit masks in a loaded room");
  host.world->ts_flg = (host.world->ts_flg & ~*clear) | *set;
}

// "skip" and "select": a playing movie stops, else the running event is asked to skip.
void run_skip(Host& host) {
  if (host.movie && host.movie->playing) {
    host.movie->stop();
  } else if (host.event_vm) {
    host.event_vm->request_skip();
  }
}

// The menu command of a control line and the pad bits it adds to the tick.
struct ControlMenuWord {
  const char* name;
  MenuInput command;
  std::uint32_t pad;
};
constexpr ControlMenuWord kControlMenuWords[] = {
    {"inventory", MenuInput::Inventory, 0x4000}, {"confirm", MenuInput::Confirm, 0xA00},
    {"cancel", MenuInput::Cancel, 0x1000},       {"up", MenuInput::Up, 0x1},
    {"down", MenuInput::Down, 0x2},              {"left", MenuInput::Left, 0x4},
    {"right", MenuInput::Right, 0x8}};

const ControlMenuWord* control_menu_word(const std::string& word) {
  for (const ControlMenuWord& m : kControlMenuWords)
    if (word == m.name) return &m;
  return nullptr;
}

}  // namespace

void control_menu_input(Host& host, MenuInput command) {
  if (exchange_menu_command(host, static_cast<std::uint32_t>(command))) return;
  if (!host.main_menu || host.preview()) return;
  if (host.debug_menu && host.debug_menu->open) {
    host.debug_menu->menu_input(command);
    return;
  }
  if (host.pad_routing) {
    constexpr std::uint32_t kRoutedPad[] = {0, 0x1000, 0x800, 0x1, 0x2, 0, 0};
    const std::uint32_t bits = kRoutedPad[static_cast<std::size_t>(command)];
    host.tick_state.pad_mask |= bits;
    host.tick_state.pad_trigger |= bits;
    return;
  }
  // The typewriter reads the line's pad bits.
  if (host.typewriter.active) return;
  if (host.game_running()) {
    const bool game_over = host.game_over && host.game_over->is_active();
    if (!game_over && !host.menu_lock && host.router) host.router->dispatch(command, false);
    return;
  }
  apply_title_choice(host, host.main_menu->command(static_cast<std::int32_t>(command)));
}

void run_control_command(Host& host, const std::string& line) {
  const std::vector<std::string> words = control_words(line);
  const std::string command = words.empty() ? std::string() : words.front();
  ControlState& c = host.control;
  if (command == "sdl_text") {
    run_sdl_text(control_rest_of_line(line));
  } else if (command == "trade_actions") {
    exchange_toggle_actions(host);
  } else if (command == "trade") {
    toggle_item_exchange(host);
  } else if (command == "pause") {
    c.pause_pressed = true;
  } else if (command == "player2_door") {
    const std::optional<std::int32_t> index = control_number<std::int32_t>(words, 1);
    if (!index || !host.world || !host.world->order_partner_door(*index))
      throw std::runtime_error("diagnostic NPC door order unavailable");
  } else if (command == "player2_position") {
    run_player2_position(host, line);
  } else if (command == "player2_damage") {
    const std::optional<std::int32_t> damage = control_number<std::int32_t>(words, 1);
    if (!damage || *damage < 1 || !host.world || !host.world->damage_partner(*damage))
      throw std::runtime_error("player2_damage expects positive damage in a loaded room");
  } else if (command == "player2_mode") {
    run_player2_mode(host, words);
  } else if (command == "_release") {
    if (words.size() > 1 && control_stoul(words[1]) == c.keys_generation) run_keys(host, {"keys"});
  } else if (command == "keys") {
    run_keys(host, words);
  } else if (command == "player2_keys") {
    run_player2_keys(host, words);
  } else if (command == "debug_key") {
    run_debug_key(host, line);
  } else if (command == "sdl_key") {
    run_sdl_key(words, line);
  } else if (command == "debug_select") {
    std::optional<std::uint32_t> value;
    if (words.size() > 2) {
      try {
        value = control_stoul(words[2]);
      } catch (const std::exception&) {
      }
    }
    if (!value) throw std::runtime_error("invalid debug selection");
    if (host.debug_menu) host.debug_menu->select_value(words[1], *value);
  } else if (command == "new_game") {
    if (host.main_menu)
      for (const std::int32_t choice : host.main_menu->script_start()) apply_title_choice(host, choice);
  } else if (command == "skip" || command == "select") {
    run_skip(host);
  } else if (const ControlMenuWord* m = control_menu_word(command)) {
    c.input.pad |= m->pad;
    control_menu_input(host, m->command);
  } else if (command == "position") {
    run_position(host, line);
  } else if (command == "dump") {
    run_dump(host, words);
  } else if (command == "goto" || command == "face" || command == "route") {
    start_control_route(host, words);
  } else if (command == "run") {
    run_run(host, words);
  } else if (command == "fire") {
    run_fire(host, words);
  } else if (command == "tick") {
  } else if (command == "autodump") {
    run_autodump(host, words);
  } else if (command == "draw_flags") {
    run_draw_flags(host, words);
  } else {
    throw std::runtime_error("unknown replay action: " + command);
  }
}

void run_deferred_control(Host& host, std::uint32_t tick) {
  ControlState& c = host.control;
  c.current_tick = tick;
  // Lines a command schedules for this tick (or an earlier one) run too.
  while (!c.deferred.empty() && c.deferred.begin()->first <= tick) {
    const std::string line = std::move(c.deferred.begin()->second);
    c.deferred.erase(c.deferred.begin());
    try {
      run_control_command(host, line);
    } catch (const std::exception& e) {
      if (note_control_failure(c)) std::cerr << "Control: " << e.what() << '\n';
    }
  }
  if (c.autodump_interval != 0 && tick >= c.autodump_due) {
    c.autodump_due = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{tick} + c.autodump_interval, UINT32_MAX));
    write_json_atomic(host);
  }
}

void control_tick(Host& host, std::uint32_t tick) {
  ControlState& c = host.control;
  c.input.pad = 0;
  c.current_tick = tick;
  if (const auto it = host.replay_lines.find(tick); it != host.replay_lines.end())
    for (const std::string& line : it->second) run_control_command(host, line);
  if (!c.path.empty()) run_deferred_control(host, tick);
  control_route_step(host);
}

}  // namespace orvek

// The controls.ini parser and reader.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/user_file.h"
#include "runtime/controls_file.h"
#include "runtime/settings_line.h"

namespace orvek {

namespace {

// Turns controls text into an InputConfig, or throws on the first fault. parse_controls walks the
// lines, tracks the current section and hands each pair to apply_setting or apply_binding, which
// use the small parsers for keys, buttons, axes and numbers. Only after the last line does it fill
// in absent actions, remove quit bindings that cancel also has, and compare the two thresholds,
// since these need the complete file. load_controls_file adds the size limit and puts the file's
// name into the parser's messages.
constexpr std::size_t max_line_length = 4096;
// Counted per line, so one action can have 16 keyboard and another 16 gamepad alternatives.
constexpr std::size_t max_alternatives = 16;
constexpr std::uintmax_t max_file_size = 65536;

// Marked noreturn so that functions returning a value may end in a call to it.
[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// The value none holds until the first header, and a key line met in that state is rejected.
enum class Section { none, keyboard, gamepad, settings };

// SDL's name lookups stop at a NUL byte: a name with one inside is no name.
bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The scancode named, or -1. SDL compares names without regard to case.
std::int32_t scancode_from_name(const std::string& name) {
  if (name.empty() || has_nul(name)) return -1;
  const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
  return code == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<std::int32_t>(code);
}

std::int32_t button_from_name(const std::string& name) {
  if (has_nul(name)) return -1;
  // SDL's invalid button is -1, so an unknown name needs no translation; the axis lookup works the
  // same way.
  return SDL_GameControllerGetButtonFromString(name.c_str());
}

std::int32_t axis_from_name(const std::string& name) {
  if (has_nul(name)) return -1;
  return SDL_GameControllerGetAxisFromString(name.c_str());
}

bool starts_with_button(const std::string& token) {
  return token.size() >= 7 && token.starts_with("button:");
}

InputBinding parse_keyboard_alternative(const std::string& alternative) {
  // Code 0 is a placeholder that is overwritten below, and a modifier of -1 means the binding is
  // no chord.
  InputBinding binding{binding_key, 0, 1, -1};
  std::string token = alternative;
  // Only a plus with a space on both sides splits a chord, so the key name "Keypad +" stays whole.
  // In "Left Shift + Tab" the separator is at index 10, the modifier is the text before it and the
  // key starts at index 13.
  if (const std::size_t plus = alternative.find(" + "); plus != std::string::npos) {
    binding.modifier = scancode_from_name(trim_whitespace(std::string_view(alternative).substr(0, plus)));
    if (binding.modifier < 0) fail("unknown keyboard chord modifier");
    token = trim_whitespace(std::string_view(alternative).substr(plus + 3));
  }
  binding.code = scancode_from_name(token);
  if (binding.code < 0) fail("unknown keyboard scancode: " + token);
  return binding;
}

InputBinding parse_gamepad_alternative(const std::string& alternative) {
  InputBinding binding{binding_button, 0, 1, -1};
  std::string token = alternative;
  if (const std::size_t plus = alternative.find(" + "); plus != std::string::npos) {
    const std::string modifier = trim_whitespace(std::string_view(alternative).substr(0, plus));
    token = trim_whitespace(std::string_view(alternative).substr(plus + 3));
    // Both halves must be buttons, so an axis can be neither the modifier nor the main part of a
    // chord.
    if (!starts_with_button(modifier) || !starts_with_button(token)) fail("gamepad chords require two buttons");
    binding.modifier = button_from_name(modifier.substr(7));
    if (binding.modifier < 0) fail("unknown controller chord modifier");
  }
  if (token.starts_with("button:")) {
    binding.code = button_from_name(token.substr(7));
    if (binding.code < 0) fail("unknown gamepad button: " + token);
    return binding;
  }
  // Seven characters is the shortest possible form: "axis:", a name of one character and the sign.
  if (token.size() >= 7 && token.starts_with("axis:") && (token.back() == '+' || token.back() == '-')) {
    binding.kind = binding_axis;
    // The prefix takes 5 characters and the sign 1, hence the 6. "axis:lefty-" has 11 characters,
    // so 5 are taken from index 5, giving "lefty", and the final minus sets direction to -1.
    binding.code = axis_from_name(token.substr(5, token.size() - 6));
    if (binding.code < 0) fail("unknown gamepad axis: " + token);
    binding.direction = token.back() == '+' ? 1 : -1;
    return binding;
  }
  fail("expected button:name or axis:name+/-");
}

// The conversions keep the texts of the standard conversion functions'
// errors as the runtime reports them.
float parse_threshold(const std::string& value) {
  std::size_t used = 0;
  float result = 0;
  try {
    result = std::stof(value, &used);
  } catch (const std::invalid_argument&) {
    fail("invalid stof argument");
  } catch (const std::out_of_range&) {
    fail("stof argument out of range");
  }
  // Comparing used with the length rejects trailing text such as "0.25x". The range test is
  // written in the negative so that NaN, for which both comparisons are false, is refused too.
  if (used != value.size() || !(result >= 0.05f && result <= 0.95f)) fail("axis threshold must be 0.05..0.95");
  return result;
}

std::int32_t parse_repeat_ticks(const std::string& value) {
  // Checked before std::stoul, which would accept a sign and turn "-5" into a huge unsigned
  // number.
  if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
    fail("repeat ticks must be integers");
  unsigned long result = 0;
  try {
    result = std::stoul(value);
  } catch (const std::out_of_range&) {
    fail("stoul argument out of range");
  }
  // unsigned long has 32 bits on some platforms and 64 on others. For 5000000000 the narrow one
  // throws above and the wide one is caught here, so the message is the same on both.
  if (result > 0xFFFFFFFFul) fail("stoul argument out of range");
  if (result < 1 || result > 600) fail("repeat ticks must be 1..600");
  return static_cast<std::int32_t>(result);
}

// Settings may be left out: parse_controls demands only bindings, and an absent setting keeps the
// value a fresh InputConfig has.
void apply_setting(InputConfig& config, const std::string& key, const std::string& value) {
  if (key == "deadzone")
    config.deadzone = parse_threshold(value);
  else if (key == "menu_threshold")
    config.menu_threshold = parse_threshold(value);
  else if (key == "repeat_delay_ticks")
    config.repeat_delay_ticks = parse_repeat_ticks(value);
  else if (key == "repeat_interval_ticks")
    config.repeat_interval_ticks = parse_repeat_ticks(value);
  else
    fail("unknown setting");
}

void apply_binding(InputConfig& config, Section section, const std::string& key, const std::string& value) {
  const auto* name = std::find(input_action_names.begin(), input_action_names.end(), key);
  if (name == input_action_names.end()) fail("unknown input action: " + key);
  // An action's number is its position in input_action_names, so that array and the bindings must
  // keep the same order.
  auto& list = config.bindings[static_cast<std::size_t>(name - input_action_names.begin())];
  // Adds nothing, yet the action still counts as present because parse_controls has already
  // recorded the key; no default replaces an explicit none.
  if (value == "none") return;
  if (value.empty()) fail("empty binding; use none");
  std::istringstream alternatives(value);
  std::string alternative;
  std::size_t count = 0;
  while (std::getline(alternatives, alternative, ',')) {
    // The sixteenth alternative passes and the seventeenth fails.
    if (++count > max_alternatives) fail("too many alternatives");
    const std::string trimmed = trim_whitespace(alternative);
    // Keyboard and gamepad bindings go into the same list and are told apart later by their kind.
    list.push_back(section == Section::keyboard ? parse_keyboard_alternative(trimmed)
                                                : parse_gamepad_alternative(trimmed));
  }
  // std::getline yields no empty last piece, so "A," would otherwise pass as plain "A". An empty
  // piece in the middle, as in "A,,B", already fails in the parser for one alternative.
  if (value.back() == ',') fail("empty trailing alternative");
}

// What an older file without these lines gets.
bool add_missing_default(InputConfig& config, Section section, int action) {
  namespace a = input_action;
  auto& list = config.bindings[action];
  auto key = [](SDL_Scancode code, std::int32_t modifier = -1) {
    return InputBinding{binding_key, code, 1, modifier};
  };
  auto button = [](SDL_GameControllerButton code, std::int32_t modifier = -1) {
    return InputBinding{binding_button, code, 1, modifier};
  };
  const bool keyboard = section == Section::keyboard;
  // The bindings here repeat those in the default text and must be changed together with it. An
  // action outside this list returns false, which makes its absence an error in parse_controls.
  switch (action) {
    case a::trade:
      if (keyboard) {
        list.push_back(key(SDL_SCANCODE_TAB, SDL_SCANCODE_LSHIFT));
        list.push_back(key(SDL_SCANCODE_TAB, SDL_SCANCODE_RSHIFT));
      } else {
        list.push_back(button(SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
      }
      return true;
    case a::pause:
      if (keyboard) {
        list.push_back(key(SDL_SCANCODE_P));
        list.push_back(key(SDL_SCANCODE_ESCAPE));
      } else {
        list.push_back(button(SDL_CONTROLLER_BUTTON_BACK));
      }
      return true;
    case a::select:
      list.push_back(keyboard ? key(SDL_SCANCODE_P) : button(SDL_CONTROLLER_BUTTON_BACK));
      return true;
    case a::aim:
      list.push_back(keyboard ? key(SDL_SCANCODE_R) : button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
      return true;
    case a::next_target:
      list.push_back(keyboard ? key(SDL_SCANCODE_Q) : button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
      return true;
    case a::attack:
      if (keyboard) {
        list.push_back(key(SDL_SCANCODE_LCTRL));
        list.push_back(key(SDL_SCANCODE_RETURN));
      } else {
        list.push_back(button(SDL_CONTROLLER_BUTTON_A));
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

InputConfig parse_controls(std::istream& text) {
  InputConfig config;
  Section section = Section::none;
  std::string section_name;
  std::set<std::string> seen;  // "section/key" pairs
  std::string line;
  for (std::size_t number = 1; std::getline(text, line); ++number) {
    // Stands outside the try block, so this message carries no line number.
    if (line.size() > max_line_length) fail("controls line too long");
    const std::string content = trim_whitespace(strip_settings_comment(line));
    if (content.empty()) continue;
    try {
      // A section may be opened more than once; repeated keys are still found because seen spans
      // the whole text.
      if (content.front() == '[' && content.back() == ']') {
        section_name = content.substr(1, content.size() - 2);
        if (section_name == "keyboard")
          section = Section::keyboard;
        else if (section_name == "gamepad")
          section = Section::gamepad;
        else if (section_name == "settings")
          section = Section::settings;
        else
          fail("unknown section");
        continue;
      }
      // The first equals sign splits the line, so a value may itself contain one, such as the name
      // of the equals key.
      const std::size_t equals = content.find('=');
      if (equals == std::string::npos || section == Section::none) fail("expected section and key = value");
      const std::string key = trim_whitespace(std::string_view(content).substr(0, equals));
      const std::string value = trim_whitespace(std::string_view(content).substr(equals + 1));
      // The section is part of the entry, so an action may appear once under keyboard and once
      // under gamepad.
      if (!seen.insert(section_name + "/" + key).second) fail("duplicate binding/setting");
      if (section == Section::settings)
        apply_setting(config, key, value);
      else
        apply_binding(config, section, key, value);
    } catch (const std::exception& error) {
      fail("controls line " + std::to_string(number) + ": " + error.what());
    }
  }

  // Each device is checked on its own: a file with aim only under keyboard still gets the default
  // gamepad button for it.
  for (Section device : {Section::keyboard, Section::gamepad}) {
    const std::string name = device == Section::keyboard ? "keyboard" : "gamepad";
    for (int action = 0; action < input_action_count; ++action) {
      if (seen.contains(name + "/" + std::string(input_action_names[action]))) continue;
      if (!add_missing_default(config, device, action))
        fail("missing controls binding: " + name + "/" + std::string(input_action_names[action]));
    }
  }

  // A key listed under cancel is ignored under quit.
  const auto& cancel = config.bindings[input_action::cancel];
  // Runs after the defaults are filled in and covers both devices, since each list holds keys and
  // controller bindings alike. This can leave quit with no binding.
  std::erase_if(config.bindings[input_action::quit], [&](const InputBinding& binding) {
    return std::find(cancel.begin(), cancel.end(), binding) != cancel.end();
  });

  // Checked at the end because the two settings may come in either order or be absent. Equal
  // values are allowed.
  if (config.deadzone > config.menu_threshold) fail("menu_threshold must be at least deadzone");
  return config;
}

InputConfig load_controls_file(const std::filesystem::path& path) {
  UserFileRead file = read_user_file(path, max_file_size);
  if (file.status == UserFileStatus::too_large) fail("controls file too large");
  // What has no size, a directory, a pipe or a device, fails as its size
  // query does; it is never opened for reading.
  if (file.status == UserFileStatus::not_regular) throw std::filesystem::filesystem_error("file_size", path, file.error);
  if (file.status != UserFileStatus::read) fail("cannot read controls: " + path.string());
  std::istringstream text(std::move(file.text));
  try {
    return parse_controls(text);
  } catch (const std::exception& e) {
    // Only parser faults are renamed; the read errors above leave with their own text.
    throw std::runtime_error(controls_error_naming_file(path, e.what()));
  }
}

std::string controls_error_naming_file(const std::filesystem::path& path, std::string_view message) {
  // "controls line 24: ..." becomes "<name> line 24: ..."; an error of the
  // whole file gets the name in front.
  constexpr std::string_view line_prefix = "controls line ";
  const std::string name = path.filename().string();
  // The digit test separates numbered faults from "controls line too long", which begins the same
  // way but concerns the whole file and so becomes "controls.ini: controls line too long".
  if (message.starts_with(line_prefix) && message.size() > line_prefix.size() &&
      message[line_prefix.size()] >= '0' && message[line_prefix.size()] <= '9')
    return name + std::string(message.substr(std::string_view("controls").size()));
  return name + ": " + std::string(message);
}

}  // namespace orvek

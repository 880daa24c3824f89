// Saving an edited controls configuration, and the option screen's names of
// bindings.
#include <SDL.h>

#include <array>
#include <sstream>
#include <stdexcept>
#include <string>

#include "assets/fs_error.h"
#include "platform/durable_replace.h"
#include "runtime/controls_file.h"

namespace orvek {

namespace {

// Writes an InputConfig back as controls text and builds the option screen's labels. An action's
// list mixes both devices, so the file writer and binding_display_name first filter it by side.
// binding_text must produce exactly what parse_controls accepts, while display_text is for the
// screen alone and may use friendlier names. save_controls_file composes the text, parses it as a
// test and only then touches the disk.
bool on_side(const InputBinding& binding, bool controller) {
  return controller ? binding.kind == binding_button || binding.kind == binding_axis : binding.kind == binding_key;
}

std::string scancode_name(std::int32_t code) {
  return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
}

std::string button_name(std::int32_t code) {
  // SDL returns null for a code without a name, and building a std::string from null is undefined;
  // the axis lookup needs the same guard.
  const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
  return name ? name : "";
}

std::string axis_name(std::int32_t code) {
  const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(code));
  return name ? name : "";
}

// One binding as controls.ini writes it.
std::string binding_text(const InputBinding& binding) {
  std::string text;
  // A controller modifier is always written as a button, the only form the parser takes in a
  // gamepad chord. The " + " needs its spaces, or the parser would not see a chord.
  if (binding.modifier != -1)
    text = (binding.kind == binding_key ? scancode_name(binding.modifier) : "button:" + button_name(binding.modifier)) +
           " + ";
  switch (binding.kind) {
    case binding_key:
      return text + scancode_name(binding.code);
    case binding_button:
      return text + "button:" + button_name(binding.code);
    default:
      // Rebuilds the parser's form: the lefty axis with direction -1 becomes "axis:lefty-".
      return text + "axis:" + axis_name(binding.code) + (binding.direction >= 1 ? "+" : "-");
  }
}

void write_section(std::ostream& out, const InputConfig& config, const char* name, bool controller) {
  out << '[' << name << "]\n";
  // Every action gets a line in both sections, so reading the file back never falls to the
  // defaults for missing actions.
  for (int action = 0; action < input_action_count; ++action) {
    out << input_action_names[action] << " = ";
    bool first = true;
    for (const InputBinding& binding : config.bindings[action]) {
      if (!on_side(binding, controller)) continue;
      out << (first ? "" : ", ") << binding_text(binding);
      first = false;
    }
    // If first is still true, nothing on this side was written. The word is required: an empty
    // value is a parse error, and leaving the line out would bring a default back or fail.
    if (first) out << "none";
    out << '\n';
  }
}

std::string display_text(const InputBinding& binding) {
  // Indexed by SDL's button numbers, so the order must follow SDL's enumeration. Buttons beyond
  // these 15 fall back to SDL's own name.
  static constexpr std::array<const char*, 15> buttons = {
      "A",  "B",  "X",         "Y",           "Back",         "Guide",        "Start/Options", "Stick L",
      "Stick R", "LB", "RB", "D-pad hoch", "D-pad runter", "D-pad links", "D-pad rechts"};
  static constexpr std::array<const char*, 6> axes = {"Stick X", "Stick Y", "Stick R X", "Stick R Y", "LT", "RT"};
  std::string text;
  if (binding.modifier != -1) {
    if (binding.kind == binding_key)
      text = scancode_name(binding.modifier);
    else
      text = binding.modifier == SDL_CONTROLLER_BUTTON_LEFTSHOULDER ? "LB" : button_name(binding.modifier);
    text += " + ";
  }
  switch (binding.kind) {
    case binding_key: {
      const std::string name = scancode_name(binding.code);
      // These replacements belong to the screen only; the file has to keep "Return" and "Space",
      // which SDL can look up.
      return text + (name == "Return" ? "Enter" : name == "Space" ? "Leertaste" : name);
    }
    case binding_button:
      if (binding.code >= 0 && binding.code < static_cast<std::int32_t>(buttons.size()))
        return text + buttons[static_cast<std::size_t>(binding.code)];
      return text + button_name(binding.code);
    default: {
      // An axis outside the table shows just its sign, with no name.
      const bool known = binding.code >= 0 && binding.code < static_cast<std::int32_t>(axes.size());
      return text + (known ? axes[static_cast<std::size_t>(binding.code)] : "") + (binding.direction > 0 ? " +" : " -");
    }
  }
}

}  // namespace

std::string compose_controls_text(const InputConfig& config) {
  std::ostringstream out;
  out << "# ORVEK keyboard and controller settings. Editable in the main menu.\n\n";
  write_section(out, config, "keyboard", false);
  out << '\n';
  write_section(out, config, "gamepad", true);
  out << "\n[settings]\n";
  // The stream's default of six significant digits writes 0.55f as 0.55 rather than its longer
  // binary expansion.
  out << "deadzone = " << config.deadzone << '\n';
  out << "menu_threshold = " << config.menu_threshold << '\n';
  out << "repeat_delay_ticks = " << static_cast<std::uint32_t>(config.repeat_delay_ticks) << '\n';
  out << "repeat_interval_ticks = " << static_cast<std::uint32_t>(config.repeat_interval_ticks) << '\n';
  return out.str();
}

void save_controls_file(const InputConfig& config, const std::filesystem::path& path) {
  const std::string text = compose_controls_text(config);
  {
    // Only a text that reads back is written.
    std::istringstream check(text);
    // The result is discarded; only the exception matters. It also catches bad values, such as a
    // deadzone above menu_threshold, before any directory or file is created.
    parse_controls(check);
  }
  if (path.has_parent_path()) fs_create_directories(path.parent_path());
  // One temporary name for every save: one killed before its rename leaves a
  // file that the next save takes over, never one more each time.
  std::filesystem::path temporary = path;
  // Appends to the name itself, giving controls.ini.tmp in the same directory, so the rename stays
  // within one file system.
  temporary += ".tmp";
  // The temporary is flushed to disk, renamed over the target and the rename
  // flushed too; on any failure the temporary is removed and the target kept.
  try {
    durable_replace(path, temporary, text);
  } catch (const FileWriteError& error) {
    switch (error.step()) {
      case FileWriteStep::open:
        throw std::runtime_error("cannot save controls");
      case FileWriteStep::replace:
        throw std::runtime_error("controls replace failed");
      default:
        throw std::runtime_error("controls save failed");
    }
  }
}

std::string binding_display_name(const InputConfig& config, int action, bool controller) {
  std::string result;
  bool first = true;
  // at() throws std::out_of_range for an invalid action; a negative one becomes a huge index in
  // the cast and is caught as well.
  for (const InputBinding& binding : config.bindings.at(static_cast<std::size_t>(action))) {
    if (!on_side(binding, controller)) continue;
    if (!first) result += " / ";
    result += display_text(binding);
    first = false;
  }
  // first is still true when no binding belongs to this side, and the screen then gets a text
  // instead of an empty string.
  return first ? "Nicht belegt" : result;
}

}  // namespace orvek

// The built-in default controls and --write-controls.
#include <sstream>
#include <stdexcept>

#include "assets/fs_error.h"
#include "platform/create_new_file.h"
#include "runtime/controls_file.h"

namespace orvek {

namespace {

// Keeps the default controls as one text that serves both as the file written for the user and as
// the source of the built-in configuration, so the two cannot drift apart. default_input_config
// runs it through parse_controls like any user file, and write_default_controls stores it
// unchanged. Edits must therefore obey the parser's rules: each action at most once per section,
// at most 16 alternatives, and a deadzone no larger than menu_threshold.
constexpr std::string_view default_text =
    "# ORVEK controls: edit and restart. SDL scancode names use physical key positions.\n"
    "# Multiple alternatives are separated by commas. 'none' disables this device's binding.\n"
    "# Escape is the menu Cancel key and the host pause key: with no menu, dialogue or\n"
    "# room task open it opens and closes the pause overlay, and it never terminates the\n"
    "# runtime. A key listed under cancel is ignored under quit.\n"
    "[keyboard]\n"
    "forward = I, W, Up\n"
    "back = K, S, Down\n"
    "turn_left = J, A, Left\n"
    "turn_right = L, D, Right\n"
    "run = Left Shift, Right Shift\n"
    "inventory = Tab\n"
    "confirm = Return\n"
    "cancel = Escape\n"
    "up = Up, W\n"
    "down = Down, S\n"
    "left = Left, A\n"
    "right = Right, D\n"
    "skip = Space\n"
    "pause = P, Escape\n"
    "quit = F10\n"
    "wireframe = F3\n"
    "aim = R\n"
    "attack = Left Ctrl, Return\n"
    "next_target = Q\n"
    "# select: the console's Select button. Pressed while a cinematic runs it asks the\n"
    "# room's script to skip it. P is the keyboard's Select, paired with the\n"
    "# controller's Back button; rebind as needed.\n"
    "select = P\n"
    "# Hold the modifier before Inventory. Chords use a spaced +.\n"
    "trade = Left Shift + Tab, Right Shift + Tab\n"
    "\n"
    "[gamepad]\n"
    "forward = axis:lefty-, button:dpup\n"
    "back = axis:lefty+, button:dpdown\n"
    "turn_left = axis:leftx-, button:dpleft\n"
    "turn_right = axis:leftx+, button:dpright\n"
    "run = button:b, axis:righttrigger+\n"
    "inventory = button:y\n"
    "confirm = button:a\n"
    "cancel = button:b\n"
    "up = axis:lefty-, button:dpup\n"
    "down = axis:lefty+, button:dpdown\n"
    "left = axis:leftx-, button:dpleft\n"
    "right = axis:leftx+, button:dpright\n"
    "skip = button:start\n"
    "pause = button:back\n"
    "quit = none\n"
    "wireframe = none\n"
    "aim = button:rightshoulder\n"
    "attack = button:a\n"
    "next_target = button:leftshoulder\n"
    "select = button:back\n"
    "trade = button:leftshoulder + button:y\n"
    "\n"
    "[settings]\n"
    "deadzone = 0.25\n"
    "menu_threshold = 0.55\n"
    "repeat_delay_ticks = 18\n"
    "repeat_interval_ticks = 5\n";

}  // namespace

// The view refers to a string literal, so it stays valid for the whole run.
std::string_view default_controls_text() { return default_text; }

// Parses the text anew on each call. A mistake in the text shows up here as a std::runtime_error
// with a line number, not at build time.
InputConfig default_input_config() {
  std::istringstream text{std::string(default_text)};
  return parse_controls(text);
}

void write_default_controls(const std::filesystem::path& path) {
  // This early check refuses an existing target before any directory is created. It cannot rule
  // out a file appearing afterwards, which is why the exists step is handled again below.
  if (std::filesystem::exists(fs_status(path, "exists"))) throw std::runtime_error("controls output already exists");
  // A bare file name such as controls.ini has no parent, and then there is no directory to create.
  if (path.has_parent_path()) fs_create_directories(path.parent_path());
  // Written through a fresh temporary that is linked in only when complete:
  // a file that appears meanwhile is never overwritten, and a failed write
  // never leaves a partial file behind.
  try {
    create_new_file(path, default_text);
  } catch (const FileWriteError& error) {
    switch (error.step()) {
      // Gives the same message as the early check, so the caller sees one error whichever of the
      // two notices the file.
      case FileWriteStep::exists:
        throw std::runtime_error("controls output already exists");
      case FileWriteStep::open:
        throw std::runtime_error("cannot write controls: " + path.string());
      default:
        throw std::runtime_error("controls write failed");
    }
  }
}

}  // namespace orvek

#pragma once
// controls.ini: the bindings of the 21 input actions to keyboard keys and
// game controller buttons and axes, and the stick and repeat settings.
//
// Sections [keyboard], [gamepad] and [settings] of "key = value" lines. Key
// names are SDL's scancode names (physical key positions), controller names
// SDL's button and axis names, written "button:name" and "axis:name+" or "-".
// Alternatives are separated by commas, a chord is "modifier + key".
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

#include "runtime/input_config.h"

namespace orvek {

// Reads a controls text; throws std::runtime_error with the message of the
// first fault, behind "controls line <n>: " when the fault is in a line.
InputConfig parse_controls(std::istream& text);

// Reads a controls file of at most 65536 bytes: "cannot read controls:
// <path>" when it is missing or unreadable, the file-system error of
// "file_size" for a directory, pipe or device (refused unopened), "controls
// file too large", or the parser's fault named after the file
// (controls_error_naming_file).
InputConfig load_controls_file(const std::filesystem::path& path);

// A parser fault as a controls file reports it: "controls line 24: ..." read
// from controls.ini becomes "controls.ini line 24: ...", a fault of the whole
// file becomes "controls.ini: ...".
std::string controls_error_naming_file(const std::filesystem::path& path, std::string_view message);

// The built-in default text, also what --write-controls writes.
std::string_view default_controls_text();

// The configuration of the built-in default text.
InputConfig default_input_config();

// Writes the built-in default text to a file that must not exist yet: an
// existing file is never overwritten and no partial file is ever left.
void write_default_controls(const std::filesystem::path& path);

// The text save_controls_file writes for a configuration.
std::string compose_controls_text(const InputConfig& config);

// Saves an edited configuration: composes its text, checks it parses, and
// replaces the target durably through a temporary beside it.
void save_controls_file(const InputConfig& config, const std::filesystem::path& path);

// The option screen's text for the bindings of one action on the keyboard
// side, or on the controller side when `controller` is true.
std::string binding_display_name(const InputConfig& config, int action, bool controller);

}  // namespace orvek

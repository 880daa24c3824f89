#pragma once
// The debug menu: an overlay of rows, each a list of values and an action
// that applies one. The host registers the rows at start-up, offers the menu
// every SDL event first, hands it each tick's input while it is open (the
// world stands still then) and lets it draw last on the frame's canvas.
// Control lines reach the same rows by id.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "menus/menu_input.h"
#include "runtime/debug_config.h"
#include "runtime/input_frame.h"

union SDL_Event;

namespace orvek {

class MenuResources;
struct MenuCanvas;

// One value of a row: what the action receives, and the text shown.
struct DebugChoice {
  std::uint32_t value = 0;  // unique within one row's list
  std::string label;
};

// One row. The list is rebuilt at every use, since it may follow the game;
// `selection` answers the value in force; `action` applies a value and
// answers the status line (or throws, and the error text is shown instead).
struct DebugAction {
  std::string id;     // non-empty, unique: control lines name the row by it
  std::string title;
  std::string help;
  std::function<std::vector<DebugChoice>()> choices;
  std::function<std::uint32_t()> selection;
  std::function<std::string(std::uint32_t value)> action;

  DebugAction() = default;
  DebugAction(std::string id, std::string title, std::string help, std::function<std::vector<DebugChoice>()> choices,
              std::function<std::uint32_t()> selection, std::function<std::string(std::uint32_t)> action)
      : id(std::move(id)), title(std::move(title)), help(std::move(help)), choices(std::move(choices)),
        selection(std::move(selection)), action(std::move(action)) {}
  DebugAction(DebugAction&&) = default;
  DebugAction& operator=(DebugAction&&) = default;
  DebugAction(const DebugAction&) = delete;
  DebugAction& operator=(const DebugAction&) = delete;
};

// Back and Start of one controller: bit 1 Start held, bit 2 Back held;
// latched from the toggle until both are up again.
struct ControllerChord {
  std::uint8_t held = 0;
  bool latched = false;
};

// Geometry and colours of the overlay on the 640 x 480 canvas.
namespace debug_overlay {
inline constexpr std::int32_t kPanelLeft = 24, kPanelRight = 615, kPanelTop = 24, kPanelBottom = 455;
inline constexpr std::uint32_t kPanel = 0xff121c24u, kBar = 0xff52c9ddu, kHighlight = 0xff244657u;
inline constexpr std::uint32_t kWhite = 0xffffffffu, kValueSelected = 0xff9ae5f0u, kHelp = 0xffb7d1dbu,
                               kStatus = 0xfff1cc73u;
inline constexpr std::int32_t kRowTop = 112, kRowStep = 30, kVisibleRows = 8;
inline constexpr std::int32_t kHighlightLeft = 36, kHighlightRight = 603;
}  // namespace debug_overlay

class DebugMenu {
 public:
  explicit DebugMenu(const DebugConfig& config) : config(config) {}

  // Registers a row and shows its value in force. Throws "incomplete debug
  // action" (empty id or a missing function) and "duplicate debug action: "
  // with the id.
  void add_action(DebugAction action);
  // The row's current list; "duplicate debug choice" when two entries share
  // a value. A row index outside the rows is the vector's range error.
  std::vector<DebugChoice> choices(std::uint32_t row) const;
  // Opens (re-reading every row's value in force, clearing the status) or
  // closes (keeping selection and status).
  void toggle();
  // One tick's input while open: cancel closes, confirm applies, else each
  // direction pressed or repeating steps.
  void handle_input(const InputFrame& frame);
  // One menu command while open.
  void menu_input(MenuInput command);
  // Moves the selected row's shown value n entries through its list,
  // wrapping; the game is not touched until apply.
  void step_value(std::int32_t n);
  // Applies the selected row's shown value; the answer or "Error: " and the
  // error text becomes the status line.
  void apply();
  // Selects row `id` with `value` shown, without applying. Throws "unknown
  // debug action: " or "unavailable debug value for " with the id.
  void select_value(const std::string& id, std::uint32_t value);
  // True when the menu took the event: the hotkey (down, repeat and up, even
  // while closed), a Back+Start chord, and while open PageUp/PageDown and the
  // shoulder buttons (20 values back or on).
  bool handle_event(const SDL_Event& event);
  // The overlay on the canvas while open; nothing while closed.
  void draw(MenuCanvas& canvas, MenuResources& resources) const;

  DebugConfig config;
  std::vector<DebugAction> rows;        // in screen order
  std::vector<std::uint32_t> values;    // per row: the value shown and applied on OK
  bool open = false;
  std::map<std::int32_t, ControllerChord> chords;  // by controller instance id
  std::uint32_t selected = 0;
  std::string status;
};

}  // namespace orvek

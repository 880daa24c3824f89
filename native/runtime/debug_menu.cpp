/*
 * Runs the debug overlay: it takes SDL events and per-tick input, moves through rows and their
 * values, applies one on request and draws the result. Stepping only changes the number shown for
 * a row in `values`; the game changes when apply hands that number to the row's action. `values`
 * and `rows` run in parallel by index, and opening the menu reads the shown values afresh. Value
 * lists are rebuilt whenever they are needed, so a shown value may have left its list and is
 * looked up again before use.
 */
#include "runtime/debug_menu.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "menus/menu_resources.h"

namespace orvek {

namespace {

// The bits of ControllerChord::held; both set means the chord is down.
constexpr std::uint8_t kChordStart = 1, kChordBack = 2, kChordBoth = 3;

// The position of `value` in the list, 0 when it is not there.
std::size_t debug_choice_position(const std::vector<DebugChoice>& list, std::uint32_t value) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].value == value) return i;
  return 0;
}

// The pointer leads into the caller's list and is valid only as long as that list. With a
// temporary list it may only be compared with null.
const DebugChoice* debug_choice_of(const std::vector<DebugChoice>& list, std::uint32_t value) {
  for (const DebugChoice& c : list)
    if (c.value == value) return &c;
  return nullptr;
}

bool debug_action_pressed(const InputFrame& frame, int action) {
  return frame.pressed[static_cast<std::size_t>(action)] != 0;
}

}  // namespace

void DebugMenu::add_action(DebugAction action) {
  if (action.id.empty() || !action.choices || !action.selection || !action.action)
    throw std::runtime_error("incomplete debug action");
  for (const DebugAction& row : rows)
    if (row.id == action.id) throw std::runtime_error("duplicate debug action: " + action.id);
  // The selection is read before anything is stored, so a row whose selection throws is not added.
  // Both vectors must grow together, because a row's index is also the index of its value.
  values.push_back(action.selection());
  rows.push_back(std::move(action));
}

std::vector<DebugChoice> DebugMenu::choices(std::uint32_t row) const {
  std::vector<DebugChoice> list = rows.at(row).choices();
  // Short lists (most rows) compare pairwise; the long ones are sorted.
  if (list.size() <= 16) {
    for (std::size_t i = 0; i < list.size(); ++i)
      for (std::size_t k = i + 1; k < list.size(); ++k)
        if (list[i].value == list[k].value) throw std::runtime_error("duplicate debug choice");
  } else {
    std::vector<std::uint32_t> values_seen;
    values_seen.reserve(list.size());
    for (const DebugChoice& c : list) values_seen.push_back(c.value);
    // Sorting puts equal values side by side, so one pass finds them. Comparing 999 quantities
    // pairwise would take 498,501 comparisons, and draw rebuilds the visible lists for each
    // picture.
    std::sort(values_seen.begin(), values_seen.end());
    if (std::adjacent_find(values_seen.begin(), values_seen.end()) != values_seen.end())
      throw std::runtime_error("duplicate debug choice");
  }
  return list;
}

void DebugMenu::toggle() {
  if (open) {
    open = false;
    return;
  }
  open = true;
  const std::uint32_t count = static_cast<std::uint32_t>(rows.size());
  // The empty case is separate because count - 1 would wrap to a huge unsigned number.
  selected = count == 0 ? 0 : std::min(selected, count - 1);
  status.clear();
  // Values that were stepped to but not applied before closing are lost here.
  for (std::size_t i = 0; i < rows.size(); ++i) values[i] = rows[i].selection();
}

void DebugMenu::handle_input(const InputFrame& frame) {
  if (!open) return;
  namespace a = input_action;
  // Cancel wins over confirm, and both end the tick's input, so a direction pressed together with
  // them is ignored.
  if (debug_action_pressed(frame, a::cancel)) {
    toggle();
    return;
  }
  if (debug_action_pressed(frame, a::confirm)) {
    if (!rows.empty()) apply();
    return;
  }
  constexpr struct {
    int action;
    MenuInput command;
  } kDirections[] = {{a::up, MenuInput::Up}, {a::down, MenuInput::Down}, {a::left, MenuInput::Left},
                     {a::right, MenuInput::Right}};
  for (const auto& d : kDirections)
    if (debug_action_pressed(frame, d.action) || frame.repeat[static_cast<std::size_t>(d.action)] != 0)
      menu_input(d.command);
}

void DebugMenu::menu_input(MenuInput command) {
  if (!open) return;
  if (command == MenuInput::Inventory || command == MenuInput::Cancel) {
    toggle();
    return;
  }
  // Also keeps the modulo below from dividing by zero.
  if (rows.empty()) return;
  const std::uint32_t count = static_cast<std::uint32_t>(rows.size());
  switch (command) {
    case MenuInput::Confirm: apply(); break;
    // Adding count first avoids going below zero in unsigned arithmetic: with 8 rows, going up
    // from 0 gives (8 + 0 - 1) % 8 = 7.
    case MenuInput::Up: selected = (count + selected - 1) % count; break;
    case MenuInput::Down: selected = (selected + 1) % count; break;
    case MenuInput::Left: step_value(-1); break;
    case MenuInput::Right: step_value(1); break;
    default: break;
  }
}

void DebugMenu::step_value(std::int32_t n) {
  if (rows.empty()) return;
  const std::vector<DebugChoice> list = choices(selected);
  if (list.empty()) return;
  const std::int64_t count = static_cast<std::int64_t>(list.size());
  // A shown value that has left the list counts as the first entry, so stepping goes on from
  // there.
  const std::int64_t p = static_cast<std::int64_t>(debug_choice_position(list, values[selected]));
  // The inner remainder truncates toward zero, so a step of -20 on three
  // entries moves two back, as twenty single steps would.
  const std::int64_t next = (count + (n % count) + p) % count;
  values[selected] = list[static_cast<std::size_t>(next)].value;
  status.clear();
}

void DebugMenu::apply() {
  if (rows.empty()) return;
  try {
    const std::vector<DebugChoice> list = choices(selected);
    // The list may have changed since the value was shown, so the action is not called with a
    // value that is no longer offered.
    if (!debug_choice_of(list, values[selected])) throw std::runtime_error("selection is unavailable");
    status = rows[selected].action(values[selected]);
  } catch (const std::exception& e) {
    // A failing row ends as a status line here, so its exception does not reach the caller.
    status = std::string("Error: ") + e.what();
  }
}

void DebugMenu::select_value(const std::string& id, std::uint32_t value) {
  for (std::uint32_t i = 0; i < rows.size(); ++i) {
    if (rows[i].id != id) continue;
    if (!debug_choice_of(choices(i), value)) throw std::runtime_error("unavailable debug value for " + id);
    // Changed only after the value is found, so a refused request leaves the selection alone.
    // Opening the menu afterwards replaces the value by the one in force; to use it, call apply
    // before that, or open the menu first.
    selected = i;
    values[i] = value;
    return;
  }
  throw std::runtime_error("unknown debug action: " + id);
}

bool DebugMenu::handle_event(const SDL_Event& event) {
  const std::uint32_t type = event.type;
  if (type == SDL_CONTROLLERDEVICEREMOVED) {
    // Forgets buttons held at the moment of removal, as their release may never arrive. The event
    // is passed on for others to handle.
    chords.erase(event.cdevice.which);
    return false;
  }
  if (type == SDL_CONTROLLERBUTTONDOWN || type == SDL_CONTROLLERBUTTONUP) {
    const std::uint8_t button = event.cbutton.button;
    if (button == SDL_CONTROLLER_BUTTON_START || button == SDL_CONTROLLER_BUTTON_BACK) {
      ControllerChord& chord = chords[event.cbutton.which];
      // Kept from before the update because the last release clears the latch but must still be
      // swallowed. Start down is passed on, Back down toggles, Start up is taken while latched,
      // and Back up is taken through this copy.
      const bool was_latched = chord.latched;
      const std::uint8_t bit = button == SDL_CONTROLLER_BUTTON_START ? kChordStart : kChordBack;
      chord.held = type == SDL_CONTROLLERBUTTONDOWN ? (chord.held | bit) : (chord.held & ~bit);
      if (chord.held == kChordBoth) {
        // Letting go of one button and pressing it again while the other stays down does not
        // toggle a second time; both must come up first.
        if (!chord.latched) {
          chord.latched = true;
          toggle();
          return true;
        }
      } else if (chord.held == 0) {
        chord.latched = false;
      }
      // The presses and releases around a chord never reach the game; a
      // lone Back or Start does.
      return was_latched || chord.latched;
    }
  }
  if ((type == SDL_KEYDOWN || type == SDL_KEYUP) &&
      static_cast<std::uint32_t>(event.key.keysym.scancode) == config.hotkey) {
    // A key held down sends repeats, which would otherwise flip the menu open and shut. They are
    // still taken, so the game does not see them.
    if (type == SDL_KEYDOWN && !event.key.repeat) toggle();
    return true;
  }
  // From here on the keys belong to the menu only while it is open; when closed they go to the
  // game.
  if (!open) return false;
  if (type == SDL_KEYDOWN && !event.key.repeat) {
    if (event.key.keysym.scancode == SDL_SCANCODE_PAGEUP || event.key.keysym.scancode == SDL_SCANCODE_PAGEDOWN) {
      // The hotkey was tested first, so a hotkey set to PageUp or PageDown toggles the menu
      // instead of stepping.
      step_value(event.key.keysym.scancode == SDL_SCANCODE_PAGEUP ? -20 : 20);
      return true;
    }
  }
  if (type == SDL_CONTROLLERBUTTONDOWN && (event.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER ||
                                           event.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) {
    step_value(event.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER ? -20 : 20);
    return true;
  }
  return false;
}

void DebugMenu::draw(MenuCanvas& canvas, MenuResources& resources) const {
  if (!open) return;
  namespace o = debug_overlay;
  const std::size_t pixels = static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height);
  // Darkens the frame to half. The mask clears the bit that each colour channel's shift pushes
  // into the next: 0xff804020 becomes 0xff402010, with alpha set back to full.
  for (std::size_t i = 0; i < pixels; ++i) canvas.pixels[i] = ((canvas.pixels[i] >> 1) & 0x7f7f7fu) | 0xff000000u;
  // The edges are inclusive, hence the + 1: the panel is 615 - 24 + 1 = 592 wide and 432 high.
  canvas.fill_rect(o::kPanelLeft, o::kPanelTop, o::kPanelRight - o::kPanelLeft + 1, o::kPanelBottom - o::kPanelTop + 1,
                   o::kPanel);
  canvas.fill_rect(o::kPanelLeft, o::kPanelTop, o::kPanelRight - o::kPanelLeft + 1, 3, o::kBar);
  auto text = [&](std::string_view s, std::int32_t x, std::int32_t y, float scale, std::uint32_t colour) {
    draw_text_scaled(resources, canvas, s, x, y, scale, colour, 1.0f);
  };
  text("ORVEK DEBUG", 44, 42, 1.0f, o::kWhite);
  text(std::string(SDL_GetScancodeName(static_cast<SDL_Scancode>(config.hotkey))) + " / Back: close / game paused", 44,
       78, 0.65f, o::kWhite);

  const std::uint32_t count = static_cast<std::uint32_t>(rows.size());
  const std::uint32_t visible = o::kVisibleRows;
  // Scrolls just far enough to keep the selected row last in view. With row 9 selected and 8
  // visible, rows 2 to 9 are drawn.
  const std::uint32_t first = selected < visible ? 0 : selected - (visible - 1);
  const std::uint32_t end = std::min(selected < visible ? visible : selected + 1, count);
  for (std::uint32_t index = first; index < end; ++index) {
    // The eighth row starts at 112 + 7 * 30 = 322 and its 29 high highlight ends at 350, above the
    // help text at 364.
    const std::int32_t top = o::kRowTop + o::kRowStep * static_cast<std::int32_t>(index - first);
    const bool current = index == selected;
    if (current)
      canvas.fill_rect(o::kHighlightLeft, top, o::kHighlightRight - o::kHighlightLeft + 1, 29, o::kHighlight);
    // Shortened to at most 192 wide, so a title starting at 44 ends by 236, clear of the value
    // column at 244.
    std::string title = rows[index].title;
    while (!title.empty() && ascii_text_width(title, 0.68f) > 192) title.pop_back();
    text(title, 44, top + 2, 0.68f, o::kWhite);
    std::string label = "-";
    try {
      // Runs for each visible row whenever the menu is drawn, so a row's choices function should
      // stay quick and change nothing.
      const std::vector<DebugChoice> list = choices(index);
      if (const DebugChoice* c = debug_choice_of(list, values[index])) label = c->label;
    } catch (const std::exception&) {
      // A list that cannot be built shows as unavailable; OK reports why.
    }
    text(label.substr(0, 38), 244, top + 2, 0.62f, current ? o::kValueSelected : o::kWhite);
  }
  text("Up/Down: select / Left/Right: value / OK: apply", 44, 364, 0.58f, o::kWhite);
  text("PageUp/PageDown or LB/RB: 20 values", 44, 386, 0.58f, o::kWhite);
  // With no rows, selected is still 0 and would index an empty vector.
  if (count > 0) text(rows[selected].help.substr(0, 84), 44, 410, 0.5f, o::kHelp);
  text(status.substr(0, 90), 44, 432, 0.5f, o::kStatus);
}

}  // namespace orvek

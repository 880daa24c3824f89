// The OPTION screen over the darkened title picture: the heading, the 34 rows
// with their values, the capture box and the two lines of help.
#include <string>

#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "menus/title_menu.h"
#include "runtime/controls_file.h"
#include "runtime/title_options.h"

namespace orvek {

namespace {

constexpr std::uint32_t kOptionWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kOptionSelected = 0xFFFFFF70u;

// The rows where left and right switch between keyboard and controller: the 21 bindings, the
// defaults and the way back. It must agree with the branches of option_command, or the help line
// promises the wrong thing.
bool option_side_switches_view(std::int32_t row) { return row <= 20 || row == 23 || row == 33; }

}  // namespace

void TitleMenu::draw_options(MenuCanvas& canvas, MenuResources& resources, std::int32_t controllers) const {
  resources.draw_title_background(canvas);
  canvas.darken_rect(10, 10, 620, 462);
  draw_text_scaled(resources, canvas, "OPTION", 26, 14, 0.9f, kOptionWhite, 0.9f);
  draw_text_scaled(resources, canvas, controller_view ? "Controller" : "Keyboard", 26, 44, 0.65f, kOptionWhite, 0.65f);
  const std::string connected =
      std::to_string(controllers) + (controllers == 1 ? " controller connected" : " controllers connected");
  draw_text_scaled(resources, canvas, connected, 342, 49, 0.48f, kOptionWhite, 0.48f);

  // With 11 per row the list runs from 64 to 427 and ends above the help line at 450. Another row
  // or a wider step eats into that gap.
  for (std::int32_t row = 0; row < kOptionRows; ++row) {
    const std::int32_t y = 64 + 11 * row;
    const bool selected = row == option_cursor;
    const std::uint32_t colour = selected ? kOptionSelected : kOptionWhite;
    draw_text_scaled(resources, canvas, option_row_label(row), 32, y, 0.48f, colour, 0.48f);
    const std::string value = option_value(row);
    // The defaults row and the way back have no value, so only their label appears.
    if (!value.empty()) draw_text_scaled(resources, canvas, value, 245, y, 0.48f, colour, 0.48f);
    if (selected) canvas.fill_rect(20, 68 + 11 * row, 4, 7, kOptionSelected);
  }

  // The box comes after the rows because it covers part of them while a capture waits for input.
  if (capturing) {
    canvas.darken_rect(28, 188, 584, 96);
    draw_text_scaled(resources, canvas,
                     controller_view ? "Press a controller button or move a stick" : "Press a new keyboard key", 48,
                     209, 0.68f, kOptionWhite, 0.68f);
    draw_text_scaled(resources, canvas, "Escape: cancel", 48, 243, 0.58f, kOptionWhite, 0.58f);
  }

  // A message from the last change takes the place of the help until option_message is cleared,
  // which happens on leaving the screen and when a capture starts.
  const std::string_view help = !option_message.empty()                   ? std::string_view(option_message)
                                : option_side_switches_view(option_cursor) ? "OK: rebind; Left/Right: keyboard/controller"
                                                                           : "Left/Right: change value";
  draw_text_scaled(resources, canvas, help, 22, 450, 0.45f, kOptionWhite, 0.45f);
  // Shows the current Cancel bindings of both devices, whichever view is open, so a rebound Cancel
  // appears here at once.
  const std::string back = "Back: " + binding_display_name(*input_config, input_action::cancel, false) + " / " +
                           binding_display_name(*input_config, input_action::cancel, true);
  draw_text_scaled(resources, canvas, back, 22, 465, 0.45f, kOptionWhite, 0.45f);
}

}  // namespace orvek

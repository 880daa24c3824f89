// The title menu's input, commands, window events and drawing, by screen:
// the title screen itself, the OPTION screen (title_options.cpp) and the
// MULTIPLAYER and LOBBY screens (title_lobby.cpp).
#include <SDL.h>

#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "menus/title_menu.h"

namespace orvek {

// Checks run in a fixed order: the title screen has its own handler, a running game takes no menu
// input, and skip_frame swallows one frame before it clears itself. Cancel and quit return before
// the directions are looked at.
std::int32_t TitleMenu::on_input_frame(const InputFrame& frame) {
  namespace a = input_action;
  if (screen == kTitleScreen) return title_frame(frame);
  if (screen == kGameStateRunning) return 0;
  if (skip_frame) {
    skip_frame = false;
    return 0;
  }
  if (capturing) return 0;
  const std::uint8_t from = frame.controller_active;
  if (frame.pressed[a::cancel]) return command(1, from);
  if (frame.pressed[a::quit]) return kTitleQuit;
  std::int32_t outcome = 0;
  constexpr int directions[] = {a::up, a::down, a::left, a::right};
  // Several directions held in one frame run in turn, and the last one's outcome is kept. A
  // command can switch the screen, so the loop stops on reaching the title or the game instead of
  // steering there.
  for (int k = 0; k < 4; ++k) {
    const int action = directions[k];
    // up, down, left and right become commands 3, 4, 5 and 6.
    if (frame.pressed[action] || frame.repeat[action]) outcome = command(3 + k, from);
    if (screen == kTitleScreen || screen == kGameStateRunning) return outcome;
  }
  // Confirm comes after the directions, so it acts on the selection they leave, and its outcome
  // replaces theirs.
  if (frame.pressed[a::confirm]) return command(2, from);
  return outcome;
}

std::int32_t TitleMenu::command(std::int32_t command, std::uint8_t from) {
  if (screen == kGameStateRunning || capturing) return 0;
  if (screen == kTitleScreen) {
    title_command(command, from);
    return 0;
  }
  if (screen == kOptionScreen) return option_command(command, from);
  return multiplayer_command(command, from);
}

void TitleMenu::render(MenuCanvas& canvas, MenuResources& resources, std::int32_t controllers) {
  switch (screen) {
    case kTitleScreen:
      draw_title(canvas, resources);
      break;
    case kOptionScreen:
      draw_options(canvas, resources, controllers);
      break;
    case kMultiplayerScreen:
      draw_multiplayer(canvas, resources);
      break;
    case kLobbyScreen:
      draw_lobby(canvas, resources);
      break;
    default:
      break;
  }
}

}  // namespace orvek

#include "runtime/debug_menu.h"

#include <SDL.h>

namespace orvek {

bool DebugMenu::handle_event(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN && !event.key.repeat &&
      static_cast<std::uint32_t>(event.key.keysym.scancode) == config.hotkey)
    not_built.note("DebugMenu::open");
  return false;
}

}  // namespace orvek

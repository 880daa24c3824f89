/*
 * Applies the fullscreen and vsync settings to SDL objects, leaving null ones alone; a call SDL
 * refuses only writes a line to the error stream.
 */
#include "runtime/window_video.h"

#include <SDL.h>

#include <ostream>

namespace orvek {

void set_window_fullscreen(SDL_Window* window, bool fullscreen, std::ostream& err) {
  if (!window) return;
  const Uint32 desktop = SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The desktop flag holds the plain fullscreen bit plus another, so a nonzero test would also
  // accept exclusive fullscreen.
  const bool is_fullscreen = (SDL_GetWindowFlags(window) & desktop) == desktop;
  if (is_fullscreen == fullscreen) return;
  if (SDL_SetWindowFullscreen(window, fullscreen ? desktop : 0) != 0)
    err << "Fullscreen setting ignored: " << SDL_GetError() << '\n';
}

void set_present_vsync(SDL_Renderer* renderer, bool presentation_stage_in_use, bool vsync, std::ostream& err) {
  if (presentation_stage_in_use || !renderer) return;
  if (SDL_RenderSetVSync(renderer, vsync ? 1 : 0) != 0) err << "VSync setting ignored: " << SDL_GetError() << '\n';
}

}  // namespace orvek

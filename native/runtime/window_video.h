#pragma once
// The two video settings that act on SDL's window and renderer directly.
// Failures are reported on the error stream and never stop the run.
#include <iosfwd>

struct SDL_Window;
struct SDL_Renderer;

namespace orvek {

// Switches the window between a resizable window and borderless fullscreen on
// its display, only when it is not already in the wanted state; a refusal
// prints "Fullscreen setting ignored: " and SDL's error.
void set_window_fullscreen(SDL_Window* window, bool fullscreen, std::ostream& err);

// Turns the renderer's vsync on or off; nothing while the upscaling
// presentation stage presents or without a renderer. A refusal prints
// "VSync setting ignored: " and SDL's error.
void set_present_vsync(SDL_Renderer* renderer, bool presentation_stage_in_use, bool vsync, std::ostream& err);

}  // namespace orvek

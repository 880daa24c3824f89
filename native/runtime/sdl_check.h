#pragma once
// SDL calls whose failure is fatal go through sdl_check: a false result throws
// a runtime error whose text is SDL's own error message.
#include <SDL.h>

#include <stdexcept>

namespace orvek {

inline void sdl_check(bool ok) {
  if (!ok) throw std::runtime_error(SDL_GetError());
}

}  // namespace orvek
